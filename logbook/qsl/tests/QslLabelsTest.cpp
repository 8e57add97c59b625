// The paper QSL queue as labels: reports, own calls, bureau keys with the shipped country data,
// grouping into labels and their order.
#include "common/records/DXCC.h"
#include "logbook/qsl/QslLabels.h"
#include "testing/TestSession.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace QslLabels;

namespace {

// fromString reads the text as local time. setTimeZone then keeps the clock reading and changes
// just the zone, whereas a conversion would shift the hours by the machine's offset.
QDateTime utc(const char* text) {
    QDateTime t = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeZone(QTimeZone::utc());
    return t;
}

QueueRow row(const char* call, const char* key, const char* day, const char* myCall = "DL9XYZ",
             const char* manager = "") {
    QueueRow r;
    r.call = call;
    r.key = key;
    r.day = day;
    r.time = "1200";
    r.band = "20m";
    r.mode = "CW";
    r.rst = "599";
    r.myCall = myCall;
    r.manager = manager;
    return r;
}

class QslLabelsTest : public ::testing::Test {
protected:
    // Loads the country data that the bureau keys are built from, using the folder in
    // TALVOR_SHARE_DIR. A fatal failure here keeps the test body from running, so missing data
    // shows up as such and not as a series of wrong keys.
    void SetUp() override {
        DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + "/DXCC.rsd", QString());
        ASSERT_TRUE(DXCC::DXCCBaseValid());
    }
    TestSession s;
};

} // namespace

TEST_F(QslLabelsTest, reportsDatesAreasAndOwnCalls) {
    EXPECT_EQ(Report("JT65", "-12"), "-12");
    EXPECT_EQ(Report("SSB", "59 "), "59");
    EXPECT_EQ(Report("CW", ""), "");
    EXPECT_EQ(Report("WSPR", "-25 dB"), "-25 dB");
    // A report of any length from another logger, as its number.
    EXPECT_EQ(Report("CW", "99999999999"), "99999999999");
    EXPECT_EQ(Report("CW", "-5"), "-5");
    // 400 nines exceed the largest double, about 1.8e308, and give an empty report, while the
    // eleven digits above, too many for a 32-bit integer, come back whole.
    EXPECT_EQ(Report("CW", QString(400, '9')), "");
    EXPECT_EQ(QSLDate("2011-07-04"), "04-Jul-2011");
    EXPECT_EQ(QSLDate("2010-12-12"), "12-Dec-2010");
    EXPECT_EQ(GetWNumber("K4ABC"), 4);
    EXPECT_EQ(GetWNumber("KA4XYZ"), 4);
    EXPECT_EQ(GetWNumber("AB"), 0);
    const std::vector<ExCall> former = {{"DL0OLD", utc("2010-01-01 00:00:00"), utc("2010-12-31 23:59:59")}};
    // The end of a former call's period still belongs to it: the last second of 2010 gives DL0OLD,
    // one second later the current call applies.
    EXPECT_EQ(GetMyCall(utc("2010-12-31 23:59:59"), former, "DL9XYZ"), "DL0OLD");
    EXPECT_EQ(GetMyCall(utc("2011-01-01 00:00:00"), former, "DL9XYZ"), "DL9XYZ");
}

