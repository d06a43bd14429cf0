// Calls of the talk logic into the outside talk screens. The stand-in
// journals every call with its arguments (platform/journal.h) and answers the
// queries with what tests set through platform::ui.
#pragma once

#include <string>

// Shows the dialog of the record handed (the talk logic's screen record of the
// focused session, or an unfilled one); the record lives during the call only.
void talkUI_UpdateWnd(void* data);
// The dialog class of the session changed: the screen drops the old dialog.
void talkUI_ChangeUI(int sessionId);
// The session is about to be deleted: the screen drops its dialog.
void talkUI_DestroyUI(int sessionId);
// Shows the error pop-up of an error record (code and text; an empty text
// lets the screen choose the text for the code).
void talkUI_UpdateErrorInfo(void* data);
// Text of the talk screen's input field.
std::string talkUI_GetInputContent();
// The character a key types in the named input method.
std::string talkUI_GetInputChar(const std::string& imeName, int key);
// The pickup menu of the talk screens: open it, have it read the menu lines
// again (dsskey_GetPickupMenuList), close it.
void talkUI_EnterPickupMenu();
void talkUI_UpdatePickupMenu();
void talkUI_ExitPickupMenu();
// The shared-calls menu: it keeps the record handed (the shared-line
// library's menu data) and reads the calls through it each time it is shown;
// whether it is on screen; close it.
struct ScaMenuData;
void talkUI_EnterSCAMenu(ScaMenuData* data);
bool talkUI_IsExistSCAMenu();
void talkUI_ExitSCAMenu();
// The session's talk time, "hh:mm:ss"; "" when the session has no talk time.
std::string talkUI_GetTalkTimeBySessionId(int sessionId);

namespace QEL_MsgQueueHelper {
class msgObject;
}
// The key guard's look at a call request of the SIP side (0xa0002): true
// when it takes the request (the talk logic then leaves it alone).
bool keyGuard_ProcessMsg(QEL_MsgQueueHelper::msgObject& msg);
// Refreshes the power LED from the phone's state.
void powerled_FlushPowerLed();

namespace platform {
namespace ui {
// Reader of the talk logic's screen records: gives the journal text of a
// record handed to talkUI_UpdateWnd (appended after "talkUI_UpdateWnd("), and
// sets sessionId and talking (true when the record shows the session's
// talking dialog "CDlgTalkingUI"). The talk logic installs it at start-up;
// without one only the call is journaled.
typedef std::string (*TalkRecordReader)(const void* data, int& sessionId, bool& talking);
void setTalkRecordReader(TalkRecordReader reader);
// Reader of the talk logic's error records (journal text of the record).
typedef std::string (*TalkErrorReader)(const void* data);
void setTalkErrorReader(TalkErrorReader reader);
// Reader of the shared-calls menu record (journal text of the calls it
// lists), installed by the shared-line library.
typedef std::string (*ScaMenuReader)(const ScaMenuData* data);
void setScaMenuReader(ScaMenuReader reader);

// Tests: what the talk screens answer. The input text (empty at start); the
// characters of the input method by key (unset keys: the key's own
// character for printable codes, else ""); a fixed talk time of a session
// (instead of the clock).
void setTalkInputContent(const std::string& text);
void setTalkInputChar(const std::string& imeName, int key, const std::string& text);
void setTalkTime(int sessionId, const std::string& hhmmss);
// Starts the talk clock of a session now (on the virtual clock in tests), as
// the first record showing its talking dialog does.
void startTalkTime(int sessionId);
// Forgets every answer set, every talk clock and the record reader's
// sessions (the reader stays installed).
// (and closes the shared-calls menu).
void resetTalkScreens();
// Whether keyGuard_ProcessMsg takes call requests (false at start and after
// resetTalkScreens).
void setKeyGuardTakesCallRequests(bool takes);
}  // namespace ui
}  // namespace platform
