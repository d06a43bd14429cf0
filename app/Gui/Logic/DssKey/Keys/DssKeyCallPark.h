// The call-park key (type 10): watches a park slot (its value) like a BLF
// key, parks the focused talking call there by a blind transfer, and fetches
// a call parked there by calling the slot.
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CCallInfo;
class CSingleSession;

class CDssKeyCallPark : public CDssKeyBindSession {
public:
    CDssKeyCallPark();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    // The park slot's state byte (low 7 bits the state, 0x80 the pickup flag).
    void UpdateRemoteStatus(char status) override;
    std::string GetCallOutNumber() override;

    int GetRemoteStatus() const { return static_cast<unsigned char>(m_cRemoteStatus) & 0x7f; }
    int GetPickupStatus() const { return static_cast<unsigned char>(m_cRemoteStatus) & 0x80; }
    // A parked call waits in the slot (the whole byte is 130).
    bool HavingParkCall() const;
    // Whether the focused call can be parked in this slot.
    bool IsCallParkUsable();
    // Parks the focused call.
    void SetCallPark();
    // Whether the parked call may be fetched now.
    bool CanFetchPark();
    // A busy slot while talking: holds the call and plays the transfer-failed
    // alert; false when it did so.
    bool ParkInTalking();
    // Blind-transfers the session's talking call to the slot number, then
    // ends the session.
    void BlindTransferForCallpark(CSingleSession* session, std::string number);
    // The blind-transfer request of the call to the number as a SIP address on
    // the call's server; false when the call has no line.
    static bool SendParkTransfer(CCallInfo* callInfo, std::string number);
    // Shows the slot's state on the lamp, the page key and the shown status
    // (the arguments are not used).
    void ForceUpdate(int a = 0, int b = 0);

protected:
    char m_cRemoteStatus;
};
