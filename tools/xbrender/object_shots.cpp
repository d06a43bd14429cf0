#include "object_shots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>

#include "TaskAction/TaskActionThreadManager.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Parser/XMLParseAction.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "file_server.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"
#include "ui/msgbox.h"

namespace xbrender {

const char kFilesToken[] = "{xbrender-files}";

namespace {

// Where the receiver of pushed objects leaves them, and its message.
const char kPushFile[] = "/tmp/XmlBrowserFile.xml";
const unsigned kPushedObject = 0x3001A;
// How long one object may take to show, its pictures and the keys included.
const int kObjectTimeMs = 20000;
// The steps of an object run are looked at this often.
const int kTickMs = 20;

struct KeyName {
    const char* name;
    int code;
};

const KeyName kKeys[] = {
    {"ok", 0x01000004},        {"left", 0x01000012},      {"up", 0x01000013},       {"right", 0x01000014},
    {"down", 0x01000015},      {"soft1", 0x01000030},     {"soft2", 0x01000031},    {"soft3", 0x01000032},
    {"soft4", 0x01000033},     {"handsfree", 0x01000039}, {"cancel", 0x0100003C},   {"onhook", 0x02000080},
    {"offhook", 0x02000081},   {"*", 42},                 {"star", 42},             {"#", 35},
    {"pound", 35},
};

const char kKeyNames[] =
    "0-9, *, #, ok, up, down, left, right, cancel, soft1-soft4, line1-line10,\n"
    "        offhook, onhook, handsfree, or a key code (e.g. 0x01000013)";

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ok = in.good() || in.eof();
    return text.str();
}

// The object's kind as the phone's parser reads it; XET_NONE when it refuses
// the object (code: its error code).
XML_ELEMENT_TYPE objectKind(const std::string& xml, int& code)
{
    CXMLParseAction parse(nullptr);
    parse.ParseBuffer(xml.data(), xml.size());
    code = parse.GetErrorCode();
    XMLParseData* data = parse.TakeoutData();
    const XML_ELEMENT_TYPE kind = data == nullptr ? XET_NONE : data->eType;
    ReleaseParseData(data);
    return kind;
}

const char* kindName(XML_ELEMENT_TYPE kind)
{
    switch (kind) {
    case XET_TEXTMENU: return "TextMenu";
    case XET_TEXTSCREEN: return "TextScreen";
    case XET_INPUTSCREEN: return "InputScreen";
    case XET_DIRECTORY: return "Directory";
    case XET_EXECUTE: return "Execute";
    case XET_STATUS: return "Status";
    case XET_CONFIGURATION: return "Configuration";
    case XET_IMAGEMENU: return "ImageMenu";
    case XET_IMAGESCREEN: return "ImageScreen";
    case XET_FORMATTEDTEXTSCREEN: return "FormattedTextScreen";
    default: return "none";
    }
}

bool hasScreen(XML_ELEMENT_TYPE kind)
{
    return kind != XET_EXECUTE && kind != XET_STATUS && kind != XET_CONFIGURATION;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A message to an outside process, as the report lists it.
struct Posted {
    std::string queue;
    unsigned id = 0;
    std::string data;
};

// The extra data of a message: its text when it is one NUL-terminated line
// of printable characters, else its size.
std::string describeData(const std::string& data, std::string& text)
{
    text.clear();
    std::string plain = data;
    if (!plain.empty() && plain.back() == '\0') {
        plain.pop_back();
    }
    for (char c : plain) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return std::to_string(data.size()) + " bytes";
        }
    }
    text = plain;
    return "\"" + plain + "\"";
}

bool browserShown()
{
    CBaseDialog* dialog = UIManager_GetPrivateDlg("CDlgXMLBrowser");
    return dialog != nullptr && UIManager_GetTopWindow() == dialog;
}

bool loadsIdle()
{
    return CXMLBrowserLoadMng::GetInstance()->IsIdle();
}

