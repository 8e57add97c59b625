// The record reader, the record splitter and the file reader.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QTemporaryDir>

namespace {

using AdifReaderTest = AdifTest;

const QString kBase = "<qso_date:8>20240305 <time_on:4>1407 <call:5>dl1ab <mode:2>CW ";

QSO read(const QString& text) {
    return ADIF::GetADIFQSO(text);
}

TEST_F(AdifReaderTest, EveryFailureTextKeepsWhatWasRead) {
    struct Case {
        QString record;
        const char* reason;
    } cases[] = {
        {"<time_on:4>1200 <call:5>DL1AB <mode:2>CW <band:3>20m <eor>", "Date not found"},
        {"<qso_date:8>20240101 <call:5>DL1AB <mode:2>CW <band:3>20m <eor>", "Time not found"},
        {"<qso_date:8>20240101 <time_on:4>1200 <mode:2>CW <band:3>20m <eor>", "Callsign not found"},
        {"<qso_date:8>20240101 <time_on:4>1200 <call:5>DL1AB <band:3>20m <eor>", "Mode not found"},
        {kBase + "<band:2>8m <eor>", "Band is out of range"}, // a band ADIF has and the log has not
        {kBase + "<band:3>99m <eor>", "Band is out of range"},
        {kBase + "<freq:4>40.5 <eor>", "Frequency is out of range"},
        {kBase + "<freq:3>3.0 <eor>", "Frequency is out of range"},
        {kBase + "<eor>", "Frequency/Band not found"},
        {kBase + "<freq:1>0 <eor>", "Frequency/Band not found"},
        {kBase + "<band:3>40m <freq:4>14.2 <name:3>Udo <eor>", "Band/Frequency disagree"},
        {"<qso_date:8>20230230 <time_on:4>1200 <call:5>DL1AB <mode:2>CW <band:3>20m", "Date is invalid"},
        {"<qso_date:8>2023011X <time_on:4>1200 <call:5>DL1AB <mode:2>CW <band:3>20m", "Date is invalid"},
        {"<qso_date:6>202301 <time_on:4>1200 <call:5>DL1AB <mode:2>CW <band:3>20m", "Date is invalid"},
        {"<qso_date:8>20230101 <time_on:4>2561 <call:5>DL1AB <mode:2>CW <band:3>20m", "Time is invalid"},
        {"<qso_date:8>20230101 <time_on:2>12 <call:5>DL1AB <mode:2>CW <band:3>20m", "Time is invalid"},
    };
    for (const Case& c : cases) {
        const QSO q = read(c.record);
        EXPECT_EQ(q.id, -1) << c.record;
        EXPECT_EQ(q.note, QLatin1String(c.reason)) << c.record;
        ASSERT_TRUE(q.dxcc);
    }
    // The last check comes after every field was read, the others stop where they fail.
    const QSO disagree = read(cases[10].record);
    EXPECT_EQ(disagree.Name, "Udo");
    EXPECT_EQ(disagree.Callsign, "DL1AB");
    EXPECT_EQ(disagree.QRG, "14200.0");
    const QSO noMode = read(cases[3].record);
    EXPECT_EQ(noMode.Callsign, "DL1AB");
    EXPECT_EQ(noMode.DateTime, "2024-01-01 12:00:00");
    EXPECT_TRUE(noMode.Band.isEmpty());
}

TEST_F(AdifReaderTest, FieldConversions) {
    struct Case {
        QString record;
        std::function<void(const QSO&)> check;
    };
    const Case cases[] = {
        {"<QSO_DATE:8>20240305 <TIME_ON:6>140709 <CALL:5>dl1ab <MODE:2>cw <BAND:3>20M",
         [](const QSO& q) {
             EXPECT_EQ(q.id, 0);
             EXPECT_EQ(q.Callsign, "DL1AB");
             EXPECT_EQ(q.Prefix, "DL1");
             EXPECT_EQ(q.DateTime, "2024-03-05 14:07:09");
             EXPECT_EQ(q.Mode, "CW");
             EXPECT_EQ(q.Band, "20m");
             EXPECT_EQ(q.QRG, "14000");
             EXPECT_EQ(q.rstRX, "599");
             EXPECT_EQ(q.LotWQSL, "W");
             EXPECT_EQ(q.eQSL, "W");
             EXPECT_TRUE(q.QSL.isEmpty());
             EXPECT_EQ(q.dxcc->ADIF, -1);
         }},
        // a type indicator after the length changes nothing, seconds included
        {"<qso_date:8:d>20240305 <time_on:6:t>140709 <call:5:s>dl1ab <mode:2>CW <freq:6:n>14.025",
         [](const QSO& q) {
             EXPECT_EQ(q.Callsign, "DL1AB");
             EXPECT_EQ(q.DateTime, "2024-03-05 14:07:09");
             EXPECT_EQ(q.QRG, "14025.0");
             EXPECT_EQ(q.Band, "20m");
         }},
        // a tag inside a comment is text of the comment
        {"<comment:16>was <call:3>XX1 <qso_date:8>20240305 <time_on:4>1407 <call:5>K1ABC <mode:2>CW "
         "<band:2>6m",
         [](const QSO& q) {
             EXPECT_EQ(q.Callsign, "K1ABC");
             EXPECT_EQ(q.note, "was <call:3>XX1 ");
         }},
        {"<qso_date:8>20240305 <time_off:6>235959 <call:3>K1A <mode:3>SSB <submode:3>usb <band:3>80m",
         [](const QSO& q) {
             EXPECT_EQ(q.DateTime, "2024-03-05 23:59:59");
             EXPECT_EQ(q.Mode, "USB");
             EXPECT_EQ(q.rstTX, "599");
         }},
        {kBase + "<band:3>20m", [](const QSO& q) { EXPECT_EQ(q.DateTime, "2024-03-05 14:07:00"); }},
        {"<qso_date:8>20240305 <time_on:4>1407 <call:3>K1A <mode:4>JT65 <band:3>20m",
         [](const QSO& q) { EXPECT_EQ(q.rstRX, ""); }},
        {"<qso_date:8>20240305 <time_on:4>1407 <call:3>K1A <mode:2>FM <band:2>2m <rst_sent:2>55",
         [](const QSO& q) {
             EXPECT_EQ(q.rstRX, "59");
             EXPECT_EQ(q.rstTX, "55");
         }},
        // bands ADIF names differently from the log
        {kBase + "<band:5>2190m", [](const QSO& q) { EXPECT_EQ(q.Band, "2.2km"); }},
        {kBase + "<freq:5>0.136",
         [](const QSO& q) {
             EXPECT_EQ(q.Band, "2.2km");
             EXPECT_EQ(q.QRG, "136.0");
         }},
        {kBase + "<band:6>1.25CM <freq:5>24048", [](const QSO& q) { EXPECT_EQ(q.Band, "1.2cm"); }},
        {kBase + "<freq:2>10", [](const QSO& q) { EXPECT_EQ(q.QRG, "10100.0"); }},
        {kBase + "<freq:2>24", [](const QSO& q) { EXPECT_EQ(q.QRG, "24900.0"); }},
        {kBase + "<band:3>40m", [](const QSO& q) { EXPECT_EQ(q.QRG, "7000"); }},
        // satellites
        {kBase + "<band:3>40m <freq:4>14.2 <sat_name:4>AO-7",
         [](const QSO& q) {
             EXPECT_EQ(q.id, 0);
             EXPECT_EQ(q.SatRxBand, "40m");
             EXPECT_EQ(q.Band, "20m");
         }},
        {kBase + "<band:2>2m <band_rx:4>70CM <freq:7>145.950 <sat_name:4>AO-7 <prop_mode:3>SAT",
         [](const QSO& q) {
             EXPECT_EQ(q.Band, "2m");
             EXPECT_EQ(q.SatRxBand, "70cm");
             EXPECT_EQ(q.SatName, "AO-7");
         }},
        {kBase + "<band:2>2m <prop_mode:3>sat", [](const QSO& q) { EXPECT_EQ(q.SatName, "Unknown"); }},
        // paper QSL
        {kBase + "<band:2>2m <qsl_sent:1>R <qsl_rcvd:1>Y", [](const QSO& q) { EXPECT_EQ(q.QSL, "W"); }},
        {kBase + "<band:2>2m <qsl_rcvd:1>N", [](const QSO& q) { EXPECT_EQ(q.QSL, "-"); }},
        {kBase + "<band:2>2m <qslrdate:8>20240401",
         [](const QSO& q) {
             EXPECT_EQ(q.QSL, "R");
             EXPECT_EQ(q.QSLInDate, "2024-04-01");
         }},
        {kBase + "<band:2>2m <qsl_rcvd:1>y <qsl_sent:1>y <qslsdate:8>20240402 <app_talvor_qsl:1>x",
         [](const QSO& q) {
             EXPECT_EQ(q.QSL, "x");
             EXPECT_EQ(q.QSLOutDate, "2024-04-02");
         }},
        // LoTW and eQSL
        {kBase + "<band:2>2m <eqsl_qsl_rcvd:1>N <eqsl_qsl_sent:1>N",
         [](const QSO& q) { EXPECT_EQ(q.eQSL, "W"); }},
        {kBase + "<band:2>2m <eqsl_qsl_rcvd:1>N <eqsl_qsl_sent:1>I",
         [](const QSO& q) { EXPECT_EQ(q.eQSL, "W"); }},
        {kBase + "<band:2>2m <eqsl_qsl_rcvd:1>Y", [](const QSO& q) { EXPECT_EQ(q.eQSL, "R"); }},
        {kBase + "<band:2>2m <lotw_qsl_sent:1>Y <lotw_qsl_rcvd:1>Y",
         [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "X"); }},
        {kBase + "<band:2>2m <lotw_qsl_sent:1>I", [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "-"); }},
        // the application field's letter wins when it is one of the log's LoTW letters; another
        // (R is none) leaves the status to the standard fields, as a save gives it back
        {kBase + "<band:2>2m <lotw_qsl_rcvd:1>Y <app_talvor_lotwqsl:1>-",
         [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "-"); }},
        {kBase + "<band:2>2m <lotw_qsl_rcvd:1>Y <app_talvor_lotwqsl:1>R",
         [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "X"); }},
        // power
        {kBase + "<band:2>2m <tx_pwr:1>5", [](const QSO& q) { EXPECT_EQ(q.Power, "QRP"); }},
        // the class the log wrote, its wattage agreeing, stays that class; watts that do not agree
        // give the class of the watts
        {kBase + "<band:2>2m <app_talvor_power:5>2xQRP <tx_pwr:1>5",
         [](const QSO& q) { EXPECT_EQ(q.Power, "2xQRP"); }},
        {kBase + "<band:2>2m <app_talvor_power:9>Mid Power <tx_pwr:3>100",
         [](const QSO& q) { EXPECT_EQ(q.Power, "Mid Power"); }},
        {kBase + "<band:2>2m <app_talvor_power:5>2xQRP <tx_pwr:2>50",
         [](const QSO& q) { EXPECT_EQ(q.Power, "Mid Power"); }},
        {kBase + "<band:2>2m <app_talvor_power:3>QRP", [](const QSO& q) { EXPECT_EQ(q.Power, "QRP"); }},
        // watts in the application field, or a zero, become a class too
        {kBase + "<band:2>2m <app_talvor_power:5>23301",
         [](const QSO& q) { EXPECT_EQ(q.Power, "High Power"); }},
        {kBase + "<band:2>2m <app_talvor_power:1>0 <tx_pwr:1>0",
         [](const QSO& q) { EXPECT_EQ(q.Power, "QRPP"); }},
        {kBase + "<band:2>2m <tx_pwr:3>0.4", [](const QSO& q) { EXPECT_EQ(q.Power, "QRPP"); }},
        {kBase + "<band:2>2m <app_talvor_power:7>Unknown <tx_pwr:7>Unknown",
         [](const QSO& q) { EXPECT_EQ(q.Power, "Unknown"); }},
        // a receive band of one NUL character is none; an empty LoTW letter is no letter
        {kBase + "<band:2>2m <freq:7>145.950 <sat_name:4>AO-7 <band_rx:1>" + QChar(0),
         [](const QSO& q) { EXPECT_EQ(q.SatRxBand, "2m"); }},
        {kBase + "<band:2>2m <app_talvor_lotwqsl:0> <lotw_qsl_sent:1>Y",
         [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "S"); }},
        {kBase + "<band:2>2m <app_talvor_lotwqsl:3>QRP <lotw_qsl_rcvd:1>Y",
         [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "X"); }},
        {kBase + "<band:2>2m <app_talvor_lotwqsl:1>s", [](const QSO& q) { EXPECT_EQ(q.LotWQSL, "S"); }},
        // a satellite name of one NUL character is no satellite
        {kBase + "<band:2>2m <freq:7>145.950 <band_rx:4>70cm <sat_name:1>" + QChar(0),
         [](const QSO& q) {
             EXPECT_EQ(q.id, 0) << q.note;
             EXPECT_TRUE(q.SatName.isEmpty());
             EXPECT_TRUE(q.SatRxBand.isEmpty());
         }},
        // other fields
        {kBase +
             "<band:2>2m <comment:3>abc <notes:6>x\r\ny\nz <state:2>ny <ve_prov:2>On <gridsquare:6>jo30ab",
         [](const QSO& q) {
             EXPECT_EQ(q.note, "abc_x__y_z");
             EXPECT_EQ(q.State, "On");
             EXPECT_EQ(q.Locator, "JO30AB");
         }},
        {kBase + "<band:2>2m <cqz:2>99 <ituz:3>abc <cont:2>EU",
         [](const QSO& q) {
             EXPECT_EQ(q.dxcc->Zone, 0);
             EXPECT_EQ(q.dxcc->ITU, 0);
             EXPECT_EQ(q.dxcc->Cnt, "EU");
             EXPECT_EQ(q.dxcc->ADIF, -1);
         }},
        {kBase + "<band:2>2m <dxcc:1>0",
         [](const QSO& q) {
             EXPECT_EQ(q.dxcc->DXCC, "??");
             EXPECT_EQ(q.dxcc->ADIF, 0);
         }},
        // a field without a length, or with a bad one, is empty; a present but empty call is no failure
        {kBase + "<band:2>2m <name>Fritz <qth:x>Bonn",
         [](const QSO& q) {
             EXPECT_EQ(q.id, 0);
             EXPECT_TRUE(q.Name.isEmpty());
             EXPECT_TRUE(q.QTH.isEmpty());
         }},
        {"<qso_date:8>20240305 <time_on:4>1407 <call:0> <mode:2>CW <band:2>2m",
         [](const QSO& q) {
             EXPECT_EQ(q.id, 0);
             EXPECT_TRUE(q.Callsign.isEmpty());
         }},
        // a length longer than the rest is clamped
        {kBase + "<band:2>2m <name:99>Fritz", [](const QSO& q) { EXPECT_EQ(q.Name, "Fritz"); }},
        // values are measured in characters
        {kBase + QString::fromUtf8("<band:2>2m <name:3>A\xF0\x9F\x98\x80Z<qth:2>ab"),
         [](const QSO& q) {
             EXPECT_EQ(q.Name, QString::fromUtf8("A\xF0\x9F\x98\x80Z"));
             EXPECT_EQ(q.QTH, "ab");
         }},
        // the first occurrence of a field wins; a header in front and a missing <eor> change nothing
        {"Exported\r\n<adif_ver:5>3.1.6 <call:3>HDR <eoh>\r\n" + kBase + "<band:2>2m <band:3>20m",
         [](const QSO& q) {
             EXPECT_EQ(q.Callsign, "DL1AB");
             EXPECT_EQ(q.Band, "2m");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        c.check(read(c.record));
    }
    AdifSettings::current().PowerAsText = false;
    EXPECT_EQ(read(kBase + "<band:2>2m <tx_pwr:1>5").Power, "5");
    EXPECT_EQ(read(kBase + "<band:2>2m <tx_pwr:4>0.75").Power, "1");
    // A log of watts takes a class's wattage; a text without one stays.
    EXPECT_EQ(read(kBase + "<band:2>2m <app_talvor_power:5>2xQRP <tx_pwr:1>5").Power, "5");
    EXPECT_EQ(read(kBase + "<band:2>2m <app_talvor_power:10>High Power").Power, "1000");
    EXPECT_EQ(read(kBase + "<band:2>2m <app_talvor_power:7>Unknown").Power, "Unknown");
    EXPECT_EQ(read(kBase + "<band:2>2m <app_talvor_power:1>0 <tx_pwr:1>0").Power, "0");
}

