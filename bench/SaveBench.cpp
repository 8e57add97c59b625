// The main window's log list on a generated log of 100,000 QSOs: "Show all QSOs" (the view-mode
// change that runs the log query into the list's model), and scrolling the filled list with a
// paint of what it shows at each position.
#include "logbook/app/App.h"
#include "logbook/db/DBModul.h"
#include "common/records/DXCC.h"
#include "logbook/app/MenuBar1.h"
#include "bench/BenchMain.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/WinMain.h"

#include <benchmark/benchmark.h>


#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kQsos = 100000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<WinMain> w;

    Fixture() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(SAVE_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        static const char* calls[] = {"DL1ABC", "F5XYZ", "JA1AAA", "K1ABC",  "VK2DEF", "PY2ZZ",
                                      "ZS6AB",  "G4ABC", "EA8XYZ", "UA3AAA", "OH2BH",  "VE3ABC",
                                      "LU1AA",  "ZL2AB", "5B4AHJ", "9A1A"};
        static const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m",
                                      "15m",  "12m", "10m", "6m",  "2m"};
        static const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FM", "PSK31"};
        static const char* letters[] = {"W", "S", "R", "X", "-"};
        QRandomGenerator rng(4711);
        std::vector<QSO> qsos;
        qsos.reserve(kQsos);
        for (int i = 0; i < kQsos; ++i) {
            QSO q;
            q.Callsign =
                QString::fromLatin1(calls[rng.bounded(16)]) + (i % 7 == 0 ? QStringLiteral("/P") : QString());
            q.DateTime = QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC)
                             .addSecs(qint64(i) * 300)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            q.Band = QString::fromLatin1(bands[rng.bounded(11)]);
            q.Mode = QString::fromLatin1(modes[rng.bounded(6)]);
            q.QRG = QStringLiteral("14025.0");
            q.rstTX = q.rstRX = QStringLiteral("599");
            q.QSL = QString::fromLatin1(letters[rng.bounded(5)]);
            q.LotWQSL = QString::fromLatin1(letters[rng.bounded(5)]);
            q.eQSL = QStringLiteral("W");
            q.note = QStringLiteral("generated QSO %1").arg(i);
            q.Name = QStringLiteral("Op");
            q.QTH = QStringLiteral("Somewhere");
            q.Power = QStringLiteral("100");
            q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2005, 1, 1)));
            q.SetPrefix();
            qsos.push_back(std::move(q));
        }
        const QString log = *DBModul::CreateDBFile(dir.filePath(QStringLiteral("Big")));
        DBModul::SetDBase(log);
        DBModul::SaveAllQSOsToLog(qsos);
        app = std::make_unique<App>();
        bar = std::make_unique<MenuBar1>();
        w = std::make_unique<WinMain>();
        w->DateFormat = QStringLiteral("DMY");
        w->resize(1024, 600);
        w->show();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ShowAllQSOs(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.w->PopLog->setCurrentIndex(3); // another view first, so the choice is a change
        f.w->PopLog->setCurrentIndex(0); // "  Show all QSOs"
        // The view lays the rows out and paints the visible part, as the window's next paint does.
        benchmark::DoNotOptimize(f.w->ListLog->viewport()->grab());
    }
    if (f.w->ListLog->rowCountShown() != kQsos) state.SkipWithError("not every QSO listed");
    state.counters["rows"] = double(f.w->ListLog->rowCountShown());
}
BENCHMARK(BM_ShowAllQSOs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollFilledList(benchmark::State& state) {
    Fixture& f = fixture();
    f.w->PopLog->setCurrentIndex(0);
    QRandomGenerator rng(7);
    for (auto _ : state) {
        f.w->ListLog->setScrollPosition(int(rng.bounded(kQsos)));
        benchmark::DoNotOptimize(f.w->ListLog->viewport()->grab());
    }
}
BENCHMARK(BM_ScrollFilledList)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, {}, [] {
        fixture().w.reset();
        fixture().bar.reset();
        fixture().app.reset();
    });
}
