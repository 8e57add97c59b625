// The DX spot window: its pages and controls offscreen, the settings it opens and closes with, the
// tab marks, the text view's pieces and history pop-up, the look-up call of a selected spot, the
// pruning of the spot record; and real node lines through a real terminal into its lists.
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/cluster/tests/NoonAppTest.h"
#include "logbook/cluster/tests/SpotTestSupport.h"
#include "testing/WindowDriver.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/ui/FormControls.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/SpotTuning.h"
#include "logbook/cluster/WinHelp.h"
#include "logbook/online/WinMain_Online.h"

#include "common/ui/OutputArea.h"
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <string_view>

namespace {

QString prefs() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

class WinAnnDxTest : public NoonAppTest {
protected:
    static void store(const std::function<void(plistDict&)>& f) {
        plist p(prefs());
        f(*p.root);
        p.Save();
    }
    SkimmerFilter::Row recorded(const char* call, const char* message, int minutesAgo) const {
        SkimmerFilter::Row r;
        r.call = QString::fromLatin1(call);
        r.message = QString::fromLatin1(message);
        r.datetime = SkimmerFilter::SqlTime(now.addSecs(-60 * minutesAgo));
        r.band = QStringLiteral("20m");
        return r;
    }
};

TEST_F(WinAnnDxTest, PagesControlsAndTheirVisibility) {
    WinAnnDx& dx = WinAnnDx::Get();
    EXPECT_TRUE(app->WinDxAnnIsOpen);
    EXPECT_EQ(dx.windowTitle(), "DX Spots");
    EXPECT_EQ(dx.minimumWidth(), 704);
    QTabBar* bar = dx.TabPanel1View->tabBar();
    ASSERT_EQ(bar->count(), 14);
    const QStringList captions = {"Text View", "All", "160m", "80m", "40m", "30m", "20m",
                                  "17m",       "15m", "12m",  "10m", "6m",  "WWV", "Ann"};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(bar->tabText(i), captions[i]);
    EXPECT_EQ(dx.EditOutView->objectName(), "EditOut");
    EXPECT_TRUE(dx.EditOutView->isReadOnly());
    EXPECT_FALSE(dx.TextWWVView->isReadOnly());
    EXPECT_EQ(dx.ListBandCollectorView[5]->objectName(), "ListBandCollector(5)");
    // Each list shows its own rows: band 5 is 20 m, on page 6.
    EXPECT_EQ(dx.ListBandCollectorView[5]->spotModel()->list(), &dx.ListBandCollector[5]);
    EXPECT_EQ(dx.ListCollectorView->spotModel()->list(), &dx.ListCollector);
    // Only the page shown has its control visible.
    const struct {
        int page;
        QWidget* control;
    } pages[] = {{0, dx.EditOutView},
                 {1, dx.ListCollectorView},
                 {6, dx.ListBandCollectorView[5]},
                 {11, dx.ListBandCollectorView[10]},
                 {12, dx.TextWWVView},
                 {13, dx.TextAnnView}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        dx.TabPanel1View->setCurrentPage(p.page);
        EXPECT_EQ(dx.TabPanel1, p.page);
        for (const auto& q : pages)
            EXPECT_EQ(q.control->isVisible(), q.page == p.page) << q.page;
    }
    // The hidden columns stay hidden at any width.
    dx.resize(1200, 300);
    QTest::qWait(0);
    for (int c : {9, 11, 12, 13})
        EXPECT_EQ(dx.ListCollectorView->columnWidth(c), 0) << c;
    EXPECT_GT(dx.ListCollectorView->columnWidth(4), dx.ListCollectorView->columnWidth(3));
    EXPECT_EQ(dx.TimerCollector->interval(), 30000);
    EXPECT_EQ(dx.TimerRemoveDXmsg->interval(), 60000);
    EXPECT_TRUE(dx.TimerCollector->isActive());
}

// The keyboard reaches each page's control, the spot lists among them: Tab from the tabs into the
// page shown and on back to the tabs, Shift+Tab back, and the page keys turn the pages from the
// tabs or from a list, whose page's list then holds the focus.
TEST_F(WinAnnDxTest, TabAndThePageKeysReachTheSpotLists) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dx));
    QWidget* tabs = dx.TabPanel1View->tabBar();
    ASSERT_EQ(QApplication::focusWidget(), tabs) << "the window's first control";
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int page;
        QWidget* focus;
    };
    const Step steps[] = {
        {Qt::Key_Tab, none, 0, dx.EditOutView},
        {Qt::Key_Tab, none, 0, tabs},
        {Qt::Key_Tab, ctrl, 1, dx.ListCollectorView},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1, tabs},
        {Qt::Key_Tab, none, 1, dx.ListCollectorView},
        {Qt::Key_Tab, ctrl, 2, dx.ListBandCollectorView[1]},
        {Qt::Key_PageDown, ctrl, 3, dx.ListBandCollectorView[2]},
        {Qt::Key_PageUp, ctrl, 2, dx.ListBandCollectorView[1]},
        {Qt::Key_Backtab, Qt::ShiftModifier, 2, tabs},
        {Qt::Key_Backtab, Qt::ShiftModifier, 2, dx.ListBandCollectorView[1]},
        {Qt::Key_Tab, none, 2, tabs},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        QTest::keyClick(QApplication::focusWidget(), step.key, step.mods);
        EXPECT_EQ(dx.TabPanel1View->currentPage(), step.page);
        ASSERT_EQ(QApplication::focusWidget(), step.focus)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
    }
    // The WWV and announcement pages' texts too.
    dx.TabPanel1View->setCurrentPage(12);
    QTest::keyClick(tabs, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dx.TextWWVView);
}

