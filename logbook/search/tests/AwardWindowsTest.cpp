// The award windows on the fixture log: every table, for every pop-up combination, equals the one
// the cells' own existence selects give; double-clicks and Show hand over the QSOs sqlite gives for
// the search; a pop-up change or a close during a fill, and a big sort with equal numbers.
#include "logbook/db/tests/AwardsFixture.h"

#include "common/records/DXCC.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/KeyboardWalk.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/search/WinDOK.h"
#include "logbook/search/WinGrid.h"
#include "logbook/search/WinIota.h"
#include "logbook/search/WinPrefixes.h"
#include "logbook/search/WinProgress.h"
#include "logbook/search/WinRegions.h"
#include "logbook/search/WinStates.h"
#include "logbook/search/WinZones.h"
#include "testing/SqliteLock.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace DBModul::Awards;

namespace {

using Table = std::vector<QStringList>;

Table table(const AwardList* list) {
    Table t;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << list->cell(r, c);
        t.push_back(row);
    }
    return t;
}

QStringList split(const QString& cells) {
    QStringList out;
    for (QChar c : cells)
        out << QString(c);
    return out;
}

class AwardWindowsTest : public ::testing::Test {
public:
    void SetUp() override {
        app.SetDefaultColours();
        bar.setApplicationTarget(&app);
        QDir().mkpath(s.xdg.dataFolder());
        QFile::copy(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), s.xdg.dataFolder() + "/DXCC.rsd");
        DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
        awards::writeIotaFile(s.xdg.dataFolder() + "/IOTA.rsd");
        ASSERT_TRUE(awards::saveFixtureLog(s.xdg.path("Log")));
        ref = std::make_unique<awards::PerCell>(DBModul::DBase()->file());
        s.notifier.clear();
    }
    void TearDown() override { Windows::CloseAll(); }

    template <class W> W* open() {
        W* w = AwardWindow::Show<W>();
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(WindowDriver::waitUntil([w] { return w->fillsDone() > 0; }));
        }
        return w;
    }
    // The fills the pop-ups' changes started have ended (they run off the window's thread).
    static void settle(AwardWindow* w) {
        ASSERT_TRUE(WindowDriver::waitUntil([w] { return !w->isFilling(); }, 60000)) << "the fill's end";
    }
    // Every pop-up combination of a window.
    template <class F> void eachChoice(AwardWindow* w, int modes, F&& check) {
        for (int m = 0; m < modes; ++m)
            for (int q = 0; q < w->PopQSL->count(); ++q) {
                if (w->PopMode) w->PopMode->setCurrentIndex(m);
                w->PopQSL->setCurrentIndex(q);
                settle(w);
                SCOPED_TRACE(testing::Message() << w->objectName().toStdString() << " mode " << m << " qsl " << q);
                check(m, q);
            }
    }
    // Double-clicks row `row` and gives the ids of the handed-over search.
    QList<qint64> doubleClick(AwardWindow* w, int row) {
        w->ListCQ->clearSelection();
        w->ListCQ->selectRow(row, true);
        w->ListCQ->scrollToItem(w->ListCQ->topLevelItem(row));
        const QRect r = w->ListCQ->visualItemRect(w->ListCQ->topLevelItem(row));
        DBModul::SetLogListQuery({});
        WindowDriver::doubleClick(w->ListCQ->viewport(), r.center());
        return handedOver();
    }
    QList<qint64> handedOver() {
        const DBModul::Statement& st = DBModul::LogListQuery();
        QStringList values;
        for (const QVariant& v : st.values)
            values << v.toString();
        return st.sql.isEmpty() ? QList<qint64>{-1} : ref->ids(st.sql, values);
    }

    TestSession s;
    MenuBar1 bar;
    App app;
    std::unique_ptr<awards::PerCell> ref;
};

