#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "logbook/db/DBModul_MigrationsSupport.h"
#include "testing/ChildTest.h"
#include "testing/KeyringInHand.h"
#include "testing/RecordingNotifier.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUrl>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

using namespace migtest;
using namespace DBModul::MyInfoPos;

namespace {

bool haveKeyring() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// The item as libsecret's own program finds it.
QString secretTool(const QString& logFile, const QString& entry) {
    QProcess p;
    p.start("secret-tool", {"lookup", "server", CredentialStore::service(), "user",
                            CredentialStore::logItemName(logFile, entry)});
    if (!p.waitForFinished(20000)) return "<timeout>";
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QStringLiteral("<none>");
}

// Every password handed to the keyring has its answer (the moves and saves do not wait for it).
void settle() {
    EXPECT_TRUE(QTest::qWaitFor([] { return CredentialStore::writesOut() == 0; }, 40000))
        << "the keyring's answers to the writes";
    // The files the passwords left are rebuilt off the window's thread.
    EXPECT_TRUE(QTest::qWaitFor([] { return !DBModul::Compaction::program().running(); }, 60000))
        << "the rebuilds of the files";
}

// The log's settings read as the program reads them: in the handler of the keyring's answers for
// the log's passwords; then what the read handed to the keyring has its answer.
std::optional<QStringList> readMyInfo() {
    std::optional<QStringList> v;
    EXPECT_TRUE(InHandOf(DBModul::MyInfoPasswordKeys(DBModul::detail::LogFilePath()), [&v] { v = DBModul::ReadMyInfo(); }))
        << "the keyring's answers";
    settle();
    return v;
}

void saveMyInfo(const QStringList& values) {
    DBModul::SaveMyInfo(values);
    settle();
}

QStringList sampleSettings() {
    QStringList v(DBModul::kMyInfoSize);
    for (int pos = 1; pos < DBModul::kMyInfoSize; ++pos)
        v[pos] = QStringLiteral("value %1").arg(pos);
    v[LotWQSODetails] = "True";
    v[LotWOwnCallOnly] = "False";
    v[ClublogRealTime] = "true";
    v[EQSLuseNote] = "";
    v[EQSLComment] = "two\nlines";
    v[LotWPassword] = "lotw-new";
    v[EQSLPassword] = "";
    v[ClublogPassword] = "club \u00e9";
    v[LoTWSigningPW] = "sign";
    return v;
}

struct MyInfoEnv : ::testing::Test {
    TempXdg xdg;
    ScopedRecordingNotifier rec;
    QString log;
    void SetUp() override {
        const auto made = DBModul::CreateDBFile(xdg.path("station"));
        ASSERT_TRUE(made.has_value());
        log = *made;
    }
    void TearDown() override {
        for (const char* e : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"})
            KeyringInHand::Remove(CredentialStore::logItemName(log, QString::fromLatin1(e)));
        DBModul::Reset();
        DXCC::Reset();
    }
    // An older log, migrated opening after opening (each step leaves its backup), as the
    // program's log.
    void useOldLog(int version = 7) {
        log = xdg.path("old.rsd");
        makeOldLog(version, log);
        loadCountries(xdg);
        for (int guard = 0; guard < 6; ++guard)
            if (DBModul::MigrateOneStep(log).outcome != DBModul::MigrationResult::Migrated) break;
        ASSERT_EQ(DBModul::ReadLogVersion(log).version, 8);
        DBModul::SetDBase(log);
    }
};

// The passwords of the old fixtures, as they lie in their rows and in the clear (the signing
// password's Base64 is broken into two lines).
const char* const kOldSecrets[] = {
    "bG90dy1TZWNyZXQhMQ==",
    "lotw-Secret!1",
    "ZXFzbCBww6Rzcw==",
    "eqsl p\xc3\xa4ss",
    "Y2x1YiNsb2c=",
    "club#log",
    "YS12ZXJ5LWxvbmctc2lnbmluZy1wYXNzd29yZC10aGF0LXNwYW5zLW1vcmUtdGhhbi1maWZ0eS1z",
    "ZXZlbi1ieXRlcy14eXo=",
    "a-very-long-signing-password"};

// A backup that another log left: its own password for the same entry.
QString otherLogsBackup() {
    const QString f = DBModul::BackupFile(3, 4);
    makeOldLog(3, f);
    SQLite::Database db(QFile::encodeName(f).toStdString(), SQLite::OPEN_READWRITE);
    db.exec("update prefs set value='c29tZW9uZS1lbHNl' where entry='lotwpassword'"); // "someone-else"
    db.exec("delete from prefs where entry in ('eqslpassword', 'ClublogPassword', 'LoTWSigningPW')");
    return f;
}

} // namespace

TEST_F(MyInfoEnv, FreshLogReadsItsStationRowsAndEmptySettings) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    const auto v = readMyInfo();
    ASSERT_TRUE(v.has_value());
    ASSERT_EQ(v->size(), DBModul::kMyInfoSize);
    EXPECT_EQ((*v)[MyCall], "NoCall");
    EXPECT_EQ((*v)[MyName], "NoName");
    EXPECT_EQ((*v)[MyLocator], DBModul::Settings().DefaultLocator);
    for (int pos = LotWUser; pos < DBModul::kMyInfoSize; ++pos)
        EXPECT_TRUE((*v)[pos].isEmpty()) << pos;
    EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join('|').toStdString();
}

