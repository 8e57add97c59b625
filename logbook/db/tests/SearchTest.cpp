// The search window's statements on a real log of 40 QSOs, each result checked against what the
// sqlite3 program gives for a statement written here independently.
#include "logbook/db/DBModul_Search.h"
#include "logbook/db/tests/DbTestSupport.h"

#include "common/records/Stringfunktionen.h"

#include <QCryptographicHash>

#include <map>

using namespace dbtest;
using DBModul::DXCCKind;
using DBModul::QSLKind;

namespace {

// Each test gets a fresh log of 43 QSOs: 40 built from cycling lists and three placed by hand
// around one day. Tests rely on the ids following the order of saving, and on the exact letters
// and dates set here.
class SearchTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        loadCountries();
        makeLog();
        const char* keys[] = {"DL", "F", "G", "JA", "K", "VK", "DL", "??", "K", "##", "F", ""};
        const char* cnts[] = {"Eu", "Eu", "Eu", "As", "NA", "Oc", "Eu", "", "NA", "", "Eu", ""};
        const char* bands[] = {"20m", "40m", "80m", "20m", "10m", "2m", "160m"};
        const char* modes[] = {"CW", "SSB", "FT8", "PSK31", "FM", "AM", "RTTY", "", "PSK63"};
        const char* qsl[] = {"X", "R", "W", "S", "-", "B", "N", "I", "X"};
        const char* lotw[] = {"X", "W", "S", "-", "X", "W"};
        const char* eqsl[] = {"X", "R", "-", "S", "W", "B", "X"};
        const char* power[] = {"QRP", "High Power", "", "Mid Power", "QRP"};
        const char* notes[] = {"", "QSL via bureau", "100% sure", "under_score", "it's fine", "", "50%"};
        std::vector<QSO> qsos;
        for (int i = 0; i < 40; ++i) {
            // Key and continent share this index, so they agree with each other, while the other
            // lists run on their own. QSO 12 has key DL again, as QSO 0 has, but band 2m instead
            // of 20m and mode PSK31 instead of CW.
            const int k = i % 12;
            // For i = 13 this gives the call W13AB and the date 2011-02-14 13:00:00. Days stop at
            // 28, so every month has them, and no two of the 43 QSOs share a date-time, which
            // makes an order by datetime alone unambiguous.
            QSO q = makeQso(QStringLiteral("%1%2AB").arg(k % 2 ? "W" : "DL").arg(i), keys[k], bands[i % 7],
                            modes[i % 9],
                            QStringLiteral("%1-%2-%3 %4:00:00")
                                .arg(2010 + i % 12)
                                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                .arg(i % 24, 2, 10, QLatin1Char('0')));
            q.dxcc->Cnt = cnts[k];
            q.dxcc->Zone = 13 + i % 4;
            q.dxcc->ITU = 26 + i % 3;
            q.QSL = qsl[i % 9];
            q.LotWQSL = lotw[i % 6];
            q.eQSL = eqsl[i % 7];
            q.Power = power[i % 5];
            q.note = notes[i % 7];
            q.State = i % 3 ? "NY" : "CA";
            q.Manager = i % 4 ? "" : "W3HNK";
            q.Locator = i % 2 ? "JO40HD" : "FN20";
            qsos.push_back(q);
        }
        // The ends of one day, and an apostrophe in a call.
        QSO a = makeQso("O'BRIEN", "G", "20m", "CW", "2015-06-01 00:00:00");
        // The last second of the day must be found by a search for that day, and the QSO one
        // second later must not.
        QSO b = makeQso("DL0END", "DL", "20m", "CW", "2015-06-01 23:59:59");
        QSO c = makeQso("DL0NXT", "DL", "20m", "CW", "2015-06-02 00:00:00");
        // W confirms nothing on any of the three ways, so these QSOs count as worked only.
        for (QSO* q : {&a, &b, &c}) {
            q->QSL = "W";
            q->LotWQSL = "W";
            q->eQSL = "W";
            q->Power = "QRP";
        }
        qsos.insert(qsos.end(), {a, b, c});
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        ASSERT_EQ(scalar("select count(*) from logbook"), "43");
    }

    // Runs the sqlite3 program on the log file itself, so the expected values don't pass through
    // DBModul's own reading. Empty lines are dropped, so an empty key in a result vanishes here;
    // the statements should select a single column.
    QStringList sqlite(const QString& sql) {
        const QString out = QString::fromUtf8(runProgram("sqlite3", {DBModul::DBase()->file(), sql}));
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList countryKeys() {
        QStringList keys;
        for (int i = 1; i <= DXCC::dxcount(); ++i)
            if (DBModul::IsRealCountry(i)) keys << DXCC::DXEntry(i).DXCC;
        return keys;
    }
    // Hashes the whole file, so a write anywhere in it shows, not only one in the logbook table.
    QByteArray sha() {
        QFile f(DBModul::DBase()->file());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Cell 0 holds the id. The order of the rows is kept, so comparing the list checks the sorting
    // as well.
    static QStringList ids(const DBModul::ResultRows& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.cell(0);
        return out;
    }
};

// One search filter together with a condition that must select the same QSOs. Keep the condition
// independent of how DBModul words its own statement, or both could share a mistake.
struct FilterCase {
    const char* name;
    DBModul::SearchFilter filter;
    const char* where; // the same filter, written for sqlite3
};

// Fields left out of a filter keep their defaults, which must let all 43 QSOs through. Phone means
// SSB, FM and AM; Digi means whatever is neither CW nor one of these, so a QSO with an empty mode
// counts as Digi. The star in PSK* finds both PSK31 and PSK63.
const FilterCase kFilters[] = {
    {"none", {}, "datetime between '1960-01-01 00:00:00' and '2030-12-31 23:59:59'"},
    {"20m", {.band = "20m"}, "datetime >= '1960-01-01 00:00:00' and datetime < '2031-01-01 00:00:00' and band = '20m'"},
    {"20m QRP", {.band = "20m", .power = "QRP"}, "datetime >= '1960-01-01 00:00:00' and band = '20m' and power = 'QRP'"},
    {"Phone", {.mode = "phone"}, "datetime >= '1960-01-01 00:00:00' and mode in ('SSB', 'FM', 'AM')"},
    {"Digi", {.mode = "Digi"}, "datetime >= '1960-01-01 00:00:00' and mode not in ('CW', 'SSB', 'FM', 'AM')"},
    {"PSK", {.mode = "PSK*"}, "datetime >= '1960-01-01 00:00:00' and substr(mode, 1, 3) = 'PSK'"},
    {"CW", {.mode = "CW"}, "datetime >= '1960-01-01 00:00:00' and mode = 'CW'"},
    {"Eu", {.continent = "Eu"}, "datetime >= '1960-01-01 00:00:00' and cnt = 'Eu'"},
    {"one day", {.from = "2015-06-01 00:00:00", .to = "2015-06-01 23:59:59"}, "substr(datetime, 1, 10) = '2015-06-01'"},
    {"2012-2016 40m", {.from = "2012-01-01 00:00:00", .to = "2016-12-31 23:59:59", .band = "40m"},
     "datetime >= '2012-01-01 00:00:00' and datetime < '2017-01-01 00:00:00' and band = '40m'"},
};

// Indexed by the number of the QSLKind, from 0 to 3, so the order must follow that enum. The first
// entry needs its brackets: it is joined to other conditions with and, which binds tighter than
// or.
const char* const kConfirmed[] = {"(qsl in ('X', 'R') or lotwqsl = 'X')", "qsl in ('X', 'R')", "lotwqsl = 'X'",
                                  "eqsl in ('X', 'R')"};

TEST_F(SearchTest, EveryDXCCKindGivesTheKeysSqliteGives) {
    // The backslashes matter because two question marks followed by a quote form a trigraph, which
    // a compiler may turn into another character.
    const QString real = QStringLiteral(" and dxcc not in ('', '\?\?', '##')");
    for (const FilterCase& fc : kFilters) {
        SCOPED_TRACE(fc.name);
        const QString w = QLatin1String(fc.where);
        const QString worked = "select distinct dxcc from logbook where " + w;
        const auto confirmed = [&](int q) { return worked + " and " + kConfirmed[q]; };
        // The keys of unreal countries may stay in this list, as notIn passes over them anyway.
        const QStringList wkd = sqlite(worked + " order by dxcc");
        // Builds the expected list of missing countries from the entity table, since the log can't
        // name a country it doesn't hold. Entries count from 1. The result keeps the table's
        // order, and the comparison is by position, so the search must give that order too. A
        // continent in the filter also limits which countries can be missing.
        const auto notIn = [&](const QStringList& found) {
            QStringList out;
            const QString cnt = QString::fromUtf8(fc.filter.continent.toUtf8());
            for (int i = 1; i <= DXCC::dxcount(); ++i) {
                const Country& c = DXCC::DXEntry(i);
                if (!DBModul::IsRealCountry(i) || found.contains(c.DXCC)) continue;
                if (!cnt.isEmpty() && c.Cnt != cnt) continue;
                out << c.DXCC;
            }
            return out;
        };

        EXPECT_EQ(DBModul::RunDXCCSearch(DXCCKind::Worked, QSLKind::Either, fc.filter).keys,
                  sqlite(worked + real + " order by dxcc"));
        EXPECT_EQ(DBModul::RunDXCCSearch(DXCCKind::NotWorked, QSLKind::Either, fc.filter).keys, notIn(wkd));
        // The four kinds with an entry in kConfirmed; PaperOnly and LotWOnly need a difference of
        // two lists and follow after the loop.
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            const auto kind = QSLKind(q);
            EXPECT_EQ(DBModul::RunDXCCSearch(DXCCKind::Confirmed, kind, fc.filter).keys,
                      sqlite(confirmed(q) + real + " order by dxcc"));
            // Not confirmed includes countries never worked as well as those worked without a
            // confirmation, unlike the worked but not confirmed list below.
            EXPECT_EQ(DBModul::RunDXCCSearch(DXCCKind::NotConfirmed, kind, fc.filter).keys,
                      notIn(sqlite(confirmed(q))));
            const auto wnc = DBModul::RunDXCCSearch(DXCCKind::WorkedNotConfirmed, kind, fc.filter);
            // The difference is taken between countries, not QSOs: one confirmed QSO within the
            // filter removes the country, however many unconfirmed ones it has. Only the left side
            // needs the test for real countries, because except can only take keys away.
            EXPECT_EQ(wnc.keys, sqlite(worked + real + " except " + confirmed(q) + " order by dxcc"));
            // What "Show QSOs" reruns is the confirmed query, its confirmation last before the order.
            EXPECT_TRUE(wnc.stored.sql.endsWith(QLatin1String(" order by dxcc")));
            EXPECT_EQ(wnc.stored.sql, DBModul::DXCCConfirmedQuery(fc.filter, kind).sql);
        }
        // Paper only means that the country has no LotW confirmation at all within the filter. A
        // card for one QSO and a LotW match for another of the same country still take it off this
        // list.
        EXPECT_EQ(DBModul::RunDXCCSearch(DXCCKind::Confirmed, QSLKind::PaperOnly, fc.filter).keys,
                  sqlite(confirmed(1) + real + " except " + confirmed(2) + " order by dxcc"));
        EXPECT_EQ(DBModul::RunDXCCSearch(DXCCKind::Confirmed, QSLKind::LotWOnly, fc.filter).keys,
                  sqlite(confirmed(2) + real + " except " + confirmed(1) + " order by dxcc"));
    }
}

