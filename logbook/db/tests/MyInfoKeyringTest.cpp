// The log's passwords against a keyring that keeps its answers back or refuses (a Secret Service
// stand-in on a bus of the test's own): an older log's rows move without the window's loop waiting,
// and a row leaves the log only once the store holds its value; a save's refusals are told in one
// message; a quit while the store has not answered loses nothing.
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/SignalQuit.h"
#include "testing/KeyringInHand.h"
#include "testing/RecordingNotifier.h"
#include "testing/SlowKeyring.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <csignal>

using namespace migtest;
using namespace DBModul::MyInfoPos;

namespace {

constexpr const char* kChildVar = "TALVOR_MYINFO_KEYRING_CHILD";
const char* const kPasswordRows = "select entry, value from prefs where entry in ('lotwpassword', 'eqslpassword', "
                                  "'ClublogPassword', 'LoTWSigningPW') and value != '' order by entry";

// The rows go on the compaction's thread once the keyring has confirmed them.
bool blankedInTime(const QString& log) {
    return QTest::qWaitFor([&] { return rows(log, kPasswordRows).isEmpty(); }, 60000);
}

bool writesAnswered() {
    return QTest::qWaitFor([] { return CredentialStore::writesOut() == 0; }, 40000);
}

// A box that waits for the operator as the program's does, until a quit signal closes it: here
// the signal comes while it is up, and the box ends as the signal's closing of boxes ends one.
class SignalWhileUp final : public Notifier {
public:
    void message(const QString& text) override {
        messages << text;
        ::raise(SIGTERM);
        closedBySignal = QTest::qWaitFor([] { return ProgramQuit::isSignalled(); }, 20000);
    }
    int question(const QString&, const QStringList&, int defaultButton, int) override { return defaultButton; }
    void beep() override {}
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

    QStringList messages;
    bool closedBySignal = false;
};

} // namespace

