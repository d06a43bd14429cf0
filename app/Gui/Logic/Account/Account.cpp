// The line record: settings, loading and registration state.
#include "Account/Account.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "ActionUR/actionur_api.h"
#include "CallCenter/callcenter_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "config/configParser.h"
#include "qel/inifile.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

// Answers questions about one phone line from its stored settings and carries its registration
// state. Loading must come first: it sets the line id from which the setting keys are built, then
// works out the starting state, the server name and the server type. Later reports enter through
// LineStateChange, which sends the action URL event, resets the DND and forward sync status and
// hands the state to SetAccountState, where a real change becomes a notification. The PSTN line
// takes fixed answers in many getters instead of stored ones.
const int kLog = 11;
const char* const kPSTN = "PSTN";
const char* const kLineFileFolder = "/config/user/voip/";

std::string lineFilePath(int id)
{
    return std::string(kLineFileFolder) + "sipAccount" + std::to_string(id) + ".cfg";
}

// Strips blanks, tabs and carriage returns at both ends, so files with CRLF endings pass the line
// check. A text of nothing but these gives an empty string; the early return keeps npos out of the
// length arithmetic.
std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return std::string();
    }
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A line file shared with the SIP user agent. A missing file is not damaged
// (the line's settings are in the configuration store); a file that exists
// must be a readable ini text.
bool lineFileDamaged(const std::string& path, std::string& why)
{
    const std::string mapped = platform::devicePath(path);
    struct stat st;
    if (stat(mapped.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return true;
    }
    // Read as the ini reader reads it, under its size bound.
    std::string text;
    if (!QEL_FileHelper::qelReadIniText(path, text)) {
        why = "cannot be read";
        return true;
    }
    size_t pos = 0;
    // A UTF-8 byte order mark is skipped. Left in place, it would make a first line such as
    // "[sipserver1]" start with byte 0xEF instead of "[", and the line check would then refuse it
    // for having no "=".
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        pos = 3;
    }
    for (size_t i = pos; i < text.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up, as in UTF-8 names, could be negative and
        // count as control characters.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            why = "holds binary data";
            return true;
        }
    }
    int lineNo = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The last line may lack a newline: find then gives npos, the rest of the text is taken
        // and pos moves to the end, which stops the loop.
        std::string line = trimmed(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
        // Blank and comment lines are counted too, so the number in the message matches what an
        // editor shows.
        ++lineNo;
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // A section line needs its closing bracket and other lines need an equals sign:
        // "[sipserver1]" and "server=" pass, "[sipserver1" and "server" do not.
        bool good = line[0] == '[' ? line.find(']') != std::string::npos : line.find('=') != std::string::npos;
        if (!good) {
            why = "line " + std::to_string(lineNo) + " is not an ini line";
            return true;
        }
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------ stored values

void CAccount::SetServerName(const char* text)
{
    // Null leaves the stored name as it is; an empty text does replace it.
    if (text != nullptr) {
        m_strServerName = text;
    }
}

// ------------------------------------------------------------ settings

int CAccount::LineInt(const char* key) const
{
    // The key is built from the setting name and the line id, so the result means something only
    // once m_iAccountId is set.
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, m_iAccountId).c_str());
}

std::string CAccount::LineString(const char* key) const
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, m_iAccountId).c_str());
}

// The PSTN line counts as enabled without a look at the store.
bool CAccount::IsAccountEnable() const
{
    return IsPSTNAccount() || LineInt("AccountEnable") != 0;
}

void CAccount::ReadLookupValues() const
{
    // The change count is taken before the values. If the store changes while they are read, the
    // next look-up sees a different count and reads them again; taken afterwards, the count would
    // hide that change.
    m_uLookupStamp = platform::configChangeCount();
    m_bDirectIP = LineInt("AccountDirectIP") != 0;
    m_strUserName = IsPSTNAccount() ? kPSTN : LineString("AccountUserName");
}

