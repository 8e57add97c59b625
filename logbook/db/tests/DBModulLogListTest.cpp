// The log lists filled from a real log file.
#include "logbook/db/tests/DbTestSupport.h"

#include "logbook/db/DBModul_Sql.h"

#include <QRandomGenerator>

using namespace dbtest;

namespace {

class LogListTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        makeLog();
        DBModul::SetMainWindow(&window);
        // Seven QSOs, frequencies not in time order.
        const char* qrgs[] = {"7010", "14025", "3510", "21010", "1830", "28020", "10110"};
        std::vector<QSO> qsos;
        for (int i = 0; i < 7; ++i) {
            QSO q = makeQso(QStringLiteral("DL%1ABC").arg(i + 1), "DL", "20m", "CW",
                            QStringLiteral("2011-03-0%1 12:00:00").arg(i + 1));
            q.QRG = qrgs[i];
            qsos.push_back(q);
        }
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    }
    FakeMainWindow window;
};

TEST_F(LogListTest, TheDefaultListShowsTheFiveNewestWithTheCountLine) {
    DBModul::LogQuery();
    EXPECT_EQ(DBModul::LogListQuery().sql, "select * from logbook order by datetime desc limit 5");
    EXPECT_EQ(window.list.column(3), (QStringList{"DL3ABC", "DL4ABC", "DL5ABC", "DL6ABC", "DL7ABC"}));
    EXPECT_EQ(window.list.scroll, 5);
    EXPECT_EQ(window.statistic, "7 QSOs in log, 5 are shown");
    ASSERT_EQ(window.list.rows[4].size(), 33u);
    EXPECT_EQ(window.list.Cell(4, 0), "7");
    EXPECT_EQ(window.list.Cell(4, 1), "07-03-2011");
    EXPECT_EQ(window.list.Cell(4, 22), "2011-03-07 12:00:00");
}

TEST_F(LogListTest, ASortedColumnOrdersBothWays) {
    window.list.sortedColumn = 5;
    window.list.directions[5] = 1;
    DBModul::LogQuery();
    // Ascending: the five highest frequencies, the lowest of them at the top, scrolled to the end.
    EXPECT_EQ(window.list.column(5), (QStringList{"7010", "10110", "14025", "21010", "28020"}));
    EXPECT_EQ(window.list.scroll, 5);

    window.list.directions[5] = -1;
    DBModul::LogQuery();
    // Descending: "desc" goes, the five lowest, the highest of them at the top, scrolled to the top.
    EXPECT_EQ(window.list.column(5), (QStringList{"14025", "10110", "7010", "3510", "1830"}));
    EXPECT_EQ(window.list.scroll, 0);
    // The stored statement keeps its own order for the next run.
    EXPECT_EQ(DBModul::LogListQuery().sql, "select * from logbook order by datetime desc limit 5");

    // Text columns sort as text; direction 0 leaves the scroll position.
    window.list.sortedColumn = 3;
    window.list.directions[3] = 0;
    window.list.scroll = -7;
    DBModul::LogQuery();
    EXPECT_EQ(window.list.column(3), (QStringList{"DL3ABC", "DL4ABC", "DL5ABC", "DL6ABC", "DL7ABC"}));
    EXPECT_EQ(window.list.scroll, -7);
}

