// Auto-provision dial codes.
#include "CommonUnits/Access/AutoPCodeParser.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Account/AccountManager.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

// Matches dialled digits against the fixed enter code and the codes loaded from the configuration
// file. Init fills m_listAutopData with one entry per usable section; the match methods are then
// asked with the digits dialled so far and answer whole, beginning or neither. A whole match of a
// configured code leaves m_pMatched pointing into the list, from where GetMatchedAutopData hands
// out the server data. That pointer lives only until the next Init or Release.
const int kLogModule = 22;
const char* const kCodeFile = "/config/system/autop_code.cfg";
// Works at any time, with or without usable lines.
const char* const kEnterCode = "**731**";

// Copies a value into its field, cut to fit and NUL-terminated. Values are
// never logged (several are credentials); only that one was cut.
void copyField(char* field, size_t size, const std::string& value, const char* key, int section)
{
    // One byte is kept for the NUL: a 40-character value for a 32-byte field is cut to 31
    // characters. The whole field is zeroed first, since the record is sent with all its bytes.
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    memset(field, 0, size);
    memcpy(field, value.data(), n);
    if (n < value.size()) {
        app_log(kLogModule, APP_LOG_WARNING, "auto provision code %d: %s is longer than %zu bytes, cut\n", section,
                key, size - 1);
    }
}

// The digits are the whole of code (1), its beginning (0), or neither (-1).
int matchCode(const std::string& code, const std::string& digits)
{
    // For "**731**" the digits "**7" give 0, the full seven characters give 1 and "**74" gives -1.
    // Empty digits would count as a beginning of any code, so the callers turn them away first.
    if (digits.size() > code.size() || code.compare(0, digits.size(), digits) != 0) {
        return -1;
    }
    return digits.size() == code.size() ? 1 : 0;
}

}  // namespace

Autop_data::Autop_data() : info(new autop_info())
{
}

Autop_data::~Autop_data()
{
    if (info) {
        // The wipe has to come before the unique_ptr frees the record; explicit_bzero is used
        // because a plain memset on memory about to be freed may be optimized away.
        explicit_bzero(info.get(), sizeof(autop_info));
    }
}

CAutoPCodePaser::CAutoPCodePaser() : m_iMaxEntries(50), m_pMatched(nullptr), m_bEnterByCfgCode(false)
{
}

CAutoPCodePaser::~CAutoPCodePaser()
{
    m_pMatched = nullptr;
    m_listAutopData.clear();
}

CAutoPCodePaser* GetParserInstance()
{
    static CAutoPCodePaser parser;
    return &parser;
}

void CAutoPCodePaser::Release()
{
    app_log(kLogModule, APP_LOG_INFO, "release auto provision code\n");
    // The pointer refers to an entry of the list, so it is reset before the entries are destroyed.
    m_pMatched = nullptr;
    m_listAutopData.clear();
}

