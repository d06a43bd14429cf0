// Directory and image screens: objects pushed to the real browser logic, the
// pictures made here at known sizes and fetched by the browser from a local
// web server, keys pressed as the keypad sends them, on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Autoboard/AutopControl.h"
#include "Autoboard/autoboard_testing.h"
#include "Autoboard/zero_pages.h"
#include "AutoboardUI/autoboardui_api.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "XmlBrowserUI/DlgXMLBrowser.h"
#include "XmlBrowserUI/FrmTextMenu.h"
#include "XmlBrowserUI/TextMenuItem.h"
#include "XmlBrowserUI/UIRegionDirectory.h"
#include "XmlBrowserUI/UIRegionImageScreen.h"
#include "XmlBrowserUI/XMLBrowserUIFrame.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "local_servers.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "screen_test.h"
#include "xmlbrowserui_fixture.h"
#include "talk/call_flow.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"
#include "ui/msgbox.h"
#include "xb_flow.h"

// After the project's headers: the toolkit's macros stay out of them.
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const QColor kLeft(200, 30, 30);
const QColor kRight(30, 30, 200);

// A picture whose left half is kLeft and right half kRight.
QImage Picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kRight);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            image.setPixelColor(x, y, kLeft);
        }
    }
    return image;
}

std::string ImageObject(const std::string& url, const std::string& objectAttrs, const std::string& imageAttrs,
                        const std::string& rest = "", const char* kind = "ImageScreen")
{
    return std::string("<KorvaneIPPhone") + kind + " Beep=\"no\" " + objectAttrs + "><Image " + imageAttrs + ">" +
           url + "</Image>" + rest + "</KorvaneIPPhone" + kind + ">";
}

std::string DirectoryObject(const std::vector<std::pair<std::string, std::string>>& entries,
                            const std::string& softkeys = "")
{
    std::string xml = "<KorvaneIPPhoneDirectory Beep=\"no\"><Title>Phone book</Title>";
    for (const auto& e : entries) {
        xml += "<MenuItem><Prompt>" + e.first + "</Prompt><URI>" + e.second + "</URI></MenuItem>";
    }
    return xml + softkeys + "</KorvaneIPPhoneDirectory>";
}

class DirImageRegions : public xbuitest::BrowserScreenTest {
protected:
    void SetUp() override
    {
        BrowserScreenTest::SetUp();
        platform::ui::setMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            boxes.push_back(info);
            if (onBox) {
                onBox();
            }
            return boxResult;
        });
        xbtest::startWebServer(http);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        xbtest::useImageScaler(root);
    }
    void TearDown() override
    {
        // A fetch still held by the server is let go.
        for (const std::string& name : held) {
            http.AddFile("release-" + name, "");
        }
        Settle();
        calls.stop();
        BrowserScreenTest::TearDown();
        http.Stop();
    }

    // Pushes the object and waits until it is shown; its picture may still
    // be on its way.
    void PushOnly(const std::string& xml)
    {
        root.write("/tmp/XmlBrowserFile.xml", xml);
        msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
        platform::runUntilIdle();
        EXPECT_TRUE(platform::pumpUntil(
            [] {
                platform::ui::processScreenEvents();
                return Dialog() != nullptr && Dialog()->GetFrame()->GetCurrentRegion() != nullptr;
            },
            20000));
    }
    // Waits until no load is pending and no download runs.
    static bool Settle()
    {
        const bool idle = platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); }, 20000);
        platform::ui::processScreenEvents();
        return idle;
    }
    void AddPicture(const std::string& name, QSize size)
    {
        ASSERT_TRUE(Picture(size).save(QString::fromStdString(http.Root() + "/" + name), "PNG"));
    }

    static CUIRegionImageScreen* Image() { return Region<CUIRegionImageScreen>(); }
    static CUIRegionDirectory* Directory() { return Region<CUIRegionDirectory>(); }
    // The picture the image label shows (null when it shows none).
    static QPixmap Shown()
    {
        return Image() == nullptr ? QPixmap() : Image()->GetImageLabel()->pixmap(Qt::ReturnByValue);
    }
    // The paths the web server was asked for, in order.
    std::vector<std::string> Requested() const
    {
        std::vector<std::string> out;
        for (const std::string& line : http.Requests()) {
            const std::string mark = "\"path\": \"";
            const size_t at = line.find(mark);
            if (at != std::string::npos) {
                const size_t start = at + mark.size();
                out.push_back(line.substr(start, line.find('"', start) - start));
            }
        }
        return out;
    }
    void Shot(const std::string& name)
    {
        const std::string path = screenshotPath(name);
        ASSERT_TRUE(platform::ui::grabScreen(path));
        if (const char* keep = getenv("XB_KEEP_SHOTS")) {
            QImage(QString::fromStdString(path)).save(QString::fromStdString(std::string(keep) + "/" + name + ".png"));
        }
    }

    tatest::HttpServer http;
    callflow::Calls calls;
    std::vector<platform::ui::MessageBoxInfo> boxes;
    std::function<void()> onBox;
    int boxResult = MSGBOX_RESULT_REMOVED;
    std::vector<std::string> held;
};