// The phone as the tool runs it: the browser's logic and screens, the root
// seeded from the development root, the pictures' server.
class Phone {
public:
    bool Start()
    {
        seedRoot();
        xmlbrowser_Init();
        XmlBrowserUI_Init();
        if (!m_server.Start()) {
            std::fprintf(stderr, "xbrender: cannot serve the objects' files on 127.0.0.1\n");
            return false;
        }
        platform::setRemoteObserver([this](const std::string& queue, const platform::RecordedMessage& message) {
            std::lock_guard<std::mutex> lock(m_postedMutex);
            Posted posted;
            posted.queue = queue;
            posted.id = message.id;
            posted.data.assign(message.data.begin(), message.data.end());
            m_posted.push_back(posted);
        });
        return true;
    }

    // Ends every thread the run started, in order, so that the process
    // leaves main with its own thread alone: the loads come back (nothing is
    // waited for once the browser closed), the task-action workers stop (a
    // job still in hand, a picture from the server, is finished first), then
    // the server stops.
    void Stop()
    {
        platform::setRemoteObserver({});
        platform::pumpUntil(loadsIdle, kObjectTimeMs);
        NS_TA::CTaskActionThreadManager::RemoveInstance();
        m_server.Stop();
    }

    LoopbackFileServer& Server() { return m_server; }

    std::vector<Posted> TakePosted()
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        std::vector<Posted> out;
        out.swap(m_posted);
        return out;
    }

    // Closes what the last object left: the browser, its boxes, the idle
    // screen's status lines, pending loads and a locked keypad.
    void Reset()
    {
        MsgBox_RemoveAllPopupBox(MSGBOX_RESULT_REMOVED);
        keyGuard_Enable(false);
        xmlbrowser_CancelDownload();
        xmlbrowser_Exit();
        if (!platform::ui::xmlBrowserStatusLines().empty()) {
            // A status object without lines and session clears them all.
            Push("<KorvaneIPPhoneStatus/>");
            platform::pumpUntil(loadsIdle, kObjectTimeMs);
        }
        platform::ui::releaseScreens();
        platform::ui::processScreenEvents();
        platform::runUntilIdle();
        TakePosted();
        platform::journal::clear();
    }

    static bool Push(const std::string& xml)
    {
        if (!Stage(xml)) {
            return false;
        }
        Post();
        return true;
    }
    // The object where the receiver leaves it.
    static bool Stage(const std::string& xml)
    {
        return platform::writeFileAtomic(kPushFile, xml, platform::Durability::kUnsynced, 0600);
    }
    // The receiver's message; what it starts runs until the queue is idle
    // (a box popping up meanwhile runs its own loop in here).
    static void Post()
    {
        msgPostMsgToThread(platform::mainQueue(), kPushedObject, 0, 0);
        platform::runUntilIdle();
    }

private:
    // The development root's files (icons, the image scaler's script), and the
    // scaler built beside this program unless PHONE_IMAGESCALE names one.
    static void seedRoot()
    {
        std::error_code ignored;
#ifdef XBRENDER_ROOTFS
        if (std::filesystem::is_directory(XBRENDER_ROOTFS, ignored)) {
            std::filesystem::copy(XBRENDER_ROOTFS, platform::devicePath("/"),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::skip_existing,
                                  ignored);
        }
#endif
        std::filesystem::create_directories(platform::devicePath("/tmp"), ignored);
        if (getenv("PHONE_IMAGESCALE") == nullptr) {
            const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
            const std::filesystem::path scaler = self.parent_path() / "imagescale";
            if (!self.empty() && std::filesystem::exists(scaler, ignored)) {
                setenv("PHONE_IMAGESCALE", scaler.c_str(), 1);
            }
        }
    }

    LoopbackFileServer m_server;
    std::mutex m_postedMutex;
    std::vector<Posted> m_posted;
};

// One object: pushed, shown, keys pressed, drawn. The steps run from a timer,
// so they go on inside a message box's own loop too (a box that is up when
// the picture is taken is in it).
class ObjectRun {
public:
    ObjectRun(XML_ELEMENT_TYPE kind, const ObjectOptions& options, const std::string& png)
        : m_kind(kind), m_options(options), m_png(png)
    {
    }

    // The journal of the phone's outside calls up to the picture.
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Its loads ended and its keys were pressed within the time.
    bool Settled() const { return m_settled; }

