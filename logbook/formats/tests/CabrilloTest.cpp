// Cabrillo QSO lines read by the format's template: aligned contest logs, single-spaced ones and
// the band designators of the VHF and higher bands.
#include "logbook/formats/Cabrillo.h"
#include "common/records/DXCC.h"
#include "logbook/formats/ImportRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace {

// The fields of an aligned line by their fixed columns (the first character is column 1), as the
// aligned layout of the format places them.
struct Columns {
    // band, mode and dateTime come from the program's own helpers, so a comparison with this
    // struct checks where the fields are cut. The expected bands and modes are spelled out as text
    // in the rows of CabrilloLines.
    QString qrg, band, mode, dateTime, rstTX, callsign, rstRX;
};
// A second, simpler way to read a line, used as the yardstick for ReadQSOLine. It holds only for
// lines padded to the fixed layout; a single-spaced line would be cut in the wrong places.
Columns byColumns(const QString& raw) {
    // Upper case first, because the generated lines carry the received call in lower case while
    // the stored call is expected in capitals.
    const QString line = raw.toUpper();
    // Both columns count from 1 and are included, so cols(12, 13) becomes mid(11, 2), the two
    // letters of the mode.
    auto cols = [&](int from, int to) { return line.mid(from - 1, to - from + 1).trimmed(); };
    Columns c;
    // Starts on the blank after "QSO:" and trims, so a four-digit frequency padded to " 1830"
    // gives "1830".
    c.qrg = cols(5, 10);
    c.band = DXCC::QRGtomBand(double(qint64(ImportRules::NumericValue(c.qrg))));
    c.mode = Cabrillo::ModeOfCode(cols(12, 13));
    // mid() counts from 0, unlike cols(): offset 14 is column 15, and ten characters reach column
    // 24.
    const QDate date = QDate::fromString(line.mid(14, 10), QStringLiteral("yyyy-MM-dd"));
    c.dateTime = ImportRules::SqlDateTime(date, cols(26, 27).toInt(), cols(28, 29).toInt());
    c.rstTX = cols(45, 47);
    // Column 56 is where the received call begins. Taking all text up to the next blank, not a
    // fixed width, keeps the call whole whatever its length.
    c.callsign = line.mid(55).trimmed().section(QLatin1Char(' '), 0, 0);
    c.rstRX = cols(70, 72);
    // The usual report depends on the mode code: 59 for the voice codes PH and FM, 599 for all
    // others.
    const QString code = cols(12, 13);
    const QString report = code == QLatin1String("PH") || code == QLatin1String("FM") ? QStringLiteral("59")
                                                                                      : QStringLiteral("599");
    // A report whose numeric value is 0 is replaced by the usual one for the mode, the same
    // default that the single-spaced rows below expect from the reader.
    if (ImportRules::NumericValue(c.rstRX) == 0) c.rstRX = report;
    if (ImportRules::NumericValue(c.rstTX) == 0) c.rstTX = report;
    return c;
}

