// xbrender: draws the phone's screens into PNG files, offscreen.
//
//   xbrender --wizard PAGE [--out DIR]
//
// draws the zero-touch wizard's page PAGE (a page name the wizard's flow
// uses, e.g. zero_main or "OpenPage(zero_network_list.xml)") in the main
// window and writes DIR/<PAGE>.png (characters other than letters, digits,
// '_' and '-' become '_'; DIR defaults to "."). The phone's files live under
// a fresh temporary root, removed at the end.
// Exit status: 0 written, 1 usage, 2 the page did not show or the picture
// could not be written (named on standard error).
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
#include "qel/paths.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/mainwnd.h"

// The start-up flag the libraries read (phonegui defines it; the tool starts
// after start-up).
bool g_bAfterInit = true;

namespace {

const char kUsage[] =
    "usage: xbrender --wizard PAGE [--out DIR]\n"
    "  Draws a page of the zero-touch wizard into DIR/<PAGE>.png (DIR: \".\").\n"
    "  PAGE: zero_main, OpenPage(zero_network_list.xml), OpenPage(zero_status_list.xml),\n"
    "        zero_updating, zero_updatefail, zero_updatefinish, zero_network_check,\n"
    "        zero_networkfail, zero_rebooting, zero_redirector_note, zero_redirector_config,\n"
    "        zero_redirector_failed, zero_redirector_finish\n"
    "  exit status: 0 written, 1 usage, 2 not shown or not written\n";

struct Options {
    std::string wizardPage;
    std::string outDir = ".";
};

// 0: options read; 1: usage error; -1: help asked for.
int parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return -1;
        }
        if ((arg == "--wizard" || arg == "--out") && i + 1 < argc) {
            (arg == "--wizard" ? options.wizardPage : options.outDir) = argv[++i];
            continue;
        }
        std::fprintf(stderr, "xbrender: unexpected argument: %s\n", arg.c_str());
        return 1;
    }
    if (options.wizardPage.empty()) {
        std::fprintf(stderr, "xbrender: nothing to draw (--wizard PAGE)\n");
        return 1;
    }
    return 0;
}

std::string fileName(const std::string& page)
{
    std::string out;
    for (char c : page) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        out += plain ? c : '_';
    }
    return out;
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
    std::filesystem::create_directories(options.outDir, ignored);
    const std::string path = options.outDir + "/" + fileName(options.wizardPage) + ".png";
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
        std::fputs(kUsage, parsed < 0 ? stdout : stderr);
        return parsed < 0 ? 0 : 1;
    }
    TemporaryRoot root;
    if (!root.ok()) {
        std::fprintf(stderr, "xbrender: cannot make a temporary root\n");
        return 2;
    }
    configParser_Init();
    QApplication::setStyle(new qP7XStyle);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QDSKApplication app(qtArgc, qtArgv);
    QFont font(QString(), 18, 75);
    font.resolve(font.resolve() & ~static_cast<uint>(QFont::FamilyResolved));
    QApplication::setFont(font, nullptr);
    int status = drawWizardPage(options);
    platform::ui::releaseScreens();
    return status;
}
