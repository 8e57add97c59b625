// The open log's passwords at start-up, against the test session's keyring: out of the store only
// after the main window's first paint, and read there and then by whatever needs one before.
#include "logbook/app/tests/AppTest.h"

#include "common/prefs/plist.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/online/Clublog.h"
#include "testing/RunLoop.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace {

namespace P = DBModul::MyInfoPos;

const QStringList kStored{"lotw-secret", "eqsl-secret", "clublog-secret", "signing-secret"};

class LogPasswords : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Station")).has_value());
        log = DBModul::DBase()->file();
        QStringList v(DBModul::kMyInfoSize);
        v[P::MyCall] = "DL1ABC";
        v[P::LotWUser] = "dl1abc";
        v[P::LotWPassword] = kStored[0];
        v[P::EQSLUser] = "DL1ABC";
        v[P::EQSLPassword] = kStored[1];
        v[P::ClublogUser] = "op@example.org";
        v[P::ClublogPassword] = kStored[2];
        v[P::ClublogCallsign] = "DL1ABC";
        v[P::ClublogRealTime] = "True";
        v[P::LoTWSigningPW] = kStored[3];
        DBModul::SaveMyInfo(v);
        ASSERT_TRUE(f.notifier->messages.isEmpty()) << f.notifier->messages.join('\n').toStdString();
        DBModul::ClearDBase();
        {
            plist p(f.prefsPath());
            p.root->SetString("LogName", log);
            // Nothing may leave this machine: the service is a closed port, and the network is down.
            p.root->SetString("ClublogURL", "https://127.0.0.1:1");
            p.Save();
        }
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
        w = f.app.OpenMainWindow();
        ASSERT_TRUE(w);
        w->networkAvailable = [] { return false; };
    }
    QStringList passwords() const {
        return {w->LotWPassWord, w->eQSLPassWord, Clublog::Password, w->LoTWSigningPW};
    }
    bool painted() const { return w->windowHandle() && w->windowHandle()->isExposed(); }

    AppFixture f;
    QString log;
    QPointer<WinMain> w;
    QStringList passwordAtUpload;
};

} // namespace

TEST_F(LogPasswords, AreReadAfterTheFirstPaintAndTheOpeningsUploadWaitsForThem) {
    open();
    // Shown, not yet painted: the log is open with its other settings, its passwords still out.
    ASSERT_FALSE(painted());
    EXPECT_EQ(w->MyCall, "DL1ABC");
    EXPECT_EQ(Clublog::UserName, "op@example.org");
    EXPECT_TRUE(w->LogPasswordsPending());
    EXPECT_EQ(passwords(), QStringList(4));
    EXPECT_TRUE(passwordAtUpload.isEmpty());

    ASSERT_TRUE(RunLoop::until([&] { return !w->LogPasswordsPending(); }, 10000));
    EXPECT_TRUE(painted());
    EXPECT_EQ(passwords(), kStored);
    EXPECT_EQ(passwordAtUpload, QStringList{kStored[2]});

    // A log opened from the menu later has them at once, as before.
    Clublog::Password.clear();
    ASSERT_TRUE(w->OpenLogFile(log));
    EXPECT_FALSE(w->LogPasswordsPending());
    EXPECT_EQ(passwords(), kStored);
}

TEST_F(LogPasswords, WhatNeedsOneBeforeTheFirstPaintReadsThemAndTheLaterReadChangesNothing) {
    open();
    ASSERT_TRUE(w->LogPasswordsPending());
    // A deletion that a link asks Club Log for while the window is still coming up: its request is
    // built once the passwords are in.
    Clublog::DeletedUploadInit();
    EXPECT_FALSE(w->LogPasswordsPending());
    EXPECT_EQ(passwords(), kStored);

    // A password changed meanwhile is not undone by the read that waited for the first paint.
    w->LotWPassWord = "changed";
    ASSERT_TRUE(RunLoop::until([&] { return painted(); }, 10000));
    bool turned = false;
    QMetaObject::invokeMethod(w, [&] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(RunLoop::until([&] { return turned; }, 10000));
    EXPECT_FALSE(w->WaitsForFirstPaint());
    EXPECT_EQ(w->LotWPassWord, "changed");
}
