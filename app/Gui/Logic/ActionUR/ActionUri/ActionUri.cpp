/*
 * Turns remote request texts into key presses, calls, transfers and phone operations. A posted
 * message passes the access manager, then MyParseCode checks its size and sender and splits it at
 * ";" into a command list shared by all requests. The first command runs at once and a 50 ms timer
 * runs the others one by one. DoCmd tries the forms with arguments first and then looks names up
 * in a table built once by MyInit. Reboot and reset wait on timers of their own until no call is
 * left.
 */
#include "ActionUR/ActionUri/ActionUri.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "ActionUR/ActionUrl/ActionUrl.h"
#include "Backlight/backlight_api.h"
#include "CommonUnits/Access/AccessManager.h"
#include "Directory/directory_api.h"
#include "DssKey/DssKeyInfo.h"
#include "DssKey/dsskey_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Setting/setting_api.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Session/BaseSession.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace NS_AU {

namespace {

const int kLog = 40;
const unsigned int kMsgRequest = 0x30017;
const unsigned int kMsgRequestExt = 0x30021;
const unsigned int kMsgTimer = 0x8113;
const unsigned int kMsgFactoryReset = 0x10103;
const unsigned int kMsgStartProvisioning = 0xB0001;
// The longest request text taken; a longer one is refused whole.
const size_t kMaxRequest = 260;
// The most characters of a digit string pressed.
const size_t kMaxDigits = 32;
// The first is the gap between queued commands, the second how often a postponed restart looks
// whether the calls have ended.
const unsigned int kCommandPeriodMs = 50;
const unsigned int kRestartPeriodMs = 3000;

enum { kKindKey = 1, kKindDigit = 2, kKindOperation = 3 };

// These are the codes of the table's operation rows. Line keys L1 to L27 take 9 to 35 without a
// gap, so the key index follows by subtraction and no other operation may use a code between them.
enum {
    kOpReboot = 1,
    kOpAutoP = 2,
    kOpDndOn = 3,
    kOpDndOff = 4,
    kOpAttendedTransfer = 6,
    kOpBlindTransfer = 7,
    kOpRedial = 8,
    kOpFirstLineKey = 9,
    kOpLastLineKey = 35,
    kOpCallEnd = 37,
    kOpReset = 38,
    kOpMenu = 39,
    kOpContact = 40,
    kOpRecord = 41,
    kOpRemoteIP = 42,
    kOpUnHold = 43,
    kOpDeleteReportIP = 44,
};

// Key codes that need more than a plain press: the first goes to the settings code, the other
// three also take a call id in ProcessRemoteReq. They lie far above the operation codes, so a code
// alone tells which row was found.
const int kKeyMessage = 0x100003f;
const int kKeyCancel = 0x100003c;
const int kKeyHold = 0x1000043;
const int kKeyAnswer = 0x2000100;
// The focused call's record key: key index 30, key type record.
const int kRecordKeyIndex = 30;

struct Row {
    const char* name;
    int kind;
    int code;
};

void ResetLight()
{
    backlight_RegisterEvent(BACK_LIGHT_RESET, true);
}

void TalkLight()
{
    backlight_RegisterEvent(BACK_LIGHT_TALK, true);
}

// Whether "AURILimitIP" admits the sender: its entries are separated by ',',
// ';' or blanks and compared exactly; "any" admits every sender. An empty
// limit or an empty sender admits none.
bool SenderAllowed(const std::string& limit, const std::string& sender)
{
    if (sender.empty()) {
        return false;
    }
    size_t begin = 0;
    while (begin < limit.size()) {
        const size_t end = limit.find_first_of(",; \t", begin);
        const std::string entry = limit.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Two separators in a row give an empty entry, which matches nothing because the sender is
        // not empty here. One "any" among other entries is enough to admit all.
        if (entry == "any" || entry == sender) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        begin = end + 1;
    }
    return false;
}

// A call id as a request writes it: decimal digits only.
bool CallId(const std::string& text, int& id)
{
    // Nine digits at most keep the value below the int limit, so atoi cannot overflow. The
    // caller's id is left alone on failure.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    id = atoi(text.c_str());
    return true;
}

// "POUND" becomes "#" and, unless the command holds "HOOK", "OK" becomes
// "~", in the pieces that name keys: a "number" piece keeps its text, as do
// the arguments of the other forms (they never reach this).
std::string KeyForm(const std::string& command)
{
    // "OFFHOOK" and "ONHOOK" end in "OK" and would turn into "OFFHO~" and "ONHO~", which the table
    // does not have. The test covers the whole command, so an "OK" beside them stays too; the
    // table knows it under that name.
    const bool hook = command.find("HOOK") != std::string::npos;
    std::string out;
    size_t begin = 0;
    // The bound includes size() so that a trailing blank still yields its last, empty piece. The
    // loop ends when no blank is left, and the blanks are put back as they were.
    while (begin <= command.size()) {
        const size_t end = command.find(' ', begin);
        std::string piece = command.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (piece.compare(0, 6, "number") != 0) {
            piece = CommonAPI_TranslateString(piece, "POUND", "#");
            if (!hook) {
                piece = CommonAPI_TranslateString(piece, "OK", "~");
            }
        }
        out += piece;
        if (end == std::string::npos) {
            break;
        }
        out += ' ';
        begin = end + 1;
    }
    return out;
}

}  // namespace

