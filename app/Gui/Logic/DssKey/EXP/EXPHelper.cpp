// Expansion-module support and the key-scan thread.
#include "DssKey/EXP/EXPHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Backlight/BackLightManager.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPDrawThread.h"
#include "DssKey/EXP/EXPRequest.h"
#include "Setting/setting_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "platform/expdevice.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/thread.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/framework.h"

namespace {
const int kLog = 27;
const char* const kDevice = "/dev/exp0";
const unsigned int kRefreshMs = 1500;
const unsigned int kLongPressMs = 3000;
const int kFirstRetryMs = 100;
const int kMaxRetryMs = 1000;
const int kDriverTypeEHS = 2;
const unsigned int kRelayHeadsetKey = EXP_MSG_EHS_REMOVE + 1;

// These are compared with the kind field of the records read from the device, so the numbers must
// stay as the driver sends them.
enum { EVENT_UNPLUGGED = 0, EVENT_PLUGGED = 1, EVENT_KEY_DOWN = 2, EVENT_KEY_UP = 3, EVENT_READY = 4, EVENT_EHS_KEY = 5 };

// A range test, so it depends on the order of DSSKEY_MODULE_TYPE: a kind added between these two
// would count as a key module.
bool IsKeyModule(int type)
{
    return type >= DMT_EXP38_MODULE && type <= DMT_EXP40_MODULE;
}

void PostCore(QEL_THREAD_HANDLE core, unsigned int id, QEL_WPARAM w, QEL_LPARAM l)
{
    msgPostMsgToThread(core, id, w, l);
}

// Hands out the holder by reference, so that GetEXPHelperInstance can fill it and ReleaseInstance
// can empty it.
std::unique_ptr<CEXPHelper>& instance()
{
    static std::unique_ptr<CEXPHelper> helper;
    return helper;
}

// Stops the threads when the process ends, before the platform goes.
struct Teardown {
    ~Teardown() { CEXPHelper::ReleaseInstance(); }
};
}  // namespace

// Hands the headset key from the scan thread to the main thread, where the
// voice channel runs.
class CEXPMainRelay : public chMsgProcesser {
public:
    bool OnHeadsetKey(QEL_MsgQueueHelper::msgObject&)
    {
        voice_EHSOnKeyPressed();
        return true;
    }
};

// Atomic because the scan thread changes it while other threads, such as the draw thread, read it.
std::atomic<DSSKEY_MODULE_TYPE> CEXPHelper::m_eCurrentEXPType{DMT_NON};

CEXPHelper* GetEXPHelperInstance()
{
    std::unique_ptr<CEXPHelper>& helper = instance();
    // Made after the holder, so it runs first at exit.
    static Teardown teardown;
    if (!helper) {
        helper.reset(new CEXPHelper);
    }
    return helper.get();
}

// Opens nothing and starts no thread; that is left to InitEXP. The handle -1 is what InitEXP takes
// as "not open yet".
CEXPHelper::CEXPHelper()
    : m_iEXPModuleNum(0),
      m_iEXPHandle(-1),
      m_iRefreshTimer(static_cast<int>(kRefreshMs)),
      m_iOpenedHandle(-1),
      m_pDrawThread(nullptr),
      m_pRelay(nullptr),
      m_stopPipe{-1, -1},
      m_bStop(false)
{
}

void CEXPHelper::ReleaseInstance()
{
    std::unique_ptr<CEXPHelper>& helper = instance();
    if (helper) {
        // The threads stop while the holder is still filled: both reach the helper through
        // GetEXPHelperInstance, which would make a new one if it found the holder empty. The timer
        // goes before the object because its id is the address of a member.
        helper->StopThreads();
        timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&helper->m_iRefreshTimer));
        helper.reset();
    }
    m_eCurrentEXPType = DMT_NON;
}

