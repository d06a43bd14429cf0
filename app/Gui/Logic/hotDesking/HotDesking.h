// The hot-desking service: the logon wizard of the start-up and the storing
// of a hot-desk user's line 0.
#pragma once

#include "hotDesking/hotdesking_api.h"
#include "hotDesking/hotdesking_testing.h"
#include "qel/msgqueue.h"

class CHotDesking {
public:
    // Created on first use; lives for the process.
    static CHotDesking* GetInstance();

    // Decides the logon wizard, registers the handlers and arms the start-up
    // timer when the wizard runs; the wizard flag.
    bool Init();
    bool IsLogonWizard() const { return m_iLogonWizard != 0; }
    void SetLogonWizard(int on) { m_iLogonWizard = on; }
    // Stores the data as line 0 (see HotDesk_Save).
    void SetHotDesk(HotDeskBaseData& data);
    // The hot-desk popup on the idle screen.
    void StartLocalHotDesking();
    // The hot-desk page.
    void ProcessLocalHotDesking();
    // The start-up timer: handled (1) only for its own id.
    int OnTimer(QEL_WPARAM id);
    // The id of the start-up timer: the address of the wizard flag.
    QEL_WPARAM TimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iLogonWizard); }

    // Registered handlers (each for a range of one id).
    static int HotDesk_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg);
    static int OnPublicValueChange(QEL_MsgQueueHelper::msgObject& msg);

private:
    friend void hotdesking_testing::Reset();

    CHotDesking() = default;
    CHotDesking(const CHotDesking&) = delete;
    CHotDesking& operator=(const CHotDesking&) = delete;

    int m_iLogonWizard = 0;
};
