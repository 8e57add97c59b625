// An ADIF import of QSOs that only a band plan taking in every IARU region's allocation holds
// (75 m phone, the top of 160 m and 40 m, 6 m CW below 50.080 MHz, FM on 6 m, 2 m and 70 cm),
// into a real log on the default band plan.
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

using Imports::AdifImportRun;
using Imports::Entry;
using importtest::ImportTest;

namespace {

using AdifImportBandPlanTest = ImportTest;

TEST_F(AdifImportBandPlanTest, QsosOfEveryRegionsAllocationsAreTakenOnTheirBands) {
    struct Case {
        const char* call;
        const char* freq; // MHz, as the file gives it
        const char* mode;
        const char* band; // nullptr: refused
    };
    const Case cases[] = {
        {"W1AAA", "1.834", "CW", "160m"},   {"W1AAB", "1.960", "SSB", "160m"},
        {"W1AAC", "3.850", "SSB", "80m"},   {"W1AAD", "7.250", "SSB", "40m"},
        {"W1AAE", "50.050", "CW", "6m"},    {"W1AAF", "52.525", "FM", "6m"},
        {"W1AAG", "146.520", "FM", "2m"},   {"W1AAH", "446.000", "FM", "70cm"},
        {"W1AAI", "26.000", "AM", nullptr},
    };
    QByteArray text = "<ADIF_VER:5>3.1.4 <eoh>\n";
    QStringList expected;
    int minute = 0;
    for (const Case& c : cases) {
        const QByteArray call(c.call), freq(c.freq), mode(c.mode);
        text += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                " <QSO_DATE:8>20240301 <TIME_ON:4>12" + QByteArray::number(10 + minute++) +
                " <FREQ:" + QByteArray::number(freq.size()) + ">" + freq +
                " <MODE:" + QByteArray::number(mode.size()) + ">" + mode + " <eor>\n";
        if (c.band)
            expected << QStringLiteral("%1|%2|%3")
                            .arg(c.call, c.band, QString::number(freq.toDouble() * 1000, 'f', 1));
    }
    AdifImportRun::Options o;
    o.noDupes = true;
    AdifImportRun run(writeFile(QStringLiteral("na.adi"), text), o);
    runToEnd(run);

    EXPECT_EQ(run.counts().read, 9);
    EXPECT_EQ(run.counts().imported, 8);
    EXPECT_EQ(run.counts().rejected, 1);
    const QStringList rejected = texts(run, Entry::Kind::Rejected);
    ASSERT_EQ(rejected.size(), 1) << rejected.join('\n').toStdString();
    EXPECT_TRUE(rejected.at(0).startsWith(QStringLiteral("Frequency is out of range: <CALL:5>W1AAI")))
        << rejected.at(0).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select callsign, band, qrg from logbook order by callsign")), expected);
}

} // namespace
