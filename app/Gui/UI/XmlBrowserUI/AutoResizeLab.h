// A label of fixed width that sizes its height to its text, can draw an icon
// before its first row and can cut its text to a height.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

#include <string>

class AutoResizeLab : public QLabel {
public:
    explicit AutoResizeLab(QWidget* parent = nullptr);
    AutoResizeLab(int fixWidth, int cellRowHeight, QWidget* parent = nullptr);
    ~AutoResizeLab() override;

    // When off, SetLabText only sets the (elided) text.
    void OpenAutoResize(bool on) { m_bAutoResize = on; }
    // Each ignores the values noted.
    void SetFixWidth(int width);             // 0 and below
    void SetCellRowHeight(int height);       // below 0
    void SetMinimumHeight(int height);       // 0 and below (the label's own minimum)
    void SetDrawIcon(bool draw) { m_bDrawIcon = draw; }
    // Loads the icon from the file (the path is Latin-1; the format is found
    // from the file). A missing or broken file leaves no icon.
    void SetIconPath(const std::string& path);

    int GetFixWidth() const { return m_nFixWidth; }
    int GetCellRowHeight() const { return m_nCellRowHeight; }
    int GetMinimumHeight() const { return m_nMinimumHeight; }
    bool IsDrawIcon() const { return m_bDrawIcon; }
    bool HasIcon() const { return !m_pixIcon.isNull(); }

    // Height of the text laid out in the fixed width.
    int CountTextHeight(const QString& text);
    int FontlineSpacing();
    // The cell row height (the line spacing without one), at least the
    // minimum height.
    int GetFirstRowHeight();
    // Sets the text and sizes the label to it (see the class comment).
    void SetLabText(const QString& text);
    // Cuts the text to the words that fit in height h: what does not fit is
    // blanked; below one line nothing stays (the icon goes too).
    void ResetSetTextByHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nFixWidth;
    int m_nCellRowHeight;
    bool m_bAutoResize;
    int m_nMinimumHeight;
    QPixmap m_pixIcon;
    bool m_bDrawIcon;
};
