// The import window of the sibling program's log, with logs large enough that reading them on the
// window's thread would hold it: the check copies the log and the run sorts its rows on a thread
// of the log's own, while the window answers and what the process holds stays small.
#include "logbook/app/imports/WinPindralImport.h"
#include "logbook/formats/tests/SiblingLogFixture.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/ProcessMemory.h"
#include "testing/TemporaryFolder.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

#include <atomic>

#include <unistd.h>

using importtest::ImportTest;
using Work = Pindral::LogFile::Work;

namespace {

class SiblingImportWindowTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(tmp));
    }
    void TearDown() override {
        Pindral::LogFile::SetWorkObserver(nullptr);
        ImportTest::TearDown();
    }

    // A sibling log of `rows` rows, each with a note of 2,000 letters, written newest first (the
    // import's sort has work to do), and a hole after them up to `size` bytes (if it is larger):
    // the file is that large, the database inside it the rows'.
    QString largeLog(int rows, qint64 size) {
        const QString path = session.xdg.path(QStringLiteral("large.db"));
        WriteSiblingLog(path, "Pindral2011", nullptr);
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(
            db,
            "insert into logbook(callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx, note) "
            "select 'DL1ABC', datetime('2010-01-01', '+' || (? - x) || ' minutes'), '20m', 'CW', '14025', "
            "'', '599', '599', hex(randomblob(1000)) "
            "from (with recursive c(x) as (select 1 union all select x + 1 from c where x < ?) "
            "select x from c)");
        insert.bind(1, rows);
        insert.bind(2, rows);
        insert.exec();
        if (size > QFileInfo(path).size()) {
            EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0);
        }
        return path;
    }
    QStringList tmpEntries() const {
        return QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    const QString tmp = session.xdg.path(QStringLiteral("tmp"));
    TemporaryFolder tmpdir{tmp};
};

// A log of 768 MiB checked and imported as the operator does it: the window's loop turns while the
// log is copied (the window says how much it has read) and while its rows are sorted, and what
// the process holds grows by far less than the log's size (what it does grow by is mostly the
// sanitizer's hold on freed memory, which does not grow with the file). The rows checked are imported, in
// date-time order, and the copy never has a name in the temporary folder.
TEST_F(SiblingImportWindowTest, ALargeLogIsCheckedAndImportedWhileTheWindowAnswers) {
    constexpr int kRows = 2000;
    constexpr qint64 kSize = qint64(768) << 20;
    const QString path = largeLog(kRows, kSize);

    TickGapWatch watch(10);
    std::atomic<int> pieces{0};
    std::atomic<bool> turnedWhileCopied{false}, turnedWhileSorted{false}, sorted{false};
    std::atomic<int> namedWhileCopied{-1};
    Pindral::LogFile::SetWorkObserver([&](Work work) {
        // Each waits for the window's loop, on the thread that does the work: a loop held by the
        // work would never turn, and the wait would end at its bound.
        if (work == Work::CopyPiece && pieces++ == 0) {
            namedWhileCopied = int(tmpEntries().size());
            turnedWhileCopied = watch.waitForTurns(3, 30000);
        }
        if (work == Work::FirstRow) {
            turnedWhileSorted = watch.waitForTurns(3, 30000);
            sorted = true;
        }
    });
    ProcessMemory::Growth growth;
    watch.start();

    session.notifier.files.push_back(path);
    QPointer<WinPindralImport> w = WinPindralImport::showModal();
    WindowDriver d(w);
    bool saidReading = false;
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] {
            saidReading = saidReading || d.text("StaticCount").startsWith(QStringLiteral("Reading … "));
            return d.text("StaticCount") == QStringLiteral("%1 QSOs to import").arg(kRows);
        },
        120000))
        << d.text("StaticCount").toStdString() << " " << session.notifier.messages.join('\n').toStdString();
    EXPECT_TRUE(turnedWhileCopied) << "the window's loop stood still while the log was copied";
    EXPECT_TRUE(saidReading) << "the window did not say that it reads";
    EXPECT_EQ(namedWhileCopied.load(), 0) << "the copy had a name while it was written";
    EXPECT_EQ(tmpEntries(), QStringList()) << "the checked copy kept its name";
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Import"));
    // No note for every QSO in the text area: what the window shows is not what is measured.
    d.select("PopQSL", QStringLiteral("Never"));

    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 120000));
    watch.stop();
    const qint64 grown = growth.stop();
    EXPECT_TRUE(sorted);
    EXPECT_TRUE(turnedWhileSorted) << "the window's loop stood still while the rows were sorted";
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("%1 QSOs imported").arg(kRows));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), kRows);
    EXPECT_EQ(rows(QStringLiteral("select datetime from logbook order by id limit 1")),
              QStringList{QStringLiteral("2010-01-01 00:00:00")});
    EXPECT_LT(grown, kSize / 8) << "the process grew by " << grown / 1000000 << " MB for a log of "
                                << kSize / 1000000 << " MB";
    RecordProperty("GrownMB", int(grown / 1000000));
    RecordProperty("LoopLateMs", int(watch.worstLatenessMs()));
    d.click("PushOkay"); // Close
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
    EXPECT_EQ(tmpEntries(), QStringList());
}

// Closed while the log is copied, the window goes at once: the copy ends with it (the thread that
// made it is gone when the window is) and leaves nothing in the temporary folder.
TEST_F(SiblingImportWindowTest, ClosingTheWindowWhileTheLogIsCopiedEndsTheCopy) {
    const QString path = largeLog(2000, qint64(64) << 20);
    std::atomic<bool> copying{false}, released{false};
    std::atomic<int> pieces{0};
    Pindral::LogFile::SetWorkObserver([&](Work work) {
        if (work != Work::CopyPiece || pieces++ > 0) return;
        copying = true;
        for (int i = 0; i < 30000 && !released; ++i)
            ::usleep(1000);
    });
    session.notifier.files.push_back(path);
    QPointer<WinPindralImport> w = WinPindralImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return copying.load(); }, 30000)) << "the copy did not begin";
    released = true;
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
    EXPECT_EQ(tmpEntries(), QStringList());
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// Closed while the run waits for the rows (they are still being sorted), the window goes and the
// run ends with it, nothing saved: a run that waits for its rows still hears the cancel.
TEST_F(SiblingImportWindowTest, ClosingTheWindowWhileTheRowsAreSortedSavesNothing) {
    const QString path = largeLog(2000, 0);
    std::atomic<bool> sorting{false}, released{false};
    Pindral::LogFile::SetWorkObserver([&](Work work) {
        if (work != Work::FirstRow) return;
        sorting = true;
        for (int i = 0; i < 30000 && !released; ++i)
            ::usleep(1000);
    });
    session.notifier.files.push_back(path);
    QPointer<WinPindralImport> w = WinPindralImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QLatin1String("2000 QSOs to import"); }, 60000))
        << d.text("StaticCount").toStdString() << " " << session.notifier.messages.join('\n').toStdString();
    d.click("PushOkay");
    QPointer<Imports::ImportRun> run = w->run();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return sorting.load(); }, 30000)) << "the sort did not begin";
    // The sort goes on only once the run has gone: no row comes to wake a run that waits.
    QObject::connect(run, &QObject::destroyed, [&] { released = true; });
    d.click("PushCancel");
    const bool ended = WindowDriver::waitUntil([&] { return !w && !run; }, 20000);
    released = true;
    ASSERT_TRUE(ended) << "the run did not end";
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
    EXPECT_EQ(tmpEntries(), QStringList());
}

} // namespace
