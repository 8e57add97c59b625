// Call-sign resolution against a small hand-written country data file.
#include "common/records/tests/RecordsTestSupport.h"
#include "testing/RecordingNotifier.h"

namespace {

class DatedFixture : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        dxcc = fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("DXCC.rsd"));
        iota = fixtureDb(dir, QStringLiteral("iota.sql"), QStringLiteral("IOTA.rsd"));
        DXCC::DXCCInitFrom(dxcc, iota);
        ASSERT_TRUE(note->messages.isEmpty()) << note->messages.join('|').toStdString();
    }
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    QString dxcc, iota;
};

// Expected values follow the rules and the fixture's rows.
const ResolveCase logbookCases[] = {
    // portable suffixes and the search text
    {"K1ABC/P", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"K1ABC/M", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"K1ABC/R", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"K1ABC/LH", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"K1ABC/QRPP", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"k1abc", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"W6ABC", "2020-01-01", "K", 291, 3, 6, "NA", "CM98HF"},
    {"K1ABC/", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"DL/K1ABC", "2020-01-01", "DL", 230, 14, 28, "Eu", "JO40XK"},
    {"DL/K1ABC/P", "2020-01-01", "DL", 230, 14, 28, "Eu", "JO40XK"},
    {"F/G3ABC", "2020-01-01", "F", 227, 14, 27, "Eu", nullptr},
    {"K1ABC/VE3", "2020-01-01", "VE", 1, 4, 4, "NA", "EO70BK"}, // VE3's zones, not K1's
    {"DL1ABC/04", "2020-01-01", "??", 0, 0, 0, "??", ""},
    // maritime mobile, also when a full call names it
    {"K1ABC/MM", "2020-01-01", "??", 0, 0, 0, "??", ""},
    {"k1abc/mm", "2020-01-01", "??", 0, 0, 0, "??", ""},
    // full calls win and keep their suffix; they get zones by call area, never the Russia split
    {"K1ABC/QRP", "2020-01-01", "VE", 1, 5, 9, "NA", "FN84FO"},
    {"W6ZZZ/P", "2020-01-01", "KH6", 110, 31, 61, "Oc", "BL11AH"},
    {"TA1FC", "2020-01-01", "TA", 390, 20, 39, "Eu", nullptr},
    {"R9FFC", "2012-03-01", "UA9", 15, 17, 30, "As", "LO84LL"},
    {"DL0OLD", "1995-06-01", "F", 227, 14, 27, "Eu", nullptr},
    {"DL0OLD", "2005-06-01", "DL", 230, 14, 28, "Eu", nullptr},
    // numeric suffixes
    {"KH6ABC", "2020-01-01", "KH6", 110, 31, 61, "Oc", "BL11AH"},
    {"KH6ABC/4", "2020-01-01", "K", 291, 5, 8, "NA", "EM85AA"},
    {"KL7ABC/7", "2020-01-01", "K", 291, 3, 6, "NA", "DM39MA"},
    {"W1ABC/4", "2020-01-01", "K", 291, 5, 8, "NA", "EM85AA"},
    {"SV9ABC/1", "2020-01-01", "SV", 236, 20, 28, "Eu", nullptr},
    {"SV1ABC/9", "2020-01-01", "SV9", 40, 20, 28, "Eu", nullptr},
    {"SV1ABC/5", "2020-01-01", "SV5", 45, 20, 28, "Eu", nullptr},
    {"SV1ABC/10", "2020-01-01", "SV", 236, 20, 28, "Eu", nullptr},
    {"SV9ABC/-5", "2020-01-01", "SV", 236, 20, 28, "Eu", nullptr}, // -5 is a number, not 5
    {"SV9ABC/-0", "2020-01-01", "??", 0, 0, 0, "??", ""},          // -0 is not: shorter side
    {"UA9ABC/-3", "2020-01-01", "UA", 54, 16, 20, "Eu", "LP67LL"},
    // Russia by call area
    {"UA9ABC", "2020-01-01", "UA9", 15, 17, 30, "As", "LO84LL"},
    {"RA0ABC", "2020-01-01", "UA9", 15, 18, 32, "As", "OO22LL"},
    {"UA3ABC", "2020-01-01", "UA", 54, 16, 29, "Eu", "KO85LL"},
    {"UA3ABC/9", "2020-01-01", "UA9", 15, 17, 30, "As", "LO84LL"},
    {"UA9ABC/3", "2020-01-01", "UA", 54, 16, 29, "Eu", "KO85LL"},
    {"R9FAB", "2012-03-01", "UA", 54, 17, 20, "Eu", "LP67LL"},
    {"R9FAB", "2011-12-01", "UA", 54, 17, 20, "Eu", "LP67LL"},
    {"R9FAB", "2011-11-30", "UA9", 15, 17, 30, "As", "LO84LL"},
    {"UA9XAB", "2012-03-01", "UA", 54, 17, 20, "Eu", "LP67LL"},
    {"R9FAB/8", "2012-03-01", "UA9", 15, 17, 33, "As", "OO62LL"},
    {"UA1NAB", "2020-01-01", "UA", 54, 16, 19, "Eu", "KP71LL"},
    // Turkey
    {"TA1ABC", "2020-01-01", "TA", 390, 20, 39, "Eu", nullptr},
    {"TA2ABC", "2020-01-01", "TA", 390, 20, 39, "As", nullptr},
    // call areas of Canada and Australia
    {"VO1ABC", "2020-01-01", "VE", 1, 5, 9, "NA", "GN28RX"},
    {"vo1abc", "2020-01-01", "VE", 1, 5, 9, "NA", "GN28RX"},
    {"VE0ABC", "2020-01-01", "VE", 1, 5, 9, "NA", "EO22QD"}, // CQ 99 / ITU 0: the entity's zones
    {"VK6ABC", "2020-01-01", "VK", 150, 29, 58, "Oc", "PG66DH"},
    {"VK2ABC", "2020-01-01", "VK", 150, 30, 59, "Oc", "PG66DH"},
    // dated rows
    {"DL1ABC", "1975-06-01", "DL", 230, 14, 28, "Eu", nullptr}, // the 1978 retry
    {"DL1ABC", "1978-01-01", "DL", 230, 14, 28, "Eu", nullptr},
    {"Z81A", "2005-01-01", "??", 0, 0, 0, "??", ""}, // no retry after 1978
    {"Z81A", "2011-07-14", "Z8", 521, 34, 48, "Af", nullptr},
    {"Y21ABC", "1990-10-02", "Y2", 229, 14, 28, "Eu", nullptr}, // last day of a closed period
    {"Y21ABC", "1990-10-03", "??", 0, 0, 0, "??", ""},
    {"Y21ABC", "1960-10-03", "Y2", 229, 14, 28, "Eu", nullptr}, // not yet valid, found as of 1978
    {"TO1ABC", "2003-01-01", "DL", 230, 14, 28, "Eu", nullptr},
    {"TO1ABC", "2007-01-01", "DL", 230, 14, 28, "Eu", nullptr}, // overlap: first row wins
    {"TO1ABC", "2012-01-01", "F", 227, 14, 27, "Eu", nullptr},
    {"TO1ABC", "2016-01-01", "??", 0, 0, 0, "??", ""},
    {"QQ1ABC", "2020-01-01", "??", 0, 0, 0, "??", ""}, // empty end date never matches
    // nothing found
    {"", "2020-01-01", "??", 0, 0, 0, "??", ""},
    {" K1ABC", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"}, // blanks are trimmed
    {"1ABC", "2020-01-01", "??", 0, 0, 0, "??", ""},
};

TEST_F(DatedFixture, ResolvesEveryRuleOfTheLogbook) {
    for (const ResolveCase& c : logbookCases)
        expectResolves(c);
    EXPECT_TRUE(note->messages.isEmpty());
    EXPECT_EQ(note->beeps, 0);
}

// Rows whose texts differ only in letter case sort after every upper-case row, so their text can
// be known first as the start of a longer prefix; a hundred generated prefixes give the index more
// starts than it was first sized for.
TEST_F(DatedFixture, LowerCaseRowsJoinTheirTextInListOrder) {
    {
        SQLite::Database db(QFile::encodeName(dxcc).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("insert into prefix values ('OX7', 'OX', '1945-11-15', '9999-12-31');"
                "insert into prefix values ('ox', 'ox', '1945-11-15', '9999-12-31');"
                "insert into prefix values ('to', 'z8', '1990-01-01', '2020-12-31');");
        for (int i = 100; i < 200; ++i)
            db.exec("insert into prefix values ('QA" + std::to_string(i) + "', 'DL', '1945-11-15', '9999-12-31')");
    }
    DXCC::DXCCInitFrom(dxcc, iota);
    ASSERT_TRUE(note->messages.isEmpty()) << note->messages.join('|').toStdString();
    const ResolveCase cases[] = {
        {"OX3XY", "2020-01-01", "OX", 237, 40, 5, "NA", nullptr},
        {"OX7AB", "2020-01-01", "OX", 237, 40, 5, "NA", nullptr},
        {"TO5A", "2007-06-01", "DL", 230, 14, 28, "Eu", nullptr},
        {"TO5A", "2012-06-01", "F", 227, 14, 27, "Eu", nullptr},
        {"TO5A", "1995-06-01", "Z8", 521, 34, 48, "Af", nullptr},
        {"QA123XY", "2020-01-01", "DL", 230, 14, 28, "Eu", nullptr},
        {"QA1", "2020-01-01", "??", 0, 0, 0, "??", nullptr},
    };
    for (const ResolveCase& c : cases)
        expectResolves(c);
}

TEST_F(DatedFixture, AnswersAreCopiesThatOutliveZoneChangesAndReloads) {
    const Country r9 = DXCC::GetDXCC(QStringLiteral("R9FAB"), isoDay("2012-03-01"));
    EXPECT_EQ(r9.Zone, 17);
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("UA3ABC"), isoDay("2012-03-01")).Zone, 16);
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("TA1ABC"), isoDay("2012-03-01")).Cnt, QStringLiteral("Eu"));
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("TA2ABC"), isoDay("2012-03-01")).Cnt, QStringLiteral("As"));
    EXPECT_EQ(DXCC::SearchForDXCC(QStringLiteral("UA")).Zone, 16);

    // A reload replaces the tables whole; what was handed out keeps its values.
    QTemporaryDir other;
    SQLite::Database db(QFile::encodeName(other.filePath("DXCC.rsd")).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("create table dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, adif "
            "integer,"
            " locator varchar); insert into dxcc values ('F', 'France', 14, 27, 'Eu', 227, 'JN16SS');"
            "create table prefix (prefix varchar, dxcc varchar, fromdate date, todate date);"
            "insert into prefix values ('F', 'F', '1945-11-15', '9999-12-31');");
    DXCC::DXCCInitFrom(other.filePath("DXCC.rsd"), QString());
    EXPECT_EQ(DXCC::dxcount(), 1);
    EXPECT_EQ(DXCC::prefixcount(), 1);
    EXPECT_EQ(DXCC::FullCallCount(), 0); // the table is missing: an empty list, no message
    EXPECT_TRUE(note->messages.isEmpty());
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("UA3ABC"), isoDay("2012-03-01")).DXCC, QStringLiteral("??"));
    EXPECT_EQ(r9.DXCC, QStringLiteral("UA"));
    EXPECT_EQ(r9.Cntry, QStringLiteral("European Russia"));
}

