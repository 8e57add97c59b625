// A save with every group marked, against the real keyring and the real log file: each key as the
// loaders read it back, every secret in the credential store and in no file.
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/platform/CredentialStore.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/settings/WinConfig_Bindings.h"
#include "logbook/settings/WinConfig_Sources.h"
#include "testing/ChildTest.h"
#include "testing/KeyringInHand.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <QTimeZone>
#include <cstdio>
#include <unistd.h>

#include <map>

namespace {

using WinConfigBinding::Family;
using WinConfigBinding::Kind;

bool haveKeyring() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// What libsecret's own program finds under the item ("<none>" when it finds nothing).
QString secretTool(const QString& key) {
    QProcess p;
    p.start("secret-tool", {"lookup", "server", CredentialStore::service(), "user", key});
    if (!p.waitForFinished(20000)) return "<timeout>";
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QStringLiteral("<none>");
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Expect {
    QString type;
    QString value;
};

} // namespace

// Older settings files' copies of passwords: shown, then moved into the store by the next save.
void olderCopiesMove(ConfigFixture& f) {
    const QString qrzItem = LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword);
    const QString nodeKey = Cluster::CredentialKey("old.example.org", 23, "N0OLD");
    KeyringInHand::Remove(qrzItem);
    KeyringInHand::Remove("MailPassword");
    KeyringInHand::Remove(nodeKey);
    QFile::remove(ConfigFixture::prefsFile());
    ConfigFixture::writePrefs([](plistDict& d) {
        d.SetString("QRZPassword", QString::fromLatin1(QByteArray("qrz-old").toBase64()));
        d.SetString("MailPassword", QString::fromLatin1(QByteArray("mail-old").toBase64()));
        d.AddArray("Cluster");
        d.child("Cluster")->AppendString("Old#old.example.org#23#N0OLD#node-old");
        d.SetString("QRZSessionKey", "sess-old");
    });
    const QString sessionItem = LookupSecrets::ItemName(LookupSecrets::Item::QRZSessionKey);
    KeyringInHand::Remove(sessionItem);
    const QByteArray before = ConfigFixture::checksum();
    WinConfig* w = f.open();
    EXPECT_EQ(C::text(ConfigFixture::ctl(w, "EditQRZPassWord")), "qrz-old");
    EXPECT_EQ(C::text(ConfigFixture::ctl(w, "EditMailPassword")), "mail-old");
    EXPECT_EQ(C::cell(ConfigFixture::ctl(w, "ListCluster"), 0, 4), "node-old");
    EXPECT_EQ(ConfigFixture::checksum(), before); // reading moves nothing yet
    w->markChanged(Group::DxCluster);
    w->PushSave_Action();
    // The save hands its passwords to the store and goes on; they land from the event loop.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the save's passwords reaching the store";
    EXPECT_TRUE(f.session.notifier.messages.isEmpty()) << f.session.notifier.messages.join('|').toStdString();
    const QByteArray file = bytesOf(ConfigFixture::prefsFile());
    for (const char* gone :
         {"QRZPassword", "MailPassword", "node-old", "cXJ6LW9sZA", "QRZSessionKey", "sess-old"})
        EXPECT_FALSE(file.contains(gone)) << gone;
    EXPECT_EQ(secretTool(sessionItem), "sess-old");
    KeyringInHand::Remove(sessionItem);
    EXPECT_EQ(secretTool(qrzItem), "qrz-old");
    EXPECT_EQ(secretTool("MailPassword"), "mail-old");
    EXPECT_EQ(secretTool(nodeKey), "node-old");
    KeyringInHand::Remove(qrzItem);
    KeyringInHand::Remove("MailPassword");
    // The older file's other secrets went into the store too.
    for (const QString& k :
         {LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword), QStringLiteral("MailPassword"), nodeKey})
        KeyringInHand::Remove(k);
}