// Where a picture lands: the object's mode and alignment, the picture's size,
// the label's rectangle and the size it is shown at.
TEST_F(DirImageRegions, PicturesArePlacedCutOrStretched)
{
    struct Case {
        const char* name;
        QSize picture;
        std::string objectAttrs;
        std::string imageAttrs;
        QRect label;
        QSize shown;
        bool local = false;  // a "bin" picture: handed over unscaled
    };
    const Case cases[] = {
        {"centred", {100, 50}, "mode=\"regular\"", "", {190, 91, 100, 50}, {100, 50}},
        {"top left", {100, 50}, "mode=\"regular\"", "verticalAlign=\"top\" horizontalAlign=\"left\"",
         {0, 0, 100, 50}, {100, 50}},
        {"bottom right", {100, 50}, "mode=\"regular\"", "verticalAlign=\"bottom\" horizontalAlign=\"right\"",
         {380, 182, 100, 50}, {100, 50}},
        // The browser fits a larger picture into the screen (480 x 240); the
        // region places it at 0 and cuts what is below its height.
        {"larger", {600, 300}, "mode=\"regular\"", "verticalAlign=\"bottom\" horizontalAlign=\"right\"",
         {0, 0, 480, 240}, {480, 240}},
        {"larger, unscaled", {600, 300}, "mode=\"regular\"", "type=\"bin\"", {0, 0, 600, 300}, {600, 300}, true},
        // Full screen: the whole screen, the aspect ratio not kept.
        {"full screen", {100, 50}, "mode=\"fullscreen\"", "", {0, 0, 480, 272}, {480, 272}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "picture" + std::to_string(++n) + ".png";
        if (c.local) {
            root.write("/tmp/" + name, "");
            ASSERT_TRUE(Picture(c.picture).save(QString::fromStdString(root.file("/tmp/" + name)), "PNG"));
            Push(ImageObject(name, c.objectAttrs, c.imageAttrs));
        } else {
            AddPicture(name, c.picture);
            Push(ImageObject(http.Url("/files/" + name), c.objectAttrs, c.imageAttrs));
        }
        ASSERT_NE(Image(), nullptr);
        const bool full = c.objectAttrs.find("fullscreen") != std::string::npos;
        EXPECT_EQ(Image()->size(), full ? QSize(480, 272) : QSize(480, 232));
        EXPECT_EQ(Dialog()->IsShowSoftkey(), !full);
        EXPECT_EQ(Image()->GetImageLabel()->geometry(), c.label);
        const QPixmap shown = Shown();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.size(), c.shown);
        const QImage pixels = shown.toImage();
        EXPECT_EQ(pixels.pixelColor(2, shown.height() / 2), kLeft);
        EXPECT_EQ(pixels.pixelColor(shown.width() - 3, shown.height() / 2), kRight);
        Shot(std::string("image_") + (full ? "fullscreen" : n == 1 ? "regular" : "case" + std::to_string(n)));
    }
}