// Undoes InitEXP in dependency order: the scan thread, its pipe, the draw thread, the relay and
// last the device that both threads use. Each step clears what it released, so a second call finds
// nothing to do.
void CEXPHelper::StopThreads()
{
    m_bStop = true;
    if (m_stopPipe[1] >= 0) {
        const char wake = 1;
        // The scan thread may be asleep in poll without a timeout, where it cannot see m_bStop;
        // the byte wakes it so that the join can finish.
        ssize_t ignored = write(m_stopPipe[1], &wake, 1);
        (void)ignored;
    }
    if (m_scanThread.joinable()) {
        m_scanThread.join();
    }
    for (int& fd : m_stopPipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
    if (m_pDrawThread != nullptr) {
        uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(m_pDrawThread);
        delete m_pDrawThread;
        m_pDrawThread = nullptr;
    }
    // The scan thread sends through the relay, so it can be deleted only after the join above.
    delete m_pRelay;
    m_pRelay = nullptr;
    if (m_iOpenedHandle >= 0) {
        close(m_iOpenedHandle);
        // Only a device opened by InitEXP is closed here. The shared handle is reset only if it
        // still names that descriptor; one set from elsewhere is kept.
        if (m_iEXPHandle == m_iOpenedHandle) {
            m_iEXPHandle = -1;
        }
        m_iOpenedHandle = -1;
    }
}

// Driver numbers do not follow the order of the kinds. Any number not listed, such as the 255 that
// InitEXP starts from, becomes DMT_NON.
DSSKEY_MODULE_TYPE CEXPHelper::Translate(int driverType)
{
    switch (driverType) {
    case 0:
        return DMT_EXP38_MODULE;
    case 1:
        return DMT_EXP39_MODULE;
    case 5:
        return DMT_EXP40_MODULE;
    case 2:
        return DMT_EHS_MODULE;
    default:
        return DMT_NON;
    }
}

DSSKEY_MODULE_TYPE CEXPHelper::GetEXPTypeFromDriver(int moduleIndex)
{
    int driverType = 0;
    exp_get_type_helper(GetEXPHandle(), moduleIndex, driverType);
    const DSSKEY_MODULE_TYPE type = Translate(driverType);
    app_log(kLog, APP_LOG_INFO, "GetEXPTypeFromDriver: TYPE [%d]->%d\n", driverType, static_cast<int>(type));
    return type;
}

// Turns a driver code, row * 256 + column, into a key address; -1 for a kind without keys or a
// code that is no key. Modules take 64 indexes each, so every accepted key, 63 being the highest,
// stays within its module's block.
int CEXPHelper::MapEXPKeyCode(DSSKEY_MODULE_TYPE type, int moduleIndex, int driverCode)
{
    if (!IsKeyModule(type)) {
        return -1;
    }
    int key = -1;
    const int row = driverCode / 256;
    const int column = driverCode % 256;
    // These codes all lie in row 0 and serve as key indexes unchanged; the two-column grid formula
    // covers rows 1 to 10 only.
    if (driverCode == 0 || driverCode == 1 || driverCode == 48 || driverCode == 49 || driverCode == 63) {
        key = driverCode;
    } else if (driverCode > 0 && row >= 1 && row <= 10 && (column == 0 || column == 1)) {
        // Row 3, column 1 arrives as 769 and becomes key 7. On module 1 the address is then the
        // kind in the top byte plus 64 + 7 = 71.
        key = 2 * row + column;
    }
    if (key < 0) {
        return -1;
    }
    return (static_cast<int>(type) << 24) + moduleIndex * 64 + key;
}

// May be called again: the threads, the relay and the device are kept when present, and the
// modules are counted afresh. If the device cannot be opened it returns early, with the draw
// thread running but no scan thread started by this call.
void CEXPHelper::InitEXP()
{
    if (m_pDrawThread == nullptr) {
        m_pDrawThread = new CEXPDrawThread;
        uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(m_pDrawThread);
    }
    if (m_pRelay == nullptr) {
        m_pRelay = new CEXPMainRelay;
    }
    if (GetEXPHandle() == -1) {
        const std::string path = platform::devicePath(kDevice);
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        app_log(kLog, APP_LOG_INFO, "[DSSKEY] open /dev/exp0 [%d]\n", fd);
        if (fd < 0) {
            app_log(kLog, APP_LOG_WARNING, "[DSSKEY] open /dev/exp0 err\n");
            return;
        }
        // Marks the descriptor as opened here, which is what makes StopThreads close it.
        m_iOpenedHandle = fd;
        SetEXPHandle(fd);
    }
    // Has to follow SetEXPHandle: without a handle the scan thread would wait on the stop pipe
    // alone, with no timeout, and not notice a device opened later.
    StartScanThread();
    app_log(kLog, APP_LOG_INFO, "[DSSKEY][InitEXP]\n");

    const int handle = GetEXPHandle();
    int count = 0;
    exp_get_module_num_helper(handle, count);
    if (count > DSSKEY_EXP_MODULE_MAX || count < 0) {
        app_log(kLog, APP_LOG_WARNING, "[DSSKEY] the driver reports %d modules, %d counted\n", count,
                count < 0 ? 0 : static_cast<int>(DSSKEY_EXP_MODULE_MAX));
        count = count < 0 ? 0 : static_cast<int>(DSSKEY_EXP_MODULE_MAX);
    }
    int kind = 255;
    for (int i = 0; i < count; ++i) {
        exp_init_helper(handle, i);
        exp_set_page_helper(handle, i, 0);
        int type = 0;
        exp_get_type_helper(handle, i, type);
        if (type == kDriverTypeEHS) {
            msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), EXP_MSG_EHS_INSERT, static_cast<QEL_WPARAM>(i), 0);
            break;
        }
        // The first module sets the kind and the first one that differs cuts the chain: driver
        // types 5, 5, 1 leave a count of 2.
        if (i == 0) {
            kind = type;
        } else if (type != kind) {
            count = i;
            break;
        }
    }
    m_eCurrentEXPType = Translate(kind);
    m_iEXPModuleNum = count;
    // The SIP server is told the count even when it is 0, while the status broadcast goes out only
    // when there are modules.
    msgPostMsgToThread(msgGetThreadByName("app_sipServer"), EXP_MSG_REPORT_NUM, static_cast<QEL_WPARAM>(count), 0);
    if (count > 0) {
        msgBroadpostThreadMsg(EXP_MSG_STATUS_CHANGED, static_cast<QEL_WPARAM>(GetCurrentEXPType()), count);
    }
}

