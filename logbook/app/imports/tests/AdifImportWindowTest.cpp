// The ADIF import dialog with work that grows with the file: a file large enough that counting it
// on the window's thread would hold the window, and a save of several batches, between which the
// window answers and says how far the save is.
#include "logbook/app/imports/WinADIFImport.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/FileSizeLimit.h"
#include "testing/ProcessMemory.h"
#include "testing/TemporaryFolder.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QThread>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using importtest::ImportTest;

namespace {

// Every read of an ADIF file, on whatever thread: the first one waits until the test releases it
// (at most 20 s), and after the release each may be slowed down.
struct ReadHook {
    std::atomic<bool> release{false};
    std::atomic<bool> firstOnAThread{false};
    std::atomic<int> reads{0};
    std::atomic<qint64> bytes{0};
    std::atomic<int> slowMs{0};
};
ReadHook* hook = nullptr;

qint64 hookedRead(QFile& file, char* data, qint64 size) {
    if (hook->reads++ == 0) {
        hook->firstOnAThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!hook->release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (const int ms = hook->slowMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const qint64 got = file.read(data, size);
    if (got > 0) hook->bytes += got;
    return got;
}

class AdifImportWindowTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        hook = &reads;
        AdifFileReader::SetReadFunction(&hookedRead);
    }
    void TearDown() override {
        AdifFileReader::SetReadFunction(nullptr);
        hook = nullptr;
        ImportTest::TearDown();
    }

    // An ADIF file of `size` bytes: three records, then a hole the file system keeps (it reads as
    // NUL bytes, which are no field).
    QString largeFile(qint64 size) {
        const QString path =
            writeFile(QStringLiteral("large.adi"),
                      "<ADIF_VER:5>3.1.0 <eoh>\n"
                      "<CALL:5>F5ABC <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n"
                      "<CALL:5>G4XYZ <QSO_DATE:8>20200101 <TIME_ON:4>1001 <BAND:3>40m <MODE:3>SSB <eor>\n"
                      "<CALL:5>F5ABD <QSO_DATE:8>20200101 <TIME_ON:4>1002 <BAND:3>20m <MODE:2>CW <eor>\n");
        EXPECT_TRUE(QFile::resize(path, size));
        return path;
    }

    ReadHook reads;
};

// A file of 96 MiB: while its count is held on its first read the window's loop turns, the
// window says that it reads and offers no import; what the process holds grows by far less than
// the file's size while it counts; once counted the three records are stored.
TEST_F(AdifImportWindowTest, ALargeFileIsCountedWhileTheWindowAnswers) {
    constexpr qint64 kSize = qint64(96) << 20;
    const QString tmp = session.xdg.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    TemporaryFolder tmpdir(tmp);
    session.notifier.files.push_back(largeFile(kSize));
    TickGapWatch watch(10);
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    ProcessMemory::Growth growth;
    watch.start([&] { return reads.reads > 0 && !reads.release; });
    const bool saidReading = WindowDriver::waitUntil(
        [&] { return d.text("StaticCount").startsWith(QStringLiteral("Reading … ")) && watch.ticks() >= 3; },
        15000);
    const QString buttonWhileCounting = d.text("PushOkay");
    const bool ranWhileCounting = w->run() != nullptr;
    reads.release = true;
    EXPECT_TRUE(saidReading) << "the window's loop stood still while the file was counted: "
                             << d.text("StaticCount").toStdString();
    EXPECT_TRUE(reads.firstOnAThread) << "the file was counted on the window's thread";
    EXPECT_EQ(buttonWhileCounting, QStringLiteral("Close"));
    EXPECT_FALSE(ranWhileCounting);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QLatin1String("3 QSOs to import"); }, 120000))
        << d.text("StaticCount").toStdString() << " " << w->EditError->toPlainText().toStdString();
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Import"));
    const qint64 grown = growth.stop();
    EXPECT_LT(grown, kSize / 4) << "the process grew by " << grown / 1000000 << " MB counting a file of "
                                << kSize / 1000000 << " MB";
    RecordProperty("CountGrownMB", int(grown / 1000000));
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 120000));
    watch.stop();
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("3 QSOs imported"));
    EXPECT_EQ(rows(QStringLiteral("select callsign from logbook order by id")),
              (QStringList{"F5ABC", "G4XYZ", "F5ABD"}));
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
}