// A snapshot of the tables for another thread resolve every call as the module's tables do, and go on doing so
// after the module's tables are replaced; a key they lack is the unknown entity, told nowhere.
TEST_F(DatedFixture, ASnapshotOfTheTablesResolvesAsTheModuleDoesWhateverALoadDoesLater) {
    const DXCC::TablesSnapshot snapshot = DXCC::SnapshotTables();
    // As a work on another thread resolves: through a scope on the snapshot.
    const auto onSnapshot = [&snapshot](const QString& call, QDate day) {
        const DXCC::SnapshotScope scope(snapshot);
        return DXCC::GetDXCC(call, day);
    };
    std::vector<Country> before;
    for (const ResolveCase& c : logbookCases) {
        SCOPED_TRACE(c.call);
        const QString call = QString::fromLatin1(c.call);
        before.push_back(DXCC::GetDXCC(call, isoDay(c.date)));
        EXPECT_EQ(onSnapshot(call, isoDay(c.date)), before.back());
    }
    DXCC::DXCCInitFrom(fixtureDb(dir, QStringLiteral("portable.sql"), QStringLiteral("Other.rsd")),
                       QString());
    note->clear();
    for (std::size_t i = 0; i < std::size(logbookCases); ++i) {
        SCOPED_TRACE(logbookCases[i].call);
        EXPECT_EQ(
            onSnapshot(QString::fromLatin1(logbookCases[i].call), isoDay(logbookCases[i].date)),
            before[i]);
    }
    EXPECT_EQ(onSnapshot(QStringLiteral("ZZ1ABC"), isoDay("2020-01-01")).DXCC, QStringLiteral("??"));
    EXPECT_TRUE(note->messages.isEmpty());
    EXPECT_EQ(note->beeps, 0);
}