// Which statement runs and how the list ends up, for statements other than the default one.
TEST_F(LogListTest, TheSortTermActsOnlyOnTheFirstOrderAndDesc) {
    exec("update logbook set qrg='14025' where id in (1, 3)");
    struct Case {
        const char* sql;
        int column, direction;
        QStringList ids;
        int scroll;
    } cases[] = {
        // Only the first "desc" goes: frequency ascending, equal ones by id descending, listed reversed.
        {"select * from logbook order by datetime desc, id desc",
         5,
         -1,
         {"6", "4", "1", "2", "3", "7", "5"},
         0},
        // Without "order by datetime" the statement runs as it stands; the direction still scrolls.
        {"select * from logbook where id<4 order by id", 5, -1, {"3", "2", "1"}, 0},
        {"select * from logbook where id<4 order by id", 5, 1, {"3", "2", "1"}, 3},
        {"SELECT * FROM logbook ORDER BY DATETIME DESC LIMIT 2", 3, 1, {"DL6ABC", "DL7ABC"}, 2},
    };
    for (const Case& c : cases) {
        DBModul::SetLogListQuery({c.sql, {}});
        window.list.sortedColumn = c.column;
        window.list.directions = {{c.column, c.direction}};
        DBModul::LogQuery();
        EXPECT_EQ(window.list.column(c.column == 3 ? 3 : 0), c.ids) << c.sql;
        EXPECT_EQ(window.list.scroll, c.scroll) << c.sql;
        EXPECT_EQ(DBModul::LogListQuery().sql, c.sql);
    }
    // An empty log with a sorted column: an empty list and 0 and 0.
    exec("delete from logbook");
    DBModul::SetLogListQuery({});
    DBModul::LogQuery();
    EXPECT_EQ(window.list.RowCount(), 0);
    EXPECT_EQ(window.statistic, "0 QSOs in log, 0 are shown");
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(LogListTest, BoundValuesTravelWithTheStatement) {
    DBModul::SetLogListQuery(
        {"select * from logbook where callsign like ? order by datetime desc", {QString("DL1%")}});
    DBModul::LogQuery();
    EXPECT_EQ(window.list.column(3), QStringList{"DL1ABC"});
    EXPECT_EQ(window.statistic, "7 QSOs in log, 1 are shown");

    // A statement that fails leaves list and count line as they were.
    DBModul::SetLogListQuery({"select * from logbook order by datetime desc limit ?, ?", {}});
    window.list.sortedColumn = 0;
    window.list.directions[0] = 1;
    DBModul::SetLogListQuery({"select * from nosuchtable order by datetime desc", {}});
    DBModul::LogQuery();
    EXPECT_EQ(window.list.column(3), QStringList{"DL1ABC"});
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("order by abs(id)\nno such table"))
        << notes->messages[0].toStdString();
}

TEST_F(LogListTest, EarlierQsosOfACallFillListAndForm) {
    using F = FakeMainWindow::Field;
    exec("update logbook set locator='', name='Fritz', band='40m' where id=2");
    exec("update logbook set locator='JO31', name='Hans', qth='Bonn', state='NW', band='80m' where id=2 or "
         "id=3");
    exec("update logbook set band='40m', name='Fritz', locator='' where id=2");
    window.fields[F::EditName] = "";
    window.fields[F::EditManager] = "MGR";
    window.fields[F::EditIota] = "EU-001";
    exec("update logbook set callsign='K1ABC' where id in (2, 3)");

    EXPECT_EQ(DBModul::LogCallQuery("K1ABC"), 2);
    // 40m before 80m; the name of the first wins, the locator comes from the second.
    EXPECT_EQ(window.list.column(0), (QStringList{"2", "3"}));
    EXPECT_EQ(window.list.Cell(0, 1), "02-03-2011"); // the stored display date
    EXPECT_EQ(window.fields[F::EditName], "Fritz");
    EXPECT_EQ(window.fields[F::EditLocator], "JO31");
    EXPECT_EQ(window.fields[F::EditQTH], "Bonn");
    EXPECT_EQ(window.fields[F::EditManager], "MGR");
    EXPECT_EQ(window.fields[F::EditIota], "");
    EXPECT_EQ(window.marker, "Prev. QSOs");
    EXPECT_EQ(window.filterResets, 1);
    EXPECT_FALSE(window.doNotSearch);
    EXPECT_EQ(window.list.scroll, 0);
    EXPECT_EQ(window.statistic, "7 QSOs in log, 2 are shown");

    // Exact match respects letter case and "_"; with "%" it is a pattern.
    EXPECT_EQ(DBModul::LogCallQuery("k1abc"), 0);
    EXPECT_EQ(DBModul::LogCallQuery("DL_ABC"), 0);
    EXPECT_EQ(DBModul::LogCallQuery("dl_abc%"), 5);
    EXPECT_EQ(DBModul::LogCallQuery("%ABC"), 7);

    // Not checked: the list stays, the form is still filled.
    window.showPrev = false;
    window.fields[F::EditState] = "";
    const int resets = window.filterResets;
    EXPECT_EQ(DBModul::LogCallQuery("K1ABC"), 2);
    EXPECT_EQ(window.list.RowCount(), 7);
    EXPECT_EQ(window.filterResets, resets);
    EXPECT_EQ(window.fields[F::EditState], "NW");
}