CActionUri* CActionUri::m_pInst = nullptr;

// Created on first use. OnMessage reads m_pInst directly and creates nothing, so requests are
// handled only after a first call of this.
CActionUri* CActionUri::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CActionUri();
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CActionUri::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        // Handlers and timers must be gone before the object is deleted, since the destructor does
        // not remove them.
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

CActionUri::CActionUri() : m_bTimerRunning(0) {}

CActionUri::~CActionUri() = default;

void CActionUri::MyInit()
{
    // Columns are name, kind and code. Names are matched with their case, hence the pairs such as
    // "ASW" and "Asw". "~" is of the digit kind but sends the OK key, which lets it close a digit
    // string.
    static const Row stTemp[] = {
        {"OK", 1, 0x1000004},      {"ENTER", 1, 0x1000004},   {"ANSWER", 1, 0x2000100},
        {"ASW", 1, 0x2000100},     {"Asw", 1, 0x2000100},     {"SPEAKER", 1, 0x1000039},
        {"F_TRANSFER", 1, 0x1000037}, {"MUTE", 1, 0x1000036}, {"HOLD", 1, 0x1000043},
        {"F_HOLD", 1, 0x1000043},  {"CANCEL", 1, 0x100003c},  {"Cancel", 1, 0x100003c},
        {"x", 1, 0x100003c},       {"X", 1, 0x100003c},       {"F_CONFERENCE", 1, 0x1000044},
        {"F1", 1, 0x1000030},      {"F2", 1, 0x1000031},      {"F3", 1, 0x1000032},
        {"F4", 1, 0x1000033},      {"MSG", 1, 0x100003f},     {"UP", 1, 0x1000013},
        {"LEFT", 1, 0x1000012},    {"DOWN", 1, 0x1000015},    {"RIGHT", 1, 0x1000014},
        {"VOLUME_UP", 1, 0x100003e}, {"VOLUME_DOWN", 1, 0x100003d}, {"HEADSET", 1, 0x1000040},
        {"OFFHOOK", 1, 0x2000081}, {"ONHOOK", 1, 0x2000080},  {"~", 2, 0x1000004},
        {"1", 2, 0x31},            {"2", 2, 0x32},            {"3", 2, 0x33},
        {"4", 2, 0x34},            {"5", 2, 0x35},            {"6", 2, 0x36},
        {"7", 2, 0x37},            {"8", 2, 0x38},            {"9", 2, 0x39},
        {"0", 2, 0x30},            {"*", 2, 0x2a},            {"#", 2, 0x23},
        {"POUND", 2, 0x23},        {"Reboot", 3, 1},          {"Reset", 3, 38},
        {"AutoP", 3, 2},           {"DNDOn", 3, 3},           {"DNDOff", 3, 4},
        {"ATrans", 3, 6},          {"BTrans", 3, 7},          {"CALLEND", 3, 37},
        {"CallEnd", 3, 37},        {"RD", 3, 8},              {"MENU", 3, 39},
        {"CONTACT", 3, 40},        {"REC", 3, 41},            {"IP", 3, 42},
        {"DeleteReportIP", 3, 44}, {"UNHOLD", 3, 43},         {"F_UNHOLD", 3, 43},
        {"L1", 3, 9},   {"L2", 3, 10},  {"L3", 3, 11},  {"L4", 3, 12},  {"L5", 3, 13},  {"L6", 3, 14},
        {"L7", 3, 15},  {"L8", 3, 16},  {"L9", 3, 17},  {"L10", 3, 18}, {"L11", 3, 19}, {"L12", 3, 20},
        {"L13", 3, 21}, {"L14", 3, 22}, {"L15", 3, 23}, {"L16", 3, 24}, {"L17", 3, 25}, {"L18", 3, 26},
        {"L19", 3, 27}, {"L20", 3, 28}, {"L21", 3, 29}, {"L22", 3, 30}, {"L23", 3, 31}, {"L24", 3, 32},
        {"L25", 3, 33}, {"L26", 3, 34}, {"L27", 3, 35},
    };
    static_assert(sizeof(stTemp) / sizeof(stTemp[0]) == 87, "the command table has 87 rows");
    for (const Row& row : stTemp) {
        CommandData* data = new CommandData();
        data->m_strName = row.name;
        data->m_iKind = row.kind;
        data->m_iCode = row.code;
        // The map owns the entries until MyFinal deletes them. Names must be unique: a second row
        // of the same name would replace the pointer and leak the first entry.
        m_mapCommand[row.name] = data;
    }
    QelMsgHandler_RegisterMsgHandle(kMsgRequest, kMsgRequest, OnMessage);
    QelMsgHandler_RegisterMsgHandle(kMsgRequestExt, kMsgRequestExt, OnMessage);
    QelMsgHandler_RegisterMsgHandle(kMsgTimer, kMsgTimer, OnMessage);
}