TEST_F(AdifReaderTest, FrequencyIsCheckedAgainstTheLogsBandPlan) {
    // The log's band plan, not the ADIF band edges: 2.2km is 135-138 kHz and 1.25m 220-225 MHz
    // there, and 60m is 5325-5425 kHz.
    struct Case {
        const char* freq;
        const char* band; // nullptr: "Frequency is out of range"
        const char* qrg;
    } cases[] = {
        {"0.135", "2.2km", "135.0"},      {"0.1357", "2.2km", "135.7"},    {"0.138", "2.2km", "138.0"},
        {"0.1381", nullptr, nullptr},     {"0.472", "630m", "472.0"},      {"220", "1.25m", "220000.0"},
        {"221.525", "1.25m", "221525.0"}, {"225", "1.25m", "225000.0"},    {"225.001", nullptr, nullptr},
        {"14.35", "20m", "14350.0"},      {"14.350001", nullptr, nullptr}, {"1.8", "160m", "1800.0"},
        {"1.799999", nullptr, nullptr},   {"54.001", nullptr, nullptr},    {"5.45", nullptr, nullptr},
        {"5.357", "60m", "5357.0"},       {"70.2", "4m", "70200.0"},       {"432.1", "70cm", "432100.0"},
        {"902", "33cm", "902000.0"},      {"1296.2", "23cm", "1296200.0"}, {"10368.1", "3cm", "10368100.0"},
        {"24048", "1.2cm", "24048000.0"}, {"148.001", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freq);
        const QSO q = read(kBase + QStringLiteral("<freq:%1>%2").arg(qstrlen(c.freq)).arg(c.freq));
        if (!c.band) {
            EXPECT_EQ(q.id, -1);
            EXPECT_EQ(q.note, "Frequency is out of range");
            continue;
        }
        EXPECT_EQ(q.id, 0) << q.note;
        EXPECT_EQ(q.Band, c.band);
        EXPECT_EQ(q.QRG, c.qrg);
        // With the band named as well, band and frequency agree.
        EXPECT_EQ(read(kBase + QStringLiteral("<band:%1>%2 <freq:%3>%4")
                                   .arg(ADIF::AdifBandName(c.band).size())
                                   .arg(ADIF::AdifBandName(c.band))
                                   .arg(qstrlen(c.freq))
                                   .arg(c.freq))
                      .id,
                  0);
    }

    // The operator's own band edges count as soon as they are set.
    DXCC::qrg[5][4] = 14360;
    DXCC::qrgtwo[9][2] = 222000;
    EXPECT_EQ(read(kBase + "<freq:6>14.355").Band, "20m");
    EXPECT_EQ(read(kBase + "<freq:3>223").note, "Frequency is out of range");
}