void CAutoPCodePaser::Init()
{
    // Old codes go first, so a file that is absent or cannot be opened leaves no codes rather than
    // the previous ones.
    Release();
    if (access(platform::devicePath(kCodeFile).c_str(), R_OK) != 0) {
        app_log(kLogModule, APP_LOG_INFO, "auto provision code file %s not found: no configured codes\n", kCodeFile);
        return;
    }
    QEL_REGISTRY file = profileOpen(kCodeFile);
    if (file == nullptr) {
        return;
    }
    const std::vector<std::string> present = profileGetSections(file);
    // Sections are fetched by number, so the list follows the numbers and not their place in the
    // file: autoprovision2 comes before autoprovision10 wherever they stand. Gaps in the numbering
    // are skipped.
    for (int n = 1; n <= m_iMaxEntries; ++n) {
        char name[32];
        snprintf(name, sizeof(name), "autoprovision%d", n);
        if (std::find(present.begin(), present.end(), name) == present.end()) {
            continue;
        }
        QEL_REGISTRY section = registryOpen(kCodeFile, name);
        if (section == nullptr) {
            continue;
        }
        std::string code = QEL_SubClass::registryGetString(section, "code", "");
        if (!code.empty()) {
            std::unique_ptr<Autop_data> entry(new Autop_data());
            entry->code = code;
            autop_info& info = *entry->info;
            // Ties each key, in its exact spelling, to its field; the size comes from the field
            // itself, so copyField keeps to the right bound if a length changes.
            struct {
                const char* key;
                char* field;
                size_t size;
            } fields[] = {
                {"user", info.user, sizeof(info.user)},
                {"password", info.password, sizeof(info.password)},
                {"server_address", info.server_address, sizeof(info.server_address)},
                {"Name", info.name, sizeof(info.name)},
                {"AES", info.aes, sizeof(info.aes)},
                {"MAC_AES", info.mac_aes, sizeof(info.mac_aes)},
            };
            for (const auto& f : fields) {
                std::string value = QEL_SubClass::registryGetString(section, f.key, "");
                copyField(f.field, f.size, value, f.key, n);
                if (!value.empty()) {
                    // The temporary string may hold a credential, so its bytes are cleared as soon
                    // as the field has its copy.
                    explicit_bzero(&value[0], value.size());
                }
            }
            // The list owns each record through a pointer, so the record's address stays the same
            // as further entries are added and m_pMatched can refer to it.
            m_listAutopData.push_back(std::move(entry));
        }
        registryClose(section);
    }
    profileClose(file);
    app_log(kLogModule, APP_LOG_INFO, "auto provision codes loaded: %d\n", static_cast<int>(m_listAutopData.size()));
}

int CAutoPCodePaser::MatchAutopEnterCode(const std::string& digits)
{
    if (digits.empty()) {
        return -1;
    }
    int result = matchCode(kEnterCode, digits);
    // Only a whole match marks the entry as not coming from a configured code. m_pMatched is left
    // alone, so IsEnterByCfgCode is what tells the two kinds apart.
    if (result == 1) {
        m_bEnterByCfgCode = false;
    }
    app_log(kLogModule, APP_LOG_INFO, "MatchAutopEnterCode iResult = %d\n", result);
    return result;
}

int CAutoPCodePaser::MatchAutoPCodePrefix(const std::string& digits)
{
    if (digits.empty()) {
        return -1;
    }
    // Each query starts from no match, so one digit more or fewer than the code also forgets the
    // earlier match.
    m_bEnterByCfgCode = false;
    m_pMatched = nullptr;
    app_log(kLogModule, APP_LOG_INFO, "auto provision matched num = %s\n", digits.c_str());
    int result = -1;
    for (const auto& entry : m_listAutopData) {
        int r = matchCode(entry->code, digits);
        if (r < 0) {
            continue;
        }
        app_log(kLogModule, APP_LOG_INFO, "MatchAutoPCodePrefix = %s, %s\n", entry->code.c_str(), digits.c_str());
        if (r == 1) {
            m_bEnterByCfgCode = true;
            m_pMatched = entry.get();
        }
        result = r;
        // The first entry that fits decides, even if it fits only in part: with "123" listed
        // before "12", the digits "12" give 0 and the second code is never reached.
        break;
    }
    app_log(kLogModule, APP_LOG_INFO, "MatchAutoPCodePrefix iResult = %d\n", result);
    return result;
}

int CAutoPCodePaser::MatchAutoProvisionPrefix(const std::string& digits)
{
    // The enter code goes first and settles the answer while the digits still fit it, so a
    // configured code with the same beginning waits until the two differ.
    int r = MatchAutopEnterCode(digits);
    if (r == 1 || r == 0) {
        return r;
    }
    if (CAccountManager::GetInstance()->GetUsableAccountCount() != 0) {
        return -1;
    }
    int b = MatchAutoPCodePrefix(digits);
    if (b == 0) {
        return 0;
    }
    if (b == 1 && GetMatchedAutopData() != nullptr) {
        return 1;
    }
    return -1;
}

autop_info* CAutoPCodePaser::GetMatchedAutopData()
{
    if (m_pMatched == nullptr || !m_pMatched->info) {
        app_log(kLogModule, APP_LOG_INFO, "no matched autop code\n");
        return nullptr;
    }
    // The record still belongs to the parser; callers must not free it or keep it across a reload.
    return m_pMatched->info.get();
}