void CEXPHelper::StartScanThread()
{
    // A thread that has already returned stays joinable until StopThreads joins it, so it is not
    // started a second time before that.
    if (m_scanThread.joinable()) {
        return;
    }
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        app_log(kLog, APP_LOG_ERR, "[EXPHelper] no stop pipe for the key-scan thread: %s\n", strerror(errno));
        m_stopPipe[0] = m_stopPipe[1] = -1;
        return;
    }
    // Cleared before the start; the flag left set by an earlier StopThreads would end the new
    // thread at once.
    m_bStop = false;
    m_scanThread = std::thread([] { EXPKeyScan(nullptr); });
}

// Reads exactly one event record. A failed or short read gives EXP_DEVICE_NOT_OPEN, and the caller
// must not use the buffer then.
int CEXPHelper::read_bytes(int handle, void* buffer)
{
    if (handle <= 0) {
        return EXP_DEVICE_NOT_OPEN;
    }
    const ssize_t got = read(handle, buffer, sizeof(EXP_EVENT_RECORD));
    if (got != static_cast<ssize_t>(sizeof(EXP_EVENT_RECORD))) {
        if (got < 0) {
            app_log(kLog, APP_LOG_WARNING, "[EXPHelper] read of /dev/exp0 failed: %s\n", strerror(errno));
        } else {
            app_log(kLog, APP_LOG_WARNING, "[EXPHelper] short read of /dev/exp0: %d of %d bytes\n",
                    static_cast<int>(got), static_cast<int>(sizeof(EXP_EVENT_RECORD)));
        }
        return EXP_DEVICE_NOT_OPEN;
    }
    return 0;
}

// Starting from 0 the delays run 100, 200, 400, 800, 1000 ms and then stay at 1000.
int CEXPHelper::NextReadRetryDelay(int previousMs)
{
    if (previousMs <= 0) {
        return kFirstRetryMs;
    }
    return previousMs >= kMaxRetryMs / 2 ? kMaxRetryMs : previousMs * 2;
}

// False means stop. True only means carry on, after an event, a timeout or a poll error, so the
// caller learns from its read whether there is data.
bool CEXPHelper::WaitReadable(int handle, int timeoutMs)
{
    struct pollfd fds[2];
    fds[0].fd = m_stopPipe[0];
    fds[0].events = POLLIN;
    fds[1].fd = handle;
    fds[1].events = POLLIN;
    // The device is watched only in an unlimited wait. With a timeout this is a pause that a
    // failing device cannot cut short but the stop pipe can.
    const nfds_t count = handle > 0 && timeoutMs < 0 ? 2 : 1;
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        const int ready = poll(fds, count, timeoutMs);
        if (m_bStop.load() || (ready > 0 && fds[0].revents != 0)) {
            return false;
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return true;
    }
}