TEST_F(MyInfoEnv, SaveKeepsPasswordsInTheKeyringOnlyAndReadsEverythingBack) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    const QStringList values = sampleSettings();
    saveMyInfo(values);
    EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join('|').toStdString();

    // Three station rows updated, thirteen others inserted, no password row.
    EXPECT_EQ(scalar(log, "select count(*) from prefs"), "18");
    EXPECT_EQ(scalar(log, "select count(*) from prefs where entry in ('lotwpassword','eqslpassword',"
                          "'ClublogPassword','LoTWSigningPW')"),
              "0");
    EXPECT_FALSE(readAll(log).contains("lotw-new"));
    EXPECT_EQ(secretTool(log, "lotwpassword"), "lotw-new");
    EXPECT_EQ(secretTool(log, "ClublogPassword"), QStringLiteral("club \u00e9"));

    const auto back = readMyInfo();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, values);
    EXPECT_TRUE(DBModul::FlagIsOn((*back)[LotWQSODetails]));
    EXPECT_TRUE(DBModul::FlagIsOn((*back)[ClublogRealTime])); // "true"
    EXPECT_FALSE(DBModul::FlagIsOn((*back)[LotWOwnCallOnly]));
    EXPECT_FALSE(DBModul::FlagIsOn((*back)[EQSLuseNote]));

    // Another log file never sees these items.
    EXPECT_EQ(secretTool(xdg.path("other.rsd"), "lotwpassword"), "<none>");
}

TEST_F(MyInfoEnv, OldBase64PasswordsAreReadThenMovedIntoTheKeyring) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    useOldLog();
    const auto v = readMyInfo();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ((*v)[MyCall], "DL1ABC");
    EXPECT_EQ((*v)[LotWUser], "dl1abc");
    EXPECT_EQ((*v)[LotWPassword], "lotw-Secret!1");
    EXPECT_EQ((*v)[EQSLPassword], QStringLiteral("eqsl p\u00e4ss"));
    EXPECT_EQ((*v)[ClublogPassword], "club#log");
    EXPECT_EQ((*v)[LoTWSigningPW], "a-very-long-signing-password-that-spans-more-than-fifty-seven-bytes-xyz");

    saveMyInfo(*v);
    EXPECT_EQ(secretTool(log, "lotwpassword"), "lotw-Secret!1");
    EXPECT_EQ(secretTool(log, "LoTWSigningPW"),
              "a-very-long-signing-password-that-spans-more-than-fifty-seven-bytes-xyz");
    EXPECT_EQ(rows(log, "select entry, value from prefs where entry in ('lotwpassword','eqslpassword',"
                        "'ClublogPassword','LoTWSigningPW') order by entry"),
              QStringList({"ClublogPassword|", "LoTWSigningPW|", "eqslpassword|", "lotwpassword|"}));
    const QByteArray bytes = readAll(log);
    for (const char* s : {"lotw-Secret!1", "bG90dy1TZWNyZXQhMQ==", "club#log", "Y2x1YiNsb2c="})
        EXPECT_FALSE(bytes.contains(s)) << s;
    // Read again: from the keyring now.
    EXPECT_EQ(readMyInfo(), v);
}

