// Creating a log file and the connection rule, on real files, read back with the sqlite3 program.
#include "logbook/db/tests/DbTestSupport.h"

#ifdef TALVOR_HAVE_PREFS
#include "common/prefs/plist.h"
#endif

#include "logbook/texts/Localisations.h"
#include "testing/ChildTest.h"
#include "testing/ReadOnlyMount.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

using namespace dbtest;

namespace {

class LogFileTest : public DbTest {};

TEST_F(LogFileTest, CreateDBMakesTheVersion8FileWithItsSchemaAndRows) {
    FakeMainWindow window;
    DBModul::SetMainWindow(&window);
    notes->files.push_back(xdg.path("Log"));
    const auto file = DBModul::CreateDB();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, xdg.path("Log.rsd"));
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
    EXPECT_EQ(notes->beeps, 0);

    // The schema as the real sqlite3 program prints it, trigger line ends included.
    QFile golden(QStringLiteral(TALVOR_DB_TESTS_DIR "/data/LogSchema.golden"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(runProgram("sqlite3", {*file, ".schema"}), golden.readAll());

    EXPECT_EQ(
        runProgram("sqlite3", {*file, "select entry, value from prefs order by rowid"}),
        QByteArray("appname|Talvor2008\ndbversion|8\nmycall|NoCall\nmyname|NoName\nmylocator|JO40HD\n"));
    EXPECT_EQ(
        runProgram("sqlite3", {*file, "select (select count(*) from logbook) + (select count(*) from dxlist) "
                                      "+ (select count(*) from data) + (select count(*) from aux)"}),
        QByteArray("0\n"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(*file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing of the build is left beside it.
    EXPECT_EQ(QDir(xdg.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"Log.rsd"});

    ASSERT_NE(DBModul::DBase(), nullptr);
    EXPECT_EQ(DBModul::DBase()->file(), *file);
    EXPECT_FALSE(DBModul::DBase()->IsConnected());
    EXPECT_EQ(window.title, *file);
#ifdef TALVOR_HAVE_PREFS
    plist prefs(Paths::preferencesFile("TalvorOwn.plist"));
    EXPECT_EQ(prefs.root->GetString("LogName", ""), *file);
#endif
    EXPECT_EQ(DBModul::CountQSOs(), 0);

    // The first QSO gets id 1 and its queue row.
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    EXPECT_EQ(rows("select * from aux"), QStringList{"1|W||"});
}

TEST_F(LogFileTest, TheNameGetsRsdInEveryCaseAndCancelDoesNothing) {
    EXPECT_FALSE(DBModul::CreateDB().has_value()); // dialog cancelled
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_EQ(notes->dialogs.size(), 1);

    EXPECT_EQ(DBModul::CreateDBFile(xdg.path("Log.rsd")).value_or(""), xdg.path("Log.rsd.rsd"));
    EXPECT_TRUE(QFile::exists(xdg.path("Log.rsd.rsd")));
}

TEST_F(LogFileTest, AnExistingFileIsLeftAloneAndTheOpenLogStays) {
    const QString first = makeLog("Old");
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    const QByteArray before = runProgram("sqlite3", {first, ".dump"});

    EXPECT_FALSE(DBModul::CreateDBFile(xdg.path("Old")).has_value());
    EXPECT_EQ(notes->beeps, 1);
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("Database error:\n"));
    EXPECT_EQ(runProgram("sqlite3", {first, ".dump"}), before);
    EXPECT_EQ(DBModul::DBase()->file(), first);
}

// A log that another program made readable by all becomes the user's own when it is written.
TEST_F(LogFileTest, ALogOpenedForWritingBecomesPrivate) {
    const QString file = makeLog();
    DBModul::ClearDBase();
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    DBModul::SetDBase(file);
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(DBModul::CountQSOs(), 1);
}

TEST_F(LogFileTest, AFolderThatCannotBeWrittenGivesTheNameButNoFile) {
    const QString ro = xdg.path("ro");
    QDir().mkpath(ro);
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(ro).isWritable()) GTEST_SKIP() << "running as a user who writes everywhere";
    EXPECT_EQ(DBModul::CreateDBFile(ro + "/Log").value_or(""), ro + "/Log.rsd");
    EXPECT_FALSE(QFile::exists(ro + "/Log.rsd"));
    EXPECT_EQ(DBModul::DBase(), nullptr);
}

TEST_F(LogFileTest, WithoutALogEveryOperationIsQuiet) {
    EXPECT_FALSE(DBModul::OpenDB());
    EXPECT_EQ(DBModul::CountQSOs(), 0);
    EXPECT_FALSE(DBModul::Error());
    EXPECT_TRUE(notes->messages.isEmpty());
    EXPECT_FALSE(DBModul::Query("select 1").has_value());
    EXPECT_EQ(notes->messages, QStringList{"You haven't selected a database yet!"});
}

TEST_F(LogFileTest, ARemovedLogIsReportedByEachOperationAndNeverCreated) {
    const QString file = makeLog();
    QFile::remove(file);
    EXPECT_FALSE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    EXPECT_EQ(DBModul::CountQSOs(), 0);
    ASSERT_EQ(notes->messages.size(), 2);
    EXPECT_TRUE(notes->messages[0].startsWith("Can't open log file!\n"));
    EXPECT_GT(notes->messages[0].size(), QString("Can't open log file!\n").size());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(LogFileTest, ALogReplacedBetweenOperationsIsReadAfresh) {
    const QString file = makeLog();
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    EXPECT_EQ(DBModul::CountQSOs(), 1);
    // Another log takes its name (a restored backup, say).
    const QString other = DBModul::CreateDBFile(xdg.path("Other")).value();
    DBModul::SetDBase(other);
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(std::vector<QSO>(3, makeQso("F1ABC", "F", "40m", "SSB"))));
    DBModul::SetDBase(file);
    EXPECT_EQ(DBModul::CountQSOs(), 1);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(other, file));
    EXPECT_EQ(DBModul::CountQSOs(), 3);
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(LogFileTest, QueryBindsValuesAndReportsFailuresOnlyWithDiagnostics) {
    makeLog();
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    const QString hostile = "x' or '1'='1";
    auto rs = DBModul::Query("select callsign from logbook where callsign=?", {hostile});
    ASSERT_TRUE(rs.has_value());
    EXPECT_TRUE(rs->empty()); // a select without rows is a result, already at its end
    rs = DBModul::Query("select callsign, id from logbook where callsign=?", {QString("DL1ABC")});
    ASSERT_TRUE(rs && rs->rowCount() == 1);
    EXPECT_EQ(rs->text(0, "callsign"), "DL1ABC");
    EXPECT_EQ(rs->integer(0, 1), 1);
    // A column the file does not have, or a row past the end, reads as NULL rather than out of range.
    EXPECT_TRUE(rs->isNull(0, rs->column("nosuchcolumn")));
    EXPECT_EQ(rs->text(0, "nosuchcolumn"), QString());
    EXPECT_TRUE(rs->isNull(1, 0));
    EXPECT_TRUE(DBModul::DBase()->IsConnected()); // a record set keeps the connection

    EXPECT_FALSE(DBModul::Query("selec nothing").has_value());
    EXPECT_TRUE(notes->messages.isEmpty());
    DBModul::Settings().QueryDiagnostics = true;
    EXPECT_FALSE(DBModul::Query("selec nothing").has_value());
    ASSERT_EQ(notes->messages.size(), 2);
    EXPECT_TRUE(notes->messages[0].startsWith("Database Error: "));
    EXPECT_EQ(notes->messages[1], "selec nothing");
}

TEST_F(LogFileTest, ErrorReportsOnlyAFailedStatement) {
    makeLog();
    ASSERT_TRUE(DBModul::OpenDB());
    DBModul::LogDatabase& db = *DBModul::DBase();
    ASSERT_TRUE(db.SQLExecute("update prefs set value=? where entry='myname'", {QString("Ann")}));
    EXPECT_FALSE(DBModul::Error());
    EXPECT_EQ(notes->beeps, 0);
    EXPECT_FALSE(db.SQLExecute("insert into nosuchtable values(1)"));
    EXPECT_TRUE(DBModul::Error());
    EXPECT_EQ(notes->beeps, 1);
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("Database error:\nno such table"));
    // Closing without a commit discards the change.
    db.Close();
    EXPECT_EQ(scalar("select value from prefs where entry='myname'"), "NoName");
}

constexpr const char* kReadOnlyVar = "TALVOR_DB_READ_ONLY_CHILD";

// The child, in a mount namespace of its own: a log with one QSO, whose folder is then mounted
// read-only where it is (a drive mounted so, a snapshot, a share that may only be read).
TEST_F(LogFileTest, ChildOnAReadOnlyMount) {
    if (qEnvironmentVariableIsEmpty(kReadOnlyVar)) GTEST_SKIP() << "only run as the child of ALogOnARead...";
    const QString file = makeLog();
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL1ABC", "DL", "20m", "CW")));
    DBModul::ClearDBase();
    if (!MountReadOnlyHere(QFileInfo(file).absolutePath()))
        GTEST_SKIP() << "no read-only mount could be made: " << qt_error_string(errno).toStdString();
    notes->clear();

    // Read as ever; each write refused in the program's words, naming the file; nothing lost.
    DBModul::SetDBase(file);
    EXPECT_EQ(DBModul::CountQSOs(), 1);
    EXPECT_FALSE(DBModul::SaveQSOtoLog(makeQso("F1ABC", "F", "40m", "SSB")));
    ASSERT_TRUE(DBModul::OpenDB());
    DBModul::LogDatabase& db = *DBModul::DBase();
    EXPECT_FALSE(db.SQLExecute("update prefs set value=? where entry='myname'", {QString("Ann")}));
    EXPECT_TRUE(DBModul::Error());
    db.Close();
    const QString told = Localisations::Msg_Logcannotbewrittenthere_().arg(file);
    EXPECT_TRUE(told.contains(file));
    ASSERT_FALSE(notes->messages.isEmpty());
    for (const QString& m : notes->messages) {
        EXPECT_TRUE(m.contains(told)) << m.toStdString();
        EXPECT_FALSE(m.contains("readonly")) << m.toStdString();
    }
    EXPECT_EQ(DBModul::CountQSOs(), 1);
    EXPECT_EQ(scalar("select value from prefs where entry='myname'"), "NoName");
}

TEST_F(LogFileTest, ALogOnAReadOnlyMountIsToldInTheProgramsWords) {
    ChildTest child(QStringLiteral("LogFileTest.ChildOnAReadOnlyMount"));
    child.set(kReadOnlyVar, QStringLiteral("1"));
    ASSERT_TRUE(child.run(120000));
    if (child.out.contains("no read-only mount could be made")) GTEST_SKIP() << child.out.toStdString();
    EXPECT_TRUE(child.passed()) << child.out.toStdString() << child.err.toStdString();
}

} // namespace