TEST_F(AwardWindowsTest, ZoneTablesEqualTheCellsOwnSelects) {
    for (bool cq : {true, false}) {
        AwardWindow* w = cq ? static_cast<AwardWindow*>(open<WinCQ>()) : open<WinITU>();
        ASSERT_TRUE(w);
        eachChoice(w, 4, [&](int m, int q) {
            const Table t = table(w->ListCQ);
            ASSERT_EQ(int(t.size()), cq ? 40 : 75);
            for (int z = 1; z <= int(t.size()); ++z) {
                const QString cells = ref->zoneCells(cq ? "cq" : "itu", z, m, q);
                QStringList want = QStringList{QString::number(z), cells.contains('X') ? "X" : " "} + split(cells);
                EXPECT_EQ(t[z - 1].mid(0, 12), want) << z;
            }
        });
        EXPECT_TRUE(s.notifier.messages.isEmpty());
        if (cq) {
            // The fixed list leads, then the country data's keys in ascending order.
            EXPECT_TRUE(w->ListCQ->cell(2, 12).startsWith("VE, W")) << w->ListCQ->cell(2, 12).toStdString();
            // Zone 14's CW QSOs on all bands.
            w->PopMode->setCurrentIndex(1);
            w->PopQSL->setCurrentIndex(0);
            settle(w);
            EXPECT_EQ(doubleClick(w, 4), ref->ids("select id from logbook where cq=5 and mode='CW'"));
            // Sorted by the zone column, 9 before 10; descending the other way.
            w->ListCQ->sortBy(0, Qt::DescendingOrder);
            EXPECT_EQ(w->ListCQ->cell(0, 0), "40");
            w->ListCQ->sortBy(0, Qt::AscendingOrder);
            EXPECT_EQ(w->ListCQ->cell(9, 0), "10");
        } else {
            EXPECT_TRUE(w->ListCQ->cell(2, 12).startsWith("VE5, VE3, VE4, VE8"));
        }
        w->close();
    }
}

TEST_F(AwardWindowsTest, StatesTableFollowsItsRowsAndSearchesByEntity) {
    WinStates* w = open<WinStates>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(app.WinStatesIsOpen);
    w->ListCQ->sortBy(1, Qt::DescendingOrder); // the marks stay with their state
    eachChoice(w, 4, [&](int m, int q) {
        for (int r = 0; r < w->ListCQ->rowCount(); ++r) {
            const QString code = WinStates::StateCode(w->ListCQ->cell(r, 1));
            const QString cells = ref->stateCells(code, m, q);
            EXPECT_EQ(table(w->ListCQ)[r].mid(2), QStringList{cells.contains('X') ? "X" : " "} + split(cells))
                << code.toStdString();
        }
    });
    w->PopMode->setCurrentIndex(0);
    w->PopQSL->setCurrentIndex(0);
    settle(w);
    auto rowOf = [w](const QString& code) {
        for (int r = 0; r < w->ListCQ->rowCount(); ++r)
            if (WinStates::StateCode(w->ListCQ->cell(r, 1)) == code) return r;
        return -1;
    };
    // Maryland counts DC with the USA only; Texas counts entity 6; Alaska lists its own entity's QSOs.
    EXPECT_EQ(w->ListCQ->cell(rowOf("MD"), 7), "X");
    EXPECT_EQ(w->ListCQ->cell(rowOf("MD"), 5), " ");
    EXPECT_EQ(doubleClick(w, rowOf("AK")),
              ref->ids("select id from logbook where upper(state)='AK' and dxccadif in (291,6,110)"));
    EXPECT_EQ(doubleClick(w, rowOf("MD")),
              ref->ids("select id from logbook where upper(state) in ('MD','DC') and dxccadif=291"));
    w->close();
    EXPECT_FALSE(app.WinStatesIsOpen);
}

TEST_F(AwardWindowsTest, PrefixAndCountyTablesHaveTheirTotalsRow) {
    for (bool prefixes : {true, false}) {
        AwardWindow* w = prefixes ? static_cast<AwardWindow*>(open<WinPrefixes>()) : open<WinCounties>();
        ASSERT_TRUE(w);
        eachChoice(w, 4, [&](int m, int q) {
            const auto rows = ref->keyRows(prefixes ? "prefix" : "county", m, q);
            Table want;
            QStringList totals{prefixes ? QString() : QString::number(rows.size())};
            for (int b = 0; b < 10; ++b) {
                int n = 0;
                for (const auto& r : rows)
                    n += r.second[b] == 'X';
                totals << (rows.empty() ? QString() : QString::number(n));
            }
            want.push_back(totals);
            for (const auto& r : rows)
                want.push_back(QStringList{r.first} + split(r.second));
            EXPECT_EQ(table(w->ListCQ), want);
            EXPECT_EQ(w->StaticStatus->text(), QString::number(rows.size()) + " entries found");
        });
        w->PopMode->setCurrentIndex(0);
        w->PopQSL->setCurrentIndex(0);
        settle(w);
        // The totals row hands over nothing.
        EXPECT_EQ(doubleClick(w, 0), QList<qint64>{-1});
        const QString quoted = prefixes ? "O'1" : "O'Brien";
        for (int r = 1; r < w->ListCQ->rowCount(); ++r) {
            if (w->ListCQ->cell(r, 0) == quoted) {
                EXPECT_EQ(doubleClick(w, r), ref->ids(prefixes ? "select id from logbook where prefix='O''1'"
                                                                : "select id from logbook where county='O''Brien'"));
            }
        }
        if (!prefixes) {
            for (int r = 1; r < w->ListCQ->rowCount(); ++r) {
                if (w->ListCQ->cell(r, 0) == " Kings ") {
                    EXPECT_EQ(doubleClick(w, r),
                              ref->ids("select id from logbook where upper(trim(county))='KINGS' order by callsign"));
                }
            }
        }
        w->close();
    }
}

