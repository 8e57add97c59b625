// Cabrillo QSO lines read by the format's template: aligned contest logs, single-spaced ones and
// the band designators of the VHF and higher bands.
#include "logbook/formats/Cabrillo.h"
#include "common/records/DXCC.h"
#include "logbook/formats/ImportRules.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The fields of an aligned line by their fixed columns (the first character is column 1), as the
// aligned layout of the format places them.
struct Columns {
    QString qrg, band, mode, dateTime, rstTX, callsign, rstRX;
};
Columns byColumns(const QString& raw) {
    const QString line = raw.toUpper();
    auto cols = [&](int from, int to) { return line.mid(from - 1, to - from + 1).trimmed(); };
    Columns c;
    c.qrg = cols(5, 10);
    c.band = DXCC::QRGtomBand(double(qint64(ImportRules::NumericValue(c.qrg))));
    c.mode = Cabrillo::ModeOfCode(cols(12, 13));
    const QDate date = QDate::fromString(line.mid(14, 10), QStringLiteral("yyyy-MM-dd"));
    c.dateTime = ImportRules::SqlDateTime(date, cols(26, 27).toInt(), cols(28, 29).toInt());
    c.rstTX = cols(45, 47);
    c.callsign = line.mid(55).trimmed().section(QLatin1Char(' '), 0, 0);
    c.rstRX = cols(70, 72);
    const QString code = cols(12, 13);
    const QString report = code == QLatin1String("PH") || code == QLatin1String("FM") ? QStringLiteral("59")
                                                                                      : QStringLiteral("599");
    if (ImportRules::NumericValue(c.rstRX) == 0) c.rstRX = report;
    if (ImportRules::NumericValue(c.rstTX) == 0) c.rstTX = report;
    return c;
}

QString pad(const QString& text, int width, bool right = false) {
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

TEST(Cabrillo, AlignedLinesGiveTheColumnsExactly) {
    std::mt19937 rng(41);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* modes[] = {"PH", "CW", "RY", "FM", "DG"};
    const char* reports[] = {"59", "599", "5NN", "339", "57"};
    const int freqs[] = {1830, 3799, 7025, 14025, 21300, 28450, 10110, 18080, 24950};
    const char* calls[] = {"HC8N", "W1AW", "DL1ABC", "JA1XYZ/P", "VK2ABC", "G4XYZ", "K9ZO", "EA8/DJ1AA"};
    for (int i = 0; i < 2000; ++i) {
        const QString mode = QString::fromLatin1(modes[pick(0, 4)]);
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

class CabrilloLines : public ::testing::TestWithParam<LineCase> {};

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
                 "2012-01-01 00:01:00", "G4XYZ", "599", "599"}));

TEST(Cabrillo, BandDesignators) {
    const struct {
        const char* field;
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
        QString qrg;
        EXPECT_EQ(Cabrillo::BandOfFrequency(QString::fromLatin1(c.field), &qrg), QString::fromLatin1(c.band))
            << c.field;
        EXPECT_EQ(qrg, QString::fromLatin1(c.qrg)) << c.field;
    }
}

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

TEST(Cabrillo, QSOLinesAndMarks) {
    EXPECT_TRUE(Cabrillo::IsQSOLine(u"QSO: 14025"));
    EXPECT_TRUE(Cabrillo::IsQSOLine(u"qSo: 14025"));
    EXPECT_FALSE(Cabrillo::IsQSOLine(u"X-QSO: 14025"));
    EXPECT_FALSE(Cabrillo::IsQSOLine(u"QSO"));
    EXPECT_EQ(Cabrillo::CountQSOMarks(u"QSO: a\nX-QSO: b\nqso: c SOAPBOX: qSo: d\nQSO"), 4);
}

} // namespace
