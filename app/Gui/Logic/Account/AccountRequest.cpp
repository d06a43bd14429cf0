// Requests of a line to its SIP client thread. Every request is posted to the
// line's remote queue ("app_sipClient<line>" or "app_PSTN"); none waits for a
// reply, none is retried.
#include <cstring>
#include <string>

#include "Account/Account.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/thread.h"
#include "qel/trace.h"

namespace {

const int kLog = 11;

// DTMF code of a character on a SIP line: digits 0-9, "*" 10, "#" 11, "A"-"D"
// 12-15; any other character as its code.
int sipDtmfCode(unsigned char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c == '*') {
        return 10;
    }
    if (c == '#') {
        return 11;
    }
    if (c >= 'A' && c <= 'D') {
        return 12 + (c - 'A');
    }
    // Characters outside the ranges go through unchanged, so a lower-case "a" is sent as 97.
    // SendIFrameRequest depends on this to get its code 20 through SendDTMF.
    return c;
}

}  // namespace

bool CAccount::PostSIPClientThreadMsg(unsigned int id, unsigned int wParam, int lParam) const
{
    return PostSIPClientThreadMsgEx(id, wParam, lParam, 0, nullptr);
}

bool CAccount::PostSIPClientThreadMsgEx(unsigned int id, unsigned int wParam, int lParam, int size,
                                        const void* data) const
{
    // A size of 0 with null data is valid and means a request without a block. A positive size
    // with null data is refused before a queue is looked up.
    if (size < 0 || (size > 0 && data == nullptr)) {
        app_log(kLog, APP_LOG_ERR, "[Account] request 0x%x of line %d with a bad data block (%d bytes) refused\n", id,
                m_iAccountId, size);
        return false;
    }
    if (m_strLineThreadName.empty()) {
        app_log(kLog, APP_LOG_WARNING, "[Account] line %d has no SIP client thread, request 0x%x not sent\n",
                m_iAccountId, id);
        return false;
    }
    // The remote handle lives for one request only: it is opened by name here and destroyed after
    // the post, so a client thread that appears later is found by the next request.
    chThreadRemote remote;
    if (!remote.CreateRemoteThread(m_strLineThreadName.c_str())) {
        app_log(kLog, APP_LOG_WARNING, "[Account] SIP client thread %s not found, request 0x%x not sent\n",
                m_strLineThreadName.c_str(), id);
        return false;
    }
    // With size 0 the plain post is used and a non-null data pointer is ignored.
    int posted = size > 0 ? remote.PostThreadMsgEx(id, wParam, lParam, size, data)
                          : remote.PostThreadMsg(id, wParam, lParam);
    remote.DestroyRemoteThread();
    // True means only that the message was posted; it says nothing about what the SIP client made
    // of it.
    return posted != 0;
}

// Puts a bare IPv6 host after the first "@" in brackets, so that its colons cannot be read as a
// port separator: user@host becomes user@[host]. A target without "@", or whose host fails the
// IPv6 check, is returned as it came.
std::string CAccount::WrapIPv6HostInBrackets(const std::string& target)
{
    size_t at = target.find('@');
    if (at == std::string::npos) {
        return target;
    }
    const std::string host = target.substr(at + 1);
    if (!netIsValidIPV6(host.c_str())) {
        return target;
    }
    return target.substr(0, at) + "@[" + host + "]";
}

// Common path of invite, forward and transfer. The block is the bracketed target with its NUL,
// hence size() + 1; an empty target still posts a block of one byte.
bool CAccount::PostTargetRequest(unsigned int id, unsigned int wParam, int lParam, const char* target) const
{
    if (target == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "[Account] request 0x%x of line %d without a target refused\n", id,
                m_iAccountId);
        return false;
    }
    const std::string text = WrapIPv6HostInBrackets(target);
    return PostSIPClientThreadMsgEx(id, wParam, lParam, static_cast<int>(text.size() + 1), text.c_str());
}

bool CAccount::RefreshAccountState() const
{
    // Special accounts and disabled lines do not get a refresh; false is returned without a post.
    if (IsSpecialAccount() || m_eState == LS_DISABLE) {
        return false;
    }
    return PostSIPClientThreadMsg(SIP_REQ_REFRESH_REGISTER, static_cast<unsigned int>(m_iAccountId), 0);
}

bool CAccount::CallInvite(int callId, CALL_AV_TYPE avType, int flags, const char* target) const
{
    // The line default is resolved before the post, so the lParam is built from the mode that
    // GetDefaultCallMode gives and not from the placeholder value.
    if (avType == CALL_AV_LINE_DEFAULT) {
        avType = GetDefaultCallMode();
    }
    // Media type and flags are added, not or-ed: a flag that shares a bit with the media type
    // would carry and change both.
    return PostTargetRequest(SIP_REQ_CALL_INVITE, static_cast<unsigned int>(callId), avType + flags, target);
}

