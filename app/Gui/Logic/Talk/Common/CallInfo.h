// The record of one call: the remote party, the line, the media parameters
// and the flags the routines set as the call goes through its phases. Created
// by whoever starts the call, shared by the routines of one single session,
// deleted with the session's last routine.
#pragma once

#include <list>
#include <string>

#include "VoiceChannel/VoiceTypes.h"
#include "qel/rect.h"
#include "qel/trace.h"

class CAccount;
class CBaseSession;
struct PAGING_PARAM_T;
struct sipua_user_info_t;

// A party of a call as the SIP side names it.
struct SipUserInfo {
    std::string m_strNumber;       // user part of the SIP address
    std::string m_strDisplayName;  // shown name
    std::string m_strServer;       // host part of the SIP address
};

class CCallInfo {
public:
    CCallInfo();
    // Frees the paging parameters; removes a caller picture received through
    // SIP (only the talk logic's own regular file directly in /tmp).
    ~CCallInfo();
    CCallInfo(const CCallInfo&) = delete;
    CCallInfo& operator=(const CCallInfo&) = delete;

    // The remote party from a SIP user record (display name, user and server,
    // 100 bytes each). False for a null record or an unchanged party.
    bool SetRemoteInfo(sipua_user_info_t* user, bool flag);
    // Keeps the remote party as first known (only once).
    void SetOriginalRemoteInfo();
    // Contact picture and name of the remote number.
    void SetContactInfo(bool flag);
    // Reports a call event to the action-URL service (nothing without a line).
    void SendActionURL(int event, CBaseSession* session);
    void SendHoldMsg(bool hold);
    // Stores a talk time other than 0.
    void SetCallDuration(int seconds);
    void SetCallerImageURL(const char* url);
    std::string GetCallerImageURL() const { return m_strCallerImageURL; }
    bool IsSRTPEncrypt() const;
    bool IsHDTalking() const;
    bool IsTLSEncrypt() const;
    int GetAccountID() const;
    int GetBLAType() const;
    int GetConfType() const;
    std::string GetAccountRing() const;
    std::string GetContactRing() const;
    // Door-phone data of the remote number; false when it is no door phone.
    bool SetVideoPhoneContact();
    void SetVPMParam();
    void SetVideoPositionToVPMParam();

    int m_iCallID;
    int m_eRoutineState;  // ROUTINE_STATE
    CAccount* m_pSipAccount;
    CAccount* m_pLogAccount;
    int m_eCallType;  // CALL_TYPE
    SipUserInfo m_tRemoteInfo;
    SipUserInfo m_tOrgRemoteInfo;
    VOICE_PARAM m_tVoiceParam;
    bool m_bHold;
    bool m_bHeld;
    int m_iTalkState;
    bool m_bColorRingback;
    bool m_bTalkStarted;
    int m_tStartTime;
    int m_iDuration;
    bool m_bSaveCallLog;
    int m_iRecordKey;
    int m_iURLRecordKey;
    bool m_bRecording;
    bool m_bURLRecording;
    bool m_bURLRecordPending;
    int m_iURLRecordStatus;
    int m_iBLAIndex;
    bool m_bSeized;
    bool m_bNeedSeize;
    bool m_bSilentAutoAnswer;
    bool m_bIntercom;
    bool m_bInNetworkConf;
    bool m_bConfAfterTalk;
    bool m_bResetTalk;
    PAGING_PARAM_T* m_pPagingParam;
    int m_eStopPage;
    int m_eCallOutType;
    bool m_bCallFailed;
    bool m_bVoiceHeld;
    std::string m_strHidedSipNum;
    // The number a request dials: the real one of a password call, else the
    // remote number.
    const std::string& GetDialNumber() const
    {
        return m_strHidedSipNum.empty() ? m_tRemoteInfo.m_strNumber : m_strHidedSipNum;
    }
    // The real number of a password call, masked in every log line while the
    // call lives.
    platform::ScopedLogSecret m_tHidedNumSecret;
    bool m_bSpecialRingback;
    std::string m_strAutoDTMF;
    // The digits sent once answered (a meet-me PIN), masked in every log line
    // while the call lives.
    platform::ScopedLogSecret m_tAutoDTMFSecret;
    // Texts inside the dialled number that the library which dialled it keeps
    // out of the log (a password-dial extension after a feature code),
    // masked in every log line while the call lives.
    std::list<platform::ScopedLogSecret> m_listDialledSecrets;
    int m_eAVType;
    std::string m_strRemotePhoto;
    bool m_bNetworkSetup;
    bool m_bDoorPhoneOption;
    bool m_bVideoOn;
    QEL_BaseHelper::chRect m_rcRemoteVideo;
    QEL_BaseHelper::chRect m_rcLocalVideo;
    bool m_bFarMute;
    std::string m_strCallerImageURL;
    int m_iRemoteDeviceType;
};

// Whether a caller-picture path may be removed with its call: the normalised
// path lies directly in /tmp, its name starts with "SIPPic" and it is a
// regular file (not a link). Contact and door-phone pictures never qualify.
bool IsRemovableSipPicture(const std::string& path);
