// The open log's passwords at start-up, against the test session's keyring: out of the store only
// after the main window's first paint, and read there and then by whatever needs one before.
#include "logbook/app/tests/LogPasswordsTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/prefs/plist.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/WinMainHooks.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/WinMain_Online.h"
#include "testing/RunLoop.h"

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

namespace P = DBModul::MyInfoPos;

using logpasswords::kStored;

class LogPasswords : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(logpasswords::makeRememberedLog(f, log,
                                                                {{P::LotWUser, "dl1abc"},
                                                                 {P::EQSLUser, "DL1ABC"},
                                                                 {P::ClublogUser, "op@example.org"},
                                                                 {P::ClublogCallsign, "DL1ABC"},
                                                                 {P::ClublogRealTime, "True"}}));
        Clublog::asked.install([this](const QString& s) {
            if (s.startsWith("Clublog.DeletedUploadInit")) passwordAtUpload << Clublog::Password;
        });
        f.app.Event_Open();
    }
    void TearDown() override {
        Clublog::asked.install({});
        EXPECT_TRUE(RunLoop::until([] { return !Clublog::UploadRunning(); }, 10000));
        if (w) {
            f.app.AdoptMainWindow(nullptr);
            w->removeEventFilter(&f.app);
            delete w.data();
        }
        DBModul::ClearDBase();
    }
    // The window as the program opens it at start-up, with no network for the uploads.
    void open() {
        w = MainWindowKit::Widget(f.app.OpenMainWindow());
        ASSERT_TRUE(w);
        MainWindowKit::SetNetworkAvailable(*w, [] { return false; });
    }
    // The window's online part: the window is the program's main window.
    static WinMain_Online& online() { return *MainWindow::Get<WinMain_Online>(); }
    QStringList passwords() const {
        return {online().LotWPassWord, online().eQSLPassWord, Clublog::Password, online().LoTWSigningPW};
    }
    bool painted() const { return w->windowHandle() && w->windowHandle()->isExposed(); }

    AppFixture f;
    QString log;
    QPointer<QMainWindow> w;
    QStringList passwordAtUpload;
};

} // namespace

TEST_F(LogPasswords, AreReadAfterTheFirstPaintAndTheOpeningsUploadWaitsForThem) {
    open();
    // Shown, not yet painted: the log is open with its other settings, its passwords still out.
    ASSERT_FALSE(painted());
    EXPECT_EQ(AdifSettings::current().MyCall, "DL1ABC");
    EXPECT_EQ(Clublog::UserName, "op@example.org");
    EXPECT_TRUE(online().LogPasswordsPending());
    EXPECT_EQ(passwords(), QStringList(4));
    EXPECT_TRUE(passwordAtUpload.isEmpty());

    ASSERT_TRUE(RunLoop::until([&] { return !online().LogPasswordsPending(); }, 10000));
    EXPECT_TRUE(painted());
    EXPECT_EQ(passwords(), kStored);
    EXPECT_EQ(passwordAtUpload, QStringList{kStored[2]});

    // A log opened from the menu later reads them at once, the keyring answering through the
    // event loop as at the start.
    Clublog::Password.clear();
    ASSERT_TRUE(winmain::OpenLogFile(*w, log));
    ASSERT_TRUE(RunLoop::until([&] { return !online().LogPasswordsPending(); }, 10000));
    EXPECT_EQ(passwords(), kStored);
}

TEST_F(LogPasswords, WhatNeedsOneBeforeTheFirstPaintReadsThemAndTheLaterReadChangesNothing) {
    open();
    ASSERT_TRUE(online().LogPasswordsPending());
    // A deletion that a link asks Club Log for while the window is still coming up: the keyring is
    // asked at once, without waiting, and the request is built once the passwords are in.
    Clublog::DeletedUploadInit();
    ASSERT_TRUE(RunLoop::until([&] { return !online().LogPasswordsPending(); }, 10000)) << "the keyring's answers";
    EXPECT_EQ(passwords(), kStored);
    EXPECT_FALSE(passwordAtUpload.isEmpty());
    for (const QString& p : passwordAtUpload)
        EXPECT_EQ(p, kStored[2]) << "a request was built without the log's password";

    // A password changed meanwhile is not undone by the read that waited for the first paint.
    online().LotWPassWord = "changed";
    ASSERT_TRUE(RunLoop::until([&] { return painted(); }, 10000));
    bool turned = false;
    QMetaObject::invokeMethod(w, [&] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(RunLoop::until([&] { return turned; }, 10000));
    EXPECT_FALSE(winmain::WaitsForFirstPaint(*w));
    EXPECT_EQ(online().LotWPassWord, "changed");
}