bool CAccount::IsActivation() const
{
    return LineInt("AccountAuthCallSwitch") == 0;
}

bool CAccount::GetHotelingSwitch() const
{
    return LineInt("AccountEnableHoteling") == 1;
}

bool CAccount::GetACDSwitch() const
{
    return LineInt("AccountEnableACD") == 1;
}

bool CAccount::IsSaveMissCallLog() const
{
    return IsPSTNAccount() || LineInt("AccountMissCallLog") == 1;
}

bool CAccount::IsTLSEncrypt() const
{
    return !IsPSTNAccount() && LineInt("AccountTransport") == 2;
}

int CAccount::GetConfType() const
{
    return IsPSTNAccount() ? 0 : LineInt("AccountConfType");
}

int CAccount::GetBLAType() const
{
    return IsPSTNAccount() ? 0 : LineInt("AccountBLAType");
}

// The value -1 is what callers pass to ask for the line's own type, so it must not come back as
// the answer: a stored -1 becomes 1. The PSTN line has the fixed type 3.
CALL_AV_TYPE CAccount::GetDefaultCallMode() const
{
    if (IsPSTNAccount()) {
        return 3;
    }
    int mode = LineInt("AccountCallMode");
    return mode == -1 ? 1 : mode;
}

int CAccount::GetDTMFType() const
{
    return IsPSTNAccount() ? 2 : LineInt("AccountDTMFType");
}

bool CAccount::IsOpenLocalVideo() const
{
    return !IsPSTNAccount() && LineInt("AccountActiveCamera") != 0;
}

bool CAccount::IsAutoAnswerEnable() const
{
    return !IsPSTNAccount() && LineInt("AccountAutoAnswerSwitch") != 0;
}

