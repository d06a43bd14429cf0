// The load pipeline against a local HTTP server: objects downloaded and
// parsed, the failures and their message boxes, credentials, cancelling,
// the image scaling script and wave files.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "config/configParser.h"
#include "local_servers.h"
#include "platform/log_capture.h"
#include "talk/call_flow.h"
#include "qel/paths.h"
#include "xb_flow.h"

// After the project's headers: the toolkit's macros stay out of them.
#include <QImage>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The browser's temporary object files left under /tmp.
std::vector<std::string> loadFilesLeft(const phonetest::TestRoot& root)
{
    // The error code keeps the iterator from throwing where the test root has no /tmp yet; the
    // list is then empty, which the callers read as nothing left behind.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root.file("/tmp"), ec)) {
        const std::string name = entry.path().filename().string();
        // 14 is the length of "XmlBrowserFile", so any number or ending after that prefix counts.
        if (name.compare(0, 14, "XmlBrowserFile") == 0) {
            out.push_back(name);
        }
    }
    return out;
}

class LoadPipelineTest : public xbtest::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        xbtest::startWebServer(http);
    }
    // The browser goes down while the server still runs; the server stops last.
    void TearDown() override
    {
        BrowserTest::TearDown();
        http.Stop();
    }
    // An object of exactly size bytes (a text screen padded by a comment).
    static std::string objectOfSize(size_t size)
    {
        // Size has to be at least the length of head and tail together, or the unsigned
        // subtraction below wraps round. The padding letter keeps "--" out of the comment, so the
        // object stays well-formed at any length.
        const std::string head = xbtest::textScreen("Big") + "<!--";
        const std::string tail = "-->";
        return head + std::string(size - head.size() - tail.size(), 'p') + tail;
    }

    tatest::HttpServer http;
    // Objects held on the server (/held/<name>) stay in flight until released.
    tatest::HeldAnswersWait heldAnswersWait_;
};

TEST_F(LoadPipelineTest, ObjectsAndTheirFailures)
{
    http.AddFile("menu.xml", xbtest::textScreen("Loaded"));
    http.AddFile("broken.xml", "<KorvaneIPPhoneTextScreen>");
    // 1,048,576 bytes is 1024 * 1024, the largest object that still loads; the /big/1048577 case
    // is one byte more and ends in message 9.
    http.AddFile("exact.xml", objectOfSize(1048576));
    // The calls of a load that succeeds: the waiting box appears, goes again, and the window is
    // drawn. A failed download also closes the box before its own message, while a parse failure
    // puts message 6 up with no closing call between.
    const std::vector<std::string> shown = {"XmlBrowserUI_ShowMessage(1, 0)", "XmlBrowserUI_DestroyMessage()",
                                            "XmlBrowserUI_UpdateWnd()"};
    struct Case {
        std::string path;
        std::vector<std::string> screens;
        std::string title;
    };
    const Case cases[] = {
        {"/files/menu.xml", shown, "Loaded"},
        {"/files/exact.xml", shown, "Big"},
        {"/status/404",
         {"XmlBrowserUI_ShowMessage(1, 0)", "XmlBrowserUI_DestroyMessage()", "XmlBrowserUI_ShowMessage(3, 3000)"},
         ""},
        {"/files/broken.xml", {"XmlBrowserUI_ShowMessage(1, 0)", "XmlBrowserUI_ShowMessage(6, 3000)"}, ""},
        // The download layer stops a body one byte past the limit.
        {"/big/1048577",
         {"XmlBrowserUI_ShowMessage(1, 0)", "XmlBrowserUI_DestroyMessage()", "XmlBrowserUI_ShowMessage(9, 3000)"},
         ""},
        {"/big/3000000",
         {"XmlBrowserUI_ShowMessage(1, 0)", "XmlBrowserUI_DestroyMessage()", "XmlBrowserUI_ShowMessage(9, 3000)"},
         ""},
    };
    // Each case starts from an empty journal and ends with xmlbrowser_Exit. Without the exit, the
    // object of an earlier case could still be on top and the failing cases, which expect an empty
    // title, would see it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        platform::journal::clear();
        EXPECT_EQ(xmlbrowser_Enter(http.Url(c.path).c_str(), false), 1);
        // A load that has not finished would make the checks below compare half a call list, so
        // the test stops here instead.
        ASSERT_TRUE(settle());
        EXPECT_THAT(xbtest::screenCalls(), ElementsAreArray(c.screens));
        EXPECT_EQ(xbtest::topTitle(), c.title);
        EXPECT_THAT(loadFilesLeft(root), IsEmpty()) << "downloaded files go once they served";
        xmlbrowser_Exit();
    }
}