void CActionUri::MyFinal()
{
    QelMsgHandler_UnregisterMsgHandle(kMsgRequest, kMsgRequest, OnMessage);
    QelMsgHandler_UnregisterMsgHandle(kMsgRequestExt, kMsgRequestExt, OnMessage);
    QelMsgHandler_UnregisterMsgHandle(kMsgTimer, kMsgTimer, OnMessage);
    // All three timers are stopped whether they run or not, so a restart still waiting for calls
    // to end is given up here.
    timerKillThreadTimer(CommandTimerId());
    timerKillThreadTimer(RebootTimerId());
    timerKillThreadTimer(ResetTimerId());
    m_bTimerRunning = 0;
    m_listCommand.clear();
    for (auto& entry : m_mapCommand) {
        delete entry.second;
    }
    m_mapCommand.clear();
}

int CActionUri::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // A static handler has no object of its own; after ReleaseInstance the pointer is null and the
    // message is ignored.
    CActionUri* self = m_pInst;
    if (self == nullptr) {
        return 0;
    }
    // Held while the user is asked, or refused: the access manager posts an
    // allowed request again.
    if (!accessCtr_Process(&msg)) {
        return 1;
    }
    if (msg.message == kMsgTimer) {
        self->OnTimer(msg.wParam);
        return 0;
    }
    if (msg.message == kMsgRequest || msg.message == kMsgRequestExt) {
        if (!self->MyParseCode(msg)) {
            return 0;
        }
        // Commands of an earlier request still wait: the new ones queue
        // behind them and the running timer keeps the 50 ms between all.
        return self->m_bTimerRunning == 1 || self->ProcessCmdList() ? 1 : 0;
    }
    return 0;
}