int CAccount::GetAutoAnswerTime() const
{
    if (!IsAutoAnswerEnable()) {
        return 0;
    }
    // The setting is in seconds and is multiplied in 64 bits so that it cannot overflow: 5 gives
    // 5000, 0 or a negative value is raised to 100, and 3000000 would give 3000000000, which is
    // cut to INT_MAX.
    long long ms = static_cast<long long>(LineInt("AccountAutoAnswerTimeout")) * 1000;
    if (ms < 100) {
        ms = 100;
    }
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Returns a copy of the kept user name, which LookupUserName refreshes first when the store has
// changed.
std::string CAccount::GetUserName() const
{
    return LookupUserName();
}

std::string CAccount::GetRegisterName() const
{
    return IsPSTNAccount() ? kPSTN : LineString("AccountRegisterName");
}

std::string CAccount::GetConfURI() const
{
    return IsPSTNAccount() ? std::string() : LineString("AccountConfURI");
}

std::string CAccount::GetBLFListURL() const
{
    return LineString("AccountBLFListURL");
}

std::string CAccount::GetBLFListCode() const
{
    return IsPSTNAccount() ? std::string() : LineString("AccountBLFListCode");
}

std::string CAccount::GetBLFListBargeInCode() const
{
    return IsPSTNAccount() ? std::string() : LineString("AccountBLFListBargeInCode");
}

std::string CAccount::GetBLANumber() const
{
    return IsPSTNAccount() ? std::string() : LineString("AccountBLANumber");
}

std::string CAccount::GetRingFile() const
{
    return IsPSTNAccount() ? std::string() : LineString("AccountRingFile");
}

std::string CAccount::GetVoiceMailNumber() const
{
    return IsPSTNAccount() ? std::string() : LineString("AccountVoiceMailNumber");
}

std::string CAccount::GetAuthCallNumber() const
{
    return LineString("AccountAuthCallNumber");
}

std::string CAccount::GetPickupCode(int type) const
{
    if (type == 0) {
        return LineString("AccountGPickupCode");
    }
    if (type == 1) {
        return LineString("AccountDPickupCode");
    }
    return std::string();
}

// A line without a user name has no display name, even when one is configured. With user "1001"
// and no configured display name the result is "1001".
std::string CAccount::GetDisplayName() const
{
    if (IsPSTNAccount()) {
        return kPSTN;
    }
    std::string user = GetUserName();
    if (user.empty()) {
        return std::string();
    }
    std::string display = LineString("AccountDisplayName");
    return display.empty() ? user : display;
}

// Takes the first text that is not empty: the hoteling name, the configured label, then
// GetDisplayName, which itself falls back to the user name. An empty result remains possible.
std::string CAccount::GetLabel() const
{
    if (IsPSTNAccount()) {
        return kPSTN;
    }
    // The hoteling name applies to the one line hoteling runs on, and only while its status is 1.
    if (CallCenter_IsHotelingOn() && Hoteling_GetAccountId() == m_iAccountId && CallCenter_GetHotelingStatus() == 1) {
        std::string name;
        Hoteling_GetDisplayName(name);
        if (!name.empty()) {
            return name;
        }
    }
    std::string label = LineString("AccountLabel");
    return label.empty() ? GetDisplayName() : label;
}

// ------------------------------------------------------------ loading

bool CAccount::LoadAccountFromConfig(const char* path, int id)
{
    // Comes before the path check because the PSTN line has no line file; its path may even be
    // null.
    if (id == PSTN_ACCOUNT_ID) {
        return LoadAccountFromPSTN();
    }
    if (path == nullptr) {
        return false;
    }
    // A negative id other than the PSTN one is taken from the file name:
    // "/config/user/voip/sipAccount3.cfg" gives 3.
    if (id < 0) {
        const char* slash = strrchr(path, '/');
        const char* name = slash != nullptr ? slash + 1 : path;
        if (sscanf(name, "sipAccount%d.cfg", &id) != 1) {
            return false;
        }
    }
    std::string why;
    // Checked before the first member is written, so a refused file leaves the record as it was.
    if (lineFileDamaged(path, why)) {
        app_log(kLog, APP_LOG_ERR, "[Account] Line file %s is damaged (%s): line %d left out\n", path, why.c_str(),
                id);
        return false;
    }
    m_strConfigPath = path;
    // The id must be set before the steps below: the direct-IP test, the server name and the
    // settings all build their keys from it.
    m_iAccountId = id;
    m_uLookupStamp = 0;  // the look-up values are this line's from now on
    m_strLineThreadName = "app_sipClient" + std::to_string(id);
    // The state is assigned directly and announces nothing. The account manager notifies once the
    // record has its place in the list.
    m_eState = IsDirectIPAccount() ? LS_REGISTERED : LS_REGISTERING;
    InitServerName();

    m_iServerType = LineInt("AccountSIPServerType");
    // Server type 2 holds only while "BSFTActive" is 1; otherwise the line works as type 0.
    if (m_iServerType == 2 && configParser_GetConfigInt("BSFTActive") != 1) {
        m_iServerType = 0;
    }
    if (m_iServerType == 2 && (GetACDSwitch() || GetHotelingSwitch())) {
        ACD_Sync_On();
    }

    // A disabled line still loads successfully, so it stays listed with state 0. The balance
    // switch, balance link and password are then not read.
    if (!IsAccountEnable()) {
        m_eState = LS_DISABLE;
        return true;
    }
    if (configParser_GetConfigInt("CorrectAccount") != 0 && LineString("AccountUserName").empty()) {
        if (configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 0)) {
            // Group 3 with the line id is the message on which the account manager reloads a line.
            // It is posted only when the store accepted the change.
            msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, 3, id);
        }
        m_eState = LS_DISABLE;
    }
    m_bBalanceSwitch = configParser_GetConfigInt("GetBalanceEnable") != 0 && LineInt("AccountBalanceEnable") != 0;
    const std::string password = LineString("AccountPassword");
    const std::string link = LineString("AccountBalanceLink");
    m_strPasswd = QEL_StringHelper::chReferenceStringT<char>(password.c_str(), static_cast<int>(password.size()));
    m_strBalanceLink = QEL_StringHelper::chReferenceStringT<char>(link.c_str(), static_cast<int>(link.size()));
    return true;
}

