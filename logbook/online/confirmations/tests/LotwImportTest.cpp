// The LoTW report import against a real log file.
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/DBModul_Confirmations.h"
#include "logbook/online/confirmations/LotwImport.h"

namespace {

using namespace Lotw;

// One record in the service's form.
struct Rec {
    // Tests fill these by position, so the order matters. The band is upper case as in "20M", the
    // date is yyyyMMdd, and the time is HHmm or HHmmss. An empty value still gets its tag, with
    // length 0.
    QString call, band, mode, date, time;
    QString extra{}; // further fields, already tagged
};

// The number in the tag is the length of the value, so field("DXCC", "227") gives <DXCC:3>227.
// Results can be joined with + to make the extra part of a record.
QString field(const char* name, const QString& v) {
    return QStringLiteral("<%1:%2>%3").arg(QLatin1String(name)).arg(v.size()).arg(v);
}

// Builds a page that by default has a stamp, a header end and a trailer. The later arguments take
// these away or change their case: an empty lastQsl drops the stamp line, and eof=false gives the
// page of a download that broke off.
QString report(const std::vector<Rec>& recs, const QString& lastQsl = QStringLiteral("2014-03-01 10:00:00"),
               bool eof = true, const char* eoh = "<eoh>", const char* eor = "<eor>") {
    QString t = QStringLiteral("ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n");
    // The tag's length is fixed at 19, so a stamp passed in must have the full form yyyy-MM-dd
    // HH:mm:ss.
    if (!lastQsl.isEmpty()) t += QStringLiteral("<APP_LoTW_LASTQSL:19>") + lastQsl + u'\n';
    t += field("APP_LoTW_NUMREC", QString::number(recs.size())) + u'\n' + QLatin1String(eoh) + u'\n';
    for (const Rec& r : recs)
        t += field("CALL", r.call) + field("BAND", r.band) + field("MODE", r.mode) + field("QSO_DATE", r.date) +
             field("TIME_ON", r.time) + field("QSL_RCVD", QStringLiteral("Y")) + r.extra +
             QLatin1String(eor) + u'\n';
    if (eof) t += QStringLiteral("<APP_LoTW_EOF>\n");
    return t;
}

// The import object is built with the fixture, before SetUp makes the log, and a test may run it
// more than once. Its callback reads the details flag when called, so a test can still change the
// flag after construction.
class LotwImportTest : public dbtest::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The countries must be loaded before the first qso() call, which looks up the entity
        // number with DXCC::GetAdifNumber.
        loadCountries();
        makeLog();
    }
    // Puts in one QSO with fixed zones 14 and 28, continent Eu, island EU-001 and LoTW mark S, so
    // a test can tell from these values what the import wrote. The texts go into the SQL between
    // quotes as they are and must hold no apostrophe.
    void qso(const QString& dt, const QString& call, const QString& band, const QString& mode,
             const QString& dxcc = QStringLiteral("DL"), const QString& more = {}) {
        exec(QStringLiteral("insert into logbook(datetime,callsign,band,mode,dxcc,dxccadif,cq,itu,cnt,iota,state,"
                            "county,locator,qsl,lotwqsl,satname) values('%1','%2','%3','%4','%5',%6,'14','28',"
                            "'Eu','EU-001','','','JO31AA','','S','')")
                 .arg(dt, call, band, mode, dxcc)
                 .arg(DXCC::GetAdifNumber(dxcc)));
        // This is a complete SQL statement, not a list of further columns. It needs its own where
        // clause once the log holds more than one QSO, or it changes the earlier ones too.
        if (!more.isEmpty()) exec(more);
    }
    // Runs a whole import in slices of `slice` rows.
    void run(Import& imp, const QString& page, int slice = 2) {
        // A failed ASSERT here leaves run() but not the test that called it, so a test that goes
        // on to read rows by index relies on this having worked.
        ASSERT_TRUE(imp.Begin(page));
        // Step returns true while there is more to do. The guard turns an import that does not
        // come to an end into a failed test instead of a hang.
        int guard = 0;
        while (imp.Step(slice))
            ASSERT_LT(++guard, 10000);
    }
    bool details = true;
    Import imp{[this] { return details; }};
};