TEST_F(AdifReaderTest, QsosOfEveryBandTheLogWritesReadBack) {
    // One QSO at each edge of every band of the band plan, through the writer and the reader.
    TestCountryList list;
    for (int band = 1; band <= 24; ++band) {
        const auto [lo, hi] = QsoGenerator::bandEdgesKHz(band);
        for (const double kHz : {lo, hi, (lo + hi) / 2}) {
            QSO written = makeQSO("DL1AB", "2024-03-05 14:07:00");
            written.Band = DXCC::XtoMband(band);
            written.QRG = QString::number(kHz, 'f', 1);
            written.Mode = "CW";
            const QSO got = ADIF::GetADIFQSO(ADIF::MakeADIFQSO(written));
            SCOPED_TRACE(written.QRG.toStdString());
            EXPECT_EQ(got.id, 0) << got.note;
            EXPECT_EQ(got.Band, written.Band);
            EXPECT_EQ(got.QRG, written.QRG);
        }
        // A QSO logged with the band alone reads back with the band's default frequency.
        QSO written = makeQSO("DL1AB", "2024-03-05 14:07:00");
        written.Band = DXCC::XtoMband(band);
        written.Mode = "CW";
        const QSO got = ADIF::GetADIFQSO(ADIF::MakeADIFQSO(written));
        EXPECT_EQ(got.id, 0) << got.note;
        EXPECT_EQ(got.Band, written.Band);
    }
}