TEST_F(SearchTest, EveryValueIsBoundAndTheStatementsKeepTheirShape) {
    // Pasted into the statement, this band would close its quote and add a condition that is
    // always true. Bound as a value it is just the name of a band that no QSO has, so the last
    // check expects no keys.
    const DBModul::SearchFilter f{.band = "20m' or '1'='1", .power = "QRP", .mode = "CW", .continent = "Eu"};
    const auto s = DBModul::DXCCConfirmedQuery(f, QSLKind::eQSL);
    EXPECT_EQ(s.sql, "select distinct dxcc from logbook where datetime >= ? and datetime <= ? and band = ? and "
                     "power = ? and mode = ? and cnt = ? and (eqsl='X' or eqsl='R') order by dxcc");
    // One value for each question mark: the two ends of the date range, which are bound even when
    // the filter sets neither, then band, power, mode and continent. The eQSL letters are fixed
    // text and need no value.
    EXPECT_EQ(s.values.size(), 6u);
    EXPECT_TRUE(DBModul::RunDXCCSearch(DXCCKind::Worked, QSLKind::Either, f).keys.isEmpty());
}

// The numbers are passed on as qslState and criterion of a QSOSearch, so changing their meaning
// there means changing this table too.
struct QSOCase {
    int qsl, criterion;
    const char* text;
    const char* where; // after the date range
};

