// xbrender: draws the phone's screens into PNG files, offscreen.
//
//   xbrender [--keys K1,K2...] --out DIR FILE...
//
// pushes each XML browser object FILE to the phone as a server's push
// arrives (the file becomes /tmp/XmlBrowserFile.xml and 0x3001A is posted),
// waits until it shows, presses the keys and writes the main window (the
// browser, its soft keys and any box) to DIR/<name>.png, <name> being the
// file's name without its extension (numbered "-2", "-3"... when a file of
// the same name came before in the run). Objects without a screen (Execute,
// Configuration) give the picture of what the phone shows afterwards and
// DIR/<name>.txt listing what they did; a Status object is drawn as the
// browser's status region shows the idle screen's status lines. Pictures the
// objects name are served from the object's own folder on a loopback port:
// "{xbrender-files}" in an object stands for that server
// ("{xbrender-files}/logo.png").
//
//   xbrender --wizard PAGE [--out DIR]
//
// draws the zero-touch wizard's page PAGE (a page name the wizard's flow
// uses, e.g. zero_main or "OpenPage(zero_network_list.xml)") in the main
// window and writes DIR/<PAGE>.png (characters other than letters, digits,
// '_' and '-' become '_'; DIR defaults to ".").
//
// The phone's files live under a fresh temporary root, removed at the end.
// Exit status: 0 written, 1 usage, 2 a page or file did not show or its
// picture could not be written (named on standard error).
#include <QApplication>
#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AutoboardUI/autoboardui_api.h"
#include "config/configParser.h"
#include "object_shots.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/mainwnd.h"

// The start-up flag the libraries read (phonegui defines it; the tool starts
// after start-up).
bool g_bAfterInit = true;

namespace {

void printUsage(FILE* to)
{
    std::fprintf(to,
                 "usage: xbrender [--keys K1,K2...] --out DIR FILE...\n"
                 "       xbrender --wizard PAGE [--out DIR]\n"
                 "  FILE: an XML browser object, pushed to the phone and drawn into DIR/<name>.png\n"
                 "        after the keys were pressed; Execute and Configuration objects also give\n"
                 "        DIR/<name>.txt (what they did). \"%s\" in a file stands for a server of\n"
                 "        the file's own folder (\"%s/logo.png\").\n"
                 "  K:    %s\n"
                 "  PAGE: a page of the zero-touch wizard, drawn into DIR/<PAGE>.png (DIR: \".\"):\n"
                 "        zero_main, OpenPage(zero_network_list.xml), OpenPage(zero_status_list.xml),\n"
                 "        zero_updating, zero_updatefail, zero_updatefinish, zero_network_check,\n"
                 "        zero_networkfail, zero_rebooting, zero_redirector_note, zero_redirector_config,\n"
                 "        zero_redirector_failed, zero_redirector_finish\n"
                 "  exit status: 0 written, 1 usage, 2 not shown or not written\n",
                 xbrender::kFilesToken, xbrender::kFilesToken, xbrender::KeyNames());
}

struct Options {
    std::string wizardPage;
    bool outGiven = false;
    std::vector<std::string> files;
    bool keysGiven = false;
    xbrender::ObjectOptions objects;
};

bool parseKeys(const std::string& list, std::vector<int>& keys)
{
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int code = 0;
        if (!xbrender::KeyCode(name, code)) {
            std::fprintf(stderr, "xbrender: unknown key: %s\n", name.c_str());
            return false;
        }
        keys.push_back(code);
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

// 0: options read; 1: usage error; -1: help asked for.
int parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return -1;
        }
        const bool valued = arg == "--wizard" || arg == "--out" || arg == "--keys";
        if (valued && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--wizard") {
                options.wizardPage = value;
            } else if (arg == "--out") {
                options.outGiven = true;
                options.objects.outDir = value;
            } else {
                options.keysGiven = true;
                if (!parseKeys(value, options.objects.keys)) {
                    return 1;
                }
            }
            continue;
        }
        if (valued || (arg.size() > 1 && arg[0] == '-')) {
            std::fprintf(stderr, "xbrender: unexpected argument: %s\n", arg.c_str());
            return 1;
        }
        options.files.push_back(arg);
    }
    if (!options.wizardPage.empty() && (!options.files.empty() || options.keysGiven)) {
        std::fprintf(stderr, "xbrender: --wizard draws a page, not files or keys\n");
        return 1;
    }
    if (options.wizardPage.empty() && options.files.empty()) {
        std::fprintf(stderr, "xbrender: nothing to draw (FILE... or --wizard PAGE)\n");
        return 1;
    }
    if (!options.files.empty() && !options.outGiven) {
        std::fprintf(stderr, "xbrender: the pictures need a folder (--out DIR)\n");
        return 1;
    }
    return 0;
}

// A fresh root for the phone's files while the tool runs.
class TemporaryRoot {
public:
    TemporaryRoot()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "xbrender-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) {
            m_path = buf.data();
            platform::setPhoneRoot(m_path);
        }
    }
    ~TemporaryRoot()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    bool ok() const { return !m_path.empty(); }

private:
    std::string m_path;
};

int drawWizardPage(const Options& options)
{
    Autoboard_RegisterDlgClass();
    if (!Autoboard_OpenDlg(options.wizardPage, true)) {
        std::fprintf(stderr, "xbrender: the wizard page did not show: %s\n", options.wizardPage.c_str());
        return 2;
    }
    platform::ui::processScreenEvents();
    std::error_code ignored;
    std::filesystem::create_directories(options.objects.outDir, ignored);
    const std::string path = options.objects.outDir + "/" + xbrender::PictureName(options.wizardPage) + ".png";
    if (!platform::ui::grabScreen(path)) {
        std::fprintf(stderr, "xbrender: cannot write %s\n", path.c_str());
        return 2;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    const int parsed = parse(argc, argv, options);
    if (parsed != 0) {
        printUsage(parsed < 0 ? stdout : stderr);
        return parsed < 0 ? 0 : 1;
    }
    TemporaryRoot root;
    if (!root.ok()) {
        std::fprintf(stderr, "xbrender: cannot make a temporary root\n");
        return 2;
    }
    // Standard error shows the phone's warnings and the tool's own lines.
    platform::setLogLevel(-1, APP_LOG_WARNING);
    configParser_Init();
    QApplication::setStyle(new qP7XStyle);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QDSKApplication app(qtArgc, qtArgv);
    QFont font(QString(), 18, 75);
    font.resolve(font.resolve() & ~static_cast<uint>(QFont::FamilyResolved));
    QApplication::setFont(font, nullptr);
    int status = options.wizardPage.empty() ? xbrender::DrawObjects(options.files, options.objects)
                                            : drawWizardPage(options);
    platform::ui::releaseScreens();
    return status;
}
