// The expansion modules' draw thread.
#include "DssKey/EXP/EXPDrawThread.h"

#include <cstring>

#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/EXP/EXPRequest.h"
#include "platform/expdevice.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {
const int kLog = 27;
const unsigned int kThreadStart = 0x8001;
const unsigned int kThreadEnd = 0x8002;
const int kIdleBusy = 100;
const int kIdleNone = 1000;
const int kLabelHead = 4;      // module, -, page/row/column/position, grad/attributes
const int kPageIconRow = 9;
const int kPageIconColumn = 1;
const int kPageIconFirst = 15;
const int kPageIconOther = 16;

// The extra block as n ints; false (logged) when it is missing or short.
bool readInts(const QEL_MsgQueueHelper::msgObject& msg, int* out, int n, const char* what)
{
    const int need = static_cast<int>(sizeof(int)) * n;
    if (msg.GetExtraData() == nullptr || msg.GetExtraSize() < need) {
        app_log(kLog, APP_LOG_WARNING, "[EXPDraw] %s: extra data of %d bytes, %d needed\n", what,
                msg.GetExtraData() == nullptr ? 0 : msg.GetExtraSize(), need);
        return false;
    }
    // Copied only after the size test, so a short block leaves the caller's array untouched.
    memcpy(out, msg.GetExtraData(), static_cast<size_t>(need));
    return true;
}

// Requests wait in a queue, so a module can be gone by the time its request runs. Callers drop
// such a request but still report it as handled.
bool counted(int index, const char* what)
{
    if (index >= 0 && index < GetEXPHelperInstance()->GetEXPModuleNum()) {
        return true;
    }
    app_log(kLog, APP_LOG_INFO, "[EXPDraw] %s: module %d is not attached\n", what, index);
    return false;
}

// Asked for again with each request, so a handle that the helper sets or resets later is picked
// up.
int handle()
{
    return GetEXPHelperInstance()->GetEXPHandle();
}
}  // namespace

// CEXPHelper::OnExpInsert finds this thread by the same name, so the spelling has to match there.
CEXPDrawThread::CEXPDrawThread() : chThreadLocal("exp_draw_thead", nullptr) {}

CEXPDrawThread::~CEXPDrawThread()
{
    // The thread must not run into a half-destroyed object.
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this);
}

bool CEXPDrawThread::TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case kThreadStart:
        return OnInitInstance(msg);
    case kThreadEnd:
        return OnExitInstance(msg);
    case TM_IDLE_QUERY:
        return OnIdle(msg);
    case EXP_MSG_DRAW:
        return OnEXPMsgCtrl(msg);
    default:
        return chThreadLocal::TryThreadMessage(msg);
    }
}

bool CEXPDrawThread::OnInitInstance(QEL_MsgQueueHelper::msgObject&)
{
    return true;
}

bool CEXPDrawThread::OnExitInstance(QEL_MsgQueueHelper::msgObject&)
{
    return true;
}

bool CEXPDrawThread::OnIdle(QEL_MsgQueueHelper::msgObject& msg)
{
    // The answer travels in lResult; the return value only says that the message was handled.
    msg.lResult = GetEXPHelperInstance()->GetEXPModuleNum() > 0 ? kIdleBusy : kIdleNone;
    return true;
}

// The results share no bit with 0x1000 from MapDisplayPosition, so the two can be ORed into one
// mode.
int CEXPDrawThread::MapGradMode(int grad)
{
    switch (grad) {
    case 1:
        return 0x100;
    case 2:
        return 0x200;
    case 3:
        return 0x400;
    default:
        return 0;
    }
}

// The label case passes a single bit, so -1 cannot arise there; ORed into a mode it would set
// every bit.
int CEXPDrawThread::MapDisplayPosition(int position)
{
    switch (position) {
    case 0:
        return 0;
    case 1:
        return 0x1000;
    default:
        return -1;
    }
}