TEST_F(SearchTest, EveryQSLRowAndCriterionGivesTheIdsSqliteGivesOldestFirst) {
    // Criterion 0 wants the whole call, so DL1 finds nothing, while 1, 2 and 3 look for the text
    // anywhere, at the start and at the end. Zones are split at commas and a piece that is no
    // number counts as 0: '14,' searches for 14 and 0. State and manager are found from lower
    // case. In the notes, criterion 8, a lone % finds every QSO, even one with an empty note, so
    // it works as a wildcard.
    const QSOCase cases[] = {
        {0, 0, "", ""},
        {1, 0, "", "and (qsl in ('X','R') or lotwqsl = 'X')"},
        {2, 0, "", "and qsl in ('X','R')"},
        {3, 0, "", "and lotwqsl = 'X'"},
        {4, 0, "", "and eqsl in ('X','R')"},
        {5, 0, "", "and lotwqsl <> 'X' and qsl not in ('X','R')"},
        {6, 0, "", "and qsl not in ('X','R')"},
        {7, 0, "", "and lotwqsl <> 'X'"},
        {8, 0, "", "and qsl = 'B'"},
        {9, 0, "", "and qsl = 'N'"},
        {10, 0, "", "and qsl in ('R','W')"},
        {11, 0, "", "and qsl = '-'"},
        {12, 0, "", "and qsl = 'S'"},
        {13, 0, "", "and lotwqsl = 'W'"},
        {14, 0, "", "and lotwqsl = '-'"},
        {0, 0, "O'BRIEN", "and callsign = 'O''BRIEN'"},
        {0, 0, "DL1", "and 0"},
        {0, 1, "1A", "and instr(callsign, '1A') > 0"},
        {0, 2, "DL1", "and substr(callsign, 1, 3) = 'DL1'"},
        {0, 3, "0AB", "and callsign like '%0AB'"},
        {0, 4, "DL", ""},
        {0, 5, "ny", "and state = 'NY'"},
        {0, 6, "14", "and cq = 14"},
        {0, 6, "14,15", "and cq in (14, 15)"},
        {0, 6, "14,", "and cq in (14, 0)"},
        {0, 6, "x", "and cq = 0"},
        {0, 7, "27", "and itu = 27"},
        {0, 8, "%", ""},
        {0, 8, "0%", "and note in ('100% sure', '50%')"},
        {0, 8, "r_s", "and note = 'under_score'"},
        {0, 8, "it's", "and note = 'it''s fine'"},
        {0, 9, "w3hnk", "and manager = 'W3HNK'"},
        {0, 10, "JO", "and locator like 'JO%'"},
        {2, 2, "W", "and qsl in ('X','R') and callsign like 'W%'"},
    };
    for (const QSOCase& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.qsl);
        DBModul::QSOSearch s{.qslState = c.qsl, .criterion = c.criterion, .text = c.text};
        const auto rows = DBModul::SearchRows(DBModul::QSOSearchStatement(s));
        ASSERT_TRUE(rows.has_value());
        // The search statement sorts by datetime descending, yet the rows come back oldest first,
        // so the expected ids are sorted ascending. A change to either the statement's order or
        // the turning round of the rows breaks this.
        EXPECT_EQ(ids(*rows), sqlite("select id from logbook where datetime >= '1960-01-01 00:00:00' " + QLatin1String(c.where) +
                                     " order by datetime"));
    }
    // Filters, countries and the date range together.
    DBModul::QSOSearch s{.filter = {.from = "2011-01-01 00:00:00", .band = "20m", .mode = "Digi"},
                         .countries = {"DL", "??", "K"}};
    // Several countries must stand in brackets, or the or between them would let QSOs past the
    // band, mode and date conditions. A single country, checked at the end, needs none.
    const auto st = DBModul::QSOSearchStatement(s);
    EXPECT_TRUE(st.sql.contains("and (dxcc = ? or dxcc = ? or dxcc = ?)"));
    EXPECT_EQ(ids(*DBModul::SearchRows(st)),
              sqlite("select id from logbook where datetime >= '2011-01-01 00:00:00' and band = '20m' and mode not in "
                     "('CW','SSB','FM','AM') and dxcc in ('DL', '\?\?', 'K') order by datetime"));
    s.countries = {"F"};
    EXPECT_TRUE(DBModul::QSOSearchStatement(s).sql.endsWith("and dxcc = ? order by datetime desc"));
}