TEST_F(ConfigFixture, EverySettingIsStoredAndNoSecretReachesAFile) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    // The services' credential items have fixed names: this is the one test here that saves the
    // groups holding them with values (the tests run side by side).
    const std::optional<QString> log = DBModul::CreateDBFile(session.xdg.path("station"));
    ASSERT_TRUE(log.has_value());
    const QString nodeKey = Cluster::CredentialKey("dx.example.org", 7300, "N0CALL");
    const QStringList logEntries{"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"};

    WinConfig* w = open();
    C::setIndex(ctl(w, "PopTRCVR"), 23); // SdrDx: its link rows are stored
    C::setIndex(ctl(w, "PopTRCVR2"), 8); // IC-7700: its Icom rows are stored

    std::map<QString, Expect> expected;
    QStringList absent;
    for (const WinConfigBinding::Row& r : WinConfigBinding::rows()) {
        if (r.kind == Kind::Special || r.control == "PopTRCVR" || r.control == "PopTRCVR2") continue;
        QWidget* c = w->findControl(r.control, r.index);
        ASSERT_NE(c, nullptr) << r.control.toStdString();
        const bool trx1 = r.group == Group::Trx1, trx2 = r.group == Group::Trx2;
        if ((trx1 && r.family != Family::All && r.family != Family::SdrDx) ||
            (trx2 && r.family != Family::All && r.family != Family::Icom)) {
            absent << r.key;
            continue;
        }
        switch (r.kind) {
        case Kind::Check:
            C::setChecked(c, r.def == 0);
            expected[r.key] = {"boolean", r.def == 0 ? "true" : "false"};
            break;
        case Kind::CheckName:
            C::setChecked(c, true);
            expected[r.key] = {"boolean", "true"};
            break;
        case Kind::Popup: {
            const int v = (r.def + 1) % C::itemCount(c);
            C::setIndex(c, v);
            expected[r.key] = {"integer", QString::number(v)};
            break;
        }
        case Kind::Slider:
            C::setValue(c, r.def + 7);
            expected[r.key] = {"integer", QString::number(r.def + 7)};
            break;
        case Kind::Field:
            C::setText(c, "as typed " + r.key + " ");
            expected[r.key] = {"string", "as typed " + r.key + " "};
            break;
        case Kind::FieldTrim: {
            const QString v = r.key == "FldPort" ? QStringLiteral("7300") : r.key;
            C::setText(c, "  " + v + "\t");
            expected[r.key] = {"string", v};
            break;
        }
        case Kind::FieldInt:
            C::setText(c, "4321 x");
            expected[r.key] = {"integer", "4321"};
            break;
        case Kind::Label:
            C::setText(c, "/tmp/fldigi log.adif");
            expected[r.key] = {"string", "/tmp/fldigi log.adif"};
            break;
        case Kind::TabPage:
            C::setIndex(c, r.def != 0 ? 0 : 1);
            expected[r.key] = {"boolean", r.def != 0 ? "false" : "true"};
            break;
        case Kind::Special:
            break;
        }
    }
    const QStringList secrets{"lotw-s3cret-1", "eqsl-s3cret-2", "club-s3cret-3", "sign-s3cret-4",
                              "mail-s3cret-5", "qrz-s3cret-6",  "qth-s3cret-7",  "node-s3cret-8"};
    C::setText(ctl(w, "EditMyCall"), "DL1ABC");
    C::setText(ctl(w, "EditLocator"), "JO62QM");
    C::setText(ctl(w, "EditLotWPassWord"), secrets[0]);
    C::setText(ctl(w, "EditeQSLPassWord"), secrets[1]);
    C::setText(ctl(w, "EditCLPassword"), secrets[2]);
    C::setText(ctl(w, "EditLotWSigningPW"), secrets[3]);
    C::setText(ctl(w, "EditMailPassword"), secrets[4]);
    C::setText(ctl(w, "EditQRZPassWord"), secrets[5]);
    C::setText(ctl(w, "EditQTHPassWord"), secrets[6]);
    C::setChecked(ctl(w, "CheckCLRealTime"), true);
    QWidget* nodes = ctl(w, "ListCluster");
    const int n = C::addRow(nodes, "Home");
    for (int c = 1; c <= 4; ++c)
        C::setCell(nodes, n, c, QStringList{"", "dx.example.org", "7300", "N0CALL", secrets[7]}[c]);
    C::addRow(ctl(w, "ListCalls"), "DL1ABC");
    C::addRow(ctl(w, "ListCalls"), "VK0*");
    C::setCell(ctl(w, "ListRig"), 13, 1, "IC-9700");
    QWidget* ex = ctl(w, "ListExCalls");
    C::addRow(ex, "DL0OLD");
    C::setCell(ex, 0, 1, "2001-01-01");
    C::setCell(ex, 0, 2, "2005-12-31");
    C::setText(ctl(w, "EditCW", 2), "5NN TU ");
    C::setIndex(ctl(w, "PopDistancesIn"), 2);
    C::setIndex(ctl(w, "PopSound"), 1);
    C::setIndex(ctl(w, "PopTNCPort"), 1);
    C::setIndex(ctl(w, "PopupPort"), 1);
    C::setIndex(ctl(w, "PopCWPort"), 0);
    for (int g = 0; g < kPageCount; ++g)
        w->markChanged(static_cast<Group>(g));

    w->PushSave_Action();
    // The save hands its passwords to the store and goes on; they land from the event loop.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the save's passwords reaching the store";
    // The IC-7700 on TRX #2 has no port: it is stored so, and said.
    EXPECT_EQ(session.notifier.messages,
              QStringList({"TRX #2 has a transceiver type but no port: it will not be controlled until one is chosen."}));
    session.notifier.messages.clear();
    ASSERT_TRUE(WinConfig::IfOpen() == nullptr || !WinConfig::IfOpen()->isVisible());
    EXPECT_EQ(reinit,
              (QStringList{"StopTransceiver 1", "StopTransceiver 2", "CalcMySun", "TXPortInit", "TXPortInit2",
                           "QRZInit", "QTHInit", "RestartCW 1", "RestartDigital", "ReNewDate"}));

    // Debian's converter reads the file; its binary copy is what is checked.
    const QString copy = session.xdg.path("copy.bplist");
    QProcess conv;
    conv.start("plistutil", {"-i", prefsFile(), "-o", copy});
    ASSERT_TRUE(conv.waitForFinished(20000));
    ASSERT_TRUE(bytesOf(copy).startsWith("bplist00")) << "plistutil did not take the file";
    plist read(copy);
    plistDict& d = *read.root;
    for (const auto& [key, e] : expected) {
        EXPECT_EQ(d.GetType(key), e.type) << key.toStdString();
        EXPECT_EQ(d.GetValue(key), e.value) << key.toStdString();
    }
    for (const QString& key : absent)
        EXPECT_FALSE(d.Exists(key)) << key.toStdString();
    const std::map<QString, QString> specials{{"TRCVRName1", "TRX #1"},     {"TRCVRPortName", "/dev/ttyUSB0"},
                                              {"TRCVRPortName2", ""},       {"DistancesIn", "2"},
                                              {"SoundMode", "1"},           {"TNCPort", "/dev/ttyS0"},
                                              {"CWPortName", "/dev/ttyS0"}, {"CWText2", "5NN TU "},
                                              {"Rig_13", "IC-9700"},        {"Rig_0", ""},
                                              {"MailAccountIndex", "0"},    {"QRG1", "1800"},
                                              {"QRGFour1", "902"},          {"ClusterInitCmd", "sh/dx/50"}};
    for (const auto& [key, value] : specials)
        EXPECT_EQ(d.GetValue(key), value) << key.toStdString();
    EXPECT_EQ(d.child("Cluster")->GetString("0", "?"), "Home#dx.example.org#7300#N0CALL#");
    EXPECT_EQ(d.child("AnnCalls")->count(), 2);
    EXPECT_EQ(d.child("AnnCalls")->GetString("1", "?"), "VK0*");
    for (const char* gone : {"MailPassword", "QRZPassword", "QTHPassword"})
        EXPECT_FALSE(d.Exists(gone));

    // No secret in the settings file, its converted copy or the log file.
    for (const QString& s : secrets) {
        EXPECT_FALSE(bytesOf(prefsFile()).contains(s.toUtf8())) << s.toStdString();
        EXPECT_FALSE(bytesOf(copy).contains(s.toUtf8())) << s.toStdString();
        EXPECT_FALSE(bytesOf(*log).contains(s.toUtf8())) << s.toStdString();
    }
    // Every secret is where its readers look for it.
    EXPECT_EQ(secretTool("MailPassword"), secrets[4]);
    EXPECT_EQ(secretTool(LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword)), secrets[5]);
    EXPECT_EQ(secretTool(LookupSecrets::ItemName(LookupSecrets::Item::HamQTHPassword)), secrets[6]);
    EXPECT_EQ(secretTool(nodeKey), secrets[7]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(secretTool(CredentialStore::logItemName(*log, logEntries[i])), secrets[i]);

    // Read as the program reads it, with the keyring's answers in hand.
    std::optional<QStringList> info;
    ASSERT_TRUE(InHandOf(DBModul::MyInfoPasswordKeys(*log), [&] { info = DBModul::ReadMyInfo(); }))
        << "the keyring's answers";
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ((*info)[DBModul::MyInfoPos::MyCall], "DL1ABC");
    EXPECT_EQ((*info)[DBModul::MyInfoPos::ClublogRealTime], "True");
    EXPECT_EQ((*info)[DBModul::MyInfoPos::LotWPassword], secrets[0]);
    ASSERT_EQ(DBModul::GetExCalls().size(), 1u);
    EXPECT_EQ(DBModul::GetExCalls()[0].todate,
              QDateTime(QDate(2005, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));

    // A second opening shows what was stored, the secrets from the store.
    WinConfig* again = open();
    EXPECT_EQ(C::text(ctl(again, "EditMailPassword")), secrets[4]);
    EXPECT_EQ(C::cell(ctl(again, "ListCluster"), 0, 4), secrets[7]);
    EXPECT_EQ(C::text(ctl(again, "EditCW", 2)), "5NN TU ");
    delete again;

    for (const QString& k :
         {QStringLiteral("MailPassword"), LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword),
          LookupSecrets::ItemName(LookupSecrets::Item::HamQTHPassword), nodeKey})
        KeyringInHand::Remove(k);
    for (const QString& e : logEntries)
        KeyringInHand::Remove(CredentialStore::logItemName(*log, e));

    // Older settings files' copies (Base64 under the old keys, a node entry's fifth field) are
    // shown, and the next save moves them into the store and out of the file. The store's items
    // have fixed names, so this runs here rather than beside the first part.
    olderCopiesMove(*this);
}

