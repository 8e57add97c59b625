// The label designer's drawing and its template lists.
#include "bench/BenchMain.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/WinQSL_Layout.h"

#include <QDir>
#include <QWindow>


#include <benchmark/benchmark.h>

namespace {

WinQSL_Layout* designer() {
    static QPointer<WinQSL_Layout> w;
    if (!w) {
        w = WinQSL_Layout::Show();
        for (int i = 0; i < 50 && !w->windowHandle()->isExposed(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return w;
}

void BM_LabelPreviewRepaint(benchmark::State& state) {
    WinQSL_Layout* w = designer();
    for (auto _ : state) {
        // A row at 0 that the drawing corrects shows the label was drawn.
        w->RowToRadioTop = 0;
        w->RepaintLabel();
        if (w->RowToRadioTop == 0) state.SkipWithError("not drawn");
    }
}
BENCHMARK(BM_LabelPreviewRepaint)->Unit(benchmark::kMillisecond);

void BM_SheetPreview6x15(benchmark::State& state) {
    WinQSL_Layout* w = designer();
    w->PopColumns->setCurrentIndex(5);
    w->PopRows->setCurrentIndex(14);
    for (auto _ : state) {
        w->DrawLabelIntoPage();
        if (w->MaxLabel != 90) state.SkipWithError("not 90 labels");
    }
    w->PopColumns->setCurrentIndex(2);
    w->PopRows->setCurrentIndex(7);
}
BENCHMARK(BM_SheetPreview6x15)->Unit(benchmark::kMillisecond);

void BM_List200Templates(benchmark::State& state) {
    const QDir folder(LabelLayout::TemplateFolder());
    folder.mkpath(QStringLiteral("."));
    LabelLayout::Layout l;
    for (int i = 0; i < 200; ++i)
        LabelLayout::WriteFile(folder.filePath(QStringLiteral("Template %1").arg(i, 3, 10, QLatin1Char('0'))), l,
                               i % 2 ? LabelLayout::Keys::Full : LabelLayout::Keys::Paper);
    WinQSL_Layout* w = designer();
    for (auto _ : state) {
        w->FillLabelList();
        w->FillFullLabelList();
        if (w->PopLoadLabel->count() != 101 || w->PopLoadFullLabel->count() != 101) state.SkipWithError("lists");
    }
}
BENCHMARK(BM_List200Templates)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, {}, [] {
        if (WinQSL_Layout* w = WinQSL_Layout::instance()) delete w;
    });
}