TEST_F(MyInfoEnv, PasswordsMovedIntoTheKeyringLeaveTheBackupsToo) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    // Backups an earlier version made of this log, each with the Base64 rows.
    QStringList own;
    for (auto [from, to] : {std::pair{2, 4}, std::pair{4, 5}, std::pair{5, 6}, std::pair{6, 8}}) {
        makeOldLog(from, DBModul::BackupFile(from, to));
        own << DBModul::BackupFile(from, to);
    }
    log = xdg.path("old.rsd");
    makeOldLog(7, log);
    loadCountries(xdg);
    ASSERT_EQ(DBModul::MigrateOneStep(log).toVersion, 8);
    own << DBModul::BackupFile(7, 8);
    DBModul::SetDBase(log);
    const QString other = otherLogsBackup();
    const QByteArray otherBytes = readAll(other);
    rec->messages.clear(); // those of the steps

    const auto v = readMyInfo();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ((*v)[LotWPassword], "lotw-Secret!1");
    EXPECT_EQ(secretTool(log, "lotwpassword"), "lotw-Secret!1");
    EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join('|').toStdString();

    // Neither the log nor any of its backups holds a password, in a row or in free space.
    for (const QString& f : own + QStringList{log}) {
        const QByteArray bytes = readAll(f);
        for (const char* secret : kOldSecrets)
            EXPECT_FALSE(bytes.contains(secret)) << f.toStdString() << ": " << secret;
        // Everything else of the copy is still there.
        EXPECT_EQ(scalar(f, "select value from prefs where entry='lotwuser'"), "dl1abc") << f.toStdString();
        EXPECT_EQ(scalar(f, "select count(*) from logbook"), "5") << f.toStdString();
        EXPECT_EQ(scalar(f, "pragma integrity_check"), "ok") << f.toStdString();
    }
    // Another log's password is not this log's to move.
    EXPECT_EQ(readAll(other), otherBytes);
}

namespace {

QStringList gDebugLog;
void captureDebug(QtMsgType, const QMessageLogContext& context, const QString& text) {
    gDebugLog << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + text;
}

// A secret as the files or the log could hold it: clear, Base64 (whole and its first part, as
// the older rows broke it into lines), hex, percent-encoded, UTF-16.
QList<QByteArray> encodings(const QString& secret) {
    const QByteArray u8 = secret.toUtf8();
    return {u8,
            u8.toBase64(),
            u8.toBase64().left(16),
            u8.toHex(),
            u8.toHex().toUpper(),
            QUrl::toPercentEncoding(secret),
            QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)};
}

const QString kClearSecrets[] = {QStringLiteral("lotw-Secret!1"), QStringLiteral("eqsl p\u00e4ss"),
                                 QStringLiteral("club#log"),
                                 QStringLiteral("a-very-long-signing-password-that-spans-more-than-fifty-seven-bytes-xyz")};

} // namespace

// A version-1 log opened start after start up to the current version: its passwords leave the
// file at the first read, so no backup ever takes them, and nothing of them reaches the debug log.
TEST_F(MyInfoEnv, AVersionOneLogsPasswordsLeaveEveryFileAtTheFirstRead) {
    if (!haveKeyring()) GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    gDebugLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&captureDebug);
    log = xdg.path("v1.rsd");
    makeOldLog(1, log);
    loadCountries(xdg);
    // Each start runs one step, then reads the log's settings.
    for (int start = 0; start < 6; ++start) {
        const auto r = DBModul::MigrateOneStep(log);
        if (r.outcome == DBModul::MigrationResult::Current) break;
        ASSERT_EQ(r.outcome, DBModul::MigrationResult::Migrated) << r.message.toStdString();
    }
    ASSERT_EQ(DBModul::ReadLogVersion(log).version, 8);
    DBModul::SetDBase(log);
    const auto v = readMyInfo();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ((*v)[LoTWSigningPW], kClearSecrets[3]);

    const QStringList files = DBModul::BackupFiles() + QStringList{log};
    ASSERT_EQ(files.size(), 5); // 2-4, 4-5, 5-6, 6-8 and the log
    const QString debugLog = gDebugLog.join(QLatin1Char('\n'));
    for (const QString& secret : kClearSecrets) {
        for (const QByteArray& form : encodings(secret)) {
            for (const QString& f : files)
                EXPECT_FALSE(readAll(f).contains(form)) << f.toStdString() << ": " << form.toStdString();
            EXPECT_FALSE(debugLog.toUtf8().contains(form)) << form.toStdString();
        }
    }
    int entry = 0;
    for (const char* e : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"})
        EXPECT_EQ(secretTool(log, QString::fromLatin1(e)), kClearSecrets[entry++]) << e;
    EXPECT_EQ(scalar(log, "select value from prefs where entry='lotwuser'"), "dl1abc");
}