TEST_F(ConfigFixture, ChildWithoutAKeyring) {
    if (qEnvironmentVariableIsEmpty("TALVOR_WINCONFIG_CHILD"))
        GTEST_SKIP() << "only run as the child of ARefusedStoreIsToldAndNoSecretGoesToAFile";
    WinConfig* w = open();
    C::setText(ctl(w, "EditMailPassword"), "mail-refused-1");
    C::setText(ctl(w, "EditQRZUser"), "dl1abc");
    C::setText(ctl(w, "EditQRZPassWord"), "qrz-refused-2");
    QWidget* nodes = ctl(w, "ListCluster");
    C::addRow(nodes, "Home");
    for (int c = 1; c <= 4; ++c)
        C::setCell(nodes, 0, c, QStringList{"", "dx.example.org", "7300", "N0CALL", "node-refused-3"}[c]);
    w->PushSave_Action();
    // The save hands its passwords to the store and goes on; they land from the event loop.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the save's passwords reaching the store";
    const QByteArray file = bytesOf(prefsFile());
    int leaks = 0;
    for (const char* s : {"mail-refused-1", "qrz-refused-2", "node-refused-3"})
        leaks += file.contains(s) ? 1 : 0;
    std::printf("MESSAGES %s\n", session.notifier.messages.join(" / ").toUtf8().constData());
    std::printf("LEAKS %d USER %d\n", leaks, file.contains("dl1abc") ? 1 : 0);
    std::fflush(stdout);
    _exit(0);
}

