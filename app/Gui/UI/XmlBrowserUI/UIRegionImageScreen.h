// The region of ImageScreen and ImageMenu objects: one picture placed by its
// alignment and cut by the region (regular mode) or stretched over the region
// (full screen); a note while the picture is still loading; digit, star and
// pound keys reported for the object's key links.
#pragma once

#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>

#include "XmlBrowserUI/UIRegionBase.h"
#include "ui/uitimer.h"

class CUIRegionImageScreen : public CUIRegionBase {
    Q_OBJECT

public:
    // Pictures announcing more pixels than this a side are not drawn.
    enum { kMaxImageSide = 4096 };

    explicit CUIRegionImageScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CUIRegionImageScreen() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    // The record is an XBImageScreenData; only its first image is drawn.
    void Update(void* record) override;

    void SetImageMode(IMAGE_MODE mode) { m_eImageMode = mode; }
    IMAGE_MODE GetImageMode() const { return m_eImageMode; }
    // The label's rectangle in regular mode: placed by the item's alignment
    // when the picture is smaller than the region, else at 0; never scaled.
    QRect ImageLabGeometry(const QSize& size, ImageItem* item);
    // Shows the item's picture (ready), defers the loading note (downloading
    // or scaling) or logs the failure.
    void DrawImage(IMAGE_MODE mode, ImageItem* item);

    QLabel* GetImageLabel() { return &m_labImage; }
    bool IsNotePending() const { return m_timerDelay.isActive(); }

public slots:
    void OnDelayMessageBox();

private:
    QLabel m_labImage;
    IMAGE_MODE m_eImageMode;
    platform::ui::CUiTimer m_timerDelay;
    QString m_strNote;
};
