// Input methods of the screens framework's line edits. An edit gets a list
// of input-method names ("2aB,123,abc,ABC"); the first is current, and the
// main window's IME soft key moves to the next one, round the list. Methods
// whose name starts with "123" accept digits only; "abc" types lower case,
// "ABC" upper case, the others take the keys as they come. Keys go straight
// into the edit: no text waits for a commit.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Installs the list (comma separated) on the edit, replacing an earlier one.
void qInstallIME(QLineEdit* edit, const QString& names);
void qUninstallIME(QLineEdit* edit);
// Commits what the input method holds for the edit (nothing waits here).
void qReturnEdit(QLineEdit* edit);
// Commits what the input method holds for the edits of the widget.
void InputPreeditContent(QWidget* widget);
// Makes the method of an edit kind current: the address and number kinds
// (5, 6, 8, 9, 13, 20 and 0) choose "123", the others "abc", when the
// edit's list has that method.
void SetCurrentInputMethod(QLineEdit* edit, int editType);
// Makes the named method current (false when the edit's list has none such).
bool SetCurrentInputMethod(QLineEdit* edit, const QString& name);
// Deletes the character before the cursor of the focus edit of the widget
// (the widget itself when it is an edit); not for read-only edits.
void qOnBackspaceClicked(QWidget* widget);

// The current method's name ("" without input methods).
QString qGetCurrentIMEName(QWidget* widget);
// Moves the widget to the next method and returns its name ("" without).
QString qSwitchNextIMEName(QWidget* widget);