    // Posts the staged object and runs it; false when it did not show in
    // time; written: the picture. The steps and the bound run from the
    // first moment, so a box that comes up while the push is handled is
    // bounded too.
    bool Run(bool& written)
    {
        m_clock.start();
        QTimer ticker;
        ticker.setInterval(kTickMs);
        QObject::connect(&ticker, &QTimer::timeout, [this] { Tick(); });
        ticker.start();
        Phone::Post();
        platform::pumpUntil(
            [this] {
                platform::ui::processScreenEvents();
                return m_step == kDone;
            },
            kObjectTimeMs);
        ticker.stop();
        if (m_step != kDone) {
            TimeUp();
        }
        written = m_written;
        return m_shown;
    }

private:
    enum Step { kWaitShown, kKeys, kPicture, kDone };

    // The object's time ran out before it settled: a shown screen is drawn
    // as it stands (still loading), and a box still up ends its loop, so
    // the run returns however long the loads would go on.
    void TimeUp()
    {
        if (m_step == kDone) {
            return;
        }
        m_step = kDone;
        m_shown = m_shown || !hasScreen(m_kind) || browserShown();
        if (m_shown) {
            m_calls = platform::journal::entries();
            m_written = platform::ui::grabScreen(m_png);
        }
        MsgBox_RemoveAllPopupBox(MSGBOX_RESULT_REMOVED);
    }

    void Tick()
    {
        if (m_inTick || m_step == kDone) {
            return;
        }
        // Also inside a box's own loop, where the run's own wait is not
        // looked at.
        if (m_clock.elapsed() >= kObjectTimeMs) {
            TimeUp();
            return;
        }
        if (!loadsIdle()) {
            return;
        }
        m_inTick = true;
        switch (m_step) {
        case kWaitShown:
            if (!hasScreen(m_kind) || browserShown()) {
                m_shown = true;
                m_step = kKeys;
                // The phone's screen is the active window, as the keys expect
                // (offscreen no window becomes active by itself).
                CMainWnd* wnd = GetMainWndInstance();
                if (wnd != nullptr && wnd->isVisible() && QApplication::activeWindow() != wnd) {
                    QApplication::setActiveWindow(wnd);
                }
            }
            break;
        case kKeys:
            if (m_nextKey < m_options.keys.size()) {
                const int key = m_options.keys[m_nextKey++];
                inputHook_SendKey(key, true);
                inputHook_SendKey(key, false);
            } else {
                // A Status object's lines are on the idle screen already.
                m_step = kPicture;
            }
            break;
        case kPicture:
            m_calls = platform::journal::entries();
            m_written = platform::ui::grabScreen(m_png);
            m_settled = true;
            m_step = kDone;
            // A box still up ends its loop, so the run returns.
            MsgBox_RemoveAllPopupBox(MSGBOX_RESULT_REMOVED);
            break;
        case kDone:
            break;
        }
        m_inTick = false;
    }

    XML_ELEMENT_TYPE m_kind;
    const ObjectOptions& m_options;
    std::string m_png;
    Step m_step = kWaitShown;
    size_t m_nextKey = 0;
    bool m_inTick = false;
    bool m_shown = false;
    bool m_settled = false;
    bool m_written = false;
    QElapsedTimer m_clock;
    std::vector<std::string> m_calls;
};

// What an object without a screen did: the journal of the phone's outside
// calls, the messages to other processes and the files they name.
bool writeReport(const std::string& path, const std::string& file, XML_ELEMENT_TYPE kind,
                 const std::vector<std::string>& calls, const std::vector<Posted>& posted)
{
    std::ostringstream out;
    out << "object: " << file << " (" << kindName(kind) << ")\n";
    out << "calls:\n";
    for (const std::string& entry : calls) {
        out << "  " << entry << "\n";
    }
    out << "posted:\n";
    for (const Posted& message : posted) {
        std::string text;
        char id[16];
        std::snprintf(id, sizeof(id), "0x%X", message.id);
        out << "  to " << message.queue << ": " << id << " " << describeData(message.data, text) << "\n";
        bool ok = false;
        if (!text.empty() && text[0] == '/') {
            const std::string content = readFile(platform::devicePath(text), ok);
            if (ok && std::filesystem::is_regular_file(platform::devicePath(text))) {
                out << "  file " << text << ":\n";
                std::istringstream lines(content);
                for (std::string line; std::getline(lines, line);) {
                    out << "    " << line << "\n";
                }
            }
        }
    }
    std::ofstream report(path, std::ios::binary | std::ios::trunc);
    report << out.str();
    return report.good();
}

}  // namespace

