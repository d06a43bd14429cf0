/*
 * Builds and runs the entry form of an input screen. AddItem turns the fields into pairs of label
 * and edit kept in two parallel vectors, and the position there is the index used for the focus
 * and the result map. GetLineEditValue passes each text through CheckInput, where small scanf-like
 * readers judge times and dates, and stops at the first bad entry. Focus changes made here go
 * through FocusLineEdit, which shares m_bFocusTold with eventFilter so that a change is signalled
 * once. The display mode has to be set before AddItem, because the layout is worked out there,
 * once.
 */
#include "XmlBrowserUI/XMLInputFrame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <climits>

#include "XmlBrowserUI/XBMessageManager.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "platform/device.h"
#include "ui/ime.h"
#include "ui/uistyle.h"

namespace {

// The browser's width and the width of a prompt or an edit.
const int kFormWidth = 480;
// (480 - 20) / 2 = 230 pixels.
const int kColumnWidth = (kFormWidth - 20) / 2;
// How long a tip about a bad entry stays (ms).
const unsigned int kTipTime = 2000;

// Input methods of the digit kinds and of the others: the first is current.
const char* const kDigitIme = "123,abc,ABC,Hebrew,2aB";
const char* const kTextIme = "2aB,123,abc,ABC,Hebrew";

// The entry readers follow the C library's scanf rules for "%d", a literal,
// " " and "%s": numbers skip white space and take a sign; anything after the
// last conversion is ignored; text ends at a NUL.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%d". A number beyond the range of int is refused (scanf's result would be
// undefined, and on this library a wrapped value could pass a range check).
bool ScanInt(const char*& p, int& out)
{
    const char* s = p;
    while (IsCSpace(*s)) {
        ++s;
    }
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    // A sign without a digit fails here. Only s has moved, so p still stands where the caller left
    // it.
    if (*s < '0' || *s > '9') {
        return false;
    }
    long long value = 0;
    bool overflow = false;
    for (; *s >= '0' && *s <= '9'; ++s) {
        // After an overflow the digits are still skipped but no longer added, so value stays far
        // inside the range of long long.
        if (!overflow) {
            value = value * 10 + (*s - '0');
            // The bound is 2147483648, one above INT_MAX, because the same digits after a minus
            // sign are a valid int. Without the sign the range check below refuses them.
            overflow = value > static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (overflow || value > INT_MAX || value < INT_MIN) {
        return false;
    }
    out = static_cast<int>(value);
    p = s;
    return true;
}

bool ScanLiteral(const char*& p, char c)
{
    // White space is not skipped before the literal: "12 :30:00" fails at the colon, while "12:
    // 30:00" passes because ScanInt skips the space before 30.
    if (*p != c) {
        return false;
    }
    ++p;
    return true;
}

// " %s": white space, then a word of one or more characters.
bool ScanWord(const char*& p, std::string& word)
{
    while (IsCSpace(*p)) {
        ++p;
    }
    const char* start = p;
    while (*p != '\0' && !IsCSpace(*p)) {
        ++p;
    }
    word.assign(start, p);
    return !word.empty();
}

// "a<sep>b<sep>c" with three numbers.
bool ScanThree(const char* text, char separator, int& a, int& b, int& c)
{
    const char* p = text;
    // The order matters, as each reader moves p on for the next. Text after the third number is
    // not looked at, so "1:2:3abc" reads as 1, 2 and 3.
    return ScanInt(p, a) && ScanLiteral(p, separator) && ScanInt(p, b) && ScanLiteral(p, separator) &&
           ScanInt(p, c);
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool IsValidUSTime(const char* text)
{
    const char* p = text;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::string word;
    if (!(ScanInt(p, hour) && ScanLiteral(p, ':') && ScanInt(p, minute) && ScanLiteral(p, ':') &&
          ScanInt(p, second) && ScanWord(p, word))) {
        return false;
    }
    // The hour runs from 1 to 12 and the word must match in capitals: "12:05:09 PM" and
    // "12:05:09PM" pass, "0:05:09 AM" and "12:05:09 pm" do not.
    return InRange(hour, 1, 12) && InRange(minute, 0, 59) && InRange(second, 0, 59) && (word == "AM" || word == "PM");
}

bool IsValidTime(const char* text)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    // No leading zeros are asked for: "7:5:3" passes, as does "23:59:59", while "24:00:00" fails
    // on the hour.
    return ScanThree(text, ':', hour, minute, second) && InRange(hour, 0, 23) && InRange(minute, 0, 59) &&
           InRange(second, 0, 59);
}

bool IsValidDate(const char* text, bool monthFirst)
{
    int first = 0;
    int second = 0;
    int year = 0;
    if (!ScanThree(text, '/', first, second, year)) {
        return false;
    }
    // "02/13/2024" is month 2, day 13 with the month first and passes; with the day first it is
    // month 13 and fails.
    const int month = monthFirst ? first : second;
    const int day = monthFirst ? second : first;
    // The day is not compared with the month's length.
    return InRange(month, 1, 12) && InRange(day, 1, 31) && InRange(year, 0, 9999);
}

}  // namespace

CXMLInputFrame::CXMLInputFrame(QWidget* parent) : QFrame(parent) {}

CXMLInputFrame::~CXMLInputFrame()
{
    // The edits and labels are child widgets; the records are the form's own.
    for (LineEditItem* item : m_vecItems) {
        delete item;
    }
    m_vecItems.clear();
}

void CXMLInputFrame::AddItem(std::list<InputField*> fields)
{
    // An empty list returns before the flag is set, so a later call can still build the form.
    if (m_bItemsAdded || fields.empty()) {
        return;
    }
    m_bItemsAdded = true;
    const int count = static_cast<int>(fields.size());
    switch (m_eDisplayMode) {
    case INPUT_DISPLAY_NORMAL:
        resize(kFormWidth, count * kBlockHeight);
        break;
    case INPUT_DISPLAY_CONDENSED:
        // Two fields share a block, rounded up: three fields give (3 + 1) / 2 = 2 blocks, 288
        // pixels, against 432 in normal mode.
        resize(kFormWidth, (count + 1) / 2 * kBlockHeight);
        break;
    default:
        resize(kFormWidth, 0);
        break;
    }
    for (LineEditItem* item : m_vecItems) {
        delete item;
    }
    m_vecItems.clear();
    m_vecPrompts.clear();
    int row = 0;
    for (InputField* field : fields) {
        // A null field gets no widgets and no index, so the fields after it move up by one; the
        // height above still counts it.
        if (field == nullptr) {
            continue;
        }
        QLabel* prompt = new QLabel(this);
        setFontStyle(18, 75, prompt, true);
        SetWgtFontColor(prompt, 1, 0);
        QLineEdit* edit = new QLineEdit(this);
        // Lets eventFilter see the edit's FocusIn events.
        edit->installEventFilter(this);
        SetLineEditByInputField(*field, edit);
        if (m_eDisplayMode == INPUT_DISPLAY_NORMAL) {
            // A field takes two rows here: the second field starts at row 2, with its prompt at y
            // = 32 * 2 + 3 = 67 and its edit at y = 99. In condensed mode both stand at y = 35.
            prompt->setGeometry(10, kLineHeight * row + 3, kColumnWidth, kLineHeight);
            edit->setGeometry(10, kLineHeight * (row + 1) + 3, kColumnWidth, kLineHeight);
            row += 2;
        } else if (m_eDisplayMode == INPUT_DISPLAY_CONDENSED) {
            prompt->setGeometry(10, kLineHeight * row + 3, kColumnWidth, kLineHeight);
            edit->setGeometry(kColumnWidth, kLineHeight * row + 3, kColumnWidth, kLineHeight);
            row += 1;
        }
        // A prompt of any length and bytes stays on its line, elided.
        prompt->setText(replaceLabelText(QString::fromUtf8(field->strPrompt.data(),
                                                           static_cast<int>(field->strPrompt.size())),
                                         prompt));
        LineEditItem* item = new LineEditItem;
        item->pLineEdit = edit;
        item->eInputType = field->eInputType;
        m_vecItems.push_back(item);
        m_vecPrompts.push_back(prompt);
    }
}

void CXMLInputFrame::SetLineEditByInputField(const InputField& field, QLineEdit* edit)
{
    if (edit == nullptr) {
        return;
    }
    edit->setObjectName("QLineEdit");
    if (field.bPassword) {
        edit->setEchoMode(QLineEdit::Password);
        // setEchoMode sets this attribute itself, so it has to be turned on afterwards.
        edit->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
    // A field of type INPUT_EMPTY is read-only even when it is marked editable.
    if (!field.bEditable || field.eInputType == INPUT_EMPTY) {
        SetLineEditStype(edit);
        edit->setReadOnly(true);
    }
    if (!field.strDefault.empty()) {
        edit->setText(QString::fromUtf8(field.strDefault.data(), static_cast<int>(field.strDefault.size())));
    }
    // Times and dates count as text here, so their edits start with the first method of kTextIme.
    const bool digits = field.eInputType == INPUT_IP || field.eInputType == INPUT_NUMBER;
    qInstallIME(edit, QString::fromLatin1(digits ? kDigitIme : kTextIme));
    // Also cuts a longer default text to 128 characters, as QLineEdit applies a new limit to the
    // text it already holds.
    edit->setMaxLength(kMaxLength);
}

XB_TIP_TYPE CXMLInputFrame::CheckInput(INPUT_TYPE type, const std::string& text)
{
    const char* s = text.c_str();
    switch (type) {
    // An empty address is accepted, whereas an empty time or date is refused because ScanInt finds
    // no digit.
    case INPUT_IP:
        // The address test reads up to a NUL: an entry holding one is no address.
        return text.empty() || (text.find('\0') == std::string::npos && netIsValidIP(s)) ? XB_TIP_NONE
                                                                                      : XB_TIP_INVALID_IP;
    case INPUT_TIME_US:
        return IsValidUSTime(s) ? XB_TIP_NONE : XB_TIP_INVALID_US_TIME;
    case INPUT_TIME_INT:
        return IsValidTime(s) ? XB_TIP_NONE : XB_TIP_INVALID_TIME;
    case INPUT_DATE_US:
        return IsValidDate(s, true) ? XB_TIP_NONE : XB_TIP_INVALID_US_DATE;
    case INPUT_DATE_INT:
        return IsValidDate(s, false) ? XB_TIP_NONE : XB_TIP_INVALID_DATE;
    default:
        // The remaining types, INPUT_NUMBER among them, accept any text.
        return XB_TIP_NONE;
    }
}

bool CXMLInputFrame::IsValidInput(INPUT_TYPE type, std::string text)
{
    const XB_TIP_TYPE tip = CheckInput(type, text);
    if (tip == XB_TIP_NONE) {
        return true;
    }
    GetXBMessageManager().ShowMessage(tip, kTipTime);
    return false;
}

bool CXMLInputFrame::GetLineEditValue(std::map<int, std::string>& out)
{
    m_mapValues.clear();
    for (int i = 0; i < GetItemCount(); ++i) {
        QLineEdit* edit = m_vecItems[i]->pLineEdit;
        const std::string text = edit->text().toUtf8().toStdString();
        // Read-only edits are checked as well, each against its own type.
        if (!IsValidInput(m_vecItems[i]->eInputType, text)) {
            FocusLineEdit(edit);
            emit currentFocusWgtChange(edit->geometry());
            return false;
        }
        m_mapValues[i] = text;
    }
    // Copied only after the last field has passed; a failure at field 2 leaves fields 0 and 1 in
    // the member map alone.
    out = m_mapValues;
    return true;
}

int CXMLInputFrame::FocusedIndex() const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        QLineEdit* edit = m_vecItems[i]->pLineEdit;
        // The window's focus widget, also while the window is not active.
        if (edit->window()->focusWidget() == edit) {
            return i;
        }
    }
    return -1;
}

void CXMLInputFrame::FocusLineEdit(QLineEdit* edit)
{
    QWidget* before = edit->window()->focusWidget();
    // Cleared before setFocus because eventFilter sets it when a FocusIn event arrives during that
    // call. If it is still false afterwards, the change has not been signalled yet.
    m_bFocusTold = false;
    edit->setFocus(Qt::OtherFocusReason);
    // The other two tests keep quiet about an edit that had the focus before or did not get it.
    if (!m_bFocusTold && before != edit && edit->window()->focusWidget() == edit) {
        if (!edit->isReadOnly()) {
            edit->end(false);
        }
        emit FocusWgtChange();
    }
}

void CXMLInputFrame::MoveBy(int step)
{
    const int current = FocusedIndex();
    // Past this point an item has the focus, so count is at least 1 and the modulo below cannot
    // divide by zero.
    if (current < 0) {
        return;
    }
    const int count = GetItemCount();
    // Adding count keeps the sum from going negative: with three fields, up from 0 gives (0 - 1 +
    // 3) % 3 = 2, and down from 2 gives (2 + 1 + 3) % 3 = 0.
    const int next = (current + step + count) % count;
    QLineEdit* edit = m_vecItems[next]->pLineEdit;
    m_vecItems[current]->pLineEdit->clearFocus();
    FocusLineEdit(edit);
    // Has to follow FocusLineEdit, whose end(false) moves the cursor to the end and would drop the
    // selection.
    edit->selectAll();
    emit currentFocusWgtChange(edit->geometry());
}

void CXMLInputFrame::MoveUp()
{
    MoveBy(-1);
}

void CXMLInputFrame::MoveDown()
{
    MoveBy(1);
}

int CXMLInputFrame::GetItemIndex()
{
    return FocusedIndex();
}

int CXMLInputFrame::GetFoucsItemInputType()
{
    const int index = FocusedIndex();
    return index < 0 ? -1 : static_cast<int>(m_vecItems[index]->eInputType);
}

void CXMLInputFrame::SetTextColor(QWidget* widget, QColor color)
{
    if (widget == nullptr) {
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    palette.setColor(QPalette::Disabled, QPalette::Text, color);
    widget->setPalette(palette);
}

QLineEdit* CXMLInputFrame::GetLineEdit(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_vecItems[index]->pLineEdit : nullptr;
}

QLabel* CXMLInputFrame::GetPrompt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_vecPrompts.size()) ? m_vecPrompts[index] : nullptr;
}

