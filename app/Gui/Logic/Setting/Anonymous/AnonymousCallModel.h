// The lines' anonymous-call keys: switch, send-code flag and the two codes
// of anonymous calls and of their rejection. Getters are on only for a
// stored 1; every setter writes its key whatever is stored and sends
// nothing.
#pragma once

#include <string>

namespace NS_SETTING {

class CAnonymousCallModel {
public:
    bool IsAnonymousOn(int lineId) const;
    bool GetAnonymousSendCode(int lineId) const;
    bool IsRejectionOn(int lineId) const;
    bool GetRejectSendCode(int lineId) const;
    std::string GetAnonymousOnCode(int lineId) const;
    std::string GetAnonymousOffCode(int lineId) const;
    std::string GetRejectionOnCode(int lineId) const;
    std::string GetRejectionOffCode(int lineId) const;

    void SetAnonymousStatus(int lineId, bool on);
    void SetAnonymousSendCode(int lineId, bool on);
    void SetRejectionStatus(int lineId, bool on);
    void SetRejectSendCode(int lineId, bool on);
    void SetAnonymousOnCode(int lineId, const std::string& code);
    void SetAnonymousOffCode(int lineId, const std::string& code);
    void SetRejectionOnCode(int lineId, const std::string& code);
    void SetRejectionOffCode(int lineId, const std::string& code);
};

}  // namespace NS_SETTING