// The PSTN mark and id are set first: SetAccountState then sees a special line and sends no
// notification.
bool CAccount::LoadAccountFromPSTN()
{
    m_bPSTN = true;
    m_iAccountId = PSTN_ACCOUNT_ID;
    m_uLookupStamp = 0;
    SetAccountState(LS_REGISTERED);
    m_strLineThreadName = "app_PSTN";
    m_strServerName = kPSTN;
    return true;
}

// The line file wins over the configuration store: "sipserver1", then "sipserver2", then the
// "AccountSIPServerHost" setting. Whoever clears a server must therefore clear both places.
void CAccount::InitServerName()
{
    if (IsPSTNAccount()) {
        m_strServerName = kPSTN;
        return;
    }
    const std::string file = lineFilePath(m_iAccountId);
    for (const char* section : {"sipserver1", "sipserver2"}) {
        if (!registryHasSection(file.c_str(), section)) {
            continue;
        }
        QEL_REGISTRY handle = registryOpen(file.c_str(), section);
        if (handle == nullptr) {
            continue;
        }
        std::string server = QEL_SubClass::registryGetString(handle, "server", "");
        registryClose(handle);
        if (!server.empty() && server != "0.0.0.0") {
            m_strServerName = server;
            return;
        }
    }
    m_strServerName = LineString("AccountSIPServerHost");
}

// ------------------------------------------------------------ state

bool CAccount::LineStateChange(LINE_STATE state, const char* extraText)
{
    // A report for a disabled line does not touch its state or failure data; a report of state 0
    // still sends the log-off event.
    if (!IsAccountEnable()) {
        if (state == LS_DISABLE) {
            SendActionURL(LS_DISABLE);
        }
        return false;
    }
    // Runs before the new state is stored because SendActionURL compares with the old one. A
    // default line in state 5 that reports 2 again differs from its state, yet SendActionURL sends
    // no log-on for it.
    if (state != m_eState && state != LS_DISABLE) {
        SendActionURL(state);
    }
    // Reset on each report for an enabled line, even when the state stays the same.
    m_bSyncSubscribe = false;
    dnd_ResetSyncStatus(m_iAccountId);
    fwd_ResetSyncStatus(m_iAccountId);
    SetAccountState(state);

    if (extraText != nullptr) {
        int failId = 0;
        char reason[256];
        reason[0] = '\0';
        // For failid="403" failreason="Forbidden" both fields match and the result is 2. An empty
        // reason gives 1, since the bracket pattern needs at least one character. The width of 255
        // leaves room for the closing NUL.
        int matched = sscanf(extraText, "<info failid=\"%d\" failreason=\"%255[^\"]\"/>", &failId, reason);
        m_strRegisterFailInfo.clear();
        if (matched >= 1) {
            m_iRegisterFailId = failId;
            if (matched == 2) {
                m_strRegisterFailInfo = reason;
            }
            app_log(kLog, APP_LOG_INFO, "Account Id: %d, Fail Id: %d, Fail Info: %s\n", m_iAccountId,
                    m_iRegisterFailId, m_strRegisterFailInfo.c_str());
        }
    } else {
        // A report without extra text clears the last failure.
        m_iRegisterFailId = 0;
        m_strRegisterFailInfo.clear();
    }
    return true;
}

// Storing the same state again is silent, so callers may repeat a state freely. The new state is
// stored before the notification, which reads it from the record and carries the old one as its
// parameter.
void CAccount::SetAccountState(LINE_STATE state)
{
    if (state == m_eState) {
        return;
    }
    LINE_STATE old = m_eState;
    m_eState = state;
    NotifyAccountStatusChanged(old);
}