TEST_F(SearchTest, RowsCarryTheLogColumnsWithTheDisplayDate) {
    // A cell holding a single NUL character must read as empty text, which the check of cell 17
    // below confirms.
    exec("update logbook set note = char(0) where callsign = 'DL0END'");
    const auto rows = DBModul::SearchRows(DBModul::QSOSearchStatement(
        {.filter = {.from = "2015-06-01 00:00:00", .to = "2015-06-01 23:59:59"}}));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    // Rows come oldest first, so index 0 is O'BRIEN at midnight and index 1 is DL0END at the end
    // of the day.
    const auto& r = (*rows)[1];
    EXPECT_EQ(r.cell(3), "DL0END");
    // Cell 1 is the date made for display, while cell 22 keeps the stored date-time unchanged.
    EXPECT_EQ(r.cell(1), "01-06-2015");
    EXPECT_EQ(r.cell(22), "2015-06-01 23:59:59");
    EXPECT_EQ(r.cell(17), "");
    EXPECT_EQ(r.cell(12), "DL");
    // A failing select gives nothing.
    EXPECT_FALSE(DBModul::SearchRows({"select * from logbook where nosuchcolumn = 1", {}}).has_value());
}

TEST_F(SearchTest, TheDisplayDateIsLogDatesUnderEveryDateFormat) {
    // Odd stored date-times beside the usual ones: short, empty, the NUL cell, a letter that
    // takes two bytes, no separators.
    const std::map<QString, QString> odd = {{"DL0END", "2015-06"},
                                            {"DL0NXT", ""},
                                            {"O'BRIEN", QString(QChar(0))},
                                            {"DL1AB", "2015-\u00e46-01 12:00:00"},
                                            {"W2AB", "20150601"}};
    for (const auto& [call, when] : odd)
        ASSERT_TRUE(DBModul::DBase()->Connect() &&
                    DBModul::DBase()->SQLExecute("update logbook set datetime = ? where callsign = ?", {when, call}));
    // The changes must be committed and the connection closed before the searches below read the
    // log.
    DBModul::DBase()->Commit();
    DBModul::DBase()->Close();
    for (const char* format : {"DMY", "MDY", "YDM", "YMD", "none"}) {
        SCOPED_TRACE(format);
        // The setting is changed between searches, so the display date has to be worked out afresh
        // each time and not kept from an earlier format.
        RecordsSettings::current().DateFormat = QLatin1String(format);
        const auto rows = DBModul::SearchRows({"select * from logbook order by id", {}});
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 43u);
        for (const auto& r : *rows) {
            const QString call = r.cell(3);
            // For a changed QSO the expected date starts from the text that was written, not from
            // cell 22, because a lone NUL reads back as empty there.
            const QString stored = odd.count(call) ? odd.at(call) : r.cell(22);
            EXPECT_EQ(r.cell(1), Stringfunktionen::LogDate(stored)) << call.toStdString();
        }
    }
}

