// XML browser screens: the first paint of a list view of ten wrapped lines
// (made, laid out and drawn into an image) against a bare widget with ten
// word-wrapped labels placed by their height for the width; and a pushed
// 30-item TextMenu shown (XmlBrowserUI_UpdateWnd to the first paint of the
// main window) against a bare widget with eight labels and a scroll bar.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <stdlib.h>

#include <list>
#include <string>

#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/AutoResizeListView.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "bench_util.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/mainwnd.h"

namespace {

const int kWidth = 460;

std::string lineText(int i)
{
    return "Line " + std::to_string(i + 1) +
           ": a status text long enough to wrap onto a second row of the browser's screen";
}

void BM_ListView_Ours(benchmark::State& state)
{
    std::list<LabDisplayData> lines;
    for (int i = 0; i < 10; ++i) {
        LabDisplayData data;
        data.nFontPointSize = 18;
        data.color = Qt::black;
        data.eAlign = Qt::AlignLeft;
        data.strText = lineText(i);
        lines.push_back(data);
    }
    QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        AutoResizeListView view(kWidth, nullptr);
        view.resize(kWidth, 0);
        view.SetWrapWord(true);
        view.SetViewData(lines, false);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_ListView_Labels(benchmark::State& state)
{
    QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QWidget view;
        int y = 0;
        for (int i = 0; i < 10; ++i) {
            QLabel* label = new QLabel(QString::fromStdString(lineText(i)), &view);
            QFont font = label->font();
            font.setPointSize(18);
            label->setFont(font);
            label->setWordWrap(true);
            const int height = label->heightForWidth(kWidth);
            label->setGeometry(0, y, kWidth, height);
            y += height;
        }
        view.resize(kWidth, y);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

std::string menuPrompt(int i)
{
    return "Menu item " + std::to_string(i + 1);
}

// The events the widgets posted (layout and update requests, deferred
// deletes), as the event loop delivers them after a paint.
void postedEvents()
{
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A 30-item TextMenu pushed once and parsed by the browser; each iteration
// shows it again: the dialog takes the top object, builds the region with its
// rows and soft keys, and the main window is painted; then the posted events
// are delivered, the deletion of the region replaced among them.
void BM_TextMenu_Ours(benchmark::State& state)
{
    std::string xml = "<KorvaneIPPhoneTextMenu Beep=\"no\"><Title>Thirty items</Title>";
    for (int i = 0; i < 30; ++i) {
        xml += "<MenuItem><Prompt>" + menuPrompt(i) + "</Prompt><URI>http://127.0.0.1:1/" + std::to_string(i) +
               ".xml</URI></MenuItem>";
    }
    xml += "</KorvaneIPPhoneTextMenu>";
    if (!platform::writeFileAtomic("/tmp/XmlBrowserFile.xml", xml, platform::Durability::kUnsynced, 0600)) {
        state.SkipWithError("cannot write the pushed object");
        return;
    }
    msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
    platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); }, 20000);
    platform::ui::processScreenEvents();
    CMainWnd* wnd = GetMainWndInstance();
    if (UIManager_GetPrivateDlg("CDlgXMLBrowser") == nullptr || wnd == nullptr) {
        state.SkipWithError("the menu did not show");
        return;
    }
    QImage image(CMainWnd::kWidth, CMainWnd::kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        XmlBrowserUI_UpdateWnd();
        wnd->render(&image);
        benchmark::DoNotOptimize(image.bits());
        postedEvents();
    }
    xmlbrowser_Exit();
    platform::ui::releaseScreens();
    platform::ui::processScreenEvents();
}

// The bare form of a menu page: eight labels of the first items and a
// vertical scroll bar, made, laid out and painted.
void BM_TextMenu_Labels(benchmark::State& state)
{
    QImage image(CMainWnd::kWidth, CMainWnd::kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QWidget page;
        page.resize(CMainWnd::kWidth, CMainWnd::kHeight - CMainWnd::kSoftkeyHeight);
        for (int i = 0; i < 8; ++i) {
            QLabel* label = new QLabel(QString::number(i + 1) + "." + QString::fromStdString(menuPrompt(i)), &page);
            label->setGeometry(0, 34 + i * 24, kWidth, 24);
        }
        QScrollBar* bar = new QScrollBar(Qt::Vertical, &page);
        bar->setRange(0, 29);
        bar->setPageStep(8);
        bar->setGeometry(kWidth, 34, CMainWnd::kWidth - kWidth, 8 * 24);
        page.render(&image);
        benchmark::DoNotOptimize(image.bits());
        postedEvents();
    }
}

BENCHMARK(BM_ListView_Ours)->Name("ListView10/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListView_Labels)->Name("ListView10/labels")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextMenu_Ours)->Name("TextMenu30/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextMenu_Labels)->Name("TextMenu30/labels")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char name[] = "xmlbrowserui_bench";
    static char* qtArgv[] = {name, nullptr};
    const std::string root = bench::makePhoneRoot("xmlbrowserui_bench");
    configParser_Init();
    QApplication::setStyle(new qP7XStyle);
    QDSKApplication app(qtArgc, qtArgv);
    QFont font(QString(), 18, 75);
    QApplication::setFont(font);
    xmlbrowser_Init();
    XmlBrowserUI_Init();
    bench::runWithRatios(argc, argv, "First paint, ours / bare labels:\n", "/labels", bench::RatioReporter::kCpuTime);
    platform::ui::releaseScreens();
    bench::removePhoneRoot(root);
    return 0;
}
