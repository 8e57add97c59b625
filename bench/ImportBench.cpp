// The ADIF import end to end: a file of 100,000 records of another program (some without their
// country, 1% already in the log) into a log of 100,000 QSOs: counting, reading, country
// resolution, the duplicate test, completion, the bulk save and the status cache of the countries
// touched, driven on the event loop as the import window drives it. Besides the time of each part,
// the longest the event loop stood still during the count and during the save: the window
// answers only between two turns of the loop.
#include "bench/BigLog.h"
#include "bench/CoreBenchMain.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/BatchWriter.h"
#include "logbook/imports/CabrilloImportRun.h"
#include "logbook/imports/FileWork.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kQsos = 100000;

const QString dxccFile = QStringLiteral(IMPORT_BENCH_SHARE_DIR "/DXCC.rsd");

const char* const kPrefixes[] = {"DL", "K", "JA", "VK", "G", "EA", "OH", "ZL", "PY", "UA9", "F", "I"};
const char* const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
const double kMHz[] = {1.8305, 3.525, 7.012345, 14.0255, 21.074, 28.12};
const char* const kModes[] = {"CW", "SSB", "FT8", "RTTY"};

QString callOf(int i, char series) {
    QString s = QString::fromLatin1(kPrefixes[i % 12]) + QString::number(i % 10) + QLatin1Char(series);
    for (int n = i / 10, k = 0; k < 3; ++k, n /= 26)
        s += QLatin1Char(char('A' + n % 26));
    return s;
}
QString dateTimeOf(int i, int year) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(year)
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
        .arg(i % 24, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 59, 2, 10, QLatin1Char('0'));
}
QByteArray field(const char* name, const QString& value, const char* type = nullptr) {
    QByteArray out = QByteArray("<") + name + ':' + QByteArray::number(value.size());
    if (type) out += QByteArray(":") + type;
    return out + '>' + value.toUtf8() + ' ';
}

// The longest time between two turns of the event loop while it runs (a zero timer on the loop).
class LoopHold {
public:
    LoopHold() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        clock_.start();
        timer_.start();
    }
    void stop() {
        turn();
        timer_.stop();
    }
    double longestMs() const { return double(longestNs_) / 1e6; }
    // The longest stand-still so far, and a new measure from now on.
    double take() {
        turn();
        const double ms = longestMs();
        longestNs_ = 0;
        return ms;
    }

private:
    void turn() {
        longestNs_ = std::max(longestNs_, clock_.nsecsElapsed());
        clock_.restart();
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longestNs_ = 0;
};

// The country data and the date order, as the main window has them before any import.
void loadCountryData() {
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    if (!DXCC::DXCCBaseValid()) DXCC::DXCCInitFrom(dxccFile, QString());
}

struct Fixture {
    QTemporaryDir dir;
    QString templateLog;
    QString file;