TEST_F(WinAnnDxTest, SettingsOnOpeningAndClosing) {
    const struct {
        int stored;
        int opens;
    } pages[] = {{5, 5}, {13, 13}, {14, 0}, {-1, 0}, {99, 0}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.stored);
        store([&](plistDict& d) { d.SetInteger(QStringLiteral("WinDXViewType"), p.stored); });
        WinAnnDx& dx = WinAnnDx::Get();
        EXPECT_EQ(dx.TabPanel1, p.opens);
        EXPECT_EQ(dx.TabPanel1View->currentPage(), p.opens);
        dx.close();
        QTest::qWait(0);
        ASSERT_FALSE(WinAnnDx::Exists());
    }
    store([](plistDict& d) {
        d.SetInteger(QStringLiteral("WinDXViewType"), 6);
        d.SetInteger(QStringLiteral("WinDXFontSize"), 15);
        d.SetInteger(QStringLiteral("WinDXFontStyle"), 2);
        d.SetInteger(QStringLiteral("WinDXTableStyle"), 1);
        d.SetString(QStringLiteral("WinDXTableWidth"), QStringLiteral("1*,1*,1*,1*,1*,0,0,0,0,0,0,0,0,0"));
    });
    app->DXGrid = true;
    WinAnnDx& dx = WinAnnDx::Get();
    EXPECT_EQ(dx.EditOutView->font().pixelSize(), 15);
    EXPECT_EQ(dx.ListBandCollectorView[3]->font().pixelSize(), 15);
    EXPECT_EQ(dx.Style, 2);
    EXPECT_EQ(dx.paint.TableStyle, 1);
    // The band lists take the all-bands list's widths.
    EXPECT_EQ(dx.ListBandCollectorView[7]->columnWidths(), "1*,1*,1*,1*,1*,0,0,0,0,0,0,0,0,0");
    dx.TabPanel1View->setCurrentPage(2);
    dx.ListCollectorView->setColumnWidths(QStringLiteral("2*,1*,1*,1*,1*,0,0,0,0,0,0,0,0,0"));
    dx.close();
    QTest::qWait(0);
    EXPECT_FALSE(app->WinDxAnnIsOpen);
    EXPECT_FALSE(app->DXGrid);
    plist p(prefs());
    EXPECT_EQ(p.root->GetInteger(QStringLiteral("WinDXViewType"), -1), 2);
    EXPECT_EQ(p.root->GetInteger(QStringLiteral("WinDXFontSize"), -1), 15);
    EXPECT_EQ(p.root->GetInteger(QStringLiteral("WinDXFontStyle"), -1), 2);
    EXPECT_EQ(p.root->GetString(QStringLiteral("WinDXTableWidth"), {}), "2*,1*,1*,1*,1*,0,0,0,0,0,0,0,0,0");
    EXPECT_NE(p.root->child(QStringLiteral("WinAnnDx")), nullptr);
}

TEST_F(WinAnnDxTest, TabMarksShowAndGoWhenThePageIsChosen) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.TabCaptions[6] += u'.';
    dx.TabCaptions[12] = QStringLiteral("WWV.");
    dx.TextWWV += QStringLiteral("WWV de W0MU <18>:   SFI=150, A=5, K=1\n");
    dx.Refresh();
    QTabBar* bar = dx.TabPanel1View->tabBar();
    EXPECT_EQ(bar->tabText(6), "20m.");
    EXPECT_EQ(bar->tabText(12), "WWV.");
    EXPECT_EQ(dx.TextWWVView->toPlainText(), "WWV de W0MU <18>:   SFI=150, A=5, K=1\n");
    dx.TabPanel1View->setCurrentPage(6);
    EXPECT_EQ(bar->tabText(6), "20m");
    EXPECT_EQ(dx.TabCaptions[6], "20m");
    EXPECT_EQ(bar->tabText(12), "WWV.");
    // A page set by code is shown at the next refresh.
    dx.TabPanel1 = 12;
    dx.Refresh();
    EXPECT_EQ(dx.TabPanel1View->currentPage(), 12);
    EXPECT_EQ(bar->tabText(12), "WWV");
}

TEST_F(WinAnnDxTest, TextPiecesTakeTheirColourAndStyleAndTheNewestLinesStay) {
    app->ClusterTextColour = QColor(0x102030);
    WinAnnDx& dx = WinAnnDx::Get();
    dx.Style = 2;
    dx.AddText(QStringLiteral("DX de SJ2W-#:  "), QColor(0, 0, 0));
    dx.AddText(QStringLiteral("14060.0"), QColor(255, 0, 0));
    dx.AddText(QStringLiteral(" rest\r"), QColor());
    QTextCursor c(dx.EditOutView->document());
    const auto formatAt = [&](int pos) {
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    EXPECT_EQ(dx.EditOutView->toPlainText(), "DX de SJ2W-#:  14060.0 rest\n");
    EXPECT_EQ(formatAt(0).foreground().color().name(), "#102030");
    EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(16).foreground().color().name(), "#ff0000");
    EXPECT_EQ(formatAt(16).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(24).fontWeight(), QFont::Bold);
    for (int i = 0; i < WinAnnDx::kLines + 10; ++i)
        dx.AddText(QStringLiteral("line %1\n").arg(i), QColor());
    EXPECT_LE(dx.EditOutView->document()->blockCount(), WinAnnDx::kLines);
    EXPECT_EQ(dx.EditOutView->document()->lastBlock().previous().text(),
              QStringLiteral("line %1").arg(WinAnnDx::kLines + 9));
    // The page texts too keep their newest lines.
    for (int i = 0; i < WinAnnDx::kLines + 3; ++i)
        dx.TextAnn += QStringLiteral("ann %1\n").arg(i);
    dx.Refresh();
    EXPECT_EQ(dx.TextAnn.count(u'\n'), WinAnnDx::kLines);
    EXPECT_TRUE(dx.TextAnn.startsWith(QStringLiteral("ann 3\n")));
    EXPECT_LE(dx.TextAnnView->document()->blockCount(), WinAnnDx::kLines);
}

