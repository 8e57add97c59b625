// The main window's form: its controls built from the design table and the menu bar it carries,
// as the program's start builds them before the first paint. Each iteration builds and destroys
// the whole thing in a running application (warm: fonts and styles already loaded).
#include "bench/BenchMain.h"
#include "common/ui/AppStyle.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>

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

// A list's two scroll bars painted again (984 and 434 pixels long, as the main window's list has
// them): 0 in Fusion itself, 1 in the programs' style over Fusion, which draws them in pieces.
void BM_ListScrollBarsPaint(benchmark::State& state) {
    std::unique_ptr<QStyle> style(state.range(0)
                                      ? static_cast<QStyle*>(new AppStyle(QStringLiteral("fusion")))
                                      : QStyleFactory::create(QStringLiteral("fusion")));
    QWidget window;
    window.resize(1000, 460);
    QScrollBar across(Qt::Horizontal, &window), down(Qt::Vertical, &window);
    across.setGeometry(0, 440, 984, 14);
    down.setGeometry(984, 0, 14, 434);
    down.setRange(0, 100000);
    for (QScrollBar* bar : {&across, &down})
        bar->setStyle(style.get());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        across.repaint();
        down.repaint();
    }
}
BENCHMARK(BM_ListScrollBarsPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A list's visible cells painted again (15 columns of some 28 rows of short texts, as the main
// window's list shows them): 0 in Fusion itself, 1 in the programs' style over Fusion.
void BM_ListCellsPaint(benchmark::State& state) {
    std::unique_ptr<QStyle> style(state.range(0)
                                      ? static_cast<QStyle*>(new AppStyle(QStringLiteral("fusion")))
                                      : QStyleFactory::create(QStringLiteral("fusion")));
    QStandardItemModel model(1000, 15);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 15; ++c) {
            auto* item = new QStandardItem(QStringLiteral("W%1ABC %2").arg(r).arg(c * 7));
            item->setTextAlignment(c % 3 == 0 ? Qt::AlignRight | Qt::AlignVCenter
                                              : Qt::AlignLeft | Qt::AlignVCenter);
            model.setItem(r, c, item);
        }
    QTableView list;
    list.setStyle(style.get());
    list.viewport()->setStyle(style.get());
    list.setModel(&model);
    list.resize(1000, 450);
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        list.viewport()->repaint();
}
BENCHMARK(BM_ListCellsPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(
        argc, argv, [] { benchApp = std::make_unique<App>(); }, [] { benchApp.reset(); });
}