// Pads but never cuts: a text wider than its width would push every later field out of its column,
// so the values used below must fit.
QString pad(const QString& text, int width, bool right = false) {
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

// Builds 2000 random aligned lines and requires ReadQSOLine, called without a contest's exchange,
// to agree with byColumns on every stored field.
TEST(Cabrillo, AlignedLinesGiveTheColumnsExactly) {
    // The fixed seed makes a build repeat its lines from run to run. Another compiler or standard
    // library may produce different ones, since neither the distribution's algorithm nor the order
    // in which the operands of + are evaluated is fixed by the language.
    std::mt19937 rng(41);
    // Both bounds are included, so the upper one is the last index of the array picked from; a
    // longer array needs its bound raised here below, or its new entries are never used.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* modes[] = {"PH", "CW", "RY", "FM", "DG"};
    const char* reports[] = {"59", "599", "5NN", "339", "57"};
    // Whole kHz, with four and five digits mixed so that the right-aligned frequency column is
    // exercised.
    const int freqs[] = {1830, 3799, 7025, 14025, 21300, 28450, 10110, 18080, 24950};
    const char* calls[] = {"HC8N", "W1AW", "DL1ABC", "JA1XYZ/P", "VK2ABC", "G4XYZ", "K9ZO", "EA8/DJ1AA"};
    for (int i = 0; i < 2000; ++i) {
        const QString mode = QString::fromLatin1(modes[pick(0, 4)]);
        // The widths add up to the columns byColumns reads: 5 for the mark, 5 for the frequency, a
        // blank, the mode in 12 and 13, the date from 15, the time from 26, the first report at
        // 45, the second call at 56 and its report at 70. Days stop at 28 so that every month has
        // a valid date. Half the lines end with a transmitter number, which must not disturb the
        // fields before it.
        const QString line = (pick(0, 3) ? QStringLiteral("QSO: ") : QStringLiteral("qso: ")) +
                             pad(QString::number(freqs[pick(0, 8)]), 5, true) + QLatin1Char(' ') + mode +
                             QLatin1Char(' ') +
                             QStringLiteral("20%1-%2-%3 ")
                                 .arg(pick(0, 24), 2, 10, QLatin1Char('0'))
                                 .arg(pick(1, 12), 2, 10, QLatin1Char('0'))
                                 .arg(pick(1, 28), 2, 10, QLatin1Char('0')) +
                             QStringLiteral("%1%2 ")
                                 .arg(pick(0, 23), 2, 10, QLatin1Char('0'))
                                 .arg(pick(0, 59), 2, 10, QLatin1Char('0')) +
                             pad(QString::fromLatin1(calls[pick(0, 7)]), 13) + QLatin1Char(' ') +
                             pad(QString::fromLatin1(reports[pick(0, 4)]), 3) + QLatin1Char(' ') +
                             pad(QString::number(pick(1, 40)), 6) + QLatin1Char(' ') +
                             pad(QString::fromLatin1(calls[pick(0, 7)]).toLower(), 13) + QLatin1Char(' ') +
                             pad(QString::fromLatin1(reports[pick(0, 4)]), 3) + QLatin1Char(' ') +
                             pad(QString::number(pick(1, 40)), 6) +
                             (pick(0, 1) ? QStringLiteral(" %1").arg(pick(0, 1)) : QString());
        const Columns want = byColumns(line);
        const Cabrillo::Line got = Cabrillo::ReadQSOLine(line);
        // A line that was not read has no fields worth comparing, so the test stops here and shows
        // the line.
        ASSERT_TRUE(got.ok) << line.toStdString();
        const std::string where = line.toStdString();
        EXPECT_EQ(got.qso.QRG, want.qrg) << where;
        EXPECT_EQ(got.qso.Band, want.band) << where;
        EXPECT_EQ(got.qso.Mode, want.mode) << where;
        EXPECT_EQ(got.qso.DateTime, want.dateTime) << where;
        EXPECT_EQ(got.qso.rstTX, want.rstTX) << where;
        EXPECT_EQ(got.qso.rstRX, want.rstRX) << where;
        EXPECT_EQ(got.qso.Callsign, want.callsign) << where;
    }
}

// One line and the QSO fields it must give. qrg is the stored text in kHz, or the field as written
// when it names no known band, such as "47G".
struct LineCase {
    const char* line;
    const char* qrg;
    const char* band;
    const char* mode;
    const char* dateTime;
    const char* call;
    const char* rstTX;
    const char* rstRX;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Without it the row would be printed as raw bytes, which here are pointers that can
// change between runs.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.call << " " << c.dateTime;
}

class CabrilloLines : public ::testing::TestWithParam<LineCase> {};

// Runs once for each row, so a failing row does not keep the others from being checked.
TEST_P(CabrilloLines, Fields) {
    const LineCase& c = GetParam();
    const Cabrillo::Line got = Cabrillo::ReadQSOLine(QString::fromLatin1(c.line));
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    EXPECT_EQ(got.qso.QRG, QString::fromLatin1(c.qrg));
    EXPECT_EQ(got.qso.Band, QString::fromLatin1(c.band));
    EXPECT_EQ(got.qso.Mode, QString::fromLatin1(c.mode));
    EXPECT_EQ(got.qso.DateTime, QString::fromLatin1(c.dateTime));
    EXPECT_EQ(got.qso.Callsign, QString::fromLatin1(c.call));
    EXPECT_EQ(got.qso.rstTX, QString::fromLatin1(c.rstTX));
    EXPECT_EQ(got.qso.rstRX, QString::fromLatin1(c.rstRX));
}

// The rows differ in how many fields follow the time. The first has seven: two halves of three and
// a transmitter number. A Sweepstakes row has ten, so the other station's call is the sixth; a VHF
// row has four, so it is the third, and with no report sent the mode supplies 59 or 599.
INSTANTIATE_TEST_SUITE_P(
    Logs, CabrilloLines,
    ::testing::Values(
        // CQ-WW, aligned, with a transmitter number.
        LineCase{"QSO:  3799 PH 1999-03-06 0711 HC8N          59  700    W1AW          59  CT     0", "3799",
                 "80m", "SSB", "1999-03-06 07:11:00", "W1AW", "59", "59"},
        LineCase{"QSO: 14025 CW 2011-11-26 2359 DL1ABC        5NN 14     k1abc         599 05", "14025",
                 "20m", "CW", "2011-11-26 23:59:00", "K1ABC", "5NN", "599"},
        // ARRL Sweepstakes, single-spaced: serial numbers are no reports.
        LineCase{"QSO: 21042 CW 2003-11-15 2102 N6TW 1 A 72 SCV K9ZO 12 B 69 IL", "21042", "15m", "CW",
                 "2003-11-15 21:02:00", "K9ZO", "599", "599"},
        LineCase{"QSO: 7150 PH 2003-11-16 0100 N6TW 911 Q 72 SCV W1AW 2 U 99 CT", "7150", "40m", "SSB",
                 "2003-11-16 01:00:00", "W1AW", "59", "59"},
        // VHF: band designators and grids.
        LineCase{"QSO: 144 PH 2010-06-19 1801 K1TEO FN31 W1AW FN31", "144000", "2m", "SSB",
                 "2010-06-19 18:01:00", "W1AW", "59", "59"},
        LineCase{"QSO: 50 CW 2010-06-19 1802 K1TEO FN31 W1AW FN31", "50100", "6m", "CW",
                 "2010-06-19 18:02:00", "W1AW", "599", "599"},
        LineCase{"qso: 1.2g fm 2010-06-19 1803 K1TEO FN31 W1AW FN31", "1240000", "23cm", "FM",
                 "2010-06-19 18:03:00", "W1AW", "59", "59"},
        LineCase{"QSO: 47G CW 2010-06-19 1804 K1TEO FN31 W1AW FN31", "47G", "??", "CW", "2010-06-19 18:04:00",
                 "W1AW", "599", "599"},
        // RTTY, digital, tabs between fields.
        LineCase{"QSO:\t14080\tRY\t2012-01-01\t0000\tDL1ABC\t599\t14\tG4XYZ\t599\t14", "14080", "20m", "RTTY",
                 "2012-01-01 00:00:00", "G4XYZ", "599", "599"},
        LineCase{"QSO: 14074 DG 2012-01-01 0001 DL1ABC 599 14 G4XYZ 599 14", "14074", "20m", "",
                 "2012-01-01 00:01:00", "G4XYZ", "599", "599"}),
    // Named by the row and its call: the same name in every run.
    [](const ::testing::TestParamInfo<LineCase>& info) {
        // GoogleTest requires unique names made of letters, digits and underscores. The index
        // separates rows with the same call, as in Line0_W1AW and Line3_W1AW; a call with a slash
        // would not be accepted here.
        return "Line" + std::to_string(info.index) + "_" + info.param.call;
    });

TEST(Cabrillo, BandDesignators) {
    const struct {
        const char* field;
        // The log's own band names, not those of ADIF: 24G is "1.2cm" here, which the ADIF
        // writer's tests expect to be exported as 1.25cm.
        const char* band;
        const char* qrg;
    } cases[] = {
        {"50", "6m", "50100"},       {"70", "4m", "70000"},       {"144", "2m", "144000"},
        {"222", "1.25m", "222000"},  {"432", "70cm", "432000"},   {"902", "33cm", "902000"},
        {"1.2G", "23cm", "1240000"}, {"2.3G", "13cm", "2320000"}, {"3.4G", "9cm", "3400000"},
        {"5.7G", "6cm", "5700000"},  {"10G", "3cm", "10000000"},  {"24G", "1.2cm", "24000000"},
        {"14025", "20m", "14025"},   {"50150", "6m", "50150"},    {"7", "??", "7"},
        {"LIGHT", "??", "LIGHT"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a value left by the row before cannot pass for this one's result.
        QString qrg;
        EXPECT_EQ(Cabrillo::BandOfFrequency(QString::fromLatin1(c.field), &qrg), QString::fromLatin1(c.band))
            << c.field;
        EXPECT_EQ(qrg, QString::fromLatin1(c.qrg)) << c.field;
    }
}

// Each line breaks one field and must name that field in its error: month 13, a two-digit year,
// hour 24 with minute 60, a time of three digits, a letter in the time, and no second station at
// all.
TEST(Cabrillo, LinesThatDoNotRead) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"QSO: 14025 CW 2011-13-01 1200 DL1ABC 599 14 K1ABC 599 05", "Bad date"},
        {"QSO: 14025 CW 11-11-26 1200 DL1ABC 599 14 K1ABC 599 05", "Bad date"},
        {"QSO: 14025 CW 2011-11-26 2460 DL1ABC 599 14 K1ABC 599 05", "Bad time"},
        {"QSO: 14025 CW 2011-11-26 123 DL1ABC 599 14 K1ABC 599 05", "Bad time"},
        {"QSO: 14025 CW 2011-11-26 12a0 DL1ABC 599 14 K1ABC 599 05", "Bad time"},
        {"QSO: 14025 CW 2011-11-26 1200 DL1ABC", "Too few fields"},
    };
    for (const auto& c : cases) {
        const Cabrillo::Line got = Cabrillo::ReadQSOLine(QString::fromLatin1(c.line));
        EXPECT_FALSE(got.ok) << c.line;
        EXPECT_EQ(got.error, QString::fromLatin1(c.error)) << c.line;
    }
}

