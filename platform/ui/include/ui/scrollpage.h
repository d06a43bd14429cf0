// Scroll containers and the scrolling label of the screens framework.
#pragma once

#include <QLabel>
#include <QRect>
#include <QScrollArea>

namespace platform {
namespace ui {
class CUiTimer;
}
}  // namespace platform

// A vertical scroll page holding one child page. The phone's arrow keys
// scroll it: Up and Down by the single step, Left and Right by the page step.
class CP5XScrollPage : public QScrollArea {
    Q_OBJECT

public:
    explicit CP5XScrollPage(QWidget* parent = nullptr);

    // The child page (owned by the scroll page from now on); height > 0 also
    // sets the page's height. With fitWidth the page takes the viewport's
    // width.
    void SetChildPage(QWidget* page, int height, bool fitWidth);
    QWidget* GetChildPage() const { return widget(); }
    // Makes the scroll page h pixels high (its width stays); step becomes the
    // single step when positive.
    void AutoResizeByHeight(int height, int step);
    void SetSingleStep(int step);
    void SetPageStep(int step);
    // Scrolls for an arrow key (Qt key code); true when the key is one.
    bool ProcessPhonekey(int key);
};

// A scroll page of a form: it follows the focus of the child page.
class CScrollPage : public QScrollArea {
    Q_OBJECT

public:
    explicit CScrollPage(QWidget* parent = nullptr);
    void SetChildPage(QWidget* page, int height, bool fitWidth);

public slots:
    // Scrolls so that the rectangle (in the child page) is visible.
    void OnChildPageFocusWgtChange(QRect rect);
};

// A one-line label whose text, when wider than the label, runs from right to
// left, one step every 300 ms, while the label is shown.
class qScrollTextLabel : public QLabel {
    Q_OBJECT

public:
    explicit qScrollTextLabel(QWidget* parent = nullptr);
    ~qScrollTextLabel() override;
    void SetScrollText(const QString& text);
    bool IsScrolling() const;
    // Pixels the text is moved left by now.
    int ScrollOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step();
    void Restart();

    platform::ui::CUiTimer* m_timer;
    int m_offset = 0;
};