namespace {

// Runs one test of this program as a child without a session bus, so no credential store answers;
// `flag` tells the child it is one. Its standard output.
QString runWithoutKeyring(const char* flag, const char* test) {
    ChildTest child{QString::fromLatin1(test)};
    child.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    child.set(QString::fromLatin1(flag), "1");
    if (const ::testing::AssertionResult ran = child.run(60000); !ran)
        return QStringLiteral("<timeout> ") + QString::fromStdString(ran.message());
    return QString::fromUtf8(child.out);
}

} // namespace

TEST(WinConfigStore, ARefusedStoreIsToldAndNoSecretGoesToAFile) {
    const QString out = runWithoutKeyring("TALVOR_WINCONFIG_CHILD", "ConfigFixture.ChildWithoutAKeyring");
    // The operator is told which passwords the store did not keep; the rest of the save went on.
    EXPECT_TRUE(out.contains("MESSAGES The credential store did not keep")) << out.toStdString();
    for (const char* what : {"Mail: ", "QRZ: ", "Home (dx.example.org): "})
        EXPECT_TRUE(out.contains(what)) << what;
    EXPECT_TRUE(out.contains("LEAKS 0 USER 1")) << out.toStdString();
}

namespace {

// An older settings file: the mail and QRZ passwords in Base64, a node's in the clear.
void writeOlderSettings() {
    QFile::remove(ConfigFixture::prefsFile());
    ConfigFixture::writePrefs([](plistDict& d) {
        d.SetString("QRZPassword", QString::fromLatin1(QByteArray("qrz-start-1").toBase64()));
        d.SetString("MailPassword", QString::fromLatin1(QByteArray("mail-start-2").toBase64()));
        d.AddArray("Cluster");
        d.child("Cluster")->AppendString("Old#old.example.org#23#N0OLD#node-start-3");
        d.child("Cluster")->AppendString("Plain#plain.example.org#7300#N0PL#");
    });
}

// Each secret in the forms a file could hold it.
QList<QByteArray> encodingsOf(const QString& secret) {
    const QByteArray u8 = secret.toUtf8();
    return {u8, u8.toBase64(), u8.toHex(), QUrl::toPercentEncoding(secret),
            QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)};
}