TEST_F(AwardWindowsTest, DokTableWithDistrictsNamesAndMarks) {
    WinDOK* w = open<WinDOK>();
    ASSERT_TRUE(w);
    eachChoice(w, 4, [&](int m, int q) {
        const QStringList doks = ref->dokRows();
        const Table t = table(w->ListCQ);
        ASSERT_EQ(int(t.size()), doks.size());
        for (int r = 0; r < doks.size(); ++r) {
            const QString cells = ref->dokCells(doks[r], m, q);
            EXPECT_EQ(t[r][0], doks[r]);
            EXPECT_EQ(t[r].mid(3), QStringList{cells.contains('X') ? "X" : " "} + split(cells)) << doks[r].toStdString();
        }
        EXPECT_EQ(w->StaticStatus->text(), QString::number(doks.size()) + " entries in the list");
    });
    EXPECT_EQ(table(w->ListCQ)[0].mid(0, 3), (QStringList{"A01", "Baden", "Aalen"}));
    EXPECT_EQ(table(w->ListCQ)[2].mid(0, 3), (QStringList{"C05", "", "Special DOK"}));
    w->PopMode->setCurrentIndex(0);
    w->PopQSL->setCurrentIndex(0);
    settle(w);
    EXPECT_EQ(doubleClick(w, 0), ref->ids("select id from logbook where dxcc='DL' and upper(state)='A01'"));
    EXPECT_EQ(doubleClick(w, 4), ref->ids("select id from logbook where dxcc='DL' and upper(state)='Q''1'"));
    w->close();
}

