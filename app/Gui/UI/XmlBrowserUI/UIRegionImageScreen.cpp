/*
 * Draws one picture in a region, or schedules a loading note while the picture is not ready.
 * Update sets the mode and a starting label size, then DrawImage acts on the load state of the
 * first image: a ready file is measured, decoded and placed or stretched, a pending one starts the
 * single-shot timer, and another state is only logged. The timer leads to a modal message box,
 * which is why the note is not raised inside Update. Digit, star and pound keys are reported to
 * the browser logic once the common key handling has passed them on.
 */
#include "XmlBrowserUI/UIRegionImageScreen.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>

#include "XmlBrowser/Elements/ElementDefine.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/msgbox.h"

namespace {

const int kScreenWidth = 480;
const int kScreenHeight = 272;
const char kLoadingNote[] = "Image loading. Please wait !";

// Digits, star and pound: the keys of the object's key links.
bool IsLinkKey(int key)
{
    // Qt's codes for these keys equal their ASCII values, so '0' to '9' covers codes 48 to 57.
    return (key >= '0' && key <= '9') || key == XB_KEY_STAR || key == XB_KEY_POUND;
}

// The picture of a device file, or a null one. The size the file announces is
// read first: a small file can announce more pixels than the phone can hold,
// and such a picture is never decoded.
QPixmap LoadPicture(const std::string& devicePath)
{
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(platform::devicePath(devicePath))));
    // The format is taken from the file's bytes, so a wrong or absent name extension does not
    // matter.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A file that cannot be opened or whose size cannot be read ends here, and the caller gets a
    // null picture.
    if (!size.isValid()) {
        return QPixmap();
    }
    // Each side is checked by itself: 4096 x 4096 is still decoded, which takes 64 MiB at four
    // bytes a pixel, while 4097 x 1 is refused.
    if (size.width() > CUIRegionImageScreen::kMaxImageSide || size.height() > CUIRegionImageScreen::kMaxImageSide) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_WARNING, "image of %d x %d pixels not drawn (at most %d x %d)\n",
                size.width(), size.height(), static_cast<int>(CUIRegionImageScreen::kMaxImageSide),
                static_cast<int>(CUIRegionImageScreen::kMaxImageSide));
        return QPixmap();
    }
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace

CUIRegionImageScreen::CUIRegionImageScreen(QWidget* parent, Qt::WindowFlags flags)
    : CUIRegionBase(parent, flags), m_eImageMode(IMAGE_MODE_FULLSCREEN)
{
    // The label is a member and also a child. Members are destroyed before QWidget's destructor
    // deletes children, and the label then leaves the parent's child list, so it is not deleted
    // twice.
    m_labImage.setParent(this);
    m_timerDelay.setSingleShot(true);
    connect(&m_timerDelay, &platform::ui::CUiTimer::timeout, this, &CUIRegionImageScreen::OnDelayMessageBox);
}

CUIRegionImageScreen::~CUIRegionImageScreen()
{
    m_timerDelay.stop();
}

void CUIRegionImageScreen::Update(void* record)
{
    XBImageScreenData* data = static_cast<XBImageScreenData*>(record);
    if (data == nullptr) {
        return;
    }
    bLockIn = data->stAttr.bLockIn;
    SetImageMode(data->stAttr.eImageMode);
    if (m_eImageMode == IMAGE_MODE_FULLSCREEN) {
        // This size holds only until a ready picture is drawn; DrawImage then uses the region's
        // own width and height.
        m_labImage.setGeometry(0, 0, kScreenWidth, kScreenHeight);
    } else {
        m_labImage.setGeometry(0, 0, width(), height());
    }
    // With an empty list nothing is drawn and the label keeps the picture it had.
    if (data->listImageItem.size() > 0) {
        DrawImage(m_eImageMode, data->listImageItem.begin()->value);
    }
    nTimeout = data->stAttr.nTimeout;
    SetSoftkey(data->vecSoftkey);
}

