// The main window's menu enabling, keys and geometry.
#include "logbook/app/tests/OpenedWindows.h"
#include "logbook/app/tests/WinMainTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "logbook/online/HamQTH.h"
#include "logbook/online/LookupViews.h"
#include "logbook/operating/WinRTTY.h"

#include <QRegularExpression>

#include <deque>

namespace {

// Keeps the order of `items`, so a result can be compared with a literal list written in that same
// order.
QStringList enabledOf(MenuBar1& bar, const QStringList& items) {
    QStringList on;
    for (const QString& i : items)
        if (bar.isEnabled(i)) on << i;
    return on;
}

// These items are both switched off before a pass and read back after it, so an item found on was
// turned on by enableMenuItems. Expected lists must follow the order used here, because
// QStringList equality compares position by position.
const QStringList kUnmarked{"QSODelete",
                            "QSOEditQSO",
                            "QSO_With_Zones",
                            "QSO_Without_Zones",
                            "QSOHamQTHcomLookup",
                            "MapsShowqrzcom",
                            "QSOFillLog",
                            "QSOAddCalltoBandMap",
                            "QSOAddCalltoDXspotDB",
                            "QSLLOTwTQ8out",
                            "QSLSendPaperQSLagn",
                            "QSLSendLotWQSlagn",
                            "QSLSendeQSLagn",
                            "QSLShowqrzcom",
                            "MapsCallinGoogleEarth",
                            "MapsCallinGoogleMaps",
                            "ClusterCommandAnnlastloggedQSO"};

} // namespace