TEST_F(DatedFixture, AMissingKeyIsReportedOncePerKeyAndLoad) {
    RecordsTexts::current().Msg_CannotfindDXCC = QStringLiteral("Land nicht gefunden");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("ZZ1ABC"), isoDay("2020-01-01")).DXCC, QStringLiteral("??"));
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Land nicht gefunden NOPE!")});
    EXPECT_EQ(note->beeps, 1);
    // The entry itself: empty, not the unknown country.
    EXPECT_EQ(DXCC::SearchForDXCC(QStringLiteral("NOPE")), Country{});

    DXCC::DXCCInitFrom(dxcc, iota);
    DXCC::GetDXCC(QStringLiteral("ZZ9XX"), isoDay("2020-01-01"));
    EXPECT_EQ(note->messages.size(), 2);
}

TEST_F(DatedFixture, DatedSearchesAndCallReaders) {
    const QDateTime at(isoDay("2007-01-01"), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(DXCC::SearchForPrefix(QStringLiteral("to"), at), QStringLiteral("DL"));
    EXPECT_EQ(DXCC::SearchForPrefix(QStringLiteral("T"), at), QString());
    EXPECT_EQ(DXCC::SearchForFullCall(QStringLiteral("k1abc/qrp"), at), QStringLiteral("VE"));
    EXPECT_EQ(DXCC::SearchForFullCall(QStringLiteral("K1ABC"), at), QString());
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("TO1ABC"), at).DXCC, QStringLiteral("DL"));

    EXPECT_EQ(DXCC::GetNumber(QStringLiteral("W1ABC/4")), 4);
    EXPECT_EQ(DXCC::GetNumber(QStringLiteral("K1ABC")), 1);
    EXPECT_EQ(DXCC::GetNumber(QStringLiteral("DL1ABC")), 1);
    EXPECT_EQ(DXCC::GetNumber(QStringLiteral("ABCDEF")), 0);
    EXPECT_EQ(DXCC::GetNumber(QStringLiteral("K")), 0);
    EXPECT_EQ(DXCC::GetFirstSuffix(QStringLiteral("R9FAB")), QStringLiteral("F"));
    EXPECT_EQ(DXCC::GetFirstSuffix(QStringLiteral("UA9FAB")), QStringLiteral("F"));
    EXPECT_EQ(DXCC::GetFirstSuffix(QStringLiteral("UA9")), QString());
}