TEST_F(WinAnnDxTest, HoverShowsTheCallsHistoryAndLeavingClosesIt) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.resize(900, 300);
    dx.TabPanel1View->setCurrentPage(0);
    const char* line = "DX de SJ2W-#:     14060.0   CW   IK2JET.      CW 21 WPM CQ           1048Z";
    dx.ListDx = {recorded("IK2JET", "first", 30), recorded("E79Q", "other", 20),
                 recorded("IK2JET", "second", 10), recorded("IK2JET", "third", 1)};
    dx.AddText(QString::fromLatin1(line) + u'\n', QColor());
    QTest::qWait(0);
    const QString text = QString::fromLatin1(line);
    const auto pointAt = [&](int column) {
        QTextCursor c(dx.EditOutView->document());
        c.setPosition(column);
        const QRect r = dx.EditOutView->cursorRect(c);
        return QPoint(r.x() + 2, r.center().y());
    };
    // Over the call (its mark dropped): its three lines in record order, 3 × 14 + 20 high.
    dx.EditOut_MouseMove(pointAt(int(text.indexOf("IK2JET")) + 2));
    ASSERT_NE(WinHelp::IfOpen(), nullptr);
    EXPECT_EQ(WinHelp::IfOpen()->windowTitle(), "IK2JET");
    EXPECT_EQ(WinHelp::IfOpen()->StaticText1->text(), "first\nsecond\nthird\n");
    EXPECT_EQ(WinHelp::IfOpen()->height(), 62);
    // Over a blank, and over a word no record has: closed.
    dx.EditOut_MouseMove(pointAt(int(text.indexOf("IK2JET")) - 2));
    QTest::qWait(0);
    EXPECT_TRUE(!WinHelp::IfOpen() || !WinHelp::IfOpen()->isVisible());
    dx.EditOut_MouseMove(pointAt(int(text.indexOf("IK2JET")) + 2));
    ASSERT_NE(WinHelp::IfOpen(), nullptr);
    EXPECT_TRUE(WinHelp::IfOpen()->isVisible());
    dx.EditOut_MouseMove(pointAt(int(text.indexOf("WPM")) + 1));
    QTest::qWait(0);
    EXPECT_TRUE(!WinHelp::IfOpen() || !WinHelp::IfOpen()->isVisible());
    // Leaving the view closes it.
    dx.EditOut_MouseMove(pointAt(int(text.indexOf("IK2JET")) + 2));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dx.EditOutView->viewport(), &leave);
    QTest::qWait(0);
    EXPECT_TRUE(!WinHelp::IfOpen() || !WinHelp::IfOpen()->isVisible());
}

TEST_F(WinAnnDxTest, SelectionWithoutAMainWindowOrWhileNothingIsSelected) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.AddText(QStringLiteral("DX de SJ2W-#:     14060.0   CW   IK2JET       CW 21 WPM CQ           1048Z\n"),
               QColor());
    // A caret placed without a selection does nothing.
    QTextCursor c(dx.EditOutView->document());
    c.setPosition(20);
    dx.EditOutView->setTextCursor(c);
    EXPECT_FALSE(dx.EditOutView->textCursor().hasSelection());
    // A selected word is taken, and the selection goes.
    c.setPosition(33);
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    dx.EditOutView->setTextCursor(c);
    EXPECT_FALSE(dx.EditOutView->textCursor().hasSelection());
}

TEST_F(WinAnnDxTest, LookupCallOfTheSelectedSpot) {
    const struct {
        const char* cell;
        const char* call;
    } cases[] = {{" DL1ABC ", "DL1ABC"},   {"IK2JET.", "IK2JET"},  {"EA8/DL1ABC/P", "DL1ABC"},
                 {"EA8/DL1ABC", "DL1ABC"}, {"DL1ABC/P", "DL1ABC"}, {"DL1ABC/MM", "DL1ABC"},
                 {"F/DL1ABC.", "DL1ABC"},  {"DL1ABC/QRP", "QRP"},  {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(WinAnnDx::LookupCall(QString::fromLatin1(c.cell)), QString::fromLatin1(c.call)) << c.cell;

    WinAnnDx& dx = WinAnnDx::Get();
    SpotRow r;
    r.cells[3] = QStringLiteral("T2/AB+C");
    dx.ListCollector.Append(r);
    dx.Refresh();
    dx.TabPanel1View->setCurrentPage(1);
    EXPECT_FALSE(dx.LookupItemsEnabled());
    dx.ListCollectorView->setCurrentIndex(dx.ListCollectorView->model()->index(0, 0));
    EXPECT_TRUE(dx.LookupItemsEnabled());
    EXPECT_EQ(dx.SelectedCall(), "AB+C");
    // Off the list pages the items are off, and on again back on the page.
    dx.TabPanel1View->setCurrentPage(12);
    EXPECT_FALSE(dx.LookupItemsEnabled());
    EXPECT_EQ(dx.SelectedCall(), "");
    dx.TabPanel1View->setCurrentPage(1);
    EXPECT_TRUE(dx.LookupItemsEnabled());
}

TEST_F(WinAnnDxTest, SpotRecordPruningAndTheShortenedTimer) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.ListDx = {recorded("A1", "", 121), recorded("B1", "", 120), recorded("C1", "", 5)};
    dx.ShortenRemoveTimer();
    EXPECT_EQ(dx.TimerRemoveDXmsg->interval(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dx.TimerRemoveDXmsg->interval() == 60000; }, 5000));
    ASSERT_EQ(dx.ListDx.size(), 2u);
    EXPECT_EQ(dx.ListDx[0].call, "B1");
    EXPECT_EQ(dx.ListDx[1].call, "C1");
    // One second later the row of exactly 120 minutes goes too.
    s.fixClock(now.addSecs(1));
    dx.TimerRemoveDXmsg_Action();
    ASSERT_EQ(dx.ListDx.size(), 1u);
    EXPECT_EQ(dx.ListDx[0].call, "C1");
}

// A shown window deleted right after its rows changed: its views go before the rows they show (the
// base destructor hides the children, and a view with a layout pending lays its rows out then).
TEST_F(WinAnnDxTest, DeletedRightAfterItsRowsChanged) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.resize(900, 300);
    dx.show();
    SpotRow r;
    for (int i = 0; i < 30; ++i) {
        r.cells[1] = QString::number(7000 + i) + QStringLiteral(".0");
        r.cells[3] = QStringLiteral("E7%1Q").arg(i);
        dx.ListCollector.Append(r);
    }
    dx.TabPanel1View->setCurrentPage(1);
    QTest::qWait(0);
    // Rows changed and not yet laid out when the window goes.
    dx.ListCollector.rows.pop_back();
    dx.Refresh();
    delete &dx;
    EXPECT_FALSE(WinAnnDx::Exists());
}

