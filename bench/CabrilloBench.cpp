// The Cabrillo import of a contest log of 5,000 QSO lines against the ADIF import of the same
// QSOs, each into a new log on the machine's disk (a folder of the build tree, or /var/tmp; never
// a file system in memory, where a commit costs nothing): counting as the window counts, reading,
// completion and the saves, driven on the event loop as the import windows drive them. The
// Cabrillo run stores its lines a batch at a time; a commit for every line would cost the disk's
// wait at each of them. The same QSOs as the sibling program's QSO list, imported by the main
// window's run (read on a thread, stored a batch at a time on the event loop) and, for comparison,
// as that command stored them before: a commit and a turn of the event loop for every line.
#include "bench/CoreBenchMain.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/QSOListImportRun.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/Pindral.h"
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/CabrilloImportRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

constexpr int kQsos = 5000;

const char* const kPrefixes[] = {"DL", "K", "JA", "VK", "G", "EA", "OH", "ZL", "PY", "UA9", "F", "I"};
struct Band {
    const char* name;
    const char* kHz;
    const char* MHz;
};
const Band kBands[] = {{"160m", "1830", "1.830"},  {"80m", "3525", "3.525"},   {"40m", "7012", "7.012"},
                       {"20m", "14025", "14.025"}, {"15m", "21074", "21.074"}, {"10m", "28120", "28.120"}};
struct Mode {
    const char* cabrillo;
    const char* adif;
    const char* report;
};
const Mode kModes[] = {{"CW", "CW", "599"}, {"PH", "SSB", "59"}, {"RY", "RTTY", "599"}};

QString callOf(int i) {
    QString s = QString::fromLatin1(kPrefixes[i % 12]) + QString::number(i % 10);
    for (int n = i / 10, k = 0; k < 3; ++k, n /= 26)
        s += QLatin1Char(char('A' + n % 26));
    return s;
}

// A folder on a disk for the logs: the build tree's, else /var/tmp; empty when both are kept in
// memory.
QString diskFolder() {
    for (const QString& base : {QStringLiteral(BENCH_DATA_DIR), QStringLiteral("/var/tmp")}) {
        if (!QDir().mkpath(base)) continue;
        struct statfs fs {};
        if (::statfs(QFile::encodeName(base).constData(), &fs) == 0 && fs.f_type != TMPFS_MAGIC &&
            fs.f_type != RAMFS_MAGIC)
            return base;
    }
    return QString();
}

struct Fixture {
    std::unique_ptr<QTemporaryDir> dir;
    QString cabrillo, adif, list;

