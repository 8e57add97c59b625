// The QSO form on a 200,000-QSO log built from the public MASTER.SCP calls: the call analysis that
// runs on every keystroke of the call field, and the call check of Tab for a call of a country
// with 50,000 QSOs.
#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_StatusCache.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kQsos = 200000;
constexpr int kCountryQsos = 50000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<WinMain> w;
    RecordingSpeech speech;
    QString countryCall;

    Fixture() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
        Paths::reset();
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(ENTRY_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        EntrySpeech::install(&speech);

        QStringList calls, german;
        QFile scp(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
        if (scp.open(QIODevice::ReadOnly))
            for (const QByteArray& line : scp.readAll().split('\n')) {
                const QString c = QString::fromLatin1(line.trimmed());
                if (c.isEmpty() || c.startsWith('#')) continue;
                (c.startsWith(QLatin1String("DL")) ? german : calls) << c;
            }
        if (german.isEmpty()) german << QStringLiteral("DL1ABC");
        if (calls.isEmpty()) calls << QStringLiteral("K1ABC");
        countryCall = german.front();

        static const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
        static const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FM", "PSK31"};
        static const char* qsl[] = {"W", "R", "X", "S"};
        std::vector<QSO> qsos;
        qsos.reserve(kQsos);
        QHash<QString, std::shared_ptr<Country>> countries;
        for (int i = 0; i < kQsos; ++i) {
            QSO q;
            q.Callsign = i < kCountryQsos ? german[i % german.size()] : calls[i % calls.size()];
            q.DateTime = QStringLiteral("20%1-%2-%3 %4:%5:00")
                             .arg(10 + i % 14)
                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                             .arg(i % 24, 2, 10, QLatin1Char('0'))
                             .arg(i % 60, 2, 10, QLatin1Char('0'));
            q.Band = QLatin1String(bands[i % 11]);
            q.Mode = QLatin1String(modes[i % 6]);
            q.QRG = DXCC::mBandToQRG(q.Band);
            q.rstRX = q.rstTX = QStringLiteral("599");
            q.QSL = QLatin1String(qsl[i % 4]);
            q.LotWQSL = QLatin1String(i % 3 ? "W" : "X");
            q.eQSL = QStringLiteral("W");
            std::shared_ptr<Country>& k = countries[q.Callsign];
            if (!k) k = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2020, 1, 1)));
            q.dxcc = k;
            q.SetPrefix();
            qsos.push_back(std::move(q));
        }
        app = std::make_unique<App>();
        bar = std::make_unique<MenuBar1>();
        w = std::make_unique<WinMain>();
        if (!DBModul::CreateDBFile(dir.path() + "/Bench")) qFatal("no log");
        if (!DBModul::SaveAllQSOsToLog(qsos)) qFatal("log not written");
        DBModul::RenewDX();
        // The log as the program's opening leaves it.
        DBModul::PrepareStatusIndex();
        w->DateFormat = QStringLiteral("DMY");
        w->MyLocator = QStringLiteral("JO62QM");
        w->networkAvailable = [] { return false; };
        w->setMark(QStringLiteral("LogShowprevQSOs"), true);
        w->setMark(QStringLiteral("LogSpeakcallcheckresults"), false);
        w->EditDate->setText(QStringLiteral("01-06-2024"));
        w->show();
    }
    ~Fixture() { EntrySpeech::install(nullptr); }
};

// Built on first use and ended in main, while the application object still exists.
std::unique_ptr<Fixture> theFixture;
Fixture& fixture() {
    if (!theFixture) theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

// One keystroke: the call grows by a letter (and back), each change running the analysis.
void BM_CallAnalysisPerKeystroke(benchmark::State& state) {
    Fixture& f = fixture();
    const QString full = f.countryCall, shorter = f.countryCall.left(f.countryCall.size() - 1);
    bool flip = false;
    for (auto _ : state) {
        f.w->EditCall->setText(flip ? full : shorter);
        flip = !flip;
    }
    if (f.w->StaticStatDXCC->text().size() != 48) state.SkipWithError("no cached status shown");
}
BENCHMARK(BM_CallAnalysisPerKeystroke)->Unit(benchmark::kMillisecond);

// Tab: the status recomputed from the log for a country with 50,000 QSOs, the call's status and
// its earlier QSOs listed.
void BM_CallCheckOnTab(benchmark::State& state) {
    Fixture& f = fixture();
    f.w->EditCall->setText(f.countryCall);
    for (auto _ : state)
        f.w->EditCallLostFocus();
    if (!f.w->StaticQSOCounter->text().endsWith(QLatin1String("found"))) state.SkipWithError("no count shown");
}
BENCHMARK(BM_CallCheckOnTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theFixture.reset();
    return 0;
}
