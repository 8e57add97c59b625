// The opening of a large log of an older version: its upgrade step runs off the window's thread, so
// the operator types meanwhile and sees the progress window as before; a quit during the step ends
// it within its bound, the log as it was before the step.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "logbook/app/WinMain.h"

#include "common/platform/Paths.h"

#include "logbook/db/DBModul_MigrationRun.h"
#include "logbook/db/tests/MigrationTestSupport.h"
#include "logbook/search/WinProgress.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A version-6 log of 20,000 QSOs more than its fixture.
QString largeOldLog(const QString& path) {
    migtest::makeOldLog(6, path);
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    db.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 20099) "
            "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, datetime, note) "
            "SELECT i, 'DL' || i || 'AB', '20m', 'CW', 'W', 'W', 'DL', '2006-01-01 00:00:00', 'note ' || i FROM n");
    return path;
}

// Waits on the step's thread, at most 20 s, for `flag`.
bool waitFor(const std::atomic<bool>& flag) {
    for (int ms = 0; ms < 20000 && !flag; ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

} // namespace

class WinMainUpgradeTest : public WinMainEntryTest {
protected:
    void TearDown() override {
        DBModul::SetMigrationTestHook({});
        WinProgress::InstallRecorder({});
        WinMainEntryTest::TearDown();
    }
};

// Log › Open Log on a large version-6 log: the call returns while the step runs, a call typed then
// reaches the form, the progress window shows and closes, and the log opens at version 8 with the
// typed call still in the form.
TEST_F(WinMainUpgradeTest, TheOperatorTypesWhileALargeOldLogIsUpgraded) {
    const QString log = largeOldLog(xdg.path("old6.rsd"));
    QStringList shown;
    WinProgress::InstallRecorder([&shown](const QString& what) { shown << what; });
    showForTyping();
    std::atomic<bool> typed{false}, typedDuringStep{false};
    DBModul::SetMigrationTestHook([&](const char* point) {
        if (std::string(point) == "rows") typedDuringStep = waitFor(typed);
    });
    EXPECT_FALSE(w->OpenLogFile(log)) << "opened before its step had run";
    EXPECT_TRUE(w->LogUpgrading);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Upgrading %1 to this version...").arg(log)))
        << w->windowTitle().toStdString();
    ASSERT_TRUE(WindowDriver(w.get()).type(QStringLiteral("EditCall"), QStringLiteral("DL1ABC")));
    typed = true;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogUpgrading; }, 120000)) << "the upgrade never ended";
    EXPECT_TRUE(typedDuringStep.load()) << "the window took no key during the step";
    ASSERT_NE(DBModul::DBase(), nullptr);
    EXPECT_EQ(DBModul::DBase()->file(), log);
    EXPECT_EQ(w->windowTitle(), log);
    EXPECT_EQ(migtest::scalar(log, "select value from prefs where entry='dbversion'"), "8");
    EXPECT_EQ(w->EditCall->text(), "DL1ABC");
    EXPECT_TRUE(shown.contains("show")) << shown.join(' ').toStdString();
    EXPECT_EQ(shown.value(shown.size() - 1), "close");
    EXPECT_EQ(WinProgress::existing(), nullptr);
}

// A quit while the step rewrites the log: the loop's end stops it within the run's bound, the log
// stays at version 6 with every row as it was, and nothing of the opening follows.
TEST_F(WinMainUpgradeTest, AQuitDuringTheUpgradeLeavesTheLogAsItWas) {
    const QString log = largeOldLog(xdg.path("old6.rsd"));
    const QStringList before = migtest::rows(log, "select * from logbook order by rowid");
    std::atomic<bool> quitAsked{false};
    DBModul::SetMigrationTestHook([&](const char* point) {
        if (std::string(point) != "rows" || quitAsked) return;
        quitAsked = true;
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        for (int ms = 0; ms < 10000 && !DBModul::detail::StopAskedOfThisStep(); ms += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    w->OpenLogFile(log);
    ASSERT_TRUE(w->LogUpgrading);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
    giveUp.start(60000);
    QCoreApplication::exec();
    DBModul::SetMigrationTestHook({});
    EXPECT_TRUE(quitAsked.load());
    EXPECT_FALSE(DBModul::MigrationRun::of(w.get()).running()) << "the step outlived the quit's bound";
    EXPECT_FALSE(QFile::exists(log + "-journal"));
    EXPECT_EQ(migtest::scalar(log, "select value from prefs where entry='dbversion'"), "6");
    EXPECT_EQ(migtest::rows(log, "select * from logbook order by rowid"), before);
    EXPECT_TRUE(!DBModul::DBase() || DBModul::DBase()->file() != log) << "opened after the quit";
}

// A log whose upgrade step ends in a restart, a QSO saved while the step ran: the program quits
// before the log is open, so the QSO is kept for it, and the operator told so; the opening at the
// next start, after its next step, stores it as typed and takes it out of the file.
TEST_F(WinMainUpgradeTest, AQSOSavedDuringAnUpgradeThatEndsInARestartIsStoredAtTheNextStart) {
    const QString log = xdg.path("old4.rsd");
    migtest::makeOldLog(4, log);
    const QString kept = Paths::preferencesFile(QStringLiteral("HeldQSOs.json"));
    showForTyping();
    notes->clear();
    EXPECT_FALSE(w->OpenLogFile(log)) << "opened before its step had run";
    ASSERT_TRUE(w->LogUpgrading);
    fillFormButCall();
    ASSERT_TRUE(WindowDriver(w.get()).type(QStringLiteral("EditCall"), QStringLiteral("K1ABC")));
    ASSERT_TRUE(WindowDriver(w.get()).click(QStringLiteral("PushSaveQSO")));
    ASSERT_EQ(w->HeldSaves.size(), 1) << "the step ended before the Save";
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogUpgrading; }, 120000))
        << "the upgrade never ended";
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_TRUE(QFile::exists(kept)) << "the QSO saved was lost at the restart";
    EXPECT_TRUE(
        notes->messages.join(" | ").contains("The QSOs saved meanwhile are stored when the log opens at the "
                                             "next start."))
        << notes->messages.join(" | ").toStdString();

    notes->clear();
    w->OpenLogFile(log);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogUpgrading; }, 120000))
        << "the upgrade never ended";
    ASSERT_NE(DBModul::DBase(), nullptr);
    EXPECT_EQ(migtest::rows(log, "select callsign || ' ' || datetime from logbook where callsign = 'K1ABC'"),
              QStringList{"K1ABC 2024-06-01 12:00:00"});
    EXPECT_FALSE(QFile::exists(kept));
}
