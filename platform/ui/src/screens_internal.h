// What the parts of the screens stand-in tell each other.
#pragma once

#include <string>

class QWidget;

namespace platform {
namespace ui {
namespace detail {
// Whether dialogs may be created (platform::ui::setDialogCreation).
bool dialogCreationAllowed();
// The class name of the top drawn dialog ("" when none is up).
std::string topDialogClassName();
// Drawn dialogs that are up (between Init and Uninit).
int drawnDialogCount();
// Gives every drawn dialog OnReturnToIdle and closes it (no idle hooks).
void closeDialogsForIdle();
// A drawn dialog closed and none is left: the idle screen is in front again.
void idleScreenInFront();
// Hooks, then the key event to the top box or dialog (see inputHook_SendKey).
void deliverKey(int key, bool pressed);
// The widget of the top message box, or null.
QWidget* topBoxWidget();
// Keeps the boxes above the dialogs, in their order.
void raiseBoxes();
// Closes every message box with 0 (tests).
void removeAllBoxesQuietly();
// Deletes the main window and every dialog (the application object goes).
void destroyScreens();
// The main window if it was made (never makes it).
QWidget* existingMainWidget();
void destroyMainWnd();
}  // namespace detail
}  // namespace ui
}  // namespace platform
