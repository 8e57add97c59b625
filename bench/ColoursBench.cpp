// The colour-scheme editor: creating and opening it (its 90 controls, the swatches, the preview and
// the scheme files' list), and a full preview refresh with the list's repaint, as Default runs it.
#include "bench/BenchMain.h"

#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "common/ui/FormList.h"
#include "logbook/settings/WinColors.h"

#include <QTest>

#include <memory>

namespace {

std::unique_ptr<MenuBar1> gBar;
std::unique_ptr<App> gApp;

void BM_ColoursEditorOpen(benchmark::State& state) {
    for (auto _ : state) {
        WinColors& c = WinColors::Show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete &c;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColoursEditorOpen)->Unit(benchmark::kMillisecond);

void BM_ColoursSetAllColours(benchmark::State& state) {
    WinColors& c = WinColors::Show();
    (void)QTest::qWaitForWindowExposed(&c);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        c.setSwatch(8, (i++ % 2) ? QColor(0x102030) : QColor(0xF0F0F0));
        c.SetAllColours();
        // The list's repaint, drawn now rather than at the next turn of the loop.
        c.Listbox1->viewport()->repaint();
    }
    delete &c;
}
BENCHMARK(BM_ColoursSetAllColours)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(
        argc, argv,
        [] {
            gBar = std::make_unique<MenuBar1>();
            gApp = std::make_unique<App>();
            gBar->setApplicationTarget(gApp.get());
            gApp->SetDefaultColours();
        },
        [] {
            gApp.reset();
            gBar.reset();
        });
}