TEST_F(DirImageRegions, AnImageMenuUsesTheSameRegion)
{
    AddPicture("menu.png", {100, 50});
    Push(ImageObject(http.Url("/files/menu.png"), "mode=\"regular\"", "", "", "ImageMenu"));
    ASSERT_NE(Image(), nullptr);
    EXPECT_EQ(Image()->GetElementType(), XET_IMAGEMENU);
    EXPECT_EQ(Image()->GetImageLabel()->geometry(), QRect(190, 91, 100, 50));
    EXPECT_THAT(Softkeys(), ElementsAre("Exit", "", "", ""));
}

// A ready picture that cannot be drawn leaves the region blank: no file, no
// picture in it, or one announcing more pixels than the phone may decode
// (checked before anything is decoded). The browser hands over a "bin"
// picture as it is, without fetching or scaling it.
TEST_F(DirImageRegions, PicturesThatCannotBeDrawnLeaveTheRegionBlank)
{
    root.write("/tmp/huge.png", "");
    QImage huge(10000, 10000, QImage::Format_Mono);
    huge.fill(0);
    ASSERT_TRUE(huge.save(QString::fromStdString(root.file("/tmp/huge.png")), "PNG"));
    ASSERT_LT(QFileInfo(QString::fromStdString(root.file("/tmp/huge.png"))).size(), 1048576) << "under the download limit";
    huge = QImage();
    ASSERT_TRUE(QImage(4097, 1, QImage::Format_Mono).save(QString::fromStdString(root.file("/tmp/wide.png")), "PNG"));
    ASSERT_TRUE(QImage(1, 4097, QImage::Format_Mono).save(QString::fromStdString(root.file("/tmp/tall.png")), "PNG"));
    ASSERT_TRUE(Picture({4096, 2}).save(QString::fromStdString(root.file("/tmp/edge.png")), "PNG"));
    root.write("/tmp/noise.png", std::string("\x89PNG\r\n\x1a\nnot a picture at all", 29));
    // A header announcing 100 x 50 and no picture data after it.
    const QByteArray whole = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Picture({100, 50}).save(&buffer, "PNG");
        return bytes;
    }();
    root.write("/tmp/cut.png", whole.left(40).toStdString());

    struct Case {
        const char* file;
        bool drawn;
        bool logged;  // "not drawn" log line
    };
    const Case cases[] = {
        {"missing.png", false, false}, {"noise.png", false, false}, {"cut.png", false, false},
        {"huge.png", false, true},     {"wide.png", false, true},   {"tall.png", false, true},
        {"edge.png", true, false},
    };
    for (const char* mode : {"regular", "fullscreen"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.file);
            platform::LogCapture log;
            Push(ImageObject(c.file, std::string("mode=\"") + mode + "\"", "type=\"bin\""));
            ASSERT_NE(Image(), nullptr);
            EXPECT_EQ(!Shown().isNull(), c.drawn);
            EXPECT_EQ(log.contains("pixels not drawn"), c.logged);
            EXPECT_TRUE(log.contains("Image load status [4]"));
            EXPECT_THAT(boxes, IsEmpty()) << "nothing is reported";
        }
    }
    EXPECT_THAT(Requested(), IsEmpty());
    Push(ImageObject("huge.png", "mode=\"regular\"", "type=\"bin\""));
    Shot("image_blank");
}