// The rows and columns a large result reads by id are the search's own rows and cells, whatever
// the ids (a negative one and one far beyond it among them); a QSO deleted since, or ids of another
// log, give rows with nothing but the id.
TEST_F(SearchTest, RowsAndColumnsReadByIdAreTheSearchsOwn) {
    // The two ids lie 18000000000000000000 apart, more than a signed 64-bit integer can hold. Code
    // that subtracts ids to measure or index their range would overflow here.
    exec("update logbook set note = char(0), id = -9000000000000000000 where callsign = 'DL0END'");
    exec("update logbook set id = 9000000000000000000 where callsign = 'DL0NXT'");
    const auto rows = DBModul::SearchRows(DBModul::QSOSearchStatement({}));
    ASSERT_TRUE(rows.has_value());
    std::vector<qint64> ids;
    for (const auto& r : *rows)
        ids.push_back(r.id());
    // Scattered and out of order: each id's row where the id stands.
    std::reverse(ids.begin() + 5, ids.end());
    // This id belongs to no QSO and stands in for one deleted since the search. It has to stay
    // last, because the loop below leaves the last place out and checks it separately.
    ids.push_back(99999);
    const QString log = DBModul::DBase()->file();
    const auto read = DBModul::ResultRowsOf(log, ids.data(), ids.size());
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), ids.size());
    // The choice covers the id, the display date, the note that holds a NUL, the stored date-time
    // and the last column, 32.
    for (int column : {0, 1, 3, 4, 17, 22, 32}) {
        SCOPED_TRACE(column);
        const auto texts = DBModul::ResultColumnOf(log, ids, column);
        ASSERT_TRUE(texts.has_value());
        for (std::size_t k = 0; k + 1 < ids.size(); ++k) {
            // The rows are still in the search's order but the ids have been shuffled, so the
            // wanted row is looked up by its id and not by position.
            const auto& want = *std::find_if(rows->begin(), rows->end(), [&](const auto& r) { return r.id() == ids[k]; });
            EXPECT_EQ((*read)[k].utf8(column), want.utf8(column)) << ids[k];
            EXPECT_EQ(texts->at(k), want.utf8(column)) << ids[k];
        }
        // The missing QSO still fills its place, so the texts stay in step with the ids: its id
        // column gives the id, the others give an empty text.
        EXPECT_EQ(texts->at(ids.size() - 1), column == 0 ? QByteArrayView("99999") : QByteArrayView());
    }
    EXPECT_EQ(read->back().cell(0), "99999");
    EXPECT_EQ(read->back().cell(3), "");
    const auto other = DBModul::ResultRowsOf(log + "-other", ids.data(), 2);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->at(1).cell(0), QString::number(ids[1]));
    EXPECT_EQ(other->at(1).cell(3), "");
    // Reading a column from another log gives no result at all, whereas reading rows from it gives
    // rows that carry only their ids. Callers have to handle the two cases differently.
    EXPECT_FALSE(DBModul::ResultColumnOf(log + "-other", ids, 3).has_value());
}