TEST_F(AwardWindowsTest, RegionTablesEqualTheCellsOwnSelects) {
    struct Case {
        AwardWindow* (*open)(AwardWindowsTest&);
        Region region;
        const char* condition;
        bool byBand;
    };
    const Case cases[] = {
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinF_Depts>(); }, Region::FrenchDepartments,
         "upper(state)=? and (dxccadif=227 or dxccadif=214)", true},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinI_Provs>(); }, Region::ItalianProvinces,
         "upper(state)=? and (dxccadif=248 or dxccadif=225)", true},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinUA_Depts>(); }, Region::RussianDistricts,
         "upper(state)=? and (dxccadif=54 or dxccadif=126 or dxccadif=15)", false},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinSPPA>(); }, Region::PolishDistricts,
         "upper(state)=? and dxccadif=269", false},
    };
    for (const Case& c : cases) {
        AwardWindow* w = c.open(*this);
        ASSERT_TRUE(w);
        const std::vector<RegionRow> rows = RegionRows(c.region);
        eachChoice(w, 4, [&](int m, int q) {
            const Table t = table(w->ListCQ);
            ASSERT_EQ(t.size(), rows.size());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const int entity = RegionEntity(c.region, rows[r].code);
                const QString cond = entity ? QStringLiteral("dxccadif=%1").arg(entity) : QLatin1String(c.condition);
                const QString cells = ref->regionCells(cond, rows[r].code, entity != 0, c.byBand, m, q);
                if (c.byBand)
                    EXPECT_EQ(t[r], (QStringList{rows[r].code, rows[r].name, cells.contains('X') ? "X" : " "} + split(cells)));
                else
                    EXPECT_EQ(t[r], (QStringList{rows[r].group, rows[r].code, rows[r].name, cells}));
            }
        });
        w->PopMode->setCurrentIndex(0);
        w->PopQSL->setCurrentIndex(0);
        settle(w);
        const int first = c.region == Region::FrenchDepartments ? 6 : 0; // "971" by entity
        const int entity = RegionEntity(c.region, rows[std::size_t(first)].code);
        EXPECT_EQ(doubleClick(w, first),
                  entity ? ref->ids(QStringLiteral("select id from logbook where dxccadif=%1").arg(entity))
                         : ref->ids(QStringLiteral("select id from logbook where ") + c.condition,
                                    {rows[std::size_t(first)].code}));
        w->close();
    }
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(AwardWindowsTest, GridAndIotaTablesEqualTheCellsOwnSelects) {
    WinGrid* g = open<WinGrid>();
    ASSERT_TRUE(g);
    eachChoice(g, 1, [&](int, int q) {
        const QStringList squares = ref->gridRows();
        Table want;
        for (const QString& sq : squares)
            want.push_back(QStringList{sq} + ref->gridCells(GridPattern(sq), q).split('|'));
        EXPECT_EQ(table(g->ListCQ), want);
        EXPECT_EQ(g->StaticStatus->text(), QString::number(squares.size()) + " entries");
    });
    g->PopQSL->setCurrentIndex(0);
    settle(g);
    for (int r = 0; r < g->ListCQ->rowCount(); ++r) {
        if (g->ListCQ->cell(r, 0) != "jo31") continue;
        EXPECT_EQ(doubleClick(g, r), ref->ids("select id from logbook where locator like 'jo31%' and (band in "
                                                  "('10m','6m','2m','70cm') or length(satname)>2)"));
    }
    g->close();

    WinIota* w = open<WinIota>();
    ASSERT_TRUE(w);
    for (int area = 0; area < w->PopArea->count(); ++area)
        for (int q = 0; q < w->PopQSL->count(); ++q) {
            w->PopArea->setCurrentIndex(area);
            w->PopQSL->setCurrentIndex(q);
            settle(w);
            Table want;
            for (const Island& i : Islands(area)) {
                const auto st = ref->iota(i.reference);
                const bool keep[] = {true, st[0], st[1], st[2], st[3], st[1] || st[2] || st[3]};
                if (!keep[q]) continue;
                QStringList row{i.reference, i.name, i.region};
                for (bool b : st)
                    row << (b ? "X" : "");
                want.push_back(row);
            }
            EXPECT_EQ(table(w->ListIota), want) << "area " << area << " qsl " << q;
            EXPECT_EQ(w->StaticStatus->text(), QString::number(want.size()) + " entries in the list");
        }
    w->PopArea->setCurrentIndex(0);
    w->PopQSL->setCurrentIndex(3);
    settle(w);
    EXPECT_EQ(doubleClick(w, 0), ref->ids("select id from logbook where iota='EU-011' and lotwqsl='X'"));
    DBModul::SetLogListQuery({});
    w->PushShow->click();
    EXPECT_EQ(handedOver(), ref->ids("select id from logbook where iota in ('EU-011') and lotwqsl='X'"));
    // Show with no worked island hands over nothing.
    w->PopArea->setCurrentIndex(3);
    w->PopQSL->setCurrentIndex(0);
    settle(w);
    DBModul::SetLogListQuery({});
    w->PushShow->click();
    EXPECT_TRUE(DBModul::LogListQuery().isEmpty());
    w->close();
}

