// The main window's form: its controls built from the design table and the menu bar it carries,
// as the program's start builds them before the first paint. Each iteration builds and destroys
// the whole thing in a running application (warm: fonts and styles already loaded).
#include "bench/BenchMain.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"

#include <QMainWindow>
#include <QMenuBar>

#include <memory>

namespace {

std::unique_ptr<App> benchApp;

// The whole main window as `new WinMain` makes it: the form, the menu bar attached, the frame wired.
void BM_MainWindowForm(benchmark::State& state) {
    for (auto _ : state) {
        auto* w = new WinMain();
        benchmark::DoNotOptimize(w->ListLog);
        delete w;
    }
}
BENCHMARK(BM_MainWindowForm)->Unit(benchmark::kMillisecond);

// The program's menu bar model: its 217 items, captions and shortcuts.
void BM_MenuBarModel(benchmark::State& state) {
    for (auto _ : state) {
        MenuBar1 bar;
        benchmark::DoNotOptimize(bar.count());
    }
}
BENCHMARK(BM_MenuBarModel)->Unit(benchmark::kMillisecond);

// One window given the bar: the QMenuBar of the twelve menus, measured for the compact form.
void BM_MenuBarAttach(benchmark::State& state) {
    MenuBar1* bar = MenuBar1::instance();
    for (auto _ : state) {
        QMainWindow window;
        benchmark::DoNotOptimize(bar->attach(&window));
    }
}
BENCHMARK(BM_MenuBarAttach)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(
        argc, argv, [] { benchApp = std::make_unique<App>(); }, [] { benchApp.reset(); });
}