TEST_F(AdifReaderTest, CountryFromTheCountryList) {
    TestCountryList list;
    QSO q = read(kBase + "<band:2>2m <dxcc:3>291 <ituz:1>7");
    EXPECT_EQ(q.dxcc->DXCC, "K");
    EXPECT_EQ(q.dxcc->Cnt, "NA");
    EXPECT_EQ(q.dxcc->Zone, 5);
    EXPECT_EQ(q.dxcc->ITU, 7);
    EXPECT_EQ(q.dxcc->ADIF, 291);
    q = read(kBase + "<band:2>2m <dxcc:3>999");
    EXPECT_EQ(q.dxcc->DXCC, "??");
    EXPECT_EQ(q.dxcc->ADIF, 0);
    // A zone outside its range is no zone: the entity's stay; a continent given, even empty, wins.
    for (const char* zones : {"<cqz:1>0 <ituz:1>0", "<cqz:2>41 <ituz:2>91", "<cqz:2>xx <ituz:0>"}) {
        q = read(kBase + "<band:2>2m <dxcc:3>291 <cont:0> " + zones);
        EXPECT_EQ(q.dxcc->Zone, 5) << zones;
        EXPECT_EQ(q.dxcc->ITU, 8) << zones;
        EXPECT_EQ(q.dxcc->Cnt, "") << zones;
    }
}

