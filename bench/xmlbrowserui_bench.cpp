// XML browser screens: the first paint of a list view of ten wrapped lines
// (made, laid out and drawn into an image) against a bare widget with ten
// word-wrapped labels placed by their height for the width.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <stdlib.h>

#include <list>
#include <string>

#include "XmlBrowserUI/AutoResizeListView.h"
#include "bench_util.h"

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

BENCHMARK(BM_ListView_Ours)->Name("ListView10/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListView_Labels)->Name("ListView10/labels")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char name[] = "xmlbrowserui_bench";
    static char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QFont font(QString(), 18, 75);
    QApplication::setFont(font);
    const std::string root = bench::makePhoneRoot("xmlbrowserui_bench");
    bench::runWithRatios(argc, argv, "First paint of ten wrapped lines, list view / bare labels:\n", "/labels",
                         bench::RatioReporter::kCpuTime);
    bench::removePhoneRoot(root);
    return 0;
}
