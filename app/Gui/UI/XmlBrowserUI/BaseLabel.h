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

    // The height of the text laid out in the label's length.
    int GetTextHeight(const QString& text);
    // The label's height for its text: wrapped, whole rows of 30 pixels with
    // one row to spare; one line, the elided text's height and 2.
    int GetAutoResizeHeight();
    // Applies wrap, font, colour, size and text, and shows the label.
    void UpdateDiaplay();
    void ClearDisplay();

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_strText;
    QFont m_font;
    QColor m_color;
    bool m_bWrap;
    int m_nLabLength;
    bool m_bPressed;
};