// Two objects are stacked, then a third load comes with the second argument true. It has to close
// both, which gives two XmlBrowserUI_ExitXBDlg calls, and leave its own object as the only one.
TEST_F(LoadPipelineTest, ALoadWithExitFirstReplacesTheOpenObjects)
{
    http.AddFile("a.xml", xbtest::textScreen("A"));
    http.AddFile("b.xml", xbtest::textScreen("B"));
    xmlbrowser_Enter(http.Url("/files/a.xml").c_str(), false);
    settle();
    xmlbrowser_Enter(http.Url("/files/b.xml").c_str(), false);
    settle();
    const int b = xbtest::topId();
    platform::journal::clear();
    xmlbrowser_Enter(http.Url("/files/a.xml").c_str(), true);
    settle();
    EXPECT_EQ(platform::journal::entriesStartingWith("XmlBrowserUI_ExitXBDlg(").size(), 2u);
    EXPECT_EQ(xbtest::topTitle(), "A");
    // The title alone would not do, as the bottom object was an A too; a new id shows that B is no
    // longer on top.
    EXPECT_NE(xbtest::topId(), b);
    xmlbrowser_OnAction(xbtest::topId(), XB_ACTION_EXIT, nullptr);
    EXPECT_EQ(xbtest::topId(), -1) << "it stands alone";
}

// Were the flag shared between loads, the later false would overwrite the true of the held load.
// The first A would then survive and three titles would come out: A, A and Held.
TEST_F(LoadPipelineTest, EachLoadKeepsItsOwnExitFirstFlag)
{
    http.AddFile("a.xml", xbtest::textScreen("A"));
    http.AddFile("held.xml", xbtest::textScreen("Held"));
    xmlbrowser_Enter(http.Url("/files/a.xml").c_str(), false);
    settle();
    // The replacing load is still on its way when a stacking one starts.
    xmlbrowser_Enter(http.Url("/held/held.xml").c_str(), true);
    xmlbrowser_Enter(http.Url("/files/a.xml").c_str(), false);
    // Creating this file in the server's root lets the held answer go; both loads then finish in
    // whatever order they arrive.
    tatest::WriteFile(http.Root() + "/release-held.xml", "");
    settle();
    std::vector<std::string> titles;
    // Closes the objects from the top down and notes each title, until topId gives -1 for an empty
    // stack.
    while (xbtest::topId() != -1) {
        titles.push_back(xbtest::topTitle());
        xmlbrowser_OnAction(xbtest::topId(), XB_ACTION_EXIT, nullptr);
    }
    // The first A was replaced by Held; the second A (stacked) may have
    // arrived before or after it.
    std::sort(titles.begin(), titles.end());
    // If Held arrives first, it removes the first A and the second A is stacked on it: A and Held.
    // If the second A arrives first, Held removes both and stands alone.
    EXPECT_THAT(titles, ::testing::AnyOf(ElementsAre("A", "Held"), ElementsAre("Held")));
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Held"), 1);
}

