// Door-phone directory of the phone's applications: door phones known by
// their number, with the options the talk logic uses. Entries are set by the
// applications (tests: platform::doorphone).
#pragma once

#include <string>

struct DoorPhoneEntry {
    std::string strName;       // display name ("" keeps the SIP name)
    bool bOption = false;      // door-phone option of the call
    bool bAudio = true;        // audio is sent and received
    bool bVideo = true;        // video is sent and received
    std::string strOpenCode;   // DTMF code that opens the door (a secret)
    std::string strPicture;    // picture shown for the door phone
};

// The entry of a door phone with this number, or null. The pointer stays
// valid until the entries change.
const DoorPhoneEntry* application_FindDoorPhoneByNumber(const std::string& number);
// Picture of the door phone found last ("" when none was found).
std::string application_GetDoorPhonePhoto();

namespace platform {
namespace doorphone {
void setEntry(const std::string& number, const DoorPhoneEntry& entry);
void clear();
}  // namespace doorphone
}  // namespace platform