bool KeyCode(const std::string& name, int& code)
{
    const std::string key = lower(name);
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        code = key[0];
        return true;
    }
    for (const KeyName& k : kKeys) {
        if (key == k.name) {
            code = k.code;
            return true;
        }
    }
    if (key.compare(0, 4, "line") == 0 && key.size() > 4 && key.size() <= 6) {
        const std::string number = key.substr(4);
        if (number.find_first_not_of("0123456789") == std::string::npos) {
            const int n = std::atoi(number.c_str());
            if (n >= 1 && n <= 10) {
                code = 0x0110004B + n - 1;
                return true;
            }
        }
    }
    if (!key.empty() && key[0] >= '0' && key[0] <= '9') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(key.c_str(), &end, 0);
        if (end != nullptr && *end == '\0' && value > 0 && value <= 0x7fffffffUL) {
            code = static_cast<int>(value);
            return true;
        }
    }
    return false;
}

const char* KeyNames()
{
    return kKeyNames;
}

std::string PictureName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        out += plain ? c : '_';
    }
    return out;
}

int DrawObjects(const std::vector<std::string>& files, const ObjectOptions& options)
{
    Phone phone;
    if (!phone.Start()) {
        phone.Stop();
        return 2;
    }
    std::error_code ignored;
    std::filesystem::create_directories(options.outDir, ignored);
    int status = 0;
    std::set<std::string> names;
    for (const std::string& file : files) {
        bool ok = false;
        const std::string xml = readFile(file, ok);
        if (!ok) {
            std::fprintf(stderr, "xbrender: cannot read %s\n", file.c_str());
            status = 2;
            continue;
        }
        int code = 0;
        const XML_ELEMENT_TYPE kind = objectKind(xml, code);
        if (kind == XET_NONE) {
            std::fprintf(stderr, "xbrender: %s did not show: the phone refuses it (parse error %d)\n", file.c_str(),
                         code);
            status = 2;
            continue;
        }
        const std::filesystem::path source(file);
        std::string folder = source.parent_path().string();
        phone.Server().SetFolder(folder.empty() ? "." : folder);
        // A name met before in this run gets a number, so no picture of the
        // run replaces another.
        const std::string stem = PictureName(source.stem().string());
        std::string name = stem;
        for (int n = 2; !names.insert(name).second; ++n) {
            name = stem + "-" + std::to_string(n);
        }
        const std::string base = options.outDir + "/" + name;
        phone.Reset();
        if (!Phone::Stage(replaceAll(xml, kFilesToken, phone.Server().BaseUrl()))) {
            std::fprintf(stderr, "xbrender: cannot push %s\n", file.c_str());
            status = 2;
            continue;
        }
        bool written = false;
        bool shown = false;
        bool settled = false;
        std::vector<std::string> calls;
        {
            ObjectRun run(kind, options, base + ".png");
            shown = run.Run(written);
            settled = run.Settled();
            calls = run.Calls();
        }
        if (!shown) {
            std::fprintf(stderr, "xbrender: %s did not show\n", file.c_str());
            status = 2;
            continue;
        }
        if (!settled) {
            // Its picture shows it still loading.
            std::fprintf(stderr, "xbrender: %s did not settle within %d s\n", file.c_str(), kObjectTimeMs / 1000);
            status = 2;
        }
        if (!written) {
            std::fprintf(stderr, "xbrender: cannot write %s.png\n", base.c_str());
            status = 2;
            continue;
        }
        std::printf("%s.png\n", base.c_str());
        if (!hasScreen(kind) && kind != XET_STATUS) {
            if (writeReport(base + ".txt", file, kind, calls, phone.TakePosted())) {
                std::printf("%s.txt\n", base.c_str());
            } else {
                std::fprintf(stderr, "xbrender: cannot write %s.txt\n", base.c_str());
                status = 2;
            }
        }
    }
    phone.Reset();
    phone.Stop();
    return status;
}

}  // namespace xbrender