// Takes a request apart and adds its commands to the list. False means that nothing is to be run:
// a malformed, too long or refused request, or an empty command.
bool CActionUri::MyParseCode(const QEL_MsgQueueHelper::msgObject& msg)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return false;
    }
    // The search stops at the block size, so a block without a NUL is never read past its end.
    const char* end = static_cast<const char*>(memchr(data, '\0', static_cast<size_t>(size)));
    if (end == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "Action URI: request without its end (%d bytes) refused\n", size);
        return false;
    }
    std::string text(data, static_cast<size_t>(end - data));
    if (text.empty()) {
        return false;
    }
    if (text.size() > kMaxRequest) {
        app_log(kLog, APP_LOG_WARNING, "Action URI: request of %zu bytes refused (at most %zu)\n", text.size(),
                kMaxRequest);
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "Action URI: IP(%s)\n", text.c_str());
    std::string sender;
    // "key=OK&RIP=host" gives the sender "host" and leaves "key=OK". Everything from the first
    // mark on is cut, so the sender cannot end up in a command.
    const size_t rip = text.find("&RIP=");
    if (rip != std::string::npos) {
        sender = text.substr(rip + 5);
        text.erase(rip);
    }
    // Stands before any command is looked at. A request without "&RIP=" has an empty sender and is
    // refused even when the limit is "any".
    if (!SenderAllowed(configParser_GetConfigString("AURILimitIP"), sender)) {
        app_log(kLog, APP_LOG_WARNING, "Action URI: sender (%s) not allowed by AURILimitIP\n", sender.c_str());
        return false;
    }
    // Text in front of "key=" is dropped; without that mark the whole text is the command.
    const size_t key = text.find("key=");
    if (key != std::string::npos) {
        text = CommonAPI_TrimString(text.substr(key + 4), " ", 3);
    }
    if (text.empty()) {
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "Action(%s)\n", text.c_str());
    // The ";" divides commands that run 50 ms apart, while blanks divide pieces within one command
    // that run straight after each other.
    return CommonAPI_ParseStringBySeparator(text, ';', m_listCommand);
}

// Runs one command per call. With "F1;F2;OK" the first runs on arrival and starts the timer, two
// ticks run the others, and the second tick finds the list empty and stops the timer.
bool CActionUri::ProcessCmdList()
{
    if (m_listCommand.empty()) {
        return false;
    }
    // Copied, because pop_front destroys the stored text. It leaves the list before it runs, so it
    // cannot run twice.
    const std::string command = m_listCommand.front();
    m_listCommand.pop_front();
    DoCmd(command);
    // The command may have released this object (nothing here does today);
    // the list is read again only through it.
    if (m_listCommand.empty() && m_bTimerRunning == 1) {
        timerKillThreadTimer(CommandTimerId());
        m_bTimerRunning = 0;
    } else if (!m_listCommand.empty() && m_bTimerRunning == 0) {
        timerSetThreadTimer(CommandTimerId(), kCommandPeriodMs);
        m_bTimerRunning = 1;
    }
    return true;
}

bool CActionUri::DoCmd(const std::string& original)
{
    if (original.empty()) {
        return false;
    }
    // The argument forms take the command as it came: a transfer target, a
    // forward setting, an address or a call id keeps every letter.
    std::string forward = original;
    // The first form that accepts ends the command. False also covers a refused argument; the text
    // then goes on as key names, where a piece like "BTrans=" is not in the table and is skipped.
    if (ProcessTrans(original) || ProcessSetForward(forward) || ProcessRemoteReq(original)) {
        return true;
    }
    std::string command = KeyForm(original);
    // A digit string: each character pressed in turn, up to the first "~"
    // and at most the first 32.
    std::string digits;
    // "123OK" arrives here as "123~" and becomes "1 2 3 ~ ", four presses for the loop below. "F1"
    // fails at its "F" and stays a name, and a blank fails as well, so "12 3" is read as the names
    // "12" and "3".
    bool allDigits = true;
    for (size_t i = 0; i < command.size() && i < kMaxDigits; ++i) {
        const CommandData* row = MyFindCmd(std::string(1, command[i]));
        if (row == nullptr || row->m_iKind != kKindDigit) {
            allDigits = false;
            break;
        }
        digits += command[i];
        digits += ' ';
        if (command[i] == '~') {
            break;
        }
    }
    // Also reached when the limit stops the loop: of 40 digits the first 32 are pressed and the
    // others dropped.
    if (allDigits) {
        command = digits;
    }
    bool ran = false;
    size_t begin = 0;
    while (begin < command.size()) {
        size_t end = command.find(' ', begin);
        if (end == std::string::npos) {
            end = command.size();
        }
        const std::string piece = command.substr(begin, end - begin);
        begin = end + 1;
        if (piece.empty()) {
            continue;
        }
        if (piece.compare(0, 6, "number") == 0) {
            // The call stands left of the "or" so that it is made even when an earlier piece has
            // already succeeded. The same holds for MyDoCmd below.
            ran = MyDoOperationNumber(piece) || ran;
            continue;
        }
        const CommandData* row = MyFindCmd(piece);
        // An unknown name does not stop the command; the pieces after it still run.
        if (row == nullptr) {
            app_log(kLog, APP_LOG_INFO, "Action URI: unknown command (%s) skipped\n", piece.c_str());
            continue;
        }
        ran = MyDoCmd(*row) || ran;
    }
    return ran;
}