TEST_F(SearchTest, ShowQSOsListsWhatEachKindFound) {
    const DBModul::SearchFilter f{.band = "20m"};
    const auto wnc = DBModul::RunDXCCSearch(DXCCKind::WorkedNotConfirmed, QSLKind::eQSL, f);
    // The stored statement is the confirmed query, so its eQSL condition has to be removed before
    // the countries are added. Left in, it would list just the confirmed QSOs, the opposite of
    // what this kind is about.
    const auto st = DBModul::ShowQSOsStatement(wnc.stored, DXCCKind::WorkedNotConfirmed, {"DL", "G"});
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(st->sql.endsWith("and ( dxcc = ? or dxcc = ?) order by datetime desc")) << st->sql.toStdString();
    EXPECT_FALSE(st->sql.contains("eqsl"));
    EXPECT_EQ(ids(*DBModul::SearchRows(*st)),
              sqlite("select id from logbook where band = '20m' and dxcc in ('DL','G') order by datetime"));
    // No country selected: nothing to show.
    EXPECT_FALSE(DBModul::ShowQSOsStatement(wnc.stored, DXCCKind::WorkedNotConfirmed, {}).has_value());

    const auto cfd = DBModul::RunDXCCSearch(DXCCKind::Confirmed, QSLKind::Paper, f);
    // For the confirmed and worked kinds an empty selection means all countries found, while for
    // worked but not confirmed it gives no statement.
    const auto all = DBModul::ShowQSOsStatement(cfd.stored, DXCCKind::Confirmed, {});
    EXPECT_EQ(ids(*DBModul::SearchRows(*all)),
              sqlite("select id from logbook where band = '20m' and qsl in ('X','R') order by datetime"));
    const auto wkd = DBModul::RunDXCCSearch(DXCCKind::Worked, QSLKind::Either, {});
    // Without filter or selection the whole log is listed, including the QSOs whose key is no real
    // country.
    EXPECT_EQ(DBModul::SearchRows(*DBModul::ShowQSOsStatement(wkd.stored, DXCCKind::Worked, {}))->size(), 43u);
}