TEST_F(AwardWindowsTest, WithoutALogSomeWindowsStayEmptyAndOthersClose) {
    DBModul::ClearDBase();
    EXPECT_EQ(AwardWindow::Show<WinIota>(), nullptr);
    EXPECT_EQ(AwardWindow::Show<WinGrid>(), nullptr);
    EXPECT_EQ(AwardWindow::Show<WinDOK>(), nullptr);
    EXPECT_EQ(s.notifier.messages, QStringList(3, "There is no open Log file!"));
    s.notifier.clear();
    WinStates* st = AwardWindow::Show<WinStates>();
    ASSERT_TRUE(st);
    EXPECT_EQ(st->ListCQ->rowCount(), 50);
    EXPECT_EQ(st->ListCQ->cell(0, 3), "");
    WinSPPA* sp = AwardWindow::Show<WinSPPA>();
    ASSERT_TRUE(sp);
    EXPECT_TRUE(WindowDriver::waitUntil([sp] { return sp->fillsDone() == 1; }));
    EXPECT_EQ(sp->ListCQ->rowCount(), 0);
    EXPECT_EQ(s.notifier.messages, QStringList(2, "There is no open Log file!"));
    // The bounds of a window that closed itself are kept.
    QFile prefs(Paths::preferencesFile("TalvorOwn.plist"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("<key>WinGrid</key>"));
}

TEST_F(AwardWindowsTest, APopUpChangeOrACloseDuringAFillEndCleanly) {
    WinDOK* w = open<WinDOK>();
    ASSERT_TRUE(w);
    const int before = w->fillsDone();
    // The change arrives while the fill reads (the event loop turns meanwhile): one more fill
    // follows it.
    QTimer::singleShot(0, w, [w] { w->PopMode->setCurrentIndex(1); });
    w->PopQSL->setCurrentIndex(1);
    settle(w);
    EXPECT_EQ(w->fillsDone(), before + 2);
    EXPECT_EQ(w->ListCQ->cell(0, 3 + 3), ref->dokCells("A01", 1, 1).mid(2, 1));
    EXPECT_EQ(WinProgress::existing(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QPointer<WinDOK> gone = w;
    QTimer::singleShot(0, w, [w] { w->close(); });
    w->PopQSL->setCurrentIndex(2);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return gone.isNull(); }));
    EXPECT_EQ(AwardWindow::Instance<WinDOK>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The timer's first fill during a pop-up's fill runs once after it.
    WinUA_Depts* ua = AwardWindow::Show<WinUA_Depts>();
    ASSERT_TRUE(ua);
    ua->PopQSL->setCurrentIndex(1);
    EXPECT_TRUE(WindowDriver::waitUntil([ua] { return ua->fillsDone() == 2; }));
}

// The progress sheet of the DOK, grid-square and region windows follows the fill's reading of the
// marks: with the fill held at a row inside that reading, the sheet's maximum is the number of rows
// less one and its value above 0 and below it. That the fill is held inside its reading shows in the
// log's lock: its read is under way (another connection cannot take the log for itself).
TEST_F(AwardWindowsTest, TheProgressSheetFollowsTheFillsReadingOfTheMarks) {
    const std::string logFile = QFile::encodeName(DBModul::DBase()->file()).toStdString();
    {
        // More rows than one step of five: DOKs and squares of their own.
        SQLite::Database db(logFile, SQLite::OPEN_READWRITE, 30000);
        SQLite::Transaction t(db);
        for (int i = 0; i < 20; ++i)
            db.exec(QStringLiteral("insert into logbook (callsign, band, mode, dxcc, dxccadif, state, locator, qsl, "
                                   "lotwqsl, datetime) values ('DL%1XY', '2m', 'CW', 'DL', 230, 'Z%2', 'PK%2aa', "
                                   "'X', 'X', '2023-06-01 10:00:00')")
                        .arg(i)
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .toStdString());
        t.commit();
    }
    const auto logIsRead = [&logFile] {
        SQLite::Database probe(logFile, SQLite::OPEN_READWRITE);
        const int rc = probe.tryExec("BEGIN EXCLUSIVE");
        if (rc == SQLITE_OK) probe.exec("ROLLBACK");
        return rc == SQLITE_BUSY;
    };
    struct Case {
        const char* what;
        AwardWindow* (*open)(AwardWindowsTest&);
    };
    const Case cases[] = {
        {"DOKs", [](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinDOK>(); }},
        {"grid squares", [](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinGrid>(); }},
        {"French departments", [](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinF_Depts>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AwardWindow* w = c.open(*this);
        ASSERT_TRUE(w);
        settle(w);
        const Table before = table(w->ListCQ);
        const int rows = int(before.size());
        ASSERT_GT(rows, 10);
        ASSERT_FALSE(logIsRead());

        // The fill's thread waits at the first row past the first step of five that it reaches
        // before its last one, until the test has seen the sheet there.
        std::atomic<int> reached{-1};
        QSemaphore go;
        AwardWindow::SetRowObserver([&](int row) {
            if (row < 5 || row > rows - 2 || reached >= 0) return;
            reached = row;
            go.tryAcquire(1, 30000);
        });
        const auto letGo = qScopeGuard([&] {
            go.release();
            WindowDriver::waitUntil([w] { return !w->isFilling(); }, 30000);
            AwardWindow::SetRowObserver({});
        });
        // Both confirmations hold every QSO added above; the fill gives the same rows again.
        w->PopQSL->setCurrentIndex(w->PopQSL->currentIndex() == 1 ? 2 : 1);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return reached >= 0; }, 30000)) << "the fill held";
        EXPECT_TRUE(logIsRead()) << "the fill is held outside its reading of the log";
        WinProgress* sheet = WinProgress::existing();
        ASSERT_TRUE(sheet) << "the progress sheet";
        const int at = reached - reached % 5;
        // The sheet reads the fill's count at its next turn.
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] { return sheet->ProgBar->value() == at && sheet->ProgBar->maximum() == rows - 1; }))
            << "the sheet shows " << sheet->ProgBar->value() << " of " << sheet->ProgBar->maximum() << " at row "
            << reached;
        EXPECT_GT(sheet->ProgBar->value(), 0);
        EXPECT_LT(sheet->ProgBar->value(), sheet->ProgBar->maximum());
        EXPECT_TRUE(w->isFilling());
        go.release();
        settle(w);
        EXPECT_EQ(WinProgress::existing(), nullptr);
        EXPECT_EQ(w->ListCQ->rowCount(), rows);
        EXPECT_FALSE(logIsRead());
        w->close();
    }
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('\n').toStdString();
}

