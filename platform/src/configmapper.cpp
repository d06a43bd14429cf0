// The configuration mapper's table of ini items.
#include "config/configMapper.h"

#include <sstream>
#include <vector>

#include "ini_text.h"
#include "qel/paths.h"
#include "qel/trace.h"

// Generated from platform/data/config_mapper.cfg at build time.
extern const char* const g_configMapperTable;

namespace {

// Gives one column more than the line has '|' characters, so empty ones keep their place: "a||b|"
// becomes "a", "", "b", "". There is no escape for '|', so a column cannot contain one.
std::vector<std::string> splitColumns(const std::string& line)
{
    std::vector<std::string> columns;
    std::string current;
    for (char c : line) {
        if (c == '|') {
            columns.push_back(platform::ini::trim(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    columns.push_back(platform::ini::trim(current));
    return columns;
}

}  // namespace

// The table is parsed on the first call; the initialisation of a function-local static runs once
// even when several threads arrive together.
CConfigMapper& CConfigMapper::GetInstance()
{
    static CConfigMapper* mapper = new CConfigMapper;  // lives as long as the process
    return *mapper;
}

CConfigMapper::CConfigMapper()
{
    std::istringstream in(g_configMapperTable);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = platform::ini::trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        const std::vector<std::string> c = splitColumns(line);
        // Columns in order: path, section, key, account flag, encrypt flag, default. Only an
        // account item may leave its path empty, as its files are recognised by name in
        // isLineFile.
        if (c.size() != 6 || c[1].empty() || c[2].empty() || (c[3] != "0" && c[3] != "1") ||
            (c[4] != "0" && c[4] != "1") || (c[3] == "0" && c[0].empty())) {
            app_log(1, APP_LOG_WARNING, "config mapper: line %d of its table is malformed, skipped", number);
            continue;
        }
        CIniConfigInfo item;
        item.m_strIniPath = c[0];
        item.m_strSection = c[1];
        item.m_strKey = c[2];
        item.m_bAccount = c[3] == "1";
        item.m_bEncrypt = c[4] == "1";
        item.m_strDefault = c[5];
        m_items.push_back(item);
    }
}

// Hands out every item, whatever its m_bEncrypt says, so callers test the flag themselves. The
// pointers lead into m_items and stay owned by the mapper; the list is appended to, not cleared
// first.
bool CConfigMapper::GetAllEncryptConfig(std::list<CIniConfigInfo*>& items)
{
    for (CIniConfigInfo& item : m_items) {
        items.push_back(&item);
    }
    return !m_items.empty();
}

namespace platform {

namespace {

// /config/user/voip/sipAccount<N>.cfg (mapped).
bool isLineFile(const std::string& mapped)
{
    static const std::string kName = "sipAccount";
    static const std::string kSuffix = ".cfg";
    const std::string folder = devicePath("/config/user/voip/");
    if (mapped.compare(0, folder.size(), folder) != 0) {
        return false;
    }
    const std::string name = mapped.substr(folder.size());
    // At least one digit must stand between name and suffix. "sipAccount12.cfg" has 16 characters
    // and its first non-digit after the name at 12 = 16 - 4, so it matches; "sipAccount1a.cfg" has
    // it at 11 and does not.
    return name.size() > kName.size() + kSuffix.size() && name.compare(0, kName.size(), kName) == 0 &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0 &&
           name.find_first_not_of("0123456789", kName.size()) == name.size() - kSuffix.size();
}

}  // namespace

bool iniFileHoldsSecrets(const std::string& path)
{
    const std::string mapped = devicePath(path);
    std::list<CIniConfigInfo*> items;
    CConfigMapper::GetInstance().GetAllEncryptConfig(items);
    for (const CIniConfigInfo* item : items) {
        // Both sides go through devicePath, so a path compares equal only in its mapped form. An
        // account item stands for every line file at once.
        if (item->m_bEncrypt && (item->m_bAccount ? isLineFile(mapped) : devicePath(item->m_strIniPath) == mapped)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