// Downloading: the note "Image loading. Please wait !" pops up under
// "Warning", both translated, once the update has finished, and stays up
// (modal) while the fetch goes on; the browser's next update takes it down
// and replaces the region under it, and the picture follows.
TEST_F(DirImageRegions, ALoadingPictureShowsTheNoteUntilThePictureIsThere)
{
    platform::ui::setTranslations({{"Warning", "Achtung"}, {"Image loading. Please wait !", "Bild wird geladen"}});
    AddPicture("late.png", {100, 50});
    held.push_back("late.png");
    PushOnly(ImageObject(http.Url("/held/late.png"), "mode=\"regular\"", ""));
    ASSERT_NE(Image(), nullptr);
    EXPECT_TRUE(Shown().isNull());
    EXPECT_TRUE(Image()->IsNotePending());
    EXPECT_THAT(boxes, IsEmpty()) << "not during the update";

    QPointer<CUIRegionImageScreen> loading(Image());
    boxResult = -1;
    onBox = [this] {
        Shot("image_loading");
        // Should the browser never take the note down, the test ends.
        QTimer::singleShot(20000, [] { MsgBox_RemoveAllPopupBox(MSGBOX_RESULT_CANCEL); });
        http.AddFile("release-late.png", "");
    };
    platform::advanceClock(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Achtung");
    EXPECT_EQ(boxes[0].text, "Bild wird geladen");
    EXPECT_EQ(boxes[0].type, MSGBOX_TYPE_NOTE);
    EXPECT_EQ(boxes[0].ms, -1) << "up until the browser takes it down";
    EXPECT_EQ(MsgBox_GetPopupBoxCount(), 0);
    platform::ui::processScreenEvents();
    EXPECT_TRUE(loading.isNull()) << "replaced while its note was up";

    ASSERT_TRUE(platform::pumpUntil(
        [] {
            platform::ui::processScreenEvents();
            return !Shown().isNull();
        },
        20000));
    EXPECT_EQ(Image()->GetImageLabel()->geometry(), QRect(190, 91, 100, 50));
    EXPECT_FALSE(Image()->IsNotePending());
    platform::advanceClock(10);
    EXPECT_EQ(boxes.size(), 1u) << "no note over the picture";
}

// A picture that cannot be fetched ends the loading state and leaves no
// note: refused at once (the failure is in before the note's delay runs
// out), or failing while the note is up.
TEST_F(DirImageRegions, AFailedPictureTakesTheLoadingNoteDown)
{
    const auto state = [] {
        XMLLogicToUIData data;
        if (!xmlbrowser_GetData(data) || data.pData == nullptr) {
            return -1;
        }
        KRList<ImageItem*>& items = static_cast<XBImageScreenData*>(data.pData)->listImageItem;
        return items.size() == 0 ? -1 : items.begin()->value->nLoadState;
    };
    boxResult = -1;
    // A note that comes up is counted and closed again.
    onBox = [] { QTimer::singleShot(0, [] { MsgBox_RemoveAllPopupBox(MSGBOX_RESULT_CANCEL); }); };
    // The failure's refresh replaces the downloading region while the
    // event loop does not run: its deletion waits, its note's delay runs out.
    root.write("/tmp/XmlBrowserFile.xml", ImageObject("gopher://127.0.0.1:1/x.png", "mode=\"regular\"", ""));
    msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
    ASSERT_TRUE(platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle() && Image() != nullptr; },
                                    20000));
    EXPECT_EQ(state(), IMAGE_LOAD_DOWNLOAD_FAILED);
    platform::advanceClock(10);
    platform::ui::processScreenEvents();
    EXPECT_THAT(boxes, IsEmpty()) << "no note comes up after the failure";
    EXPECT_EQ(MsgBox_GetPopupBoxCount(), 0);

    xmlbrowser_Exit();
    held.push_back("gone.png");
    // Should the browser never take the note down, the test ends.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { MsgBox_RemoveAllPopupBox(MSGBOX_RESULT_CANCEL); });
    onBox = [this, &safety] {
        safety.start(20000);
        // Released without the file: the server answers 404.
        http.AddFile("release-gone.png", "");
    };
    PushOnly(ImageObject(http.Url("/held/gone.png"), "mode=\"regular\"", ""));
    platform::advanceClock(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(MsgBox_GetPopupBoxCount(), 0) << "taken down by the failure";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(state(), IMAGE_LOAD_DOWNLOAD_FAILED);
    platform::advanceClock(10);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DirImageRegions, AFailedFetchIsOnlyLogged)
{
    platform::LogCapture log;
    Push(ImageObject(http.Url("/status/404"), "mode=\"regular\"", ""));
    ASSERT_NE(Image(), nullptr);
    EXPECT_TRUE(Shown().isNull());
    EXPECT_TRUE(log.contains("Image load fail."));
    EXPECT_FALSE(Image()->IsNotePending());
}