QRect CUIRegionImageScreen::ImageLabGeometry(const QSize& size, ImageItem* item)
{
    if (item == nullptr) {
        return QRect();
    }
    const int w = width();
    const int h = height();
    int x = 0;
    // The axes are handled separately, and an offset is set only where the picture is smaller. In
    // a 480 x 272 region a centred 200 x 100 picture gets x = 140 and y = 86. One 600 wide stays
    // at x = 0, and the region cuts off its last 120 columns.
    if (size.width() < w) {
        if (item->nHorizontalAlign == IMAGE_ALIGN_CENTER) {
            x = (w - size.width()) / 2;
        } else if (item->nHorizontalAlign == IMAGE_ALIGN_RIGHT) {
            x = w - size.width();
        }
    }
    int y = 0;
    if (size.height() < h) {
        if (item->nVerticalAlign == IMAGE_ALIGN_MIDDLE) {
            y = (h - size.height()) / 2;
        } else if (item->nVerticalAlign == IMAGE_ALIGN_BOTTOM) {
            y = h - size.height();
        }
    }
    const QRect rect(x, y, size.width(), size.height());
    const char stars[] = "******************qt about ImageScreen log***********************************\n";
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "%s", stars);
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "RegionSize(width = %d, height = %d)\n", w, h);
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "rect(x = %d, y = %d, width = %d, height = %d)\n", rect.x(), rect.y(),
            rect.width(), rect.height());
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "imageSize(width = %d, height = %d)\n", size.width(), size.height());
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "%s", stars);
    return rect;
}

void CUIRegionImageScreen::DrawImage(IMAGE_MODE mode, ImageItem* item)
{
    if (item == nullptr) {
        return;
    }
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CUIRegionImageScreen::DrawImage\n");
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "Image load status [%d]\n", item->nLoadState);
    switch (item->nLoadState) {
    case IMAGE_LOAD_READY: {
        const QPixmap picture = LoadPicture(item->strLocalPath);
        if (picture.isNull()) {
            return;
        }
        if (mode == IMAGE_MODE_REGULAR) {
            const QRect rect = ImageLabGeometry(picture.size(), item);
            // QRect's right edge is x + width - 1, so an empty rectangle has right below left and
            // fails this test.
            if (rect.right() >= rect.left() && rect.bottom() >= rect.top()) {
                m_labImage.setGeometry(rect);
                m_labImage.setPixmap(picture);
            }
        } else if (mode == IMAGE_MODE_FULLSCREEN) {
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(0, 0, 0, 0));
            m_labImage.setPalette(palette);
            // The label must be resized before its size is used as the scaling target below. Both
            // sides are stretched freely: a 100 x 100 picture in a 480 x 272 region grows 4.8
            // times across and 2.72 times down.
            m_labImage.setGeometry(0, 0, width(), height());
            m_labImage.setPixmap(picture.scaled(m_labImage.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        break;
    }
    case IMAGE_LOAD_DOWNLOADING:
    case IMAGE_LOAD_SCALING:
        // The note pops up once the update that shows this region is done.
        m_strNote = kLoadingNote;
        m_timerDelay.start(1);
        break;
    default:
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "Image load fail.\n");
        break;
    }
}

void CUIRegionImageScreen::OnDelayMessageBox()
{
    m_timerDelay.stop();
    // A region the frame has let go of (its deletion deferred) is no
    // screen any more: the state it drew may have settled since, and no
    // later refresh would take its note down.
    if (parentWidget() == nullptr) {
        return;
    }
    // Modal: the region may be replaced while the note is up, so nothing of
    // it is touched once the box returns.
    const QString title = CLanguageHelper::TranslateText("Warning");
    const QString text = CLanguageHelper::TranslateText(m_strNote);
    MsgBox_PopupMessageBox(title, text, MSGBOX_TYPE_NOTE, -1, "", "", "");
}

bool CUIRegionImageScreen::eventFilter(QObject* object, QEvent* event)
{
    // Keys are ignored while another window, such as a message box, is the active one.
    if (event == nullptr || event->type() != QEvent::KeyPress || !isActiveWindow()) {
        return false;
    }
    // Under lock-in this swallows digits, star and pound, so the key links below work only on an
    // unlocked page. OK still gets through.
    if (OnKeyPress(object, event)) {
        return true;
    }
    int key = static_cast<QKeyEvent*>(event)->key();
    if (IsLinkKey(key)) {
        xmlbrowser_OnAction(GetElementID(), XB_ACTION_DIGIT_KEY, &key);
        return true;
    }
    if (key == XB_KEY_OK) {
        emit RegionAction(REGION_ACTION_CLICK_ITEM);
        return true;
    }
    return false;
}
