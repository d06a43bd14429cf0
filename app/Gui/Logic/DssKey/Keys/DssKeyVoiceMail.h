// The voice-mail key (type 12): dials its value, or the voice-mail number
// stored for its line ("VoiceNumber<line>" in section "Message" of user.ini).
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyVoiceMail : public CDssKeyBindSession {
public:
    CDssKeyVoiceMail();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
};