// ---- Real lines from a node through a terminal ----------------------------------------------

class WinAnnDxNode : public ClusterWindowTest {
protected:
    void SetUp() override {
        ClusterWindowTest::SetUp();
        ASSERT_TRUE(loadCountryData());
        logCheckQSOs();
        app->LoTW_Users = QStringList{QStringLiteral("IK2JET")};
        MainWindowKit::SetOwnLocator(*w, QStringLiteral("JO62QM"));
        WinTerminal::setTimeScale(0.05);
    }
    void TearDown() override {
        ClusterWindowTest::TearDown();
        DXCC::Reset();
    }
    // The terminal connected to the node with its start-up show-DX asked, then `spots` sent live:
    // the DX spot window once `ready` holds for it, shown and active (nullptr on a failure).
    WinAnnDx* spotWindowWith(std::initializer_list<QByteArray> spots,
                             const std::function<bool(WinAnnDx&)>& ready) {
        settings(true);
        if (!open() || !node.waitForReceived("sh/dx/50")) return nullptr;
        for (const QByteArray& spot : spots)
            node.push(spot);
        WinAnnDx* dx = nullptr;
        if (!WindowDriver::waitUntil([&] {
                dx = WinAnnDx::IfOpen();
                return dx && ready(*dx);
            }))
            return nullptr;
        dx->show();
        dx->activateWindow();
        return QTest::qWaitForWindowActive(dx) ? dx : nullptr;
    }
    // Two 20 m spots and one 40 m spot in the All list and on the 20 m page of a shown window.
    WinAnnDx* twentyAndFortyMetreSpots() {
        return spotWindowWith({TelnetNode::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1048Z"),
                               TelnetNode::spotLine("SQ5AM", 14012.0, "E79Q", "", "1117Z"),
                               TelnetNode::spotLine("OH2BH", 7005.0, "LZ1FH", "", "1118Z")},
                              [](WinAnnDx& dx) {
                                  return dx.ListCollector.ListCount() == 3 &&
                                         dx.ListBandCollector[5].ListCount() == 2;
                              });
    }
    static QStringList calls(const SpotList& l) {
        QStringList out;
        for (const SpotRow& r : l.rows)
            out << r.cells[3] + u'|' + r.cells[2] + u'|' + r.cells[9] + u'|' + r.cells[1];
        return out;
    }
};

TEST_F(WinAnnDxNode, LinesFillTheListsTheMarksAndTheTextView) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    const QByteArray lines[] = {
        TelnetNode::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1048Z"),
        TelnetNode::spotLine("SQ5AM", 7012.0, "E79Q", "", "1117Z"),
        TelnetNode::spotLine("PA3ABC", 144300.0, "DL1XYZ", "SSB", "1119Z"),
        TelnetNode::spotLine("KM3T-2-#", 14022.5, "LZ1FH", "CW 25 WPM", "1120Z"),
        // A newer spot of the same call, mode word and band replaces the older row.
        TelnetNode::spotLine("DK0TU", 14061.0, "IK2JET", "tnx", "1121Z"),
        // The same call on another band is a second row.
        TelnetNode::spotLine("OH2BH", 7005.0, "IK2JET", "", "1122Z"),
        TelnetNode::spotLine("W3LPL", 28400.0, "UA3ABC", "59", "1123Z"),
    };
    for (const QByteArray& l : lines)
        node.push(l);
    WinAnnDx* dx = nullptr;
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        dx = WinAnnDx::IfOpen();
        return dx && dx->EditOutView->toPlainText().contains(QStringLiteral("UA3ABC"));
    }));
    EXPECT_EQ(calls(dx->ListCollector),
              (QStringList{"E79Q|CW|40m|7012.0", "DL1XYZ|Phone|2m|144300.0", "LZ1FH|CW|20m|14022.5",
                           "IK2JET.|CW|20m|14061.0", "IK2JET.|CW|40m|7005.0", "UA3ABC|Phone|10m|28400.0"}));
    EXPECT_EQ(calls(dx->ListBandCollector[5]),
              (QStringList{"LZ1FH|CW|20m|14022.5", "IK2JET.|CW|20m|14061.0"}));
    EXPECT_EQ(calls(dx->ListBandCollector[3]), (QStringList{"E79Q|CW|40m|7012.0", "IK2JET.|CW|40m|7005.0"}));
    EXPECT_EQ(calls(dx->ListBandCollector[9]), (QStringList{"UA3ABC|Phone|10m|28400.0"}));
    // The 2 m spot is in the all-bands list only.
    for (size_t b = 1; b <= 10; ++b)
        for (const SpotRow& r : dx->ListBandCollector[b].rows)
            EXPECT_NE(r.cells[3], "DL1XYZ") << b;
    // The views show the rows.
    EXPECT_EQ(dx->ListCollectorView->model()->rowCount(), 6);
    EXPECT_EQ(dx->ListBandCollectorView[5]->model()->index(1, 3).data().toString(), "IK2JET.");
    // The text view opened on: every band page with spots is marked once.
    QTabBar* bar = dx->TabPanel1View->tabBar();
    EXPECT_EQ(bar->tabText(4), "40m.");
    EXPECT_EQ(bar->tabText(6), "20m.");
    EXPECT_EQ(bar->tabText(10), "10m.");
    EXPECT_EQ(bar->tabText(2), "160m");
    EXPECT_EQ(bar->tabText(1), "All");
    // One text-view line per spot, in arrival order, the LoTW user marked.
    QStringList shown;
    for (QTextBlock b = dx->EditOutView->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty()) shown << b.text();
    ASSERT_EQ(shown.size(), 7);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("DX de SJ2W-#:"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("IK2JET."))) << shown[0].toStdString();
    EXPECT_TRUE(shown[6].contains(QStringLiteral("UA3ABC"))) << shown[6].toStdString();
    // Choosing the page removes its mark; the rows stay.
    dx->TabPanel1View->setCurrentPage(6);
    EXPECT_EQ(bar->tabText(6), "20m");
    EXPECT_EQ(dx->ListBandCollector[5].ListCount(), 2);
}

} // namespace