TEST_F(LogListTest, TheSearchAndPaperQslLists) {
    TableList search, qslIn;
    DBModul::SetSearchList(&search);
    DBModul::SetQSLInList(&qslIn);
    DBModul::SearchLogQuery({"select * from logbook where id<=? order by datetime desc", {qint64(3)}});
    EXPECT_EQ(search.column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(search.scroll, 0);
    DBModul::SearchLogQuery({"select * from logbook where id<0", {}});
    EXPECT_EQ(search.RowCount(), 0);

    exec("update logbook set callsign='K1ABC' where id in (1, 2, 3, 4)");
    exec("update logbook set qsl='R' where id=1");
    exec("update logbook set qsl='-' where id=2");
    exec("update logbook set qsl=NULL where id=4");
    exec("update logbook set iota=char(0), state=char(0) where id=3");
    DBModul::SearchForQSLIn("K1ABC");
    EXPECT_EQ(qslIn.column(0), (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(qslIn.column(6), (QStringList{"", "", "-", "R"}));
    EXPECT_EQ(qslIn.Cell(1, 12), "");
    EXPECT_EQ(qslIn.Cell(1, 10), "");
    EXPECT_EQ(qslIn.Cell(0, 3), "K1ABC");
}

// The count line for lists of every row (whose count is the log's), of some rows, and of every
// row again after another program deleted one.
TEST_F(LogListTest, TheCountLineCountsTheLogWhateverTheListShows) {
    window.list.sortedColumn = -1;
    const struct {
        const char* sql;
        const char* before; // run on the file first, or nullptr
        const char* line;
    } cases[] = {
        {"select * from logbook order by datetime desc, id desc", nullptr, "7 QSOs in log, 7 are shown"},
        {"select * from logbook where id<4 order by id", nullptr, "7 QSOs in log, 3 are shown"},
        {"select * from logbook order by datetime desc limit 2", nullptr, "7 QSOs in log, 2 are shown"},
        {"select * from logbook order by datetime desc", "delete from logbook where id=7",
         "6 QSOs in log, 6 are shown"},
        {"select * from logbook order by datetime desc limit 2", nullptr, "6 QSOs in log, 2 are shown"},
    };
    for (const auto& c : cases) {
        if (c.before) exec(c.before);
        DBModul::SetLogListQuery({c.sql, {}});
        DBModul::LogQuery();
        EXPECT_EQ(window.statistic, c.line) << c.sql;
    }
}

TEST_F(LogListTest, WithoutALogTheCountLineStillComes) {
    DBModul::ClearDBase();
    window.list.AddRow();
    DBModul::LogQuery();
    EXPECT_EQ(window.statistic, "0 QSOs in log, 1 are shown");
    EXPECT_EQ(DBModul::LogCallQuery("K1ABC"), 0);
    EXPECT_TRUE(notes->messages.isEmpty());
}

} // namespace

TEST_F(LogListTest, ViewModesSelectByTheBoundYearStartOrByCount) {
    // The log's QSOs are all of March 2011.
    struct Case {
        int mode, year;
        int listed;
        QString yearStart; // the bound value, empty when none
    };
    const Case cases[] = {
        {0, 2011, 7, {}}, {1, 2011, 7, "2011-01-01 00:00:00"}, {1, 2012, 0, "2012-01-01 00:00:00"},
        {2, 2012, 7, "2011-01-01 00:00:00"}, {3, 2030, 7, {}}, {5, 2030, 7, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10000 + c.year);
        const DBModul::Statement s = DBModul::ViewModeQuery(c.mode, c.year);
        ASSERT_FALSE(s.isEmpty());
        EXPECT_TRUE(s.sql.endsWith("order by datetime desc, id desc") || s.sql.contains(" limit "));
        EXPECT_EQ(s.values.size(), c.yearStart.isEmpty() ? 0u : 1u);
        if (!c.yearStart.isEmpty()) {
            EXPECT_EQ(s.values[0].toString(), c.yearStart);
        }
        DBModul::SetLogListQuery(s);
        DBModul::LogQuery();
        EXPECT_EQ(window.list.rows.size(), std::size_t(c.listed));
    }
    // A mode the pop-up does not have gives no statement (the list keeps its own).
    EXPECT_TRUE(DBModul::ViewModeQuery(6, 2011).isEmpty());
    EXPECT_TRUE(DBModul::ViewModeQuery(-1, 2011).isEmpty());
}

namespace {

// A list that takes its rows lazily and reads them in pages, bottom first and then out of order,
// as a view scrolled about reads them.
class LazyList : public TableList {
public:
    std::unique_ptr<DBModul::LazyRows> lazy;
    bool ShowLazyRows(std::unique_ptr<DBModul::LazyRows>& r) override {
        DeleteAllRows();
        lazy = std::move(r);
        return true;
    }
    void DeleteAllRows() override {
        TableList::DeleteAllRows();
        lazy.reset();
    }
    int RowCount() const override { return lazy ? lazy->RowCount() : TableList::RowCount(); }
    // Every row as its 33 cells.
    std::vector<std::vector<QString>> all() const {
        const int n = lazy->RowCount();
        std::vector<std::vector<QString>> out(static_cast<std::size_t>(n));
        std::vector<int> pages;
        for (int first = 0; first < n; first += 7)
            pages.push_back(first);
        std::reverse(pages.begin(), pages.end());
        QRandomGenerator rng(11);
        std::shuffle(pages.begin() + std::min<qsizetype>(3, qsizetype(pages.size())), pages.end(), rng);
        for (const int first : pages) {
            const auto rows = lazy->Rows(first, 7);
            for (std::size_t k = 0; k < rows.size(); ++k)
                out[std::size_t(first) + k] = rows[k];
        }
        return out;
    }
};

class LazyWindow : public FakeMainWindow {
public:
    LazyList lazyList;
    DBModul::ListView* ListLog() override { return &lazyList; }
};

class LazyLogListTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        makeLog();
        // QSOs of several years with equal times, bands, modes and calls, a NUL text and odd
        // frequencies, so every order has ties to keep.
        const char* bands[] = {"20m", "40m", "2m", "160m", "23cm"};
        const char* modes[] = {"CW", "SSB", "FT8"};
        std::vector<QSO> qsos;
        QRandomGenerator rng(5);
        for (int i = 0; i < 200; ++i) {
            QSO q = makeQso(QStringLiteral("DL%1ABC").arg(rng.bounded(9)), i % 3 ? "DL" : "F",
                            bands[rng.bounded(5)], modes[rng.bounded(3)],
                            QDateTime(QDate(QDate::currentDate().year() - 2, 1, 1), QTime(12, 0), Qt::UTC)
                                .addSecs(qint64(rng.bounded(3 * 365)) * 86400)
                                .toString("yyyy-MM-dd HH:mm:ss"));
            q.QRG = QString::number(rng.bounded(30000));
            q.note = i % 17 ? QString("note %1").arg(i) : QString(QChar(0));
            qsos.push_back(q);
        }
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        limit = DBModul::detail::LazyPositionLimit();
    }
    void TearDown() override {
        DBModul::detail::LazyPositionLimit() = limit;
        DBModul::SetMainWindow(nullptr);
        DbTest::TearDown();
    }
    int limit = 0;
};

// The lazy list shows the rows of the list filled row by row, in the same order, for every view
// mode, sorted column and direction and search statement; rows are read by position and by id.
TEST_F(LazyLogListTest, TheLazyListShowsTheRowsOfTheFilledListInTheirOrder) {
    struct Sort {
        int column, direction;
    };
    std::vector<Sort> sorts{{-1, 0}};
    for (int c : {0, 3, 4, 5, 22})
        for (int d : {1, -1})
            sorts.push_back({c, d});
    sorts.push_back({6, 0});
    std::vector<DBModul::Statement> statements;
    for (int mode = 0; mode <= 5; ++mode)
        statements.push_back(DBModul::ViewModeQuery(mode, QDate::currentDate().year()));
    statements.push_back({"select * from logbook where callsign like ? and band=? order by mode desc", {"%3%", "20m"}});
    statements.push_back({"select * from logbook where dxcc=? order by datetime", {"F"}});
    statements.push_back({"select * from logbook order by datetime desc limit 5", {}});
    for (const int positions : {1 << 30, 40}) {
        DBModul::detail::LazyPositionLimit() = positions;
        for (const DBModul::Statement& st : statements)
            for (const Sort& s : sorts) {
                const QString what = QString("%1 / column %2, direction %3, by position up to %4")
                                         .arg(st.sql)
                                         .arg(s.column)
                                         .arg(s.direction)
                                         .arg(positions);
                FakeMainWindow eager;
                eager.list.sortedColumn = s.column;
                eager.list.directions[s.column] = s.direction;
                DBModul::SetMainWindow(&eager);
                DBModul::SetLogListQuery(st);
                DBModul::LogQuery();

                LazyWindow lazy;
                lazy.lazyList.sortedColumn = s.column;
                lazy.lazyList.directions[s.column] = s.direction;
                DBModul::SetMainWindow(&lazy);
                DBModul::LogQuery();
                ASSERT_TRUE(lazy.lazyList.lazy) << what.toStdString();
                ASSERT_EQ(lazy.lazyList.lazy->RowCount(), eager.list.RowCount()) << what.toStdString();
                EXPECT_EQ(lazy.statistic, eager.statistic) << what.toStdString();
                EXPECT_EQ(lazy.lazyList.scroll, eager.list.scroll) << what.toStdString();
                const auto rows = lazy.lazyList.all();
                for (int r = 0; r < eager.list.RowCount(); ++r)
                    for (int c = 0; c < 33; ++c)
                        ASSERT_EQ(rows[std::size_t(r)][std::size_t(c)], eager.list.Cell(r, c))
                            << what.toStdString() << " row " << r << " column " << c;
                // The row of a QSO is found by its id.
                if (eager.list.RowCount() > 0) {
                    const int r = eager.list.RowCount() / 2;
                    EXPECT_EQ(lazy.lazyList.lazy->RowOfId(eager.list.Cell(r, 0).toLongLong()), r);
                }
                EXPECT_EQ(lazy.lazyList.lazy->RowOfId(99999), -1);
            }
    }
}

// Statements that do not read whole rows of the log are filled row by row as before.
TEST_F(LazyLogListTest, OtherStatementsFillTheListRowByRow) {
    LazyWindow lazy;
    DBModul::SetMainWindow(&lazy);
    DBModul::SetLogListQuery(
        {"select id, callsign, datetime from logbook where band='20m' order by datetime", {}});
    DBModul::LogQuery();
    EXPECT_FALSE(lazy.lazyList.lazy);
    EXPECT_GT(lazy.lazyList.RowCount(), 0);
    EXPECT_EQ(scalar("select count(*) from logbook where band='20m'").toInt(), lazy.lazyList.RowCount());
}

} // namespace
