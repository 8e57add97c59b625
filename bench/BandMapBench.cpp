// The band maps under a full cluster evening: 20,000 spots in the master's list, 2,000 of them on
// 20 m, the master and three additional 20 m maps shown. Measured: one new spot entered, placed on
// every map and painted on all four; the lifetime sweep of the whole list; the whole timer tick.
#include "bench/BenchMain.h"

#include "common/platform/Clock.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinBandMap.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <memory>
#include <random>

namespace {

// These start empty because widgets cannot be built before a QApplication exists. The set-up
// function in main fills them, and its tear-down releases them by hand instead of leaving that to
// static destruction.
std::unique_ptr<App> gApp;
std::unique_ptr<MenuBar1> gBar;
std::unique_ptr<WinMain> gMain;

constexpr int kSpots = 20000, kOnBand = 2000;

// The first 2,000 spots fall on 20 m in random frequency order, the rest on the other bands. The
// caller's generator decides the frequencies, so a fixed seed gives the same list on every run.
std::vector<DxSpot> makeSpots(std::mt19937& rng) {
    std::vector<DxSpot> list;
    std::uniform_real_distribution<double> onBand(14000.0, 14350.0);
    const int others[] = {1, 2, 3, 4, 6, 7, 8, 9, 10};
    for (int i = 0; i < kSpots; ++i) {
        DxSpot s;
        s.callsign = QStringLiteral("K%1X%2").arg(i % 10).arg(i, 5, 36, QLatin1Char('A')).toUpper();
        if (i < kOnBand) {
            // Rounded to a tenth of a kHz, 14123.456 becomes 14123.5. Several spots can therefore
            // share one frequency.
            s.qrg = std::round(onBand(rng) * 10) / 10;
        } else {
            // Band 5 is left out of the table, so these spots never add to the 20 m load. For i =
            // 2000 the index is 2, which picks band 3, and the offset is 2000 % 97 = 60.
            const int b = others[i % 9];
            s.qrg = DXCC::qrg[b][1] + (i % 97);
        }
        s.xband = DXCC::QRGtoxBand(s.qrg);
        s.spotcolor = QColor(255, 0, 0);
        // Half of them older than fifteen minutes.
        s.datetime = i % 2 ? QStringLiteral("2024-06-01 09:40:00") : QStringLiteral("2024-06-01 09:59:00");
        s.fullspot = QStringLiteral("DX de X: line");
        list.push_back(s);
    }
    return list;
}

// Takes the list by value: a temporary is moved in, while a named list is copied and stays usable
// for the next round. Afterwards entry i of SortArray belongs to entry i of dx, and both must be
// changed together.
void fill(WinBandMap& m, std::vector<DxSpot> list) {
    m.dx = std::move(list);
    m.SortArray.clear();
    BandMapEntry::SortByFrequency(m.dx, m.SortArray);
}

void paint(BandMapCanvas* c, QImage& img) {
    QPainter p(&img);
    c->PaintLayers(p);
}

void BM_NewSpotPlacedAndPaintedOnFourMaps(benchmark::State& state) {
    WinBandMap& m = WinBandMap::Get();
    std::mt19937 rng(7);
    fill(m, makeSpots(rng));
    m.SpotsChanged();
    QImage img(m.CanMap->size(), QImage::Format_ARGB32_Premultiplied);
    std::uniform_real_distribution<double> onBand(14000.0, 14350.0);
    int n = 0;
    for (auto _ : state) {
        DxSpot s;
        // The running number keeps the call different from every listed one, which start with K.
        // The entry is thus new and lands at the end, where the steps below expect it.
        s.callsign = QStringLiteral("NEW%1").arg(n++);
        s.qrg = std::round(onBand(rng) * 10) / 10;
        s.xband = 5;
        s.spotcolor = QColor(0, 0, 255);
        s.datetime = QStringLiteral("2024-06-01 10:00:00");
        BandMapEntry::Enter(m.dx, m.SortArray, s, BandMapEntry::Fullspot::Replace);
        // The new entry moves to its place, as the cluster writer does.
        const auto at = std::upper_bound(m.SortArray.begin(), m.SortArray.end() - 1, s.qrg);
        // The index is taken for dx, which has to make the same move. With 14010, 14020, 14030 and
        // a new 14020 at the end, the search gives 2, and the rotation puts the new value behind
        // its equal.
        const auto i = at - m.SortArray.begin();
        std::rotate(at, m.SortArray.end() - 1, m.SortArray.end());
        m.dx.moveLastTo(std::size_t(i));
        m.SpotsChanged();
        paint(m.CanMap, img);
        for (const auto& add : WinAddBandMap::all())
            paint(add->CanMap, img);
        state.PauseTiming();
        // Taking the spot out of both arrays again, untimed, keeps every round at 20,000 entries.
        m.dx.erase(m.dx.entries().begin() + i);
        m.SortArray.erase(m.SortArray.begin() + i);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewSpotPlacedAndPaintedOnFourMaps)->Unit(benchmark::kMillisecond);

// The parts: the placement on the four maps alone, and the four paints alone.
void BM_PlacementOnFourMaps(benchmark::State& state) {
    WinBandMap& m = WinBandMap::Get();
    std::mt19937 rng(7);
    fill(m, makeSpots(rng));
    for (auto _ : state)
        m.SpotsChanged();
}
BENCHMARK(BM_PlacementOnFourMaps)->Unit(benchmark::kMillisecond);

void BM_PaintOfFourMaps(benchmark::State& state) {
    WinBandMap& m = WinBandMap::Get();
    std::mt19937 rng(7);
    fill(m, makeSpots(rng));
    // Placed once before the loop, so that only painting is timed.
    m.SpotsChanged();
    QImage img(m.CanMap->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paint(m.CanMap, img);
        for (const auto& add : WinAddBandMap::all())
            paint(add->CanMap, img);
    }
}
BENCHMARK(BM_PaintOfFourMaps)->Unit(benchmark::kMillisecond);

void BM_LifetimeSweepOf20000(benchmark::State& state) {
    std::mt19937 rng(7);
    const std::vector<DxSpot> list = makeSpots(rng);
    std::vector<double> sorts;
    for (const DxSpot& s : list)
        sorts.push_back(s.qrg);
    const QString cut = BandMapLayout::CutOff(QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0)), 120, 15);
    for (auto _ : state) {
        state.PauseTiming();
        // The sweep changes both arrays, so each round needs fresh copies. Copying is untimed.
        std::vector<DxSpot> dx = list;
        std::vector<double> sa = sorts;
        state.ResumeTiming();
        benchmark::DoNotOptimize(BandMapLayout::Sweep(dx, sa, cut));
    }
}
BENCHMARK(BM_LifetimeSweepOf20000)->Unit(benchmark::kMillisecond);

