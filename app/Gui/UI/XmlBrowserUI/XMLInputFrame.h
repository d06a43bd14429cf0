// The form of an input screen: one prompt label and one line edit per input
// field, laid out prompt above field (normal) or prompt left of field
// (condensed). It checks each entry against its field's input type, moves
// the focus from field to field with Up and Down, and hands out the entered
// texts by field index.
#pragma once

#include <QColor>
#include <QFrame>
#include <QRect>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowserUI/LineEditItem.h"

class QLabel;
class QLineEdit;

class CXMLInputFrame : public QFrame {
    Q_OBJECT

public:
    // Height of one block of the form: a field in normal mode, two in condensed.
    static constexpr int kBlockHeight = 144;
    // Height of a prompt or an edit line.
    static constexpr int kLineHeight = 32;
    // The longest entry a field takes (characters).
    static constexpr int kMaxLength = 128;

    explicit CXMLInputFrame(QWidget* parent = nullptr);
    ~CXMLInputFrame() override;

    // Builds the form from the fields, in order (once per frame; an empty
    // list builds nothing).
    void AddItem(std::list<InputField*> fields);
    // Sets the edit up for the field: echo, read-only, default text, input
    // methods, maximum length.
    void SetLineEditByInputField(const InputField& field, QLineEdit* edit);
    // Whether text is a valid entry of the type; an invalid one shows the
    // type's tip for 2 s.
    bool IsValidInput(INPUT_TYPE type, std::string text);
    // The check of IsValidInput without the tip: XB_TIP_NONE for a valid
    // entry, else the tip that names the type's format.
    static XB_TIP_TYPE CheckInput(INPUT_TYPE type, const std::string& text);
    // Checks every entry in field order. The first invalid one gets the focus
    // and false is returned (out untouched); otherwise out becomes the map of
    // field index to entered text (UTF-8).
    bool GetLineEditValue(std::map<int, std::string>& out);
    // Focus to the previous / next field, round the form; nothing when no
    // field has the focus.
    void MoveUp();
    void MoveDown();
    // The focused field's index, -1 when none.
    int GetItemIndex();
    // The focused field's input type, -1 when none.
    int GetFoucsItemInputType();
    void SetDisplayMode(INPUT_DISPLAY_MODE mode) { m_eDisplayMode = mode; }
    INPUT_DISPLAY_MODE GetDisplayMode() const { return m_eDisplayMode; }
    // The field focused when the form is shown.
    void SetFrameFocusItem(int index) { m_nFocusItem = index; }
    // Text colour (all colour groups) of the widget.
    void SetTextColor(QWidget* widget, QColor color);

    int GetItemCount() const { return static_cast<int>(m_vecItems.size()); }
    QLineEdit* GetLineEdit(int index) const;
    QLabel* GetPrompt(int index) const;

    bool eventFilter(QObject* object, QEvent* event) override;
    // Up and Down move the focus (the event is accepted); other keys are
    // ignored. Public: the form's container passes it the keys.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The focused edit's rectangle (in the form), for the scroll page.
    void currentFocusWgtChange(QRect rect);
    // Another field got the focus.
    void FocusWgtChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FocusedIndex() const;
    // Gives the edit the focus. While the window is not active no focus
    // event arrives, so the change is told here then.
    void FocusLineEdit(QLineEdit* edit);
    void MoveBy(int step);

    std::map<int, std::string> m_mapValues;
    int m_nFocusItem = 0;
    INPUT_DISPLAY_MODE m_eDisplayMode = INPUT_DISPLAY_CONDENSED;
    std::vector<LineEditItem*> m_vecItems;
    std::vector<QLabel*> m_vecPrompts;
    bool m_bItemsAdded = false;
    bool m_bFocusTold = false;
};