bool CActionUri::MyDoCmd(const CommandData& row)
{
    app_log(kLog, APP_LOG_INFO, "Do command %d %d\n", row.m_iKind, row.m_iCode);
    if (row.m_iKind == kKindKey || row.m_iKind == kKindDigit) {
        // The message key is not sent as a key event but handled by the settings code, whose
        // answer becomes the result.
        if (row.m_iCode == kKeyMessage) {
            return Setting_OnMsgKeyPress();
        }
        ResetLight();
        // A press is always followed by its release; without it the key would stay held down for
        // the receiver.
        inputHook_SendKey(row.m_iCode, true);
        inputHook_SendKey(row.m_iCode, false);
        return true;
    }
    if (row.m_iKind == kKindOperation) {
        return MyDoOperation(row);
    }
    return false;
}

bool CActionUri::MyDoOperation(const CommandData& row)
{
    const int code = row.m_iCode;
    // L1 has code 9 and gives key index 0, L27 has code 35 and gives index 26.
    if (code >= kOpFirstLineKey && code <= kOpLastLineKey) {
        ResetLight();
        return dsskey_OnDssKeyClick(DSSKEYINFO(0, code - kOpFirstLineKey, -1));
    }
    switch (code) {
    case kOpReboot:
    case kOpReset:
        // Counts as done even when the restart is only scheduled.
        RestartWhenIdle(code);
        return true;
    case kOpAutoP:
        ResetLight();
        return msgPostMsgToThread(msgGetThreadByName("provAgent"), kMsgStartProvisioning, 0, 0) != 0;
    case kOpDndOn:
    case kOpDndOff: {
        const int account = acc_GetDefaultAccountID();
        const bool done = (code == kOpDndOn ? dnd_On(account) : dnd_Off(account)) != 0;
        // The light changes only when the DND call reports success. It acts on the default line,
        // as the command names none.
        if (done) {
            ResetLight();
        }
        return done;
    }
    case kOpRedial:
        return MyRedial();
    case kOpCallEnd:
        talkLogic_ExitFocusSession();
        return true;
    case kOpMenu:
    case kOpContact:
        return true;
    case kOpRecord: {
        CBaseSession* session = CSessionManager::GetInstance().GetFocusedSession();
        // Without a focused call nothing is recorded, yet the command still counts as done.
        if (session != nullptr) {
            session->SetRecord(kRecordKeyIndex, DT_RECORD);
        }
        return true;
    }
    case kOpDeleteReportIP:
        // Empties the setting that the "IP:" form in ProcessRemoteReq writes.
        configParser_SetConfigString("AURemoteIP", "");
        return true;
    // These do their work only with an argument, in ProcessTrans or ProcessRemoteReq. A bare name
    // gets here and does no more than reset the light.
    case kOpAttendedTransfer:
    case kOpBlindTransfer:
    case kOpRemoteIP:
    case kOpUnHold:
        ResetLight();
        return true;
    default:
        return false;
    }
}

