// The mode table, the power classes and the ADIF band table.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "testing/TempXdg.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject adifTables() {
    QFile f(QStringLiteral(ADIF_TEST_DATA "/adif-3.1.6-tables.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

using ModeTableTest = AdifTest;

TEST_F(ModeTableTest, LookupFollowsTableOrderAndSpelling) {
    using M = ADIF::ModeSplit::Match;
    struct Case {
        const char* text;
        const char* mode;
        const char* submode;
        M match;
    } cases[] = {
        {"USB", "SSB", "USB", M::Submode},
        {"lsb", "SSB", "LSB", M::Submode},
        {"ssb", "ssb", "", M::Mode},
        {"JT65", "MFSK", "JT65", M::Submode},
        {"CW", "CW", "", M::Mode},
        {"pcw", "CW", "PCW", M::Submode},
        {"PSK31", "DATA", "PSK31", M::Submode}, // an earlier line's submode beats a later line's mode
        {"BPSK31", "PSK31", "BPSK31", M::Submode},
        {"QRSS", "QRSS", "", M::None},
        {"", "", "", M::None},
    };
    for (const Case& c : cases) {
        const ADIF::ModeSplit s = ADIF::LookupMode(QString::fromLatin1(c.text));
        EXPECT_EQ(s.mode, QLatin1String(c.mode)) << c.text;
        EXPECT_EQ(s.submode, QLatin1String(c.submode)) << c.text;
        EXPECT_EQ(s.match, c.match) << c.text;
    }

    // Fields are used as they stand: a blank after a comma belongs to the submode.
    ADIF::subModes = {QStringLiteral("SSB, USB"), QString()};
    EXPECT_EQ(ADIF::LookupMode("USB").match, M::None);
    EXPECT_EQ(ADIF::LookupMode(" usb").submode, " USB");
    // A blank line is an entry whose mode is the empty text.
    EXPECT_EQ(ADIF::LookupMode("").match, M::Mode);
    ADIF::subModes.clear();
    EXPECT_EQ(ADIF::LookupMode("USB").match, M::None);
}

TEST_F(ModeTableTest, LoadsTheShippedFileFromTheDataFolderAndAppends) {
    const QByteArray oldShare = qgetenv("TALVOR_SHARE_DIR");
    TempXdg xdg;
    qputenv("TALVOR_SHARE_DIR", QFile::encodeName(xdg.path("empty-share")));
    ADIF::subModes.clear();
    ADIF::InitModesArray(); // no file in the data folder nor in the resources: nothing, no message
    EXPECT_TRUE(ADIF::subModes.isEmpty());

    QDir().mkpath(xdg.dataFolder());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MODE_TABLE_FILE), xdg.dataFolder() + "/Modes&Submodes.txt"));
    ADIF::InitModesArray();
    const qsizetype lines = ADIF::subModes.size();
    EXPECT_GT(lines, 40);
    EXPECT_TRUE(ADIF::subModes.contains("AM"));
    ADIF::InitModesArray(); // a second load appends a second copy
    EXPECT_EQ(ADIF::subModes.size(), 2 * lines);
    qputenv("TALVOR_SHARE_DIR", oldShare);

    // Every mode and submode that ADIF 3.1.6 exports maps to its ADIF mode.
    const QJsonObject tables = adifTables();
    for (const QJsonValue v : tables["submodes"].toArray()) {
        const QJsonObject s = v.toObject();
        if (s["importOnly"].toBool()) continue;
        const ADIF::ModeSplit split = ADIF::LookupMode(s["submode"].toString());
        EXPECT_EQ(split.mode, s["mode"].toString()) << s["submode"].toString();
        EXPECT_EQ(split.submode, s["submode"].toString());
    }
    for (const QJsonValue v : tables["modes"].toArray()) {
        if (!v.toObject()["importOnly"].toBool()) {
            EXPECT_EQ(ADIF::LookupMode(v.toObject()["mode"].toString()).match, ADIF::ModeSplit::Match::Mode)
                << v.toObject()["mode"].toString();
        }
    }
}

TEST_F(ModeTableTest, PowerClassesAndWattages) {
    const std::pair<int, const char*> classes[] = {{0, "QRPP"},         {1, "QRPP"},      {2, "QRP"},
                                                   {5, "QRP"},          {6, "Mid Power"}, {100, "Mid Power"},
                                                   {101, "High Power"}, {-3, "QRPP"}};
    for (const auto& [w, c] : classes)
        EXPECT_EQ(ADIF::PowerClass(w), QLatin1String(c)) << w;
    const std::pair<const char*, const char*> watts[] = {
        {"High Power", "1000"}, {"mid power", "100"},   {"QRP", "5"}, {"2xQRP", "5"},
        {"QRPP", "1"},          {"Unknown", "Unknown"}, {"-", "-"}};
    for (const auto& [text, w] : watts)
        EXPECT_EQ(ADIF::ClassWattage(text), QLatin1String(w)) << text;
    ADIF::power = {0, 0, 0, 10}; // out of order: everything up to index 3 is QRPP
    EXPECT_EQ(ADIF::PowerClass(10), "QRPP");
    EXPECT_EQ(ADIF::PowerClass(11), "High Power");
}

TEST_F(ModeTableTest, RemoveNull) {
    EXPECT_EQ(ADIF::RemoveNull(QString(QChar(0))), QString());
    EXPECT_EQ(ADIF::RemoveNull(QString()), QString());
    EXPECT_EQ(ADIF::RemoveNull("a"), "a");
    const QString withNul = QStringLiteral("a") + QChar(0);
    EXPECT_EQ(ADIF::RemoveNull(withNul), withNul);
}

TEST(AdifBands, LogNamesAreAdifBandsBothWays) {
    QStringList adifBands;
    for (const QJsonValue v : adifTables()["bands"].toArray())
        adifBands << v.toObject()["band"].toString();
    // Every band of the log has a name that ADIF knows, and it maps back.
    for (int x = 1; x <= 24; ++x) {
        const QString log = DXCC::XtoMband(x);
        const QString adif = ADIF::AdifBandName(log);
        EXPECT_TRUE(adifBands.contains(adif)) << log;
        EXPECT_EQ(ADIF::LogBandName(adif), log);
    }
    EXPECT_EQ(ADIF::AdifBandName("2.2KM"), "2190m");
    EXPECT_EQ(ADIF::AdifBandName("1.2cm"), "1.25cm");
    EXPECT_EQ(ADIF::LogBandName(u"1.25CM"), "1.2cm");
    EXPECT_EQ(ADIF::LogBandName(u"1.25m"), "1.25m");
    EXPECT_EQ(ADIF::LogBandName(u"20M"), "20m");
}

} // namespace