bool CXMLInputFrame::eventFilter(QObject* object, QEvent* event)
{
    if (event != nullptr && event->type() == QEvent::FocusIn && focusWidget() != nullptr) {
        // Tells FocusLineEdit, which may be waiting in setFocus, that the signal is sent from
        // here.
        m_bFocusTold = true;
        QLineEdit* edit = qobject_cast<QLineEdit*>(object);
        if (edit != nullptr && !edit->isReadOnly()) {
            edit->end(false);
        }
        emit FocusWgtChange();
    }
    // The filter runs before the edit gets the event; false lets the edit handle it as usual.
    return false;
}

void CXMLInputFrame::keyPressEvent(QKeyEvent* event)
{
    if (event == nullptr) {
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        MoveUp();
        event->accept();
        break;
    case Qt::Key_Down:
        MoveDown();
        event->accept();
        break;
    default:
        // An ignored key event goes on to the parent widget.
        event->ignore();
        break;
    }
}

void CXMLInputFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_vecItems.empty()) {
        return;
    }
    const int last = GetItemCount() - 1;
    // The focus passes through the edits up to the chosen one: item 2 focuses 0, 1 and 2 in turn.
    // An index beyond the end stops at the last edit and sends no rectangle below; a negative one
    // focuses nothing.
    for (int i = 0; i <= m_nFocusItem && i <= last; ++i) {
        FocusLineEdit(m_vecItems[i]->pLineEdit);
    }
    if (m_nFocusItem >= 0 && m_nFocusItem <= last) {
        emit currentFocusWgtChange(m_vecItems[m_nFocusItem]->pLineEdit->geometry());
    }
}