bool CAccount::CallHangUp(int callId) const
{
    return PostSIPClientThreadMsg(SIP_REQ_CALL_HANGUP, static_cast<unsigned int>(callId), 0);
}

bool CAccount::SendDTMF(int callId, char character) const
{
    // The cast keeps bytes above 127 positive, where a signed char would give a negative code.
    const unsigned char c = static_cast<unsigned char>(character);
    // A PSTN line takes the character code itself, a SIP line the DTMF number: "5" goes out as 53
    // or as 5.
    const int code = IsPSTNAccount() ? c : sipDtmfCode(c);
    return PostSIPClientThreadMsg(SIP_REQ_DTMF, static_cast<unsigned int>(callId), code);
}

bool CAccount::SendIFrameRequest(int callId) const
{
    const std::string data = configParser_GetConfigString("IFrameData");
    // Without configured text the request is a plain DTMF message of code 20; with text, the same
    // id and lParam carry it as a block. The block has no NUL, so its size is the text length.
    if (data.empty()) {
        return SendDTMF(callId, static_cast<char>(SIP_DTMF_IFRAME_REQUEST));
    }
    return PostSIPClientThreadMsgEx(SIP_REQ_DTMF, static_cast<unsigned int>(callId), SIP_DTMF_IFRAME_REQUEST,
                                    static_cast<int>(data.size()), data.data());
}

bool CAccount::SetHold(int callId, bool hold, bool second) const
{
    // Both flags share the lParam: hold alone gives 1, second alone 2, both 3, and neither (a
    // plain resume) 0.
    return PostSIPClientThreadMsg(SIP_REQ_HOLD, static_cast<unsigned int>(callId), (hold ? 1 : 0) + (second ? 2 : 0));
}

bool CAccount::AcceptCall(int callId, CALL_AV_TYPE avType) const
{
    // Resolved first, because the test on types 1 and 3 below needs the real media type.
    if (avType == CALL_AV_LINE_DEFAULT) {
        avType = GetDefaultCallMode();
    }
    return PostSIPClientThreadMsg(SIP_REQ_CALL_ACCEPT, static_cast<unsigned int>(callId),
                                  (avType == 1 || avType == 3) ? 0 : 1);
}

bool CAccount::RefuseCall(int callId) const
{
    return PostSIPClientThreadMsg(SIP_REQ_CALL_REFUSE, static_cast<unsigned int>(callId), 0);
}

bool CAccount::RequestForward(int callId, const char* target) const
{
    return PostTargetRequest(SIP_REQ_CALL_FORWARD, static_cast<unsigned int>(callId), 0, target);
}

bool CAccount::RequestTransfer(int callId, int otherCallId, const char* target) const
{
    return PostTargetRequest(SIP_REQ_CALL_TRANSFER, static_cast<unsigned int>(callId), otherCallId, target);
}

bool CAccount::SendTextMessage(const char* uri, const char* text) const
{
    if (uri == nullptr || text == nullptr) {
        return false;
    }
    // Text and URI are joined without a separator, and the two lengths in wParam and lParam are
    // what divides them. Text "Hi" with a URI of 9 bytes gives wParam 2, lParam 9 and a block of
    // 12 bytes, the last being the NUL.
    const size_t textLength = strlen(text);
    const size_t uriLength = strlen(uri);
    std::string block;
    block.reserve(textLength + uriLength + 1);
    block.append(text, textLength);
    block.append(uri, uriLength);
    return PostSIPClientThreadMsgEx(SIP_REQ_TEXT_MESSAGE, static_cast<unsigned int>(textLength),
                                    static_cast<int>(uriLength), static_cast<int>(block.size() + 1), block.c_str());
}

bool CAccount::ControlVideoType(int callId, int type) const
{
    return PostSIPClientThreadMsg(SIP_REQ_VIDEO_TYPE, static_cast<unsigned int>(callId), type);
}

bool CAccount::ControlAD(int callId, bool on) const
{
    return PostSIPClientThreadMsg(SIP_REQ_AD_CONTROL, static_cast<unsigned int>(callId), on ? 1 : 0);
}

bool CAccount::SendOEMFlash(int callId) const
{
    return PostSIPClientThreadMsg(SIP_REQ_FLASH, static_cast<unsigned int>(callId), 0);
}

bool CAccount::SendInfoRequest(int callId, int size, const void* data) const
{
    // The size and data check is left to PostSIPClientThreadMsgEx: a negative size or a null block
    // of positive size returns false.
    return PostSIPClientThreadMsgEx(SIP_REQ_INFO, static_cast<unsigned int>(callId), 0, size, data);
}
