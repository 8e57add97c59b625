// Generated QSOs through the file writer and the file reader come back equal.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"
#include "logbook/formats/tests/QsoGenerator.h"
#include "testing/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

using AdifRoundTripTest = AdifTest;

std::vector<GeneratedCountry> generatedCountries() {
    std::vector<GeneratedCountry> out;
    for (const TestCountry& c : kTestCountries)
        out.push_back({c.key, c.cnt, c.adif});
    return out;
}

// `count` generated QSOs (power as text) with the shipped mode table in place; the caller holds
// the TestCountryList.
std::vector<QSO> generatedQsos(std::uint32_t seed, int count) {
    ADIF::subModes.clear();
    ADIF::InitModesArray();
    const auto countries = generatedCountries();
    QsoGenerator gen(seed, countries.data(), int(countries.size()), true);
    std::vector<QSO> qsos;
    for (int i = 0; i < count; ++i)
        qsos.push_back(gen.next());
    return qsos;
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
        {"QSL dates in no date form",
         [](QSO& q) { q.QSL = "X", q.QSLOutDate = "2AF-0", q.QSLInDate = "soon"; }},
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

// The file writer puts the records straight into its buffer in UTF-8: its file holds exactly the
// text of the record function, also for letters outside ASCII, pairs of surrogates, halves of a
// pair alone and a pair that the removal of a date's "-" brings together, and across the points
// where the buffer goes to the file.
TEST_F(AdifRoundTripTest, TheFileHoldsTheRecordTextsInUtf8) {
    TestCountryList list;
    std::vector<QSO> qsos = generatedQsos(23, 2500);
    const QChar high(0xD83D), low(0xDCFB);
    const std::function<void(QSO&)> changes[] = {
        [](QSO& q) { q.Name = QString::fromUtf8("\u0141ukasz \u017b\u00f3\u0142w"), q.QTH = QString::fromUtf8("\u6771\u4eac"); },
        [&](QSO& q) { q.note = QString("radio ") + high + low + " end " + high; },
        [&](QSO& q) { q.Manager = QString(low) + "DL1ABC", q.County = QString(high) + high; },
        [&](QSO& q) { q.QSL = "X", q.QSLOutDate = QString("202") + high + "-" + low + "3-05"; },
        [&](QSO& q) { q.QSLInDate = QString("2024-0") + high + "-" + low + "1"; },
        [&](QSO& q) { q.DateTime = QString("2024-03-0") + high + " " + low + "4:07:09"; },
        [](QSO& q) { q.Band = QString::fromUtf8("20\u039c"), q.Mode = QString::fromUtf8("\u00dcSB"); },
        [](QSO& q) { q.Power = QString::fromUtf8("f\u00fcnf Watt"), q.SatName = "AO-7", q.SatRxBand = "2.2KM"; },
    };
    for (std::size_t k = 0; k < std::size(changes); ++k)
        changes[k](qsos[k * 300]);

    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    AdifFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    writer.writeHeader();
    QByteArray expected = ADIF::MakeADIFHead().toUtf8();
    for (const QSO& q : qsos) {
        QSO forFile = q, forText = q;
        writer.writeQSO(forFile);
        expected += ADIF::MakeADIFQSO(forText).toUtf8();
        ASSERT_EQ(forFile.QRG, forText.QRG); // both cleaned alike
    }
    ASSERT_TRUE(writer.commit());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    ASSERT_GT(got.size(), 1 << 20); // more than one buffer
    if (got != expected) {
        qsizetype at = 0;
        while (at < got.size() && at < expected.size() && got[at] == expected[at])
            ++at;
        FAIL() << "first difference at byte " << at << ": "
               << got.mid(std::max<qsizetype>(0, at - 60), 120).toStdString() << "\nexpected "
               << expected.mid(std::max<qsizetype>(0, at - 60), 120).toStdString();
    }
}

// A disk that refuses the file part-way (here a buffer past the first, written while the next
// fills) fails the export: commit() says so with the reason, the file that was there stays as it
// was and no partial file is left beside it.
TEST_F(AdifRoundTripTest, AWriteRefusedPartWayLeavesTheOldFile) {
    TestCountryList list;
    std::vector<QSO> qsos = generatedQsos(5, 8000); // about 4 MB
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier export\r\n");
    }
    bool committed = true;
    QString reason;
    {
        const FileSizeLimit limit(3 << 19); // one and a half buffers
        AdifFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        writer.writeHeader();
        for (QSO& q : qsos)
            writer.writeQSO(q);
        committed = writer.commit();
        reason = writer.errorString();
    }
    EXPECT_FALSE(committed);
    EXPECT_FALSE(reason.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the earlier export\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.adi"});
}

// A disk that takes no buffer (its writes held by the test): a stop ends the writer's wait for its
// thread at once, whether the writer waits to hand the next buffer or at its commit; the file that
// was there stays and no work file is left, while the held write still goes on.
std::atomic<bool> diskHeld{false}, diskEntered{false};

ssize_t heldWrite(int fd, const char* data, size_t size) {
    diskEntered = true;
    for (int i = 0; i < 30000 && diskHeld; ++i)
        ::usleep(1000);
    return ::write(fd, data, size);
}

TEST_F(AdifRoundTripTest, AStopEndsEveryWaitForAHeldDiskAndLeavesTheOldFile) {
    TestCountryList list;
    std::vector<QSO> qsos = generatedQsos(5, 8000); // about 4 MB
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "stopped at the commit" : "stopped while the next buffer fills");
        QTemporaryDir dir;
        const QString path = dir.filePath("log.adi");
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the earlier export\r\n");
        }
        diskHeld = true;
        diskEntered = false;
        AdifFileWriter::SetWriteFunction(&heldWrite);
        std::atomic<bool> stop{false};
        bool committed = true;
        QString reason;
        {
            AdifFileWriter writer(path, &stop);
            ASSERT_TRUE(writer.open());
            writer.writeHeader();
            std::size_t n = 0;
            // The first buffer goes to the held disk; the writer fills on.
            for (; n < qsos.size() && !diskEntered; ++n)
                writer.writeQSO(qsos[n]);
            ASSERT_TRUE(diskEntered.load());
            // From another thread, as an export's owner stops it.
            std::thread stopper([&stop] {
                ::usleep(100000);
                stop = true;
            });
            if (atCommit) {
                committed = writer.commit();
            } else {
                for (; n < qsos.size(); ++n)
                    writer.writeQSO(qsos[n]);
                committed = writer.commit();
            }
            stopper.join();
            reason = writer.errorString();
        }
        EXPECT_FALSE(committed);
        EXPECT_EQ(reason, "stopped");
        EXPECT_TRUE(diskHeld.load()) << "the writer waited for the held disk";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the earlier export\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.adi"});
        diskHeld = false;
        AdifFileWriter::SetWriteFunction(nullptr);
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