// Body of the scan thread. It looks up app_phoneCore once, so that thread must exist by now;
// otherwise the scan ends without reading anything.
void* CEXPHelper::EXPKeyScan(void*)
{
    QEL_THREAD_HANDLE core = msgGetThreadByName("app_phoneCore");
    if (core == nullptr) {
        return nullptr;
    }
    CEXPHelper* self = GetEXPHelperInstance();
    int retryMs = 0;
    while (!self->m_bStop.load()) {
        // Fetched every round, so a handle changed in the meantime is used from the next wait on.
        const int handle = self->GetEXPHandle();
        if (!self->WaitReadable(handle, -1)) {
            break;
        }
        EXP_EVENT_RECORD event;
        if (read_bytes(handle, &event) != 0) {
            // Reads that keep failing are paced, not spun.
            retryMs = NextReadRetryDelay(retryMs);
            if (!self->WaitReadable(-1, retryMs)) {
                break;
            }
            continue;
        }
        retryMs = 0;
        self->OnDriverEvent(core, event.hop, event.kind, event.row, event.column);
    }
    return nullptr;
}

// Runs on the scan thread. It may change the current kind but leaves the module count to
// OnExpInsert and OnExpRemove; most events are passed on as messages to core.
void CEXPHelper::OnDriverEvent(QEL_THREAD_HANDLE core, int hop, int kind, int row, int column)
{
    const int count = GetEXPModuleNum();
    switch (kind) {
    case EVENT_UNPLUGGED:
        app_log(kLog, APP_LOG_INFO, "[EXPHelper]exp %d plug out...\n", hop);
        if (hop == voice_GetEHSIndex()) {
            PostCore(core, EXP_MSG_EHS_REMOVE, static_cast<QEL_WPARAM>(hop), 0);
            break;
        }
        {
            // The kind is forgotten before the removal is posted, so whoever
            // handles it already sees no kind.
            const DSSKEY_MODULE_TYPE type = hop == 0 ? m_eCurrentEXPType.exchange(DMT_NON) : GetCurrentEXPType();
            // The message carries the kind as it was before the reset, which OnExpRemove needs to
            // accept it. Only pulling module 0 forgets the kind; a module beyond the count is not
            // reported.
            if (hop < count) {
                PostCore(core, EXP_MSG_REMOVE, static_cast<QEL_WPARAM>(hop), static_cast<QEL_LPARAM>(type));
            }
        }
        break;
    case EVENT_PLUGGED:
        // Only logged: a module is set up and announced when its EVENT_READY arrives.
        app_log(kLog, APP_LOG_INFO, "[EXPHelper]exp %d plug in...\n", hop);
        break;
    case EVENT_KEY_DOWN:
    case EVENT_KEY_UP: {
        app_log(kLog, APP_LOG_INFO, "[EXPHelper]exp %d key press...[%d]\n", hop, count);
        if (hop >= count) {
            break;
        }
        const DSSKEY_MODULE_TYPE type = GetCurrentEXPType();
        const int code = row * 256 + column;
        app_log(kLog, APP_LOG_INFO, "[DSSKEY] [eType:%d][hop:%d][row:%d][col:%d][index:%d] [%s]\n",
                static_cast<int>(type), hop, row, column, code, kind == EVENT_KEY_UP ? "UP" : "Down");
        const int address = MapEXPKeyCode(type, hop, code);
        // A code that maps to no key is posted too, as -1; the signed cast first keeps it negative
        // when widened. lParam is 1 for a release and 0 for a press.
        PostCore(core, EXP_MSG_KEY, static_cast<QEL_WPARAM>(static_cast<QEL_LPARAM>(address)),
                 kind == EVENT_KEY_UP ? 1 : 0);
        break;
    }
    case EVENT_READY: {
        app_log(kLog, APP_LOG_INFO, "[EXPHelper]exp %d ready...\n", hop);
        exp_init_helper(GetEXPHandle(), hop);
        if (!TestMode_IsTestRunning()) {
            exp_set_page_helper(GetEXPHandle(), hop, 0);
        }
        const DSSKEY_MODULE_TYPE type = GetEXPTypeFromDriver(hop);
        if (type == DMT_EHS_MODULE) {
            PostCore(core, EXP_MSG_EHS_INSERT, static_cast<QEL_WPARAM>(hop), 0);
            break;
        }
        // The first module to get ready sets the kind for the chain. Later ones at hop 1 or beyond
        // must match it: with DMT_EXP40_MODULE current, a DMT_EXP39_MODULE there is not announced.
        if (GetCurrentEXPType() == DMT_NON) {
            m_eCurrentEXPType = type;
        }
        if (hop > 0 && type != GetCurrentEXPType()) {
            app_log(kLog, APP_LOG_INFO, "Current EXPType:%d, New EXPType:%d\n", static_cast<int>(GetCurrentEXPType()),
                    static_cast<int>(type));
            break;
        }
        PostCore(core, EXP_MSG_INSERT, static_cast<QEL_WPARAM>(hop), static_cast<QEL_LPARAM>(type));
        break;
    }
    case EVENT_EHS_KEY:
        if (m_pRelay != nullptr) {
            SendProxyMessage(kRelayHeadsetKey, 0, 0, m_pRelay, &CEXPMainRelay::OnHeadsetKey);
        }
        break;
    default:
        app_log(kLog, APP_LOG_INFO, "[EXPHelper]exp %d unknown event %d\n", hop, kind);
        break;
    }
}