// Closed while it counts, the dialog ends the count within a piece of the file: the count does
// not read the file to its end, and nothing is stored.
TEST_F(AdifImportWindowTest, ClosingTheDialogWhileItCountsEndsTheCount) {
    constexpr qint64 kSize = qint64(96) << 20;
    session.notifier.files.push_back(largeFile(kSize));
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return reads.reads > 0 && d.text("StaticCount").startsWith(QStringLiteral("Reading … ")); },
        15000))
        << d.text("StaticCount").toStdString();
    // From now on each piece of the count takes 50 ms: the whole file would take seconds.
    reads.slowMs = 50;
    reads.release = true;
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
    const int readsAtClose = reads.reads;
    EXPECT_LT(reads.bytes.load(), kSize / 2) << "the count read on after the window closed";
    QCoreApplication::processEvents();
    EXPECT_EQ(reads.reads.load(), readsAtClose) << "the count's thread reads after the window went";
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// 5,000 QSOs are saved, the first thousand in a transaction of their own; after it the log's file
// can grow no further (as on a full disk). The failure is told once, not once for each batch after
// it, and the window counts the rest not saved. While they are saved the count label never says
// more than the log holds, and at the end it says what the log received.
TEST_F(AdifImportWindowTest, ALogThatFillsWhileSavingIsToldOnceAndTheLabelNeverRunsAhead) {
    constexpr int kQSOs = 5000;
    session.notifier.files.push_back(
        writeFile(QStringLiteral("many.adi"), "<ADIF_VER:5>3.1.0 <eoh>\n" + importtest::secondsApart(kQSOs)));
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    reads.release = true;
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QStringLiteral("%1 QSOs to import").arg(kQSOs); }, 60000))
        << d.text("StaticCount").toStdString();
    d.click("PushOkay");
    Imports::ImportRun* run = w->run();
    ASSERT_TRUE(run);
    // After the window's own handlers: the label as it reads once the window has set it.
    QStringList ahead, seen;
    std::optional<FileSizeLimit> full;
    auto look = [&] {
        const QString label = d.text("StaticCount");
        seen << label;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+) ")).match(label);
        const qint64 inLog = count(QStringLiteral("select count(*) from logbook"));
        if (m.hasMatch() && m.captured(1).toLongLong() > inLog)
            ahead << QStringLiteral("\"%1\" with %2 in the log").arg(label).arg(inLog);
    };
    QObject::connect(run, &Imports::ImportRun::phaseChanged, [&](Imports::ImportRun::Phase phase) {
        if (phase == Imports::ImportRun::Phase::Saving) look();
    });
    QObject::connect(run, &Imports::ImportRun::stored, [&](qint64 n) {
        look();
        if (n >= 1000 && !full) full.emplace(rlim_t(QFileInfo(log).size()));
    });
    QObject::connect(run, &Imports::ImportRun::finished, [&] { full.reset(); });
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return !w || (d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible()); },
        120000));
    full.reset();
    ASSERT_TRUE(w);
    EXPECT_TRUE(ahead.isEmpty()) << ahead.join('\n').toStdString();
    EXPECT_GE(seen.size(), 3) << seen.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 1000);
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("1000 QSOs imported"));
    ASSERT_EQ(session.notifier.messages.size(), 1) << session.notifier.messages.join('\n').toStdString();
    EXPECT_TRUE(session.notifier.messages[0].startsWith(QStringLiteral("Database error:\n")));
    const QString text = w->EditError->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("The QSOs could not all be saved: 1000 of 5000 were saved.")))
        << text.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith(
        QStringLiteral("Read 5000, imported 1000, duplicates 0, rejected 0, not saved 4000")))
        << text.toStdString();
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
}

} // namespace
