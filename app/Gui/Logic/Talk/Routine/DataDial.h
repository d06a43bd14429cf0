// The dial screen's record ("CDlgDialingUI"): what kind of number is typed,
// the text so far and the call it belongs to.
#pragma once

#include <string>

class CCallInfo;

// Kinds of number entry the dial screen shows.
enum DIAL_UI_TYPE : int {
    DIAL_UI_DIALING = 0,
    DIAL_UI_FORWARD = 2,  // the deflect target of a ringing call
    DIAL_UI_PARK = 6,  // a park number typed during a talk
};

struct DataDial {
    int nDialType = DIAL_UI_DIALING;
    std::string strNumber;
    CCallInfo* pCallInfo = nullptr;  // not owned
};