// The mark may have blanks before it and any letter case, but must open the line and include its
// colon. Of the six marks in the counted text, only those before a, c and e qualify: b follows
// "X-", d stands in the middle of a line, and the last has no colon.
TEST(Cabrillo, QSOLinesAndMarks) {
    EXPECT_TRUE(Cabrillo::IsQSOLine(u"QSO: 14025"));
    EXPECT_TRUE(Cabrillo::IsQSOLine(u"qSo: 14025"));
    EXPECT_TRUE(Cabrillo::IsQSOLine(u"  \tQSO: 14025"));
    EXPECT_FALSE(Cabrillo::IsQSOLine(u"X-QSO: 14025"));
    EXPECT_FALSE(Cabrillo::IsQSOLine(u"QSO"));
    // The count is that of the lines the import reads, so the two agree.
    EXPECT_EQ(Cabrillo::CountQSOMarks(u"QSO: a\nX-QSO: b\nqso: c SOAPBOX: qSo: d\n   QSO: e\nQSO"), 3);
    // The contest name comes back trimmed and in capitals, the form in which the names are given
    // to ExchangeOfContest below; any other header line gives an empty string.
    EXPECT_EQ(Cabrillo::ContestOfHeader(u"CONTEST: arrl-ss-cw "), QStringLiteral("ARRL-SS-CW"));
    EXPECT_EQ(Cabrillo::ContestOfHeader(u"CATEGORY: SINGLE-OP"), QString());
}

