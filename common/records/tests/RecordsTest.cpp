// The shared records and the WPX prefix.
#include "common/records/AddressInfo.h"
#include "common/records/Coordinates.h"
#include "common/records/DXCC.h"
#include "common/records/ExCall.h"
#include "common/records/Prefixtype.h"
#include "common/records/QSO.h"

#include <gtest/gtest.h>

namespace {

TEST(Records, StartEmpty) {
    QSO q;
    EXPECT_TRUE(q.DateTime.isEmpty() && q.Callsign.isEmpty() && q.Prefix.isEmpty() && q.ClAdif.isEmpty());
    EXPECT_EQ(q.id, 0);
    EXPECT_EQ(q.dxcc, nullptr);
    Country c;
    EXPECT_EQ(c.Zone, 0);
    EXPECT_EQ(c.ADIF, 0);
    EXPECT_TRUE(c.DXCC.isEmpty());
    EXPECT_TRUE(Prefixtype{}.Pre.isEmpty());
    EXPECT_FALSE(ExCall{}.fromdate.isValid());
    EXPECT_EQ(Coordinates{}.long_, 0.0);
    EXPECT_FALSE(AddressInfo{}.HamQTH);
}

TEST(Records, QSOsShareOneCountry) {
    auto country = std::make_shared<Country>();
    country->DXCC = QStringLiteral("DL");
    QSO a, b;
    a.dxcc = country;
    b.dxcc = country;
    a.dxcc->Zone = 14;
    EXPECT_EQ(b.dxcc->Zone, 14);
}

TEST(Records, SetPrefixDerivesFromTheCall) {
    QSO q;
    q.Callsign = QStringLiteral("DL1ABC");
    q.SetPrefix();
    EXPECT_EQ(q.Prefix, QStringLiteral("DL1"));
    q.SetPrefix();
    EXPECT_EQ(q.Prefix, QStringLiteral("DL1"));
    EXPECT_EQ(q.Callsign, QStringLiteral("DL1ABC"));
}

TEST(Records, WpxPrefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"K1ABC", "K1"},      {"JA1ABC", "JA1"},     {"2E0ABC", "2E0"}, {"YB10ABC", "YB10"},
        {"K1ABC/4", "K4"},    {"YB10ABC/5", "YB5"},  {"K1ABC/P", "K1"}, {"K1ABC/MM", "K1"},
        {"K1ABC/QRP", "K1"},  {"K1ABC/qrp", "K1"},   {"K1ABC/", "K1"},  {"DL/K1ABC", "DL0"},
        {"K1ABC/VE3", "VE3"}, {"K1ABC/B", "B0"},     {"D2", "D2"},      {"ABCD", "AB0"},
        {"K/4", "K0"},        {"/K1ABC", "0"},       {"", "0"},         {"K1ABC/QRPP", "QR0"},
        {"k1abc", "k1"},      {"DL/K1ABC/P", "DL0"}, {"K", "K0"},       {"KA", "KA0"},
        {"K1ABC/44", "44"},   {"VP2E/W1ABC", "VP2"}, {"W1ABC/R", "R0"},
        {"RD3ARX/0/P", "RD0"}, {"R9KC/6/M", "R6"},   {"K1ABC/4/QRP", "K4"},
    };
    for (const auto& [call, prefix] : cases) {
        EXPECT_EQ(DXCC::GetPrefix(QString::fromLatin1(call)).toStdString(), prefix) << call;
        // Built in a buffer of the caller's, with room or without, and in one another text shares.
        QSO q;
        q.Callsign = QString::fromLatin1(call);
        const QString shared(12, u'x');
        for (QString buffer : {QString(12, u'x'), QString(), shared}) {
            q.SetPrefix(std::move(buffer));
            EXPECT_EQ(q.Prefix.toStdString(), prefix) << call;
        }
        EXPECT_EQ(shared, QString(12, u'x'));
    }
}

} // namespace
