// What reaches the log when, during an import of 5,000 QSOs into a real log file, the log refuses
// one QSO of the second thousand, or the log's file can grow no further after the first batch: the
// ADIF run (which saves after its last record) and the Cabrillo run (which saves as it reads).
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/CabrilloImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

#include "testing/FileSizeLimit.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

using Imports::Entry;
using importtest::ImportTest;

namespace {

constexpr int kQSOs = 5000;
constexpr int kRefused = 1500; // of the second thousand
const QString kBadCall = QStringLiteral("DL1BAD");

enum class Source { Adif, Cabrillo };

class ImportSaveTest : public ImportTest {
protected:
    // The run of `source` over 5,000 QSOs, the one at `bad` (if any) with the call DL1BAD; what
    // the log should then hold of the others ("call|date-time", in the file's order) in `want`.
    std::unique_ptr<Imports::ImportRun> runOf(Source source, int bad, QStringList& want) {
        want.clear();
        if (source == Source::Adif) {
            QList<QByteArray> lines = importtest::secondsApart(kQSOs).split('\n');
            if (bad >= 0) lines[bad].replace("DL1ABC", kBadCall.toLatin1());
            for (int i = 0; i < kQSOs; ++i)
                if (i != bad)
                    want << QStringLiteral("DL1ABC|2020-01-01 %1:%2:%3")
                                .arg(i / 3600, 2, 10, QLatin1Char('0'))
                                .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(i % 60, 2, 10, QLatin1Char('0'));
            Imports::AdifImportRun::Options o;
            o.noDupes = false;
            return std::make_unique<Imports::AdifImportRun>(writeFile(QStringLiteral("in.adi"), lines.join('\n')),
                                                            o);
        }
        QByteArray text = "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\n";
        for (int k = 0; k < kQSOs; ++k) {
            text += importtest::contestLine(k, k == bad ? kBadCall : QString());
            if (k != bad)
                want << importtest::contestCall(k) + QStringLiteral("|2011-11-%1 %2:%3:00")
                                                       .arg(26 + k / 1440)
                                                       .arg(k / 60 % 24, 2, 10, QLatin1Char('0'))
                                                       .arg(k % 60, 2, 10, QLatin1Char('0'));
        }
        return std::make_unique<Imports::CabrilloImportRun>(writeFile(QStringLiteral("in.cbr"), text + "END-OF-LOG:\n"),
                                                            ImportRules::PaperRule::Always);
    }
    // The log without QSOs or status, and no message yet.
    void emptyLog() {
        exec("delete from logbook");
        exec("delete from dxlist");
        session.notifier.messages.clear();
    }
    // What a run that saved `saved` of the 5,000 says: the label, the summary, the one message of
    // the failure and, where the run saves after its last record, its notice.
    void expectSaved(const Imports::ImportRun& run, Source source, int saved) {
        EXPECT_EQ(run.CountText(), QStringLiteral("%1 QSOs imported").arg(saved));
        EXPECT_EQ(run.entries().back().text,
                  QStringLiteral("Read 5000, imported %1, duplicates 0, rejected 0, not saved %2")
                      .arg(saved)
                      .arg(kQSOs - saved));
        ASSERT_EQ(session.notifier.messages.size(), 1) << session.notifier.messages.join('\n').toStdString();
        EXPECT_TRUE(session.notifier.messages[0].startsWith(QStringLiteral("Database error:\n")))
            << session.notifier.messages[0].toStdString();
        if (source == Source::Adif) {
            EXPECT_TRUE(texts(run, Entry::Kind::Notice)
                            .contains(QStringLiteral("The QSOs could not all be saved: %1 of 5000 were saved.").arg(saved)));
        }
    }
    // What the log holds of the run's QSOs, against what it should: "" when the two agree, else
    // where they part.
    std::string storedAgainst(const QStringList& want) {
        const QStringList got =
            rows(QStringLiteral("select callsign, datetime from logbook where callsign <> 'DL1BAD' order by id"));
        for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
            if (got.value(i) != want.value(i))
                return QStringLiteral("%1 stored, %2 wanted; QSO %3 is \"%4\", not \"%5\"")
                    .arg(got.size())
                    .arg(want.size())
                    .arg(i)
                    .arg(got.value(i), want.value(i))
                    .toStdString();
        return {};
    }
};

// The log refuses the QSO of DL1BAD: a trigger of the file's own that aborts or fails (each QSO
// is then inserted by a statement of its own), or a unique index that a QSO already in the log
// holds (the QSOs then go in many to a statement). Only that QSO is lost; the other 4,999 are
// stored in the file's order, the failure is told once, and the run counts the QSO not saved.
TEST_F(ImportSaveTest, AQSOTheLogRefusesLosesOnlyItself) {
    const struct {
        const char* name;
        Source source;
        const char* sql;
        bool seeded; // a QSO of DL1BAD in the log before
    } cases[] = {
        {"ADIF, a trigger that aborts", Source::Adif,
         "create trigger refuse before insert on logbook when new.callsign = 'DL1BAD' "
         "begin select raise(abort, 'refused'); end",
         false},
        {"ADIF, a trigger that fails", Source::Adif,
         "create trigger refuse before insert on logbook when new.callsign = 'DL1BAD' "
         "begin select raise(fail, 'refused'); end",
         false},
        {"ADIF, a unique index", Source::Adif,
         "create unique index refuse on logbook(callsign) where callsign = 'DL1BAD'", true},
        {"Cabrillo, a trigger that aborts", Source::Cabrillo,
         "create trigger refuse before insert on logbook when new.callsign = 'DL1BAD' "
         "begin select raise(abort, 'refused'); end",
         false},
    };
    int logs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBModul::Reset();
        const auto fresh = DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Log %1").arg(++logs)));
        ASSERT_TRUE(fresh.has_value());
        log = *fresh;
        session.notifier.messages.clear();
        if (c.seeded) exec("insert into logbook(callsign, datetime) values('DL1BAD', '2019-01-01 00:00:00')");
        exec(c.sql);
        QStringList want;
        const auto run = runOf(c.source, kRefused, want);
        runToEnd(*run);
        EXPECT_EQ(storedAgainst(want), "");
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign = 'DL1BAD'")), c.seeded ? 1 : 0);
        EXPECT_EQ(run->counts().imported, kQSOs - 1);
        EXPECT_EQ(run->counts().notSaved, 1);
        expectSaved(*run, c.source, 4999);
        // The status counts what the log holds.
        const auto after = cache();
        DBModul::RenewDX();
        EXPECT_EQ(cache(), after);
    }
}