TEST_F(AdifReaderTest, SplitsRecordsByTheirLengths) {
    const QString text = "Header text <adif_ver:5>3.1.6\r\n<eoh>\r\n" + kBase +
                         "<band:2>2m <comment:11>a <eor> tag <eor>\r\n" +
                         "<qso_date:8>20240305 <call:3>BAD <eor>\r\n" + kBase +
                         "<band:3>20m <name:50>Fritz <eor>\r\n" + kBase + "<band:3>40m <eor>\r\n   \r\n";
    const QList<QStringView> records = ADIF::SplitRecords(text);
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].startsWith(u"<qso_date"));
    EXPECT_TRUE(records[0].endsWith(u"<eor>"));
    const QSO first = ADIF::GetADIFQSO(records[0]);
    EXPECT_EQ(first.note, "a <eor> tag");
    EXPECT_EQ(first.id, 0);
    const QSO bad = ADIF::GetADIFQSO(records[1]);
    EXPECT_EQ(bad.id, -1);
    EXPECT_EQ(bad.note, "Time not found");
    // The overlong name ran into the next record and was cut at its "<eor>": the record after it
    // is lost within the value, but no later one.
    EXPECT_TRUE(records[2].contains(u"<band:3>40m"));
    EXPECT_EQ(ADIF::FindRecordEnd(text, text.indexOf("Header")), text.indexOf(" tag <eor>") + 10);
}

