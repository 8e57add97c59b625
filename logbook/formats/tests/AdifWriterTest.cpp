// The export header, the full record and the LoTW and eQSL upload records.

#include "logbook/formats/tests/AdifTestSupport.h"

namespace {

using AdifWriterTest = AdifTest;

QSO dlQso() {
    QSO q = makeQSO("DL1ABC", "2024-03-05 14:07:09");
    q.Band = "20m";
    q.QRG = "14025.5";
    q.Mode = "CW";
    q.rstTX = "599";
    q.rstRX = "579";
    q.Name = QString::fromUtf8("Jörg Müßig");
    q.QTH = QString::fromUtf8("Köln");
    q.Locator = "JO30";
    q.note = QString::fromUtf8("Grüße");
    q.QSL = "R";
    q.LotWQSL = "S";
    q.eQSL = "X";
    q.Power = "100";
    q.Prefix = "DL1";
    *q.dxcc = Country{"DL", "EU", 14, "", 28, 230, "", ""};
    return q;
}

TEST_F(AdifWriterTest, GoldenRecords) {
    // The entities' continents are those of the country list, so no record carries a continent.
    auto list = std::make_unique<TestCountryList>();
    // A name and other text outside ASCII: lengths count the bytes of UTF-8, as the file holds them.
    QSO dl = dlQso();
    EXPECT_EQ(ADIF::MakeADIFQSO(dl).toUtf8(),
              QByteArray("<call:6>DL1ABC <qso_date:8>20240305 <time_on:6>140709 <band:3>20m <freq:7>14.0255 "
                         "<mode:2>CW\r\n"
                         "<rst_sent:3>599 <rst_rcvd:3>579 <qsl_rcvd:1>Y <qsl_sent:1>N <dxcc:3>230 <cqz:2>14 "
                         "<ituz:2>28 <name:13>J\xc3\xb6rg M\xc3\xbc\xc3\x9fig \r\n"
                         "<qth:5>K\xc3\xb6ln <comment:7>Gr\xc3\xbc\xc3\x9f"
                         "e <gridsquare:4>JO30 <tx_pwr:3>100 \r\n"
                         "<app_talvor_qsl:1>R <lotw_qsl_sent:1>Y <lotw_qsl_rcvd:1>N <eqsl_qsl_sent:1>Y "
                         "<eqsl_qsl_rcvd:1>Y <pfx:3>DL1 <eor>\r\n"));

    // A satellite QSO whose mode is a submode, with a power class.
    QSO sat = makeQSO("ea4xyz", "2023-12-31 23:59:59");
    sat.Band = "2m";
    sat.QRG = "145950";
    sat.Mode = "usb";
    sat.rstTX = "59";
    sat.rstRX = "57";
    sat.Locator = "IN80";
    sat.Power = "QRP";
    sat.SatName = "AO-7";
    sat.SatMode = "B";
    sat.SatRxBand = "70cm";
    *sat.dxcc = Country{"EA", "EU", 14, "", 37, 281, "", ""};
    EXPECT_EQ(ADIF::MakeADIFQSO(sat).toUtf8(),
              QByteArray("<call:6>ea4xyz <qso_date:8>20231231 <time_on:6>235959 <band:2>2m <freq:7>145.950 "
                         "<mode:3>SSB <submode:3>USB\r\n"
                         "<rst_sent:2>59 <rst_rcvd:2>57 <dxcc:3>281 <cqz:2>14 <ituz:2>37 \r\n"
                         "<gridsquare:4>IN80 <app_talvor_power:3>QRP <tx_pwr:1>5 \r\n"
                         "<prop_mode:3>SAT <sat_name:4>AO-7 <sat_mode:1>B <band_rx:4>70cm \r\n"
                         "<eor>\r\n"));

    list.reset();
    // A mode in no line of the table shares its line with the reports; a line break and tag
    // characters inside a value stay and count; the log's 2.2km is ADIF's 2190m; a country the
    // list cannot number gets no dxcc field; a power text that is no number gets no tx_pwr; the
    // report not given is written empty.
    QSO odd = makeQSO("G4ABC/P", "2022-01-02 03:04:05");
    odd.Band = "2.2km";
    odd.QRG = "137,5";
    odd.Mode = "QRSS";
    odd.rstTX = "O";
    odd.note = "line one\nline <two>: x";
    odd.QSL = "W";
    odd.Power = "Unknown";
    *odd.dxcc = Country{"G", "", 14, "", 27, 0, "", ""};
    EXPECT_EQ(
        ADIF::MakeADIFQSO(odd).toUtf8(),
        QByteArray(
            "<call:7>G4ABC/P <qso_date:8>20220102 <time_on:6>030405 <band:5>2190m <freq:6>0.1375 "
            "<mode:4>QRSS <rst_sent:1>O <rst_rcvd:0> <qsl_rcvd:1>N <qsl_sent:1>R <cqz:2>14 <ituz:2>27 \r\n"
            "<comment:22>line one\nline <two>: x <app_talvor_power:7>Unknown \r\n"
            "<app_talvor_qsl:1>W <eor>\r\n"));
    EXPECT_EQ(odd.QRG, "137.5"); // the cleaning stays in the caller's QSO
}

TEST_F(AdifWriterTest, MinimalRecordAndMissingCountry) {
    // The empty reports are written: without them the reader would give the mode's default.
    QSO q = makeQSO("K1A", "2020-06-01 00:00:00");
    EXPECT_EQ(ADIF::MakeADIFQSO(q), "<call:3>K1A <qso_date:8>20200601 <time_on:6>000000 <mode:0> "
                                    "<rst_sent:0> <rst_rcvd:0> \r\n\r\n<eor>\r\n");
    ADIF::subModes.append(QString()); // a blank line in the table matches the empty mode
    EXPECT_EQ(ADIF::MakeADIFQSO(q), "<call:3>K1A <qso_date:8>20200601 <time_on:6>000000 <mode:0>\r\n"
                                    "<rst_sent:0> <rst_rcvd:0> \r\n\r\n<eor>\r\n");
    q.Mode = "JT65"; // whose reports are empty by default
    EXPECT_EQ(ADIF::MakeADIFQSO(q), "<call:3>K1A <qso_date:8>20200601 <time_on:6>000000 <mode:4>MFSK "
                                    "<submode:4>JT65\r\n\r\n\r\n<eor>\r\n");
    q.dxcc.reset();
    EXPECT_TRUE(ADIF::MakeADIFQSO(q).isEmpty());
}

TEST_F(AdifWriterTest, FieldRules) {
    const auto record = [](auto change) {
        QSO q = makeQSO("K1A", "2020-06-01 00:00:00");
        change(q);
        return ADIF::MakeADIFQSO(q);
    };
    struct Case {
        std::function<void(QSO&)> change;
        const char* contains;
        const char* absent;
    };
    const Case cases[] = {
        // frequency
        {[](QSO& q) { q.QRG = "7000"; }, "<freq:5>7.000 ", nullptr},
        {[](QSO& q) { q.QRG = "14025"; }, "<freq:6>14.025 ", nullptr},
        {[](QSO& q) { q.QRG = "14025.1234567"; }, "<freq:9>14.025123 ", nullptr},
        {[](QSO& q) { q.QRG = "14025,5"; }, "<freq:7>14.0255 ", nullptr},
        {[](QSO& q) { q.QRG = "0"; }, nullptr, "<freq:"},
        {[](QSO& q) { q.QRG = "abc"; }, nullptr, "<freq:"},
        {[](QSO& q) { q.QRG = QString(QChar(0)); }, nullptr, "<freq:"},
        // paper QSL letters, the application field carries the letter as it is
        {[](QSO& q) { q.QSL = "X"; }, "<qsl_rcvd:1>Y <qsl_sent:1>Y ", nullptr},
        {[](QSO& q) { q.QSL = "x"; }, "<qsl_rcvd:1>Y <qsl_sent:1>Y ", nullptr},
        {[](QSO& q) { q.QSL = "x"; }, "<app_talvor_qsl:1>x ", nullptr},
        {[](QSO& q) { q.QSL = "S"; }, "<qsl_rcvd:1>N <qsl_sent:1>Y ", nullptr},
        {[](QSO& q) { q.QSL = "-"; }, "<qsl_rcvd:1>N <qsl_sent:1>N \r\n", "<qslsdate"},
        {[](QSO& q) { q.QSL = "-"; }, "<app_talvor_qsl:1>- ", nullptr},
        // LoTW and eQSL letters
        {[](QSO& q) { q.LotWQSL = "X"; }, "<lotw_qsl_sent:1>Y <lotw_qsl_rcvd:1>Y ", nullptr},
        {[](QSO& q) { q.LotWQSL = "-"; }, "<lotw_qsl_sent:1>I <lotw_qsl_rcvd:1>N ", nullptr},
        {[](QSO& q) { q.LotWQSL = "R"; }, "<lotw_qsl_sent:1>N <lotw_qsl_rcvd:1>N ", nullptr},
        {[](QSO& q) { q.eQSL = "R"; }, "<eqsl_qsl_sent:1>N <eqsl_qsl_rcvd:1>Y ", nullptr},
        {[](QSO& q) { q.eQSL = "s"; }, "<eqsl_qsl_sent:1>Y <eqsl_qsl_rcvd:1>N ", nullptr},
        {[](QSO& q) { q.eQSL = "-"; }, "<eqsl_qsl_sent:1>I <eqsl_qsl_rcvd:1>N ", nullptr},
        {[](QSO& q) { q.eQSL = "W"; }, "<eqsl_qsl_sent:1>N <eqsl_qsl_rcvd:1>N ", nullptr},
        // QSL dates and NUL-only fields
        {[](QSO& q) { q.QSLOutDate = "2021-02-03"; }, "<qslsdate:8>20210203 ", nullptr},
        {[](QSO& q) { q.QSLInDate = "2021-02-04"; }, "<qslrdate:8>20210204 ", nullptr},
        // a "-" that is the value's own stays, beyond ASCII too (it was read as "2x-40305")
        {[](QSO& q) { q.QSLOutDate = "2x-4-03-05"; }, "<qslsdate:8>2x-40305 ", nullptr},
        {[](QSO& q) { q.QSLOutDate = QString::fromUtf8("2\xC3\xA4-4-03-05"); },
         "<qslsdate:9>2\u00e4-40305 ", nullptr},
        {[](QSO& q) { q.Manager = QString(QChar(0)); }, nullptr, "<qsl_via:"},
        {[](QSO& q) { q.QSLmsg = "TNX"; }, "<qslmsg:3>TNX ", nullptr},
        // power
        {[](QSO& q) { q.Power = "100"; }, "<tx_pwr:3>100 ", "<app_talvor_power"},
        {[](QSO& q) { q.Power = "High Power"; }, "<app_talvor_power:10>High Power <tx_pwr:4>1000 ", nullptr},
        {[](QSO& q) { q.Power = "2xQRP"; }, "<app_talvor_power:5>2xQRP <tx_pwr:1>5 ", nullptr},
        {[](QSO& q) { q.Power = "0"; }, "<app_talvor_power:1>0 <tx_pwr:1>0 ", nullptr},
        {[](QSO& q) { q.Power = "abc"; }, "<app_talvor_power:3>abc ", "<tx_pwr"},
        // a class whose wattage was never set tells no power
        {[](QSO& q) {
             ADIF::power[1] = 0;
             q.Power = "Mid Power";
         },
         "<app_talvor_power:9>Mid Power ", "<tx_pwr"},
        {[](QSO& q) { q.Power = "100W"; }, "<app_talvor_power:4>100W ", "<tx_pwr"},
        // country numbers
        {[](QSO& q) { *q.dxcc = Country{"DL", "", 0, "", 0, 230, "", ""}; }, "<dxcc:3>230 ", "<cqz"},
        {[](QSO& q) { *q.dxcc = Country{"", "", 0, "", 0, 230, "", ""}; }, nullptr, "<dxcc"},
        {[](QSO& q) { *q.dxcc = Country{"##", "", 3, "", 4, 0, "", ""}; }, "<cqz:1>3 <ituz:1>4 ", "<dxcc"},
        {[](QSO& q) { *q.dxcc = Country{"XX", "", 0, "", 0, 0, "", ""}; }, nullptr, "<dxcc"},
        // a satellite mode alone, and continents that the entity does not give
        {[](QSO& q) { q.SatMode = "U/V"; }, "<sat_mode:3>U/V \r\n", "<prop_mode"},
        {[](QSO& q) { *q.dxcc = Country{"", "XX", 0, "", 0, -1, "", ""}; }, "<cont:2>XX ", "<dxcc"},
        {[](QSO& q) { *q.dxcc = Country{"??", "??", 0, "", 0, 0, "", ""}; }, nullptr, "<cont"},
        // bands at the ADIF boundary
        {[](QSO& q) { q.Band = "1.2cm"; }, "<band:6>1.25cm ", nullptr},
        {[](QSO& q) { q.Band = "20M"; }, "<band:3>20m ", nullptr},
        // a value with a surrogate pair counts its four bytes, a lone half the "?" it becomes
        {[](QSO& q) { q.Name = QString::fromUtf8("A\xF0\x9F\x98\x80"); }, "<name:5>A", nullptr},
        {[](QSO& q) { q.Name = QString("A") + QChar(0xD83D) + "B"; }, "<name:3>A", nullptr},
    };
    for (const Case& c : cases) {
        const QString r = record(c.change);
        if (c.contains) {
            EXPECT_TRUE(r.contains(QString::fromUtf8(c.contains))) << c.contains << "\n" << r;
        }
        if (c.absent) {
            EXPECT_FALSE(r.contains(QLatin1String(c.absent))) << c.absent << "\n" << r;
        }
    }
}

TEST_F(AdifWriterTest, CountryNumberFromTheCountryList) {
    TestCountryList list;
    QSO q = makeQSO("K1A", "2020-06-01 00:00:00");
    *q.dxcc = Country{"va", "", 0, "", 0, 0, "", ""};
    EXPECT_FALSE(ADIF::MakeADIFQSO(q).contains("<dxcc"));
    *q.dxcc = Country{"ja", "", 0, "", 0, 0, "", ""};
    EXPECT_TRUE(ADIF::MakeADIFQSO(q).contains("<dxcc:3>339 "));
}

TEST_F(AdifWriterTest, Header) {
    AdifSettings::current().VersionMajor = 3;
    AdifSettings::current().VersionMinor = 10;
    AdifSettings::current().VersionPatch = 2;
    const QString top = "ADIF Export from Talvor by Nelbrand\r\ntalvor@nelbrand.example\r\n"
                        "For further info visit: https://nelbrand.example/talvor\r\n\r\n"
                        "<adif_ver:5>3.0.4\r\n<programid:6>Talvor\r\n<programversion:6>3.10.2\r\n";
    EXPECT_EQ(ADIF::MakeADIFHead(), top + "<eoh>\r\n\r\n");
    AdifSettings::current().MyCall = "DL1ABC";
    EXPECT_EQ(ADIF::MakeADIFHead(),
              top + "<station_callsign:6>DL1ABC\r\n<operator:6>DL1ABC\r\n<eoh>\r\n\r\n");
    // A new log's placeholder call is no station's call.
    AdifSettings::current().MyCall = "NoCall";
    EXPECT_EQ(ADIF::MakeADIFHead(), top + "<eoh>\r\n\r\n");
    AdifSettings::current().MyCall = "DL1ABC";
    AdifSettings::current().MyName = QString::fromUtf8("Jörg");
    EXPECT_EQ(ADIF::MakeADIFHead(), top + "<station_callsign:6>DL1ABC\r\n<operator:6>DL1ABC\r\n"
                                          "<my_name:5>J\u00f6rg\r\n\r\n<eoh>\r\n\r\n");
}

TEST_F(AdifWriterTest, LoTWRecords) {
    QSO q = makeQSO("DL1ABC", "2024-03-05 14:07:09");
    q.Band = "630m";
    q.Mode = "usb";
    q.QRG = "475";
    EXPECT_EQ(ADIF::MakeLotWADIFQSO(q),
              "<call:6>DL1ABC <qso_date:8:d>20240305 <time_on:6>140709 <band:4>630m "
              "<mode:3>usb <freq:5>0.475    <eor>");
    q.QRG = "475,5"; // a decimal comma is a point
    EXPECT_TRUE(ADIF::MakeLotWADIFQSO(q).contains("<freq:6>0.4755  "));
    q.Band = "2.2km";
    q.QRG = "137.5";
    EXPECT_TRUE(ADIF::MakeLotWADIFQSO(q).contains("<band:5>2190m <mode:3>usb <freq:6>0.1375    <eor>"));
    q.QRG.clear();
    q.Band.clear();
    EXPECT_TRUE(ADIF::MakeLotWADIFQSO(q).endsWith("<band:0> <mode:3>usb   <eor>"));
    q.Band = "2m";
    q.QRG = "145950";
    q.SatName = "AO-7";
    EXPECT_TRUE(ADIF::MakeLotWADIFQSO(q).endsWith(
        "<freq:7>145.950  <prop_mode:3>SAT <sat_name:4>AO-7 <band_rx:0>   <eor>"));
    q.SatRxBand = "70cm";
    EXPECT_TRUE(ADIF::MakeLotWADIFQSO(q).endsWith("<band_rx:4>70cm   <eor>"));
    EXPECT_FALSE(ADIF::MakeLotWADIFQSO(q).contains("\n"));
}

TEST_F(AdifWriterTest, EQSLRecords) {
    QSO q = makeQSO("DL1ABC", "2024-03-05 14:07:09");
    q.Band = "20m";
    q.Mode = "FT8";
    q.QRG = "14074";
    EXPECT_EQ(ADIF::MakeeQSLADIFQSO(q), "<call:6>DL1ABC <qso_date:8:d>20240305 <time_on:6>140709 <band:3>20m "
                                        "<mode:3>FT8 <rst_sent:0>   <eor>");
    q.rstTX = "-10";
    q.note = QString::fromUtf8("Tschüß");
    EXPECT_EQ(ADIF::MakeeQSLADIFQSO(q),
              QString::fromUtf8("<call:6>DL1ABC <qso_date:8:d>20240305 <time_on:6>140709 "
                                "<band:3>20m <mode:3>FT8 <rst_sent:3>-10 "
                                "<qslmsg:6>Tschüß   <eor>"));
    q.SatName = "AO-7";
    q.SatMode = "B";
    q.note.clear();
    EXPECT_EQ(ADIF::MakeeQSLADIFQSO(q), "<call:6>DL1ABC <qso_date:8:d>20240305 <time_on:6>140709 "
                                        "<prop_mode:3>SAT <band:5>SAT B <mode:3>FT8 <rst_sent:3>-10   <eor>");
}

// The upload records go out as their callers send them, in Latin-1: every field's length counts
// the bytes that are sent for its value, so the service reads each value whole and the fields
// after it as fields. A character that Latin-1 has no place for goes out as one "?" (a letter
// outside the Basic Multilingual Plane too, which a plain conversion would send as two).
TEST_F(AdifWriterTest, UploadRecordsCountTheLatin1BytesSent) {
    // The fields of a record as a reader takes them by their lengths, and the text after the last.
    const auto fields = [](const QByteArray& record, QByteArray* rest) {
        QList<QByteArray> values;
        qsizetype at = 0;
        for (qsizetype open; (open = record.indexOf('<', at)) >= 0 && record.mid(open, 5) != "<eor>";) {
            const qsizetype close = record.indexOf('>', open);
            const QByteArray tag = record.mid(open + 1, close - open - 1);
            const qsizetype length = tag.split(':').value(1).toLongLong();
            values << tag.split(':').value(0) + '=' + record.mid(close + 1, length);
            at = close + 1 + length;
        }
        *rest = record.mid(at);
        return values;
    };
    const struct {
        const char* text;
        const char* sent; // in Latin-1
    } rows[] = {
        {"\xF0\x9F\x98\x80" "a", "?a"},
        {"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "b", "a??b"},
        {"\xE2\x82\xAC" "uro", "?uro"},
        {"Tsch\xC3\xBC\xC3\x9F", "Tsch\xFC\xDF"},
        {"73", "73"},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        QSO q = makeQSO("DL1ABC", "2024-03-05 14:07:09");
        q.Band = "20m";
        q.Mode = text;
        q.QRG = "14074";
        q.rstTX = text;
        q.note = text;
        q.SatName = text;
        q.SatMode = text;
        q.SatRxBand = "70cm";
        QByteArray rest;
        EXPECT_EQ(fields(ADIF::MakeeQSLADIFQSO(q).toLatin1(), &rest),
                  (QList<QByteArray>{"call=DL1ABC", "qso_date=20240305", "time_on=140709", "prop_mode=SAT",
                                     QByteArray("band=SAT ") + row.sent, QByteArray("mode=") + row.sent,
                                     QByteArray("rst_sent=") + row.sent, QByteArray("qslmsg=") + row.sent}));
        EXPECT_EQ(rest, "   <eor>");
        q.Callsign = QStringLiteral("DL1") + text;
        EXPECT_EQ(fields(ADIF::MakeLotWADIFQSO(q).toLatin1(), &rest),
                  (QList<QByteArray>{QByteArray("call=DL1") + row.sent, "qso_date=20240305", "time_on=140709",
                                     "band=20m", QByteArray("mode=") + row.sent, "freq=14.074", "prop_mode=SAT",
                                     QByteArray("sat_name=") + row.sent, "band_rx=70cm"}));
        EXPECT_EQ(rest, "   <eor>");
    }
}

} // namespace
