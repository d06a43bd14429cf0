// Emergency numbers.
#include "CommonUnits/Access/EmergencyManager.h"

#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Answers whether a dialled number or a caller is on one of two configured number lists. Each
// query first calls the loader of its list, which compares the configured text with the text
// parsed last and parses again only on a difference. The singleton holds both the parsed lists and
// those last texts, and its creation loads both lists once.
const int kLogModule = 22;
// The list used while "EmergencyNumberList" is empty.
const char* const kDefaultEmergencyList = "110,119,120,999";

// Splits a list text at ","; blanks around an item are removed and empty
// items are left out, so they can never match.
void parseList(const std::string& text, std::list<std::string>& out)
{
    out.clear();
    std::list<std::string> items;
    CommonAPI_ParseStringBySeparator(text, ',', items);
    for (const std::string& item : items) {
        // " 110 , ,120" gives "110" and "120". Once a first non-blank is found, the search for the
        // last one also succeeds, so the length below is valid.
        size_t b = item.find_first_not_of(" \t");
        if (b == std::string::npos) {
            continue;
        }
        size_t e = item.find_last_not_of(" \t");
        out.push_back(item.substr(b, e - b + 1));
    }
}

}  // namespace

namespace NS_CU {

CEmergencyManager* CEmergencyManager::s_pInstance = nullptr;

CEmergencyManager* CEmergencyManager::GetInstance()
{
    // Creation takes no lock, which relies on all callers being on the main thread.
    if (s_pInstance == nullptr) {
        s_pInstance = new CEmergencyManager();
        s_pInstance->MyInit();
    }
    return s_pInstance;
}

void CEmergencyManager::ReleaseInstance()
{
    if (s_pInstance == nullptr) {
        return;
    }
    s_pInstance->MyFinal();
    delete s_pInstance;
    // Back to null, so the next GetInstance builds a new manager and reads the configuration
    // again.
    s_pInstance = nullptr;
}

void CEmergencyManager::MyInit()
{
    MyLoadEmergency();
    LoadDNDEmergency();
}

void CEmergencyManager::MyLoadEmergency()
{
    std::string text = configParser_GetConfigString("EmergencyNumberList");
    // The default is put in before the comparison, so the remembered text is the one really parsed
    // and an empty setting does not cause a new parse on each query.
    if (text.empty()) {
        text = kDefaultEmergencyList;
    }
    if (text == m_strLastEmergency) {
        return;
    }
    m_strLastEmergency = text;
    app_log(kLogModule, APP_LOG_INFO, "[Emergency] Reload emergency number list.\n");
    parseList(text, m_listEmergency);
}

void CEmergencyManager::LoadDNDEmergency()
{
    // This list has no default: an empty setting means no caller is listed.
    std::string text = configParser_GetConfigString("DNDEmergencyNumberList");
    if (text == m_strLastDNDEmergency) {
        return;
    }
    m_strLastDNDEmergency = text;
    app_log(kLogModule, APP_LOG_INFO, "[Emergency] Reload DND emergency number list.\n");
    parseList(text, m_listDNDEmergency);
}

bool CEmergencyManager::IsEmergencyNumber(const std::string& number, bool prefix)
{
    if (number.empty()) {
        return false;
    }
    MyLoadEmergency();
    for (const std::string& entry : m_listEmergency) {
        // With prefix true, "1105" matches the entry "110", while the shorter "11" does not. An
        // empty entry would match every number here, which is why parseList leaves them out.
        if (prefix ? number.compare(0, entry.size(), entry) == 0 : number == entry) {
            return true;
        }
    }
    return false;
}

bool CEmergencyManager::IsEmergencyImcomingCall(const std::string& number)
{
    // The switch is read on each call, and while it is 0 the list is not reloaded either.
    if (number.empty() || configParser_GetConfigInt("DNDEmergencySwitch") == 0) {
        return false;
    }
    LoadDNDEmergency();
    for (const std::string& entry : m_listDNDEmergency) {
        // The whole number has to be equal: with "999" listed, a caller shown as "0999" does not
        // match.
        if (number == entry) {
            return true;
        }
    }
    return false;
}

}  // namespace NS_CU

bool CommonUnits_IsIncomingEmergency(const std::string& number)
{
    return NS_CU::CEmergencyManager::GetInstance()->IsEmergencyImcomingCall(number);
}
