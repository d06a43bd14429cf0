// The meet-me conference key (type 55): calls the conference bridge of its
// value and sends its DTMF digits once the call is answered (server
// features on only).
#pragma once

#include <string>

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyMeetMeConference : public CDssKeyBindSession {
public:
    CDssKeyMeetMeConference();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
    std::string GetCallOutNumber() override;
    // The base record, then the DTMF digits (the item's pickup value).
    void InitDssKeyImpl(const DssKeyLogicData& data) override;
    const std::string& GetAutoDTMF() const { return m_strAutoDTMF; }

protected:
    std::string m_strAutoDTMF;
};
