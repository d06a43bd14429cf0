// The draw thread "exp_draw_thead": runs the display, lamp, icon, page,
// contrast and backlight requests against the expansion-module driver, in the
// order they were posted, so that the main thread never waits for the
// hardware. Requests arrive as message 0x6001 (EXP_MSG_DRAW) with the request
// kind in wParam, a number in lParam and an extra block (CEXPHelper.h).
#pragma once

#include "qel/thread.h"

class CEXPDrawThread : public chThreadLocal {
public:
    CEXPDrawThread();
    ~CEXPDrawThread() override;

    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override;

    bool OnInitInstance(QEL_MsgQueueHelper::msgObject& msg);
    bool OnExitInstance(QEL_MsgQueueHelper::msgObject& msg);
    // The platform's idle query: 100 while a module is counted, else 1000.
    bool OnIdle(QEL_MsgQueueHelper::msgObject& msg);
    // One drawing request; false when its extra block is missing or short,
    // or the kind is unknown.
    bool OnEXPMsgCtrl(QEL_MsgQueueHelper::msgObject& msg);

    // Grad mode of a label: 1 0x100, 2 0x200, 3 0x400, else 0.
    static int MapGradMode(int grad);
    // Display position bit of a label: 0 0, 1 0x1000, else -1.
    static int MapDisplayPosition(int position);
};
