// The quit while the keyring keeps its answers back (a Secret Service stand-in on a bus of the
// test's own): a read still out does not hold it, a write handed over is waited for only within the
// quit's bound, and what the keyring never took stays where it was.
#include "logbook/app/tests/AppTest.h"
#include "logbook/app/tests/LogbookProcess.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/SignalQuit.h"
#include "common/ui/KeyringWait.h"
#include "common/ui/WidgetNotifier.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/texts/Localisations.h"
#include "testing/SignalAtFirstBox.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

constexpr const char* kReadChildVar = "TALVOR_APP_QUIT_ASYNC_READ_CHILD";
constexpr const char* kWriteChildVar = "TALVOR_APP_QUIT_HELD_WRITE_CHILD";
constexpr const char* kKeptChildVar = "TALVOR_APP_QUIT_KEPT_WRITE_CHILD";
constexpr const char* kStayChildVar = "TALVOR_APP_QUIT_STAY_IN_FILE_CHILD";

// The operator's Quit, as the desktop's quit request or a script sends it to the running logbook.
void askTheLogbookToQuit() {
    QDBusMessage quit = QDBusMessage::createMethodCall(QStringLiteral("org.talvor.Talvor"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.talvor.Talvor.Scripting"), QStringLiteral("Quit"));
    quit.setAutoStartService(false);
    QDBusConnection::sessionBus().asyncCall(quit, 5000);
}

} // namespace

// The child: a read of the main window is out (the keyring answers only after 20 s) and the
// operator presses Ctrl+Q in the window meanwhile.
TEST(AppQuitKeyring, ChildCtrlQWhileAReadIsOut) {
    if (qEnvironmentVariableIsEmpty(kReadChildVar)) GTEST_SKIP() << "only run as the child of ACtrlQ...";
    SlowKeyring keyring(0);
    keyring.setSearchDelay(20000);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    AppFixture f;
    KeyringWait wait;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    std::optional<CredentialStore::ReadResult> got;
    CredentialStore::read(QStringLiteral("quit|/tmp/quit-async.rsd"), nullptr,
                          [&got](const CredentialStore::ReadResult& r) { got = r; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return keyring.calls.contains(QStringLiteral("org.freedesktop.Secret.Service.SearchItems")); }, 10000))
        << "the read reaching the keyring";
    QTimer::singleShot(500, w.get(), [&] {
        QTest::keyClick(MainWindowKit::Control<QWidget>(*w, "EditCall"), Qt::Key_Q, Qt::ControlModifier);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.quits == 1; }, 10000)) << "the quit's end";
    // The read ends by the quit's bound, long before the keyring's answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, CredentialStore::kQuitWaitMs * 5))
        << "the read did not end at the quit";
    EXPECT_EQ(got->status, CredentialStore::Status::Failed);
    EXPECT_TRUE(got->error.contains(QLatin1String("before the program quit"))) << got->error.toStdString();
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppQuitKeyring, ACtrlQWhileAReadIsOutQuitsWithinTheQuitsBound) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("AppQuitKeyring.ChildCtrlQWhileAReadIsOut"), kReadChildVar, 120000);
}

// The child: the logbook itself, its settings file holding a node's password in an older entry;
// the start hands it to the keyring, whose prompt for the write never completes; SIGTERM then.
TEST(AppQuitKeyring, ChildAQuitWhileTheKeyringHoldsAWrite) {
    if (qEnvironmentVariableIsEmpty(kWriteChildVar)) GTEST_SKIP() << "only run as the child of AQuitWhile...";
    SlowKeyring keyring(10 * 60 * 1000);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    LogbookProcess logbook(QStringLiteral("s3cret"));
    logbook.start();
    const QString prompt = QStringLiteral("org.freedesktop.Secret.Prompt.Prompt");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return keyring.calls.contains(prompt) || !logbook.running(); },
                                        LogbookProcess::kStartMs))
        << "the start's write of the node's password; " << logbook.said().toStdString();
    ASSERT_TRUE(logbook.running()) << logbook.said().toStdString();
    logbook.signal(SIGTERM);
    // The program's own bound for the keyring at a quit is kQuitWaitMs; the prompt would take ten
    // minutes.
    ASSERT_TRUE(logbook.endsWithin(LogbookProcess::kStartMs)) << "the quit's end; " << logbook.said().toStdString();
    EXPECT_TRUE(logbook.endedCleanly()) << logbook.said().toStdString();
    EXPECT_EQ(keyring.promptsCompleted, 0);
    // The write was given up for the quit, and said so; the password stays in the settings file.
    EXPECT_TRUE(logbook.said().contains("did not answer before the program quit")) << logbook.said().toStdString();
    QFile prefs(LogbookProcess::prefsFile());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("s3cret")) << "the node's password is lost";
}