// The stamp is UTC: one in the hour the local clock skips (or repeats) gives the next second all
// the same, so the next download does not start over.
TEST(LotwReport, TheStampIsReadAsUtcWhateverTheLocalClock) {
    // A null result means TZ was not set, which differs from set but empty. The end of the test
    // needs this to put the environment back as it was.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library takes up the changed TZ with this call; without it the local clock could stay
    // in the old zone and the test would prove nothing.
    tzset();
    // In Berlin the clock jumps from 02:00 to 03:00 on this day, so 02:30 does not exist there. On
    // 27 October 02:30 comes twice. The last of the three stamps checks the carry into the next
    // year.
    EXPECT_EQ(NextSince(QStringLiteral("2024-03-31 02:30:00")), QStringLiteral("2024-03-31 02:30:01"));
    EXPECT_EQ(NextSince(QStringLiteral("2024-10-27 02:30:00")), QStringLiteral("2024-10-27 02:30:01"));
    EXPECT_EQ(NextSince(QStringLiteral("2024-12-31 23:59:59")), QStringLiteral("2025-01-01 00:00:00"));
    // A sign in the year, a T between date and time, 30 February, hour 24 and missing seconds must
    // each give an empty text, not a stamp moved to some nearby valid time.
    for (const char* bad : {"-024-03-31 02:30:00", "2024-03-31T02:30:00", "2024-02-30 10:00:00", "2024-03-31 24:00:00",
                            "2024-03-31 02:30"})
        EXPECT_EQ(NextSince(QString::fromLatin1(bad)), QString()) << bad;
    // Later tests run in the same process, so the zone must not stay at Berlin. The checks above
    // are EXPECTs, so this is reached even when one fails.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(LotwReport, AcceptanceMarkersStampAndTrailer) {
    // Accepted and complete are separate answers. A report without records is both, and still
    // moves the stamp on. The page without a trailer is accepted but not complete, and its last
    // record, which lacks the end marker, is not counted, so one record remains. Markers in
    // capitals count the same.
    struct Case {
        QString page;
        bool accepted, complete;
        int records;
        QString since;
    } cases[] = {
        {report({{"DL1AB", "20M", "CW", "20140301", "1234"}}), true, true, 1, "2014-03-01 10:00:01"},
        {report({{"DL1AB", "20M", "CW", "20140301", "1234"}}, "2012-12-31 23:59:59", true, "<EOH>", "<EOR>"), true,
         true, 1, "2013-01-01 00:00:00"},
        {report({}, "2014-03-01 10:00:00"), true, true, 0, "2014-03-01 10:00:01"},
        {report({{"DL1AB", "20M", "CW", "20140301", "1234"}}, {}, false) + "<CALL:5>DL2AB", true, false, 1, ""},
        {"<html><body>Username/password incorrect</body></html>", false, false, 0, ""},
        {"<PROGRAMID:5>Other<eoh><eor>", false, false, 0, ""},
        {"", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        const Report r = ParseReport(c.page);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(int(r.records.size()), c.records);
        EXPECT_EQ(r.nextSince, c.since);
    }
}

TEST_F(LotwImportTest, ImportTableOnARealLog) {
    qso("2014-03-01 12:34:00", "DL1AB", "20m", "CW");                            // 12:34:56 matches
    qso("2014-03-01 12:35:00", "DL2AB", "20m", "CW");                            // 12:34:56 does not
    qso("2014-03-01 13:00:10", "DL3AB", "40m", "CW");                            // two in one minute:
    qso("2014-03-01 13:00:40", "DL3AB", "40m", "SSB");                           // only the first
    qso("2014-03-02 09:00:00", "F1ABC", "20m", "SSB", "DL");                     // entity corrected to F
    qso("2014-03-02 10:00:00", "G4ABC", "20m", "CW", "g");                       // case-only difference
    qso("2014-03-02 11:00:00", "K1ABC", "20m", "CW", "K");                       // unknown entity
    // Against the logged DL, 14, Eu and EU-001, this changes the entity to F (227) and the island
    // to EU-005. Zone 0 leaves 14 in place, and "eu" leaves the log's spelling Eu.
    const QString det = field("DXCC", "227") + field("CQZ", "0") + field("CONT", "eu") + field("IOTA", "EU-005");
    run(imp, report({
                 {"DL1AB", "20M", "CW", "20140301", "123456", field("CONT", "EU") + field("STATE", "NW")},
                 {"DL2AB", "20M", "CW", "20140301", "123456", {}},
                 {"DL3AB", "40M", "CW", "20140301", "130020", {}},
                 {"F1ABC", "20M", "SSB", "20140302", "0900", det},
                 {"G4ABC", "20M", "CW", "20140302", "1000", field("DXCC", "223") + field("CONT", "NA")},
                 {"K1ABC", "20M", "CW", "20140302", "1100", field("DXCC", "999")},
             }));
    ASSERT_FALSE(imp.failed()) << notes->messages.join('\n').toStdString();
    // Six records were read. DL2AB has no QSO in its minute, 12:34, and the other five are marked,
    // K1ABC among them although its entity number 999 is unknown.
    EXPECT_EQ(imp.Summary(), "6 QSO(s) read, 1 QSO(s) not in log and 5 QSL(s) received");
    QStringList flags;
    for (const auto& r : imp.rows())
        flags << r[ColFlag] + r[ColQsl];
    // X? is the record not in the log, YR the corrected entity of F1ABC and UR the unknown entity
    // of K1ABC. G4ABC stays at Z, since "g" and "G" differ in case alone.
    EXPECT_EQ(flags.join(','), "ZR,X?,ZR,YR,ZR,UR");
    EXPECT_EQ(rows("select callsign,mode,lotwqsl,dxcc,dxccadif,cq,cnt,state,iota from logbook order by id"),
              QStringList({"DL1AB|CW|X|DL|230|14|Eu|NW|EU-001", "DL2AB|CW|S|DL|230|14|Eu||EU-001",
                           "DL3AB|CW|X|DL|230|14|Eu||EU-001", "DL3AB|SSB|S|DL|230|14|Eu||EU-001",
                           "F1ABC|SSB|X|F|227|14|Eu||EU-005", "G4ABC|CW|X|g|223|14|NA||EU-001",
                           "K1ABC|CW|X|K|291|14|Eu||EU-001"}));
    EXPECT_EQ(imp.entityNotes().size(), 2);
    // Keys stand once and in the log's own spelling: DL is listed once for several QSOs, and "g"
    // is not turned into "G".
    EXPECT_EQ(imp.recount(), QStringList({"DL", "F", "g", "K"}));
    EXPECT_EQ(imp.SinceToKeep(), "2014-03-01 10:00:01");
}

// Only what a record itself gives replaces the log's zones and continent. The reader fills in the
// entity's defaults for a record that names its entity, and those are not the QSO's: a W6 call is
// in zones 3 and 6, not the USA's 5 and 8, and a TA1 call in Europe, not Turkey's Asia.
TEST_F(LotwImportTest, DetailsWriteOnlyTheZonesAndContinentTheRecordGives) {
    {
        // Turkey is added with continent As while its QSOs below are logged with Eu, so an entity
        // default that slipped into the log would show. The country data must be read in again
        // after the inserts.
        const QString f = xdg.path(QStringLiteral("DXCC.rsd"));
        SQLite::Database db(f.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("insert into dxcc values('TA','Turkey','As',39,20,390,'KM69')");
        db.exec("insert into prefix values('TA','TA','1900-01-01','2099-12-31')");
        DXCC::DXCCInitFrom(f, QString());
    }
    const QString usa = field("DXCC", "291");
    // W6AAB names its entity and nothing more, so 3 and 6 stay and the row lists 0|0. Zones 41 and
    // 91 lie just past the highest CQ and ITU zones, 40 and 90, and are dropped like 0 and -7.
    // W6AAE and W6AAF show that one zone is written without the other, and W6AAG that a zone needs
    // no entity beside it.
    struct Case {
        QString call, logged; // cq|itu|cnt
        QString fields;
        QString stored, listed; // cq|itu|cnt, and the row's CQ|ITU|CNT
    } cases[] = {
        {"W6AAA", "3|6|NA", usa + field("CQZ", "4") + field("ITUZ", "7"), "4|7|NA", "4|7|"},
        {"W6AAB", "3|6|NA", usa, "3|6|NA", "0|0|"},
        {"W6AAC", "3|6|NA", usa + field("CQZ", "41") + field("ITUZ", "91"), "3|6|NA", "0|0|"},
        {"W6AAD", "3|6|NA", usa + field("CQZ", "0") + field("ITUZ", "-7"), "3|6|NA", "0|0|"},
        {"W6AAE", "3|6|NA", usa + field("CQZ", "4"), "4|6|NA", "4|0|"},
        {"W6AAF", "3|6|NA", usa + field("ITUZ", "7"), "3|7|NA", "0|7|"},
        {"W6AAG", "3|6|NA", field("CQZ", "4"), "4|6|NA", "4|0|"},
        {"TA1AA", "20|39|Eu", field("DXCC", "390"), "20|39|Eu", "0|0|"},
        {"TA1AB", "20|39|Eu", field("DXCC", "390") + field("CONT", "AS"), "20|39|As", "0|0|AS"},
    };
    std::vector<Rec> recs;
    QStringList stored;
    int minute = 0;
    for (const Case& c : cases) {
        const QStringList z = c.logged.split('|');
        // Gives the QSOs their own minutes, 1200, 1201 and so on, padded to two digits so that the
        // hour and minute can be cut out by position.
        const QString hhmm = QStringLiteral("12%1").arg(minute++, 2, 10, QLatin1Char('0'));
        qso(QStringLiteral("2014-03-01 %1:%2:00").arg(hhmm.left(2), hhmm.mid(2)), c.call, "20m", "CW",
            c.call.startsWith('T') ? "TA" : "K",
            QStringLiteral("update logbook set cq=%1,itu=%2,cnt='%3' where callsign='%4'")
                .arg(z[0], z[1], z[2], c.call));
        recs.push_back({c.call, "20M", "CW", "20140301", hhmm, c.fields});
        stored << c.call + '|' + c.stored;
    }
    run(imp, report(recs));
    ASSERT_FALSE(imp.failed()) << notes->messages.join('\n').toStdString();
    EXPECT_EQ(rows("select callsign,cq,itu,cnt from logbook order by id").join(' ').toStdString(),
              stored.join(' ').toStdString());
    // Must hold before the loop, which uses the index of a case as the index of its row.
    ASSERT_EQ(imp.rows().size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const QStringList& row = imp.rows()[k];
        EXPECT_EQ(row[ColFlag], "Z") << row[ColCall].toStdString();
        EXPECT_EQ((row[ColCq] + '|' + row[ColItu] + '|' + row[ColCnt]).toStdString(), cases[k].listed.toStdString())
            << row[ColCall].toStdString();
    }
}

TEST_F(LotwImportTest, DetailsOffWritesOnlyTheMark) {
    qso("2014-03-01 12:34:00", "DL1AB", "20m", "CW");
    // Has to come before run(). The record below carries an entity and a state that differ from
    // the log, so a detail written by mistake would be seen.
    details = false;
    run(imp, report({{"DL1AB", "20M", "CW", "20140301", "1234", field("DXCC", "227") + field("STATE", "XX")}}));
    EXPECT_EQ(rows("select lotwqsl,dxcc,state from logbook"), QStringList({"X|DL|"}));
    for (int c = ColCq; c <= ColNewOne; ++c)
        EXPECT_TRUE(imp.rows()[0][c].isEmpty()) << c;
    EXPECT_EQ(imp.rows()[0][ColFlag], "Z");
}

TEST_F(LotwImportTest, SecondReportCountsItsOwnRowsAndKeepsEarlierOnes) {
    qso("2014-03-01 12:34:00", "DL1AB", "20m", "CW");
    qso("2014-03-01 12:40:00", "DL2AB", "20m", "CW");
    run(imp, report({{"DL1AB", "20M", "CW", "20140301", "1234", field("DXCC", "230")}}));
    // Kept for comparison: the second import marks more of the log as confirmed, but must not
    // judge this earlier row again.
    const QString firstNew = imp.rows()[0][ColNewOne];
    EXPECT_FALSE(firstNew.isEmpty());
    run(imp, report({{"DL2AB", "20M", "CW", "20140301", "1240", {}}, {"XX9XX", "20M", "CW", "20140301", "1240", {}}}));
    EXPECT_EQ(imp.Summary(), "2 QSO(s) read, 1 QSO(s) not in log and 1 QSL(s) received");
    // One row from the first report and two from the second. The summary above counts just the
    // latter two.
    ASSERT_EQ(imp.rows().size(), 3u);
    EXPECT_EQ(imp.rows()[0][ColFlag], "Z");
    EXPECT_EQ(imp.rows()[0][ColNewOne], firstNew);
}

TEST_F(LotwImportTest, CutOffDownloadAndRecordWithoutDateKeepTheStamp) {
    qso("2014-03-01 12:34:00", "DL1AB", "20m", "CW");
    // The page has a valid stamp, but no trailer, and its record has no date to match by. The
    // record counts as not in the log, the QSO keeps its S, and SinceToKeep gives nothing to
    // store.
    run(imp, report({{"DL1AB", "20M", "CW", "", "", {}}}, "2014-03-01 10:00:00", false));
    EXPECT_EQ(imp.rows()[0][ColFlag], "X");
    EXPECT_EQ(scalar("select lotwqsl from logbook"), "S");
    EXPECT_TRUE(imp.SinceToKeep().isEmpty());
}

TEST_F(LotwImportTest, RefusedPageChangesNothing) {
    qso("2014-03-01 12:34:00", "DL1AB", "20m", "CW");
    // Begin is called directly because run() demands that the page is accepted.
    EXPECT_FALSE(imp.Begin("<html>Login failed</html>"));
    EXPECT_TRUE(imp.rows().empty());
    EXPECT_EQ(RefusedPageHtml("<p>x</p>", "#FFEEDD"), "<body bgcolor=\"#FFEEDD\"> \n<p>x</p>\n</body>");
}

TEST_F(LotwImportTest, NewOnesOfOneImportSeeEarlierRowsForIotaNotForCountry) {
    qso("2014-03-01 12:34:00", "DL1AB", "20m", "CW");
    qso("2014-03-01 12:35:00", "DL2AB", "20m", "CW");
    const QString f = field("DXCC", "230") + field("IOTA", "EU-099");
    // With a slice of one row the two records fall into separate steps. Both name EU-099, so the
    // island is new for the first and known for the second, while the country still counts as new
    // for both.
    run(imp, report({{"DL1AB", "20M", "CW", "20140301", "1234", f}, {"DL2AB", "20M", "CW", "20140301", "1235", f}}),
        1);
    EXPECT_EQ(imp.rows()[0][ColNewOne], "DXCC, Iota");
    EXPECT_EQ(imp.rows()[1][ColNewOne], "DXCC");
}

// The country status cell letters: "P" paper, "L" LoTW, "X" both, "W" worked.
QString status(std::initializer_list<std::tuple<int, int, char>> cells) {
    // Twelve bands of three mode cells and a space each, 48 characters in all, with a dot for an
    // empty cell.
    QString s;
    for (int b = 0; b < 12; ++b)
        s += QStringLiteral("... ");
    // Bands and modes count from 1. {5, 3} is 20m SSB in the cases below and lands at 4 * 4 + 3 -
    // 1 = 18. A mode of 4 would overwrite the space between two bands.
    for (auto [b, m, c] : cells)
        s[(b - 1) * 4 + m - 1] = QLatin1Char(c);
    return s;
}

// Needs no log: the sets and the status text are passed in. EU-001 is confirmed but not through
// LoTW, EU-002 is confirmed through LoTW too, and a square with an empty band is the key for
// satellite QSOs.
TEST(LotwCheckNewOne, Cases) {
    DBModul::ConfirmedSets sets;
    sets.iota = {"EU-001", "EU-002"};
    sets.iotaLotw = {"EU-002"};
    sets.square = {{"JO31", "10m"}, {"JO32", ""}};
    sets.squareLotw = {{"JO32", ""}};
    struct Case {
        QString key, band, mode, iota, locator, sat, status, expected;
    } cases[] = {
        {"DL", "20m", "CW", "EU-099", "", "", "", "DXCC, Iota"},
        {"DL", "20m", "CW", "", "", "", status({{5, 3, 'P'}}), "DXCC., Mode"},
        {"DL", "20m", "SSB", "", "", "", status({{5, 3, 'X'}}), ""},
        {"DL", "20m", "SSB", "", "", "", status({{5, 3, 'P'}, {5, 1, 'L'}, {7, 3, 'L'}}), "Slot."},
        {"DL", "23cm", "CW", "", "", "", status({{5, 3, 'L'}}), "Mode"},
        {"??", "20m", "CW", "EU-001", "", "", "", "Iota."},
        {"DL", "20m", "SSB", "EU-01", "", "", status({{5, 3, 'X'}}), ""},
        {"", "20m", "CW", "", "JO31AB", "", "", ""},
        {"", "10m", "CW", "", "JO31AB", "", "", "Square."},
        {"", "2m", "CW", "", "jo32ab", "AO-7", "", ""},
        {"", "2m", "CW", "", "JO33AB", "AO-7", "", "Square"},
        {"DL", "40m", "CW", "", "", "", status({{5, 1, 'L'}}), "Band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + ' ' + c.band + ' ' + c.mode + ' ' + c.iota + ' ' + c.locator).toStdString());
        QSO q;
        q.Band = c.band;
        q.Mode = c.mode;
        q.Iota = c.iota;
        q.Locator = c.locator;
        q.SatName = c.sat;
        q.dxcc = std::make_shared<Country>();
        q.dxcc->DXCC = c.key;
        EXPECT_EQ(CheckNewOne(q, c.status, sets), c.expected);
    }
}

TEST_F(LotwImportTest, ConfirmedSetsReadTheLogOnce) {
    // Confirmed on paper and not through LoTW, so the island belongs in the general set alone. The
    // square is cut to four characters in capitals, JN58, and is found both under its band and,
    // for this satellite QSO, under the empty one.
    qso("2014-03-01 12:34:00", "DL1AB", "10m", "CW", "DL",
        "update logbook set qsl='R', lotwqsl='', iota='EU-007', locator='jn58xx', satname='AO-7'");
    const auto s = DBModul::ReadConfirmedSets();
    // The result is optional and must hold a value before the lines below look into it.
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->iota.count("EU-007"));
    EXPECT_FALSE(s->iotaLotw.count("EU-007"));
    EXPECT_TRUE(s->square.count({"JN58", "10m"}));
    EXPECT_TRUE(s->square.count({"JN58", ""}));
}

} // namespace
