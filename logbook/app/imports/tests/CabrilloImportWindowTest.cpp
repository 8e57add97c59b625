// The Cabrillo import window with a file large enough that reading it on the window's thread
// would hold it: the count reads it on a thread of its own, and neither the count nor the run
// holds the file in memory.
#include "logbook/app/imports/WinCabrillo.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/FifoFeeder.h"
#include "testing/ProcessMemory.h"
#include "testing/TemporaryFolder.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>

#include <atomic>

#include <unistd.h>

using importtest::ImportTest;

namespace {

class CabrilloImportWindowTest : public ImportTest {
protected:
    void TearDown() override {
        Imports::CabrilloImportRun::SetPieceObserver(nullptr);
        ImportTest::TearDown();
    }
};

// A contest log of 96 MiB (three QSO lines, then a hole the file system keeps, which reads as one
// long line of NUL bytes): the window's loop turns while the file is counted, the three lines are
// stored, and what the process holds grows by far less than the file's size.
TEST_F(CabrilloImportWindowTest, ALargeFileIsCountedWhileTheWindowAnswers) {
    constexpr qint64 kSize = qint64(96) << 20;
    const QString tmp = session.xdg.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    TemporaryFolder tmpdir(tmp);
    const QString file =
        writeFile(QStringLiteral("large.cbr"),
                  "START-OF-LOG: 3.0\n"
                  "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     F5ABC         599 14\n"
                  "QSO: 14025 CW 2011-11-26 0002 DL1ABC        599 14     G4XYZ         599 14\n"
                  "QSO: 14025 CW 2011-11-26 0003 DL1ABC        599 14     F5ABD         599 14\n"
                  "SOAPBOX: a long log\n");
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), kSize), 0);

    TickGapWatch watch(10);
    std::atomic<int> pieces{0};
    std::atomic<bool> onAThread{false}, turned{false};
    Imports::CabrilloImportRun::SetPieceObserver([&] {
        // The count's first piece waits for the window's loop on the thread that counts: a loop
        // held by the count would never turn, and the wait would end at its bound.
        if (pieces++ > 0) return;
        onAThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        turned = watch.waitForTurns(3, 30000);
    });
    session.notifier.files.push_back(file);
    QPointer<WinCabrillo> w = WinCabrillo::showModal();
    WindowDriver d(w);
    ProcessMemory::Growth growth;
    watch.start();
    bool saidReading = false;
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] {
            saidReading = saidReading || d.text("StaticCount").startsWith(QStringLiteral("Reading … "));
            return d.text("StaticCount") == QLatin1String("3 QSOs to import");
        },
        60000))
        << d.text("StaticCount").toStdString();
    EXPECT_TRUE(onAThread) << "the file was counted on the window's thread";
    EXPECT_TRUE(turned) << "the window's loop stood still while the file was counted";
    EXPECT_TRUE(saidReading) << "the window did not say that it reads";
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 60000));
    watch.stop();
    const qint64 grown = growth.stop();
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("3 QSOs imported"));
    EXPECT_EQ(rows(QStringLiteral("select callsign from logbook order by id")),
              (QStringList{"F5ABC", "G4XYZ", "F5ABD"}));
    EXPECT_LT(grown, kSize / 4) << "the process grew by " << grown / 1000000 << " MB for a file of "
                                << kSize / 1000000 << " MB";
    RecordProperty("GrownMB", int(grown / 1000000));
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A named pipe fed by another program: the window copies it whole, counts the copy and the run
// stores the copy's lines (the pipe itself can be read only once); the copy goes with the run.
TEST_F(CabrilloImportWindowTest, ANamedPipeIsCopiedWholeCountedAndStored) {
    const QString tmp = session.xdg.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    TemporaryFolder tmpdir(tmp);
    FifoFeeder feed(session.xdg.path(QStringLiteral("log.fifo")),
                    "START-OF-LOG: 3.0\n"
                    "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     F5ABC         599 14\n"
                    "QSO: 14025 CW 2011-11-26 0002 DL1ABC        599 14     G4XYZ         599 14\n"
                    "END-OF-LOG:\n");
    session.notifier.files.push_back(feed.path());
    QPointer<WinCabrillo> w = WinCabrillo::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QLatin1String("2 QSOs to import"); }, 60000))
        << d.text("StaticCount").toStdString() << " " << w->EditOut->toPlainText().toStdString();
    EXPECT_TRUE(feed.finish());
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 60000));
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("2 QSOs imported"));
    EXPECT_EQ(rows(QStringLiteral("select callsign from logbook order by id")),
              (QStringList{"F5ABC", "G4XYZ"}));
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
