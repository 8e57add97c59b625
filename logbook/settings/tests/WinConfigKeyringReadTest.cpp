// The settings window while the keyring keeps its answers back (a Secret Service stand-in on a bus
// of the test's own): the window opens at once and takes what the operator types as typed; the
// passwords reach their fields when the keyring answers, a field typed in meanwhile keeps what was
// typed, and a save meanwhile keeps every password it was not given.
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/SignalQuit.h"
#include "common/ui/KeyringWait.h"
#include "common/ui/WidgetNotifier.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/settings/WinConfig_Sources.h"
#include "testing/SignalAtFirstBox.h"
#include "testing/SlowKeyring.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

constexpr const char* kChildVar = "TALVOR_WINCONFIG_KEYRING_READ_CHILD";

struct HeldRead {
    const char* name;
    // The operator types a mail password of their own before the keyring answers.
    bool typeMailPassword;
    // And presses Save before the keyring answers.
    bool saveWhileHeld;
    // The keyring answers the window's reads, then keeps back the save's writes: the window closes
    // at once, keys typed into another window meanwhile act as typed, the write lands at release.
    bool holdTheWrite = false;
};

} // namespace

TEST_F(ConfigFixture, ChildKeysTypedWhileTheKeyringReadsThePasswords) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of WinConfigKeyringRead";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    // As the program has it for its life.
    KeyringWait wait;
    const QString qrz = LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword);
    const QString node = Cluster::CredentialKey(QStringLiteral("node.example.org"), 7300, QStringLiteral("DL1NODE"));
    const auto base64 = [](const char* text) { return QString::fromLatin1(QByteArray(text).toBase64()); };

    for (const HeldRead& c : {HeldRead{"typed, then saved once the keyring answered", true, false},
                              HeldRead{"saved while the keyring kept its answers back", false, true},
                              HeldRead{"saved, and the keyring kept the write back", true, false, true}}) {
        SCOPED_TRACE(c.name);
        // The stand-in holds no item: its answer for each is "not found", and the window then shows
        // what an older settings file kept (the QRZ password), which the save moves into the
        // keyring. A save while the answers are held finds no older secret to move.
        QFile::remove(prefsFile());
        writePrefs([&](plistDict& d) {
            // The older file's move at a save waits for nothing either, with the write held too.
            if (!c.saveWhileHeld) d.SetString("QRZPassword", base64("qrz-old"));
            d.AddArray("Cluster");
            d.child("Cluster")->AppendString("Node#node.example.org#7300#DL1NODE#");
        });
        Clublog::Password = QStringLiteral("club-held");
        keyring.clearItems();
        keyring.holdSearches();

        WinConfig* w = WinConfig::Open(Page::General);
        ASSERT_NE(w, nullptr);
        QPointer<WinConfig> alive(w);
        // Open at once, before the keyring said anything.
        EXPECT_TRUE(w->isVisible());
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return keyring.searchesWaiting() > 0; }, 10000))
            << "the keyring was asked for the window's passwords";
        EXPECT_FALSE(w->secretsShown);
        EXPECT_EQ(C::text(ctl(w, "EditQRZPassWord")), "");

        auto* user = qobject_cast<QLineEdit*>(ctl(w, "EditQRZUser"));
        auto* mail = qobject_cast<QLineEdit*>(ctl(w, "EditMailPassword"));
        ASSERT_TRUE(user && mail);
        QTest::keyClicks(user, QStringLiteral("dl1abc"));
        if (c.typeMailPassword) QTest::keyClicks(mail, QStringLiteral("mail-typed"));
        EXPECT_EQ(user->text(), "dl1abc");
        EXPECT_EQ(mail->text(), c.typeMailPassword ? "mail-typed" : "");
        EXPECT_GT(keyring.searchesWaiting(), 0) << "typed while the keyring kept its answers back";

        if (c.saveWhileHeld) {
            // Nothing secret was changed: the save needs no keyring and closes the window.
            QTest::mouseClick(ctl(w, "PushSave"), Qt::LeftButton);
            EXPECT_TRUE(!alive || !alive->isVisible()) << "the save waited";
            EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
            EXPECT_TRUE(keyring.stored.isEmpty()) << "a save blanked or wrote a password it was not given";
            keyring.releaseSearches();
        } else {
            keyring.releaseSearches();
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->secretsShown; }, 10000))
                << "the keyring's answers reached the window";
            EXPECT_EQ(mail->text(), "mail-typed") << "what the operator typed was overwritten";
            EXPECT_EQ(C::text(ctl(w, "EditQRZPassWord")), "qrz-old");
            EXPECT_EQ(user->text(), "dl1abc");
            QLineEdit other; // the main window's call field, as far as the save is concerned
            if (c.holdTheWrite) {
                other.show();
                keyring.holdSearches();
            }
            QTest::mouseClick(ctl(w, "PushSave"), Qt::LeftButton);
            if (c.holdTheWrite) {
                EXPECT_TRUE(!alive || !alive->isVisible()) << "the save waited for the keyring's write";
                ASSERT_TRUE(WindowDriver::waitUntil([&] { return keyring.searchesWaiting() > 0; }, 10000))
                    << "the save's write reached the keyring";
                QTest::keyClicks(&other, QStringLiteral("DL6GCA"));
                EXPECT_EQ(other.text(), "DL6GCA") << "keys typed during the held write were lost";
                EXPECT_FALSE(keyring.stored.contains(QStringLiteral("MailPassword"))) << "the write was not held";
                // The older copy stays in the file until the keyring holds it.
                EXPECT_TRUE(plist(prefsFile()).root->Exists("QRZPassword")) << "the older QRZ copy left too early";
                keyring.releaseSearches();
            }
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !alive || !alive->isVisible(); }, 40000))
                << "the save did not end";
            ASSERT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
                << "the save's passwords reaching the keyring";
            EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
            EXPECT_EQ(keyring.stored.value(QStringLiteral("MailPassword")), "mail-typed");
            EXPECT_EQ(keyring.stored.value(qrz), "qrz-old");
            EXPECT_FALSE(plist(prefsFile()).root->Exists("QRZPassword")) << "the older QRZ copy stayed";
        }
        EXPECT_FALSE(keyring.stored.contains(node)) << "the node's password was not changed";
        plist p(prefsFile());
        EXPECT_EQ(p.root->GetString("QRZUser", ""), "dl1abc");
        EXPECT_FALSE(p.root->Exists("MailPassword"));
        EXPECT_EQ(Clublog::Password, "club-held") << "a save blanked a password it was not given";
        if (alive) delete alive.data();
        session.notifier.messages.clear();
    }
}

