// The duplicate keys an import reads of the log: the same set the import rules' own keys give for
// every kind of stored value (plain ASCII, other scripts, NULL, numbers, short and long times).
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/LogSnapshot.h"
#include "logbook/imports/tests/ImportTestSupport.h"

using importtest::ImportTest;

namespace {

class LogSnapshotTest : public ImportTest {};

// The keys as the import rules build them from the texts a record set gives.
QSet<QString> referenceKeys(bool minute) {
    QSet<QString> keys;
    const auto rs = DBModul::Query(QStringLiteral("select callsign, band, mode, datetime from logbook"));
    EXPECT_TRUE(rs.has_value());
    for (int r = 0; rs && r < rs->rowCount(); ++r) {
        const QString c = rs->text(r, 0), b = rs->text(r, 1), m = rs->text(r, 2), d = rs->text(r, 3);
        keys.insert(minute ? ImportRules::MinuteKey(c, b, m, d) : ImportRules::ExactKey(c, b, m, d));
    }
    return keys;
}

TEST_F(LogSnapshotTest, LoggedKeysAreTheImportRulesKeysForEveryKindOfStoredValue) {
    exec("insert into logbook(id, callsign, band, mode, datetime) values"
         "(1, 'DL1AAA', '20m', 'CW', '2015-01-01 10:00:30'),"
         "(2, 'DL1AAA', '20m', 'CW', '2015-01-01 10:00:59'),"        // the same minute
         "(3, 'ÖE1ÄÖ', '40m', 'SSB', '2016-02-03 04:05:06'),"        // beyond ASCII in the call
         "(4, 'F5AAA', '15m', 'FT8', '2017-03-04 05:06:07 µ'),"       // and in the time, after 16
         "(5, 'G4AAA', NULL, 'CW', '2018-01-01 00:00'),"              // no band, a short time
         "(6, 'K1AA', 20, 'RTTY', 20190101),"                         // numbers stored as numbers
         "(7, 'JA1AA', '10m', 'CW', 2019.5),"                         // a real in the time column
         "(8, '', '', '', ''),"
         "(9, 'VK2AA', '2m', 'FM', '2020-01-01 12:00:00\x1f')");      // a separator in a value
    for (const bool minute : {true, false}) {
        SCOPED_TRACE(minute ? "minute" : "exact");
        const auto snapshot =
            Imports::ReadLogSnapshot(log, minute ? Imports::LogKeys::Minute : Imports::LogKeys::Exact);
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(snapshot->keys, referenceKeys(minute));
        EXPECT_EQ(snapshot->keys.size(), minute ? 8 : 9);
    }
}

// The keys are read a piece of the log at a time: every QSO of a log of several pieces is read
// once, whatever gaps its ids have.
TEST_F(LogSnapshotTest, EveryQSOOfALogOfManyPiecesGivesItsKey) {
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250001) "
         "insert into logbook(id, callsign, band, mode, datetime) "
         "select i * 3, 'DL' || i, '20m', 'CW', '2020-01-01 10:00' from n");
    const auto snapshot = Imports::ReadLogSnapshot(log, Imports::LogKeys::Exact);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->keys.size(), 250001);
    EXPECT_TRUE(snapshot->keys ==
                referenceKeys(false)); // compared whole: a printed set of 250,001 says nothing
}

TEST_F(LogSnapshotTest, KeysOfAQsoJoinTheirFields) {
    const struct {
        const char* call;
        const char* band;
        const char* mode;
        const char* at;
    } cases[] = {
        {"DL1AAA", "20m", "CW", "2015-01-01 10:00:30"},
        {"DL1AAA", "20m", "CW", "2015-01-01 10:00"},
        {"DL1AAA", "20m", "CW", "2015"},
        {"ÖE1ÄÖ", "40m", "SSB", "2016-02-03 04:05:06 µs"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const QString call = QString::fromUtf8(c.call), band = QString::fromUtf8(c.band),
                      mode = QString::fromUtf8(c.mode), at = QString::fromUtf8(c.at);
        // The keys as plain joins of the fields with a unit separator.
        const QChar sep(0x1F);
        EXPECT_EQ(ImportRules::MinuteKey(call, band, mode, at), call + sep + band + sep + mode + sep + at.left(16));
        EXPECT_EQ(ImportRules::ExactKey(call, band, mode, at), call + sep + band + sep + mode + sep + at);
    }
}

TEST_F(LogSnapshotTest, AFailedSelectGivesNoKeys) {
    exec("alter table logbook rename column band to band_");
    EXPECT_FALSE(Imports::ReadLogSnapshot(log, Imports::LogKeys::Minute).has_value());
}

} // namespace