// The whole tick: the sweep, then every map redrawn.
void BM_LifetimeTickWithRedraw(benchmark::State& state) {
    WinBandMap& m = WinBandMap::Get();
    std::mt19937 rng(7);
    const std::vector<DxSpot> list = makeSpots(rng);
    m.PopTime->setCurrentIndex(2); // 15 min
    for (auto _ : state) {
        state.PauseTiming();
        // The previous tick removed the expired spots, so the full list is put back before each
        // one.
        fill(m, list);
        state.ResumeTiming();
        m.TimerRemove_Action();
    }
}
BENCHMARK(BM_LifetimeTickWithRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(
        argc, argv,
        [] {
            gBar = std::make_unique<MenuBar1>();
            gApp = std::make_unique<App>();
            gMain = std::make_unique<WinMain>();
            gApp->AdoptMainWindow(gMain.get());
            // With the offset of 120 minutes, 12:00 local is 10:00 UTC. A lifetime of 15 minutes
            // then cuts at 09:45: the 09:40 spots go, the 09:59 ones stay.
            Clock::fix(QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0)));
            gMain->UTCOffset = 120;
            gMain->TrxQRG = 14025.37;
            gMain->EditQRG->setText(QStringLiteral("14025.4"));
            WinBandMap& m = WinBandMap::Get();
            // The size is set before the benchmarks run, because they size their image by this
            // map's canvas.
            m.resize(280, 900);
            m.show();
            for (int i = 0; i < 3; ++i)
                WinAddBandMap::OpenFromMenu(4).resize(400, 900);
        },
        [] {
            // The maps go first, then the application lets go of the main window's raw pointer
            // before that window is destroyed. The three owners are released in the reverse order
            // of their creation.
            WinAddBandMap::reset();
            WinBandMap::reset();
            gApp->AdoptMainWindow(nullptr);
            gMain.reset();
            gApp.reset();
            gBar.reset();
        });
}