namespace {

TEST_F(WinAnnDxNode, SelectingInTheTextViewFillsTheFormUnlessAQsoIsEdited) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    node.push(TelnetNode::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1048Z"));
    node.push(TelnetNode::spotLine("SQ5AM", 7012.0, "E79Q", "QSX 7015", "1117Z"));
    WinAnnDx* dx = nullptr;
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        dx = WinAnnDx::IfOpen();
        return dx && dx->EditOutView->toPlainText().contains(QStringLiteral("E79Q"));
    }));
    const auto select = [&](const QString& word, int line) {
        QTextBlock b = dx->EditOutView->document()->findBlockByNumber(line);
        QTextCursor c(b);
        c.setPosition(b.position() + int(b.text().indexOf(word)));
        c.setPosition(c.position() + int(word.size()), QTextCursor::KeepAnchor);
        dx->EditOutView->setTextCursor(c);
    };
    // While a logged QSO is edited nothing is taken and the selection stays.
    MainWindowKit::SetQSOedit(*w, true);
    select(QStringLiteral("E79Q"), 1);
    EXPECT_TRUE(dx->EditOutView->textCursor().hasSelection());
    EXPECT_NE(field("EditCall")->text(), "E79Q");
    MainWindowKit::SetQSOedit(*w, false);
    dx->EditOutView->setTextCursor(QTextCursor(dx->EditOutView->document()));
    // The call of the second line: that line's spot goes into the form, the selection goes.
    select(QStringLiteral("E79Q"), 1);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return field("EditCall")->text() == "E79Q"; }));
    EXPECT_EQ(field("EditQRG")->text(), "7012.0");
    EXPECT_EQ(field("EditMode")->text(), "CW");
    EXPECT_FALSE(dx->EditOutView->textCursor().hasSelection());
    // A call marked as a LoTW user reaches the form without its mark.
    select(QStringLiteral("IK2JET."), 0);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return field("EditCall")->text() == "IK2JET"; }));
    EXPECT_EQ(field("EditQRG")->text(), "14060.0");
}

} // namespace

namespace {

TEST_F(WinAnnDxNode, ListSelectionShowsTheBandsHistoryAndReturnTakesTheSpot) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    node.push(TelnetNode::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1048Z"));
    node.push(TelnetNode::spotLine("OH2BH", 7005.0, "IK2JET", "", "1050Z"));
    node.push(TelnetNode::spotLine("SQ5AM", 14012.0, "E79Q", "", "1117Z"));
    WinAnnDx* dx = nullptr;
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        dx = WinAnnDx::IfOpen();
        return dx && dx->ListBandCollector[5].ListCount() == 2;
    }));
    dx->resize(900, 300);
    dx->TabPanel1View->setCurrentPage(6);
    SpotListView* v = dx->ListBandCollectorView[5];
    // Selecting the 20 m row of the call shows only its 20 m spot; in the all-bands list both.
    v->setCurrentIndex(v->model()->index(0, 0));
    ASSERT_NE(WinHelp::IfOpen(), nullptr);
    EXPECT_EQ(WinHelp::IfOpen()->windowTitle(), "IK2JET");
    EXPECT_EQ(WinHelp::IfOpen()->StaticText1->text().count(u'\n'), 1);
    EXPECT_TRUE(dx->LookupItemsEnabled());
    // Return takes the selected row's spot into the form.
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return field("EditCall")->text() == "IK2JET"; }));
    EXPECT_EQ(field("EditQRG")->text(), "14060.0");
    // Leaving the list drops the selection and closes the pop-up.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(v->viewport(), &leave);
    QTest::qWait(0);
    EXPECT_TRUE(v->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(!WinHelp::IfOpen() || !WinHelp::IfOpen()->isVisible());
    EXPECT_FALSE(dx->LookupItemsEnabled());
    dx->TabPanel1View->setCurrentPage(1);
    dx->ListCollectorView->setCurrentIndex(dx->ListCollectorView->model()->index(0, 0));
    ASSERT_NE(WinHelp::IfOpen(), nullptr);
    EXPECT_EQ(WinHelp::IfOpen()->StaticText1->text().count(u'\n'), 2);
    // A new spot keeps the operator's selection on its spot.
    dx->ListCollectorView->setCurrentIndex(dx->ListCollectorView->model()->index(2, 0));
    const QString chosen = dx->ListCollector.rows[2].cells[3];
    node.push(TelnetNode::spotLine("W3LPL", 28400.0, "UA3ABC", "59", "1123Z"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return dx->ListCollector.ListCount() == 4; }));
    const QModelIndexList s = dx->ListCollectorView->selectionModel()->selectedRows();
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(dx->ListCollector.rows[size_t(s.first().row())].cells[3], chosen);
}

} // namespace