TEST_F(SearchTest, SendAgainWritesTheChangedLettersInOneGo) {
    // The letters in from are changed one by one and the results joined. A letter with nothing to
    // send again gives an empty text, so to can be shorter: the eight paper letters give only six.
    struct Case {
        DBModul::SendAgainKind kind;
        const char* from;
        const char* to;
    } cases[] = {
        {DBModul::SendAgainKind::Paper, "X-BNSIWR", "RWWWWW"},
        {DBModul::SendAgainKind::eQSL, "X-SBW", "RWW"},
        {DBModul::SendAgainKind::LotW, "SsX-W", "WW"},
    };
    for (const Case& c : cases) {
        QString got;
        for (QChar l : QString::fromLatin1(c.from))
            got += DBModul::SendAgainLetter(c.kind, QString(l));
        EXPECT_EQ(got, QLatin1String(c.to)) << c.from;
        EXPECT_EQ(DBModul::SendAgainLetter(c.kind, ""), "");
    }
    // With every row at X, an M found afterwards can only come from SendAgain.
    exec("update aux set clublog = 'X'");
    // QSO 1 had X and QSO 2 had R. Id 999 isn't in the log: it is passed over without failing the
    // call and is missing from the returned set.
    const auto written = DBModul::SendAgain(DBModul::SendAgainKind::Paper, {{1, "R"}, {2, "W"}, {999, "W"}});
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, (QSet<qint64>{1, 2}));
    EXPECT_EQ(rows("select id, qsl from logbook where id <= 3"), (QStringList{"1|R", "2|W", "3|W"}));
    // The rewritten QSOs are queued for Club Log again; QSO 3, which wasn't named, keeps its X.
    EXPECT_EQ(rows("select id from aux where clublog = 'M'"), (QStringList{"1", "2"}));
    // The cached status follows: DL's QSO 1 is no longer confirmed on paper.
    EXPECT_EQ(DBModul::GetDXCCInfo("DL"), DBModul::GetDXCCInfoString("DL"));
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(SearchTest, AFailingSendAgainWritesNothingAndSaysSoOnce) {
    // The trigger refuses one QSO out of four. SQLite's abort takes back only the statement that
    // failed, so the changes to the other QSOs are undone only if SendAgain rolls back its whole
    // transaction.
    exec("create trigger refuse before update of eqsl on logbook when new.id = 3 begin select raise(abort, "
         "'refused'); end");
    const QStringList before = rows("select id, eqsl from logbook order by id");
    EXPECT_FALSE(DBModul::SendAgain(DBModul::SendAgainKind::eQSL, {{1, "R"}, {2, "R"}, {3, "W"}, {4, "W"}}));
    EXPECT_EQ(rows("select id, eqsl from logbook order by id"), before);
    // One message for the whole call, not one for each QSO, and it carries the text of the
    // database's error.
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].contains("refused"));
}

TEST_F(SearchTest, TheCustomSearchCannotChangeTheLog) {
    const QByteArray before = sha();
    // A chain of 200001 comparisons, far beyond the expression depth of 1000 that SQLite allows by
    // default. Its result isn't looked at: what counts is that the call returns and the file stays
    // the same.
    const QString longCondition = "callsign = 'A'" + QString(" or callsign = 'B'").repeated(200000);
    const char* conditions[] = {"1; delete from logbook", "0 or 1=1", "nosuchcolumn = 1",
                                "1 union select * from logbook; drop table logbook"};
    for (const char* c : conditions) {
        const auto r = DBModul::CustomSearch(c);
        // This one is a valid condition that holds for every QSO, so it lists the whole log. The
        // others must give an error text and no rows.
        if (QLatin1String(c) == QLatin1String("0 or 1=1")) {
            ASSERT_TRUE(r.rows.has_value());
            EXPECT_EQ(r.rows->size(), 43u);
        } else {
            EXPECT_FALSE(r.rows.has_value()) << c;
            EXPECT_FALSE(r.error.isEmpty()) << c;
        }
    }
    EXPECT_TRUE(DBModul::CustomSearch("nosuchcolumn = 1").error.contains("nosuchcolumn"));
    DBModul::CustomSearch(longCondition);
    EXPECT_EQ(sha(), before);
    EXPECT_EQ(scalar("select count(*) from logbook"), "43");

    // In the select's order, with the stored texts.
    const auto r = DBModul::CustomSearch("callsign in ('DL0END', 'DL0NXT') order by datetime desc");
    ASSERT_TRUE(r.rows.has_value());
    ASSERT_EQ(r.rows->size(), 2u);
    // DL0NXT is the later of the two and comes first, so a custom search's rows aren't turned
    // round as those of the normal search are.
    EXPECT_EQ((*r.rows)[0].cell(3), "DL0NXT");
    // Cell 1 here is the stored date column as it stands, not a date made for the current format.
    EXPECT_EQ((*r.rows)[0].cell(1), scalar("select date from logbook where callsign = 'DL0NXT'"));
    EXPECT_EQ(DBModul::SearchColumnNames(), DBModul::LogbookColumns());
}

