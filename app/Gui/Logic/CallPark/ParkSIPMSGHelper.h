// The server's park notification, which the SIP user agent hands over as
// 0xa0044 (wParam the line, extra data the NOTIFY body): the parked party of
// "<root>/callpark/parked/identity" goes to the talk screens and the line
// keys as 2557 (wParam the line, lParam 1 when a party is parked, else 0,
// extra data a DataParkNotify).
//
// A DataParkNotify holds two string handles of this process, so the posted
// block is the byte image of a record kept here: each posted record stays in
// a queue of in-flight records with its own copies of the texts until a
// later record has been dispatched (the manager's own 2557 handler runs after
// the other handlers of the record it follows), so a record is valid for its
// whole dispatch whatever the order of the handlers. Records left go with
// the manager. A 2557 from anyone else holds handles of no such record: the
// readers ask IsOwnRecord first and never follow other handles.
//
// Trust: the body is read within its size (it need not end with a NUL) and
// is data only.
#pragma once

#include <deque>
#include <string>

#include "Talk/Routine/ParkNotifyRoutine.h"
#include "_chString.h"
#include "qel/msgqueue.h"

enum { CALLPARK_MSG_PARK_NOTIFY = 2557, CALLPARK_MSG_SIP_PARK_NOTIFY = 0xa0044 };

class ParkSIPMSGHelper {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    ParkSIPMSGHelper() = default;
    ParkSIPMSGHelper(const ParkSIPMSGHelper&) = delete;
    ParkSIPMSGHelper& operator=(const ParkSIPMSGHelper&) = delete;

    // Nothing unless "CallParkVisualNotifySwitch" and "BSFTActive" are on.
    void ProcessParkSIPMsg(QEL_MsgQueueHelper::msgObject& msg);
    // A 2557 is being dispatched: the records posted before it are done.
    void OnParkNotifyDispatched(const QEL_MsgQueueHelper::msgObject& msg);
    // True when the block is the image of a record posted here and still
    // kept, or of the record of two empty texts (which holds no buffer).
    // Only the handles are compared; nothing is read through them.
    bool IsOwnRecord(const void* data, int size) const;

    // The number of an identity text: without surrounding blanks and "<>";
    // after a leading "sip:" or "sips:" (any case) the user part up to the
    // first "@"; any other text whole.
    static std::string NumberOfIdentity(const char* lpszText);

    const String& GetNumber() const { return m_strNumber; }
    const String& GetDisplayName() const { return m_strDisplayName; }
    int InFlight() const { return static_cast<int>(m_queueInFlight.size()); }

private:
    void PostParkNotify(int nLineId, bool bFound);

    String m_strNumber;
    String m_strDisplayName;
    std::deque<DataParkNotify> m_queueInFlight;
};