// Digits, star and pound follow the object's key links (107 with the key's
// character code) while the browser's window is the active one; OK follows
// doneAction (111). A digit while another window is active does nothing.
TEST_F(DirImageRegions, LinkKeysWorkOnlyInTheActiveWindow)
{
    AddPicture("keys.png", {100, 50});
    const std::string links = "<URIList base=\"" + http.Url("/files/") +
                              "\"><URI key=\"5\">five.xml</URI><URI key=\"*\">star.xml</URI>"
                              "<URI key=\"#\">pound.xml</URI><URI key=\"0\">zero.xml</URI></URIList>";
    const std::string object = ImageObject(http.Url("/files/keys.png"),
                                           "mode=\"regular\" doneAction=\"" + http.Url("/files/done.xml") + "\"", "",
                                           links);
    for (const char* name : {"five.xml", "star.xml", "pound.xml", "zero.xml", "done.xml"}) {
        http.AddFile(name, xbtest::textScreen(name));
    }
    struct Case {
        int key;
        const char* request;  // "" none
        bool active;
    };
    const Case cases[] = {
        {'5', "/files/five.xml", true},  {'*', "/files/star.xml", true}, {'#', "/files/pound.xml", true},
        {'0', "/files/zero.xml", true},  {'7', "", true},                {'5', "", false},
        {XB_KEY_OK, "/files/done.xml", true},
    };
    QWidget other;
    other.resize(10, 10);
    other.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.active ? " active" : " inactive"));
        Push(object);
        ASSERT_NE(Image(), nullptr);
        QApplication::setActiveWindow(c.active ? static_cast<QWidget*>(GetMainWndInstance()) : &other);
        ASSERT_EQ(Image()->isActiveWindow(), c.active);
        const size_t before = Requested().size();
        platform::LogCapture log;
        Key(c.key);
        Settle();
        const std::vector<std::string> seen = Requested();
        const std::vector<std::string> after(seen.begin() + static_cast<long>(before), seen.end());
        if (*c.request == '\0') {
            EXPECT_THAT(after, IsEmpty());
            EXPECT_NE(Image(), nullptr) << "still the picture";
        } else {
            EXPECT_THAT(after, ElementsAre(c.request));
            EXPECT_EQ(xbtest::topTitle(), std::string(c.request).substr(7));
        }
        const bool linkKey = c.key != XB_KEY_OK && c.active;
        EXPECT_EQ(log.contains("XB_ATCION_TYPE(107)"), linkKey);
    }
}

TEST_F(DirImageRegions, LockInSwallowsTheDigits)
{
    AddPicture("locked.png", {100, 50});
    http.AddFile("five.xml", xbtest::textScreen("five"));
    Push(ImageObject(http.Url("/files/locked.png"), "mode=\"regular\" LockIn=\"yes\"", "",
                     "<URIList base=\"" + http.Url("/files/") + "\"><URI key=\"5\">five.xml</URI></URIList>"));
    ASSERT_NE(Image(), nullptr);
    QApplication::setActiveWindow(GetMainWndInstance());
    platform::LogCapture log;
    Key('5');
    Settle();
    EXPECT_FALSE(log.contains("XB_ATCION_TYPE(107)"));
    EXPECT_NE(Image(), nullptr);
}