void CActionUri::RestartWhenIdle(int code)
{
    if (!talkLogic_SessionExist(false)) {
        Restart(code);
        return;
    }
    app_log(kLog, APP_LOG_INFO, "Action URI: %s when the calls have ended\n", code == kOpReboot ? "reboot" : "reset");
    // Reboot and reset have separate timers, so the timer id alone tells OnTimer later what was
    // asked for. Setting it does not block; OnTimer looks again every 3 seconds.
    timerSetThreadTimer(code == kOpReboot ? RebootTimerId() : ResetTimerId(), kRestartPeriodMs);
}

void CActionUri::Restart(int code)
{
    if (code == kOpReboot) {
        ResetLight();
        sysreboot(1);
    } else {
        // Any code other than reboot leads to the factory reset, so callers must pass one of the
        // two restart codes.
        msgBroadpostThreadMsg(kMsgFactoryReset, 0, 0);
    }
}

// Handles "ATrans=" and "BTrans=" with an optional call id: "BTrans=200:5" sends call 5 to 200,
// and "BTrans=200" names no call. Other commands with "=" give false, among them "number=200",
// whose name is not in the table.
bool CActionUri::ProcessTrans(const std::string& command)
{
    const size_t equals = command.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string name = command.substr(0, equals);
    const std::string rest = command.substr(equals + 1);
    std::string target = rest;
    std::string callId;
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        callId = rest.substr(colon + 1);
        target = rest.substr(0, colon);
    }
    const CommandData* row = MyFindCmd(name);
    if (row == nullptr) {
        app_log(kLog, APP_LOG_INFO, "code not found\n");
        return false;
    }
    if (row->m_iCode != kOpAttendedTransfer && row->m_iCode != kOpBlindTransfer) {
        return false;
    }
    int id = -1;
    // The id is parsed only when there was a colon, so "BTrans=200:" is refused for its empty id
    // instead of being taken as a transfer without one.
    if (target.empty() || (colon != std::string::npos && !CallId(callId, id))) {
        app_log(kLog, APP_LOG_WARNING, "Action URI: transfer (%s) refused: no target or a bad call id\n",
                command.c_str());
        return false;
    }
    TalkLight();
    if (row->m_iCode == kOpAttendedTransfer) {
        if (colon == std::string::npos) {
            talkLogic_AttendedTransfer(target);
        } else {
            talkLogic_AttendedTransfer(id, target);
        }
    } else if (colon == std::string::npos) {
        talkLogic_BlindTransfer(target);
    } else {
        talkLogic_BlindTransfer(id, target.c_str());
    }
    return true;
}

bool CActionUri::ProcessSetForward(std::string& command)
{
    app_log(kLog, APP_LOG_INFO, "CActionUri::ProcessSetForward[%s]\n", command.c_str());
    static const std::string kMark = "forward=set&";
    const size_t at = command.find(kMark);
    if (at == std::string::npos) {
        return false;
    }
    // The mark may stand anywhere; what precedes it is dropped and the rest goes to the forward
    // settings unchanged. The command counts as handled whatever becomes of it there.
    fwd_SetPhoneCfg(command.c_str() + at + kMark.size());
    return true;
}

// Handles a name with an argument after the first colon: "IP:" stores a remote address, while
// hold, unhold, cancel and answer act on one call by id, so "HOLD:5" holds call 5 whichever call
// has the focus.
bool CActionUri::ProcessRemoteReq(const std::string& command)
{
    const size_t colon = command.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const CommandData* row = MyFindCmd(command.substr(0, colon));
    if (row == nullptr) {
        return false;
    }
    const std::string argument = CommonAPI_TrimWhitespaceFromString(command.substr(colon + 1), 3);
    const int code = row->m_iCode;
    if (code == kOpRemoteIP) {
        // Refuses an empty argument and one with a blank or control character inside. The unsigned
        // cast keeps bytes above 127 from comparing as negative and being refused with them.
        const bool plain = !argument.empty() && std::none_of(argument.begin(), argument.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
        });
        if (!plain) {
            app_log(kLog, APP_LOG_WARNING, "Action URI: IP without a usable address refused\n");
            return false;
        }
        std::string address = argument;
        if (address.find("://") == std::string::npos) {
            address = "http://" + address;
        }
        if (address.back() != '/') {
            address += '/';
        }
        ResetLight();
        configParser_SetConfigString("AURemoteIP", address.c_str());
        // Called after the setting is written, so the new address is already in the configuration
        // by then.
        CActionUrl::GetInstance()->SendIpOk();
        return true;
    }
    // Tested before the id is parsed, so a command such as "F1:3" returns to the key path without
    // a warning about its call id.
    if (code != kOpUnHold && code != kKeyCancel && code != kKeyHold && code != kKeyAnswer) {
        return false;
    }
    int id = -1;
    if (!CallId(argument, id)) {
        app_log(kLog, APP_LOG_WARNING, "Action URI: (%s) refused: the call id is not a number\n", command.c_str());
        return false;
    }
    switch (code) {
    case kOpUnHold: return talkLogic_UnHoldSession(id);
    case kKeyCancel: return talkLogic_ExitSession(id);
    case kKeyHold: return talkLogic_HoldSession(id);
    // Only the answer key is left at this point, as the test above let no other code through.
    default: return talkLogic_AnswerCall(id);
    }
}

