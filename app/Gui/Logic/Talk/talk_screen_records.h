// Text of the talk logic's screen records as the talk screens stand-in
// journals them (installed at the talk logic's start-up).
#pragma once

#include <string>

// A DataLogic2UI record: "id=<id>, dlg=<dialog>, state=<state>,
// reason=<reason>", then the routine record's fields for the dialogs whose
// records are known ("CDlgFinishedUI": text, reasonText, invalidAccount,
// showActions, autoRedial and, on the auto-redial screen, redialStatus,
// redialLeft, redialInterval; the conference dialogs: parties, allEncrypt,
// mute; a transferred call: its current side's call and talk type;
// "CDlgDialingUI" of the dialling screens: dialType, number, line,
// pendingKey, tls and the call ids of the transfer targets). Sets sessionId
// and talking (the record shows
// "CDlgTalkingUI").
// "CDlgConnectUI" (connecting, ringback, shared-line connecting): callId,
// remote, name, transfer, tls, sessionState.
std::string TalkScreenRecordText(const void* data, int& sessionId, bool& talking);
// An Error_Info record: "<code>, <text>".
std::string TalkErrorRecordText(const void* data);