TEST_F(MyInfoEnv, ChildWithoutAKeyring) {
    const QString file = qEnvironmentVariable("TALVOR_MYINFO_CHILD_LOG");
    if (file.isEmpty()) GTEST_SKIP() << "only run as the child of ARefusedStoreKeepsPasswordsOutOfTheFile";
    // The parent's data folder, where the backups of the log lie.
    qputenv("XDG_DATA_HOME", qgetenv("TALVOR_MYINFO_CHILD_DATA"));
    Paths::reset();
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_MYINFO_CHILD_DXCC"), qEnvironmentVariable("TALVOR_MYINFO_CHILD_IOTA"));
    // The opening: the step to version 8 (with its backup), then the settings, read and saved.
    const auto step = DBModul::MigrateOneStep(file);
    std::printf("STEP %d\n", step.toVersion);
    std::printf("BACKUPS %d\n", int(DBModul::BackupFiles().size()));
    DBModul::SetDBase(file);
    QStringList v = *readMyInfo();
    std::printf("READ %s\n", v[LotWPassword].toUtf8().constData());
    std::printf("OPENING %s\n", rec->messages.join(" / ").toUtf8().constData());
    v[LotWPassword] = "brand-new-secret";
    rec->messages.clear();
    saveMyInfo(v);
    std::printf("MESSAGES %s\n", rec->messages.join(" / ").toUtf8().constData());
    std::fflush(stdout);
    _exit(0);
}

TEST_F(MyInfoEnv, ARefusedStoreKeepsPasswordsOutOfTheFile) {
    log = xdg.path("old.rsd");
    makeOldLog(7, log);
    loadCountries(xdg);
    const char* const passwordRows = "select entry, value from prefs where entry in ('lotwpassword', 'eqslpassword', "
                                     "'ClublogPassword', 'LoTWSigningPW') order by entry";
    const QStringList before = rows(log, passwordRows);
    ASSERT_EQ(before.size(), 4);
    ChildTest child(QStringLiteral("MyInfoEnv.ChildWithoutAKeyring"));
    child.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    child.set("TALVOR_MYINFO_CHILD_LOG", log);
    child.set("TALVOR_MYINFO_CHILD_DATA", qEnvironmentVariable("XDG_DATA_HOME"));
    child.set("TALVOR_MYINFO_CHILD_DXCC", xdg.path("DXCC-test.rsd"));
    child.set("TALVOR_MYINFO_CHILD_IOTA", xdg.path("IOTA-test.rsd"));
    ASSERT_TRUE(child.run(60000));
    const QString out = QString::fromUtf8(child.out);
    EXPECT_TRUE(out.contains("STEP 8")) << out.toStdString();
    EXPECT_TRUE(out.contains("BACKUPS 1")) << out.toStdString();
    // The old password is still used, and the user hears once that it stays where it is.
    EXPECT_TRUE(out.contains("READ lotw-Secret!1")) << out.toStdString();
    EXPECT_EQ(out.count("They stay where they are"), 1) << out.toStdString();
    EXPECT_TRUE(out.contains("credential store")) << out.toStdString();
    EXPECT_TRUE(out.contains("LoTW password")) << out.toStdString();
    // The new password is nowhere in the file; the old rows are as they were.
    EXPECT_FALSE(readAll(log).contains("brand-new-secret"));
    EXPECT_EQ(scalar(log, "select value from prefs where entry='lotwpassword'"), "bG90dy1TZWNyZXQhMQ==");
    EXPECT_EQ(scalar(log, "select value from prefs where entry='lotwuser'"), "dl1abc");
    EXPECT_EQ(rows(log, passwordRows), before);
    // The backup holds what the store could not take: nothing is lost.
    EXPECT_TRUE(readAll(DBModul::BackupFile(7, 8)).contains("bG90dy1TZWNyZXQhMQ=="));
}

