#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/Paths.h"
#include "testing/ChildTest.h"
#include "testing/RecordingNotifier.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <unistd.h>

using namespace migtest;

namespace {

// A preferences file as the steps into version 4 see it.
class RecordingPrefs final : public DBModul::MigrationPrefs {
public:
    QMap<QString, QString> values;
    int saves = 0;
    QString disclosed, expanded;
    int GetInteger(const QString& key, int def) override {
        return values.value(key, QString::number(def)).toInt();
    }
    void SetColor(const QString& key, const QString& hex) override { values[key] = hex; }
    void SetInteger(const QString& key, int v) override { values[key] = QString::number(v); }
    void SetString(const QString& key, const QString& t) override { values[key] = t; }
    void Save() override { ++saves; }
    void SetLogListWidths(const QString& d, const QString& e) override {
        disclosed = d;
        expanded = e;
    }
};

// A new log made the way the program makes one.
QString freshLog(const TempXdg& xdg, RecordingNotifier& n) {
    n.files.push_back(xdg.path("fresh"));
    const auto made = DBModul::CreateDB();
    EXPECT_TRUE(made.has_value());
    return xdg.path("fresh.rsd");
}

struct MigrationEnv : ::testing::Test {
    TempXdg xdg;
    ScopedRecordingNotifier rec;
    RecordingPrefs prefs;
    void SetUp() override {
        loadCountries(xdg);
        DBModul::SetMigrationPrefs(&prefs);
    }
    void TearDown() override {
        DBModul::SetMigrationPrefs(nullptr);
        DBModul::SetMigrationTestHook({});
        DXCC::Reset();
    }
    // Opening after opening, as restarts would do, until the file is current.
    std::vector<DBModul::MigrationResult> migrateFully(const QString& file,
                                                       QList<QByteArray>* before = nullptr) {
        std::vector<DBModul::MigrationResult> steps;
        for (int guard = 0; guard < 10; ++guard) {
            if (before) before->append(readAll(file));
            steps.push_back(DBModul::MigrateOneStep(file));
            if (steps.back().outcome != DBModul::MigrationResult::Migrated) break;
        }
        return steps;
    }
};

} // namespace

TEST_F(MigrationEnv, VersionOneTravelsStepByStepToTheFreshSchemaWithItsQsos) {
    const QString file = xdg.path("old.rsd");
    makeOldLog(1, file);
    QList<QByteArray> before;
    const auto steps = migrateFully(file, &before);

    // 1-2, 2-4, 4-5 each ask for a restart; 5 goes on to 8 in one opening; then the file is current.
    ASSERT_EQ(steps.size(), 5u);
    const int from[] = {1, 2, 4, 5, 8}, to[] = {2, 4, 5, 8, 8};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(steps[i].fromVersion, from[i]) << i;
        EXPECT_EQ(steps[i].toVersion, to[i]) << i;
        EXPECT_EQ(steps[i].restartNeeded, i < 3) << i;
    }
    EXPECT_EQ(steps[4].outcome, DBModul::MigrationResult::Current);
    EXPECT_EQ(steps[0].message, "Please restart Talvor");

    // Each backup is the file exactly as it was before its step, private to the user.
    EXPECT_FALSE(QFile::exists(DBModul::BackupFile(1, 2)));
    EXPECT_EQ(readAll(DBModul::BackupFile(2, 4)), before[1]);
    EXPECT_EQ(readAll(DBModul::BackupFile(4, 5)), before[2]);
    EXPECT_EQ(readAll(DBModul::BackupFile(5, 6)), before[3]);
    EXPECT_EQ(scalar(DBModul::BackupFile(6, 8), "select value from prefs where entry='dbversion'"), "6");
    for (const QString& b : {DBModul::BackupFile(2, 4), DBModul::BackupFile(6, 8)})
        EXPECT_EQ(modeOf(b), 0600) << b.toStdString();

    // The same tables, columns, indexes and triggers as a log made today.
    EXPECT_EQ(schemaOf(file), schemaOf(freshLog(xdg, rec.notifier)));

    // QSOs renumbered in the order read, with the derived columns filled.
    EXPECT_EQ(rows(file, "select id, callsign, eqsl, locator, cq, itu from logbook order by id"),
              QStringList({"1|EA8XX|W||33|0", "2|DL2XYZ|W||14|0", "3|W1AW|W||5|0", "4|VK9XX|W||29|0",
                           "5|T2AA|W||0|0"}));
    EXPECT_EQ(rows(file, "select iota, note, county from logbook order by id"),
              QStringList({"AF-004|via XY|<null>", "EU-005|Island|<null>",
                           "<null>|Worked at home , good signal|MA,Essex",
                           "<null>|iota EU 05 no hyphen here|<null>",
                           "<null>|iota: XX-12A not a reference; County:Kings|Kings"}));
    EXPECT_EQ(rows(file, "select dxcc, dxccadif from logbook order by id"),
              QStringList({"EA8|29", "DL|230", "K|291", "ZZZ|<null>", "##|0"}));
    for (const QString& r : rows(file, "select callsign, prefix from logbook")) {
        const QStringList p = r.split('|');
        EXPECT_EQ(p[1], DXCC::GetPrefix(p[0])) << r.toStdString();
    }
    EXPECT_EQ(rows(file, "select id, clublog, cladif, arrl from aux order by id"),
              QStringList({"1|<null>|<null>|<null>", "2|<null>|<null>|<null>", "3|<null>|<null>|<null>",
                           "4|<null>|<null>|<null>", "5|<null>|<null>|<null>"}));
    EXPECT_EQ(scalar(file, "select value from prefs where entry='appname'"), "Talvor2008");
    EXPECT_EQ(rows(file, "select dxcc, dxccadif from dxlist order by dxcc"),
              QStringList({"##|0", "DL|230", "EA8|29", "K|291", "ZZZ|<null>"}));
    EXPECT_TRUE(rec->messages.contains("The ADIF number was not found for this DXCC: ZZZ"));

    // The settings reset happened once (the second step into version 4 found PlistVersion 1).
    EXPECT_EQ(prefs.values.value("PlistVersion"), "1");
    EXPECT_EQ(prefs.values.value("WinTNCBackColor_4"), "CEDCB9");
    EXPECT_EQ(prefs.saves, 1);
    EXPECT_TRUE(prefs.expanded.startsWith("0, 86, 42, 88"));
}