// The operator's Quit (Ctrl+Q) while a fill reads the marks under its progress sheet: the quit goes
// on to its end, which closes the window, and the fill ends with it; nothing of the fill stays
// (the sheet, the wait cursor).
TEST_F(AwardWindowsTest, AQuitDuringAFillEndsTheFillAndGoesOn) {
    // The main window's menu bar is the one the sheet leaves unblocked.
    const std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    const auto adopted = qScopeGuard([this] { app.AdoptMainWindow(nullptr); });
    main->show();
    int quits = 0;
    app.quitProgram = [&quits] {
        ++quits;
        QApplication::closeAllWindows();
    };
    WinDOK* w = open<WinDOK>();
    ASSERT_TRUE(w);
    settle(w);
    QPointer<WinDOK> window = w;
    // The fill's thread waits inside its reading until the quit has begun.
    std::atomic<bool> reached{false};
    AwardWindow::SetRowObserver([&](int) {
        reached = true;
        for (int i = 0; i < 30000 && !ProgramQuit::hasBegun(); ++i)
            QThread::msleep(1);
    });
    const auto letGo = qScopeGuard([] { AwardWindow::SetRowObserver({}); });
    w->PopQSL->setCurrentIndex(1);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return reached.load(); }, 30000)) << "the fill held";
    WinProgress* sheet = WinProgress::existing();
    ASSERT_TRUE(sheet) << "the progress sheet";
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(ProgramQuit::hasBegun()) << "the quit was dropped";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return quits == 1 && window.isNull(); }, 30000))
        << "the quit's end, and the window's close";
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(WinProgress::existing(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A row's search lists what its marks count: on every band column, the row is marked exactly when
// the handed-over search holds a QSO on that band (or, for the district tables, any QSO at all).
TEST_F(AwardWindowsTest, EveryRowsSearchListsWhatItsMarksCount) {
    struct Case {
        AwardWindow* (*open)(AwardWindowsTest&);
        int firstBandColumn; // band index 1 is this column; -1: one mark for any band, in column 3
    };
    const Case cases[] = {
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinCQ>(); }, 2},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinITU>(); }, 2},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinStates>(); }, 3},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinPrefixes>(); }, 1},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinF_Depts>(); }, 3},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinI_Provs>(); }, 3},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinUA_Depts>(); }, -1},
        {[](AwardWindowsTest& t) -> AwardWindow* { return t.open<WinSPPA>(); }, -1},
    };
    for (const Case& c : cases) {
        AwardWindow* w = c.open(*this);
        ASSERT_TRUE(w);
        for (const auto& [m, q] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 3}}) {
            if (w->PopMode) w->PopMode->setCurrentIndex(m);
            w->PopQSL->setCurrentIndex(q);
            settle(w);
            const int first = qobject_cast<WinPrefixes*>(w) ? 1 : 0; // past the totals row
            for (int r = first; r < w->ListCQ->rowCount(); ++r) {
                if (doubleClick(w, r) == QList<qint64>{-1}) {
                    ADD_FAILURE() << "no search for row " << r;
                    continue;
                }
                const DBModul::Statement& st = DBModul::LogListQuery();
                QStringList values;
                for (const QVariant& v : st.values)
                    values << v.toString();
                const QStringList bands = ref->column(QStringLiteral("select distinct band from (%1)").arg(st.sql), values);
                QString marks, found;
                if (c.firstBandColumn < 0) {
                    marks = w->ListCQ->cell(r, 3);
                    found = bands.isEmpty() ? QString() : QStringLiteral("X");
                } else {
                    for (int b = 1; b <= 10; ++b) {
                        marks += w->ListCQ->cell(r, c.firstBandColumn + b - 1);
                        found += bands.contains(DXCC::XtoMband(b)) ? QLatin1Char('X') : QLatin1Char(' ');
                    }
                }
                EXPECT_EQ(marks, found) << w->objectName().toStdString() << " row " << r << " "
                                        << w->ListCQ->cell(r, 0).toStdString() << " mode " << m << " qsl " << q;
            }
        }
        w->close();
    }
}