// The start's and the saves' moves of older secrets have their keyring answers (they do not wait).
void settleMoves() {
    EXPECT_TRUE(WindowDriver::waitUntil(
        [] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the keyring's answers to the moves";
}

const char* const kStartSecrets[] = {"qrz-start-1", "mail-start-2", "node-start-3"};

} // namespace

// The start moves what an older settings file holds into the store, before anything reads it; the
// nodes' passwords come from the store only.
TEST_F(ConfigFixture, TheStartMovesAnOlderSettingsFilesSecretsIntoTheStore) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    const QString qrzItem = LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword);
    const QString nodeKey = Cluster::CredentialKey("old.example.org", 23, "N0OLD");
    for (const QString& k : {qrzItem, QStringLiteral("MailPassword"), nodeKey})
        KeyringInHand::Remove(k);
    writeOlderSettings();
    WinConfigSources::moveOlderSecretsAtStart();
    settleMoves();
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
    const QByteArray file = bytesOf(prefsFile());
    for (const char* s : kStartSecrets)
        for (const QByteArray& form : encodingsOf(QString::fromLatin1(s)))
            EXPECT_FALSE(file.contains(form)) << form.toStdString();
    EXPECT_EQ(secretTool(qrzItem), "qrz-start-1");
    EXPECT_EQ(secretTool("MailPassword"), "mail-start-2");
    EXPECT_EQ(secretTool(nodeKey), "node-start-3");
    plist p(prefsFile());
    EXPECT_EQ(p.root->child("Cluster")->GetString("0", "?"), "Old#old.example.org#23#N0OLD#");
    EXPECT_EQ(p.root->child("Cluster")->GetString("1", "?"), "Plain#plain.example.org#7300#N0PL#");
    std::vector<Cluster> nodes;
    EXPECT_TRUE(InHandOf({nodeKey}, [&] { nodes = Cluster::NodeList(*p.root); })) << "the keyring's answer";
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].Password, "node-start-3");
    // A second start finds nothing to move and leaves the file alone.
    const QByteArray moved = bytesOf(prefsFile());
    WinConfigSources::moveOlderSecretsAtStart();
    settleMoves();
    EXPECT_EQ(bytesOf(prefsFile()), moved);
    for (const QString& k : {qrzItem, QStringLiteral("MailPassword"), nodeKey})
        KeyringInHand::Remove(k);
}

