// Generated QSOs through the file writer and the file reader come back equal.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using AdifRoundTripTest = AdifTest;

std::vector<GeneratedCountry> generatedCountries() {
    std::vector<GeneratedCountry> out;
    for (const TestCountry& c : kTestCountries)
        out.push_back({c.key, c.cnt, c.adif});
    return out;
}

void roundTrip(bool powerAsText, int count, std::uint32_t seed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    const auto countries = generatedCountries();
    QsoGenerator gen(seed, countries.data(), int(countries.size()), powerAsText);
    std::vector<QSO> written;
    written.reserve(std::size_t(count));
    AdifSettings::current().PowerAsText = powerAsText;
    AdifSettings::current().MyCall = "DL1ABC";
    AdifFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    writer.writeHeader();
    for (int i = 0; i < count; ++i) {
        written.push_back(gen.next());
        QSO copy = written.back();
        writer.writeQSO(copy);
    }
    ASSERT_TRUE(writer.commit());
    {
        // The generated log holds what the round trip is about.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const char* piece :
             {"<submode:", "<prop_mode:3>SAT ", "\xF0\x9F\x93\xBB", "second line\nthird <eor>",
              "<band:5>2190m", "<app_talvor_power:", "<call:3>XX1", "<station_callsign:6>"})
            EXPECT_TRUE(bytes.contains(piece)) << piece;
    }

    AdifFileReader reader(path);
    ASSERT_TRUE(reader.open());
    QSO got;
    std::size_t n = 0;
    while (reader.next(got)) {
        ASSERT_LT(n, written.size());
        expectSameQSO(written[n], got, QStringLiteral("record %1").arg(n));
        if (::testing::Test::HasFailure()) return;
        ++n;
    }
    EXPECT_EQ(n, written.size());
}

// What a QSO holds comes back from its record, also where the reader would otherwise fill in or
// derive a value: an empty report, a satellite mode without a satellite, a continent that is not
// the entity's or not one of the list.
TEST_F(AdifRoundTripTest, RecordsReadBackAsWritten) {
    TestCountryList list;
    struct Case {
        const char* what;
        std::function<void(QSO&)> change;
    };
    const Case cases[] = {
        {"empty reports, CW", [](QSO& q) { q.rstTX.clear(), q.rstRX.clear(); }},
        {"empty sent report, SSB", [](QSO& q) { q.Mode = "SSB", q.rstTX.clear(); }},
        {"empty received report, a submode", [](QSO& q) { q.Mode = "USB", q.rstRX.clear(); }},
        {"empty reports, JT65", [](QSO& q) { q.Mode = "JT65", q.rstTX.clear(), q.rstRX.clear(); }},
        {"empty reports, empty mode", [](QSO& q) { q.Mode.clear(), q.rstTX.clear(), q.rstRX.clear(); }},
        {"satellite mode without a satellite", [](QSO& q) { q.SatMode = "U/V"; }},
        {"satellite with an empty mode", [](QSO& q) { q.SatName = "AO-7", q.SatRxBand = "20m"; }},
        {"a class sharing its wattage", [](QSO& q) { q.Power = "2xQRP"; }},
        {"a class in small letters", [](QSO& q) { q.Power = "qrp"; }},
        {"QSL dates without a letter",
         [](QSO& q) { q.QSLInDate = "2024-04-01", q.QSLOutDate = "2024-03-05"; }},
        {"continent outside the list", [](QSO& q) { q.dxcc->Cnt = "XX"; }},
        {"continent of another area", [](QSO& q) { q.dxcc->Cnt = "AS"; }},
        {"continent in lower case", [](QSO& q) { q.dxcc->Cnt = "eu"; }},
        {"no continent beside an entity", [](QSO& q) { q.dxcc->Cnt.clear(); }},
        {"continent without an entity", [](QSO& q) { *q.dxcc = Country{"", "OC", 30, "", 59, -1, "", ""}; }},
        {"no continent without an entity", [](QSO& q) { *q.dxcc = Country{"", "", 30, "", 59, -1, "", ""}; }},
    };
    for (const Case& c : cases) {
        QSO q = makeQSO("DL1ABC", "2024-03-05 14:07:09");
        q.Band = "20m";
        q.QRG = "14025.0";
        q.Mode = "CW";
        q.rstTX = "599";
        q.rstRX = "579";
        q.LotWQSL = "W";
        q.eQSL = "W";
        q.Prefix = "DL1";
        *q.dxcc = Country{"DL", "EU", 14, "", 28, 230, "", ""};
        c.change(q);
        QSO written = q;
        const QString record = ADIF::MakeADIFQSO(written);
        expectSameQSO(q, ADIF::GetADIFQSO(record), QString::fromLatin1(c.what) + "\n" + record);
    }
}

TEST_F(AdifRoundTripTest, GeneratedQsosComeBackEqual) {
    TestCountryList list;
    ADIF::subModes.clear(); // the shipped mode table
    ADIF::InitModesArray();
    ASSERT_GT(ADIF::subModes.size(), 40);
    roundTrip(true, 2500, 7);
    roundTrip(false, 2500, 11);
}

} // namespace
