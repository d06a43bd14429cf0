// A Status object: lines for the idle screen, grouped by session id, each
// group removed after its timeout. The element merges its record into the
// process-wide list when it arrives and is destroyed at once; the list
// outlives it. Main thread only.
#pragma once

#include "KRList.h"
#include "XmlBrowser/Elements/ElementBase.h"
#include "qel/msgqueue.h"

class CElementStatus : public CElementBase {
public:
    // Closes the message box, beeps when asked, takes the record out of the
    // element and merges it; false without a record.
    bool AfterCreate() override;
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;

    XBStatusData* _GetXData() const { return XData<XBStatusData>(); }

    // Merges a record (taking it over): a listed record of the same session
    // id goes; a record without any text is dropped, and one without session
    // id and text clears every record; otherwise it is appended with its
    // timer (Timeout 0: none). False only for null.
    static bool ReceiveStatusData(XBStatusData* pData);
    // Hands every line of every record, oldest first, to the idle screen.
    static void UpdateStatusView();
    // Expires the record whose timer this is; false when none has it.
    static bool OnTimer(QEL_WPARAM timerId);
    // Kills every timer, frees every record.
    static void ReleaseStatusList();

    // The records in force, oldest first (owned by the list).
    static KRList<XBStatusData*> m_s_listStatus;

private:
    static QEL_WPARAM TimerIdOf(const XBStatusData* pData) { return reinterpret_cast<QEL_WPARAM>(pData); }
};