TEST_F(DatedFixture, LoadsTablesInFileOrderWithIotaReferences) {
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 17);
    EXPECT_EQ(DXCC::DXEntry(1).DXCC, QStringLiteral("K"));
    EXPECT_EQ(DXCC::DXEntry(17).DXCC, QStringLiteral("NONE"));
    EXPECT_EQ(DXCC::DXEntry(0), Country{}); // position 0 is never filled
    EXPECT_EQ(DXCC::DXEntry(18), Country{});
    EXPECT_EQ(DXCC::FullCallCount(), 7);
    EXPECT_EQ(DXCC::FullCall(1).Pre, QStringLiteral("K1ABC/QRP"));
    // Prefixes come sorted; rows of one prefix in the file's order.
    for (qint32 i = 2; i <= DXCC::prefixcount(); ++i)
        EXPECT_LE(DXCC::Prefix(i - 1).Pre, DXCC::Prefix(i).Pre);
    qint32 to = 0;
    for (qint32 i = 1; i <= DXCC::prefixcount(); ++i)
        if (DXCC::Prefix(i).Pre == QLatin1String("TO")) to = to ? to : i;
    ASSERT_GT(to, 0);
    EXPECT_EQ(DXCC::Prefix(to).DXCC, QStringLiteral("DL"));
    EXPECT_EQ(DXCC::Prefix(to + 1).DXCC, QStringLiteral("F"));

    EXPECT_EQ(DXCC::SearchForDXCC(QStringLiteral("KH6")).Iota, QStringLiteral("OC-019"));
    EXPECT_EQ(DXCC::SearchForDXCC(QStringLiteral("K")).Iota, QStringLiteral("NA-046"));
    EXPECT_EQ(DXCC::SearchForDXCC(QStringLiteral("SV9")).Iota, QStringLiteral("EU-015"));
    EXPECT_EQ(DXCC::SearchForDXCC(QStringLiteral("NONE")).Iota, QString()); // ADIF 0: no query
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("KH6XX"), isoDay("2020-01-01")).Iota, QStringLiteral("OC-019"));
}

