// What the call-centre request keys (trace, disposition code, emergency
// escalation) share.
#pragma once

namespace dsskey_callcenter {

// The three refusals: the feature is off, the focused call rings with its
// ring tone playing, or the server's feature set is off ("BSFTActive" 0).
bool IsRefused(bool featureOn);
// The call the request is for: -1 when no call session exists; otherwise the
// focused session must be a single call with call information (false when
// not).
bool GetRequestCallId(int& callId);

}  // namespace dsskey_callcenter
