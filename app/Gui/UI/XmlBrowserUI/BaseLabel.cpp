// A clickable label of fixed width.
#include "XmlBrowserUI/BaseLabel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>

#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "ui/uistyle.h"

namespace {

// What a measure rests on: the measure's inputs and the resolution of the
// label's screen, which sizes its font in pixels.
struct MeasureKey {
    QString strText;
    QFont font;
    bool bWrap;
    int nAlignment;
    int nWidth;
    int nLength;
    int nDpi;

    bool operator==(const MeasureKey& other) const
    {
        return bWrap == other.bWrap && nAlignment == other.nAlignment && nWidth == other.nWidth &&
               nLength == other.nLength && nDpi == other.nDpi && strText == other.strText && font == other.font;
    }
};

uint qHash(const MeasureKey& key, uint seed = 0)
{
    return ::qHash(key.strText, seed) ^ ::qHash(key.font, seed) ^
           static_cast<uint>(key.nLength * 31 + key.nWidth * 7 + key.nAlignment * 3 + key.nDpi * 5 +
                             (key.bWrap ? 1 : 0));
}

// Measures made before: the browser builds its region anew for every update
// of its window, and a menu shown again lays none of its texts out again. A
// measure is taken from here only when everything it rests on is the same:
// text, wrap, font, alignment, widths, and the resolution of the label's
// screen; the store empties when the fonts of the application change (and when
// it has grown past its room). Main thread only, like the labels.
class MeasureStore {
public:
    const CBaseLabel::Measure* Find(const CBaseLabel::Measure& inputs, int dpi)
    {
        Watch();
        const auto found = m_known.constFind(KeyOf(inputs, dpi));
        return found == m_known.constEnd() ? nullptr : &found.value();
    }

    void Keep(const CBaseLabel::Measure& measure, int dpi)
    {
        if (m_known.size() >= kRoom) {
            m_known.clear();
        }
        m_known.insert(KeyOf(measure, dpi), measure);
    }

    void Clear() { m_known.clear(); }
    int Size() const { return m_known.size(); }

private:
    // Room for the measures of several objects of 30 items.
    static const int kRoom = 512;

    static MeasureKey KeyOf(const CBaseLabel::Measure& measure, int dpi)
    {
        return MeasureKey{measure.strText, measure.font,    measure.bWrap, measure.nAlignment,
                          measure.nWidth,  measure.nLength, dpi};
    }

    // Forgets everything when the application's fonts change (fonts added or
    // removed change what a text measures, and the fallback of its glyphs),
    // and when the application goes, while its fonts are still there.
    void Watch()
    {
        if (m_watched == QCoreApplication::instance() || qGuiApp == nullptr) {
            return;
        }
        m_watched = qGuiApp;
        m_known.clear();
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] { m_known.clear(); });
        qAddPostRoutine(&ForgetAll);
    }

    static void ForgetAll();

    QHash<MeasureKey, CBaseLabel::Measure> m_known;
    QPointer<QCoreApplication> m_watched;
};

MeasureStore& measureStore()
{
    static MeasureStore store;
    return store;
}

void MeasureStore::ForgetAll()
{
    measureStore().Clear();
}

}  // namespace

namespace xmlbrowserui_testing {
void ForgetMeasures()
{
    measureStore().Clear();
}

int KnownMeasures()
{
    return measureStore().Size();
}
}  // namespace xmlbrowserui_testing

CBaseLabel::CBaseLabel(QWidget* parent) : QLabel(parent)
{
    Init();
}

CBaseLabel::~CBaseLabel() = default;

void CBaseLabel::Init()
{
    m_strText.clear();
    m_font = QFont();
    m_font.setPointSize(18);
    m_font.setWeight(75);
    m_color = THEME_COLOR;
    m_bWrap = false;
    m_nLabLength = 360;
    m_bPressed = false;
}

QRect CBaseLabel::GetTextRect(const QString& text)
{
    int flags = static_cast<int>(alignment());
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    const QRect area(0, 0, m_nLabLength, wordWrap() ? 25 : 30);
    return QFontMetrics(font()).boundingRect(area, flags, text);
}

int CBaseLabel::GetTextHeight(const QString& text)
{
    return GetTextRect(text).height();
}

int CBaseLabel::GetAutoResizeHeight()
{
    return MeasureAutoResize().nHeight;
}

CBaseLabel::Measure CBaseLabel::MeasureAutoResize()
{
    setFont(m_font);
    setWordWrap(m_bWrap);
    Measure measure;
    measure.strText = m_strText;
    measure.bWrap = m_bWrap;
    measure.font = font();
    measure.nAlignment = static_cast<int>(alignment());
    measure.nWidth = width();
    measure.nLength = m_nLabLength;
    MeasureStore& store = measureStore();
    const int dpi = logicalDpiY();
    if (const Measure* known = store.Find(measure, dpi)) {
        return *known;
    }
    const QRect text = GetTextRect(m_bWrap ? m_strText : replaceLabelText(m_strText, this));
    measure.nTextWidth = text.width();
    measure.nHeight = m_bWrap ? (text.height() / 30 + 1) * 30 : text.height() + 2;
    store.Keep(measure, dpi);
    return measure;
}

bool CBaseLabel::TakesMeasure(const Measure& measure) const
{
    if (measure.bWrap != m_bWrap || measure.nAlignment != static_cast<int>(alignment()) ||
        measure.nWidth != width() || measure.strText != m_strText || !(measure.font == font())) {
        return false;
    }
    if (!m_bWrap) {
        // Without word wrap the text is laid out on an unbounded line: the
        // length changes no row, and the elided text depends on the width.
        return true;
    }
    const int spare = QFontMetrics(font()).height();
    return measure.nLength >= m_nLabLength && measure.nTextWidth + spare <= m_nLabLength;
}

CBaseLabel::Measure CBaseLabel::UpdateDiaplay(const Measure* measure)
{
    return Apply(measure, true);
}

CBaseLabel::Measure CBaseLabel::ClearHidden(const Measure* measure)
{
    Init();
    const Measure taken = Apply(measure, false);
    hide();
    return taken;
}

CBaseLabel::Measure CBaseLabel::Apply(const Measure* measure, bool show)
{
    // A label that takes the focus keeps its text in a text document of the
    // toolkit, made anew for every text and when the label is first shown;
    // the plain text needs none, so it is set and shown while the label
    // takes no focus.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(m_bWrap);
    setFont(m_font);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(m_color, Qt::SolidPattern));
    setPalette(palette);
    // Measuring sets the same wrap and font again.
    const Measure taken = measure != nullptr && TakesMeasure(*measure) ? *measure : MeasureAutoResize();
    resize(m_nLabLength, taken.nHeight);
    setText(replaceLabelText(m_strText, this));
    if (show) {
        setVisible(true);
    }
    setFocusPolicy(policy);
    return taken;
}

void CBaseLabel::ClearDisplay()
{
    Init();
    UpdateDiaplay();
}

bool CBaseLabel::eventFilter(QObject*, QEvent*)
{
    return false;
}

void CBaseLabel::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    event->accept();
}

void CBaseLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_bPressed) {
        m_bPressed = false;
        emit clicked();
    }
}