TEST_F(DatedFixture, EntityNumberConversions) {
    EXPECT_EQ(DXCC::GetAdifNumber(QStringLiteral("kh6")), 110);
    EXPECT_EQ(DXCC::GetAdifNumber(QString()), 0);
    EXPECT_EQ(DXCC::GetAdifNumber(QStringLiteral("XX")), 0);
    EXPECT_EQ(DXCC::ADIFtoDxcc(40), QStringLiteral("SV9"));
    EXPECT_EQ(DXCC::ADIFtoDxcc(999), QString());
    EXPECT_EQ(DXCC::ADIFtoDxcc(0), QStringLiteral("NONE")); // no test of the number itself
    const Country c = DXCC::ADIFtoCountry(110);
    EXPECT_EQ(c.DXCC, QStringLiteral("KH6"));
    EXPECT_EQ(c.Cnt, QStringLiteral("Oc"));
    EXPECT_EQ(c.Zone, 31);
    EXPECT_EQ(c.ITU, 61);
    EXPECT_EQ(c.ADIF, 110);
    EXPECT_TRUE(c.Cntry.isEmpty() && c.Locator.isEmpty() && c.Iota.isEmpty());
    Country unknown;
    unknown.DXCC = QStringLiteral("??");
    EXPECT_EQ(DXCC::ADIFtoCountry(0), unknown);
    EXPECT_EQ(DXCC::ADIFtoCountry(-3), unknown);
    EXPECT_EQ(DXCC::ADIFtoCountry(999), unknown);
    EXPECT_EQ(DXCC::AdifToDXCC(0), QStringLiteral("##"));
    EXPECT_EQ(DXCC::AdifToDXCC(999), QStringLiteral("##"));
    EXPECT_EQ(DXCC::AdifToDXCC(1), QStringLiteral("VE"));
}

// The country-list editor's build of the same rules.
TEST_F(DatedFixture, EditorVariant) {
    DXCC::SetVariant(DXCC::Variant::Editor);
    struct EditorCase {
        const char* call;
        const char* date;
        const char* key;
    };
    const EditorCase cases[] = {
        {"K1ABC/P", "2020-01-01", "K"},
        {"K1ABC/R", "2020-01-01", "UA9"}, // "/R" stays: the shorter side R is searched, area 0
        {"K1ABC/LH", "2020-01-01", "??"}, // not a suffix there: the shorter side LH
        {"K1ABC/QRPP", "2020-01-01", "??"},
        {"K1ABC/B", "2020-01-01", "K"},
        {"KH6ABC/4", "2020-01-01", "KH6"}, // a numeric suffix is not kept
        {"SV1ABC/9", "2020-01-01", "SV"},
        {"UA3ABC/9", "2020-01-01", "UA"},
        {"UA3ABC", "2020-01-01", "UA"},
        {"R7ABC", "2020-01-01", "UA9"},
        {"R9FAB", "2012-03-01", "UA9"},
        {"K1ABC/MM", "2020-01-01", "??"},
        {"DL1ABC", "1975-06-01", "DL"},
        {"TA1ABC", "2020-01-01", "TA"},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(DXCC::GetDXCC(QString::fromLatin1(c.call), isoDay(c.date)).DXCC.toStdString(), c.key);
    }
    // No zone or continent rules there.
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("TA1ABC"), isoDay("2020-01-01")).Cnt, QStringLiteral("As"));
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("W6ABC"), isoDay("2020-01-01")).Zone, 5);
    EXPECT_EQ(DXCC::ADIFtoCountry(999).DXCC, QStringLiteral("##"));

    DXCC::GetDXCC(QStringLiteral("ZZ1ABC"), isoDay("2020-01-01"));
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't find DXCC NOPE!")});
}

} // namespace