// On a bus of its own (the stand-in takes the keyring's name).
TEST(WinConfigKeyringRead, KeysTypedWhileTheKeyringReadsThePasswordsActAsTyped) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("ConfigFixture.ChildKeysTypedWhileTheKeyringReadsThePasswords"), kChildVar, 120000);
}

namespace {
constexpr const char* kRefusalChildVar = "TALVOR_WINCONFIG_QUIT_REFUSAL_CHILD";
} // namespace

// The child: the operator saves a new mail password and quits; the keyring refuses it (its unlock
// prompt cancelled) and the refusal's box is up, waiting for the operator, when the desktop's
// SIGTERM comes (a log-out).
TEST_F(ConfigFixture, ChildASignalWhileTheQuitsRefusalBoxIsUp) {
    if (qEnvironmentVariableIsEmpty(kRefusalChildVar)) GTEST_SKIP() << "only run as the child of ASignal...";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    WidgetNotifier boxes; // real boxes, as the program shows them
    Notifier::install(&boxes);
    SignalQuit quitSignals([](int) {});
    ASSERT_TRUE(quitSignals.installed());
    QFile::remove(CredentialStore::wordsFile());

    WinConfig* w = open();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(ctl(w, "EditMailPassword"), QStringLiteral("mail-new"));
    keyring.setRefusing(true);
    QTest::mouseClick(ctl(w, "PushSave"), Qt::LeftButton);
    // The quit's end, as the program's: once the keyring has answered for every password.
    ASSERT_TRUE(ProgramQuit::begin());
    bool ended = false;
    CredentialStore::afterWrites(nullptr, [&] { ended = true; });
    SignalAtFirstBox quitAtBox;
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return ended; }, 60000)) << "the quit's end";
    quitAtBox.stop();
    EXPECT_TRUE(quitAtBox.boxSeen) << "no refusal box at the quit";
    EXPECT_FALSE(quitAtBox.closedByTheTest) << "the signal left the refusal's box up";
    // Nobody may have read it: the next start says it, naming what and why, never the password.
    QFile words(CredentialStore::wordsFile());
    ASSERT_TRUE(words.open(QIODevice::ReadOnly)) << "no word for the next start";
    const QByteArray said = words.readAll();
    EXPECT_TRUE(said.startsWith("Mail: ")) << said.constData();
    EXPECT_FALSE(said.contains("mail-new")) << "the password went into a file";
    EXPECT_FALSE(QFile(CredentialStore::wordsFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    Notifier::install(&session.notifier);
    ProgramQuit::reset();
}

// A quit signal while the refusal of a save is told at the quit: the box closes and the quit ends
// within its bound, and the next start says what was not kept.
TEST(WinConfigKeyringRead, ASignalWhileTheQuitsRefusalBoxIsUpEndsTheQuitAndLeavesAWord) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("ConfigFixture.ChildASignalWhileTheQuitsRefusalBoxIsUp"), kRefusalChildVar, 120000);
}