// Sets up a newly announced module and raises the count. Reloading keys, redrawing and reporting
// are left to OnTimer, 1500 ms later.
void CEXPHelper::OnExpInsert(int moduleIndex, DSSKEY_MODULE_TYPE type)
{
    if (!IsKeyModule(type)) {
        app_log(kLog, APP_LOG_INFO, "[DSSKEY][OnExpInsert] EXP[%d] of kind %d ignored\n", moduleIndex,
                static_cast<int>(type));
        return;
    }
    app_log(kLog, APP_LOG_INFO, "[DSSKEY][OnExpInsert] EXP[%d] INSERT!\n", moduleIndex);
    if (moduleIndex < 0 || moduleIndex >= DSSKEY_EXP_MODULE_MAX) {
        app_log(kLog, APP_LOG_WARNING, "[DSSKEY][OnExpInsert] EXP[%d] is beyond the chain\n", moduleIndex);
        return;
    }
    if (IsXM91OnLine(moduleIndex)) {
        app_log(kLog, APP_LOG_INFO, "TalkLogic: XM91[%d] is inserted!\n", moduleIndex);
        return;
    }
    QEL_THREAD_HANDLE draw = msgGetThreadByName("exp_draw_thead");
    // The contrast is sent as ten times the setting: level 5 goes out as 50.
    const int contrast[2] = {moduleIndex, Setting_GetCurrentContrastLevel() * 10};
    msgPostMsgToThreadEx(draw, EXP_MSG_DRAW, EXT_CONTRAST, 0, sizeof contrast, contrast);
    int light = 0;
    BackLightManager::GetInstance()->GetExpLightValueByLevel(light, Setting_GetCurrentBacklightLevel());
    const int backlight[2] = {moduleIndex, light};
    msgPostMsgToThreadEx(draw, EXP_MSG_DRAW, EXT_BACKLIGHT, 0, sizeof backlight, backlight);
    // Indexes start at 0, so inserting module 2 means a count of 3; the bound checked above keeps
    // this within DSSKEY_EXP_MODULE_MAX.
    m_iEXPModuleNum = moduleIndex + 1;
    timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&m_iRefreshTimer), kRefreshMs);
}

