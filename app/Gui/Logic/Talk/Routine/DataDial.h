// The dial screen's record ("CDlgDialingUI"): what kind of number is typed,
// the text so far and the call it belongs to.
#pragma once

#include <list>
#include <string>

class CCallInfo;

// Kinds of number entry the dial screen shows.
enum DIAL_UI_TYPE : int {
    DIAL_UI_DIALING = 0,
    DIAL_UI_PREDIAL = 1,        // off hook or a first key on the idle screen
    DIAL_UI_FORWARD = 2,        // the deflect target of a ringing call
    DIAL_UI_TRANSFER = 3,       // the target of a transfer
    DIAL_UI_CONFERENCE = 4,     // a party for a conference
    DIAL_UI_DPICKUP = 5,        // directed pickup
    DIAL_UI_PARK = 6,           // a park number typed during a talk
    DIAL_UI_RETRIEVE_PARK = 7,  // the slot of a parked call to retrieve
};

struct DataDial {
    int nDialType = DIAL_UI_DIALING;
    std::string strNumber;
    CCallInfo* pCallInfo = nullptr;  // not owned
    // The key that opened the pre-dial screen until its tone has played,
    // 255 otherwise.
    int nPendingKey = 255;
    bool bTLS = false;
    // The calls a transfer may join (pre-transfer screen only; not owned).
    std::list<CCallInfo*> listTransferTarget;
};
