// The main window's import of the sibling program's QSO list with lists large enough that a commit
// for each line, a nested event loop or a list read on the window's thread would show: the list is
// read on a thread of its own and stored a batch at a time while the window answers.
#include "logbook/app/tests/WinMainLogFileTestSupport.h"

#include "common/platform/ProgramQuit.h"
#include "logbook/app/WinMain.h"
#include "logbook/formats/Pindral.h"
#include "logbook/search/WinProgress.h"
#include "testing/LogCatcher.h"
#include "testing/LogCommits.h"
#include "testing/ProcessMemory.h"
#include "testing/TemporaryFolder.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include <atomic>

#include <unistd.h>

namespace {

QString callOf(int k) {
    return QStringLiteral("K%1X").arg(k);
}

// A list of `count` QSO lines (every `badEvery`th with a day its month does not have), after the
// heading and before the closing line.
QByteArray listOf(int count, int badEvery = 0) {
    QByteArray text = "Nr Date Time Call Band Mode QSLrcvd QSLsent\n";
    for (int k = 0; k < count; ++k) {
        const bool bad = badEvery > 0 && k % badEvery == badEvery - 1;
        text += QStringLiteral("%1 %2-Feb-2024 %3%4 %5 20 CW - -\n")
                    .arg(k + 1)
                    .arg(bad ? 31 : 1 + k / 1440 % 28, 2, 10, QLatin1Char('0'))
                    .arg(k / 60 % 24, 2, 10, QLatin1Char('0'))
                    .arg(k % 60, 2, 10, QLatin1Char('0'))
                    .arg(callOf(k))
                    .toLatin1();
    }
    return text + "end of the list\n";
}

class WinMainQSOListImportTest : public WinMainLogFileTest {
protected:
    void SetUp() override {
        WinMainLogFileTest::SetUp();
        log = makeLog("list-log", 0);
        MainWindowKit::OpenLog(window(), log);
        WinProgress::InstallRecorder([this](const QString& what) { progress << what; });
    }
    void TearDown() override {
        WinProgress::InstallRecorder(nullptr);
        Pindral::QSOList::SetPieceObserver(nullptr);
        DBModul::SetClublog(nullptr);
        WinMainLogFileTest::TearDown();
    }
    QString writeList(const QString& name, const QByteArray& bytes) {
        const QString path = xdg.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Starts the command on `list`, as the operator chooses it in the open dialog.
    void start(const QString& list) {
        notes->files.push_back(list);
        EXPECT_TRUE(winmain::Run(window(), winmain::Handler::LogImportPindralQSL));
    }
    bool waitForTheEnd(int ms = 120000) {
        return WindowDriver::waitUntil([&] { return progress.contains(QStringLiteral("close")); }, ms);
    }
    // Read through a connection of the test's own, which waits for a batch being committed.
    QStringList calls() const {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "select callsign from logbook order by id");
        QStringList out;
        while (q.executeStep())
            out << QString::fromUtf8(q.getColumn(0).getText());
        return out;
    }