TEST_F(LoadPipelineTest, CredentialsGoOnlyToAServerThatAsks)
{
    configParser_SetConfigString("XmlBrowserUser", "xbuser");
    configParser_SetConfigString("XmlBrowserPassword", "xb-secret-9");
    http.AddFile("menu.xml", xbtest::textScreen("Private"));
    // Capturing starts before the first load, so the log check at the end covers both downloads.
    platform::LogCapture log;
    xmlbrowser_Enter(http.Url("/files/menu.xml").c_str(), false);
    settle();
    // Both loads show the title "Private". Without this exit the title check below could pass on
    // the object of the first one.
    xmlbrowser_Exit();
    xmlbrowser_Enter(http.Url("/auth/eGJ1c2VyOnhiLXNlY3JldC05/menu.xml").c_str(), false);
    settle();
    EXPECT_EQ(xbtest::topTitle(), "Private");

    // Three requests are expected in all: the plain file, the protected file asked for without
    // credentials, and the same file again with them after the refusal.
    std::vector<std::string> withCredentials;
    std::vector<std::string> without;
    for (const std::string& request : http.Requests()) {
        (request.find("Authorization") != std::string::npos ? withCredentials : without).push_back(request);
    }
    ASSERT_EQ(withCredentials.size(), 1u);
    EXPECT_THAT(withCredentials[0], HasSubstr("/auth/"));
    ASSERT_EQ(without.size(), 2u) << "the plain file and the first, refused request";
    EXPECT_THAT(without[0], HasSubstr("/files/menu.xml"));
    EXPECT_EQ(log.all().find("xb-secret-9"), std::string::npos) << "the password is no log text";
}

TEST_F(LoadPipelineTest, CancellingWhileDownloadingDropsTheResult)
{
    http.AddFile("late.xml", xbtest::textScreen("Late"));
    platform::LogCapture log;
    xmlbrowser_Enter(http.Url("/held/late.xml").c_str(), false);
    // The cancel has to hit a download in flight, so the test first waits, up to 10 seconds, until
    // the request has reached the server.
    ASSERT_TRUE(platform::pumpUntil([this] { return !http.Requests().empty(); }, 10000));
    xmlbrowser_CancelDownload();
    // Cleared after the cancel, so the journal holds only what the late answer brings about and
    // not the box of the load itself.
    platform::journal::clear();
    tatest::WriteFile(http.Root() + "/release-late.xml", "");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log.contains("abandon download result"));
    EXPECT_THAT(xbtest::screenCalls(), IsEmpty()) << "no box, no element";
    EXPECT_EQ(xbtest::topId(), -1);
    EXPECT_THAT(loadFilesLeft(root), IsEmpty());
}

TEST_F(LoadPipelineTest, TwoLoadsOfOneUrlMakeOneObject)
{
    http.AddFile("menu.xml", xbtest::textScreen("Once"));
    platform::LogCapture log;
    xmlbrowser_Enter(http.Url("/files/menu.xml").c_str(), false);
    xmlbrowser_Enter(http.Url("/files/menu.xml").c_str(), false);
    // The second load starts before the first has settled, and the same URL adds no second entry.
    // One result uses up the entry; the other finds none, is dropped with the log line checked
    // below, and its file goes as well.
    EXPECT_EQ(CXMLBrowserLoadMng::GetInstance()->PendingCount(), 1u);
    settle();
    EXPECT_EQ(xbtest::topTitle(), "Once");
    xmlbrowser_OnAction(xbtest::topId(), XB_ACTION_EXIT, nullptr);
    EXPECT_EQ(xbtest::topId(), -1) << "one element only";
    EXPECT_TRUE(log.contains("abandon download result"));
    EXPECT_THAT(loadFilesLeft(root), IsEmpty());
}

