// The records the advanced call feature screen exchanges with its
// controller.
#pragma once

#include <string>

namespace NS_SETTING {

struct AdvancedCallFeatureCallCompletionData {
    bool m_bCallCompletionOn = false;
};

struct AdvancedCallFeatureAutoRedialData {
    bool m_bAutoRedialOn = false;
    int m_iAutoRedialInterval = 0;
    int m_iAutoRedialTimes = 0;
};

struct AdvancedCallFeatureHotlineData {
    std::string m_strHotlineNumber;
    int m_iHotlineDelay = 0;
};

struct AdvancedCallFeatureGeneralData {
    int m_iKeyAsSend = 0;
    bool m_bHistorySaved = false;
};

}  // namespace NS_SETTING
