// xbrender, the built program: objects pushed to the phone and drawn into
// PNG files; its file server for the objects' pictures.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_root.h"
#include "tool_runner.h"
#include "file_server.h"

namespace {

namespace fs = std::filesystem;

std::string ShowDir()
{
    return phonetest::sourceDir() + "/tests/data/xmlbrowser/show";
}

std::vector<std::string> ShowObjects()
{
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(ShowDir())) {
        if (e.path().extension() == ".xml") {
            out.push_back(e.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Xbrender : public phonetest::RootedTest {
protected:
    phonetest::ToolRun Run(const std::vector<std::string>& args)
    {
        return phonetest::RunTool(phonetest::builtProgram("XBRENDER", "xbrender"), args, root.path());
    }
    std::string Out() const { return root.path() + "/shots"; }
    std::string Shot(const std::string& name) const { return Out() + "/" + name; }

    // The rows of the picture that hold the menu's focus colour.
    static std::set<int> FocusRows(const QImage& image)
    {
        std::set<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(74, 112, 139)) {
                    rows.insert(y);
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_F(Xbrender, DrawsEveryShowObjectAsAScreenPicture)
{
    const std::vector<std::string> files = ShowObjects();
    ASSERT_GE(files.size(), 12u);
    std::vector<std::string> args = {"--out", Out()};
    args.insert(args.end(), files.begin(), files.end());
    const phonetest::ToolRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& file : files) {
        const std::string name = fs::path(file).stem().string();
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(Shot(name + ".png")))) << name;
        EXPECT_EQ(image.size(), QSize(480, 272)) << name;
        EXPECT_NE(run.out.find(Shot(name + ".png")), std::string::npos) << name;
    }
    // The pictures the objects name came from the tool's server of their
    // folder: the logo (200 x 100) centred, the landscape over the whole
    // screen, where the soft keys would be too.
    const QImage regular(QString::fromStdString(Shot("imagescreen.png")));
    EXPECT_EQ(regular.pixelColor(190, 116), QColor(230, 120, 30)) << "the disc of the logo";
    const QImage full(QString::fromStdString(Shot("imagescreen_fullscreen.png")));
    const QColor hill = full.pixelColor(10, 260);
    EXPECT_GT(hill.green(), hill.red() + 40) << "the landscape's hill";
    // What the objects without a screen did.
    const std::string execute = ReadText(Shot("execute.txt"));
    EXPECT_NE(execute.find("(Execute)"), std::string::npos) << execute;
    EXPECT_NE(execute.find("keyGuard"), std::string::npos) << execute;
    const std::string configuration = ReadText(Shot("configuration.txt"));
    EXPECT_NE(configuration.find("to provAgent: 0xA0002 \"/tmp/xml_browser_config"), std::string::npos)
        << configuration;
    EXPECT_NE(configuration.find("features.call_waiting.enable = 1"), std::string::npos) << configuration;
    EXPECT_FALSE(fs::exists(Shot("textmenu.txt")));
}

TEST_F(Xbrender, TheMenuPictureShowsTheFocusWhereTheKeysMovedIt)
{
    const std::string menu = ShowDir() + "/textmenu.xml";
    ASSERT_EQ(Run({"--out", Out() + "/plain", menu}).status, 0);
    const phonetest::ToolRun moved = Run({"--keys", "down,down", "--out", Out() + "/moved", menu});
    ASSERT_EQ(moved.status, 0) << moved.err;
    QImage plain(QString::fromStdString(Out() + "/plain/textmenu.png"));
    QImage keyed(QString::fromStdString(Out() + "/moved/textmenu.png"));
    const std::set<int> before = FocusRows(plain);
    const std::set<int> after = FocusRows(keyed);
    ASSERT_FALSE(before.empty()) << "the focused row is drawn";
    ASSERT_FALSE(after.empty());
    EXPECT_GT(*after.begin(), *before.rbegin()) << "two rows further down";

    // OK follows the focused item's link (nothing answers on port 1): the
    // error box is up over the menu when the picture is taken.
    ASSERT_EQ(Run({"--keys", "ok", "--out", Out() + "/chosen", menu}).status, 0);
    QImage chosen(QString::fromStdString(Out() + "/chosen/textmenu.png"));
    EXPECT_EQ(chosen.pixelColor(240, 100), QColor(0xf4, 0xf6, 0xf8)) << "the box's face";
    EXPECT_NE(plain.pixelColor(240, 100), QColor(0xf4, 0xf6, 0xf8));
}

TEST_F(Xbrender, AFileThatDoesNotShowIsNamedAndTheOthersAreStillDrawn)
{
    root.write("/objects/broken.xml", "<KorvaneIPPhoneTextMenu><Title>no items</Title>");
    root.write("/objects/textscreen.xml", ReadText(ShowDir() + "/textscreen.xml"));
    const std::string broken = root.file("/objects/broken.xml");
    const phonetest::ToolRun run = Run(
        {"--out", Out(), broken, ShowDir() + "/textscreen.xml", "/nonexistent.xml", root.file("/objects/textscreen.xml")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(broken), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/nonexistent.xml"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Shot("broken.png")));
    EXPECT_TRUE(fs::exists(Shot("textscreen.png")));
    EXPECT_TRUE(fs::exists(Shot("textscreen-2.png"))) << "the second file of the name replaces no picture";
}

// A picture whose scaling does not end within the tool's bound of 20 s: the
// file is named, its picture shows it still loading, the next file is drawn.
TEST_F(Xbrender, AFileThatDoesNotSettleEndsAtTheBound)
{
    root.write("/objects/logo.png", ReadText(ShowDir() + "/logo.png"));
    root.write("/objects/slow.xml", "<KorvaneIPPhoneImageScreen Beep=\"no\" mode=\"regular\">"
                                    "<Image>{xbrender-files}/logo.png</Image></KorvaneIPPhoneImageScreen>");
    // The scaler runs on until the tool has drawn the object as it stands
    // (at most 60 s); the tool waits for it before it ends.
    root.write("/slowscale", "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\nfor i in $(seq 600); do\n"
                             "  [ -e '" + Shot("slow.png") + "' ] && exit 1\n  sleep 0.1\ndone\nexit 1\n");
    ASSERT_EQ(chmod(root.file("/slowscale").c_str(), 0755), 0);
    const char* scaler = getenv("PHONE_IMAGESCALE");
    const std::string before = scaler != nullptr ? scaler : "";
    setenv("PHONE_IMAGESCALE", root.file("/slowscale").c_str(), 1);
    const std::string slow = root.file("/objects/slow.xml");
    const phonetest::ToolRun run = Run({"--out", Out(), slow, ShowDir() + "/textscreen.xml"});
    if (scaler != nullptr) {
        setenv("PHONE_IMAGESCALE", before.c_str(), 1);
    } else {
        unsetenv("PHONE_IMAGESCALE");
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(slow + " did not settle within 20 s"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(Shot("slow.png"))) << "drawn as it stands";
    EXPECT_TRUE(fs::exists(Shot("textscreen.png")));
    EXPECT_EQ(run.err.find("textscreen.xml"), std::string::npos) << run.err;
}

// The tool ends the threads it started (the task-action workers, its file
// server) before it leaves main: the exit leak check of the sanitizer build,
// asked to name the threads it looks at, finds the tool's own thread alone
// (one that is still starting or ending there can make the check itself
// fail).
TEST_F(Xbrender, LeavesMainWithItsOwnThreadAlone)
{
    const char* options = getenv("LSAN_OPTIONS");
    const std::string before = options != nullptr ? options : "";
    setenv("LSAN_OPTIONS", (before + ":verbosity=1:log_threads=1").c_str(), 1);
    const phonetest::ToolRun run =
        Run({"--out", Out(), ShowDir() + "/imagescreen.xml", ShowDir() + "/imagescreen_fullscreen.xml"});
    if (options != nullptr) {
        setenv("LSAN_OPTIONS", before.c_str(), 1);
    } else {
        unsetenv("LSAN_OPTIONS");
    }
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(Shot("imagescreen.png")));
    // "==<checker>==Processing thread <id>." per thread of each check (the
    // scaler's processes run checks of their own, one thread each).
    std::map<std::string, int> threadsPerCheck;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("==Processing thread ");
        if (at != std::string::npos && line.compare(0, 2, "==") == 0) {
            ++threadsPerCheck[line.substr(2, at - 2)];
        }
    }
    if (threadsPerCheck.empty()) {
        GTEST_SKIP() << "no leak checker in this build";
    }
    for (const auto& check : threadsPerCheck) {
        EXPECT_EQ(check.second, 1) << "leak check " << check.first << " met more threads than the process's own";
    }
}

TEST_F(Xbrender, UsageErrorsAndHelp)
{
    const std::string menu = ShowDir() + "/textmenu.xml";
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {menu},                                      // no --out
        {"--keys", "up,sideways", "--out", Out(), menu},
        {"--keys", "", "--out", Out(), menu},
        {"--wizard", "zero_main", menu},
        {"--out"},
        {"--frobnicate", menu},
    };
    for (const std::vector<std::string>& args : wrong) {
        const phonetest::ToolRun run = Run(args);
        EXPECT_EQ(run.status, 1) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage: xbrender"), std::string::npos) << ::testing::PrintToString(args);
    }
    EXPECT_FALSE(fs::exists(Out()));
    const phonetest::ToolRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--keys K1,K2"), std::string::npos);
    EXPECT_NE(help.out.find("{xbrender-files}"), std::string::npos);
}

// A GET of the path from the server; the answer's status line and body.
std::string Get(const std::string& base, const std::string& path)
{
    const int port = std::stoi(base.substr(base.rfind(':') + 1));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return "no connection";
    }
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    for (ssize_t n; (n = recv(fd, chunk, sizeof(chunk), 0)) > 0;) {
        answer.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    const size_t body = answer.find("\r\n\r\n");
    return answer.substr(0, answer.find("\r\n")) + "|" + (body == std::string::npos ? "" : answer.substr(body + 4));
}

TEST_F(Xbrender, TheFileServerHandsOutOnlyPlainFilesOfItsFolder)
{
    root.write("/served/logo.png", "picture");
    root.write("/served/sub/inner.png", "inner");
    root.write("/secret.txt", "secret");
    std::error_code ec;
    fs::create_symlink(root.file("/secret.txt"), root.file("/served/link.png"), ec);
    ASSERT_FALSE(ec);

    xbrender::LoopbackFileServer server;
    ASSERT_TRUE(server.Start());
    const std::string base = server.BaseUrl();
    EXPECT_EQ(base.compare(0, 17, "http://127.0.0.1:"), 0) << base;
    EXPECT_EQ(Get(base, "/logo.png"), "HTTP/1.0 404 Not Found|Not Found\n") << "no folder yet";
    server.SetFolder(root.file("/served"));
    struct Case {
        const char* path;
        const char* answer;
    } cases[] = {
        {"/logo.png", "HTTP/1.0 200 OK|picture"},
        {"/logo.png?size=2", "HTTP/1.0 200 OK|picture"},
        {"/../secret.txt", "HTTP/1.0 404 Not Found|Not Found\n"},
        {"/%2e%2e/secret.txt", "HTTP/1.0 404 Not Found|Not Found\n"},
        {"/sub/inner.png", "HTTP/1.0 404 Not Found|Not Found\n"},
        {"/sub", "HTTP/1.0 404 Not Found|Not Found\n"},
        {"/link.png", "HTTP/1.0 404 Not Found|Not Found\n"},
        {"/missing.png", "HTTP/1.0 404 Not Found|Not Found\n"},
        {"/", "HTTP/1.0 404 Not Found|Not Found\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(base, c.path), c.answer) << c.path;
    }
    server.Stop();
    EXPECT_EQ(Get(base, "/logo.png"), "no connection");
}

}  // namespace