    Fixture() {
        loadCountryData();
        std::vector<QSO> logged;
        logged.reserve(kQsos);
        for (int i = 0; i < kQsos; ++i) {
            QSO q;
            q.Callsign = callOf(i, 'L');
            q.DateTime = dateTimeOf(i, 2015);
            q.Band = QString::fromLatin1(kBands[i % 6]);
            q.Mode = QString::fromLatin1(kModes[i % 4]);
            q.QRG = DXCC::mBandToQRG(q.Band);
            q.rstTX = q.rstRX = QStringLiteral("599");
            q.QSL = (i % 3) ? QStringLiteral("R") : QStringLiteral("-");
            q.LotWQSL = QStringLiteral("W");
            q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2015, 1, 1)));
            logged.push_back(std::move(q));
        }
        templateLog = *DBModul::CreateDBFile(dir.filePath(QStringLiteral("Template")));
        DBModul::SetDBase(templateLog);
        DBModul::SaveAllQSOsToLog(logged);
        DBModul::RenewDX();

        QByteArray text = "OtherLog export\n<ADIF_VER:5>3.1.4 <EOH>\n";
        for (int i = 0; i < kQsos; ++i) {
            const bool dupe = i % 100 == 7;
            const int b = i % 6;
            const QString at = dupe ? logged[std::size_t(i)].DateTime : dateTimeOf(i, 2021);
            const QString date = at.left(10).remove(QLatin1Char('-'));
            const QString time = at.mid(11).remove(QLatin1Char(':'));
            text +=
                field("CALL", dupe ? logged[std::size_t(i)].Callsign : callOf(i, 'F'), "S") +
                field("QSO_DATE", date, "D") + field("TIME_ON", time, "T") +
                field("FREQ", QString::number(kMHz[b], 'f', 6), "N") +
                field("MODE", QString::fromLatin1(kModes[dupe ? i % 4 : (i / 6) % 4])) +
                field("RST_SENT", QStringLiteral("599")) + field("RST_RCVD", QStringLiteral("579")) +
                (i % 5 ? field("DXCC", QString::number(DXCC::GetDXCC(callOf(i, 'F'), QDate(2021, 1, 1)).ADIF),
                               "N")
                       : QByteArray()) +
                (i % 7 ? field("CQZ", QStringLiteral("14"), "N") : QByteArray()) +
                field("COMMENT", QStringLiteral("generated <eor> %1").arg(i)) + "<EOR>\n";
        }
        file = dir.filePath(QStringLiteral("import.adi"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

void BM_AdifImportEndToEnd(benchmark::State& state) {
    static Fixture f;
    qint64 imported = 0, duplicates = 0;
    double countMs = 0, readMs = 0, saveMs = 0, statusMs = 0, countHoldMs = 0, saveHoldMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString log = f.dir.filePath(QStringLiteral("Log.rsd"));
        QFile::remove(log);
        QFile::copy(f.templateLog, log);
        DBModul::SetDBase(log);
        state.ResumeTiming();

        Imports::AdifImportRun::Options options;
        options.noDupes = true;
        QElapsedTimer phase;
        phase.start();
        Imports::AdifImportRun run(f.file, options);
        // As the window counts at opening (on a thread of its own), and what it hands the run of the
        // bytes it counted.
        std::optional<AdifFileReader::Count> count;
        {
            Imports::FileWork counting;
            QEventLoop wait;
            QObject::connect(&counting, &Imports::FileWork::done, &wait, &QEventLoop::quit);
            LoopHold hold;
            hold.start();
            counting.start([&](const std::atomic<bool>&) { count = AdifFileReader::CountRecords(f.file); });
            wait.exec();
            hold.stop();
            countHoldMs += hold.longestMs();
        }
        if (!count) state.SkipWithError("the count failed");
        run.setRecordCount(count->records + (count->trailingFields ? 1 : 0), count->checksum);
        countMs += phase.restart();
        QEventLoop loop;
        LoopHold saveHold;
        QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
        // Where the time goes: reading (with resolution, duplicate test and completion), the bulk
        // save of the log database, the status cache of the countries touched.
        QObject::connect(&run, &Imports::ImportRun::phaseChanged, [&](Imports::ImportRun::Phase p) {
            if (p == Imports::ImportRun::Phase::Saving) {
                readMs += phase.restart();
                saveHold.start();
            }
            if (p == Imports::ImportRun::Phase::Updating) {
                saveMs += phase.restart();
                saveHold.stop();
            }
            if (p == Imports::ImportRun::Phase::Done) statusMs += phase.restart();
        });
        run.start();
        if (run.phase() != Imports::ImportRun::Phase::Done) loop.exec();
        saveHoldMs += saveHold.longestMs();
        imported = run.counts().imported;
        duplicates = run.counts().duplicates;
        if (imported + duplicates != kQsos) state.SkipWithError("not every record was imported");
    }
    const double n = double(state.iterations());
    state.counters["count_ms"] = countMs / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["save_ms"] = saveMs / n;
    state.counters["status_ms"] = statusMs / n;
    // The longest the window's loop stood still while the file was counted and while the QSOs
    // were saved.
    state.counters["count_hold_ms"] = countHoldMs / n;
    state.counters["save_hold_ms"] = saveHoldMs / n;
    // The import's own work per second: counting, reading, resolving, the duplicate test and the
    // completion, without the log database's bulk save.
    state.counters["own_qsos_per_s"] = double(kQsos) * n * 1000.0 / qMax(1.0, countMs + readMs + statusMs);
    // End to end, bulk save included, the import must keep up with 50,000 QSOs a second.
    state.counters["floor_qsos_per_s"] = 50000;
    state.counters["imported"] = double(imported);
    state.counters["duplicates"] = double(duplicates);
    state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_AdifImportEndToEnd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The QSOs the import file becomes, as its records are read (for the saves measured against the
// import's own).
std::vector<QSO> fileQsos() {
    std::vector<QSO> out;
    out.reserve(kQsos);
    for (int i = 0; i < kQsos; ++i) {
        QSO q;
        q.Callsign = callOf(i, 'F');
        q.DateTime = dateTimeOf(i, 2021);
        q.Band = QString::fromLatin1(kBands[i % 6]);
        q.Mode = QString::fromLatin1(kModes[(i / 6) % 4]);
        q.QRG = QString::number(kMHz[i % 6] * 1000.0, 'f', 3);
        q.rstTX = QStringLiteral("599");
        q.rstRX = QStringLiteral("579");
        q.QSL = QStringLiteral("-");
        q.LotWQSL = QStringLiteral("W");
        q.note = QStringLiteral("generated <eor> %1").arg(i);
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2021, 1, 1)));
        out.push_back(std::move(q));
    }
    return out;
}