TEST_F(AdifReaderTest, FileReaderGoesOnAfterABadRecord) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.adi");
    // The header is padded so that the first name's "ö" straddles the reader's 1 MiB chunks.
    const QByteArray head = "\xEF\xBB\xBFProgram X";
    const QByteArray first = "<eoh>\r\n<qso_date:8>20240305 <time_on:4>1407 <call:5>DL999 <mode:2>CW "
                             "<band:3>20m <name:4>J";
    QByteArray bytes =
        head + QByteArray((1 << 20) - 1 - head.size() - first.size(), ' ') + first + "\xC3\xB6rg <eor>\r\n";
    ASSERT_EQ(bytes.indexOf("\xC3\xB6"), (1 << 20) - 1);
    for (int i = 0; i < 3000; ++i) {
        if (i == 1500) bytes += "<call:3>BAD <eor>\r\n";
        bytes += QStringLiteral("<qso_date:8>20240305 <time_on:4>1407 <call:5>DL%1 <mode:2>CW <band:3>20m "
                                "<name:6>J\u00f6rg %2 <comment:6>a<eor> <eor>\r\n")
                     .arg(i % 1000, 3, 10, QLatin1Char('0'))
                     .arg(i % 10)
                     .toUtf8();
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    AdifFileReader reader(path);
    ASSERT_TRUE(reader.open());
    QSO q;
    QString text;
    int good = 0, bad = 0;
    ASSERT_TRUE(reader.next(q, &text));
    EXPECT_EQ(q.Name, QString::fromUtf8("Jörg"));
    EXPECT_TRUE(text.startsWith("<qso_date:8>"));
    while (reader.next(q, &text)) {
        if (q.id < 0) {
            ++bad;
            EXPECT_EQ(q.note, "Date not found");
            EXPECT_EQ(text, "<call:3>BAD <eor>");
            continue;
        }
        EXPECT_EQ(q.Name, QStringLiteral("J\u00f6rg %1").arg(good % 10));
        EXPECT_EQ(q.note, "a<eor>");
        ++good;
    }
    EXPECT_EQ(good, 3000);
    EXPECT_EQ(bad, 1);

    // Latin-1 files read as Latin-1.
    const QString latin = dir.filePath("latin.adi");
    {
        QFile f(latin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kBase.toLatin1() + "<band:2>2m <name:4>J\xF6rg <eor>");
    }
    AdifFileReader latinReader(latin);
    ASSERT_TRUE(latinReader.open());
    ASSERT_TRUE(latinReader.next(q));
    EXPECT_EQ(q.Name, QString::fromUtf8("Jörg"));
    EXPECT_FALSE(latinReader.next(q));

    // ... also when the first Latin-1 letter comes after the first chunk of plain ASCII.
    const QString lateLatin = dir.filePath("late-latin.adi");
    {
        QFile f(lateLatin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 << 19, ' ') + kBase.toLatin1() + "<band:2>2m <name:4>J\xF6rg <eor>");
    }
    AdifFileReader lateReader(lateLatin);
    ASSERT_TRUE(lateReader.open());
    ASSERT_TRUE(lateReader.next(q));
    EXPECT_EQ(q.Name, QString::fromUtf8("Jörg"));

    AdifFileReader missing(dir.filePath("none.adi"));
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.errorString().isEmpty());
    // Reading on after a failed open ends at once instead of waiting for data.
    EXPECT_FALSE(missing.next(q));
}

} // namespace

TEST_F(AdifReaderTest, FileReaderTellsAFailedReadFromTheEndOfTheFile) {
    // Reading a process's own memory file at offset 0 fails with an I/O error.
    AdifFileReader reader("/proc/self/mem");
    ASSERT_TRUE(reader.open());
    QSO q;
    EXPECT_FALSE(reader.next(q));
    EXPECT_FALSE(reader.errorString().isEmpty());
}