TEST_F(MyInfoEnv, FormerCallsPairWithTheirOwnDates) {
    std::vector<ExCall> calls;
    for (int n = 0; n < 12; ++n) {
        ExCall c;
        c.callsign = QStringLiteral("DL%1XX").arg(n);
        c.fromdate = QDateTime(QDate(2000 + n, 1, 2), QTime(15, 0), QTimeZone::utc());
        c.todate = QDateTime(QDate(2000 + n, 12, 30), QTime(1, 0), QTimeZone::utc());
        calls.push_back(c);
    }
    DBModul::SaveExCalls(calls);
    auto back = DBModul::GetExCalls();
    ASSERT_EQ(back.size(), 12u);
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(back[n].callsign, calls[n].callsign);
        EXPECT_EQ(back[n].fromdate, QDateTime(QDate(2000 + n, 1, 2), QTime(0, 0, 0), QTimeZone::utc()));
        EXPECT_EQ(back[n].todate, QDateTime(QDate(2000 + n, 12, 30), QTime(23, 59, 59), QTimeZone::utc()));
    }
    EXPECT_EQ(scalar(log, "select value from prefs where entry='excallfrom-11'"), "2011-01-02");

    // Rows in another order than their numbers, a date without its call, a call without dates.
    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("delete from prefs where entry like 'excall%'");
        db.exec(
            "insert into prefs values('excallto-1','2003-03-03'); insert into prefs values('excall-1','B1B');"
            "insert into prefs values('excall-0','A0A'); insert into prefs "
            "values('excallfrom-0','2001-01-01');"
            "insert into prefs values('excallfrom-1','2002-02-02'); insert into prefs "
            "values('excallto-7','2009-09-09');"
            "insert into prefs values('excall-2','C2C')");
    }
    back = DBModul::GetExCalls();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].callsign, "A0A");
    EXPECT_EQ(back[0].fromdate.date(), QDate(2001, 1, 1));
    EXPECT_FALSE(back[0].todate.isValid());
    EXPECT_EQ(back[1].callsign, "B1B");
    EXPECT_EQ(back[1].fromdate.date(), QDate(2002, 2, 2));
    EXPECT_EQ(back[1].todate.date(), QDate(2003, 3, 3));
    EXPECT_EQ(back[2].callsign, "C2C");
    EXPECT_FALSE(back[2].fromdate.isValid());

    DBModul::SaveExCalls({});
    EXPECT_TRUE(DBModul::GetExCalls().empty());
    EXPECT_EQ(scalar(log, "select count(*) from prefs where entry like 'excall%'"), "0");
}

TEST_F(MyInfoEnv, LastConfirmationTimesAreInsertedThenReplaced) {
    DBModul::SaveLotWLastQSL("2024-01-02 03:04:05");
    DBModul::SaveeQSLLastQSL("");
    EXPECT_EQ(scalar(log, "select value from prefs where entry='lotwlastqsl'"), "2024-01-02 03:04:05");
    EXPECT_EQ(scalar(log, "select value from prefs where entry='eqsllastqsl'"), "");
    DBModul::SaveLotWLastQSL("2025-01-01 00:00:00");
    EXPECT_EQ(rows(log, "select value from prefs where entry='lotwlastqsl'"),
              QStringList({"2025-01-01 00:00:00"}));
}

TEST(MyInfoNoLog, EveryOperationIsQuietWithoutALog) {
    ScopedRecordingNotifier rec;
    DBModul::Reset();
    EXPECT_FALSE(readMyInfo().has_value());
    EXPECT_TRUE(DBModul::GetExCalls().empty());
    saveMyInfo(QStringList(DBModul::kMyInfoSize));
    DBModul::SaveLotWLastQSL("x");
    EXPECT_TRUE(rec->messages.isEmpty());
}