TEST_F(WinMainTest, MenuEnablingFollowsTheFormAndTheSelection) {
    plist p(xdg.path("b.plist"));
    w->ReadBandLimits(*p.root);
    // Replaces the look for tqsl on the machine, so the outcome does not depend on what is
    // installed; it is switched to true further down.
    w->tqslPresent = [] { return false; };
    // One round of enabling from a known start: the listed items go off, the menus and LogClear go
    // on, then enableMenuItems decides. Without the reset, an item left on by an earlier step
    // would look as if the present state had enabled it.
    auto pass = [&] {
        bar->setEnabled("QSOMenu_QSO_Recalculate_DXCC", false);
        for (const QString& i : kUnmarked)
            bar->setEnabled(i, false);
        // These start on, the opposite of the others, because for them the test looks at whether
        // enableMenuItems takes them away.
        for (const char* i : {"FileMenu", "LogMenu", "QSLMenu", "WindowsMenu", "LogClear"})
            bar->setEnabled(i, true);
        w->enableMenuItems();
        return enabledOf(*bar, kUnmarked);
    };
    // A row of the log list with the calls the test makes on it.
    struct Row {
        WinMain* w;
        int row;
        void setSelected(bool on) const {
            // Select and Deselect touch the given row only and leave the rest of the selection
            // alone, so two rows can be selected one after the other; Rows extends the index in
            // column 0 to the whole row.
            const auto flags = (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                               QItemSelectionModel::Rows;
            w->ListLog->selectionModel()->select(w->ListLog->model()->index(row, 0), flags);
        }
        void setText(int column, const QString& t) const { w->ListLog->listModel()->SetCell(row, column, t); }
    };
    // A deque, because addRow hands out pointers to its elements: push_back on a deque leaves them
    // valid, where a growing vector would move the rows and leave `a` dangling once `b` is added.
    std::deque<Row> rows;
    auto addRow = [&](const QString& manager = {}) {
        rows.push_back(Row{w.get(), w->ListLog->listModel()->AddRow()});
        rows.back().setText(19, manager);
        return &rows.back();
    };
    EXPECT_TRUE(pass().isEmpty());
    EXPECT_TRUE(bar->isEnabled("LogClear"));

    // Two rows: edit, delete, send again, band map; not the one-row items.
    auto* a = addRow();
    auto* b = addRow();
    a->setSelected(true);
    b->setSelected(true);
    EXPECT_EQ(pass(), (QStringList{"QSODelete", "QSOEditQSO", "QSO_With_Zones", "QSO_Without_Zones",
                                   "QSOFillLog", "QSOAddCalltoBandMap", "QSLSendPaperQSLagn",
                                   "QSLSendLotWQSlagn", "QSLSendeQSLagn"}));
    // With calls still waiting to be queried, QSOFillLog stays off although the two selected rows
    // would allow it. The list is static, so it is emptied again for the steps that follow.
    HamQTH::CallsToQuery = {"X"};
    EXPECT_FALSE(pass().contains("QSOFillLog"));
    HamQTH::CallsToQuery.clear();
    b->setSelected(false);
    a->setText(19, "W3HNK");
    const QStringList one = pass();
    for (const char* i : {"MapsShowqrzcom", "QSLShowqrzcom", "MapsCallinGoogleEarth", "QSOAddCalltoDXspotDB"})
        EXPECT_TRUE(one.contains(i)) << i;
    EXPECT_FALSE(one.contains("QSOHamQTHcomLookup")); // no HamQTH log-in
    // With no row selected, whatever the next passes enable comes from the form's fields.
    a->setSelected(false);

    // A call on 23 cm: no band map; on 20 m: band map.
    w->EditCall->setText("DL1ABC");
    w->EditQRG->setText("1296000");
    EXPECT_FALSE(pass().contains("QSOAddCalltoBandMap"));
    w->EditQRG->setText("14025");
    EXPECT_TRUE(pass().contains("QSOAddCalltoBandMap"));
    w->EditCall->clear();
    // The call is empty now, so the locator alone decides: the four characters of JO62 enable both
    // map items, while the five of JO62Q, a half-finished pair, enable nothing.
    w->EditLocator->setText("JO62");
    EXPECT_EQ(pass(), (QStringList{"MapsCallinGoogleEarth", "MapsCallinGoogleMaps"}));
    w->EditLocator->setText("JO62Q");
    EXPECT_TRUE(pass().isEmpty());
    w->tqslPresent = [] { return true; };
    w->LastCall = "EA8XYZ";
    ASSERT_TRUE(openFirstTerminal(xdg.path("terminal.rsd")));
    // The form still holds the locator that enables nothing and no row is selected, so these two
    // items come from tqsl, the last call and the open terminal.
    EXPECT_EQ(pass(), (QStringList{"QSLLOTwTQ8out", "ClusterCommandAnnlastloggedQSO"}));
    w->PushCancel->show();
    pass();
    EXPECT_FALSE(bar->isEnabled("LogClear"));

    // Edit mode: the File, Log, QSL and Window menus go; one row keeps the look-ups.
    w->QSOedit = true;
    a->setSelected(true);
    // tqsl, LastCall and the terminal are as before, yet their two items are gone: edit mode
    // overrides them, and of the one-row items only the look-ups remain.
    EXPECT_EQ(pass(), (QStringList{"QSOHamQTHcomLookup", "MapsShowqrzcom"}));
    for (const char* m : {"FileMenu", "LogMenu", "QSLMenu", "WindowsMenu"})
        EXPECT_FALSE(bar->isEnabled(m)) << m;
}

namespace {
// What the keys asked of the CW interface: a WinKeyer (its port closed) queues a memory behind
// text already waiting, and a cancel empties the queue. Memory n is the text "M" and n.
void armKeyer(WinMain* w) {
    w->CW_Interface = 1;
    for (int n = 1; n <= 8; ++n)
        w->CW_Text[n] = QStringLiteral("M%1").arg(n);
    w->CWtoSend = "PENDING";
}
// Reads the outcome from the waiting text: unchanged means nothing was asked, empty means a
// cancel, and otherwise the last character is the memory's number, so text ending in "M3" gives
// "SendCWMem 3". This works because memories 1 to 8 have one digit. The empty case must come
// before back(), which needs a character.
QStringList keyerAsked(WinMain* w) {
    if (w->CWtoSend == "PENDING") return {};
    if (w->CWtoSend.isEmpty()) return {"CancelCW"};
    return {QStringLiteral("SendCWMem ") + QChar::fromLatin1(w->CWtoSend.back())};
}
} // namespace

TEST_F(WinMainTest, FunctionKeysAndEscapeByMode) {
    int held = 0;
    // Stands in for the keyboard: held = 2 reports F2 alone, 35 reports F3 and F5 together, and 0
    // matches no function key.
    w->functionKeyDown = [&held](int n) { return n == held || (held == 35 && (n == 3 || n == 5)); };
    const QString esc(QChar(27));
    struct Case {
        const char* what;
        QString mode;
        int cw, rttyIf, pskIf;
        bool rttyOpen, editing;
        int key;      // held function key (35: F3 and F5)
        QString text; // key text
        bool consumed;
        QString call; // what the handler ran ("ClearForm": the form was cleared)
    };
    // The lower-case modes "psk63" and "cw" also check that case does not matter. The PSK row has
    // the RTTY interface on and the PSK one off, so taking the wrong one would send the memory.
    const std::vector<Case> cases{
        {"digital memory", "RTTY", 0, 1, 0, true, false, 2, "", true, "WinRTTY.SendMemory 2"},
        {"PSK uses the PSK interface", "psk63", 0, 1, 0, true, false, 2, "", false, ""},
        {"RTTY window closed", "RTTY", 0, 1, 0, false, false, 2, "", false, ""},
        {"CW memory, lower number wins", "CW", 1, 0, 0, false, false, 35, "", true, "SendCWMem 3"},
        {"CW-R has no memories", "CW-R", 1, 0, 0, false, false, 2, "", false, ""},
        {"SSB", "SSB", 1, 1, 1, true, false, 2, "", false, ""},
        {"Esc stops CW", "cw", 1, 0, 0, false, false, 0, esc, true, "CancelCW"},
        {"Esc without CW interface clears", "CW", 0, 0, 0, false, false, 0, esc, true, "ClearForm"},
        {"Esc stops a digital transmission", "PSK31", 0, 0, 1, true, false, 0, esc, true, "WinRTTY.CancelTX"},
        {"Esc in RTTY without the window clears", "RTTY", 0, 1, 0, false, false, 0, esc, true, "ClearForm"},
        {"Esc in SSB clears", "SSB", 0, 0, 0, false, false, 0, esc, true, "ClearForm"},
        {"another key", "SSB", 0, 0, 0, false, false, 0, "a", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        askedCalls().clear();
        w->EditMode->setText(c.mode);
        armKeyer(w.get());
        // Must follow armKeyer, which sets the interface to 1 for every case.
        w->CW_Interface = c.cw;
        c.rttyOpen ? Windows::Show(QStringLiteral("WinRTTY")) : Windows::Close(QStringLiteral("WinRTTY"));
        WinRTTY::instance().RTTYInterface = c.rttyIf;
        WinRTTY::instance().PSKInterface = c.pskIf;
        w->PushCancel->setVisible(c.editing);
        held = c.key;
        // A call in the field makes a cleared form visible; the check below also proves that the
        // other cases leave it alone.
        w->EditCall->setText("K1ABC");
        askedCalls().clear(); // what the mode and call fields' changes asked
        EXPECT_EQ(w->KeyDown(c.text), c.consumed);
        const bool cleared = c.call == "ClearForm";
        EXPECT_EQ(w->EditCall->text().isEmpty(), cleared);
        // What the keyer and the digital-mode window were asked.
        const QStringList calls = askedCalls() + keyerAsked(w.get());
        // Three strengths of check: a key that is not handled must ask nothing at all; clearing
        // the form may ask other things but neither the keyer nor the digital window; the rest
        // must contain the expected request, found as a substring.
        if (c.call.isEmpty())
            EXPECT_TRUE(calls.isEmpty()) << calls.join(" / ").toStdString();
        else if (cleared)
            EXPECT_TRUE(calls.filter(QRegularExpression("^(SendCWMem|CancelCW|WinRTTY)")).isEmpty())
                << calls.join(" / ").toStdString();
        else
            EXPECT_FALSE(calls.filter(c.call).isEmpty()) << calls.join(" / ").toStdString();
    }
}

// The mode and the keyer are set up as in the case where Esc stops CW, so only the edit in
// progress makes the difference: the waiting text survives, the Cancel button goes, and KeyDown
// reports the key as not consumed.
TEST_F(WinMainTest, EscapeWhileEditingALoggedQsoOnlyCancelsTheEdit) {
    w->functionKeyDown = [](int) { return false; };
    w->EditMode->setText("CW");
    armKeyer(w.get());
    w->QSOedit = true;
    w->PushCancel->show();
    EXPECT_FALSE(w->KeyDown(QString(QChar(27))));
    EXPECT_TRUE(keyerAsked(w.get()).isEmpty());
    EXPECT_TRUE(w->PushCancel->isHidden());
}

TEST_F(WinMainTest, WidthShowsTheTextAreasAndTheWindowItems) {
    Windows::Close(QStringLiteral("WinRTTY"));
    w->resize(1024, 568);
    // Called directly because Qt holds back the resize event of a widget that is not shown.
    w->Resized();
    EXPECT_TRUE(w->TextDX->isHidden());
    w->resize(1140, 568);
    w->Resized();
    EXPECT_FALSE(w->TextDX->isHidden());
    // The width is enough now, but the digital window's area also needs WinRTTY to be open; the
    // same width shows it a few lines below.
    EXPECT_TRUE(w->BevelRTTY->isHidden());
    Windows::Show(QStringLiteral("WinRTTY"));
    w->BevelRTTY->setText("DX");
    w->Resized();
    EXPECT_FALSE(w->BevelRTTY->isHidden());
    EXPECT_FALSE(w->TextRTTY->isHidden());

    w->resize(1300, 700);
    EXPECT_TRUE(w->menu_WindowResetPosition_Action());
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    // The reset keeps the width of 1300 and brings the height from 700 back to 400.
    EXPECT_EQ(w->size(), QSize(1300, 400));
    w->AutoActivate = false;
    w->setMark("Window_AutoActivate", false);
    EXPECT_TRUE(w->menu_Window_AutoActivate_Action());
    EXPECT_TRUE(w->AutoActivate);
    EXPECT_TRUE(w->menu_WindowsHide_Action());
    EXPECT_TRUE(theApp().WinMainIsHidden);
    EXPECT_TRUE(w->menuAction("WindowsHide", -1));
    // Dispatch by name returns false for an item it does not know, whereas the known one above
    // returns true.
    EXPECT_FALSE(w->menuAction("NoSuchItem", -1));
}

TEST_F(WinMainTest, DrawerTriangleAndAutomaticMaps) {
    w->resize(1200, 600);
    w->DisclosureDrawer->setChecked(false);
    EXPECT_TRUE(theApp().WinDrawerIsOpen);
    // The drawer opens when the triangle is unchecked, and it is 30 lower than the window: 600 -
    // 30 = 570.
    EXPECT_EQ(WinDrawer().height, 570);
    w->DisclosureDrawer->setChecked(true);
    EXPECT_FALSE(theApp().WinDrawerIsOpen);

    w->LastUsedLocator = "JO62QM";
    w->setMark("MapsAutoGoogleEarth", false);
    w->setMark("MapsAutoGoogleMaps", false);
    // Drops whatever was launched earlier, so the empty list below speaks for CheckMaps alone.
    launches.clear();
    w->CheckMaps();
    EXPECT_TRUE(launches.launches.isEmpty());
    w->setMark("MapsAutoGoogleEarth", true);
    w->setMark("MapsAutoGoogleMaps", true);
    w->CheckMaps();
    EXPECT_GE(launches.launches.size(), 2); // the globe view and the map page
}

TEST_F(WinMainTest, AHeldFunctionKeySendsItsMemoryFromAnyKeyEvent) {
    w->EditMode->setText("CW");
    armKeyer(w.get());
    w->show();
    // A press without its release, so the window goes on regarding F3 as held during the next key
    // events.
    QTest::keyPress(w->EditCall, Qt::Key_F3);
    EXPECT_EQ(keyerAsked(w.get()), QStringList{"SendCWMem 3"});
    // Puts the marker back; otherwise the memory queued by the first press would satisfy the next
    // check even if nothing new was sent.
    w->CWtoSend = "PENDING";
    QTest::keyClick(w->EditCall, Qt::Key_Escape); // F3 still held: memory 3 again, no stop
    EXPECT_EQ(keyerAsked(w.get()), QStringList{"SendCWMem 3"});
    QTest::keyRelease(w->EditCall, Qt::Key_F3);
    w->CWtoSend = "PENDING";
    QTest::keyClick(w->EditCall, Qt::Key_Escape);
    EXPECT_EQ(keyerAsked(w.get()), QStringList{"CancelCW"});

    // Let go while another program had the keyboard: no release arrives, the key is forgotten.
    QTest::keyPress(w->EditCall, Qt::Key_F5);
    QEvent away(QEvent::ApplicationDeactivate);
    // sendEvent delivers at once, so the held key is forgotten before the next one is typed. Were
    // F5 still remembered, Esc would send memory 5 instead of cancelling.
    QCoreApplication::sendEvent(qApp, &away);
    w->CWtoSend = "PENDING";
    QTest::keyClick(w->EditCall, Qt::Key_Escape);
    EXPECT_EQ(keyerAsked(w.get()), QStringList{"CancelCW"});
}

TEST_F(WinMainTest, StateBeforeTheOpeningIsEmpty) {
    for (const QString& t : w->CW_Text)
        EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(w->QSLid.isEmpty());
    EXPECT_TRUE(w->ContextManager.isEmpty());
    // Numbers, unlike strings, do not start out empty by themselves: a plain member without an
    // initial value would hold anything here.
    EXPECT_EQ(w->UTCOffset, 0);
    EXPECT_EQ(w->CW_Interface, 0);
    EXPECT_EQ(w->TrxQRG, 0);
    EXPECT_TRUE(w->MyCall.isEmpty());
    EXPECT_TRUE(w->CntrySet.DXCC.isEmpty());
}