    Fixture() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(CABRILLO_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        const QString folder = diskFolder();
        if (folder.isEmpty()) return;
        dir = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/cabrillo-bench-XXXXXX"));
        QByteArray lines = "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nCALLSIGN: DL1ABC\n";
        QByteArray records = "Contest log export\n<ADIF_VER:5>3.1.4 <EOH>\n";
        QByteArray qsoList = "Nr Date Time Call Band Mode QSLrcvd QSLsent\n";
        static const char* const kMonths = "Nov";
        for (int i = 0; i < kQsos; ++i) {
            const Band& b = kBands[i % 6];
            const Mode& m = kModes[(i / 6) % 3];
            const int minutes = i * 3;
            const QString date =
                QStringLiteral("2021-11-%1").arg(20 + minutes / 1440, 2, 10, QLatin1Char('0'));
            const QString time = QStringLiteral("%1%2")
                                     .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            const QString call = callOf(i);
            qsoList += QStringLiteral("%1 %2-%3-2021 %4 %5 %6 %7 - -\n")
                           .arg(i + 1)
                           .arg(20 + minutes / 1440, 2, 10, QLatin1Char('0'))
                           .arg(QLatin1String(kMonths), time, call)
                           .arg(QString::fromLatin1(b.name).chopped(1), QLatin1String(m.adif))
                           .toLatin1();
            lines += QStringLiteral("QSO: %1 %2 %3 %4 DL1ABC        %5 14     %6 %5 14\n")
                         .arg(QLatin1String(b.kHz), 5)
                         .arg(QLatin1String(m.cabrillo), date, time)
                         .arg(QLatin1String(m.report), -3)
                         .arg(call, -13)
                         .toLatin1();
            auto field = [](const char* name, const QString& value) {
                return QByteArray("<") + name + ':' + QByteArray::number(value.size()) + '>' +
                       value.toLatin1() + ' ';
            };
            records += field("CALL", call) + field("QSO_DATE", QString(date).remove(QLatin1Char('-'))) +
                       field("TIME_ON", time) + field("BAND", QLatin1String(b.name)) +
                       field("FREQ", QLatin1String(b.MHz)) + field("MODE", QLatin1String(m.adif)) +
                       field("RST_SENT", QLatin1String(m.report)) +
                       field("RST_RCVD", QLatin1String(m.report)) + "<EOR>\n";
        }
        lines += "END-OF-LOG:\n";
        cabrillo = write(QStringLiteral("contest.cbr"), lines);
        adif = write(QStringLiteral("contest.adi"), records);
        list = write(QStringLiteral("contest.txt"), qsoList + "end of the list\n");
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // A new, empty log on the disk, the open one (the one before it goes).
    void newLog() {
        DBModul::ClearDBase();
        if (!last.isEmpty()) QFile::remove(last);
        last.clear();
        static int n = 0;
        if (const auto created = DBModul::CreateDBFile(dir->filePath(QStringLiteral("Log%1").arg(++n)))) {
            last = *created;
            DBModul::SetDBase(last);
        }
    }
    QString last;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void runToEnd(Imports::ImportRun& run) {
    QEventLoop loop;
    QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
    run.start();
    if (run.phase() != Imports::ImportRun::Phase::Done) loop.exec();
}

// Each iteration stores the file into a new, empty log on the disk by `importOnce`, which answers
// how many QSOs it stored; every QSO of the file must be.
void storeEach(benchmark::State& state, const std::function<qint64(const Fixture&)>& importOnce) {
    Fixture& f = fixture();
    if (!f.dir) return state.SkipWithError("no folder on a disk for the logs");
    qint64 imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.newLog();
        state.ResumeTiming();
        imported = importOnce(f);
        if (imported != kQsos) {
            state.SkipWithError("not every QSO was stored");
            break;
        }
    }
    state.counters["imported"] = double(imported);
    state.SetItemsProcessed(state.iterations() * kQsos);
}

// The same by the run `ready` makes (counted as the window counts at opening, the run told the
// count), to its end.
void importEach(benchmark::State& state,
                const std::function<std::unique_ptr<Imports::ImportRun>(const Fixture&)>& ready) {
    storeEach(state, [&](const Fixture& f) {
        const std::unique_ptr<Imports::ImportRun> run = ready(f);
        runToEnd(*run);
        return run->counts().imported;
    });
}

void BM_CabrilloImport5000(benchmark::State& state) {
    importEach(state, [](const Fixture& f) {
        // What the window hands the run of the bytes it counted.
        std::shared_ptr<const FileChecksum> counted;
        const auto count = Imports::CabrilloImportRun::CountQSOMarks(f.cabrillo, &counted);
        auto run = std::make_unique<Imports::CabrilloImportRun>(f.cabrillo,
                                                                ImportRules::PaperRule::NotPaperConfirmed);
        run->setCounted(count.value_or(0), counted);
        return run;
    });
}

void BM_AdifImport5000(benchmark::State& state) {
    importEach(state, [](const Fixture& f) {
        const auto count = AdifFileReader::CountRecords(f.adif);
        auto run = std::make_unique<Imports::AdifImportRun>(f.adif, Imports::AdifImportRun::Options());
        if (count) run->setRecordCount(count->records + (count->trailingFields ? 1 : 0), count->checksum);
        return run;
    });
}

void BM_QSOListImport5000(benchmark::State& state) {
    importEach(state, [](const Fixture& f) { return std::make_unique<QSOListImportRun>(f.list); });
}

// The QSO list as the main window's command stored it before: read whole on the event loop's
// thread, then for every line a turn of the event loop and a transaction of its own.
void BM_QSOListPerLine5000(benchmark::State& state) {
    storeEach(state, [](const Fixture& f) {
        qint64 imported = 0;
        Pindral::PindralInit(f.list);
        while (std::optional<QSO> q = Pindral::GetPindralQSO()) {
            QCoreApplication::processEvents();
            q->LotWQSL = QStringLiteral("W");
            q->eQSL = QStringLiteral("W");
            if (DBModul::SaveQSOtoLog(*q)) ++imported;
        }
        DBModul::RenewDX();
        DBModul::LogQuery();
        return imported;
    });
}

BENCHMARK(BM_QSOListPerLine5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QSOListImport5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AdifImport5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CabrilloImport5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv, {}, [] { DBModul::ClearDBase(); });
}