namespace {

// The keyboard alone in the spot lists: Tab from the page's tab into the list selects the row its
// cursor lands on and Return takes that spot into the form; Ctrl+End and Ctrl+Home move the cursor
// and Return takes the row there, also one whose mark Ctrl+Space took off; on a band page the same.
// The form is emptied before each Return, so each call seen there came from that key.
TEST_F(WinAnnDxNode, ReturnTakesTheRowAtTheCursorReachedByTabOrCtrlHome) {
    WinAnnDx* dx = twentyAndFortyMetreSpots();
    ASSERT_NE(dx, nullptr) << "the three spots in the lists of a shown window";
    QWidget* tabs = dx->TabPanel1View->tabBar();
    const auto formCall = [&] { return field("EditCall")->text(); };
    const auto pressReturn = [&](SpotListView* v, const QString& expected) {
        field("EditCall")->clear();
        QTest::keyClick(v, Qt::Key_Return);
        return WindowDriver::waitUntil([&] { return formCall() == expected; });
    };
    struct Page {
        int page;
        SpotListView* view;
        const SpotList* rows;
    };
    for (const Page& p : {Page{1, dx->ListCollectorView, &dx->ListCollector},
                          Page{6, dx->ListBandCollectorView[5], &dx->ListBandCollector[5]}}) {
        SCOPED_TRACE(p.page);
        dx->TabPanel1View->setCurrentPage(p.page);
        p.view->clearSelection();
        tabs->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(tabs, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), p.view);
        const QString first = SpotTuning::FormCall(std::as_const(p.rows->rows)[0].cells[SpotRow::DxCall]);
        const QString last = SpotTuning::FormCall(
            std::as_const(p.rows->rows)[size_t(p.rows->ListCount() - 1)].cells[SpotRow::DxCall]);
        ASSERT_NE(first, last);
        const QModelIndexList selected = p.view->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << "the row the first keyboard focus landed on is selected";
        EXPECT_EQ(selected[0].row(), p.view->currentIndex().row());
        EXPECT_TRUE(pressReturn(p.view, first))
            << "Return after Tab: the form holds " << formCall().toStdString();
        QTest::keyClick(p.view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(p.view, Qt::Key_Down);
        EXPECT_TRUE(pressReturn(p.view, last))
            << "Return at the end: the form holds " << formCall().toStdString();
        QTest::keyClick(p.view, Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(p.view->currentIndex().row(), 0);
        EXPECT_TRUE(pressReturn(p.view, first))
            << "Return after Ctrl+Home: the form holds " << formCall().toStdString();
        // Ctrl+Space takes the mark off the row; the cursor stays on it, and Return takes it.
        QTest::keyClick(p.view, Qt::Key_Down);
        QTest::keyClick(p.view, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(p.view->selectionModel()->selectedRows().isEmpty());
        ASSERT_EQ(p.view->currentIndex().row(), 1);
        const QString second = SpotTuning::FormCall(std::as_const(p.rows->rows)[1].cells[SpotRow::DxCall]);
        EXPECT_TRUE(pressReturn(p.view, second))
            << "Return on an unmarked row at the cursor: the form holds " << formCall().toStdString();
    }
}

// Only the keys the operator moves the focus with mark the row a list's first cursor lands on: Tab,
// Shift+Tab and a page key do, and Return then takes that spot. The window coming to the front with
// the list as its focus control, a pop-up closing over it or a focus the program sets leave no row
// marked and no cursor, and Return takes no spot into the form.
TEST_F(WinAnnDxNode, OnlyTheFocusKeysMarkTheRowTheFirstCursorLandsOn) {
    WinAnnDx* dx = twentyAndFortyMetreSpots();
    ASSERT_NE(dx, nullptr) << "the three spots in the lists of a shown window";
    QWidget* tabs = dx->TabPanel1View->tabBar();
    SpotListView* all = dx->ListCollectorView;
    SpotListView* band20 = dx->ListBandCollectorView[5];
    w->show();
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    struct Case {
        const char* how;
        int page;
        SpotListView* list;
        std::function<void()> focus;
        bool marks;
    };
    const Case cases[] = {
        {"the window activated", 1, all,
         [&] {
             ASSERT_TRUE(activate(w.get()));
             all->setFocus(Qt::OtherFocusReason); // the window's focus control while it is behind
             dx->activateWindow();
             EXPECT_TRUE(WindowDriver::waitUntil([&] {
                 return all->hasFocus() || !all->selectionModel()->selectedRows().isEmpty();
             })) << "the list focused as its window comes to the front";
         },
         false},
        {"a pop-up closed", 1, all, [&] { all->setFocus(Qt::PopupFocusReason); }, false},
        {"the program's focus", 1, all, [&] { all->setFocus(Qt::OtherFocusReason); }, false},
        {"Tab from the tabs", 1, all, [&] { QTest::keyClick(tabs, Qt::Key_Tab); }, true},
        {"Shift+Tab from the tabs", 1, all,
         [&] { QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ShiftModifier); }, true},
        {"Ctrl+Tab from the page before", 5, band20,
         [&] {
             dx->ListBandCollectorView[4]->setFocus(Qt::TabFocusReason);
             QTest::keyClick(dx->ListBandCollectorView[4], Qt::Key_Tab, Qt::ControlModifier);
         },
         true},
        // The page keys from the page tabs, where the keyboard is when the window has just opened.
        {"Ctrl+Tab from the tabs", 5, band20,
         [&] { QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier); }, true},
        {"Ctrl+PgDown from the tabs", 5, band20,
         [&] { QTest::keyClick(tabs, Qt::Key_PageDown, Qt::ControlModifier); }, true},
        {"Ctrl+Shift+Tab from the tabs", 7, band20,
         [&] { QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(activate(dx));
        dx->TabPanel1View->setCurrentPage(c.page);
        tabs->setFocus(Qt::OtherFocusReason);
        c.list->clearSelection();
        c.list->selectionModel()->clearCurrentIndex();
        c.focus();
        const QModelIndexList marked = c.list->selectionModel()->selectedRows();
        EXPECT_EQ(QApplication::focusWidget(), c.list);
        field("EditCall")->clear();
        QTest::keyClick(c.list, Qt::Key_Return);
        if (c.marks) {
            ASSERT_EQ(marked.size(), 1);
            EXPECT_EQ(marked[0].row(), 0);
            const QString first = SpotTuning::FormCall(
                std::as_const(c.list->spotModel()->list()->rows)[0].cells[SpotRow::DxCall]);
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return field("EditCall")->text() == first; }))
                << "Return took " << field("EditCall")->text().toStdString();
        } else {
            EXPECT_TRUE(marked.isEmpty());
            EXPECT_FALSE(c.list->currentIndex().isValid());
            QTest::qWait(0);
            EXPECT_EQ(field("EditCall")->text(), QString()) << "Return took a spot no one chose";
        }
    }
}

