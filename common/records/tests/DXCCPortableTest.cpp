// Calls worked away from home against a small hand-written country data file: operating
// suffixes that mean no entity, the prefix a station works under, zones out of range, sides of
// equal length, Kaliningrad by area suffix, blanks around calls and dated entity periods.
#include "testing/RecordingNotifier.h"
#include "common/records/tests/RecordsTestSupport.h"

namespace {

class PortableFixture : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        DXCC::DXCCInitFrom(fixtureDb(dir, QStringLiteral("portable.sql"), QStringLiteral("DXCC.rsd")),
                           QString());
        ASSERT_TRUE(note->messages.isEmpty()) << note->messages.join('|').toStdString();
    }
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
};

const ResolveCase cases[] = {
    // maritime and aeronautical mobile: no entity, wherever the suffix stands
    {"K1ABC/MM/P", "2020-01-01", "??", 0, 0, 0, "??", ""},
    {"K1ABC/P/MM", "2020-01-01", "??", 0, 0, 0, "??", ""},
    {"G/K1ABC/MM", "2020-01-01", "??", 0, 0, 0, "??", ""},
    {"K1ABC/AM", "2020-01-01", "??", 0, 0, 0, "??", ""}, // also when a full call names it
    {"k1abc/am/p", "2020-01-01", "??", 0, 0, 0, "??", ""},
    {"K1ABC/A", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"}, // other suffixes keep the call's own
    // zones and continent of the prefix the station works under
    {"LY6A/VE3", "2020-01-01", "VE", 1, 4, 4, "NA", "EO70BK"},
    {"2E0LKC/VE3", "2020-01-01", "VE", 1, 4, 4, "NA", "EO70BK"},
    {"VE3/LY6A", "2020-01-01", "VE", 1, 4, 4, "NA", "EO70BK"},
    {"W6ABC/TA1", "2020-01-01", "TA", 390, 20, 39, "Eu", nullptr},
    {"TA1ABC/W6", "2020-01-01", "K", 291, 3, 6, "NA", "CM98HF"},
    // zones out of range fall back to the entity's, or to none
    {"K1ABC/VE0", "2020-01-01", "VE", 1, 5, 9, "NA", "EO22QD"},
    {"UA0/DL1ABC", "2020-01-01", "UA9", 15, 19, 30, "As", "NO15LL"},
    {"XX1ABC", "2020-01-01", "XX", 999, 0, 0, "Eu", nullptr},
    // sides of equal length: the one that is itself a prefix wins, else the first
    {"OT7T/VP2E", "2020-01-01", "VP2E", 12, 8, 11, "NA", nullptr},
    {"WT1R/VP2E", "2020-01-01", "VP2E", 12, 8, 11, "NA", nullptr},
    {"P3F/KH6", "2020-01-01", "KH6", 110, 31, 61, "Oc", nullptr},
    {"KH6/P3F", "2020-01-01", "KH6", 110, 31, 61, "Oc", nullptr},
    {"VP2E/OT7T", "2020-01-01", "VP2E", 12, 8, 11, "NA", nullptr},
    {"W6AB/OT7T", "2020-01-01", "K", 291, 3, 6, "NA", "CM98HF"},
    {"OT7T/VP2M", "1975-06-01", "VP2E", 12, 8, 11, "NA", nullptr}, // listed as of 1978
    // Kaliningrad by area suffix, and out of it
    {"RA3DSV/2", "2020-01-01", "UA2", 126, 15, 29, "Eu", nullptr},
    {"UA9ABC/2", "2020-01-01", "UA2", 126, 15, 29, "Eu", nullptr},
    {"UA2ABC", "2020-01-01", "UA2", 126, 15, 29, "Eu", nullptr},
    {"UA2ABC/3", "2020-01-01", "UA", 54, 16, 29, "Eu", "KO85LL"},
    {"UA2ABC/9", "2020-01-01", "UA9", 15, 17, 30, "As", "LO84LL"},
    {"RA3DSV/20", "2020-01-01", "UA", 54, 16, 29, "Eu", "KO85LL"},
    // blanks around the call
    {" K1ABC", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"K1ABC  ", "2020-01-01", "K", 291, 5, 8, "NA", "FN65AA"},
    {"\tLY6A/VE3\n", "2020-01-01", "VE", 1, 4, 4, "NA", "EO70BK"},
    {"  ", "2020-01-01", "??", 0, 0, 0, "??", ""},
    // one prefix, two entities by date
    {"OK1ABC", "1980-01-01", "OK/C", 218, 15, 28, "Eu", nullptr},
    {"OK1ABC", "1992-12-31", "OK/C", 218, 15, 28, "Eu", nullptr},
    {"OK1ABC", "1993-01-01", "OK", 503, 15, 28, "Eu", nullptr},
};

TEST_F(PortableFixture, ResolvesCallsWorkedAwayFromHome) {
    for (const ResolveCase& c : cases)
        expectResolves(c);
    EXPECT_TRUE(note->messages.isEmpty());
}

TEST_F(PortableFixture, EditorVariantSharesTheSuffixAndSideRules) {
    DXCC::SetVariant(DXCC::Variant::Editor);
    const std::pair<const char*, const char*> editorCases[] = {
        {"K1ABC/MM/P", "??"}, {"K1ABC/AM", "??"}, {"OT7T/VP2E", "VP2E"},
        {" K1ABC ", "K"},     {"RA3DSV/2", "UA"}, // the editor keeps no numeric suffix
    };
    for (const auto& [call, key] : editorCases)
        EXPECT_EQ(DXCC::GetDXCC(QString::fromLatin1(call), isoDay("2020-01-01")).DXCC.toStdString(), key)
            << call;
}

TEST_F(PortableFixture, KeysSortedForTheCountryFilters) {
    EXPECT_EQ(DXCC::DXEntry(1).DXCC, QStringLiteral("##"));
    const QStringList keys = DXCC::SortedKeys();
    EXPECT_EQ(keys, (QStringList{"##", "5B", "G", "K", "KH6", "LY", "OK", "OK/C", "ON", "TA", "UA", "UA2",
                                 "UA9", "VE", "VP2E", "XX"}));
    EXPECT_EQ(keys.size(), DXCC::dxcount());
}

} // namespace
