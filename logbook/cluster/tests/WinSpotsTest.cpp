// The saved-spots window on a fixture store in the test's data folder: both views at each time
// choice, the filter, the ids, island names, row colours, deleting, the double-click, Escape, the
// Window menu items and the window's bounds.
#include "logbook/cluster/WinSpots.h"

#include "common/platform/Clock.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/SpotColumns.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture's spots, seen at 2010-03-05 14:37:20 UTC.
const QStringList kSpots = {
    // Two managers and two references: every row of K1ABC is marked.
    "K1ABC|W1XX|NA-001|2010-03-05 10:00:00|DX de A: 14000.0 K1ABC qsl W1XX NA-001",
    "K1ABC|W2YY||2010-03-04 20:00:00|DX de B: 14001.0 K1ABC via W2YY",
    "K1ABC|W1XX|NA-002|2010-03-01 08:00:00|DX de C: 14002.0 K1ABC NA-002",
    // One spot only: both its rows carry its rowid.
    "VP8ONE|G4ABC|AN-001|2010-03-05 12:00:00|DX de D: 7005.0 VP8ONE via G4ABC",
    // Around the cut-offs of the last 24 hours and the last 7 days.
    "EDGE|E1||2010-03-04 14:37:20|at the simple cut-off",
    "EDGE|E2||2010-03-04 14:00:00|at the all-view cut-off",
    "EDGE|E3||2010-03-04 13:59:59|before both",
    "WEEK|M1|EU-005|2010-02-26 00:37:20|at the simple 7-day cut-off",
    "WEEK|M2||2010-02-26 00:00:00|at the all-view 7-day cut-off",
    // A reference of five characters has no island name; an old spot counts for the ids.
    "OLD|M0OLD|EU-05|2010-01-01 00:00:00|old",
    "OLD|M0NEW|EU-999|2010-03-05 14:00:00|new",
};

class WinSpotsTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<QMainWindow> w;
    QString path;

    void SetUp() override {
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        w = MainWindowKit::Open();
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        app->SetDefaultColours();
        s.fixClock(QDateTime(QDate(2010, 3, 5), QTime(14, 37, 20), Qt::UTC));
        path = DXSpots::StorePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        makeIslands();
    }
    void TearDown() override {
        Resets::all();
        app->AdoptMainWindow(nullptr);
        w.reset();
        app.reset();
        bar.reset();
    }

    void makeStore(const QStringList& spots = kSpots, const char* extra = "") {
        SQLite::Database db(QFile::encodeName(path).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE dxspot(rowid integer PRIMARY KEY AUTOINCREMENT, dxcall VarChar, manager VarChar, "
            "iota VarChar, datetime VarChar, spot VarChar);"
            "CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry));"
            "CREATE INDEX DxCallIdx ON dxspot(dxcall);"
            "INSERT INTO prefs VALUES('appname', 'Talvor2008-Manager')");
        if (*extra) db.exec(extra);
        SQLite::Statement q(
            db, "INSERT INTO dxspot(dxcall, manager, iota, datetime, spot) VALUES(?, ?, ?, ?, ?)");
        for (const QString& r : spots) {
            const QStringList v = r.split(u'|');
            for (int i = 0; i < 5; ++i)
                q.bind(i + 1, v.value(i).toStdString());
            q.exec();
            q.reset();
        }
    }
    static void makeIslands() {
        SQLite::Database db(QFile::encodeName(Paths::dataFile(QStringLiteral("IOTA.rsd"))).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("DROP TABLE IF EXISTS islands;"
                "CREATE TABLE islands(dxcc integer, reference varchar, name varchar);"
                "INSERT INTO islands VALUES(1, 'NA-001', 'Atlantic Islands');"
                "INSERT INTO islands VALUES(2, 'AN-001', 'Antarctica');"
                "INSERT INTO islands VALUES(3, 'EU-005', 'Great Britain')");
    }
    QStringList storeCalls() {
        QStringList out;
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "SELECT dxcall, manager FROM dxspot ORDER BY rowid");
        while (q.executeStep())
            out << QString::fromStdString(q.getColumn(0).getString() + "/" + q.getColumn(1).getString());
        return out;
    }
    WinSpots& open() {
        WinSpots& win = WinSpots::Get();
        return win;
    }
    static QStringList rows(WinSpots& win) { return WindowDriver(&win).items(QStringLiteral("ListSpots")); }
    static void choose(WinSpots& win, int item) { win.PopTime->setCurrentIndex(item); }
    static void select(WinSpots& win, std::initializer_list<int> list) {
        win.ListSpots->selectionModel()->clear();
        for (int r : list)
            win.ListSpots->selectionModel()->select(win.ListSpots->model()->index(r, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST(SpotColumns, WidthsOfFixedSharedAndHiddenColumns) {
    struct Case {
        const char* text;
        int total;
        QList<int> widths;
    } cases[] = {
        {"0,90,100,90,0,*,0", 560, {0, 90, 100, 90, 0, 280, 0}},
        {"0,90,80,50,150,*,0", 560, {0, 90, 80, 50, 150, 190, 0}},
        {"1*,2*,100", 400, {100, 200, 100}},
        {"*,*,*", 100, {33, 34, 33}},
        // Fixed columns wider than the list leave the shares nothing; unreadable entries hide.
        {"300,300,*", 500, {300, 300, 0}},
        {"x,50", 200, {0, 50, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpotColumns::Widths(QString::fromLatin1(c.text), int(c.widths.size()), c.total), c.widths)
            << c.text;
}

TEST_F(WinSpotsTest, CutOffsOfBothViewsAtEachTimeChoice) {
    const QDateTime at(QDate(2010, 3, 5), QTime(14, 37, 20), Qt::UTC);
    const char* simple[] = {"", "2010-03-04 14:37:20", "2010-02-26 00:37:20", "2010-02-05 00:37:20"};
    const char* all[] = {"", "2010-03-04 14:00:00", "2010-02-26 00:00:00", "2010-02-05 00:00:00"};
    for (int choice = 0; choice < 4; ++choice) {
        EXPECT_EQ(WinSpots::SimpleCutOff(choice, at), QString::fromLatin1(simple[choice])) << choice;
        EXPECT_EQ(WinSpots::AllCutOff(choice, at), QString::fromLatin1(all[choice])) << choice;
    }
    // A UTC offset that takes the clock into the previous day: the days count from the UTC date.
    s.fixClock(QDateTime(QDate(2010, 3, 5), QTime(0, 30, 0), Qt::UTC));
    MainWindowKit::SetUTCOffset(*w, 60);
    EXPECT_EQ(WinSpots::UtcClock(), QDateTime(QDate(2010, 3, 4), QTime(23, 30, 0), Qt::UTC));
    EXPECT_EQ(WinSpots::SimpleCutOff(2, WinSpots::UtcClock()), QStringLiteral("2010-02-25 00:30:00"));
    EXPECT_EQ(WinSpots::AllCutOff(1, WinSpots::UtcClock()), QStringLiteral("2010-03-03 23:00:00"));
}

TEST_F(WinSpotsTest, SimpleViewRowsPerTimeChoice) {
    makeStore();
    WinSpots& win = open();
    // Opens in the simple view with the last 7 days.
    EXPECT_TRUE(win.SimpleShown);
    EXPECT_FALSE(win.AllShown);
    EXPECT_EQ(win.PopTime->currentIndex(), 2);
    EXPECT_TRUE(win.BevelShowSimple->isChecked());
    EXPECT_FALSE(win.BevelShowAll->isChecked());
    EXPECT_FALSE(win.BevelDelete->isEnabled());
    EXPECT_EQ(rows(win), (QStringList{
                             "\tEDGE\tE1  (1)\t\t\t\tX",
                             "\tEDGE\tE2  (1)\t\t\t\tX",
                             "\tEDGE\tE3  (1)\t\t\t\tX",
                             "\tK1ABC\tW1XX  (2)\t\t\t\tX",
                             "\tK1ABC\tW2YY  (1)\t\t\t\tX",
                             "\tK1ABC\t\tNA-001  (1)\t\tAtlantic Islands\tX",
                             "\tK1ABC\t\tNA-002  (1)\t\tUnknown reference number\tX",
                             "\tOLD\tM0NEW  (1)\t\t\t\t",
                             "\tOLD\t\tEU-999  (1)\t\tUnknown reference number\t",
                             "4\tVP8ONE\tG4ABC  (1)\t\t\t\t",
                             "4\tVP8ONE\t\tAN-001  (1)\t\tAntarctica\t",
                             "\tWEEK\tM1  (1)\t\t\t\t",
                             "\tWEEK\t\tEU-005  (1)\t\tGreat Britain\t",
                         }));
    EXPECT_EQ(win.StaticCounter->text(), QStringLiteral("13 entries"));
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Saved Spots"));
    // The last 24 hours keep 14:37:20 of the day before, not 14:00:00.
    choose(win, 1);
    EXPECT_EQ(rows(win), (QStringList{
                             "\tEDGE\tE1  (1)\t\t\t\t",
                             "\tK1ABC\tW1XX  (1)\t\t\t\tX",
                             "\tK1ABC\tW2YY  (1)\t\t\t\tX",
                             "\tK1ABC\t\tNA-001  (1)\t\tAtlantic Islands\t",
                             "\tOLD\tM0NEW  (1)\t\t\t\t",
                             "\tOLD\t\tEU-999  (1)\t\tUnknown reference number\t",
                             "4\tVP8ONE\tG4ABC  (1)\t\t\t\t",
                             "4\tVP8ONE\t\tAN-001  (1)\t\tAntarctica\t",
                         }));
    // The last 28 days: WEEK's second manager comes in, the old spot of 2010-01-01 stays out.
    choose(win, 3);
    const QStringList month = rows(win);
    EXPECT_TRUE(month.contains("\tWEEK\tM2  (1)\t\t\t\tX")) << month.join('\n').toStdString();
    EXPECT_FALSE(month.contains("\tOLD\tM0OLD  (1)\t\t\t\tX"));
    EXPECT_EQ(month.size(), 14);
    // All times: the 5-character reference has no island name.
    choose(win, 0);
    const QStringList every = rows(win);
    EXPECT_TRUE(every.contains("\tOLD\tM0OLD  (1)\t\t\t\tX")) << every.join('\n').toStdString();
    EXPECT_TRUE(every.contains("\tOLD\t\tEU-05  (1)\t\t\tX")) << every.join('\n').toStdString();
    EXPECT_TRUE(every.contains("\tWEEK\tM2  (1)\t\t\t\tX")) << every.join('\n').toStdString();
    EXPECT_EQ(win.StaticCounter->text(), QString::number(every.size()) + QStringLiteral(" entries"));
    // Widths of the simple view: the island names take what is left.
    const QHeaderView* h = win.ListSpots->header();
    EXPECT_TRUE(h->isSectionHidden(0) && h->isSectionHidden(4) && h->isSectionHidden(6));
    EXPECT_EQ(h->sectionSize(1), 90);
    EXPECT_EQ(h->sectionSize(2), 100);
    EXPECT_EQ(h->sectionSize(3), 90);
    EXPECT_EQ(h->sectionSize(5), win.ListSpots->viewport()->width() - 280);
}

TEST_F(WinSpotsTest, AllViewRowsPerTimeChoiceAndFilter) {
    makeStore();
    WinSpots& win = open();
    WindowDriver d(&win);
    ASSERT_TRUE(d.click(QStringLiteral("BevelShowAll")));
    EXPECT_TRUE(win.AllShown);
    EXPECT_TRUE(win.BevelShowAll->isChecked());
    EXPECT_FALSE(win.BevelShowSimple->isChecked());
    // Last 7 days, by call and time: the all view keeps 00:00:00 of 2010-02-26.
    EXPECT_EQ(
        rows(win),
        (QStringList{
            "7\tEDGE\tE3\t\t2010-03-04 13:59:59\t\tbefore both",
            "6\tEDGE\tE2\t\t2010-03-04 14:00:00\t\tat the all-view cut-off",
            "5\tEDGE\tE1\t\t2010-03-04 14:37:20\t\tat the simple cut-off",
            "3\tK1ABC\tW1XX\tNA-002\t2010-03-01 08:00:00\tUnknown reference number\tDX de C: 14002.0 K1ABC "
            "NA-002",
            "2\tK1ABC\tW2YY\t\t2010-03-04 20:00:00\t\tDX de B: 14001.0 K1ABC via W2YY",
            "1\tK1ABC\tW1XX\tNA-001\t2010-03-05 10:00:00\tAtlantic Islands\tDX de A: 14000.0 K1ABC qsl W1XX "
            "NA-001",
            "11\tOLD\tM0NEW\tEU-999\t2010-03-05 14:00:00\tUnknown reference number\tnew",
            "4\tVP8ONE\tG4ABC\tAN-001\t2010-03-05 12:00:00\tAntarctica\tDX de D: 7005.0 VP8ONE via G4ABC",
            "9\tWEEK\tM2\t\t2010-02-26 00:00:00\t\tat the all-view 7-day cut-off",
            "8\tWEEK\tM1\tEU-005\t2010-02-26 00:37:20\tGreat Britain\tat the simple 7-day cut-off",
        }));
    EXPECT_EQ(win.StaticCounter->text(), QStringLiteral("10 entries"));
    choose(win, 1);
    QStringList ids;
    for (const QString& r : rows(win))
        ids << r.section(u'\t', 0, 0);
    EXPECT_EQ(ids, (QStringList{"6", "5", "2", "1", "11", "4"}));
    // A filter matches anywhere in the call, ignoring case, and orders by time only.
    choose(win, 0);
    ASSERT_TRUE(d.type(QStringLiteral("EditCall"), QStringLiteral("e")));
    ids.clear();
    for (const QString& r : rows(win))
        ids << r.section(u'\t', 0, 0);
    EXPECT_EQ(ids, (QStringList{"9", "8", "7", "6", "5", "4"}));
    EXPECT_TRUE(win.AllShown);
    const QHeaderView* h = win.ListSpots->header();
    EXPECT_EQ(h->sectionSize(2), 80);
    EXPECT_EQ(h->sectionSize(4), 150);
}

TEST_F(WinSpotsTest, MissingStoreKeepsTheListAndStillSwitchesViews) {
    WinSpots& win = open();
    EXPECT_EQ(rows(win), QStringList{});
    EXPECT_EQ(win.StaticCounter->text(), QStringLiteral("0 entries"));
    win.ShowAll({});
    EXPECT_TRUE(win.AllShown && win.BevelShowAll->isChecked());
    EXPECT_EQ(win.ListSpots->header()->sectionSize(4), 150);
    // Delete without a store changes nothing and says nothing.
    win.BevelDelete_Action();
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(WinSpotsTest, DeletePaths) {
    makeStore();
    WinSpots& win = open();
    choose(win, 1);
    // Row 1 is K1ABC's W1XX row of the last day: every W1XX spot of K1ABC goes, also the older one.
    ASSERT_EQ(rows(win).value(1), "\tK1ABC\tW1XX  (1)\t\t\t\tX");
    select(win, {1});
    EXPECT_TRUE(win.BevelDelete->isEnabled());
    win.BevelDelete_Action();
    EXPECT_FALSE(storeCalls().contains("K1ABC/W1XX"));
    EXPECT_TRUE(storeCalls().contains("K1ABC/W2YY"));
    EXPECT_EQ(rows(win).size(), 7);
    EXPECT_FALSE(win.BevelDelete->isEnabled());
    // VP8ONE's only spot by its id: its IOTA row stays listed until the next rebuild.
    const int manager = int(rows(win).indexOf("4\tVP8ONE\tG4ABC  (1)\t\t\t\t"));
    ASSERT_GE(manager, 0);
    select(win, {manager});
    win.BevelDelete_Action();
    EXPECT_FALSE(storeCalls().contains("VP8ONE/G4ABC"));
    EXPECT_TRUE(rows(win).contains("4\tVP8ONE\t\tAN-001  (1)\t\tAntarctica\t"));
    // Several rows of the all view: exactly those spots.
    win.ShowAll({});
    choose(win, 0);
    const QStringList before = rows(win);
    select(win, {0, 2});
    win.BevelDelete_Action();
    QStringList expected = before;
    expected.removeAt(2);
    expected.removeAt(0);
    EXPECT_EQ(rows(win), expected);
    EXPECT_EQ(storeCalls().size(), kSpots.size() - 5);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(WinSpotsTest, FailedDeleteRollsBackAndKeepsTheRows) {
    // The store refuses to lose VP8ONE's spot: the deletion of the first row must come back too.
    makeStore(kSpots, "CREATE TRIGGER keep BEFORE DELETE ON dxspot WHEN old.dxcall = 'VP8ONE' "
                      "BEGIN SELECT RAISE(ABORT, 'spot is kept'); END");
    WinSpots& win = open();
    win.ShowAll({});
    const QStringList before = rows(win);
    const int vp8 = int(before.indexOf(QRegularExpression("4\t.*")));
    ASSERT_GT(vp8, 0);
    select(win, {0, vp8});
    win.BevelDelete_Action();
    EXPECT_EQ(s.notifier.messages, QStringList{"spot is kept"});
    EXPECT_EQ(rows(win), before);
    EXPECT_EQ(storeCalls().size(), kSpots.size());
}

TEST_F(WinSpotsTest, DoubleClickEscapeAndTitle) {
    makeStore();
    WinSpots& win = open();
    // The simple view's double-click: the all view of exactly that call.
    select(win, {3});
    win.ListSpots_DoubleClick();
    EXPECT_TRUE(win.AllShown);
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Saved Spots K1ABC"));
    QStringList calls;
    for (const QString& r : rows(win))
        calls << r.section(u'\t', 1, 1);
    EXPECT_EQ(calls, (QStringList{"K1ABC", "K1ABC", "K1ABC"}));
    // The all view's double-click shows the full spot line.
    select(win, {0});
    win.ListSpots_DoubleClick();
    EXPECT_EQ(s.notifier.messages, QStringList{"DX de C: 14002.0 K1ABC NA-002"});
    // A keystroke in the filter field gives the all view of the filter.
    WindowDriver d(&win);
    ASSERT_TRUE(d.type(QStringLiteral("EditCall"), QStringLiteral("o")));
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Saved Spots"));
    calls.clear();
    for (const QString& r : rows(win))
        calls << r.section(u'\t', 1, 1);
    EXPECT_EQ(calls, (QStringList{"VP8ONE", "OLD"}));
    // Escape empties the field (rebuilding without a filter), deselects and resets the title.
    select(win, {0});
    win.setWindowTitle(QStringLiteral("x"));
    ASSERT_TRUE(d.key(QStringLiteral("EditCall"), Qt::Key_Escape));
    EXPECT_EQ(win.EditCall->text(), QString());
    EXPECT_FALSE(win.ListSpots->selectionModel()->hasSelection());
    EXPECT_FALSE(win.BevelDelete->isEnabled());
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Saved Spots"));
    EXPECT_EQ(rows(win).size(), 10);
    // Without a current row a double-click does nothing.
    win.ListSpots_DoubleClick();
    EXPECT_EQ(s.notifier.messages.size(), 1);
}

TEST_F(WinSpotsTest, RowColoursBandsAndMarkedRows) {
    makeStore();
    WinSpots& win = open();
    win.resize(600, 600);
    QTest::qWait(0);
    const QImage shot = win.ListSpots->viewport()->grab().toImage();
    auto colourAt = [&](int row) {
        const QRect r = win.ListSpots->visualRect(win.ListSpots->model()->index(row, 5));
        return QColor(shot.pixel(r.right() - 2, r.center().y())).rgb() & 0xFFFFFF;
    };
    // Rows 0 and 1 are marked EDGE rows; WEEK's rows (the last two) are not.
    EXPECT_EQ(colourAt(0), 0xFF7040u);
    EXPECT_EQ(colourAt(1), 0xDF4000u);
    const int n = win.ListSpots->model()->rowCount();
    ASSERT_EQ(n, 13);
    EXPECT_EQ(colourAt(11), app->LBColour1.rgb() & 0xFFFFFF);
    EXPECT_EQ(colourAt(12), app->LBColour2.rgb() & 0xFFFFFF);
    // The bands go on below the last row.
    const QRect last = win.ListSpots->visualRect(win.ListSpots->model()->index(n - 1, 1));
    const int below = last.bottom() + 1 + last.height() / 2;
    ASSERT_LT(below + last.height(), shot.height());
    EXPECT_EQ(QColor(shot.pixel(10, below)).rgb() & 0xFFFFFF, app->LBColour1.rgb() & 0xFFFFFF);
    EXPECT_EQ(QColor(shot.pixel(10, below + last.height())).rgb() & 0xFFFFFF,
              app->LBColour2.rgb() & 0xFFFFFF);
}

TEST_F(WinSpotsTest, NewSpotsRebuildTheOpenWindowAlsoWhenHidden) {
    makeStore();
    DXSpots::SaveSpots = true;
    WinSpots& win = open();
    win.ShowAll({});
    ASSERT_TRUE(win.menuAction(QStringLiteral("WindowsHide"), -1));
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(app->WinSavedSpotsIsOpen);
    DXSpots::DxSpotRecord r{"NEW1", "G0NEW", "", "2010-03-05 14:37:00", "DX de E: 14010.0 NEW1"};
    DXSpots::SaveDX(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(win).size() == 11; }));
    EXPECT_TRUE(rows(win).contains("12\tNEW1\tG0NEW\t\t2010-03-05 14:37:00\t\tDX de E: 14010.0 NEW1"));
    DXSpots::SaveSpots = false;
}

TEST_F(WinSpotsTest, MenuItemsBoundsAndReopening) {
    makeStore();
    // The Window menu's item opens it through the registry.
    Windows::Show(QStringLiteral("WinSpots"));
    WinSpots* win = WinSpots::IfOpen();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(app->WinSavedSpotsIsOpen);
    EXPECT_FALSE(win->hasMenuHandler(QStringLiteral("WindowProperties")));
    win->resize(700, 450);
    ASSERT_TRUE(win->menuAction(QStringLiteral("WindowResetPosition"), -1));
    EXPECT_EQ(win->pos(), QPoint(20, 50));
    EXPECT_EQ(win->size(), QSize(700, 450));
    win->ShowAll({});
    choose(*win, 0);
    ASSERT_TRUE(win->menuAction(QStringLiteral("WindowsClose"), -1));
    ASSERT_TRUE(QTest::qWaitFor([] { return WinSpots::IfOpen() == nullptr; }));
    EXPECT_FALSE(app->WinSavedSpotsIsOpen);
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const auto pos = prefs.root->child(QStringLiteral("WinSpots"))->child(QStringLiteral("WindowPos"));
    EXPECT_EQ(pos->GetInteger(QStringLiteral("width"), 0), 700);
    EXPECT_EQ(pos->GetInteger(QStringLiteral("left"), 0), 20);
    // Opened again: its bounds, the simple view and the last 7 days.
    WinSpots& again = open();
    EXPECT_EQ(again.size(), QSize(700, 450));
    EXPECT_TRUE(again.SimpleShown);
    EXPECT_EQ(again.PopTime->currentIndex(), 2);
}

} // namespace