// An older entry's password for a node whose password the store holds already (set anew since):
// the store's stays the one in use, and the file's copy goes, at the start as at a save.
TEST_F(ConfigFixture, AnOlderEntrysPasswordLeavesTheFileOnceTheStoreHoldsOneForTheNode) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    const QString nodeKey = Cluster::CredentialKey("old.example.org", 23, "N0OLD");
    const auto noCopyOfTheOlderPassword = [&] {
        const QByteArray file = bytesOf(prefsFile());
        for (const QByteArray& form : encodingsOf(QStringLiteral("node-start-3")))
            EXPECT_FALSE(file.contains(form)) << form.toStdString();
        plist p(prefsFile());
        EXPECT_EQ(p.root->child("Cluster")->GetString("0", "?"), "Old#old.example.org#23#N0OLD#");
        std::vector<Cluster> nodes;
        EXPECT_TRUE(InHandOf({nodeKey}, [&] { nodes = Cluster::NodeList(*p.root); })) << "the keyring's answer";
        ASSERT_GE(nodes.size(), 2u);
        EXPECT_EQ(nodes[1].Password, "node-keyring-9");
        EXPECT_EQ(secretTool(nodeKey), "node-keyring-9");
    };
    ASSERT_TRUE(KeyringInHand::Write(nodeKey, "node-keyring-9"));
    writeOlderSettings();
    WinConfigSources::moveOlderSecretsAtStart();
    settleMoves();
    {
        SCOPED_TRACE("at the start");
        noCopyOfTheOlderPassword();
    }
    writeOlderSettings();
    WinConfig* w = open();
    EXPECT_EQ(C::cell(ctl(w, "ListCluster"), 0, 4), "node-keyring-9");
    w->PushSave_Action();
    // The save hands its passwords to the store and goes on; they land from the event loop.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the save's passwords reaching the store";
    {
        SCOPED_TRACE("at a save that changed nothing");
        noCopyOfTheOlderPassword();
    }
    // The older file's other secrets went into the store too.
    for (const QString& k :
         {LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword), QStringLiteral("MailPassword"), nodeKey})
        KeyringInHand::Remove(k);
}

TEST_F(ConfigFixture, ChildStartingWithoutAKeyring) {
    if (qEnvironmentVariableIsEmpty("TALVOR_WINCONFIG_START_CHILD"))
        GTEST_SKIP() << "only run as the child of WithoutAKeyringTheStartLeavesTheSettingsFileAlone";
    writeOlderSettings();
    const QByteArray before = bytesOf(prefsFile());
    WinConfigSources::moveOlderSecretsAtStart();
    settleMoves();
    WinConfigSources::moveOlderSecretsAtStart();
    settleMoves();
    std::printf("UNCHANGED %d\n", bytesOf(prefsFile()) == before ? 1 : 0);
    std::printf("MESSAGES %d %s\n", int(session.notifier.messages.size()),
                session.notifier.messages.join(" / ").toUtf8().constData());
    // The node list shows the password the entry still holds.
    WinConfig* w = open();
    std::printf("NODE PASSWORD [%s]\n", C::cell(ctl(w, "ListCluster"), 0, 4).toUtf8().constData());
    std::fflush(stdout);
    _exit(0);
}