// Each known kind checks its extra block before reading it. A malformed block gives false, while a
// well-formed request that no longer applies is skipped and gives true.
bool CEXPDrawThread::OnEXPMsgCtrl(QEL_MsgQueueHelper::msgObject& msg)
{
    const int kind = static_cast<int>(msg.wParam);
    switch (kind) {
    case EXT_LED_CTRL: {
        int v[2];
        if (!readInts(msg, v, 2, "EXT_LED_CTRL")) {
            return false;
        }
        if (counted(v[0], "EXT_LED_CTRL")) {
            // Row and column share one int, row in the second byte: 0x0301 is row 3, column 1. The
            // lamp state itself comes in lParam.
            const int row = (v[1] >> 8) & 0xFF;
            const int column = v[1] & 0xFF;
            app_log(kLog, APP_LOG_INFO, "EXT_LED_CTRL: index:%d, row:%d, col:%d\n", v[0], row, column);
            on_exp_msg_ctrl_helper2(handle(), v[0], row, column, static_cast<int>(msg.lParam));
        }
        return true;
    }
    case EXT_LCD_DISPLAY: {
        const unsigned char* block = static_cast<const unsigned char*>(msg.GetExtraData());
        const int size = block == nullptr ? 0 : msg.GetExtraSize();
        if (size < kLabelHead) {
            app_log(kLog, APP_LOG_WARNING, "[EXPDraw] EXT_LCD_DISPLAY: extra data of %d bytes, %d needed\n", size,
                    kLabelHead);
            return false;
        }
        if (TestMode_IsTestRunning() || handle() <= 0) {
            return true;
        }
        const int index = block[0];
        if (!counted(index, "EXT_LCD_DISPLAY")) {
            return true;
        }
        // The third byte packs four fields: page in bits 6-7, row in bits 2-5, column in bit 1,
        // position in bit 0. For example 0x57 gives page 1, row 5, column 1, position 1.
        const int page = (block[2] >> 6) & 0x3;
        const int row = (block[2] >> 2) & 0xF;
        const int column = (block[2] >> 1) & 0x1;
        const int position = block[2] & 0x1;
        const int grad = (block[3] >> 6) & 0x3;
        const int attributes = block[3] & 0x3F;
        // Grad 2 at position 1 gives 0x200 | 0x1000 = 0x1200.
        const int mode = MapGradMode(grad) | MapDisplayPosition(position);
        // lParam counts the four head bytes as well as the text, so 4 means an empty label and
        // anything lower turns negative here.
        int length = static_cast<int>(msg.lParam) - kLabelHead;
        if (length > EXP_TEXT_MAX) {
            app_log(kLog, APP_LOG_WARNING, "[EXPDraw] EXT_LCD_DISPLAY: text of %d bytes cut to %d\n", length,
                    EXP_TEXT_MAX);
            length = EXP_TEXT_MAX;
        }
        // The first limit protects the local buffer, this one the source block: with lParam 20 and
        // a block of 14 bytes, 16 text bytes are claimed but only 10 are copied.
        if (length > size - kLabelHead) {
            app_log(kLog, APP_LOG_WARNING, "[EXPDraw] EXT_LCD_DISPLAY: text of %d bytes, the block holds %d\n",
                    length, size - kLabelHead);
            length = size - kLabelHead;
        }
        // Zero-filled with one byte to spare, so the text stays terminated even at EXP_TEXT_MAX
        // bytes, as the %s in the log needs.
        char text[EXP_TEXT_MAX + 1] = {};
        if (length > 0) {
            memcpy(text, block + kLabelHead, static_cast<size_t>(length));
        }
        app_log(kLog, APP_LOG_INFO, "EXT_LCD_DISPLAY:%d, %d, %d, %d, %d, %d, %d, %d\n", (block[2] >> 1) & 0x1F,
                index, page, row, column, attributes, mode, length);
        app_log(kLog, APP_LOG_INFO, "[DSSKEY] %d, %d, %d, %d, 0x%x, %s\n", row, column, grad, position, mode, text);
        // A negative length skips the label only; the page icon below is still drawn.
        if (length >= 0) {
            on_exp_msg_ctrl_helper(handle(), index, mode, page, row, column, length, attributes, text);
        }
        on_exp_msg_ctrl_helper4(handle(), index, page, kPageIconRow, kPageIconColumn,
                                page == 0 ? kPageIconFirst : kPageIconOther);
        return true;
    }
    case EXT_CONTRAST: {
        int v[2];
        if (!readInts(msg, v, 2, "EXT_CONTRAST")) {
            return false;
        }
        app_log(kLog, APP_LOG_INFO, "set contrast!! [%d]\n", v[1]);
        // Not tested with counted(): OnExpInsert posts contrast and backlight before it raises the
        // module count, so a test here could drop the settings of a module just inserted.
        on_exp_msg_ctrl_helper6(handle(), v[0], v[1]);
        return true;
    }
    case EXT_SCREEN_SWITCH: {
        int v[4];
        if (!readInts(msg, v, 4, "EXT_SCREEN_SWITCH")) {
            return false;
        }
        if (!counted(v[0], "EXT_SCREEN_SWITCH")) {
            return true;
        }
        const DSSKEY_MODULE_TYPE type = CEXPHelper::GetCurrentEXPType();
        app_log(kLog, APP_LOG_INFO, "On EXT_SCREEN_SWITCH:eType:%d, iEXPIndex:%d, iPage:%d, iRow:%d, iIcon:%d\n",
                static_cast<int>(type), v[0], v[1], v[2], v[3]);
        // The kind is read when the request runs, not carried in it. Only DMT_EXP40_MODULE gets a
        // page icon with the switch; a kind other than these two is left alone and the request
        // still counts as handled.
        if (type == DMT_EXP40_MODULE) {
            on_exp_msg_ctrl_helper3(handle(), v[0], v[1]);
            on_exp_msg_ctrl_helper4(handle(), v[0], v[1], v[2], 1, v[3]);
        } else if (type == DMT_EXP39_MODULE) {
            exp_screen_switch_helper(handle(), v[0], v[1]);
        }
        return true;
    }
    case EXT_BACKLIGHT: {
        int v[2];
        if (!readInts(msg, v, 2, "EXT_BACKLIGHT")) {
            return false;
        }
        on_exp_msg_ctrl_helper5(handle(), v[0], v[1]);
        return true;
    }
    case EXT_STATE_ICON: {
        int v[4];
        if (!readInts(msg, v, 4, "EXT_STATE_ICON")) {
            return false;
        }
        if (TestMode_IsTestRunning() || !counted(v[0], "EXT_STATE_ICON")) {
            return true;
        }
        app_log(kLog, APP_LOG_INFO, "[DSSKEY] EXT_STATE_ICON iPage=[%d] iEXPIndex=[%d] eIconType=[%d]\n", v[1], v[0],
                v[3]);
        // Row and column are packed as for the lamps: 0x0901 is row 9, column 1.
        on_exp_msg_ctrl_helper4(handle(), v[0], v[1], (v[2] >> 8) & 0xFF, v[2] & 0xFF, v[3]);
        return true;
    }
    default:
        app_log(kLog, APP_LOG_INFO, "[EXPDraw] unknown drawing request %d\n", kind);
        return false;
    }
}