    QString log;
    QStringList progress;
};

// 2,500 lines, every 500th of them with a bad date: the others are stored in the list's order in a
// few transactions rather than one for each line, the upload starts once after the last batch, the
// bar ends at the list's count and back at 0, and the lines passed over are told in one message.
TEST_F(WinMainQSOListImportTest, ManyLinesAreStoredInFewTransactionsInTheListsOrder) {
    UploadCounter uploads;
    DBModul::SetClublog(&uploads);
    const QString list = writeList("many.txt", listOf(2500, 500));
    const quint32 before = CommitsOfLog(log);
    start(list);
    ASSERT_TRUE(waitForTheEnd()) << progress.join(' ').toStdString();
    const quint32 commits = CommitsOfLog(log) - before;
    EXPECT_LE(commits, 2500u / 100) << "a transaction for every few lines";
    RecordProperty("Commits", int(commits));
    QStringList want;
    for (int k = 0; k < 2500; ++k)
        if (k % 500 != 499) want << callOf(k);
    EXPECT_EQ(calls(), want);
    EXPECT_EQ(uploads.starts, 1);
    ASSERT_GE(progress.size(), 5);
    EXPECT_EQ(progress.mid(0, 3), (QStringList{"show", "maximum 0", "maximum 2500"}));
    EXPECT_EQ(progress.mid(progress.size() - 3), (QStringList{"value 2500", "value 0", "close"}));
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(
        notes->messages.at(0).startsWith(QStringLiteral("5 lines of the list were not imported:\n500 ")))
        << notes->messages.at(0).toStdString();
    EXPECT_EQ(WinProgress::existing(), nullptr);
    EXPECT_FALSE(w->QSOListImportRunning);
}

// A list of 64 MiB (a few QSO lines, then a hole the file system keeps, which reads as one long
// line of NUL bytes): the command returns at once, the window's loop turns while the list is read
// (on a thread of its own), the QSOs are stored, and what the process holds grows by far less than
// the list. A second start meanwhile is refused without a dialog and stores nothing twice.
TEST_F(WinMainQSOListImportTest, ALargeListIsReadWhileTheWindowAnswersAndASecondStartIsRefused) {
    constexpr qint64 kSize = qint64(64) << 20;
    const QString tmp = xdg.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    TemporaryFolder tmpdir(tmp);
    QByteArray text = listOf(3);
    text.chop(int(qstrlen("end of the list\n")));
    const QString list = writeList("large.txt", text);
    ASSERT_EQ(::truncate(QFile::encodeName(list).constData(), kSize), 0);

    TickGapWatch watch(10);
    std::atomic<int> pieces{0};
    std::atomic<bool> onAThread{false}, turned{false};
    Pindral::QSOList::SetPieceObserver([&] {
        // The first piece waits for the window's loop on the thread that reads: a loop held by the
        // reading would never turn, and the wait would end at its bound.
        if (pieces++ > 0) return;
        onAThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        turned = watch.waitForTurns(3, 30000);
    });
    ProcessMemory::Growth growth;
    watch.start();
    start(list);
    // Back from the command while the list is still read: nothing is stored yet.
    EXPECT_FALSE(progress.contains(QStringLiteral("close")));
    EXPECT_TRUE(w->QSOListImportRunning);
    notes->files.push_back(list);
    EXPECT_TRUE(winmain::Run(window(), winmain::Handler::LogImportPindralQSL));
    EXPECT_EQ(notes->files.size(), 1) << "the second start asked for a file";
    ASSERT_TRUE(waitForTheEnd()) << progress.join(' ').toStdString();
    watch.stop();
    const qint64 grown = growth.stop();
    EXPECT_TRUE(onAThread) << "the list was read on the window's thread";
    EXPECT_TRUE(turned) << "the window's loop stood still while the list was read";
    EXPECT_EQ(calls(), (QStringList{callOf(0), callOf(1), callOf(2)}));
    EXPECT_EQ(progress.count(QStringLiteral("show")), 1);
    EXPECT_LT(grown, kSize / 4) << "the process grew by " << grown / 1000000 << " MB for a list of "
                                << kSize / 1000000 << " MB";
    RecordProperty("GrownMB", int(grown / 1000000));
    EXPECT_TRUE(notes->messages.isEmpty());
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The window goes while a long list is stored (as at the program's end): the run goes with it
// after the batch under way, and the log holds whole batches only, each of them in the list's
// order.
TEST_F(WinMainQSOListImportTest, TheWindowsEndLeavesWholeBatchesStored) {
    const QString list = writeList("long.txt", listOf(200000));
    start(list);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return qsoCount(log) >= 1000; }, 120000));
    dropWindow();
    const QStringList stored = calls();
    EXPECT_EQ(stored.size() % 1000, 0) << stored.size() << " QSOs stored";
    EXPECT_LT(stored.size(), 200000);
    for (int k = 0; k < stored.size(); ++k)
        ASSERT_EQ(stored.at(k), callOf(k));
}

// The quit begins while a long list is stored: the run ends after the batch under way, what it read
// before is stored in one last batch, in the list's order, no message waits for a click, and the
// log says how many of the list's QSOs were saved.
TEST_F(WinMainQSOListImportTest, AQuitEndsTheRunAfterTheBatchUnderWay) {
    const QString list = writeList("long.txt", listOf(200000, 3));
    start(list);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return qsoCount(log) >= 1000; }, 120000));
    LogCatcher said;
    ASSERT_TRUE(ProgramQuit::begin());
    const bool ended = waitForTheEnd();
    ProgramQuit::decline();
    ASSERT_TRUE(ended) << progress.join(' ').toStdString();
    const QStringList stored = calls();
    EXPECT_LT(stored.size(), 200000 - 200000 / 3) << "every QSO of the list was stored";
    QStringList want;
    for (int k = 0; want.size() < stored.size(); ++k)
        if (k % 3 != 2) want << callOf(k);
    EXPECT_EQ(stored, want);
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
    EXPECT_FALSE(w->QSOListImportRunning);
    EXPECT_TRUE(said.contains(QStringLiteral("The program ended during an import: %1 of %2 QSOs were saved.")
                                  .arg(stored.size())
                                  .arg(200000)))
        << said.warnings().join('\n').toStdString();
}

} // namespace
