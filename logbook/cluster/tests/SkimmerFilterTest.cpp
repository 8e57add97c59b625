#include "logbook/cluster/SkimmerFilter.h"
#include "logbook/cluster/SpotTextView.h"

#include "common/platform/Clock.h"
#include "logbook/db/DBModul.h"
#include "testing/TestSession.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QTimeZone>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

QDateTime utc(const char* text) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

struct Spot {
    const char* spotter;
    double qrg;
    const char* time;
    bool shown;
};

// Each case: spots of one call in order, and whether each is shown.
TEST(SkimmerFilter, RepeatedSkimmerSpotsAreSuppressed) {
    TestSession s;
    struct Case {
        const char* name;
        std::vector<Spot> spots;
    };
    const Case cases[] = {
        {"a person's spot is always shown",
         {{"W1AW", 14025.0, "2026-12-19 07:00:00", true}, {"K1ABC", 14025.0, "2026-12-19 07:01:00", true}}},
        {"skimmer 10 min later 0.2 kHz away",
         {{"W1AW", 14025.0, "2026-12-19 07:00:00", true},
          {"K1TTT-#", 14025.2, "2026-12-19 07:10:00", false}}},
        {"skimmer 10 min later 0.5 kHz away",
         {{"W1AW", 14025.0, "2026-12-19 07:00:00", true}, {"K1TTT-#", 14025.5, "2026-12-19 07:10:00", true}}},
        {"skimmer 20 min later, same frequency",
         {{"W1AW", 14025.0, "2026-12-19 07:00:00", true}, {"K1TTT-#", 14025.0, "2026-12-19 07:20:00", true}}},
        {"compared with the last shown spot",
         {{"K1TTT-#", 14025.0, "2026-12-19 07:00:00", true},
          {"K1TTT-#", 14025.2, "2026-12-19 07:01:00", false},
          {"K1TTT-#", 14025.4, "2026-12-19 07:02:00", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkimmerFilter::Rows rows;
        for (const Spot& sp : c.spots) {
            const QDateTime t = utc(sp.time);
            const QDateTime before = t;
            EXPECT_EQ(SkimmerFilter::ShowSkimmer(rows, true, "msg", sp.spotter, "JA1XYZ", sp.qrg, "CW", t),
                      sp.shown)
                << sp.spotter << " " << sp.qrg;
            EXPECT_EQ(t, before);
            EXPECT_EQ(rows.back().shown, sp.shown ? "x" : "");
        }
        ASSERT_EQ(rows.size(), c.spots.size());
        EXPECT_EQ(rows[0].band, "20m");
        EXPECT_EQ(rows[0].datetime, QString::fromLatin1(c.spots[0].time));
    }
}

// The repeat test walking the whole record back from its newest row, as a reference for the one that
// reads only the call's rows.
bool walkedBack(const std::vector<SkimmerFilter::Row>& rows, const QString& spotter, const QString& call,
                double frequency, qint64 secs) {
    if (!spotter.endsWith(QStringLiteral("-#"))) return true;
    for (size_t i = rows.size(); i-- > 0;) {
        if (rows[i].secs <= secs - 15 * 60) break;
        if (rows[i].shown == QStringLiteral("x") && rows[i].call.compare(call, Qt::CaseInsensitive) == 0)
            return std::fabs(rows[i].qrg.toDouble() - frequency) > 0.3;
    }
    return true;
}

// A long mixed stream (skimmers and others, calls in both letter cases, times going back and forth
// across the 15 minutes, pruning now and then, and late in the stream a call written with a Kelvin
// sign, which equals "K1ABC" without letter case): every spot is shown or kept back exactly as the
// walk over the whole record decides.
TEST(SkimmerFilter, TheRepeatTestAnswersAsAWalkOverTheWholeRecord) {
    const QStringList calls = {"K1ABC", "k1abc", "DL1XYZ", "dl1xyz", "JA1AAA"};
    unsigned seed = 5;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const QDateTime start = utc("2026-12-19 12:00:00");
    SkimmerFilter::Rows rows;
    std::vector<SkimmerFilter::Row> plain;
    qint64 at = 0;
    for (int i = 0; i < 3000; ++i) {
        // Mostly forward by seconds, now and then a jump back or over the window.
        const unsigned step = next() % 20;
        at += step == 0 ? -600 : step == 1 ? 1000 : qint64(next() % 30);
        const QDateTime t = start.addSecs(at);
        QString call = calls[int(next() % calls.size())];
        if (i >= 2500 && i % 50 == 0) call = QString(QChar(0x212A)) + "1ABC";
        const QString spotter = next() % 4 == 0 ? QStringLiteral("W3LPL") : QStringLiteral("K1TTT-#");
        const double qrg = 14000.0 + double(next() % 8) * 0.2;
        const bool expected = walkedBack(plain, spotter, call, qrg, t.toSecsSinceEpoch());
        const bool shown = SkimmerFilter::ShowSkimmer(rows, true, QStringLiteral("spot %1").arg(i), spotter, call,
                                                      qrg, QStringLiteral("CW"), t);
        ASSERT_EQ(shown, expected) << i << " " << call.toStdString() << " at " << at;
        plain.push_back(rows.back());
        if (i % 700 == 699) {
            SkimmerFilter::RemoveOlderThan(rows, t, 20);
            plain.assign(rows.begin(), rows.end());
        }
    }
}

TEST(SkimmerFilter, ShowDXOffRecordsNothingAndNoTimeMeansNow) {
    TestSession s;
    SkimmerFilter::Rows rows;
    EXPECT_FALSE(SkimmerFilter::ShowSkimmer(rows, false, "m", "W1AW", "JA1XYZ", 14025, "CW", std::nullopt));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(SkimmerFilter::ShowSkimmer(rows, true, "m", "W1AW", "JA1XYZ", 14025, "CW", std::nullopt));
    EXPECT_EQ(rows.back().datetime, Clock::nowUtc().toString("yyyy-MM-dd HH:mm:ss"));
    SkimmerFilter::RemoveOlderThan(rows, Clock::nowUtc().addSecs(121 * 60));
    EXPECT_TRUE(rows.empty());
}

// The record's index by call stays right when the pruning takes rows from anywhere and spots come
// after it: each call's history is its rows left, in record order, in any letter case.
TEST(SkimmerFilter, HistoryByCallStaysRightAcrossPruningAndNewSpots) {
    const QDateTime now = utc("2026-12-19 12:00:00");
    struct Recorded {
        const char* call;
        int minutesAgo;
        double qrg;
    };
    struct Case {
        const char* name;
        std::vector<Recorded> spots; // message: "<index>" of the spot
        size_t removed;
        QStringList a, b, c, a40m; // after the pruning and the spots "new a" (7 MHz) and "new c"
    };
    const Case cases[] = {
        {"the oldest go first",
         {{"A", 130, 14025}, {"A", 125, 14025}, {"b", 60, 14025}, {"A", 10, 7025}, {"a", 5, 14025}},
         2,
         {"3", "4", "new a"},
         {"2"},
         {"new c"},
         {"3", "new a"}},
        {"out of time order, the pruned ones in between",
         {{"A", 5, 14025}, {"B", 130, 14025}, {"a", 121, 7025}, {"A", 130, 14025}, {"B", 1, 7025}},
         3,
         {"0", "new a"},
         {"4"},
         {"new c"},
         {"new a"}},
        {"nothing old enough",
         {{"A", 1, 14025}, {"b", 2, 14025}},
         0,
         {"0", "new a"},
         {"1"},
         {"new c"},
         {"new a"}},
        {"all gone", {{"A", 200, 14025}, {"C", 150, 14025}}, 2, {"new a"}, {}, {"new c"}, {"new a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkimmerFilter::Rows rows;
        for (size_t i = 0; i < c.spots.size(); ++i)
            SkimmerFilter::ShowSkimmer(rows, true, QString::number(i), "W1AW", c.spots[i].call,
                                       c.spots[i].qrg, "CW", now.addSecs(-60 * c.spots[i].minutesAgo));
        const size_t before = rows.size();
        SkimmerFilter::RemoveOlderThan(rows, now, 120);
        EXPECT_EQ(before - rows.size(), c.removed);
        SkimmerFilter::ShowSkimmer(rows, true, "new a", "W1AW", "a", 7025, "CW", now);
        SkimmerFilter::ShowSkimmer(rows, true, "new c", "W1AW", "C", 14025, "CW", now);
        EXPECT_EQ(SpotTextView::History(rows, "A"), c.a);
        EXPECT_EQ(SpotTextView::History(rows, "b"), c.b);
        EXPECT_EQ(SpotTextView::History(rows, "c"), c.c);
        EXPECT_EQ(SpotTextView::History(rows, "a", "40M"), c.a40m);
    }
    // Emptied, the record forgets every call; filled from a list, it files each row.
    SkimmerFilter::Rows rows;
    SkimmerFilter::ShowSkimmer(rows, true, "x", "W1AW", "A", 14025, "CW", now);
    rows.clear();
    EXPECT_EQ(SpotTextView::History(rows, "A"), QStringList{});
    SkimmerFilter::Row listed;
    listed.call = "ja1xyz";
    listed.message = "listed";
    rows = {listed, listed};
    EXPECT_EQ(SpotTextView::History(rows, "JA1XYZ"), (QStringList{"listed", "listed"}));
}

// The year queries on a real log file.
class DxMarathonTest : public ::testing::Test {
protected:
    TestSession s;
    void SetUp() override {
        DBModul::Reset();
        const auto f = DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log")));
        ASSERT_TRUE(f.has_value());
        file = *f;
    }
    void TearDown() override { DBModul::Reset(); }
    void qso(int adif, int cq, const char* band, const char* datetime) {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(
            db, "INSERT INTO logbook (callsign, dxccadif, cq, band, datetime) VALUES ('X', ?, ?, ?, ?)");
        q.bind(1, adif);
        q.bind(2, cq);
        q.bind(3, band);
        q.bind(4, datetime);
        q.exec();
    }
    QString file;
};

TEST_F(DxMarathonTest, NewThisYearByCountryZoneAndBand) {
    s.fixClock(utc("2026-06-01 12:00:00"));
    qso(230, 14, "20m", "2026-01-01 00:00:00"); // the first second of the year counts
    qso(291, 5, "40m", "2025-12-31 23:59:59");  // last year
    struct Case {
        const char* name;
        bool result;
        bool expected;
    };
    const Case cases[] = {
        {"country worked this year", DxMarathon::DxNewThisYear(true, 230), false},
        {"country only last year", DxMarathon::DxNewThisYear(true, 291), true},
        {"zone worked this year", DxMarathon::ZoneNewThisYear(true, 14), false},
        {"zone only last year", DxMarathon::ZoneNewThisYear(true, 5), true},
        {"country on its band", DxMarathon::DxNewThisYearBand(true, 230, "20m"), false},
        {"country on another band", DxMarathon::DxNewThisYearBand(true, 230, "40m"), true},
        {"zone on its band", DxMarathon::ZoneNewThisYearBand(true, 14, "20m"), false},
        {"zone on another band", DxMarathon::ZoneNewThisYearBand(true, 14, "15m"), true},
        {"marking off", DxMarathon::DxNewThisYear(false, 291), false},
        {"country 0", DxMarathon::DxNewThisYear(true, 0), false},
        {"zone 0", DxMarathon::ZoneNewThisYearBand(true, 0, "20m"), false},
        {"a band text is a bound value", DxMarathon::DxNewThisYearBand(true, 230, "20m' OR '1'='1"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST_F(DxMarathonTest, TheYearIsTheUtcYear) {
    // 00:30 on 1 January one hour east of UTC: still 31 December in UTC.
    s.fixClock(QDateTime(QDate(2027, 1, 1), QTime(0, 30), QTimeZone(3600)));
    EXPECT_EQ(DxMarathon::YearStart(), "2026-01-01 00:00:00");
    qso(291, 5, "40m", "2026-03-01 10:00:00");
    EXPECT_FALSE(DxMarathon::DxNewThisYear(true, 291));
}

TEST_F(DxMarathonTest, NoLogAnswersFalse) {
    DBModul::ClearDBase();
    EXPECT_FALSE(DxMarathon::DxNewThisYear(true, 291));
}

} // namespace