void CAccount::NotifyAccountStatusChanged(LINE_STATE oldState)
{
    if (IsSpecialAccount()) {
        return;
    }
    app_log(kLog, APP_LOG_INFO, "QelMsgHandler_NotifyApp ACCOUNT_STATUS_CHANGED(%d, %d, %d)!\n", m_iAccountId,
            static_cast<int>(oldState), static_cast<int>(m_eState));
    QelMsgHandler_NotifyApp(true, ACCOUNT_STATUS_CHANGED, static_cast<QEL_WPARAM>(m_iAccountId),
                            static_cast<QEL_LPARAM>(oldState));
}

// Maps the reported state to one event: 2 to log-on unless the line is already the default, 3 to
// register failed, 0 to log-off. Other states leave the event at -1 and nothing is sent.
void CAccount::SendActionURL(LINE_STATE state)
{
    ActionUrlData data;
    const std::string user = GetUserName();
    data.m_strActiveUrl = "sip:" + user + "@" + m_strServerName;
    data.m_strActiveUser = user;
    data.m_strActiveHost = m_strServerName;
    app_log(kLog, APP_LOG_INFO, "CAccount::SendActionURL[%d][%d][%d]\n", m_iAccountId, static_cast<int>(m_eState),
            static_cast<int>(state));
    int event = -1;
    if (state == LS_REGISTERED && m_eState != LS_DEFAULT) {
        event = ACTION_URL_LOG_ON;
    } else if (state == LS_REGISTER_FAILED) {
        event = ACTION_URL_REGISTER_FAILED;
    } else if (state == LS_DISABLE) {
        event = ACTION_URL_LOG_OFF;
    }
    if (event >= 0) {
        ActionUR_SendUrlAndData(event, data);
    }
}

void CAccount::PrintAccoutInfo() const
{
    app_log(kLog, APP_LOG_INFO, "$$$$$$$$PrintAccoutInfo$$$$$$$$\n");
    app_log(kLog, APP_LOG_INFO, "Account ID[%d]\n", m_iAccountId);
    app_log(kLog, APP_LOG_INFO, "Account State[%d]\n", static_cast<int>(m_eState));
    app_log(kLog, APP_LOG_INFO, "DTMF Type[%d]\n", GetDTMFType());
    app_log(kLog, APP_LOG_INFO, "Account Name[%s]\n", GetUserName().c_str());
    app_log(kLog, APP_LOG_INFO, "Server Name[%s]\n", m_strServerName.c_str());
    app_log(kLog, APP_LOG_INFO, "Display Name[%s]\n", GetDisplayName().c_str());
    app_log(kLog, APP_LOG_INFO, "Fail Id[%d], Fail Info[%s]\n", m_iRegisterFailId, m_strRegisterFailInfo.c_str());
    app_log(kLog, APP_LOG_INFO, "Voice Mail Number[%s], OldCount[%d], NewCount[%d]\n", GetVoiceMailNumber().c_str(),
            static_cast<int>(m_uReadedVoiceMail), static_cast<int>(m_uUnReadVoiceMail));
    app_log(kLog, APP_LOG_INFO, "Direct IP[%d]\n", IsDirectIPAccount() ? 1 : 0);
    app_log(kLog, APP_LOG_INFO, "Auto Answer[%d], Auto Answer Time[%d]\n", IsAutoAnswerEnable() ? 1 : 0,
            GetAutoAnswerTime());
    app_log(kLog, APP_LOG_INFO, "Open Local Video[%d]\n", IsOpenLocalVideo() ? 1 : 0);
    app_log(kLog, APP_LOG_INFO, "Account Ring File[%s]\n", GetRingFile().c_str());
    app_log(kLog, APP_LOG_INFO, "%s\n", std::string(31, '$').c_str());
}