// The playing time is one millisecond per 8 bytes and one more: 8,000 / 8 + 1 = 1,001 ms.
// GetWavFile gives the path while the wave plays and an empty text afterwards.
TEST_F(LoadPipelineTest, AWaveFilePlaysForItsLengthAndIsDeleted)
{
    http.AddFile("tone.wav", std::string(8000, 'w'));
    EXPECT_TRUE(CElementManager::GetInstance()->LoadWav(http.Url("/files/tone.wav").c_str(), LOAD_OPT_DOWNLOAD));
    settle();
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    const std::string wave = manager->GetWavFile();
    ASSERT_FALSE(wave.empty());
    EXPECT_EQ(CXMLBrowserLoadMng::GetInstance()->PendingCount(), 0u) << "the entry left with its result";
    EXPECT_TRUE(root.exists(wave));
    // At 1,000 ms the wave must still be playing; the single millisecond after it ends the play
    // and deletes the file, so the clock steps pin the exact end.
    platform::advanceClock(1000);
    EXPECT_EQ(manager->GetWavFile(), wave) << "8,000 bytes play for 1,001 ms";
    platform::advanceClock(1);
    EXPECT_EQ(manager->GetWavFile(), "");
    EXPECT_FALSE(root.exists(wave));
}

class WavePlayTest : public xbtest::BrowserTest {
protected:
    void TearDown() override
    {
        calls.stop();
        BrowserTest::TearDown();
    }
    callflow::Calls calls;
};

TEST_F(WavePlayTest, OneWaveAtATimeAndNoneFromNothingOrDuringACall)
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    root.write("/tmp/w1.wav", std::string(800, 'a'));
    root.write("/tmp/w2.wav", std::string(1600, 'b'));
    manager->PlayWav("/tmp/w1.wav");
    // A new wave does not wait for the old one: the first is stopped, its file deleted, and the
    // second takes its place.
    manager->PlayWav("/tmp/w2.wav");
    EXPECT_FALSE(root.exists("/tmp/w1.wav")) << "the first wave stopped and went";
    EXPECT_EQ(manager->GetWavFile(), "/tmp/w2.wav");
    // 1,600 bytes play for 1,600 / 8 + 1 = 201 ms.
    platform::advanceClock(201);
    EXPECT_EQ(manager->GetWavFile(), "");

    // An empty file is not played but is deleted all the same, so a caller need not clean up; a
    // missing one changes nothing.
    root.write("/tmp/empty.wav", "");
    manager->PlayWav("/tmp/empty.wav");
    manager->PlayWav("/tmp/missing.wav");
    EXPECT_EQ(manager->GetWavFile(), "");
    EXPECT_FALSE(root.exists("/tmp/empty.wav"));

    calls.start(root);
    calls.ended(1);
    root.write("/tmp/w3.wav", std::string(800, 'c'));
    manager->PlayWav("/tmp/w3.wav");
    // These 800 bytes would otherwise play for 101 ms and the clock has not moved, so an empty
    // name means that the play never began. The file goes even though it was refused.
    EXPECT_EQ(manager->GetWavFile(), "");
    EXPECT_FALSE(root.exists("/tmp/w3.wav"));
}

// The scaling job with a script that answers as the case says.
class ImageScaleTest : public phonetest::RootedTest {
protected:
    // The script writes each argument on a line of its own to /tmp/args, then its answer to
    // /tmp/imageScale.out. With an empty answer it leaves the answer file alone. The answer is a
    // printf format, so "1\\n" in the table becomes a 1 and a line break.
    void writeScript(const std::string& answer)
    {
        const std::string args = root.file("/tmp/args");
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + "'\n";
        if (!answer.empty()) {
            script += "printf '" + answer + "' > '" + root.file("/tmp/imageScale.out") + "'\n";
        }
        root.write("/phone/scripts/imageScale.sh", script);
        // The script is written as a plain file and needs the execute bits before it can be
        // started as a program.
        chmod(root.file("/phone/scripts/imageScale.sh").c_str(), 0755);
    }
    static CompressImgParam request(int width, int height, int limit = 0)
    {
        CompressImgParam p;
        p.strOutPath = "/tmp/scaled.png";
        p.nWidth = width;
        p.nHeight = height;
        p.nSizeLimit = limit;
        return p;
    }
};