// The directory: title above the entries, default soft keys, star and pound
// (120 with the focused entry, nothing dialled), Dial on the focused entry
// places the call, line and hook keys through the base.
TEST_F(DirImageRegions, TheDirectoryShowsItsEntriesAndDialsTheFocusedOne)
{
    calls.start(root);
    callflow::registerLine(0);
    Push(DirectoryObject({{"Ann", "201"}, {"Bob", "202"}, {"Carl", "203"}}));
    CUIRegionDirectory* directory = Directory();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->GetTitle()->text().toStdString(), "Phone book");
    CFrmTextMenu* list = directory->GetList();
    EXPECT_EQ(list->geometry().top(), directory->GetTitle()->height());
    EXPECT_EQ(list->geometry().bottom(), CUIRegionDirectory::kListBottom);
    std::vector<std::string> rows;
    for (int i = 0; i < CFrmTextMenu::kRowCount; ++i) {
        if (list->GetRow(i)->isVisibleTo(list) && !list->GetRow(i)->text().isEmpty()) {
            rows.push_back(list->GetRow(i)->text().toStdString());
        }
    }
    EXPECT_THAT(rows, ElementsAre("Ann", "Bob", "Carl")) << "entries are never numbered";
    EXPECT_THAT(Softkeys(), ElementsAre("Dial", "Previous", "Next", "Exit"));
    Shot("directory");

    Key(XB_KEY_DOWN);
    Key(XB_KEY_DOWN);
    EXPECT_EQ(directory->GetCurrentItem(), 2);
    for (int key : {XB_KEY_STAR, XB_KEY_POUND}) {
        SCOPED_TRACE(key);
        platform::LogCapture log;
        Key(key);
        EXPECT_TRUE(log.contains("XB_ATCION_TYPE(120)"));
        EXPECT_EQ(Directory(), directory) << "the directory stays";
        EXPECT_EQ(directory->GetCurrentItem(), 2) << "the focus stays on its entry";
    }
    EXPECT_THAT(callflow::placedCalls(), IsEmpty());

    // The Dial soft key, as the bar reports it.
    qSoftButton* dial = GetMainWndInstance()->GetSoftButton(0);
    ASSERT_NE(dial, nullptr);
    Dialog()->OnSoftKeyAction(dial);
    platform::runUntilIdle();
    platform::ui::processScreenEvents();
    const std::vector<std::string> placed = callflow::placedCalls();
    EXPECT_THAT(placed, ElementsAre(HasSubstr("call(0, sip:203@"))) << "the focused entry's number";
    EXPECT_EQ(Dialog(), nullptr) << "the browser closed";
}

// Under the zero-touch wizard the keys are the wizard's: a browser left under
// it dials nothing on off-hook or hands-free, and an address change that
// raises the wizard for a redirect closes the browser first.
TEST_F(DirImageRegions, TheHookKeysDoNothingUnderTheWizard)
{
    // The wizard's flow is forgotten again whatever happens here; its
    // retries do not wait.
    struct Cleanup {
        ~Cleanup()
        {
            autoboard_testing::Reset();
            platform::setSleepHandler(nullptr);
        }
    } cleanup;
    platform::setSleepHandler([](unsigned int) {});
    calls.start(root);
    callflow::registerLine(0);
    Autoboard_RegisterDlgClass();
    Push(DirectoryObject({{"Ann", "201"}, {"Bob", "202"}}));
    ASSERT_NE(Directory(), nullptr);
    ASSERT_TRUE(Autoboard_OpenDlg(zero::kPageMain, false));
    platform::ui::processScreenEvents();
    ASSERT_NE(UIManager_GetTopWindow(), static_cast<CBaseDialog*>(Dialog()));
    for (int key : {XB_KEY_OFFHOOK, XB_KEY_HANDFREE}) {
        Key(key);
    }
    platform::runUntilIdle();
    EXPECT_THAT(callflow::placedCalls(), IsEmpty()) << "no call to an entry nobody sees";
    ASSERT_NE(Dialog(), nullptr) << "the browser stays open under the wizard";
    Autoboard_Destroy();
    platform::ui::processScreenEvents();

    // A redirect run started by an address change.
    tatest::ClosedPort closed;
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n"
                                            "wan_ip = 10.0.0.5\n");
    root.write("/phone/factory/system/system.ini",
               "[Redirect]\nServer = http://127.0.0.1:" + std::to_string(closed.Port()) + "\n");
    configParser_SetConfigInt("RedirectEnable", 1);
    GetAutopController();
    Push(DirectoryObject({{"Carl", "203"}}));
    ASSERT_NE(Directory(), nullptr);
    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    platform::runUntilIdle();
    platform::ui::processScreenEvents();
    EXPECT_TRUE(GetAutopController()->IsInRedirect());
    EXPECT_EQ(Dialog(), nullptr) << "the browser closed before the wizard came up";
    XMLLogicToUIData top;
    EXPECT_FALSE(xmlbrowser_GetData(top)) << "no object left open";
    Key(XB_KEY_OFFHOOK);
    platform::runUntilIdle();
    EXPECT_THAT(callflow::placedCalls(), IsEmpty());
}

}  // namespace