// The generated log of a million QSOs (BIG=1 asks for it); "" (the benchmark skipped) without.
QString millionQSOLog(benchmark::State& state) {
    if (!bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the import into a log of a million QSOs");
        return {};
    }
    // Its QSOs are resolved as they are written: the country data comes first.
    loadCountryData();
    const QString big = bench::generatedLog(1000000);
    if (big.isEmpty()) state.SkipWithError("the log of a million QSOs could not be written");
    return big;
}

// A fresh copy of `big` in `dir`, the open log.
QString openCopyOf(const QString& big, const QTemporaryDir& dir) {
    const QString log = dir.filePath(QStringLiteral("Big.rsd"));
    QFile::remove(log);
    QFile::copy(big, log);
    DBModul::SetDBase(log);
    return log;
}

// The same file into the generated log of a million QSOs (BIG=1): where the window's loop stands
// still once the log is large. begin_ms is the run's start (the Import button's handler);
// prepare_ms the time until the log's duplicate keys and status cache, read on the run's own
// thread, are in; then the longest stand-still while the log is read and the records are read,
// while they are saved (on the writer's thread), while the status and the log list are brought
// up to date and from the run's end until it has deleted itself; save_ms is the whole save.
void BM_AdifImportIntoAMillionQSOLog(benchmark::State& state) {
    const QString big = millionQSOLog(state);
    if (big.isEmpty()) return;
    static Fixture f;
    const auto count = AdifFileReader::CountRecords(f.file);
    if (!count) {
        state.SkipWithError("the count failed");
        return;
    }
    double beginMs = 0, prepareMs = 0, readHoldMs = 0, saveHoldMs = 0, updateHoldMs = 0, endHoldMs = 0, saveMs = 0,
           wholeMs = 0;
    double oneMs = 0, batchesMs = 0, batchesHoldMs = 0, transactions = 0;
    qint64 imported = 0;
    static const std::vector<QSO> same = fileQsos();
    for (auto _ : state) {
        state.PauseTiming();
        // The import's QSOs saved in one transaction, as the import once saved them, and handed to
        // the import's writer as the import hands them: what its batches cost against the one
        // transaction.
        {
            const QString log = openCopyOf(big, f.dir);
            QElapsedTimer t;
            t.start();
            if (!DBModul::SaveAllQSOsToLog(same, DBModul::Upload::Later)) state.SkipWithError("one transaction failed");
            oneMs += double(t.elapsed());
            openCopyOf(big, f.dir);
            QObject owner;
            const auto qsos = std::make_shared<const std::vector<QSO>>(same);
            LoopHold hold;
            t.restart();
            hold.start();
            {
                Imports::BatchWriter writer(&owner, log);
                QEventLoop loop;
                std::size_t from = 0;
                std::function<void()> next = [&] {
                    if (from >= qsos->size()) {
                        loop.quit();
                        return;
                    }
                    // As the import hands them: a first portion, then all the rest.
                    const std::size_t n =
                        from == 0 ? std::min(Imports::ImportRun::kBatchQSOs, qsos->size()) : qsos->size() - from;
                    writer.write(qsos, from, n, [&, n](const DBModul::BatchSave& r) {
                        if (r.logFailed) state.SkipWithError("a batch failed");
                        from += r.logFailed ? n : r.handled;
                        ++transactions;
                        next();
                    });
                };
                next();
                loop.exec();
            }
            batchesMs += double(t.elapsed());
            batchesHoldMs = std::max(batchesHoldMs, hold.take());
        }
        openCopyOf(big, f.dir);
        state.ResumeTiming();

        Imports::AdifImportRun::Options options;
        options.noDupes = true;
        // As the window leaves it: the run deletes itself at its end.
        auto* run = new Imports::AdifImportRun(f.file, options);
        run->setDeleteWhenDone(true);
        run->setRecordCount(count->records + (count->trailingFields ? 1 : 0), count->checksum);
        QEventLoop loop;
        LoopHold hold;
        QElapsedTimer save;
        QObject::connect(run, &Imports::ImportRun::phaseChanged, [&](Imports::ImportRun::Phase p) {
            if (p == Imports::ImportRun::Phase::Saving) {
                readHoldMs = std::max(readHoldMs, hold.take());
                save.start();
            }
            if (p == Imports::ImportRun::Phase::Updating) {
                saveHoldMs = std::max(saveHoldMs, hold.take());
                saveMs += double(save.elapsed());
            }
        });
        QElapsedTimer begin;
        QObject::connect(run, &Imports::ImportRun::prepared,
                         [&] { prepareMs = std::max(prepareMs, double(begin.elapsed())); });
        QObject::connect(run, &Imports::ImportRun::finished, [&] {
            updateHoldMs = std::max(updateHoldMs, hold.take());
            wholeMs += double(begin.elapsed());
            imported = run->counts().imported;
        });
        QObject::connect(run, &QObject::destroyed, &loop, &QEventLoop::quit);
        begin.start();
        run->start();
        beginMs = std::max(beginMs, double(begin.elapsed()));
        hold.start();
        loop.exec();
        // From the run's end to its deletion: what it read of the log (the duplicate keys of a
        // million QSOs, the status texts) and its entries go.
        endHoldMs = std::max(endHoldMs, hold.take());
        if (imported != kQsos) state.SkipWithError("not every record was imported");
    }
    // The longest of any iteration: the window answers only between two turns of its loop.
    state.counters["begin_ms"] = beginMs;
    state.counters["prepare_ms"] = prepareMs;
    state.counters["read_hold_ms"] = readHoldMs;
    state.counters["save_hold_ms"] = saveHoldMs;
    state.counters["update_hold_ms"] = updateHoldMs;
    state.counters["end_hold_ms"] = endHoldMs;
    state.counters["save_ms"] = saveMs / double(state.iterations());
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    // The same QSOs in one transaction, and handed as the import hands them to its writer (with the
    // longest the loop stood still meanwhile, and the writer's transactions).
    state.counters["one_transaction_ms"] = oneMs / double(state.iterations());
    state.counters["batches_ms"] = batchesMs / double(state.iterations());
    state.counters["batches_hold_ms"] = batchesHoldMs;
    state.counters["transactions"] = transactions / double(state.iterations());
    state.counters["imported"] = double(imported);
}
BENCHMARK(BM_AdifImportIntoAMillionQSOLog)->Unit(benchmark::kMillisecond)->Iterations(2);

