// The Cabrillo import (stored as it is read, a batch of lines at a time) and the import of the
// sibling program's log (stored in one step) against a real log file.
#include "logbook/formats/tests/ChangingFile.h"
#include "logbook/formats/tests/SiblingLogFixture.h"
#include "logbook/imports/CabrilloImportRun.h"
#include "logbook/imports/PindralImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

#include "testing/LogCommits.h"
#include "testing/TemporaryFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>

#include <atomic>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using Imports::Entry;
using importtest::ImportTest;
using importtest::contestCall;
using importtest::contestLine;
using importtest::contestLines;

namespace {

class CabrilloRunTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        DBModul::SetClublog(&uploads);
    }
    void TearDown() override {
        DBModul::SetClublog(nullptr);
        ImportTest::TearDown();
    }
    UploadCounter uploads;
};

TEST_F(CabrilloRunTest, QSOLinesReadByTheirTemplateAndStored) {
    const QString file =
        writeFile(QStringLiteral("log.cbr"),
                  "START-OF-LOG: 3.0\n"
                  "CONTEST: CQ-WW-CW\n"
                  "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     f5abc         599 14\n"
                  "qso:  7012 RY 2011-11-26 0002 DL1ABC        599 14     G4XYZ         599 14     1\n"
                  "X-QSO: 14025 CW 2011-11-26 0003 DL1ABC      599 14     G4AAA         599 14\n"
                  "QSO: 14025 CW 2011-13-26 0004 DL1ABC        599 14     G4BBB         599 14\n"
                  "QSO: 14025 DG 2011-11-26 0005 DL1ABC        599 14     ZZ9ZZ         599 14\n"
                  "QSO: 1.2G PH 2011-11-26 0006 DL1ABC JO62 F6XYZ JN18\n"
                  "QSO: 144 FM 2011-11-26 0007 DL1ABC JO62 F6XYZ JN18\n"
                  "   QSO: 14025 CW 2011-11-26 0008 DL1ABC 599 14 F6ABC 579 14\n"
                  "QSO: 14030 CW 2011-11-26 0009 DL1ABC 599 14 K9MIS 599\n"
                  "END-OF-LOG:\n");
    // The count equals the lines read: the X-QSO line is none.
    EXPECT_EQ(Imports::CabrilloImportRun::CountQSOMarks(file), 8);
    Imports::CabrilloImportRun run(file, ImportRules::PaperRule::NotPaperConfirmed);
    int refreshed = 0;
    Imports::SetYearPopupRefresh([&] { ++refreshed; });
    runToEnd(run);
    EXPECT_EQ(run.counts().read, 8);
    EXPECT_EQ(run.counts().imported, 6);
    EXPECT_EQ(run.counts().rejected, 2);
    // The WPX prefix is stored with each QSO, as the ADIF import stores it.
    EXPECT_EQ(rows("select callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, dxcc, datetime, prefix from "
                   "logbook order by id"),
              (QStringList{"F5ABC|20m|14025|CW|599|599|W|W|F|2011-11-26 00:01:00|F5",
                           "G4XYZ|40m|7012|RTTY|599|599|W|W|G|2011-11-26 00:02:00|G4",
                           "ZZ9ZZ|20m|14025||599|599|W|W|??|2011-11-26 00:05:00|ZZ9",
                           "F6XYZ|23cm|1240000|SSB|59|59||W|F|2011-11-26 00:06:00|F6",
                           "F6XYZ|2m|144000|FM|59|59|W|W|F|2011-11-26 00:07:00|F6",
                           "F6ABC|20m|14025|CW|599|579|W|W|F|2011-11-26 00:08:00|F6"}));
    EXPECT_EQ(texts(run, Entry::Kind::Rejected),
              (QStringList{"Bad date: QSO: 14025 CW 2011-13-26 0004 DL1ABC        599 14     G4BBB         599 14",
                           "Sent and received exchanges do not match: QSO: 14030 CW 2011-11-26 0009 DL1ABC 599 14 "
                           "K9MIS 599"}));
    EXPECT_EQ(texts(run, Entry::Kind::Unresolved),
              QStringList{"QSO: 14025 DG 2011-11-26 0005 DL1ABC        599 14     ZZ9ZZ         599 14"});
    EXPECT_EQ(texts(run, Entry::Kind::CountryNote),
              (QStringList{"F not paper confirmed on 20m in CW", "G not paper confirmed on 40m in RTTY",
                           "F not paper confirmed on 2m in FM", "F not paper confirmed on 20m in CW"}));
    EXPECT_EQ(run.DXtoUpdate(), (QStringList{"F", "G"}));
    EXPECT_EQ(uploads.starts, 1); // once, after the loop
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(run.entries().back().text, QStringLiteral("Read 8, imported 6, duplicates 0, rejected 2"));
    const auto after = cache();
    DBModul::RenewDX();
    EXPECT_EQ(cache(), after);
}

