// Band, mode-class and continent numbering and the band plan.
#include "common/records/tests/RecordsTestSupport.h"

namespace {

using Bands = RecordsTest;

// A frequency's band, mode class and default mode by the band plan in force.
struct BandCase {
    double kHz;
    qint32 band;
    qint32 modeClass;
    const char* mode;
};
void expectBands(std::initializer_list<BandCase> cases) {
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(DXCC::QRGtoxBand(c.kHz), c.band);
        EXPECT_EQ(DXCC::QRGtoxMode(c.kHz), c.modeClass);
        EXPECT_EQ(DXCC::QRGtoMode(c.kHz).toStdString(), c.mode);
    }
}

TEST_F(Bands, NamesIndexesAndDefaultFrequencies) {
    const char* names[] = {"160m", "80m",   "40m", "30m",  "20m",   "17m",   "15m",  "12m",
                           "10m",  "6m",    "2m",  "70cm", "23cm",  "13cm",  "9cm",  "6cm",
                           "3cm",  "1.2cm", "60m", "4m",   "1.25m", "2.2km", "630m", "33cm"};
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(DXCC::XtoMband(i), QLatin1String(names[i - 1]));
        EXPECT_EQ(DXCC::mBandtox(QLatin1String(names[i - 1])), i);
        // Each band's default frequency lies in that band by the default plan.
        EXPECT_EQ(DXCC::QRGtoxBand(DXCC::mBandToQRG(QLatin1String(names[i - 1])).toDouble()), i)
            << names[i - 1];
    }
    EXPECT_EQ(DXCC::mBandtox(QStringLiteral("20M")), 5);
    EXPECT_EQ(DXCC::mBandtox(QStringLiteral("20 m")), 0);
    EXPECT_EQ(DXCC::XtoMband(0), QStringLiteral("??"));
    EXPECT_EQ(DXCC::XtoMband(25), QStringLiteral("??"));
    EXPECT_EQ(DXCC::mBandToQRG(QStringLiteral("70cm")), QStringLiteral("432000"));
    EXPECT_EQ(DXCC::mBandToQRG(QStringLiteral("11m")), QString());
}

TEST_F(Bands, FrequencyToBandModeClassAndMode) {
    expectBands({
        {14000, 5, 1, "CW"},    {14067.9, 5, 1, "CW"},   {14068, 5, 2, "RTTY"},  {14100, 5, 3, "USB"},
        {14350, 5, 3, "USB"},   {14350.001, -1, -1, ""}, {7150, 3, 3, "LSB"},    {3700, 2, 3, "LSB"},
        {10140, 4, 2, "RTTY"},  {10150, 4, 3, "USB"},    {1835, 1, 3, "LSB"},    {1820, 1, 1, "CW"},
        {5350, 19, -1, ""},     {1296000, 13, -1, ""},   {915000, 24, -1, ""},   {136, 22, -1, ""},
        {10368000, 17, -1, ""}, {475, 23, -1, ""},       {50200, 10, 2, "RTTY"}, {50080, 10, 1, "CW"},
        {0, -1, -1, ""},
    });
    EXPECT_EQ(DXCC::QRGtomBand(14200), QStringLiteral("20m"));
    EXPECT_EQ(DXCC::QRGtomBand(27000), QStringLiteral("??"));
}

// The default plan's outer edges take in each band's allocation in every IARU region; the
// segment edges inside are the ones the plan always had.
TEST_F(Bands, DefaultPlanHoldsEveryRegionsAllocation) {
    expectBands({
        {1799.9, -1, -1, ""},   {1800, 1, 1, "CW"},     {1834, 1, 1, "CW"},     {1960, 1, 3, "LSB"},
        {2000, 1, 3, "LSB"},    {2000.1, -1, -1, ""},   {3850, 2, 3, "LSB"},    {3999, 2, 3, "LSB"},
        {4000, 2, 3, "LSB"},    {4000.1, -1, -1, ""},   {7250, 3, 3, "LSB"},    {7300, 3, 3, "LSB"},
        {7300.1, -1, -1, ""},   {49999.9, -1, -1, ""},  {50000, 10, 1, "CW"},   {50050, 10, 1, "CW"},
        {50149.9, 10, 1, "CW"}, {50150, 10, 2, "RTTY"}, {52525, 10, 3, "USB"},  {54000, 10, 3, "USB"},
        {54000.1, -1, -1, ""},  {143999.9, -1, -1, ""}, {146520, 11, 3, "USB"}, {148000, 11, 3, "USB"},
        {148000.1, -1, -1, ""}, {419999.9, -1, -1, ""}, {420000, 12, 1, "CW"},  {432100, 12, 3, "USB"},
        {446000, 12, 3, "USB"}, {450000, 12, 3, "USB"}, {450000.1, -1, -1, ""}, {26000, -1, -1, ""},
    });
}

TEST_F(Bands, UserBandPlanIsSearchedInOrderAndCanBeReset) {
    DXCC::qrg[5][1] = 14000;
    DXCC::qrg[5][4] = 14400;
    DXCC::qrgtwo[7][1] = 14300; // overlaps 20m: the earlier band wins
    DXCC::qrgtwo[7][2] = 14500;
    EXPECT_EQ(DXCC::QRGtoxBand(14380), 5);
    EXPECT_EQ(DXCC::QRGtoxBand(14450), 19);
    DXCC::ResetBandPlan();
    EXPECT_EQ(DXCC::QRGtoxBand(14380), -1);
    EXPECT_EQ(DXCC::qrg[5][2], DXCC::Defaultqrg[5][2]);
}

TEST_F(Bands, ModeClassesAndContinents) {
    EXPECT_EQ(DXCC::ModeToxMode(QStringLiteral("CW")), 1);
    EXPECT_EQ(DXCC::ModeToxMode(QStringLiteral("usb")), 3);
    EXPECT_EQ(DXCC::ModeToxMode(QStringLiteral("FM")), 3);
    EXPECT_EQ(DXCC::ModeToxMode(QStringLiteral("CW-R")), 2);
    EXPECT_EQ(DXCC::ModeToxMode(QStringLiteral("FT8")), 2);
    EXPECT_EQ(DXCC::ModeToxMode(QString()), 2);
    EXPECT_EQ(DXCC::xToMode(1), QStringLiteral("CW"));
    EXPECT_EQ(DXCC::xToMode(2), QStringLiteral("Digi"));
    EXPECT_EQ(DXCC::xToMode(3), QStringLiteral("Phone"));
    EXPECT_EQ(DXCC::xToMode(0), QStringLiteral("????"));
    const char* cont[] = {"Eu", "NA", "SA", "Af", "As", "Oc", "An"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(DXCC::ContToX(QLatin1String(cont[i])), i + 1);
    EXPECT_EQ(DXCC::ContToX(QStringLiteral("eu")), 1);
    EXPECT_EQ(DXCC::ContToX(QStringLiteral("??")), -1);
}

TEST_F(Bands, EmptyTablesConvertNothing) {
    EXPECT_EQ(DXCC::GetAdifNumber(QStringLiteral("DL")), 0);
    EXPECT_EQ(DXCC::ADIFtoDxcc(230), QString());
    EXPECT_EQ(DXCC::ADIFtoCountry(230).DXCC, QStringLiteral("??"));
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("DL1ABC"), QDate(2020, 1, 1)), DXCC::UnknownCountry());
}

} // namespace
