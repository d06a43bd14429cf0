// Records of the video, TV-output and IP-camera pages.
#pragma once

#include <string>

namespace NS_SETTING {

// The video settings of one line.
struct VideoLineData {
    int m_iCallMode = 0;
    int m_iVideoFormat = 0;
    int m_iBandwidth = 0;
    int m_iFrameRate = 0;
    bool m_bActiveCamera = false;
};

struct VideoTVData {
    int m_iOutputType = 0;
    int m_iFormat = 0;
};

// One IP camera of "ipcameradata.xml". The access PIN never reaches a log line.
struct IPCameraData {
    std::string m_strIdName;
    int m_iDeviceModel;
    std::string m_strDisplayName;
    std::string m_strPhoneNumber;
    int m_iAccount;
    std::string m_strAccessPin;
    bool m_bFullScreen;
    bool m_bNotSendVideo;
    bool m_bNotSendAudio;

    IPCameraData() { Reset(); }
    void Reset()
    {
        m_strIdName.clear();
        m_iDeviceModel = -1;
        m_strDisplayName.clear();
        m_strPhoneNumber.clear();
        m_iAccount = 0;
        m_strAccessPin.clear();
        m_bFullScreen = false;
        m_bNotSendVideo = false;
        m_bNotSendAudio = false;
    }
    bool operator==(const IPCameraData& o) const
    {
        return m_strIdName == o.m_strIdName && m_iDeviceModel == o.m_iDeviceModel &&
               m_strDisplayName == o.m_strDisplayName && m_strPhoneNumber == o.m_strPhoneNumber &&
               m_iAccount == o.m_iAccount && m_strAccessPin == o.m_strAccessPin &&
               m_bFullScreen == o.m_bFullScreen && m_bNotSendVideo == o.m_bNotSendVideo &&
               m_bNotSendAudio == o.m_bNotSendAudio;
    }
};

}  // namespace NS_SETTING
