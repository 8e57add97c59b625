#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Check.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "testing/RecordingNotifier.h"

using namespace migtest;

namespace {

struct CheckEnv : NewLogEnv {
    void SetUp() override {
        makeNewLog("check");
        rec->clear();
    }
    void sql(const char* text) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec(text);
    }
};

} // namespace

TEST_F(CheckEnv, KeysFollowTheEntityNumberOfTheCountryData) {
    // 230 is "DL" in the country data; the log still has its old key for it.
    sql("insert into dxlist values('OLD','W...',230); insert into dxlist values('dl2','x',0);"
        "insert into dxlist values('ea8','x',29); insert into dxlist values('GONE','x',999);"
        "insert into logbook(callsign, dxcc, dxccadif) values('DL1A','OLD',230);"
        "insert into logbook(callsign, dxcc, dxccadif) values('DL2B','OLD',230);"
        "insert into logbook(callsign, dxcc, dxccadif) values('EA8C','ea8',29);"
        "insert into logbook(callsign, dxcc, dxccadif) values('XX1D','GONE',999)");
    DBModul::CheckDxccChanges();
    EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join('|').toStdString();
    // Only the key changes: a case-only difference, number 0 and numbers the data lacks stay.
    EXPECT_EQ(rows(log, "select dxcc, info, dxccadif from dxlist order by dxccadif"),
              QStringList({"dl2|x|0", "ea8|x|29", "DL|W...|230", "GONE|x|999"}));
    EXPECT_EQ(rows(log, "select callsign, dxcc from logbook order by id"),
              QStringList({"DL1A|DL", "DL2B|DL", "EA8C|ea8", "XX1D|GONE"}));
}

TEST_F(CheckEnv, ATakenKeyLeavesTheCacheRowButMovesTheQsos) {
    sql("insert into dxlist values('DL','a',230); insert into dxlist values('OLD','b',230);"
        "insert into logbook(callsign, dxcc, dxccadif) values('DL1A','OLD',230)");
    DBModul::CheckDxccChanges();
    EXPECT_EQ(rows(log, "select dxcc, info from dxlist order by dxcc"), QStringList({"DL|a", "OLD|b"}));
    EXPECT_EQ(scalar(log, "select dxcc from logbook"), "DL");
}

TEST_F(CheckEnv, NothingChangedWritesNothing) {
    sql("insert into dxlist values('DL','a',230); insert into logbook(callsign, dxcc, dxccadif) "
        "values('DL1A','DL',230)");
    const QByteArray before = readAll(log);
    DBModul::CheckDxccChanges();
    EXPECT_EQ(readAll(log), before);
}

TEST(CheckNoData, WithoutCountryDataOrLogNothingIsShown) {
    ScopedRecordingNotifier rec;
    DBModul::Reset();
    DXCC::Reset();
    DBModul::CheckDxccChanges();
    DBModul::CalcAllMissingPrefixes();
    EXPECT_TRUE(rec->messages.isEmpty());
}

TEST_F(CheckEnv, WithCountryDataButNoLogTheUserIsTold) {
    DBModul::ClearDBase();
    DBModul::CheckDxccChanges();
    EXPECT_EQ(rec->messages, QStringList({"You haven't selected a database yet!"}));
}

TEST_F(CheckEnv, MissingPrefixesNullOrEmptyAreFilled) {
    sql("insert into logbook(callsign, prefix) values('DL1ABC', NULL);"
        "insert into logbook(callsign, prefix) values('EA8XX', '');"
        "insert into logbook(callsign, prefix) values('W1AW', 'KEEP');"
        "insert into logbook(callsign, prefix) values('G4ABC', x'');"
        "insert into logbook(callsign, prefix) values('F5XYZ', ' ');"
        "insert into logbook(callsign, prefix) values('JA1AA', 0)");
    DBModul::CalcAllMissingPrefixes();
    EXPECT_EQ(rows(log, "select prefix from logbook order by id"),
              QStringList({DXCC::GetPrefix("DL1ABC"), DXCC::GetPrefix("EA8XX"), "KEEP", DXCC::GetPrefix("G4ABC"),
                           " ", "0"}));
    EXPECT_TRUE(rec->messages.isEmpty());
}
