// Modal message boxes of the screens framework. A box is drawn over the main
// window and runs a nested event loop (the main message queue and the
// platform timers keep running in it) until it is answered, removed or its
// time is up.
#pragma once

#include <QString>

#include <functional>
#include <string>

// Box types: 0 asks (OK and Cancel), 1 is a note (Cancel).
enum {
    MSGBOX_TYPE_QUESTION = 0,
    MSGBOX_TYPE_NOTE = 1,
};
// Results: 0 removed (MsgBox_RemoveTopPopupBox / MsgBox_RemoveAllPopupBox
// with 0) or its time ran out, 1 OK, 2 cancelled by the user.
enum {
    MSGBOX_RESULT_REMOVED = 0,
    MSGBOX_RESULT_OK = 1,
    MSGBOX_RESULT_CANCEL = 2,
};

// Shows a box and returns its result. ms > 0 closes it after that many
// milliseconds; the three extra texts are not shown. Journaled
// ("MsgBox_PopupMessageBox("title", "text", type, ms)"). Without an
// application object nothing is shown and the result is 0.
int MsgBox_PopupMessageBox(const QString& title, const QString& text, int type, int ms, const QString& extra1,
                           const QString& extra2, const QString& extra3);
// Closes the top box with the result (nothing without a box). Journaled.
void MsgBox_RemoveTopPopupBox(int result);
// Closes every box with the result. Journaled.
void MsgBox_RemoveAllPopupBox(int result);
// The number of boxes up.
int MsgBox_GetPopupBoxCount();

namespace platform {
namespace ui {
// What a test sees of a box that pops up.
struct MessageBoxInfo {
    std::string title;  // UTF-8
    std::string text;   // UTF-8
    int type = 0;
    int ms = 0;
};
// Called inside the box's loop once the box is drawn: a result (>= 0) closes
// the box with it, -1 leaves it up. An empty function removes the responder.
void setMessageBoxResponder(std::function<int(const MessageBoxInfo&)> responder);
}  // namespace ui
}  // namespace platform