TEST(WinConfigStore, WithoutAKeyringTheStartLeavesTheSettingsFileAlone) {
    const QString out = runWithoutKeyring("TALVOR_WINCONFIG_START_CHILD", "ConfigFixture.ChildStartingWithoutAKeyring");
    EXPECT_TRUE(out.contains("UNCHANGED 1")) << out.toStdString();
    // Told once, naming what stays.
    EXPECT_TRUE(out.contains("MESSAGES 1 ")) << out.toStdString();
    EXPECT_TRUE(out.contains("They stay where they are")) << out.toStdString();
    for (const char* what : {"Mail: ", "QRZ: ", "Old (old.example.org): "})
        EXPECT_TRUE(out.contains(what)) << what << out.toStdString();
    EXPECT_TRUE(out.contains("NODE PASSWORD [node-start-3]")) << out.toStdString();
}

// A password the keyring holds for a node wins over the one an older entry of it still carries;
// without one the entry's is shown.
TEST_F(ConfigFixture, TheKeyringsNodePasswordWinsOverAnOlderEntrys) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    const QString nodeKey = Cluster::CredentialKey("old.example.org", 23, "N0OLD");
    const struct {
        const char* name;
        const char* inKeyring; // empty: no item
        const char* shown;
    } rows[] = {{"the keyring holds one", "node-keyring", "node-keyring"}, {"the keyring holds none", "", "node-old"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (*row.inKeyring)
            ASSERT_TRUE(KeyringInHand::Write(nodeKey, QLatin1String(row.inKeyring)));
        else
            ASSERT_TRUE(KeyringInHand::Remove(nodeKey));
        QFile::remove(prefsFile());
        writePrefs([](plistDict& d) {
            d.AddArray("Cluster");
            d.child("Cluster")->AppendString("Old#old.example.org#23#N0OLD#node-old");
        });
        WinConfig* w = open();
        EXPECT_EQ(C::cell(ctl(w, "ListCluster"), 0, 4), row.shown);
        delete w;
    }
    // The older file's other secrets went into the store too.
    for (const QString& k :
         {LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword), QStringLiteral("MailPassword"), nodeKey})
        KeyringInHand::Remove(k);
}

namespace {

// A log and a listed node without a password; the window opened, then the operator changes the
// operator's call and enters the QRZ account, on pages whose groups are marked for the save.
WinConfig* openAndEnterTheQrzAccount(ConfigFixture& f) {
    EXPECT_TRUE(DBModul::CreateDBFile(f.session.xdg.path("station")).has_value());
    ConfigFixture::writePrefs([](plistDict& d) {
        d.AddArray("Cluster");
        d.child("Cluster")->AppendString("Old#old.example.org#23#N0OLD#");
    });
    WinConfig* w = f.open();
    f.session.notifier.messages.clear();
    C::setText(ConfigFixture::ctl(w, "EditOp"), "DL2OP");
    C::setText(ConfigFixture::ctl(w, "EditQRZUser"), "dl1abc");
    C::setText(ConfigFixture::ctl(w, "EditQRZPassWord"), "qrz-typed-1");
    for (Group g : {Group::General, Group::MapsQrz, Group::DxCluster})
        w->markChanged(g);
    return w;
}

} // namespace

// The child of OnlyTheChangedPasswordsAskTheStore: no credential store answers. A log is open, a
// node without a password is listed; the operator enters the QRZ account, changes the operator's
// call and adds a node with a password, and saves.
TEST_F(ConfigFixture, ChildSavingSomePasswordsWithoutAKeyring) {
    if (qEnvironmentVariableIsEmpty("TALVOR_WINCONFIG_CHANGED_CHILD"))
        GTEST_SKIP() << "only run as the child of OnlyTheChangedPasswordsAskTheStore";
    WinConfig* w = openAndEnterTheQrzAccount(*this);
    QWidget* nodes = ctl(w, "ListCluster");
    const int r = C::addRow(nodes, "Home");
    for (int c = 1; c <= 4; ++c)
        C::setCell(nodes, r, c, QStringList{"", "dx.example.org", "7300", "N0CALL", "node-typed-2"}[c]);
    w->PushSave_Action();
    // The save hands its passwords to the store and goes on; they land from the event loop.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the save's passwords reaching the store";
    // On one line: the parent reads the messages up to its end.
    std::printf("MESSAGES %s\n", session.notifier.messages.join(" / ").replace('\n', " | ").toUtf8().constData());
    plist p(prefsFile());
    std::printf("USER %s\n", p.root->GetString("QRZUser", "").toUtf8().constData());
    std::fflush(stdout);
    _exit(0);
}

