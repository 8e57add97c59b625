// The open log's passwords at a start where the keyring does not give them (locked, its unlock
// cancelled: here a keyring on a bus of the test's own that refuses): not read is not empty. The
// operator is told once, and the next need of them (the settings window's opening asks so), or the
// keyring's unlock, reads them again once the keyring gives them.
#include "logbook/app/tests/LogPasswordsTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/prefs/plist.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/WinMain_Online.h"
#include "testing/RunLoop.h"
#include "testing/SlowKeyring.h"

#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_LOG_PASSWORDS_UNREAD_CHILD";
using logpasswords::kStored;

QStringList passwords() {
    const WinMain_Online& o = *MainWindow::Get<WinMain_Online>();
    return {o.LotWPassWord, o.eQSLPassWord, Clublog::Password, o.LoTWSigningPW};
}

// The two ways the keyring comes to give them: the next need of them, and the operator's unlock
// of the keyring, which the program hears of on the bus; either reads them once, writing nothing.
enum class GivenAt { NextNeed, Unlock };

void givenAgain(GivenAt at) {
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    AppFixture f;
    QString log;
    ASSERT_NO_FATAL_FAILURE(logpasswords::makeRememberedLog(f, log));
    ASSERT_EQ(keyring.stored.size(), 4);
    keyring.setRefusing(true);
    f.app.Event_Open();
    QPointer<QMainWindow> w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    MainWindowKit::SetNetworkAvailable(*w, [] { return false; });
    const auto told = [&f] { return f.notifier->messages.filter("could not be read from the credential store").size(); };
    ASSERT_TRUE(RunLoop::until([&] { return told() >= 1; }, 40000)) << "the start's read of the passwords";
    EXPECT_EQ(passwords(), QStringList(4));
    EXPECT_TRUE(MainWindow::Get<WinMain_Online>()->LogPasswordsPending());
    EXPECT_TRUE(CredentialStore::watchingForUnlock()) << "nothing waits for the keyring's unlock";

    // The keyring given again: the next need of them, or its unlock, reads them, and nothing is
    // told again nor written back.
    keyring.setRefusing(false);
    const QStringList callsBefore = keyring.calls;
    if (at == GivenAt::NextNeed)
        MainWindow::Get<WinMain_Online>()->NeedLogPasswords();
    else
        keyring.announceUnlock();
    EXPECT_TRUE(RunLoop::until([] { return passwords() == kStored; }, 40000)) << passwords().join(' ').toStdString();
    EXPECT_FALSE(MainWindow::Get<WinMain_Online>()->LogPasswordsPending());
    EXPECT_EQ(told(), 1) << f.notifier->messages.join('\n').toStdString();
    const QStringList since = keyring.calls.mid(callsBefore.size());
    EXPECT_TRUE(since.filter("CreateItem").isEmpty() && since.filter(".Delete").isEmpty()) << since.join(' ').toStdString();
    if (at == GivenAt::Unlock) {
        EXPECT_FALSE(CredentialStore::watchingForUnlock()) << "the watch outlived the unlock";
    }
    EXPECT_TRUE(RunLoop::until([] { return !Clublog::UploadRunning(); }, 10000));
    f.app.AdoptMainWindow(nullptr);
    w->removeEventFilter(&f.app);
    delete w.data();
    DBModul::ClearDBase();
}

} // namespace

TEST(LogPasswordsUnread, ChildWithAKeyringThatRefusesAtTheStart) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of LogPasswordsUnread.NotRead...";
    for (const GivenAt at : {GivenAt::NextNeed, GivenAt::Unlock}) {
        SCOPED_TRACE(at == GivenAt::NextNeed ? "the next need" : "the keyring's unlock");
        givenAgain(at);
    }
}

TEST(LogPasswordsUnread, NotReadAtTheStartIsToldOnceAndReadAgainWhenNeeded) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("LogPasswordsUnread.ChildWithAKeyringThatRefusesAtTheStart"), kChildVar,
                                   150000);
}
