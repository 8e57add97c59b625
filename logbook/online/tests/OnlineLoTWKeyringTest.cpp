// The signed LoTW upload while the keyring keeps back its answer for the mail password (a Secret
// Service stand-in on a bus of the test's own): the command returns at once, what the operator
// types meanwhile goes where it was typed, a second start is refused, a QSO logged meanwhile stays
// waiting, and the run goes on once the keyring answers.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "testing/FakeTqsl.h"
#include "testing/SlowKeyring.h"

#include <QLineEdit>
#include <QTest>

namespace {
constexpr const char* kChildVar = "TALVOR_LOTW_KEYRING_CHILD";
}

TEST_F(OnlineTest, ChildTheSignedUploadWhileTheKeyringKeepsItsAnswerBack) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of LoTWKeyring";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    const QString argsFile = s.xdg.path(QStringLiteral("tqsl-args"));
    qputenv("FAKE_TQSL_ARGS", QFile::encodeName(argsFile));
    writePrefs([](plistDict& d) {
        d.SetString(QStringLiteral("TQSLPath"), FakeTqsl::program());
        // Mail by the program itself, not set up: the signed file is left ready to upload.
        d.SetInteger(QStringLiteral("MailApp"), 0);
    });
    openLog({{"DL1ABC", "W"}, {"K1ABC", "W"}});
    keyring.holdSearches();

    ASSERT_TRUE(online->menu_QSLLOTwTQ8out_Action());
    // The stand-in answers from this program's event loop: a command that waited for the keyring
    // would have let it hear the question already.
    EXPECT_TRUE(keyring.asked.isEmpty()) << "the command waited for the keyring: " << keyring.asked.join(' ').toStdString();
    ASSERT_TRUE(waitUntil([&] { return keyring.searchesWaiting() > 0; }))
        << "the keyring was asked for the mail password";
    EXPECT_TRUE(keyring.asked.contains(QStringLiteral("MailPassword"))) << keyring.asked.join(' ').toStdString();
    EXPECT_TRUE(online->TqslRunning());
    EXPECT_FALSE(QFile::exists(argsFile)) << "signed before the keyring answered";
    // The operator goes on meanwhile: a call typed, a QSO logged, the command asked for again.
    auto* call = control<QLineEdit>("EditCall");
    ASSERT_NE(call, nullptr);
    QTest::keyClicks(call, QStringLiteral("DL6KRA"));
    EXPECT_EQ(call->text(), "DL6KRA");
    addQso({"W1AW", "W"}, 3);
    online->menu_QSLLOTwTQ8out_Action();
    EXPECT_EQ(s.notifier.beeps, 1);
    EXPECT_GT(keyring.searchesWaiting(), 0) << "all of it while the keyring kept its answer back";

    keyring.releaseSearches();
    ASSERT_TRUE(waitUntil([&] { return !online->TqslRunning(); }, 15000)) << "the run ended";
    EXPECT_TRUE(QFile::exists(argsFile)) << "the signing program ran";
    EXPECT_EQ(online->QSLid, (QList<qint64>{1, 2}));
    EXPECT_EQ(letters("lotwqsl"), "S,S,W");
    EXPECT_EQ(call->text(), "DL6KRA");
    EXPECT_EQ(CredentialStore::lateAnswers(), 0);
    qunsetenv("FAKE_TQSL_ARGS");
}

// On a bus of its own (the stand-in takes the keyring's name).
TEST(LoTWKeyring, TheSignedUploadGoesOnFromTheKeyringsAnswerWhileTheOperatorTypes) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("OnlineTest.ChildTheSignedUploadWhileTheKeyringKeepsItsAnswerBack"), kChildVar, 120000);
}