// Lines of the published form, each stored field against the expected row, and the lines that
// must be rejected with their reasons.
TEST(Cabrillo, ContestExchanges) {
    using X = Cabrillo::Exchange;
    // Three of the rejected rows show how the halves are judged. "DL1AUD 599 14 K9MIS 599" leaves
    // the second half one field short. "DL1AUD 599 14 599 14 X" has six fields and would split
    // evenly, but a report stands where the second call belongs.
    const struct {
        const char* contest; // the header's CONTEST: ("" none)
        const char* line;
        const char* call;   // empty: rejected with `error`
        const char* rstTX;
        const char* rstRX;
        // The prefix follows the call area in use: RD3ARX/0/P counts as RD0, since the "/0"
        // replaces the 3 and the "/P" adds nothing.
        const char* prefix;
        const char* error;
    } cases[] = {
        // CQ WW: report and zone, aligned and single-spaced, with a transmitter number.
        {"CQ-WW-CW", "QSO:  3799 CW 1999-03-06 0711 HC8N          579 10     W1AW          589 05     0", "W1AW",
         "579", "589", "W1", ""},
        {"CQ-WW-SSB", "QSO: 14200 PH 2024-10-26 0001 DL1AUD 57 14 K9MIS 58 4", "K9MIS", "57", "58", "K9", ""},
        // ARRL DX: report and state or power.
        {"ARRL-DX-CW", "QSO: 14030 CW 2024-02-17 0010 DL1AUD 599 100 K9MIS 579 IL", "K9MIS", "599", "579", "K9",
         ""},
        {"", "QSO: 21250 PH 2024-03-02 1500 W1AW 59 CT DL1AUD 55 KW", "DL1AUD", "59", "55", "DL1", ""},
        // Sweepstakes: serial, precedence, check, section; a three-digit serial is no report.
        {"ARRL-SS-CW", "QSO: 14034 CW 1997-11-01 2110 N5KO 2 B 74 STX W1AW 123 U 36 CT", "W1AW", "599", "599",
         "W1", ""},
        {"", "QSO: 14034 CW 1997-11-01 2111 N5KO 3 B 74 STX K9MIS 345 A 99 IL", "K9MIS", "599", "599", "K9", ""},
        {"", "  QSO: 7040 CW 1997-11-01 2112 N5KO 4 B 74 STX W9XYZ 599 Q 01 WI", "W9XYZ", "599", "599", "W9", ""},
        // WPX: report and serial.
        {"CQ-WPX-CW", "QSO: 7005 CW 2024-05-25 0000 DL1AUD 599 1 JA1XYZ 599 123", "JA1XYZ", "599", "599", "JA1",
         ""},
        {"CQ-WPX-SSB", "QSO: 7150 PH 2024-03-30 0001 DL1AUD 59 2 RD3ARX/0/P 57 999 1", "RD3ARX/0/P", "59", "57",
         "RD0", ""},
        // RTTY and SSB reports without a contest.
        {"", "QSO: 14085 RY 2024-09-28 1200 DL1AUD 599 14 G4XYZ 579 GA", "G4XYZ", "599", "579", "G4", ""},
        {"", "QSO: 3750 PH 2024-09-28 1201 DL1AUD 59 001 F5ABC 44 034", "F5ABC", "59", "44", "F5", ""},
        // Leading blanks.
        {"", "   QSO: 14025 CW 2011-11-26 0001 DL1ABC 599 14 F5ABC 599 14", "F5ABC", "599", "599", "F5", ""},
        // A received exchange missing: the halves do not match.
        {"", "QSO: 14030 CW 2024-02-10 1206 DL1AUD 599 14 K9MIS 599", "", "", "", "",
         "Sent and received exchanges do not match"},
        {"CQ-WW-CW", "QSO: 14030 CW 2024-02-10 1207 DL1AUD 599 14 K9MIS", "", "", "", "",
         "Sent and received exchanges do not match"},
        {"", "QSO: 14030 CW 2024-02-10 1208 DL1AUD 599 14 599 14 X", "", "", "", "",
         "Sent and received exchanges do not match"},
        // A date with a sign, a year of five digits.
        {"", "QSO: 14030 CW -2011-11-24 1206 DL1AUD 599 14 K9MIS 599 05", "", "", "", "", "Bad date"},
        {"", "QSO: 14030 CW +2011-11-24 1206 DL1AUD 599 14 K9MIS 599 05", "", "", "", "", "Bad date"},
    };
    for (const auto& c : cases) {
        // The contest decides how the exchange is read, so it is looked up before the line, in the
        // order in which a log gives them: header first, QSO lines after.
        const auto exchange = Cabrillo::ExchangeOfContest(QString::fromLatin1(c.contest));
        const Cabrillo::Line got = Cabrillo::ReadQSOLine(QString::fromLatin1(c.line), exchange);
        const std::string where = c.line;
        // An empty call marks a row that must be rejected; only its error is compared, and the
        // loop goes on to the next row.
        if (!*c.call) {
            EXPECT_FALSE(got.ok) << where;
            EXPECT_EQ(got.error, QString::fromLatin1(c.error)) << where;
            continue;
        }
        ASSERT_TRUE(got.ok) << where << ": " << got.error.toStdString();
        EXPECT_EQ(got.qso.Callsign, QString::fromLatin1(c.call)) << where;
        EXPECT_EQ(got.qso.rstTX, QString::fromLatin1(c.rstTX)) << where;
        EXPECT_EQ(got.qso.rstRX, QString::fromLatin1(c.rstRX)) << where;
        EXPECT_EQ(got.qso.Prefix, QString::fromLatin1(c.prefix)) << where;
    }
    // The three outcomes: Sweepstakes sends no report, CQ WW sends one, and for a contest name
    // that is not known the shape of the line has to decide.
    EXPECT_EQ(Cabrillo::ExchangeOfContest(u"ARRL-SS-SSB"), X::WithoutReport);
    EXPECT_EQ(Cabrillo::ExchangeOfContest(u"CQ-WW-RTTY"), X::WithReport);
    EXPECT_EQ(Cabrillo::ExchangeOfContest(u"MY-CLUB-SPRINT"), X::ByShape);
}

// A frequency beyond every band (and beyond a whole number of kHz) is no band, never a conversion
// out of range.
TEST(Cabrillo, HugeFrequencies) {
    // 9223372036854775808 is 2^63, one more than a qint64 can hold, and converting a double that
    // large to an integer is undefined in C++. "-14025" has the digits of a 20m frequency, so the
    // sign must not be dropped.
    for (const char* f : {"99999999999999999999", "1e300", "9223372036854775808", "-14025"}) {
        QString qrg;
        EXPECT_EQ(Cabrillo::BandOfFrequency(QString::fromLatin1(f), &qrg), QStringLiteral("??")) << f;
    }
    // The same through a whole line: an impossible frequency costs the QSO its band, not its place
    // in the import.
    const Cabrillo::Line got =
        Cabrillo::ReadQSOLine(u"QSO: 99999999999999999999 CW 2011-11-24 1206 DL1AUD 599 14 K9MIS 599 05");
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.qso.Band, QStringLiteral("??"));
}

} // namespace
