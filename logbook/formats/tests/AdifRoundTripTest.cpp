// Generated QSOs through the file writer and the file reader come back equal.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QTemporaryDir>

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

TEST_F(AdifRoundTripTest, GeneratedQsosComeBackEqual) {
    TestCountryList list;
    ADIF::subModes.clear(); // the shipped mode table
    ADIF::InitModesArray();
    ASSERT_GT(ADIF::subModes.size(), 40);
    roundTrip(true, 2500, 7);
    roundTrip(false, 2500, 11);
}

} // namespace