// A save asks the store only for the passwords the operator changed: with no store answering,
// the refusal names the QRZ password and the new node's, never the HamQTH or mail password, the
// log's passwords or the listed node that has none, none of which was touched.
TEST(WinConfigStore, OnlyTheChangedPasswordsAskTheStore) {
    const QString out =
        runWithoutKeyring("TALVOR_WINCONFIG_CHANGED_CHILD", "ConfigFixture.ChildSavingSomePasswordsWithoutAKeyring");
    EXPECT_TRUE(out.contains("MESSAGES The credential store did not keep")) << out.toStdString();
    for (const char* named : {"QRZ: ", "Home (dx.example.org): "})
        EXPECT_TRUE(out.contains(named)) << named << "\n" << out.toStdString();
    const QString messages = out.section("MESSAGES ", 1).section('\n', 0, 0);
    for (const char* unnamed : {"HamQTH", "Mail", "LoTW", "eQSL", "Club", "Old ("})
        EXPECT_FALSE(messages.contains(QLatin1String(unnamed), Qt::CaseInsensitive))
            << unnamed << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains("USER dl1abc")) << out.toStdString();
}

// The child of AnUnchangedPasswordCostsNoKeyringCall, on a bus of its own with a keyring that asks
// before every write and has its prompt answered after a moment: the QRZ account entered and the
// operator's call changed, beside a listed node without a password, then Save.
TEST_F(ConfigFixture, ChildSavingTheQrzAccountWithAPromptingKeyring) {
    if (qEnvironmentVariableIsEmpty("TALVOR_WINCONFIG_PROMPT_CHILD"))
        GTEST_SKIP() << "only run as the child of AnUnchangedPasswordCostsNoKeyringCall";
    SlowKeyring keyring(400);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    WinConfig* w = openAndEnterTheQrzAccount(*this);
    // What the opening read is no part of the save.
    keyring.asked.clear();
    w->PushSave_Action();
    // The save hands its passwords to the store and goes on; they land from the event loop.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfigSources::movesOut() == 0 && CredentialStore::writesOut() == 0; }, 40000))
        << "the save's passwords reaching the store";
    keyring.asked.removeDuplicates();
    std::printf("ASKED %s\n", keyring.asked.join(',').toUtf8().constData());
    std::printf("STORED %s\n", keyring.stored.value(LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword)).constData());
    std::printf("MESSAGES %d\n", int(session.notifier.messages.size()));
    std::fflush(stdout);
}

// With a keyring that asks before every write, a save of the QRZ account asks it for the QRZ
// password alone: the HamQTH and mail passwords, the log's and the listed node's, none of which the
// operator touched, cost no call.
TEST(WinConfigStore, AnUnchangedPasswordCostsNoKeyringCall) {
    const SlowKeyring::Child child = SlowKeyring::RunOnOwnBus(
        QStringLiteral("ConfigFixture.ChildSavingTheQrzAccountWithAPromptingKeyring"), "TALVOR_WINCONFIG_PROMPT_CHILD",
        90000);
    if (!child.available) GTEST_SKIP() << "needs dbus-run-session";
    EXPECT_TRUE(child.clean()) << child.said();
    EXPECT_TRUE(child.out.contains(QLatin1String("[  PASSED  ] 1 test"))) << child.said();
    const QString item = LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword);
    EXPECT_TRUE(child.out.contains("\nASKED " + item + "\n")) << child.said();
    EXPECT_TRUE(child.out.contains("\nSTORED qrz-typed-1\n")) << child.said();
    EXPECT_TRUE(child.out.contains("\nMESSAGES 0\n")) << child.said();
}