TEST(AppQuitKeyring, AQuitWhileTheKeyringHoldsAWriteEndsWithinItsBoundAndLosesNothing) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("AppQuitKeyring.ChildAQuitWhileTheKeyringHoldsAWrite"), kWriteChildVar, 200000);
}

// The child: the logbook itself, its settings file holding a node's password in an older entry;
// the start hands it to the keyring, whose prompt the operator answers only after the quit.
TEST(AppQuitKeyring, ChildAnOperatorsQuitWhileTheKeyringsPromptWaits) {
    if (qEnvironmentVariableIsEmpty(kKeptChildVar)) GTEST_SKIP() << "only run as the child of AnOperatorsQuit...";
    SlowKeyring keyring(0);
    keyring.holdPrompts();
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    LogbookProcess logbook(QStringLiteral("s3cret"));
    logbook.start();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return keyring.promptsWaiting() > 0 || !logbook.running(); },
                                        LogbookProcess::kStartMs))
        << "the start's write of the node's password; " << logbook.said().toStdString();
    ASSERT_TRUE(logbook.running()) << logbook.said().toStdString();
    askTheLogbookToQuit();
    // The operator is there, and the keyring's prompt is up: the quit waits for its answer well
    // past the bound a quit signal has, however long the operator takes within the quit's own.
    EXPECT_FALSE(logbook.endsWithin(CredentialStore::kQuitWaitMs * 3))
        << "the quit did not wait for the keyring's prompt; " << logbook.said().toStdString();
    keyring.releasePrompts();
    ASSERT_TRUE(logbook.endsWithin(LogbookProcess::kStartMs)) << "the quit's end; " << logbook.said().toStdString();
    EXPECT_TRUE(logbook.endedCleanly()) << logbook.said().toStdString();
    // The keyring holds the password, and the settings file no longer does.
    EXPECT_TRUE(keyring.stored.values().contains("s3cret")) << "the password was not kept";
    QFile prefs(LogbookProcess::prefsFile());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_FALSE(prefs.readAll().contains("s3cret")) << "the password is still in the settings file";
    EXPECT_FALSE(logbook.said().contains("did not answer")) << logbook.said().toStdString();
}

// The operator quits while the keyring's prompt for a password waits: the quit waits for the
// operator's answer there, and the password is kept.
TEST(AppQuitKeyring, AnOperatorsQuitWaitsForTheKeyringsPromptAndKeepsThePassword) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("AppQuitKeyring.ChildAnOperatorsQuitWhileTheKeyringsPromptWaits"), kKeptChildVar, 200000);
}

// What the keyring did not keep at a quit nobody was there for is said at the next start, once,
// naming what and why, and never the password.
TEST(AppQuitKeyring, TheNextStartSaysWhatTheKeyringDidNotKeep) {
    AppFixture f;
    CredentialStore::keepWordForNextStart({QStringLiteral("Mail password: The credential store did not answer")});
    f.app.Event_Open();
    const QStringList told = f.notifier->notices.filter(Localisations::Msg_Passwordsnotkeptatlastquit());
    ASSERT_EQ(told.size(), 1) << f.notifier->messages.join('|').toStdString();
    EXPECT_TRUE(told[0].endsWith(QLatin1String("Mail password: The credential store did not answer")));
    EXPECT_FALSE(QFile::exists(CredentialStore::wordsFile())) << "the word stays for a second start";
}