// A spot that comes in redraws the lists: the spot the operator clicked stays marked and keeps the
// cursor, so Up, Down and Return go on from it, on the All list as on a band page.
TEST_F(WinAnnDxNode, ASpotComingInLeavesTheCursorOnTheClickedSpot) {
    WinAnnDx* dx = twentyAndFortyMetreSpots();
    ASSERT_NE(dx, nullptr) << "the three spots in the lists of a shown window";
    struct Page {
        int page;
        SpotListView* view;
        int spots; // after the new spot
    };
    int sent = 0;
    for (const Page& p : {Page{1, dx->ListCollectorView, 4}, Page{6, dx->ListBandCollectorView[5], 4}}) {
        SCOPED_TRACE(p.page);
        dx->TabPanel1View->setCurrentPage(p.page);
        const SpotList& rows = *p.view->spotModel()->list();
        const auto callAt = [&](int r) {
            return SpotTuning::FormCall(std::as_const(rows.rows)[size_t(r)].cells[SpotRow::DxCall]);
        };
        // The middle one of the rows, so that both neighbours exist whichever way the rows sort.
        const int clicked = rows.ListCount() / 2;
        const QString call = callAt(clicked);
        QTest::mouseClick(p.view->viewport(), Qt::LeftButton, {},
                          p.view->visualRect(p.view->model()->index(clicked, 1)).center());
        ASSERT_EQ(p.view->currentIndex().row(), clicked);
        ++sent;
        node.push(TelnetNode::spotLine("DK0TU", 14030.0 + sent, sent == 1 ? "LZ1FH" : "SV1ABC", "", "1119Z"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] {
            return rows.ListCount() == p.spots + (p.page == 1 ? sent - 1 : 0);
        })) << "the new spot listed";
        const QModelIndexList marked = p.view->selectionModel()->selectedRows();
        ASSERT_EQ(marked.size(), 1);
        EXPECT_EQ(callAt(marked[0].row()), call) << "the clicked spot still marked";
        ASSERT_EQ(p.view->currentIndex().row(), marked[0].row()) << "the cursor stays on the clicked spot";
        const int at = marked[0].row();
        const int next = at + 1 < rows.ListCount() ? at + 1 : at - 1;
        QTest::keyClick(p.view, next > at ? Qt::Key_Down : Qt::Key_Up);
        const QString neighbour = callAt(next);
        field("EditCall")->clear();
        QTest::keyClick(p.view, Qt::Key_Return);
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return field("EditCall")->text() == neighbour; }))
            << "Return after the arrow key took " << field("EditCall")->text().toStdString() << ", not "
            << neighbour.toStdString();
    }
}

} // namespace

namespace {

// The call's history window shows already filled and in its place beside the pointer: one mapped
// at its first size and place and moved only then stood unpainted over the spot list's columns.
TEST_F(WinAnnDxNode, TheHistoryWindowShowsFilledAndInItsPlace) {
    WinAnnDx* dx = spotWindowWith({TelnetNode::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1048Z"),
                                   TelnetNode::spotLine("OH2BH", 7005.0, "IK2JET", "", "1050Z"),
                                   TelnetNode::spotLine("SQ5AM", 14012.0, "E79Q", "", "1117Z")},
                                  [](WinAnnDx& dx) { return dx.ListCollector.ListCount() == 3; });
    ASSERT_NE(dx, nullptr) << "the three spots in the All list of a shown window";
    dx->TabPanel1View->setCurrentPage(1);
    SpotListView* v = dx->ListCollectorView;

    struct Shown {
        QString title, text;
        QPoint place; // the frame's, as the platform shows it
        QSize size;
    };
    struct ShowWatch : QObject {
        std::vector<Shown> shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("WinHelp")) {
                auto* h = static_cast<WinHelp*>(o);
                shown.push_back({h->windowTitle(), h->StaticText1->text(), h->pos(), h->size()});
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    const auto checkShown = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(WindowDriver::waitUntil([] {
            return WinHelp::IfOpen() && WinHelp::IfOpen()->isVisible();
        })) << "the history window open";
        ASSERT_EQ(watch.shown.size(), 1u);
        const WinHelp* h = WinHelp::IfOpen();
        EXPECT_EQ(watch.shown[0].title.toStdString(), h->windowTitle().toStdString());
        EXPECT_EQ(watch.shown[0].text.toStdString(), h->StaticText1->text().toStdString());
        EXPECT_EQ(watch.shown[0].place, h->pos());
        EXPECT_EQ(watch.shown[0].size, h->size());
        EXPECT_EQ(watch.shown[0].size.height(), WinHelp::HeightFor(int(h->StaticText1->text().count(u'\n'))));
    };
    // A click on the first row, then the keys that move the selection to the last row and back up
    // one; the window is closed before each, so each opening is watched.
    for (const char* step : {"click", "Ctrl+End", "Up"}) {
        WinHelp::CloseIfOpen();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinHelp::IfOpen(); }));
        watch.shown.clear();
        if (step == std::string_view("click"))
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                              v->visualRect(v->model()->index(0, 1)).center());
        else if (step == std::string_view("Ctrl+End"))
            QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
        else
            QTest::keyClick(v, Qt::Key_Up);
        checkShown(step);
    }
    qApp->removeEventFilter(&watch);
}