TEST_F(AwardWindowsTest, ADoubleClickPutsTheMainWindowIntoSearchModeWithTheRowsQsos) {
    const std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    auto* edit = MainWindowKit::Control<FormLabel>(*main, "StaticEdit");
    // The list's view is no Q_OBJECT of its own, so it is told from the control by its class.
    auto* list = dynamic_cast<LogListView*>(MainWindowKit::Control(*main, "ListLog"));
    app.EditColour = QColor(0x12, 0x34, 0x56);
    WinITU* w = open<WinITU>();
    ASSERT_TRUE(w);
    const QList<qint64> want = ref->ids("select id from logbook where itu=59");
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(doubleClick(w, 58), want);
    EXPECT_EQ(edit->text(), "Search mode");
    EXPECT_EQ(edit->textColour(), app.EditColour);
    EXPECT_FALSE(edit->isHidden());
    EXPECT_EQ(list->rowCountShown(), want.size());
    // No row selected: nothing is handed over.
    w->ListCQ->clearSelection();
    DBModul::SetLogListQuery({});
    w->ListCQ_DoubleClick();
    EXPECT_TRUE(DBModul::LogListQuery().isEmpty());
    w->close();
    app.AdoptMainWindow(nullptr);
}

// The list is reached by Tab in the window's order; a zone typed on it puts the cursor on its row,
// and Return there hands over that row's search as a double click does.
TEST_F(AwardWindowsTest, ReturnOnARowReachedByTheKeyboardSearchesAsADoubleClick) {
    WinITU* w = open<WinITU>();
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->PopQSL->setFocus();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->PopQSL->hasFocus(); }));
    QStringList passed;
    ASSERT_TRUE(KeyboardWalk::tabTo(w->ListCQ, &passed)) << passed.join(' ').toStdString();
    EXPECT_TRUE(passed.isEmpty()) << passed.join(' ').toStdString();
    EXPECT_EQ(KeyboardWalk::round(), (QStringList{"PopMode", "PopQSL"}));
    ASSERT_TRUE(w->ListCQ->hasFocus());
    DBModul::SetLogListQuery({});
    QTest::keyClicks(w->ListCQ, QStringLiteral("59"));
    ASSERT_EQ(w->ListCQ->cell(w->ListCQ->currentIndex().row(), 0), "59");
    EXPECT_TRUE(DBModul::LogListQuery().isEmpty()) << "a search before Return";
    QTest::keyClick(w->ListCQ, Qt::Key_Return);
    const QList<qint64> want = ref->ids("select id from logbook where itu=59");
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(handedOver(), want);
    w->close();
}