TEST(MyInfoKeyring, ChildAgainstAKeyringThatHoldsOrRefuses) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of MyInfoKeyring.TheLogsPasswords";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    TempXdg xdg;
    ScopedRecordingNotifier rec;

    {
        SCOPED_TRACE("an older log's passwords moved while the keyring holds its answers");
        const QString log = xdg.path("held.rsd");
        makeOldLog(7, log);
        const QStringList before = rows(log, kPasswordRows);
        ASSERT_EQ(before.size(), 4);
        keyring.holdSearches();
        DBModul::MoveLogPasswordsToStore(log);
        // The window's loop goes on meanwhile: a timer of its own fires while the reads wait.
        int turns = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
        ticker.start(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.searchesWaiting() >= 1 && turns >= 10; }, 20000))
            << "the move's reads reaching the keyring, the loop turning";
        EXPECT_EQ(rows(log, kPasswordRows), before) << "a row left before the store answered";
        // The reads answered, the writes asked for and held at their prompts: handed over, not taken.
        keyring.holdPrompts();
        keyring.releaseSearches();
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.promptsWaiting() >= 1; }, 20000)) << "a write's prompt";
        EXPECT_EQ(rows(log, kPasswordRows), before) << "a row left before the store held its value";
        keyring.releasePrompts();
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.stored.size() == 4; }, 40000)) << "the move's writes";
        ASSERT_TRUE(writesAnswered()) << "the keyring's answers to the writes";
        EXPECT_TRUE(blankedInTime(log)) << rows(log, kPasswordRows).join(' ').toStdString();
        EXPECT_EQ(keyring.stored.value(CredentialStore::logItemName(log, QStringLiteral("lotwpassword"))),
                  "lotw-Secret!1");
        EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join('|').toStdString();
        keyring.clearItems();
    }
    {
        // Read again while its writes wait at their prompts (as the upgrade's step and the station
        // data read the log after the opening did): a write handed over is no answer of the
        // store's. Each password ends in the keyring or still in the file, and what is told is true.
        struct Case {
            const char* what;
            bool quit; // else the operator cancels the prompts
            const char* told;
        };
        const Case cases[] = {
            {"the prompts cancelled", false, "They stay where they are"},
            {"the prompts unanswered at the quit", true, "They stay where they are"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString log = xdg.path(QStringLiteral("again-%1.rsd").arg(int(c.quit)));
            makeOldLog(7, log);
            const QStringList before = rows(log, kPasswordRows);
            ASSERT_EQ(before.size(), 4);
            keyring.holdPrompts();
            DBModul::MoveLogPasswordsToStore(log);
            ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.promptsWaiting() >= 1; }, 20000)) << "a write's prompt";
            for (int again = 0; again < 2; ++again)
                DBModul::MoveLogPasswordsToStore(log);
            ASSERT_TRUE(QTest::qWaitFor([] { return !DBModul::Compaction::program().running(); }, 60000));
            EXPECT_EQ(rows(log, kPasswordRows), before) << "a row left while its write was still out";
            if (c.quit)
                ASSERT_TRUE(ProgramQuit::begin());
            else
                keyring.setDismissing(true);
            const bool ended = QTest::qWaitFor([] { return CredentialStore::writesOut() == 0; },
                                               c.quit ? CredentialStore::kQuitKeepWaitMs : 40000);
            ProgramQuit::reset();
            keyring.setDismissing(false);
            keyring.releasePrompts();
            ASSERT_TRUE(ended) << "the writes never ended";
            ASSERT_TRUE(QTest::qWaitFor([] { return !DBModul::Compaction::program().running(); }, 60000));
            const QStringList after = rows(log, kPasswordRows);
            for (const char* entry : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"}) {
                const bool inFile = std::any_of(after.cbegin(), after.cend(), [entry](const QString& r) {
                    return r.startsWith(QLatin1String(entry) + QLatin1Char('|'));
                });
                const bool inKeyring = keyring.stored.contains(CredentialStore::logItemName(log, QLatin1String(entry)));
                EXPECT_TRUE(inFile || inKeyring) << entry << " is in neither";
            }
            ASSERT_EQ(rec->messages.size(), 1) << rec->messages.join('|').toStdString();
            EXPECT_TRUE(rec->messages[0].contains(QLatin1String(c.told))) << rec->messages[0].toStdString();
            rec->messages.clear();
            keyring.clearItems();
        }
    }
    {
        SCOPED_TRACE("a refused move keeps the rows, told once");
        const QString log = xdg.path("refused.rsd");
        makeOldLog(7, log);
        const QStringList before = rows(log, kPasswordRows);
        keyring.setRefusing(true);
        DBModul::MoveLogPasswordsToStore(log);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec->messages.isEmpty(); }, 40000)) << "the refusal told";
        ASSERT_TRUE(writesAnswered());
        EXPECT_EQ(rows(log, kPasswordRows), before);
        EXPECT_EQ(rec->messages.size(), 1) << rec->messages.join('|').toStdString();
        EXPECT_TRUE(rec->messages.value(0).contains("They stay where they are")) << rec->messages.join('|').toStdString();
        rec->messages.clear();
        keyring.setRefusing(false);
    }
    {
        // The box that says the passwords stay in the file: one a quit signal closes unread, or
        // one nobody is shown after it, is kept for the next start, which takes it once; one the
        // operator was shown is not.
        enum class Signal { None, WhileUp, Before };
        struct Case {
            const char* what;
            Signal signal;
        };
        const Case cases[] = {
            {"no quit signal", Signal::None},
            {"a quit signal while the box is up", Signal::WhileUp},
            {"a quit signal before the box", Signal::Before},
        };
        SignalQuit quitSignals([](int) {});
        ASSERT_TRUE(quitSignals.installed());
        keyring.setRefusing(true);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString log = xdg.path(QStringLiteral("signalled-%1.rsd").arg(int(c.signal)));
            makeOldLog(7, log);
            QFile::remove(CredentialStore::wordsFile());
            SignalWhileUp box;
            if (c.signal == Signal::WhileUp) Notifier::install(&box);
            const QStringList& shown = c.signal == Signal::WhileUp ? box.messages : rec->messages;
            if (c.signal == Signal::Before) {
                ::raise(SIGTERM);
                ASSERT_TRUE(QTest::qWaitFor([] { return ProgramQuit::isSignalled(); }, 20000));
            }
            DBModul::MoveLogPasswordsToStore(log);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() || QFile::exists(CredentialStore::wordsFile()); }, 40000))
                << "the box never came";
            ASSERT_TRUE(writesAnswered());
            Notifier::install(&rec.notifier);
            ProgramQuit::reset();
            if (c.signal == Signal::WhileUp) {
                EXPECT_TRUE(box.closedBySignal);
            }
            // Shown to the operator only while no signal had come; said by itself at the next start.
            EXPECT_EQ(shown.size(), c.signal == Signal::Before ? 0 : 1) << shown.join('|').toStdString();
            QFile words(CredentialStore::wordsFile());
            const QByteArray kept = words.open(QIODevice::ReadOnly) ? words.readAll() : QByteArray();
            EXPECT_FALSE(kept.contains("lotw-Secret!1")) << "a password went into a file";
            EXPECT_FALSE(kept.contains("bG90dy1TZWNyZXQhMQ")) << "a password went into a file";
            QStringList messages;
            const QStringList notKept = CredentialStore::takeWordsOfLastRun(&messages);
            EXPECT_TRUE(notKept.isEmpty()) << notKept.join('|').toStdString();
            if (c.signal == Signal::None) {
                EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            } else {
                ASSERT_EQ(messages.size(), 1) << kept.constData();
                EXPECT_TRUE(messages[0].contains("They stay where they are")) << messages[0].toStdString();
                EXPECT_TRUE(messages[0].contains(log)) << messages[0].toStdString();
            }
            messages.clear();
            EXPECT_TRUE(CredentialStore::takeWordsOfLastRun(&messages).isEmpty());
            EXPECT_TRUE(messages.isEmpty()) << "said a second time";
            rec->messages.clear();
        }
        keyring.setRefusing(false);
    }
    {
        SCOPED_TRACE("one save's several refusals, told in one message, once");
        const QString log = xdg.path("save.rsd");
        makeOldLog(7, log);
        DBModul::SetDBase(log);
        QStringList values(DBModul::kMyInfoSize);
        values[MyCall] = QStringLiteral("DL1ABC");
        values[LotWPassword] = QStringLiteral("lotw-new");
        values[EQSLPassword] = QStringLiteral("eqsl-new");
        values[ClublogPassword] = QStringLiteral("club-new");
        keyring.setRefusing(true);
        DBModul::SaveMyInfo(values, {LoTWSigningPW});
        ASSERT_TRUE(writesAnswered()) << "the keyring's answers to the save";
        ASSERT_EQ(rec->messages.size(), 1) << rec->messages.join('|').toStdString();
        for (const char* label : {"LoTW password", "eQSL password", "Club Log password"})
            EXPECT_TRUE(rec->messages[0].contains(QLatin1String(label))) << label << ": " << rec->messages[0].toStdString();
        EXPECT_FALSE(readAll(log).contains("lotw-new"));
        EXPECT_EQ(scalar(log, "select value from prefs where entry='lotwpassword'"), "bG90dy1TZWNyZXQhMQ==");
        EXPECT_EQ(scalar(log, "select value from prefs where entry='mycall'"), "DL1ABC");
        rec->messages.clear();
        keyring.setRefusing(false);
    }
    {
        SCOPED_TRACE("a quit while the store has not answered the save: the older rows stay");
        const QString log = xdg.path("save.rsd");
        const QStringList before = rows(log, kPasswordRows);
        ASSERT_EQ(before.size(), 4);
        QStringList values(DBModul::kMyInfoSize);
        values[MyCall] = QStringLiteral("DL1ABC");
        values[LotWPassword] = QStringLiteral("lotw-quit");
        keyring.holdSearches();
        DBModul::SaveMyInfo(values, {EQSLPassword, ClublogPassword, LoTWSigningPW});
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.searchesWaiting() == 1; }, 20000)) << "the save's write asked";
        ASSERT_TRUE(ProgramQuit::begin());
        // Ended by the quit's bound: the keyring still holds its answer back.
        const bool ended = QTest::qWaitFor([] { return CredentialStore::writesOut() == 0; }, CredentialStore::kQuitWaitMs * 5);
        EXPECT_EQ(keyring.searchesWaiting(), 1);
        ProgramQuit::reset();
        keyring.releaseSearches();
        ASSERT_TRUE(ended) << "the write did not end at the quit";
        EXPECT_EQ(rows(log, kPasswordRows), before) << "an older row went though the store never took the new one";
        EXPECT_FALSE(keyring.stored.contains(CredentialStore::logItemName(log, QStringLiteral("lotwpassword"))));
        ASSERT_EQ(rec->messages.size(), 1) << rec->messages.join('|').toStdString();
        EXPECT_TRUE(rec->messages[0].contains("before the program quit")) << rec->messages[0].toStdString();
        DBModul::Reset();
        rec->messages.clear();
    }
    {
        SCOPED_TRACE("passwords the keyring does not give are not read: told once, read again later");
        const std::optional<QString> log = DBModul::CreateDBFile(xdg.path("unread"));
        ASSERT_TRUE(log.has_value());
        DBModul::SetDBase(*log);
        const QStringList keys = DBModul::MyInfoPasswordKeys(*log);
        keyring.setRefusing(true);
        QStringList read;
        for (int again = 0; again < 2; ++again)
            ASSERT_TRUE(InHandOf(keys, [&read] { read = DBModul::ReadMyInfo().value_or(QStringList()); }));
        ASSERT_EQ(rec->messages.size(), 1) << rec->messages.join('|').toStdString();
        EXPECT_TRUE(rec->messages[0].contains("passwords of this log could not be read from the credential store"))
            << rec->messages[0].toStdString();
        keyring.setRefusing(false);
        ASSERT_TRUE(KeyringInHand::Write(keys[0], QStringLiteral("lotw-given")));
        ASSERT_TRUE(InHandOf(keys, [&read] { read = DBModul::ReadMyInfo().value_or(QStringList()); }));
        EXPECT_EQ(read.value(LotWPassword), "lotw-given");
        EXPECT_EQ(rec->messages.size(), 1);
        DBModul::Reset();
    }
}

TEST(MyInfoKeyring, TheLogsPasswordsMoveAndSaveWithoutWaitingAndLoseNothing) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("MyInfoKeyring.ChildAgainstAKeyringThatHoldsOrRefuses"), kChildVar, 200000);
}