// A contest log of 100,000 Cabrillo lines (BIG=1) into the generated log of a million QSOs: the
// run stores as it reads, its batches on the writer's thread while it reads on. The longest the
// window's loop stood still from the Import button's handler to the run's end, the whole run, and
// the batches it took.
void BM_CabrilloImportIntoAMillionQSOLog(benchmark::State& state) {
    const QString big = millionQSOLog(state);
    if (big.isEmpty()) return;
    static Fixture f;
    static const QString contest = [] {
        QByteArray lines = "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nCALLSIGN: DL1ABC\n";
        static const char* const kHz[] = {"1830", "3525", "7012", "14025", "21074", "28120"};
        for (int i = 0; i < kQsos; ++i) {
            const int minutes = i;
            lines += QStringLiteral("QSO: %1 CW 2022-%2-%3 %4%5 DL1ABC        599 14     %6 599 14\n")
                         .arg(QLatin1String(kHz[i % 6]), 5)
                         .arg(1 + minutes / 43200 % 12, 2, 10, QLatin1Char('0'))
                         .arg(1 + minutes / 1440 % 28, 2, 10, QLatin1Char('0'))
                         .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
                         .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                         .arg(callOf(i, 'C'), -13)
                         .toLatin1();
        }
        const QString file = f.dir.filePath(QStringLiteral("contest.cbr"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(lines + "END-OF-LOG:\n");
        return file;
    }();
    double holdMs = 0, wholeMs = 0, batches = 0;
    qint64 imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openCopyOf(big, f.dir);
        std::shared_ptr<const FileChecksum> counted;
        const auto lines = Imports::CabrilloImportRun::CountQSOMarks(contest, &counted);
        state.ResumeTiming();

        Imports::CabrilloImportRun run(contest, ImportRules::PaperRule::NotPaperConfirmed);
        run.setCounted(lines.value_or(0), counted);
        QEventLoop loop;
        LoopHold hold;
        QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
        QObject::connect(&run, &Imports::ImportRun::stored, [&] { ++batches; });
        QElapsedTimer whole;
        whole.start();
        hold.start();
        run.start();
        if (run.phase() != Imports::ImportRun::Phase::Done) loop.exec();
        holdMs = std::max(holdMs, hold.take());
        wholeMs += double(whole.elapsed());
        imported = run.counts().imported;
        if (imported != kQsos) state.SkipWithError("not every line was imported");
    }
    state.counters["hold_ms"] = holdMs;
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    state.counters["batches"] = batches / double(state.iterations());
    state.counters["imported"] = double(imported);
}
BENCHMARK(BM_CabrilloImportIntoAMillionQSOLog)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