TEST_F(CabrilloRunTest, ACancelEndsTheReadingAndFinishesWhatWasStored) {
    const QString file =
        writeFile(QStringLiteral("log.cbr"),
                  "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     F5ABC         599 14\n");
    Imports::CabrilloImportRun run(file, ImportRules::PaperRule::Always);
    ASSERT_TRUE(run.start());
    run.cancel();
    QEventLoop loop;
    QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(run.counts().imported, 0);
    EXPECT_TRUE(texts(run, Entry::Kind::Notice).contains(QStringLiteral("Import terminated")));
    EXPECT_EQ(uploads.starts, 1); // the loop ended: the upload starts all the same
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// A log of 2,500 lines (a line repeated among them) is stored whole, in the file's order, in a few
// transactions rather than one for each line; the countries are queued in the order first met
// and the upload starts once. The repeated line is stored twice: the import has no duplicate
// test.
TEST_F(CabrilloRunTest, ManyLinesAreStoredInFewTransactionsInTheFilesOrder) {
    QByteArray text = contestLines(2500);
    text.replace("END-OF-LOG:", contestLine(1) + "END-OF-LOG:");
    const QString file = writeFile(QStringLiteral("log.cbr"), text);
    const quint32 before = CommitsOfLog(log);
    Imports::CabrilloImportRun run(file, ImportRules::PaperRule::Always);
    runToEnd(run);
    const quint32 commits = CommitsOfLog(log) - before;
    EXPECT_EQ(run.entries().back().text,
              QStringLiteral("Read 2501, imported 2501, duplicates 0, rejected 0"));
    EXPECT_LE(commits, 2501u / 100) << "a transaction for every few lines";
    RecordProperty("Commits", int(commits));
    QStringList want;
    for (int k = 0; k < 2500; ++k)
        want << contestCall(k);
    want << contestCall(1);
    EXPECT_EQ(rows(QStringLiteral("select callsign from logbook order by id")), want);
    EXPECT_EQ(rows(QStringLiteral("select datetime from logbook order by id limit 2")),
              (QStringList{"2011-11-26 00:00:00", "2011-11-26 00:01:00"}));
    EXPECT_EQ(run.DXtoUpdate(), (QStringList{"F", "G", "DL"}));
    EXPECT_EQ(uploads.starts, 1);
}

// A cancel after some batches were stored: the lines read before it are stored, the last ones
// (not yet a whole batch) included, and counted.
TEST_F(CabrilloRunTest, ACancelStoresTheLinesReadBeforeIt) {
    const QString file = writeFile(QStringLiteral("log.cbr"), contestLines(6000));
    Imports::CabrilloImportRun run(file, ImportRules::PaperRule::Always);
    QObject::connect(&run, &Imports::ImportRun::progress, [&](qint64 value, qint64) {
        if (value >= 1500) run.cancel();
    });
    runToEnd(run);
    const Imports::Counts& c = run.counts();
    EXPECT_GE(c.read, 1500);
    EXPECT_LT(c.read, 6000);
    EXPECT_EQ(c.imported, c.read);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), c.read);
    EXPECT_TRUE(texts(run, Entry::Kind::Notice).contains(QStringLiteral("Import terminated")));
    EXPECT_EQ(run.CountText(), QStringLiteral("%1 QSOs imported").arg(c.read));
}