TEST_F(MigrationEnv, EveryOlderVersionEndsAtTheFreshSchema) {
    const QStringList fresh = schemaOf(freshLog(xdg, rec.notifier));
    for (int v = 2; v <= 7; ++v) {
        SCOPED_TRACE(v);
        const QString file = xdg.path(QStringLiteral("v%1.rsd").arg(v));
        makeOldLog(v, file);
        const qint64 qsos = scalar(file, "select count(*) from logbook").toLongLong();
        const auto steps = migrateFully(file);
        ASSERT_EQ(steps.back().outcome, DBModul::MigrationResult::Current);
        EXPECT_EQ(schemaOf(file), fresh);
        EXPECT_EQ(scalar(file, "select count(*) from logbook").toLongLong(), qsos);
        EXPECT_EQ(scalar(file, "select count(*) from aux").toLongLong(), qsos);
    }
}

TEST_F(MigrationEnv, VersionSevenKeepsItsPrefixesAndLeavesNotesAlone) {
    const QString file = xdg.path("v7.rsd");
    makeOldLog(7, file);
    const QStringList notes = rows(file, "select note from logbook order by id");
    ASSERT_EQ(DBModul::MigrateOneStep(file).toVersion, 8);
    EXPECT_EQ(rows(file, "select note from logbook order by id"), notes);
    // NULL and empty prefixes stay for the upkeep at the opening.
    EXPECT_EQ(scalar(file, "select count(*) from logbook where prefix is null or prefix=''"), "5");
}

TEST_F(MigrationEnv, AFailingStepLeavesTheFileAtItsOldVersionAndIsRefused) {
    const QString file = xdg.path("v6.rsd");
    makeOldLog(6, file);
    {
        // Something named `aux` that is not the queue table makes the step fail half-way.
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("create view aux as select 1");
    }
    // The passwords leave the file first, whatever becomes of the step.
    DBModul::MoveLogPasswordsToStore(file);
    const QByteArray original = readAll(file);
    const auto r = DBModul::MigrateOneStep(file);
    EXPECT_EQ(r.outcome, DBModul::MigrationResult::Failed);
    EXPECT_EQ(r.fromVersion, 6);
    EXPECT_TRUE(r.message.contains("version 6")) << r.message.toStdString();
    EXPECT_FALSE(rec->messages.isEmpty()); // the database's own message
    EXPECT_EQ(scalar(file, "select value from prefs where entry='dbversion'"), "6");
    EXPECT_EQ(schemaOf(file), schemaOf(DBModul::BackupFile(6, 8)));
    EXPECT_EQ(readAll(DBModul::BackupFile(6, 8)), original);
}

