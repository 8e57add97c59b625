// The paper QSL rules and the card write on a real log.
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/DBModul_Confirmations.h"
#include "logbook/online/confirmations/PaperQsl.h"

namespace {

using namespace PaperQsl;

TEST(PaperQsl, StatusAfterGotQslAndKeys) {
    const std::pair<const char*, const char*> got[] = {{"X", "X"}, {"W", "R"}, {"R", "R"}, {"-", "R"}, {"S", "X"},
                                                       {"s", "X"}, {"B", "X"}, {"N", "X"}, {"", "R"},  {"?", "R"}};
    for (auto [before, after] : got)
        EXPECT_EQ(GotQslStatus(before), after) << before;
    const std::pair<const char*, const char*> keys[] = {{"s", "S"}, {"r", "R"}, {"-", "-"}, {"b", "B"},
                                                        {"q", ""},  {"1", ""}};
    for (auto [key, letter] : keys)
        EXPECT_EQ(StatusKey(key), letter) << key;
}

TEST(PaperQsl, UtcDateTakesTheOffset) {
    const QDateTime local(QDate(2014, 3, 2), QTime(0, 30));
    EXPECT_EQ(UtcDate(local, 60), "2014-03-01");
    EXPECT_EQ(UtcDate(local, 0), "2014-03-02");
    EXPECT_EQ(UtcDate(QDateTime(QDate(2014, 3, 1), QTime(23, 30)), -60), "2014-03-02");
}

TEST(PaperQsl, HistoryLines) {
    const auto line = [](const QString& call, const QString& band, const QString& mode) {
        QStringList c(ColumnCount);
        c[ColDate] = "01.03.2014";
        c[ColTime] = "1234";
        c[ColCall] = call;
        c[ColBand] = band;
        c[ColMode] = mode;
        c[ColQsl] = "R";
        return HistoryLine(c);
    };
    EXPECT_EQ(line("DL1ABC/P/QRPXY", "20m", "CW"), "01.03.2014 1234 DL1ABC/P/QRP  20m   CW   R");
    EXPECT_EQ(line("DL1AB", "160m", "SSB"), "01.03.2014 1234 DL1AB        160m  SSB   R");
    EXPECT_EQ(line("DL1AB", "70cm", "RTTY"), "01.03.2014 1234 DL1AB        70cm  RTTY  R");
    EXPECT_EQ(line("DL1AB", "2m", "PSK31"), "01.03.2014 1234 DL1AB          2m PSK31  R");
}

TEST(PaperQsl, CountrySummaryAndLocatorColour) {
    QString s;
    for (int b = 0; b < 12; ++b)
        s += QStringLiteral("... ");
    s[0] = 'L';     // 160m CW
    s[4] = 'P';     // 80m CW
    s[4 * 4 + 1] = 'W'; // 20m digital
    EXPECT_EQ(CountrySummary(s), "XW.");
    EXPECT_EQ(CountrySummary(""), "...");
    const std::pair<const char*, bool> locs[] = {{"JO31", true},  {"JO31LK", true}, {"", true},
                                                 {"JO3", false},  {"JO31L", false}, {"ZZ99", false}};
    for (auto [loc, ok] : locs)
        EXPECT_EQ(LocatorLooksValid(loc), ok) << loc;
}

class PaperCardTest : public dbtest::DbTest {};

TEST_F(PaperCardTest, OneCardIsOneTransaction) {
    loadCountries();
    makeLog();
    exec("insert into logbook(id,datetime,callsign,band,mode,dxcc,qsl,qslindate,state,iota,cq,itu,locator) "
         "values(7,'2014-03-01 12:00:00','DL1AB','20m','CW','DL','S','','','','14','28','JO31')");
    DBModul::PaperCard card{7, "X", "2014-03-01", "NW", "EU-001", "14", "28", "JO31AB", "DL"};
    ASSERT_TRUE(DBModul::WritePaperCard(card));
    EXPECT_EQ(rows("select qsl,qslindate,state,iota,locator from logbook"),
              QStringList({"X|2014-03-01|NW|EU-001|JO31AB"}));
    EXPECT_EQ(scalar("select substr(info,17,3) from dxlist where dxcc='DL'"), "P..");
    card.id = 8; // deleted meanwhile
    EXPECT_FALSE(DBModul::WritePaperCard(card));
    // A failed write leaves every column as it was.
    exec("create trigger refuse before update of locator on logbook begin select raise(abort,'locked'); end");
    card.id = 7;
    card.qsl = "R";
    card.locator = "JO99";
    EXPECT_FALSE(DBModul::WritePaperCard(card));
    EXPECT_EQ(rows("select qsl,locator from logbook"), QStringList({"X|JO31AB"}));
}

} // namespace
