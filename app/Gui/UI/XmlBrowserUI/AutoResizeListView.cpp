// A frame of auto-resizing labels, one per line.
#include "XmlBrowserUI/AutoResizeListView.h"

#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/XBUIHelper.h"

// Turns lists of lines into stacked child labels and can later cut the stack to a height. The
// StatusItem and LineData overloads of SetViewData convert their entries to LabDisplayData and
// pass them to the first overload, which styles, places, makes and deletes labels. Word wrap, row
// height and the label minimum act on labels as lines are set, so they must be chosen before
// SetViewData. ShowThePartLabByHeight works on the labels' finished heights and must come after
// it.
AutoResizeListView::AutoResizeListView(QWidget* parent) : AutoResizeListView(0, parent) {}

AutoResizeListView::AutoResizeListView(int itemFixWidth, QWidget* parent)
    : QFrame(parent), m_nRowHeight(30), m_nItemFixWidth(itemFixWidth), m_nLabMinimumHeight(1), m_bWrapWord(false)
{
}

// The labels go with the view as its children.
AutoResizeListView::~AutoResizeListView() = default;

void AutoResizeListView::SetLabMinimumHeight(int height)
{
    if (height > 1) {
        m_nLabMinimumHeight = height;
    }
}

void AutoResizeListView::SetItemFixWidth(int width)
{
    if (width > 0 && width != m_nItemFixWidth) {
        m_nItemFixWidth = width;
        ResetItemWidth(width);
    }
}

void AutoResizeListView::ResetItemWidth(int width)
{
    if (width <= 0) {
        return;
    }
    // Only the widget's width changes; the text is not laid out again, so the stack's positions
    // still hold.
    for (AutoResizeLab* label : m_listLab) {
        if (label != nullptr) {
            label->resize(width, label->height());
        }
    }
}

void AutoResizeListView::ClearListData()
{
    for (AutoResizeLab* label : m_listLab) {
        // Deleting a child also takes it off the view's child list, so Qt does not delete it
        // again.
        delete label;
    }
    m_listLab.clear();
}

void AutoResizeListView::SetLabStyle(const LabDisplayData& data, AutoResizeLab* label)
{
    if (label == nullptr) {
        return;
    }
    label->setAlignment(data.eAlign);
    // On a reused label, an invalid colour or a point size of 0 keeps what an earlier line set.
    if (data.color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::All, QPalette::WindowText, data.color);
        label->setPalette(palette);
    }
    QFont font = label->font();
    if (data.nFontPointSize > 0) {
        font.setPointSize(data.nFontPointSize);
    }
    label->setFont(font);
    label->setWordWrap(m_bWrapWord);
    label->SetMinimumHeight(m_nLabMinimumHeight);
    if (!data.strIconPath.empty()) {
        label->SetIconPath(data.strIconPath);
        // A missing or broken icon file: the line is laid out and drawn as
        // one without icon.
        label->SetDrawIcon(label->HasIcon());
    } else {
        label->SetDrawIcon(false);
    }
    // Comes last because it measures the text with the font, wrap, minimum and icon flag set
    // above.
    label->SetLabText(QString::fromUtf8(data.strText.data(), static_cast<int>(data.strText.size())));
}

void AutoResizeListView::SetViewData(const std::list<LabDisplayData>& lines, bool clear)
{
    if (clear) {
        ClearListData();
    }
    int y = 0;
    auto label = m_listLab.begin();
    auto line = lines.begin();
    for (; label != m_listLab.end() && line != lines.end(); ++label, ++line) {
        if (*label == nullptr) {
            continue;
        }
        SetLabStyle(*line, *label);
        (*label)->move(0, y);
        y += (*label)->height();
    }
    // Appending leaves label at the end, since std::list iterators stay valid, so the delete loop
    // below runs only when labels outnumber lines. With five labels and two lines, two are reused
    // and three deleted.
    for (; line != lines.end(); ++line) {
        AutoResizeLab* made = new AutoResizeLab(m_nItemFixWidth, m_nRowHeight, this);
        SetLabStyle(*line, made);
        made->move(0, y);
        m_listLab.push_back(made);
        // A child made after its parent is shown stays hidden until it is shown itself.
        made->setVisible(true);
        y += made->height();
    }
    while (label != m_listLab.end()) {
        delete *label;
        label = m_listLab.erase(label);
    }
    resize(width(), y);
}

void AutoResizeListView::SetViewData(const std::list<StatusItem>& items, bool clear)
{
    std::list<LabDisplayData> lines;
    for (const StatusItem& item : items) {
        LabDisplayData data;
        data.nFontPointSize = TypeToFontPointSize(item.eFontSize);
        data.color = TypeToColor(item.eColor);
        data.eAlign = TypeToAlignmentFlag(item.eAlign);
        data.strText = item.strText;
        data.strIconPath = item.strIcon;
        lines.push_back(data);
    }
    SetViewData(lines, clear);
}

void AutoResizeListView::SetViewData(const std::list<LineData*>& items, bool clear)
{
    std::list<LabDisplayData> lines;
    for (const LineData* item : items) {
        if (item == nullptr) {
            continue;
        }
        // No icon path is copied, so SetLabStyle turns the icon off for these lines.
        LabDisplayData data;
        data.nFontPointSize = TypeToFontPointSize(item->eFontSize);
        data.color = TypeToColor(item->eColor);
        data.eAlign = TypeToAlignmentFlag(item->eAlign);
        data.strText = item->strText;
        lines.push_back(data);
    }
    SetViewData(lines, clear);
}

// Example: with labels of 30, 60 and 30 and a height of 70, the second is cut to 40 and the third
// hidden. The cut text is lost, so showing more later needs SetViewData with clear set.
void AutoResizeListView::ShowThePartLabByHeight(int height)
{
    int top = 0;
    bool cut = false;
    for (AutoResizeLab* label : m_listLab) {
        if (label == nullptr) {
            continue;
        }
        if (cut) {
            label->hide();
            continue;
        }
        const int bottom = top + label->height();
        if (bottom > height) {
            label->ResetSetTextByHeight(height - top);
            cut = true;
        }
        top = bottom;
    }
}