TEST_F(AwardWindowsTest, AFailingStatementEndsTheFillWithOneMessage) {
    WinF_Depts* w = open<WinF_Depts>();
    ASSERT_TRUE(w);
    {
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE, 30000);
        db.exec("alter table logbook rename to gone");
    }
    s.notifier.clear();
    const QString before = w->ListCQ->cell(2, 2);
    w->PopQSL->setCurrentIndex(1);
    settle(w);
    EXPECT_EQ(s.notifier.messages.size(), 1);
    EXPECT_EQ(w->ListCQ->cell(2, 2), before); // the marks stand as they were
    EXPECT_EQ(WinProgress::existing(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(DBModul::DBase()->IsConnected());
}

TEST_F(AwardWindowsTest, ANumericSortOfManyEqualZonesKeepsItsOrderRule) {
    AwardList list;
    list.setColumns({"CQ", "Any"}, "40,*");
    list.setNumericColumn(0);
    for (int i = 0; i < 5000; ++i)
        list.addRow({QString::number(i % 7 == 0 ? 14 : i % 40), QString::number(i)});
    list.addRow({"x1", "text"});
    list.sortBy(0, Qt::AscendingOrder);
    for (int r = 1; r < list.rowCount(); ++r)
        ASSERT_LE(AwardList::leadingNumber(list.cell(r - 1, 0)), AwardList::leadingNumber(list.cell(r, 0))) << r;
    EXPECT_EQ(list.cell(0, 0), "0");
    list.sortBy(0, Qt::DescendingOrder);
    EXPECT_EQ(list.cell(0, 0), "39");
    EXPECT_EQ(AwardList::leadingNumber("9a"), 9);
    EXPECT_EQ(AwardList::leadingNumber("2A"), 2);
    EXPECT_EQ(AwardList::leadingNumber("ab"), 0);
}

TEST_F(AwardWindowsTest, FrameKeepsBoundsStripesAndMenuCommands) {
    WinCQ* w = open<WinCQ>();
    ASSERT_TRUE(w);
    w->move(300, 200);
    EXPECT_TRUE(w->menuAction("WindowResetPosition", -1));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    w->resize(700, 500);
    EXPECT_TRUE(w->menuAction("WindowsHide", -1));
    EXPECT_FALSE(w->isVisible());
    const int fills = w->fillsDone();
    Windows::Show("WinCQ");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->fillsDone(), fills);
    QImage row(10, 10, QImage::Format_RGB32);
    QPainter p(&row);
    w->ListCQ_CellBackgroundPaint(p, row.rect(), 0);
    EXPECT_EQ(QColor(row.pixel(1, 1)), app.LBColour2);
    w->ListCQ_CellBackgroundPaint(p, row.rect(), 1);
    EXPECT_EQ(QColor(row.pixel(1, 1)), app.LBColour1);
    p.end();
    const QSize size = w->size();
    EXPECT_TRUE(w->menuAction("WindowsClose", -1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WinCQ* again = open<WinCQ>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), size);
    EXPECT_EQ(again->PopMode->currentIndex(), 0);
}

} // namespace

namespace {

// Opens W with a call waiting in the loop; what that call saw of the window: -1 when it ran inside
// the opening, else the window's rows then.
template <class W> int rowsWhenTheWaitingCallRan() {
    bool opening = false, ran = false;
    int seen = -2;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            ran = true;
            W* w = AwardWindow::Instance<W>();
            seen = opening ? -1 : w ? w->ListCQ->rowCount() : -3;
        },
        Qt::QueuedConnection);
    opening = true;
    W* w = AwardWindow::Show<W>();
    opening = false;
    EXPECT_TRUE(w);
    if (!w) return -4;
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return ran && w->fillsDone() > 0 && !w->isFilling(); }, 60000))
        << "the window's first fill";
    EXPECT_TRUE(w->isVisible());
    return seen;
}

// An award window's start-up turns no event loop inside itself: what waits in the loop when the
// window is opened runs after the opening has returned, its rows built and its fill under way.
TEST_F(AwardWindowsTest, TheStartUpTurnsNoLoopInsideItself) {
    EXPECT_EQ(rowsWhenTheWaitingCallRan<WinCQ>(), 40) << "-1: the call ran inside the opening";
    EXPECT_EQ(rowsWhenTheWaitingCallRan<WinITU>(), 75) << "-1: the call ran inside the opening";
}

// Another program holds the log: the window's first fill waits, and meanwhile the window is painted
// in the scheme's background.
TEST_F(AwardWindowsTest, TheCqWindowIsPaintedInItsColoursWhileItsFirstFillWaits) {
    SqliteLock lock(DBModul::DBase()->file());
    ASSERT_TRUE(lock.waitLocked()) << "the other program's lock";
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    WinCQ* w = AwardWindow::Show<WinCQ>();
    ASSERT_TRUE(w);
    w->centralWidget()->installEventFilter(&count);
    ASSERT_TRUE(w->isFilling()) << "the first fill waits for the lock";
    EXPECT_EQ(count.paints, 0) << "painted inside the opening";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return count.paints > 0; }, 10000)) << "the window's first paint";
    EXPECT_TRUE(w->isFilling()) << "the fill ended before the first paint";
    EXPECT_EQ(w->centralWidget()->palette().color(QPalette::Window), app.WinBGColour);
    w->centralWidget()->removeEventFilter(&count);
    lock.release();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return w->fillsDone() > 0 && !w->isFilling(); }, 60000))
        << "the fill's end once the log is free";
    EXPECT_EQ(w->ListCQ->rowCount(), 40);
}

} // namespace