// After the first batch the log's file can grow no further (as on a full disk): the failure is told
// once, not once for each batch after it; nothing more is handed to the log, and the summary
// counts the rest not saved. The log holds the first batch, whole and sound.
TEST_F(ImportSaveTest, ALogThatCannotGrowIsToldOnceAndTheRestIsCounted) {
    for (const Source source : {Source::Adif, Source::Cabrillo}) {
        SCOPED_TRACE(source == Source::Adif ? "ADIF" : "Cabrillo");
        emptyLog();
        QStringList want;
        const auto run = runOf(source, -1, want);
        std::optional<FileSizeLimit> full;
        QObject::connect(run.get(), &Imports::ImportRun::stored, [&](qint64 n) {
            if (n >= 1000 && !full) full.emplace(rlim_t(QFileInfo(log).size()));
        });
        runToEnd(*run);
        full.reset();
        EXPECT_EQ(storedAgainst(want.mid(0, 1000)), "");
        expectSaved(*run, source, 1000);
        EXPECT_EQ(rows(QStringLiteral("pragma integrity_check")), QStringList{QStringLiteral("ok")});
    }
}

// Another program's write takes the log after the first batch and holds it while the event loop
// turns five times: the batches wait for it beside the loop, and once it goes every QSO is
// stored, in the file's order, and nothing went wrong.
TEST_F(ImportSaveTest, TheBatchesWaitBesideTheLoopWhileAnotherWriteHoldsTheLog) {
    for (const Source source : {Source::Adif, Source::Cabrillo}) {
        SCOPED_TRACE(source == Source::Adif ? "ADIF" : "Cabrillo");
        emptyLog();
        QStringList want;
        const auto run = runOf(source, -1, want);
        std::optional<SQLite::Database> other;
        QTimer tick;
        tick.setInterval(10);
        int turns = 0;
        QString heldAt;
        QObject::connect(run.get(), &Imports::ImportRun::stored, [&](qint64 n) {
            if (n < 1000 || other) return;
            other.emplace(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
            other->exec("BEGIN EXCLUSIVE");
            heldAt = run->CountText();
            tick.start();
        });
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (++turns < 5) return;
            tick.stop();
            // The label did not run ahead of the log while it was held.
            EXPECT_EQ(run->CountText(), heldAt);
            other->exec("COMMIT");
        });
        runToEnd(*run);
        EXPECT_EQ(turns, 5);
        EXPECT_EQ(heldAt, source == Source::Adif ? QStringLiteral("1000 of 5000 saved") : QStringLiteral("1000 QSOs imported"));
        EXPECT_EQ(storedAgainst(want), "");
        EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('\n').toStdString();
        EXPECT_EQ(run->entries().back().text, QStringLiteral("Read 5000, imported 5000, duplicates 0, rejected 0"));
    }
}

// Another log is opened after the first batch (the window has gone and the run saves on its own):
// no QSO of the run goes into it, and the rest is counted not saved, told once.
TEST_F(ImportSaveTest, NoQSOGoesIntoALogOpenedDuringTheSave) {
    const QString first = log;
    const auto other = DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Other")));
    ASSERT_TRUE(other.has_value());
    DBModul::SetDBase(first);
    QStringList want;
    const auto run = runOf(Source::Adif, -1, want);
    QObject::connect(run.get(), &Imports::ImportRun::stored, [&](qint64 n) {
        if (n == 1000) DBModul::SetDBase(*other);
    });
    runToEnd(*run);
    EXPECT_EQ(storedAgainst(want.mid(0, 1000)), "");
    log = *other;
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
    ASSERT_EQ(session.notifier.messages.size(), 1) << session.notifier.messages.join('\n').toStdString();
    EXPECT_EQ(session.notifier.messages[0],
              QStringLiteral("Database error:\nThe log %1 was closed during the import.").arg(first));
    EXPECT_EQ(run->entries().back().text,
              QStringLiteral("Read 5000, imported 1000, duplicates 0, rejected 0, not saved 4000"));
}

} // namespace