TEST_F(WinAnnDxNode, MenuItemsHideResetAndTheQrzPagesOfTheSelectedCall) {
    ExternalActions::Recorder launches;
    ExternalActions::installRecorder(&launches);
    WinAnnDx& dx = WinAnnDx::Get();
    SpotRow r;
    r.cells[3] = QStringLiteral("EA8/DL1ABC/P");
    dx.ListCollector.Append(r);
    r.cells[3] = QStringLiteral("T2/AB+C");
    dx.ListCollector.Append(r);
    dx.Refresh();
    dx.TabPanel1View->setCurrentPage(1);
    MainWindow::Get<WinMain_Online>()->QRZWebHost = QStringLiteral("https://qrz.test");
    MainWindow::Get<WinMain_Online>()->QRZmode = 0;
    // Nothing selected: the commands end silently.
    EXPECT_TRUE(dx.menuAction(QStringLiteral("MapsShowqrzcom"), -1));
    EXPECT_TRUE(launches.launches.isEmpty());
    dx.ListCollectorView->setCurrentIndex(dx.ListCollectorView->model()->index(0, 0));
    EXPECT_TRUE(dx.menuAction(QStringLiteral("MapsShowqrzcom"), -1));
    dx.ListCollectorView->setCurrentIndex(dx.ListCollectorView->model()->index(1, 0));
    EXPECT_TRUE(dx.menuAction(QStringLiteral("QSLShowqrzcom"), -1));
    EXPECT_TRUE(dx.menuAction(QStringLiteral("MapsShowqrzcom"), -1));
    QStringList opened;
    for (const ExternalActions::Launch& l : launches.launches)
        if (l.action == "openUrl") opened << l.program;
    // The call of a cluster's text is percent-encoded in every address.
    EXPECT_EQ(opened, (QStringList{"https://qrz.test/db/DL1ABC", "https://qrz.test/qsl/?callsign=AB%2BC",
                                   "https://qrz.test/db/AB%2BC"}));
    // Without a network: the message and nothing opened.
    launches.clear();
    app->networkAvailable = [] { return false; };
    MainWindowKit::SetNetworkAvailable(*w, [] { return false; });
    EXPECT_TRUE(dx.menuAction(QStringLiteral("QSLShowqrzcom"), -1));
    EXPECT_TRUE(launches.launches.isEmpty());
    ExternalActions::installRecorder(nullptr);

    // Hide keeps it open and receiving; reset position moves it without resizing.
    dx.resize(750, 260);
    EXPECT_TRUE(dx.menuAction(QStringLiteral("WindowsHide"), -1));
    EXPECT_FALSE(dx.isVisible());
    EXPECT_TRUE(app->WinDxAnnIsOpen);
    dx.AddText(QStringLiteral("still here\n"), QColor());
    EXPECT_TRUE(dx.EditOutView->toPlainText().contains("still here"));
    dx.show();
    EXPECT_TRUE(dx.menuAction(QStringLiteral("WindowResetPosition"), -1));
    EXPECT_EQ(dx.size(), QSize(750, 260));
    EXPECT_TRUE(dx.menuAction(QStringLiteral("WindowsClose"), -1));
    QTest::qWait(0);
    EXPECT_FALSE(WinAnnDx::Exists());
    EXPECT_FALSE(app->WinDxAnnIsOpen);
}

} // namespace

namespace {

// At the window's first size the text view shows whole spot lines: the country's name and the
// distance after it are not cut off behind a horizontal scroll. (A 10-point text, so that whole
// lines fit on the test's small screen and still not in the design's width.)
TEST_F(WinAnnDxNode, TheTextViewShowsWholeLinesAtItsFirstSize) {
    settings(true);
    {
        plist p(prefsPath());
        p.root->SetInteger("WinDXFontSize", 10);
        p.Save();
    }
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    node.push(TelnetNode::spotLine("SQ5AM", 14025.0, "VK2ABC", "CW 599 loud and clear here", "1117Z"));
    node.push(TelnetNode::spotLine("SQ5AM", 14026.0, "ZS6ABC", "CW 599 loud and clear here", "1118Z"));
    WinAnnDx* dx = nullptr;
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        dx = WinAnnDx::IfOpen();
        return dx && dx->EditOutView->toPlainText().contains(QStringLiteral("ZS6ABC"));
    })) << "the two spots in the text view";
    dx->TabPanel1View->setCurrentPage(0);
    dx->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dx));
    const QFontMetrics fm(dx->EditOutView->font());
    const int room = dx->EditOutView->viewport()->width();
    QStringList shown;
    for (QTextBlock b = dx->EditOutView->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty()) shown << b.text();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Australia"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("South Africa"))) << shown[1].toStdString();
    for (const QString& line : shown)
        EXPECT_LE(fm.horizontalAdvance(line) + 2 * dx->EditOutView->document()->documentMargin(), room)
            << line.toStdString() << " " << line.size() << " chars in " << room;
    EXPECT_EQ(dx->EditOutView->horizontalScrollBar()->maximum(), 0);
}

} // namespace

namespace {

// A list that took rows while another page was shown stands at its newest row when its page is
// chosen, and so when the window is shown again on it.
TEST_F(WinAnnDxTest, AListFilledWhileHiddenShowsItsNewestRowWhenItsPageIsChosen) {
    WinAnnDx& dx = WinAnnDx::Get();
    dx.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dx));
    dx.TabPanel1View->setCurrentPage(0);
    for (int i = 0; i < 300; ++i) {
        SpotRow r;
        r.cells[3] = QStringLiteral("K%1ABC").arg(i);
        r.cells[2] = QStringLiteral("CW");
        r.cells[9] = QStringLiteral("20m");
        dx.ListCollector.Append(r);
    }
    dx.ListCollector.ScrollPosition = dx.ListCollector.ListCount();
    dx.Refresh();
    QTabBar* bar = dx.TabPanel1View->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(dx.TabPanel1, 1);
    QScrollBar* scroll = dx.ListCollectorView->verticalScrollBar();
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        return scroll->maximum() > 0 && scroll->value() == scroll->maximum();
    })) << "the list at its end: "
        << scroll->value() << " of " << scroll->maximum();
    // Hidden, given more rows, shown again on the same page: at its end again.
    dx.hide();
    for (int i = 300; i < 400; ++i) {
        SpotRow r;
        r.cells[3] = QStringLiteral("K%1ABC").arg(i);
        dx.ListCollector.Append(r);
    }
    dx.ListCollector.ScrollPosition = dx.ListCollector.ListCount();
    dx.Refresh();
    dx.show();
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        const QModelIndex last = dx.ListCollectorView->model()->index(399, 3);
        return dx.ListCollectorView->viewport()->rect().intersects(dx.ListCollectorView->visualRect(last));
    })) << "the newest row on screen";
}

} // namespace
