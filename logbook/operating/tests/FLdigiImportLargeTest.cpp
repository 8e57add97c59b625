// A large fldigi log imported off the window's thread: the window's loop turns while the file is
// read, every QSO is stored as before, and a quit during the reading ends it within its bound
// with nothing stored and the marks where they were.
#include "logbook/operating/tests/FLdigiTestSupport.h"

#include "logbook/imports/FldigiImportRun.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kRecords = 20000;

// fldigi's log of `count` QSOs a second apart, each of its own call.
QByteArray bigLog(int count) {
    QByteArray out = "<ADIF_VER:5>2.2.7\n<PROGRAMID:6>fldigi\n<EOH>\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray call = "DL" + QByteArray::number(100000 + i);
        out += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
               QStringLiteral(
                   "<MODE:5>PSK31<QSO_DATE:8>20240601<TIME_ON:6>%1%2%3<BAND:3>20m<FREQ:9>14.071500<EOR>\n")
                   .arg(i / 3600, 2, 10, QLatin1Char('0'))
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .toLatin1();
    }
    return out;
}

class FLdigiImportLargeTest : public FLdigiTest {
protected:
    QString log;
    QString fldigiLog;
    void SetUp() override {
        FLdigiTest::SetUp();
        log = makeLog();
        fldigiLog = session->xdg.path("logbook.adif");
        QFile f(fldigiLog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bigLog(kRecords));
        f.close();
        writePrefs([&](plistDict& d) { d.SetString("FldLogPath", fldigiLog); });
        FLdigi::FldInit(face());
    }
    void TearDown() override {
        Imports::FldigiImportRun::SetReadObserver(nullptr);
        FLdigiTest::TearDown();
    }
    qint64 stored() const {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("select count(*) from logbook").getInt64();
    }
    QString newestStored() const {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY);
        return QString::fromStdString(
            db.execAndGet("select callsign || ' ' || datetime from logbook order by id limit 1").getString());
    }
};

TEST_F(FLdigiImportLargeTest, TheWindowsLoopTurnsWhileALargeLogIsReadAndEveryQsoIsStored) {
    TickGapWatch watch(10);
    std::atomic<bool> onAThread{false}, turned{false};
    std::atomic<int> looks{0};
    Imports::FldigiImportRun::SetReadObserver([&](qint64, const std::atomic<bool>&) {
        // The first look waits on the reading thread for the window's loop: a loop held by the
        // reading would never turn, and the wait would end at its bound.
        if (looks++ > 0) return;
        onAThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        turned = watch.waitForTurns(3, 30000);
    });
    watch.start();
    FLdigi::CheckForNewQso();
    EXPECT_TRUE(FLdigi::ImportRunning()) << "the check imported on the window's thread";
    // A second look meanwhile starts nothing.
    FLdigi::CheckForNewQso();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !FLdigi::ImportRunning(); }, 300000))
        << "the import's end";
    watch.stop();
    EXPECT_TRUE(onAThread) << "the file was read on the window's thread";
    EXPECT_TRUE(turned) << "the window's loop stood still while the file was read";
    EXPECT_EQ(stored(), kRecords);
    // Newest first, as before; the mark on the newest.
    EXPECT_EQ(newestStored(), QStringLiteral("DL%1 2024-06-01 05:33:19").arg(100000 + kRecords - 1));
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(2024, 6, 1), QTime(5, 33, 19), QTimeZone::utc()));
    EXPECT_EQ(prefString("FldLastQSO"), "2024-06-01 05:33:19");
    EXPECT_TRUE(session->notifier.messages.isEmpty()) << session->notifier.messages.join('\n').toStdString();
}

// The program's loop ends (a quit) while the file is read: the reading ends at the quit's stop,
// not at its own end, nothing is stored and neither mark moves; the next start imports the file.
TEST_F(FLdigiImportLargeTest, AQuitDuringTheReadingEndsItWithinItsBoundAndLosesNothing) {
    std::atomic<bool> reading{false}, stopSeen{false};
    Imports::FldigiImportRun::SetReadObserver([&](qint64 records, const std::atomic<bool>& stopping) {
        if (records != Imports::FldigiImportRun::kObservedRecords) return;
        reading = true;
        for (int i = 0; i < 30000 && !stopping; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopSeen = stopping.load();
    });
    const QDateTime changeBefore = FLdigi::LastChange;
    FLdigi::CheckForNewQso();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (reading) QCoreApplication::quit();
    });
    poll.start(5);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    poll.stop();
    EXPECT_TRUE(reading.load());
    EXPECT_TRUE(stopSeen.load()) << "the reading outlived the quit's bound";
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(FLdigi::LastChange, changeBefore);
    EXPECT_EQ(prefString("FldLastQSO"), "<missing>");

    // The next start: a fresh process's state, and the same file imported whole.
    Imports::FldigiImportRun::SetReadObserver(nullptr);
    for (auto* left : QCoreApplication::instance()->findChildren<Imports::FldigiImportRun*>())
        delete left;
    FLdigi::CheckForNewQso();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !FLdigi::ImportRunning(); }, 300000))
        << "the import's end";
    EXPECT_EQ(stored(), kRecords);
    EXPECT_EQ(prefString("FldLastQSO"), "2024-06-01 05:33:19");
}

} // namespace