TEST_F(MigrationEnv, AStepWhoseBackupFailsDoesNotRun) {
    const QString file = xdg.path("v3.rsd");
    makeOldLog(3, file);
    ASSERT_TRUE(QDir().mkpath(DBModul::BackupFile(3, 4))); // a folder where the copy should go
    DBModul::MoveLogPasswordsToStore(file);
    const QByteArray original = readAll(file);
    const auto r = DBModul::MigrateOneStep(file);
    EXPECT_EQ(r.outcome, DBModul::MigrationResult::Failed);
    EXPECT_TRUE(rec->messages.contains("Log backup failed"));
    EXPECT_EQ(readAll(file), original);
    EXPECT_TRUE(prefs.values.isEmpty()); // nor were the settings reset
}

TEST_F(MigrationEnv, FilesTheOpeningMustRefuse) {
    struct Case {
        const char* sql;
        const char* message;
    } cases[] = {
        {"create table prefs(entry VarChar, value VarChar, PRIMARY KEY(entry)); "
         "insert into prefs values('appname','Other')",
         "This is not a log file!"},
        {"create table x(y)", "This is not a log file!"},
        {"create table prefs(entry VarChar, value VarChar, PRIMARY KEY(entry)); "
         "insert into prefs values('appname','Talvor2008')",
         "Database Version not found!"},
        {"create table prefs(entry VarChar, value VarChar, PRIMARY KEY(entry)); "
         "insert into prefs values('appname','Talvor2008'); insert into prefs values('dbversion','08')",
         "This logfile is not compatible!"},
        {"create table prefs(entry VarChar, value VarChar, PRIMARY KEY(entry)); "
         "insert into prefs values('appname','Talvor2008'); insert into prefs values('dbversion',' 8')",
         "This logfile is not compatible!"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString file = xdg.path(QStringLiteral("bad%1.rsd").arg(i++));
        {
            SQLite::Database db(QFile::encodeName(file).toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(c.sql);
        }
        const auto r = DBModul::MigrateOneStep(file);
        EXPECT_EQ(r.outcome, DBModul::MigrationResult::Refused) << c.sql;
        EXPECT_EQ(r.message, c.message) << c.sql;
    }
    // An appname in other letter case still counts as version 1.
    const QString file = xdg.path("case.rsd");
    makeOldLog(1, file);
    {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("update prefs set value='TALVOR2007' where entry='appname'");
    }
    EXPECT_EQ(DBModul::ReadLogVersion(file).version, 1);
}

TEST_F(MigrationEnv, AHalfConvertedVersionOneFileIsFinishedWithoutDuplicates) {
    // An older program was cut off after filling `temp`: once with the old table still there, once
    // after the old table was dropped.
    for (bool oldTableGone : {false, true}) {
        SCOPED_TRACE(oldTableGone);
        const QString file = xdg.path(oldTableGone ? "gone.rsd" : "kept.rsd");
        makeOldLog(1, file);
        {
            SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
            db.exec(
                "CREATE TABLE temp(id Integer, date VarChar, time VarChar, callsign VarChar, band VarChar, "
                "qrg VarChar, mode VarChar, rsttx VarChar, rstrx VarChar, qsl VarChar, lotwqsl VarChar, eqsl "
                "VarChar, dxcc VarChar, cq VarChar, itu VarChar, cnt VarChar, state VarChar, note VarChar, "
                "locator VarChar, manager VarChar, qslindate date, qsloutdate date,  datetime Timestamp, "
                "PRIMARY KEY(id))");
            db.exec("insert into temp(callsign, eqsl) select callsign, 'W' from logbook");
            if (oldTableGone)
                db.exec("drop table logbook");
            else
                db.exec("delete from temp where id > 2"); // cut off after two rows
        }
        const auto r = DBModul::MigrateOneStep(file);
        ASSERT_EQ(r.outcome, DBModul::MigrationResult::Migrated);
        EXPECT_EQ(scalar(file, "select count(*) from logbook"), "5");
        EXPECT_EQ(scalar(file, "select count(distinct callsign) from logbook"), "5");
        EXPECT_EQ(scalar(file, "select count(*) from sqlite_master where name='temp'"), "0");
        EXPECT_EQ(DBModul::ReadLogVersion(file).version, 2);
    }
}

TEST(MigrationNotes, IotaReferenceIsTakenOnlyWhenWellFormed) {
    struct Case {
        const char* before;
        const char* iota;
        const char* after;
    } cases[] = {
        {"IOTA: OC-123 via XY", "OC-123", "via XY"},
        {"Island Iota EU-005", "EU-005", "Island"},
        {"before iota EU-005 after", "EU-005", "before  after"},
        {"iota EU 05 no hyphen here", nullptr, nullptr},
        {"iota-EU005", nullptr, nullptr},
        {"IOTA-123", nullptr, nullptr}, // the hyphen right after the word gives no reference
        {"iota: XX-12A", nullptr, nullptr},
        {"iota E1-005", nullptr, nullptr},
        {"iota EU-00", nullptr, nullptr}, // too short at the end of the note
        {"no island", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        QString note = QString::fromUtf8(c.before), iota;
        const bool took = DBModul::TakeIotaFromNote(note, iota);
        EXPECT_EQ(took, c.iota != nullptr) << c.before;
        if (c.iota) {
            EXPECT_EQ(iota, c.iota) << c.before;
            EXPECT_EQ(note, c.after) << c.before;
        } else {
            EXPECT_EQ(note, c.before);
        }
    }
}

TEST(MigrationNotes, CountyIsTakenFromTheLabel) {
    struct Case {
        const char* before;
        const char* county;
        const char* after;
    } cases[] = {
        {"Worked at home county: MA,Essex, good signal", "MA,Essex", "Worked at home , good signal"},
        {"County:Kings", "Kings", "County:Kings"},
        {"county: NY,Kings,Brooklyn", "NY,Kings", ",Brooklyn"},
        {"county:Cook,IL", "Cook", "county:Cook,IL"},
        {"County: Essex county: Other", "Essex", "county: Other"},
        {"no label", nullptr, "no label"},
    };
    for (const Case& c : cases) {
        QString note = QString::fromUtf8(c.before), county;
        EXPECT_EQ(DBModul::TakeCountyFromNote(note, county), c.county != nullptr) << c.before;
        if (c.county) {
            EXPECT_EQ(county, c.county) << c.before;
        }
        EXPECT_EQ(note, c.after) << c.before;
    }
}

// --- Cut off in the middle of a step ---------------------------------------------------------------
//
// The test runs itself again as a child with this test selected and the variables below set; the
// child's hook ends the process at the chosen point, without any clean-up, as a crash would.

TEST_F(MigrationEnv, ChildThatDiesInAStep) {
    const QString file = qEnvironmentVariable("TALVOR_MIGRATION_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "only run as the child of KillingTheProcessNeverLeavesAHalfMigratedFile";
    const QByteArray point = qgetenv("TALVOR_MIGRATION_CHILD_POINT");
    DBModul::SetMigrationTestHook([point](const char* p) {
        if (point == p) _exit(42);
    });
    DBModul::MigrateOneStep(file);
    _exit(0);
}

namespace {

// Runs a step in a child process that dies at `point`; returns the child's exit code.
int runDyingChild(const TempXdg& xdg, const QString& file, const char* point) {
    ChildTest child(QStringLiteral("MigrationEnv.ChildThatDiesInAStep"));
    child.set("TALVOR_MIGRATION_CHILD_FILE", file);
    child.set("TALVOR_MIGRATION_CHILD_POINT", point);
    child.set("XDG_DATA_HOME", xdg.root() + "/data");
    child.set("XDG_CONFIG_HOME", xdg.root() + "/config");
    if (const ::testing::AssertionResult ran = child.run(60000); !ran) {
        ADD_FAILURE() << ran.message();
        return -1;
    }
    return child.exitCode();
}

} // namespace

TEST_F(MigrationEnv, KilledWithPagesAlreadyWrittenTheJournalPutsTheFileBack) {
    // Enough rows that the step's transaction writes pages into the file before its commit.
    const QString file = xdg.path("big.rsd");
    makeOldLog(1, file);
    {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        db.exec(
            "with recursive n(i) as (select 100 union all select i+1 from n where i < 12000) "
            "insert into logbook(id, callsign, band, mode, note, datetime) select i, 'DL' || i, '20m', 'CW', "
            "printf('%.300c', 'x'), '2006-01-01 00:00:00' from n");
    }
    const QStringList oldSchema = schemaOf(file);
    const QString oldCount = scalar(file, "select count(*) from logbook");
    const QString oldSum = scalar(file, "select sum(length(note)) + sum(id) from logbook");
    ASSERT_EQ(runDyingChild(xdg, file, "commit"), 42);
    EXPECT_TRUE(QFile::exists(file + "-journal")); // the case this test is about

    // The version is read, and the next backup made, only from the file put back together.
    const auto v = DBModul::ReadLogVersion(file);
    ASSERT_EQ(v.kind, DBModul::LogFileKind::Log);
    EXPECT_EQ(v.version, 1);
    EXPECT_EQ(schemaOf(file), oldSchema);
    EXPECT_EQ(scalar(file, "select count(*) from logbook"), oldCount);
    EXPECT_EQ(scalar(file, "select sum(length(note)) + sum(id) from logbook"), oldSum);
    EXPECT_EQ(DBModul::MigrateOneStep(file).toVersion, 2);
    EXPECT_EQ(scalar(file, "select count(*) from logbook"), oldCount);
}

TEST_F(MigrationEnv, KillingTheProcessNeverLeavesAHalfMigratedFile) {
    struct Case {
        int version;
        const char* point;
        int after; // the version the file must be at afterwards
    } cases[] = {
        {1, "rows", 1},    {1, "commit", 1}, {1, "committed", 2}, {2, "backup", 2},
        {2, "rows", 2},    {2, "commit", 2}, {4, "rows", 4},      {6, "rows", 6},
        {6, "version", 6}, {6, "commit", 6}, {6, "committed", 8}, {7, "commit", 7},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("v%1 at %2").arg(c.version).arg(c.point).toStdString());
        const QString file = xdg.path(QStringLiteral("kill%1.rsd").arg(i++));
        makeOldLog(c.version, file);
        const QStringList oldSchema = schemaOf(file);
        const QStringList oldRows = rows(file, "select * from logbook order by rowid");

        EXPECT_EQ(runDyingChild(xdg, file, c.point), 42);

        const auto v = DBModul::ReadLogVersion(file);
        ASSERT_EQ(v.kind, DBModul::LogFileKind::Log);
        EXPECT_EQ(v.version, c.after);
        if (v.version == c.version) {
            EXPECT_EQ(schemaOf(file), oldSchema);
            EXPECT_EQ(rows(file, "select * from logbook order by rowid"), oldRows);
        }
        // The next opening carries on from there.
        const auto steps = migrateFully(file);
        EXPECT_EQ(steps.back().outcome, DBModul::MigrationResult::Current);
    }
}

TEST(MigrationSettingsFile, WithoutAWindowTheStepResetsTheSettingsFileItself) {
    TempXdg xdg;
    ScopedRecordingNotifier rec;
    const QString file = xdg.path("v3.rsd");
    makeOldLog(3, file);
    ASSERT_EQ(DBModul::MigrateOneStep(file).toVersion, 4);
    plist prefs(Paths::preferencesFile("TalvorOwn.plist"));
    EXPECT_EQ(prefs.root->GetInteger("PlistVersion", 0), 1);
    EXPECT_EQ(prefs.root->GetString("ListLogWiths", ""),
              "0, 86, 42, 94, 50, 54, 48, 32, 32, 29, 32, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, 0, 52, 0, "
              "0, 0, 60");
    EXPECT_EQ(prefs.root->GetString("WinDXBackColor", ""), "CEDCB9");
}

// The reset owns its keys: a value of another type under one (another program's, or damage) gives
// way to the reset's value instead of refusing the store and leaving the columns unset.
TEST(MigrationSettingsFile, KeysOfAnotherTypeGiveWayToTheReset) {
    TempXdg xdg;
    ScopedRecordingNotifier rec;
    const QString settings = Paths::preferencesFile("TalvorOwn.plist");
    QDir().mkpath(QFileInfo(settings).path());
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "<key>ListLogWiths</key><dict><key>a</key><integer>1</integer></dict>\n"
            "<key>WinDXBackColor</key><true/>\n<key>LogListWiths</key><array><string>x</string></array>\n"
            "</dict>\n</plist>\n");
    f.close();
    const QString file = xdg.path("v3.rsd");
    makeOldLog(3, file);
    ASSERT_EQ(DBModul::MigrateOneStep(file).toVersion, 4);
    plist prefs(settings);
    EXPECT_EQ(prefs.root->GetInteger("PlistVersion", 0), 1);
    EXPECT_EQ(prefs.root->GetString("ListLogWiths", "").left(12), "0, 86, 42, 9");
    EXPECT_EQ(prefs.root->GetString("LogListWiths", "").left(12), "0, 86, 42, 8");
    EXPECT_EQ(prefs.root->GetString("WinDXBackColor", ""), "CEDCB9");
}