bool CActionUri::MyDoOperationNumber(const std::string& piece)
{
    if (piece.empty()) {
        return false;
    }
    std::string number;
    const size_t at = piece.find("number=");
    if (at != std::string::npos) {
        number = piece.substr(at + 7);
        number = number.substr(0, number.find('&'));
    }
    if (number.empty()) {
        app_log(kLog, APP_LOG_WARNING, "Action URI: (%s) names no number; nothing dialled\n", piece.c_str());
        return false;
    }
    std::string line;
    const size_t uri = piece.find("outgoing_uri=");
    if (uri != std::string::npos) {
        line = piece.substr(uri + 13);
    }
    CAccount* defaultLine = CAccountManager::GetInstance()->GetDefaultAccount();
    // A line without a server gets that of the default line: "101" becomes "101@server", and with
    // no outgoing_uri at all only "@server" is looked up.
    if (line.find('@') == std::string::npos && defaultLine != nullptr) {
        line += "@" + defaultLine->GetServerName();
    }
    const std::string name = Directory_GetContactNameByNumber(number.c_str());
    TalkLight();
    CAccount* account = CAccountManager::GetInstance()->GetAccountByFullName(line.c_str());
    // When no line matches, -1 is passed and the call is still placed. The result of the call is
    // not reported: this returns true once a number was found, unlike MyRedial.
    talkLogic_CallOut(number, name, account != nullptr ? account->GetAccountId() : -1, nullptr);
    return true;
}

bool CActionUri::MyRedial()
{
    const std::string number = configParser_GetConfigString("RedialNumber");
    if (number.empty()) {
        return false;
    }
    // The directory is searched with the bare number, before the server is added to the callee; a
    // number without a contact is shown as its own name.
    std::string name = Directory_GetContactNameByNumber(number.c_str());
    if (name.empty()) {
        name = number;
    }
    std::string callee = number;
    const std::string server = configParser_GetConfigString("RedialServer");
    if (!server.empty()) {
        callee += "@" + server;
    }
    TalkLight();
    return talkLogic_CallOut(callee, name, -1, nullptr);
}

// While a call exists, a restart timer keeps running and tries again at its next tick.
int CActionUri::OnTimer(QEL_WPARAM id)
{
    if (id == RebootTimerId() || id == ResetTimerId()) {
        if (!talkLogic_SessionExist(false)) {
            // Stopped before the restart so that the next tick does not ask for it a second time.
            timerKillThreadTimer(id);
            Restart(id == RebootTimerId() ? kOpReboot : kOpReset);
        }
        return 1;
    }
    if (id == CommandTimerId()) {
        ProcessCmdList();
        return 1;
    }
    return 0;
}

// Exact match, case included: "ok" is not "OK". The entry returned belongs to the map and is valid
// until MyFinal, so callers must not delete it.
const CActionUri::CommandData* CActionUri::MyFindCmd(const std::string& name) const
{
    const auto row = m_mapCommand.find(name);
    return row != m_mapCommand.end() ? row->second : nullptr;
}

}  // namespace NS_AU