bool CEXPHelper::OnTimer(QEL_WPARAM timerId)
{
    if (timerId != reinterpret_cast<QEL_WPARAM>(&m_iRefreshTimer)) {
        return false;
    }
    // Killed at once, which makes the refresh run a single time per start.
    timerKillThreadTimer(timerId);
    // Count and kind are read once, so the loop and both reports below use the same values even if
    // the scan thread changes the kind meanwhile.
    const int count = GetEXPModuleNum();
    const DSSKEY_MODULE_TYPE type = GetCurrentEXPType();
    const bool testMode = TestMode_IsTestRunning();
    for (int i = 0; i < count; ++i) {
        exp_init_helper(GetEXPHandle(), i);
        if (testMode) {
            app_log(kLog, APP_LOG_INFO, "In TestMode skip\n");
        } else {
            exp_set_page_helper(GetEXPHandle(), i, 0);
        }
        // The key records are refreshed for every module before dsskeyUI_RefreshEXP redraws them;
        // test mode skips the page change and the redraw but not this.
        GetDsskeyManagerInstance()->RefeshDssKeyCache(type, i);
    }
    if (testMode) {
        app_log(kLog, APP_LOG_INFO, "In TestMode skip dsskeyUI_RefreshEXP\n");
    } else {
        dsskeyUI_RefreshEXP();
    }
    app_log(kLog, APP_LOG_INFO, "m_iEXPModuleNum [%d][%d]\n", static_cast<int>(type), count);
    msgPostMsgToThread(msgGetThreadByName("app_sipServer"), EXP_MSG_REPORT_NUM, static_cast<QEL_WPARAM>(count), 0);
    msgBroadpostThreadMsg(EXP_MSG_STATUS_CHANGED, static_cast<QEL_WPARAM>(type), count);
    return true;
}

void CEXPHelper::OnExpRemove(int moduleIndex, DSSKEY_MODULE_TYPE type)
{
    if (!IsKeyModule(type)) {
        app_log(kLog, APP_LOG_INFO, "[DSSKEY][OnExpRemove] EXP[%d] of kind %d ignored\n", moduleIndex,
                static_cast<int>(type));
        return;
    }
    // The new count comes from the driver rather than from moduleIndex, which is used only in the
    // log for an ignored kind.
    int count = 0;
    exp_get_module_num_helper(GetEXPHandle(), count);
    if (count < 0 || count > DSSKEY_EXP_MODULE_MAX) {
        app_log(kLog, APP_LOG_WARNING, "[DSSKEY] the driver reports %d modules\n", count);
        count = count < 0 ? 0 : static_cast<int>(DSSKEY_EXP_MODULE_MAX);
    }
    m_iEXPModuleNum = count;
    app_log(kLog, APP_LOG_INFO, "[DSSKEY][OnExpRemove][%d] REMOVE,exp num = %d\n", count, count);
    app_log(kLog, APP_LOG_INFO, "[DSSKEY]: XM91[%d] has been pulled out!\n", count);
    // Sends the current kind, not the type passed in; after module 0 was pulled this can already
    // be DMT_NON.
    msgBroadpostThreadMsg(EXP_MSG_STATUS_CHANGED, static_cast<QEL_WPARAM>(GetCurrentEXPType()), count);
}

// A press does not run the key yet: it notes the key and starts the 3000 ms long-press timer, and
// On_EXPKeyRelease runs the key if the press is still pending.
void CEXPHelper::On_EXPKeyPress(int key)
{
    const DSSKEYINFO info(key);
    app_log(kLog, APP_LOG_INFO, "[DSSKEY] EXP[%d] Press!\n", info.ExpIndex());
    CDssKeyModule* module = GetDsskeyManagerInstance()->GetDssKeyModule(GetCurrentEXPType(), info.ExpIndex());
    if (module == nullptr) {
        return;
    }
    module->GetLPKeyInfo() = info;
    // The id is the address of the module's own key record, so each module has a separate timer;
    // the release must use the same address to stop it.
    timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&module->GetLPKeyInfo()), kLongPressMs);
    module->SetEXPLPTimerStatus(true);
}

bool CEXPHelper::On_EXPKeyRelease(DSSKEYINFO key)
{
    if (key.ExpIndex() >= GetEXPModuleNum()) {
        return false;
    }
    CDssKeyModule* module = GetDsskeyManagerInstance()->GetDssKeyModule(GetCurrentEXPType(), key.ExpIndex());
    // Without a pending press the release does nothing, so the key is not run.
    if (module == nullptr || !module->GetEXPLPTimerStatus()) {
        return false;
    }
    if (module->GetLPKeyInfo().valid()) {
        timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&module->GetLPKeyInfo()));
        module->SetEXPLPTimerStatus(false);
    }
    // Emptied before the key runs, so OnKeyPress already finds no key held. The result is true
    // only when the key gives a non-zero answer.
    module->GetLPKeyInfo() = DSSKEYINFO();
    return module->OnKeyPress(key.KeyIndex()) != 0;
}