// The child: an older log whose password row the keyring cannot take (it refuses); the box that
// says the passwords stay in the file is up, waiting for the operator, when the desktop's SIGTERM
// comes. Then the next start.
TEST(AppQuitKeyring, ChildASignalWhileTheStayInFileBoxIsUp) {
    if (qEnvironmentVariableIsEmpty(kStayChildVar)) GTEST_SKIP() << "only run as the child of ASignalWhileTheStay...";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    AppFixture f;
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Older")).has_value());
    const QString log = DBModul::DBase()->file();
    DBModul::ClearDBase();
    {
        // As an older version kept it: the password as a Base64 row of the log.
        SQLite::Database db(log.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("delete from prefs where entry='lotwpassword'");
        db.exec("insert into prefs(entry, value) values('lotwpassword', 'c3RheS1TZWNyZXQhMQ==')");
    }
    QFile::remove(CredentialStore::wordsFile());
    WidgetNotifier boxes; // real boxes, as the program shows them
    Notifier::install(&boxes);
    SignalQuit quitSignals([](int) {});
    ASSERT_TRUE(quitSignals.installed());
    keyring.setRefusing(true);
    DBModul::MoveLogPasswordsToStore(log);
    QString boxText;
    SignalAtFirstBox quitAtBox([&boxText](QWidget* box) {
        for (const QWidget* shown : box->findChildren<QWidget*>())
            if (const QString t = shown->property("text").toString(); t.contains(QLatin1String("stay where they are")))
                boxText = t;
    });
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return quitAtBox.boxSeen && !QApplication::activeModalWidget(); }, 60000))
        << "no box that says the passwords stay in the file";
    quitAtBox.stop();
    EXPECT_FALSE(quitAtBox.closedByTheTest) << "the signal left the box up";
    EXPECT_FALSE(boxText.isEmpty()) << "the box up was another one";
    // Nobody may have read it: it is kept for the next start, naming the log, never the password.
    QFile words(CredentialStore::wordsFile());
    ASSERT_TRUE(words.open(QIODevice::ReadOnly)) << "no word for the next start";
    const QByteArray kept = words.readAll();
    words.close();
    EXPECT_TRUE(kept.contains("stay where they are")) << kept.constData();
    EXPECT_TRUE(kept.contains(log.toUtf8())) << kept.constData();
    EXPECT_FALSE(kept.contains("stay-Secret!1")) << "the password went into a file";
    EXPECT_FALSE(kept.contains("c3RheS1TZWNyZXQhMQ")) << "the password went into a file";
    Notifier::install(&f.notifier.notifier);
    ProgramQuit::reset();
    keyring.setRefusing(false);

    // The next start says it once, by itself; the start after it no more.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the next start" : "the start after it");
        f.notifier->notices.clear();
        f.app.Event_Open();
        const QStringList told = f.notifier->notices.filter(QStringLiteral("stay where they are"));
        ASSERT_EQ(told.size(), start == 0 ? 1 : 0) << f.notifier->notices.join('|').toStdString();
        if (start == 0) {
            EXPECT_TRUE(told[0].contains(log)) << told[0].toStdString();
            EXPECT_EQ(f.notifier->notices.filter(Localisations::Msg_Passwordsnotkeptatlastquit()).size(), 0)
                << "the box's word was told as a password not kept";
        }
        EXPECT_FALSE(QFile::exists(CredentialStore::wordsFile()));
    }
}

// A quit signal while the box that says the log's passwords stay in the file is up: the box
// closes, and the next start says it once.
TEST(AppQuitKeyring, ASignalWhileTheStayInFileBoxIsUpLeavesItForTheNextStart) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("AppQuitKeyring.ChildASignalWhileTheStayInFileBoxIsUp"), kStayChildVar, 120000);
}
