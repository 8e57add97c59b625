// The splitter bar under a drag and under a window resize: what an operator feels while pulling a
// bar across a busy window.
#include "bench/BenchMain.h"

#include "common/ui/Anchoring.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 640;

// A window with a horizontal bar at y 300 between two panes of 20 controls each, and a vertical bar
// inside the lower pane that moves and resizes with it.
struct BusyWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Anchoring* anchoring = nullptr;
    SmartSplitter* bar = nullptr;
    SmartSplitter* nested = nullptr;

    BusyWindow() {
        window->resize(kWidth, kHeight);
        anchoring = new Anchoring(window.get(), QSize(kWidth, kHeight));
        bar = add<SmartSplitter>("Bar", QRect(0, 300, kWidth, 8), Anchor::Left | Anchor::Right);
        QList<QWidget*> controls;
        for (int i = 0; i < 20; ++i) {
            const int column = i % 4, row = i / 4;
            controls << add<QLabel>(QStringLiteral("Top%1").arg(i),
                                    QRect(10 + column * 195, 10 + row * 56, 185, 50), Anchor::Left | Anchor::Top);
            controls << add<QListWidget>(QStringLiteral("Bottom%1").arg(i),
                                         QRect(10 + column * 95 + (column >= 2 ? 420 : 0), 320 + row * 62, 85, 56),
                                         Anchor::Left | Anchor::Top);
        }
        nested = add<SmartSplitter>("Nested", QRect(400, 316, 8, 314), Anchor::Left | Anchor::Top | Anchor::Bottom);
        controls << nested;
        QObject::connect(bar, &SmartSplitter::Open, [this, controls] {
            for (QWidget* c : controls)
                bar->attach(c);
        });
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        QCoreApplication::processEvents();
    }

    template <class T>
    T* add(const QString& name, const QRect& rect, Anchors anchors) {
        auto* c = new T(window.get());
        c->setObjectName(name);
        anchoring->add(c, rect, anchors);
        return c;
    }
};

// One step of a live drag: the bar follows the pointer and moves or resizes all 40 controls and the
// nested bar.
void BM_SplitterDragStep(benchmark::State& state) {
    BusyWindow w;
    const QPoint press(kWidth / 2, 4);
    int moves = 0;
    QObject::connect(w.bar, &SmartSplitter::Moved, [&moves](int) { ++moves; });
    QTest::mousePress(w.bar, Qt::LeftButton, {}, press);
    int i = 0;
    for (auto _ : state) {
        // Back and forth across the bar's start, so every step really moves it.
        const int dy = (i++ % 2) ? 12 : -12;
        QTest::mouseMove(w.bar, press + QPoint(0, dy - (w.bar->position() - 300)));
    }
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, press);
    // Every step must have moved the bar, or the figure measures nothing.
    state.counters["moves_per_step"] = double(moves) / double(state.iterations());
}
BENCHMARK(BM_SplitterDragStep)->Unit(benchmark::kMicrosecond);

// After the window grows, each of five bars works out its new place.
void BM_SplitterBehaveFiveBars(benchmark::State& state) {
    auto window = std::make_unique<QWidget>();
    window->resize(kWidth, kHeight);
    auto* anchoring = new Anchoring(window.get(), QSize(kWidth, kHeight));
    QList<SmartSplitter*> bars;
    for (int i = 0; i < 5; ++i) {
        auto* pane = new QListWidget(window.get());
        anchoring->add(pane, QRect(10, 10 + i * 120, 780, 100), Anchor::Left | Anchor::Top | Anchor::Right);
        auto* bar = new SmartSplitter(window.get());
        bar->setObjectName(QStringLiteral("Bar%1").arg(i));
        bar->StayProportional = (i % 2) == 0;
        anchoring->add(bar, QRect(0, 112 + i * 120, kWidth, 8), Anchor::Left | Anchor::Right);
        QObject::connect(bar, &SmartSplitter::Open, [bar, pane] { bar->attach(pane); });
        bars << bar;
    }
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->resize(kWidth, kHeight + ((i++ % 2) ? 40 : 0));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (SmartSplitter* bar : bars)
            bar->behave();
    }
}
BENCHMARK(BM_SplitterBehaveFiveBars)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
