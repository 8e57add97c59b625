// The distance and gray-line tables over the shipped country data (403 entities) with 300 area
// rows added (100 entities listed by three areas each): the distance table built with the list
// filled and its gray-line narrowing, the gray-line window's table and a pass of the slot table;
// and the night shading of a 1280-wide world map.
#include "bench/BenchMain.h"
#include "common/platform/Clock.h"
#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/maps/MapShading.h"
#include "logbook/maps/WinDirection.h"
#include "logbook/maps/WinGrayLineSlot.h"
#include "logbook/maps/WinGrayline.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <memory>

namespace {

constexpr int kAreaEntities = 100;

struct Fixture {
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    int expectedRows = 0;

    Fixture() {
        Clock::fix(QDateTime(QDate(2024, 3, 20), QTime(18, 15), QTimeZone::utc()));
        const QString file = Paths::dataFile(QStringLiteral("DXCC.rsd"));
        QDir().mkpath(Paths::dataFolder());
        QFile::remove(file);
        if (!QFile::copy(QStringLiteral(MAPS_BENCH_SHARE_DIR "/DXCC.rsd"), file)) qFatal("no country data");
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        DXCC::DXCCInit();
        {
            SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Transaction t(db);
            SQLite::Statement ins(db, "insert into area values (?, ?, ?, ?, ?, ?)");
            int entities = 0, places = 0;
            for (int i = 1; i <= DXCC::dxcount(); ++i) {
                const Country& c = DXCC::DXEntry(i);
                if (c.DXCC == QLatin1String("##")) continue;
                ++places;
                if (entities >= kAreaEntities || c.Locator.size() != 6) continue;
                ++entities;
                --places;
                for (int a = 0; a < 3; ++a) {
                    ins.bind(1, c.DXCC.toStdString());
                    ins.bind(2, (c.Cntry + QStringLiteral(" area %1").arg(a + 1)).toStdString());
                    ins.bind(3, c.Zone);
                    ins.bind(4, c.ITU);
                    ins.bind(5, c.Cnt.toStdString());
                    ins.bind(6, c.Locator.toStdString());
                    ins.exec();
                    ins.reset();
                    ++places;
                }
            }
            t.commit();
            expectedRows = places;
        }
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        bar->setApplicationTarget(app.get());
        app->SetDefaultColours();
    }
};

std::unique_ptr<Fixture> theFixture;
Fixture& fixture() {
    if (!theFixture) theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

// The whole table: every place's heading, distance and sun times, the list filled and sorted.
void BM_Calculate(benchmark::State& state) {
    Fixture& f = fixture();
    WinDirection* w = WinDirection::Show();
    w->List->sortItems(6, Qt::AscendingOrder);
    for (auto _ : state) {
        w->Calculate();
        if (w->List->rowCount() != f.expectedRows) state.SkipWithError("not every place listed");
    }
    state.counters["rows"] = w->List->rowCount();
    WinDirection::CloseInstance();
}
BENCHMARK(BM_Calculate)->Unit(benchmark::kMillisecond);

// The full table narrowed to the places in the gray line at 1815z.
void BM_CalcGrayOnly(benchmark::State& state) {
    Fixture& f = fixture();
    WinDirection* w = WinDirection::Show();
    w->PopHour->setCurrentIndex(18);
    w->PopMinute->setCurrentIndex(15);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->Calculate();
        if (w->List->rowCount() != f.expectedRows) state.SkipWithError("not every place listed");
        state.ResumeTiming();
        w->CalcGrayOnly();
        kept = w->List->rowCount();
    }
    state.counters["kept"] = kept;
    WinDirection::CloseInstance();
}
BENCHMARK(BM_CalcGrayOnly)->Unit(benchmark::kMillisecond);

// The gray-line window's hidden table: sunrise, sunset, dawn and dusk of every place.
void BM_GraylineTable(benchmark::State& state) {
    Fixture& f = fixture();
    WinGrayline* w = WinGrayline::Show();
    w->Timer1->stop();
    for (auto _ : state) {
        w->List_Open();
        if (w->List->rowCount() != f.expectedRows) state.SkipWithError("not every place listed");
    }
    WinGrayline::CloseInstance();
}
BENCHMARK(BM_GraylineTable)->Unit(benchmark::kMillisecond);

// One pass of the slot table over every place ("Show all").
void BM_SlotPass(benchmark::State& state) {
    fixture();
    WinGrayLineSlot* w = WinGrayLineSlot::Show();
    w->Timer1->stop();
    w->PopMinDistance->setCurrentIndex(0);
    for (auto _ : state)
        w->CalcGrayline();
    state.counters["rows"] = w->ListGrayline->rowCount();
    WinGrayLineSlot::CloseInstance();
}
BENCHMARK(BM_SlotPass)->Unit(benchmark::kMillisecond);

// The night shading of a 1280 x 837 map (the full-size picture at scale 3272/1280), column by
// column as the map window computes it.
void BM_Shading1280(benchmark::State& state) {
    const double scale = 3272.0 / 1280;
    QImage map(1280, 837, QImage::Format_RGB32);
    map.fill(QColor(90, 120, 60));
    const MapShading::Geometry g = MapShading::Geometry::at(scale);
    QDateTime moment(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc());
    for (auto _ : state) {
        moment = moment.addSecs(60); // a new moment each time: nothing carried over
        const MapShading::Shader shader(g, map.height(), moment);
        for (int x = 0; x < map.width(); ++x)
            shader.column(map, x);
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_Shading1280)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, {}, [] { theFixture.reset(); });
}