TEST_F(ImageScaleTest, TheScriptsAnswerDecides)
{
    // The blank and the semicolon would split this name if a shell read the command line; the
    // argument check below expects it in one piece.
    const std::string image = "/tmp/a b;touch pwned.png";
    root.write(image, "image bytes");
    struct Case {
        std::string answer;
        int width;
        std::string image;
        int code;
        bool ran;
    };
    // Only the exact answer "1" is success. "2" gives code 3; no answer, or a 1 with a line break,
    // gives 4. A width of 0 (code 2) and a missing image (code 1) are found before the script is
    // started, hence ran is false.
    const Case cases[] = {
        {"1", 40, image, 0, true},        {"2", 40, image, 3, true}, {"", 40, image, 4, true},
        {"1\\n", 40, image, 4, true},     {"1", 0, image, 2, false}, {"1", 40, "/tmp/none.png", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + " " + std::to_string(c.width) + " " + c.image);
        writeScript(c.answer);
        ::remove(root.file("/tmp/args").c_str());
        // This old "1" must not decide: in the row with the empty answer the script writes
        // nothing, and the job still has to end with 4 and not 0.
        root.write("/tmp/imageScale.out", "1");  // an answer of an earlier run
        CImageCompressAction job(c.image, request(c.width, 30, 5000));
        job.Exec();
        EXPECT_EQ(job.GetErrorCode(), c.code);
        EXPECT_EQ(job.GetParam()->bResult, c.code == 0);
        EXPECT_EQ(root.exists("/tmp/args"), c.ran);
        if (c.ran) {
            // The order that the script relies on: source, width, height, target, size limit. Both
            // paths arrive as full host paths below the test root.
            EXPECT_EQ(root.read("/tmp/args"), root.file(image) + "\n40\n30\n" + root.file("/tmp/scaled.png") + "\n5000\n")
                << "five arguments, none read by a shell";
        }
    }
    EXPECT_FALSE(root.exists("/tmp/pwned.png"));
}

TEST_F(ImageScaleTest, TheFirmwareScriptScalesWithTheTool)
{
    const std::string tool = phonetest::builtProgram("PHONE_IMAGESCALE", "imagescale");
    ASSERT_FALSE(tool.empty());
    // The script finds the scaling program through this variable, so it has to be set before Exec
    // starts the script.
    setenv("PHONE_IMAGESCALE", tool.c_str(), 1);
    root.write("/phone/scripts/imageScale.sh",
               tatest::ReadFile(phonetest::sourceDir() + "/rootfs/phone/scripts/imageScale.sh"));
    chmod(root.file("/phone/scripts/imageScale.sh").c_str(), 0755);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // QImage::save does not create directories, so /tmp has to exist in the test root first.
    platform::makeParentDirs(root.file("/tmp/picture.png"));
    ASSERT_TRUE(picture.save(QString::fromStdString(root.file("/tmp/picture.png")), "PNG"));

    CImageCompressAction fits("/tmp/picture.png", request(100, 100));
    fits.Exec();
    EXPECT_EQ(fits.GetErrorCode(), 0);
    // The proportions are kept: 400 x 300 into 100 x 100 is limited by the width, a factor of 1/4,
    // which gives 100 x 75. The limit of 0 in this request stops nothing.
    EXPECT_EQ(QImage(QString::fromStdString(root.file("/tmp/scaled.png"))).size(), QSize(100, 75));

    // 400 x 300 pixels of 4 bytes pass a limit of 100,000 bytes.
    CImageCompressAction tooLarge("/tmp/picture.png", request(100, 100, 100000));
    tooLarge.Exec();
    // The limit is held against the source, 400 * 300 * 4 = 480,000 bytes; the scaled picture, 100
    // * 75 * 4 = 30,000, would have passed. Code 3 is what the script's answer "2" gives.
    EXPECT_EQ(tooLarge.GetErrorCode(), 3);
}

}  // namespace