// The rows of one search keep their texts together (a small log's rows already fill several
// blocks): a cell replaced in one row, or in a copy of a row, changes no other row.
TEST_F(SearchTest, ACellReplacedInOneRowLeavesTheOthers) {
    auto found = DBModul::SearchRows(DBModul::QSOSearchStatement({}));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 43u);
    const auto cells = [](const DBModul::ResultRow& r) {
        QStringList all;
        for (int c = 0; c < DBModul::kResultColumns; ++c)
            all << r.cell(c);
        return all;
    };
    std::vector<QStringList> expected;
    for (const auto& r : *found)
        expected.push_back(cells(r));
    EXPECT_FALSE(expected[20][3].isEmpty());
    // Taken before the row is changed, so it must go on showing the old call after cell 3 of the
    // original is replaced.
    DBModul::ResultRow copy = (*found)[20];
    (*found)[20].setCell(3, QStringLiteral("Ünïcode, longer than any call"));
    // The new text is longer than the old one and not plain ASCII, so it can't simply be written
    // over the old bytes.
    expected[20][3] = QStringLiteral("Ünïcode, longer than any call");
    (*found)[42].setCell(0, QString());
    expected[42][0] = QString();
    QStringList copied = cells(copy);
    // The other direction: a change in the copy must not reach row 20, which the loop below
    // compares in full.
    copy.setCell(32, QStringLiteral("x"));
    copied[32] = QStringLiteral("x");
    for (std::size_t k = 0; k < found->size(); ++k)
        EXPECT_EQ(cells((*found)[k]), expected[k]) << "row " << k;
    EXPECT_EQ(cells(copy), copied);
}

// The id and the entity number are stored as integers; their cells hold the text SQLite gives
// them, as do the other values such a column may hold.
TEST_F(SearchTest, IntegerColumnsReadAsTheirText) {
    // The update below picks its rows by the ids 1 to 8, so the numbering has to start at 1.
    ASSERT_EQ(scalar("select min(id) from logbook"), "1");
    // Covers a negative number, zero, both ends of the 64-bit range, null, text, a fraction and
    // the empty text. The lowest value is written as a subtraction because SQLite would read its
    // digits, 9223372036854775808, as a floating-point number.
    exec("update logbook set dxccadif = case id when 1 then -5 when 2 then 0 when 3 then 9223372036854775807 "
         "when 4 then -9223372036854775807 - 1 when 5 then null when 6 then 'abc' when 7 then 2.5 when 8 then '' "
         "else dxccadif end");
    const int column = int(DBModul::SearchColumnNames().indexOf("dxccadif"));
    ASSERT_GT(column, 0);
    const auto found = DBModul::SearchRows(DBModul::QSOSearchStatement({}));
    ASSERT_TRUE(found.has_value());
    QStringList got;
    for (const auto& r : *found)
        got << r.cell(0) + "|" + r.cell(column);
    QStringList expected = rows("select id, ifnull(dxccadif, '') from logbook");
    // One list is in date order and the other follows the table, so both are sorted as text before
    // they are compared.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    // Makes sure the lowest value really went in as an integer; otherwise both sides could agree
    // on a rounded number.
    EXPECT_TRUE(expected.contains("4|-9223372036854775808"));
}

TEST(ResultRowTest, CellsCanBeReplaced) {
    // Only three cells are given, yet cell 32 can be set: the cells between read as empty, and
    // asking for cell 33, past the last one, also gives an empty text.
    DBModul::ResultRow r(QStringList{"1", "a", "bb"});
    r.setCell(1, QStringLiteral("Ünïcode"));
    r.setCell(32, QStringLiteral("last"));
    r.setCell(0, QString());
    EXPECT_EQ(r.cell(0), "");
    EXPECT_EQ(r.cell(1), "Ünïcode");
    EXPECT_EQ(r.cell(2), "bb");
    EXPECT_EQ(r.cell(31), "");
    EXPECT_EQ(r.cell(32), "last");
    EXPECT_EQ(r.cell(33), "");
}

} // namespace
