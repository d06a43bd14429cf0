// A clickable label of fixed width, one line (elided) or wrapped, that shows
// what was set on it only when UpdateDiaplay runs.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class CBaseLabel : public QLabel {
    Q_OBJECT

public:
    explicit CBaseLabel(QWidget* parent = nullptr);
    ~CBaseLabel() override;

    // Back to the start values: no text, the default family at 18 points
    // bold, the theme colour, 360 pixels, no wrap.
    void Init();
    void SetTextWrap(bool wrap) { m_bWrap = wrap; }
    void SetLabLength(int length) { m_nLabLength = length; }
    void SetTextFont(QFont font) { m_font = font; }
    void SetTextColor(QColor color) { m_color = color; }
    void SetTextContent(QString text) { m_strText = text; }

    // What GetAutoResizeHeight measured on a label: its result and what it
    // rested on, so that another label can tell whether it would measure
    // the same (TakesMeasure).
    struct Measure {
        QString strText;
        bool bWrap = false;
        QFont font;
        int nAlignment = 0;
        int nWidth = 0;      // the label's own width
        int nLength = 0;     // the label length the text was laid out in
        int nTextWidth = 0;  // width of the laid-out text (its widest row)
        int nHeight = 0;     // GetAutoResizeHeight's result
    };

    // The height of the text laid out in the label's length.
    int GetTextHeight(const QString& text);
    // The label's height for its text: wrapped, whole rows of 30 pixels with
    // one row to spare; one line, the elided text's height and 2.
    int GetAutoResizeHeight();
    // GetAutoResizeHeight with what it rested on. A measure made before on
    // the same text, wrap, font, alignment, widths and screen resolution is
    // taken from the labels' store instead of laying the text out again.
    Measure MeasureAutoResize();
    // True when GetAutoResizeHeight here would give the measure's height:
    // the same text, wrap flag, font, alignment and label width, and without
    // word wrap any length (no row is broken); with word wrap, rows break
    // alike when the text was laid out at a length not shorter than this
    // label's and every row fits this label's length with a line height to
    // spare (more than any glyph reaches past its advance). The font and the
    // wrap are taken as UpdateDiaplay sets them.
    bool TakesMeasure(const Measure& measure) const;
    // Applies wrap, font, colour, size and text, and shows the label; with a
    // measure (of another label) that TakesMeasure, its height is taken
    // instead of measuring the text again. Returns the measure it sized the
    // label by.
    Measure UpdateDiaplay(const Measure* measure = nullptr);
    void ClearDisplay();
    // ClearDisplay and hide for a label that is to be hidden: the same state
    // without showing it first; the measure as in UpdateDiaplay.
    Measure ClearHidden(const Measure* measure = nullptr);

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The text and its bounding rectangle in the label's length.
    QRect GetTextRect(const QString& text);
    // UpdateDiaplay; the label is made visible when show is set.
    Measure Apply(const Measure* measure, bool show);

    QString m_strText;
    QFont m_font;
    QColor m_color;
    bool m_bWrap;
    int m_nLabLength;
    bool m_bPressed;
};