TEST_F(QslLabelsTest, bureauKeysByRecipientWithTheUsaCallArea) {
    const QDateTime ref = utc("2020-01-01 00:00:00");
    // The country part of the expected keys is looked up, not written out, so the cases hold
    // whatever identifier the data file uses.
    const QString usa = DXCC::GetDXCC("K4ABC", ref).DXCC;
    const QString dl = DXCC::GetDXCC("DL1ABC", ref).DXCC;
    struct Case {
        const char* call;
        const char* stored;
        const char* manager;
        QString key;
    };
    // A rebuilt key is country, call area for the USA, then call: KA4XYZ gives the country
    // followed by 4A and the call. A manager takes the place of the station worked, so 3D2AB via
    // K4ABC is filed under the USA. F/DL1ABC goes to the home call's country, while DL1ABC/P and
    // W1AW/4 keep their stored key.
    const Case cases[] = {
        {"K4ABC", "K", "", usa + "4K4ABC"},
        {"KA4XYZ", "K", "", usa + "4AKA4XYZ"},
        {"W1AW", "K", "", usa + "1W1AW"},
        {"3D2AB", "3D2", "K4ABC", usa + "4K4ABC"},
        {"F/DL1ABC", "F", "", dl + "DL1ABC"},
        {"DL1ABC/P", "DL", "", "DL"},
        {"W1AW/4", "K", "", "K"},
        {"DL1ABC", "DL", "DL1ABC#2", dl + "DL1ABC#2"},
    };
    std::vector<QueueRow> rows;
    for (const Case& c : cases)
        rows.push_back(row(c.call, c.stored, "2019-05-06", "DL9XYZ", c.manager));
    // Keys are replaced in place and the rows keep their order, which lets the loop below compare
    // by index. This has to come before Group, which sorts its labels by key.
    BureauKeys(rows, ref);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[i].key, cases[i].key) << cases[i].call;
    // A manager holding "#" stays in its field: the label's head is a record.
    const std::vector<Label> labels = Group(rows, 4);
    const auto it = std::find_if(labels.begin(), labels.end(), [](const Label& l) { return l.manager == "DL1ABC#2"; });
    ASSERT_NE(it, labels.end());
    EXPECT_EQ(it->call, "DL1ABC");
    EXPECT_EQ(it->myCall, "DL9XYZ");
}

TEST_F(QslLabelsTest, groupingFillsLabelsInListOrderAndSortsThem) {
    std::vector<QueueRow> rows;
    // Seven days for one station, padded to two digits, overfill a five-line label and force a
    // second one. The text from qPrintable lasts until the end of the statement; row() has copied
    // it by then.
    for (int d = 1; d <= 7; ++d)
        rows.push_back(row("DL1ABC", "DLDL1ABC", qPrintable(QString("2020-01-%1").arg(d, 2, 10, QChar('0')))));
    rows.push_back(row("dl1abc", "DLDL1ABC", "2020-02-01", "DL0OLD")); // a former own call
    QueueRow sat = row("DL1ABC", "DLDL1ABC", "2020-03-01");
    sat.satName = "AO-7";
    sat.band = "2m";
    rows.push_back(sat);
    rows.push_back(row("EA1AA", "EAEA1AA", "2020-01-01"));

    // Group marks the rows it places in the list it is given, so each pass works on its own copy.
    std::vector<QueueRow> four = rows;
    const std::vector<Label> labels = Group(four, 5);
    ASSERT_EQ(labels.size(), 5u);
    for (const QueueRow& r : four)
        EXPECT_TRUE(r.placed);
    // In bureau order: the DL labels first, then EA; equal heads by the text of their first row.
    EXPECT_EQ(labels[0].myCall, "DL0OLD");
    EXPECT_EQ(labels[1].rows.size(), 5u);
    EXPECT_EQ(labels[1].rows[0].date, "01-Jan-2020");
    // Equal heads sort by the date as text, not by time: "01-Mar-2020" comes before "06-Jan-2020",
    // which puts the satellite label between the two halves of the January QSOs.
    EXPECT_EQ(labels[2].rows[0].date, "01-Mar-2020");
    EXPECT_EQ(labels[2].rows[0].band, "SAT");
    EXPECT_EQ(labels[2].satelliteLine, "via:AO-7 TX:2m");
    EXPECT_EQ(labels[3].rows.size(), 2u);
    EXPECT_EQ(labels[3].rows[0].date, "06-Jan-2020");
    EXPECT_EQ(labels[4].call, "EA1AA");

    // One line per label: the satellite label has no room for its line.
    std::vector<QueueRow> one = rows;
    // Ten rows at one line per label make ten labels.
    const std::vector<Label> single = Group(one, 1);
    EXPECT_EQ(single.size(), 10u);
    for (const Label& l : single)
        EXPECT_TRUE(l.satelliteLine.isEmpty());
    // The copies in the lists above are unaffected by this change. Mode and RX appear in the
    // satellite line once their fields are filled; without them it was "via:AO-7 TX:2m".
    sat.satMode = "B";
    sat.satRxBand = "70cm";
    std::vector<QueueRow> withMode = {sat};
    EXPECT_EQ(Group(withMode, 4)[0].satelliteLine, "via:AO-7 Mode:B TX:2m RX:70cm");
}