// A Cabrillo file that another program changes before the run has read it whole: written over
// with another log of the same size (its times put back or not) or cut after the window's count,
// replaced under its name then, or written over after the run opened it. No line of it is
// stored, and the run says why. Renamed over the name after the open, the opened file is read and
// stored whole; touched, its mode changed, the same bytes copied over or lines appended, the lines
// counted are stored, and only those.
TEST_F(CabrilloRunTest, AFileChangedBeforeItIsReadWholeStoresNothing) {
    QByteArray first = "START-OF-LOG: 3.0\n";
    for (int k = 0; k < 200; ++k)
        first += QStringLiteral("QSO: 14025 CW 2011-11-26 %1%2 DL1ABC        599 14     F5ABC         599 14\n")
                     .arg(k / 60, 2, 10, QLatin1Char('0'))
                     .arg(k % 60, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    QByteArray second = first;
    second.replace("F5ABC", "G4XYZ");
    enum class When { AfterCount, AfterOpen };
    struct Case {
        const char* name;
        When when;
        ChangingFile::Change change;
        QByteArray other;
        bool stored;
    };
    const Case cases[] = {
        {"written over after the count", When::AfterCount, ChangingFile::Change::Overwrite, second, false},
        {"written over after the count, its times kept", When::AfterCount,
         ChangingFile::Change::OverwriteKeepingTimes, second, false},
        {"cut after the count", When::AfterCount, ChangingFile::Change::Overwrite,
         first.left(first.size() / 2), false},
        {"replaced after the count", When::AfterCount, ChangingFile::Change::RenameOver, second, false},
        {"written over after the open", When::AfterOpen, ChangingFile::Change::Overwrite, second, false},
        {"renamed over after the open", When::AfterOpen, ChangingFile::Change::RenameOver, second, true},
        {"touched after the count", When::AfterCount, ChangingFile::Change::Touch, {}, true},
        {"its mode changed after the count", When::AfterCount, ChangingFile::Change::Chmod, {}, true},
        {"the same bytes copied over after the count", When::AfterCount, ChangingFile::Change::Overwrite,
         first, true},
        {"lines appended after the count", When::AfterCount, ChangingFile::Change::Append, second, true},
        {"lines appended after the open", When::AfterOpen, ChangingFile::Change::Append, second, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from logbook");
        const QString file = session.xdg.path(QStringLiteral("log.cbr"));
        importtest::writeOld(file, first);
        std::shared_ptr<const FileChecksum> counted;
        ASSERT_EQ(Imports::CabrilloImportRun::CountQSOMarks(file, &counted), 200);
        ASSERT_TRUE(counted);
        Imports::CabrilloImportRun run(file, ImportRules::PaperRule::Always);
        run.setCounted(200, counted);
        if (c.when == When::AfterCount) {
            ASSERT_TRUE(ChangingFile::Make(file, c.change, c.other));
        }
        QEventLoop loop;
        QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        ASSERT_TRUE(run.start()); // opens the file; its lines are read from the next turn of the loop on
        if (c.when == When::AfterOpen) {
            ASSERT_TRUE(ChangingFile::Make(file, c.change, c.other));
        }
        if (run.phase() != Imports::ImportRun::Phase::Done) loop.exec();
        ASSERT_EQ(run.phase(), Imports::ImportRun::Phase::Done);
        const QString changed = QStringLiteral("The file changed while it was imported: nothing was saved.");
        EXPECT_EQ(texts(run, Entry::Kind::Notice), c.stored ? QStringList() : QStringList{changed});
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign = 'F5ABC'")),
                  c.stored ? 200 : 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign <> 'F5ABC'")), 0);
        EXPECT_EQ(run.CountText(), QStringLiteral("%1 QSOs imported").arg(c.stored ? 200 : 0));
    }
}

// A named pipe put under the file's name after its count (a file of another kind): the run
// refuses it at once, with the reason, rather than wait for a writer that never comes.
TEST_F(CabrilloRunTest, APipeUnderTheNameAfterTheCountIsRefusedAtOnce) {
    const QString file =
        writeFile(QStringLiteral("log.cbr"),
                  "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     F5ABC         599 14\n");
    std::shared_ptr<const FileChecksum> counted;
    ASSERT_EQ(Imports::CabrilloImportRun::CountQSOMarks(file, &counted), 1);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    Imports::CabrilloImportRun run(file, ImportRules::PaperRule::Always);
    run.setCounted(1, counted);
    runToEnd(run);
    EXPECT_EQ(texts(run, Entry::Kind::Notice),
              QStringList{QStringLiteral("The file cannot be read: not a regular file")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
    EXPECT_FALSE(Imports::CabrilloImportRun::CountQSOMarks(file)); // nor is it counted
}

// A sibling log of five rows, one of them without a date.
QString siblingLog(const QString& path) {
    return WriteSiblingLog(path, "Pindral2011",
                           "('G4XYZ','2011-03-05 14:25:37','20m','CW','14025.5','','579','599'),"
                           "('DL1ABC','2011-03-04 10:00:00','20m','CW','','','599','599'),"
                           "('DL1ABC','2011-03-04 11:00:00','20m','CW','','','599','599'),"
                           "('F5XYZ','2011-03-06 00:00:00','23cm','CW','','','599','599'),"
                           "('F5ZZZ','yesterday','20m','CW','','','599','599')");
}

class PindralRunTest : public ImportTest {
protected:
    // Checks the sibling log `path` as the window does, on the log's thread, and waits for the end.
    static Pindral::LogFile::Check checkLog(Imports::SiblingLog& log, const QString& path) {
        QEventLoop loop;
        QObject::connect(&log, &Imports::SiblingLog::checked, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        log.check(path);
        if (log.checking()) loop.exec();
        EXPECT_FALSE(log.checking()) << "the check did not end within a minute";
        return log.result();
    }
};

TEST_F(PindralRunTest, RowsSavedInOneStepAndTheSiblingsFileUntouched) {
    // In the log already: DL1ABC at 10:00:00 (a duplicate) and at 11:00:30 (seconds differ: new).
    QSO a;
    a.Callsign = QStringLiteral("DL1ABC");
    a.Band = QStringLiteral("20m");
    a.Mode = QStringLiteral("CW");
    a.DateTime = QStringLiteral("2011-03-04 10:00:00");
    a.dxcc = std::make_shared<Country>(DXCC::SearchForDXCC(QStringLiteral("DL")));
    QSO b = a;
    b.DateTime = QStringLiteral("2011-03-04 11:00:30");
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog({a, b}));

    const QString path = siblingLog(session.xdg.path(QStringLiteral("sibling.db")));
    auto digest = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();

    Imports::SiblingLog sibling;
    ASSERT_EQ(checkLog(sibling, path), Pindral::LogFile::Check::Ok);
    EXPECT_EQ(sibling.maxQSO(), 5);
    Imports::PindralImportRun::Options o;
    o.defaults.rule = ImportRules::PaperRule::NotConfirmed;
    o.defaults.note = QStringLiteral(" from the sibling ");
    o.defaults.power = QStringLiteral("QRP");
    Imports::PindralImportRun run(sibling, o);
    runToEnd(run);
    EXPECT_EQ(run.counts().read, 5);
    EXPECT_EQ(run.counts().duplicates, 1);
    EXPECT_EQ(run.counts().rejected, 1);
    EXPECT_EQ(run.counts().imported, 3);
    EXPECT_EQ(rows("select callsign, datetime, qrg, qsl, lotwqsl, eqsl, note, power, prefix from logbook "
                   "where id > 2 "
                   "order by id"),
              (QStringList{"DL1ABC|2011-03-04 11:00:00|14000|W|W|W|from the sibling|QRP|DL1",
                           "G4XYZ|2011-03-05 14:25:00|14025.5|W|W|W|from the sibling|QRP|G4",
                           "F5XYZ|2011-03-06 00:00:00|1240000|W|W|W|from the sibling|QRP|F5"}));
    EXPECT_EQ(texts(run, Entry::Kind::Rejected), QStringList{"Bad date: F5ZZZ yesterday"});
    EXPECT_EQ(texts(run, Entry::Kind::CountryNote),
              (QStringList{"DL not confirmed on 20m in CW", "G not confirmed on 20m in CW"}));
    sibling.stop();
    EXPECT_EQ(digest(), before);
}

TEST_F(PindralRunTest, TheLogbooksOwnLogIsRefused) {
    Imports::SiblingLog sibling;
    EXPECT_EQ(checkLog(sibling, log), Pindral::LogFile::Check::NoPindralLogfile);
    EXPECT_EQ(sibling.message(), QStringLiteral("No Pindral Logfile!"));
    EXPECT_FALSE(sibling.isOpen());
}

TEST_F(PindralRunTest, AFailedDuplicateQueryStopsTheRunWithNothingSaved) {
    exec("alter table logbook rename column band to band_");
    Imports::SiblingLog sibling;
    ASSERT_EQ(checkLog(sibling, siblingLog(session.xdg.path(QStringLiteral("sibling.db")))),
              Pindral::LogFile::Check::Ok);
    Imports::PindralImportRun run(sibling, {});
    runToEnd(run);
    EXPECT_EQ(run.counts().read, 0);
    EXPECT_TRUE(texts(run, Entry::Kind::Notice)
                    .contains(QStringLiteral("The log cannot be read: nothing was imported.")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// A sibling log that another program changes after the window's check counted it (written over
// in place with another log, its times put back or not), or changes once the run has begun to read
// it (written over, renamed over): the run reads the rows of the bytes the check read, all of
// them and nothing of the other log. The log is larger than the database's page cache, so the
// run's select reads pages again that the check's count read.
TEST_F(PindralRunTest, ASiblingLogChangedAfterItsCheckImportsTheRowsChecked) {
    const QString other = WriteSiblingLog(session.xdg.path(QStringLiteral("other.db")), "Pindral2011",
                                          "('K1ABC','2012-01-01 10:00:00','20m','CW','','','599','599')");
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    const QByteArray otherBytes = o.readAll();
    enum class When { AfterCheck, WhileRead };
    struct Case {
        const char* name;
        When when;
        ChangingFile::Change change;
    };
    const Case cases[] = {
        {"written over after the check", When::AfterCheck, ChangingFile::Change::Overwrite},
        {"written over after the check, its times kept", When::AfterCheck,
         ChangingFile::Change::OverwriteKeepingTimes},
        {"written over while read", When::WhileRead, ChangingFile::Change::Overwrite},
        {"renamed over while read", When::WhileRead, ChangingFile::Change::RenameOver},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from logbook");
        const QString path = siblingLog(session.xdg.path(QStringLiteral("sibling%1.db").arg(++n)));
        {
            SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
            db.exec("insert into logbook(callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx, note) "
                    "select 'K2AAA', '2010-01-01 00:00:00', '20m', 'CW', '', '', '599', '599', "
                    "printf('%0100d', x) "
                    "from (with recursive c(x) as (select 1 union all select x + 1 from c where x < 30000) "
                    "select x from c)");
        }
        Imports::SiblingLog sibling;
        ASSERT_EQ(checkLog(sibling, path), Pindral::LogFile::Check::Ok);
        Imports::PindralImportRun run(sibling, {});
        if (c.when == When::AfterCheck) {
            ASSERT_TRUE(ChangingFile::Make(path, c.change, otherBytes));
        }
        QEventLoop loop;
        QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        ASSERT_TRUE(run.start()); // the select begins; the rows are read from the next turn of the loop on
        if (c.when == When::WhileRead) {
            ASSERT_TRUE(ChangingFile::Make(path, c.change, otherBytes));
        }
        if (run.phase() != Imports::ImportRun::Phase::Done) loop.exec();
        ASSERT_EQ(run.phase(), Imports::ImportRun::Phase::Done);
        EXPECT_TRUE(texts(run, Entry::Kind::Notice).isEmpty())
            << texts(run, Entry::Kind::Notice).join('\n').toStdString();
        EXPECT_EQ(run.entries().back().text,
                  QStringLiteral("Read 30005, imported 30004, duplicates 0, rejected 1"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 30004);
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign = 'K1ABC'")), 0);
    }
}

// A quit (the program's event loop ends) while a sibling log is copied: the copy's thread ends
// with the loop, though the window and the run that own the log are never deleted at a quit, and
// the copy leaves nothing in the temporary folder.
TEST_F(PindralRunTest, AQuitEndsTheCheckAndLeavesNoCopy) {
    const QString tmp = session.xdg.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    TemporaryFolder tmpdir(tmp);
    const QString path = siblingLog(session.xdg.path(QStringLiteral("sibling.db")));
    std::atomic<bool> copying{false}, quitting{false};
    // Before the log's own: the copy's piece is let go as the quit begins. For this test's quit
    // only: a later test's quit must not reach this frame's flag.
    QObject scope;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &scope, [&] { quitting = true; });
    Pindral::LogFile::SetWorkObserver([&](Pindral::LogFile::Work) {
        copying = true;
        for (int i = 0; i < 30000 && !quitting; ++i)
            ::usleep(1000);
    });
    auto* sibling = new Imports::SiblingLog; // as the window's: not deleted at the quit
    sibling->check(path);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (copying) QCoreApplication::quit();
    });
    poll.start(5);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    Pindral::LogFile::SetWorkObserver(nullptr);
    EXPECT_TRUE(copying.load());
    EXPECT_FALSE(sibling->checking()) << "the check still runs after the quit";
    EXPECT_EQ(sibling->result(), Pindral::LogFile::Check::Stopped);
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    delete sibling;
}

} // namespace
