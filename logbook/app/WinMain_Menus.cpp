// The main window's menu items, its enabling pass, its keys, and its reactions to being resized,
// moved, minimised, hidden and entered.
#include "logbook/app/WinMain.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/maps/WinMap.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/LookupViews.h"
#include "logbook/operating/WinRTTY.h"

#include <QGuiApplication>
#include <QWindow>
#include <QKeyEvent>

// The tick in the menu bar is itself the stored setting, so setMark changes what every later mark
// call returns.
bool WinMain_Frame::mark(const QString& item) const {
    return MenuBar1::instance()->isChecked(item);
}

void WinMain_Frame::setMark(const QString& item, bool on) {
    MenuBar1::instance()->setChecked(item, on);
}

void WinMain_Frame::enableItem(const QString& item, bool on) {
    MenuBar1* bar = MenuBar1::instance();
    const int row = bar->find(item);
    // Menus and submenus only hold other items and appear in no table, so they are exempt from the
    // table check. An item that is unknown to the bar, with a negative row, also skips it.
    const bool leaf = row >= 0 && bar->record(row).kind != MenuItemKind::Menu &&
                      bar->record(row).kind != MenuItemKind::Submenu;
    // An item is offered only where some part's table serves it.
    bar->setEnabled(item, on && (!leaf || MenuTable<WinMain>::has(item) || MenuTable<App>::has(item)));
}

namespace {

// The frame's own items: the window's geometry and visibility, and the digital-mode programs' data.
const bool registered = MenuTable<WinMain>::add({
    {"WindowsHide", &WinMain::menu_WindowsHide_Action},
    {"WindowResetPosition", &WinMain::menu_WindowResetPosition_Action},
    {"Window_AutoActivate", &WinMain::menu_Window_AutoActivate_Action},
    {"FldigiSendData", &WinMain::menu_FldigiSendData_Action},
    {"cMSendData", &WinMain::menu_cMSendData_Action},
});

} // namespace

// Every part adds its table (MenuTable): the window serves exactly the items of its parts' tables.
bool WinMain::menuAction(const QString& name, int index) {
    return MenuTable<WinMain>::run(*this, name, index);
}

void WinMain::enableMenuItems() {
    // The menu bar has put every item back to its automatic-enabling mark before this pass.
    auto on = [this](const char* n) { enableItem(QLatin1String(n), true); };

    const QList<int> sel = ListLog->selectedRows();
    const int selected = int(sel.size());
    const bool rowSelected = selected > 0;
    const bool oneRow = selected == 1;
    const bool hamqth = !HamQTH::UserName.isEmpty() && !HamQTH::Password.isEmpty();

    // While a QSO is being edited, whole menus are switched off and the pass ends here, so none of
    // the rules below can enable anything again.
    if (QSOedit) {
        for (const char* n : {"LogMenu", "QSLMenu", "WindowsMenu", "FileMenu", "QSODelete",
                              "QSOMenu_QSO_Recalculate_DXCC", "QSOFillLog"})
            enableItem(QLatin1String(n), false);
        if (oneRow) {
            on("QSOHamQTHcomLookup");
            on("MapsShowqrzcom");
        }
        return;
    }
    // The window's AutoActivate value is the source and the tick only mirrors it; a tick changed
    // without the member would be overwritten on the next pass.
    setMark("Window_AutoActivate", AutoActivate);
    if (!PushCancel->isHidden()) enableItem("LogClear", false);
    const bool call = !EditCall->text().isEmpty();
    if (call && (!EditIota->text().isEmpty() || !EditManager->text().isEmpty())) on("QSOAddCalltoDXspotDB");
    // sel[0] exists only when a row is selected, so oneRow must stay the first operand.
    if (oneRow && (!ListLog->cell(sel[0], DBModul::LogColumn::manager).isEmpty() ||
                   !ListLog->cell(sel[0], DBModul::LogColumn::iota).isEmpty()))
        on("QSOAddCalltoDXspotDB");
    if (call) {
        // The frequency as the command itself reads it.
        const int band = DXCC::QRGtoxBand(BandMapEntry::LeadingNumber(EditQRG->text()));
        // Bands 1 to 12 are accepted; a frequency field that gives any other result does not
        // enable the item.
        if (band >= 1 && band <= 12) on("QSOAddCalltoBandMap");
    }
    if (rowSelected) {
        for (const char* n : {"QSOEditQSO", "QSOAddCalltoBandMap", "QSO_With_Zones", "QSO_Without_Zones"})
            on(n);
        // The submenu that holds the two recount items opens whenever they can be chosen.
        on("QSOMenu_QSO_Recalculate_DXCC");
    }
    if (call) {
        on("MapsShowqrzcom");
        if (hamqth) on("QSOHamQTHcomLookup");
        for (const char* n : {"QSLShowqrzcom", "MapsCallinGoogleEarth", "MapsCallinGoogleMaps"})
            on(n);
    }
    if (rowSelected) {
        // The item is offered only when no calls are left in the HamQTH queue.
        if (HamQTH::CallsToQuery.isEmpty()) on("QSOFillLog");
        for (const char* n : {"QSLSendPaperQSLagn", "QSLSendLotWQSlagn", "QSLSendeQSLagn", "QSODelete"})
            on(n);
        if (oneRow) {
            on("MapsShowqrzcom");
            if (hamqth) on("QSOHamQTHcomLookup");
            for (const char* n : {"MapsCallinGoogleEarth", "QSLShowqrzcom", "MapsCallinGoogleMaps"})
                on(n);
        }
    }
    // loc is a copy, so completing a four-character locator such as "JO62" to "JO62LL" for the
    // check does not alter the entry field.
    QString loc = EditLocator->text();
    if (loc.size() == 4) loc += "LL";
    if (Calculations::CheckLocatorIsValid(loc)) {
        on("MapsCallinGoogleEarth");
        on("MapsCallinGoogleMaps");
    }
    // tqslPresent is tested before it is called because it may be unset.
    if (tqslPresent && tqslPresent()) on("QSLLOTwTQ8out");
    if (!LastCall.isEmpty() && theApp().WinTerminalIsOpen) on("ClusterCommandAnnlastloggedQSO");
}

// ---- Keys -------------------------------------------------------------------------------------------

bool WinMain::eventFilter(QObject* watched, QEvent* e) {
    // The function keys count by whether they are held down, whatever key the event is for. A key
    // let go while another program had the keyboard sends no release here: leaving the program
    // forgets every key.
    if (e->type() == QEvent::ApplicationDeactivate ||
        (e->type() == QEvent::ApplicationStateChange &&
         static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive))
        heldFunctionKeys_.clear();
    // The exposure paints the window; what waits for that paint runs right after it.
    if (e->type() == QEvent::Expose && WaitsForFirstPaint() && watched == windowHandle() &&
        windowHandle()->isExposed())
        QMetaObject::invokeMethod(this, [this] { RunAfterFirstPaint(); }, Qt::QueuedConnection);
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Auto-repeat is ignored because some platforms report it as pairs of release and press,
        // which would briefly drop a key that is still held.
        if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F8 && !k->isAutoRepeat()) {
            // F1 becomes 1 and F8 becomes 8. One press can pass this filter several times on its
            // way through the widgets; inserting the same number again changes nothing. The event
            // is not consumed here.
            const int n = k->key() - Qt::Key_F1 + 1;
            if (e->type() == QEvent::KeyPress)
                heldFunctionKeys_.insert(n);
            else
                heldFunctionKeys_.remove(n);
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void WinMain::keyPressEvent(QKeyEvent* e) {
    // A true result means the key has been used up; anything else goes on to the normal handling
    // of QMainWindow.
    if (KeyDown(e->text()))
        e->accept();
    else
        QMainWindow::keyPressEvent(e);
}

bool WinMain_Frame::KeyDown(const QString& key) {
    const QString mode = EditMode->text();
    // PSK is matched anywhere in the mode, so "PSK31" and "QPSK31" both count, while RTTY and CW
    // must be the whole text. At most one of the three flags is true.
    const bool psk = mode.contains("PSK", Qt::CaseInsensitive);
    const bool rtty = !psk && mode.compare("RTTY", Qt::CaseInsensitive) == 0;
    const bool cw = !psk && mode.compare("CW", Qt::CaseInsensitive) == 0;
    const WinRTTY& rt = WinRTTY::instance();
    const bool rttyOpen = theApp().WinRTTYisOpen;
    // The digital-mode window's memories: the rig ports' check of the held keys.
    if (w().CheckFKeys()) return true;
    if (cw && w().CW_Interface >= 1) {
        // The held keys are tried in ascending order and the first one wins: with F2 and F5 down,
        // memory 2 is sent.
        for (int n = 1; n <= 8; ++n)
            if (functionKeyDown(n)) {
                w().SendCWMem(n);
                return true;
            }
    }
    // Character 27 is Escape. From here on only that key matters.
    if (key != QString(QChar(27))) return false;
    // A visible Cancel button takes precedence: Escape cancels the edit and touches neither a
    // transmission nor the clearing below. It returns false, so the event is still passed on.
    if (!PushCancel->isHidden()) {
        w().PushCancel_Action();
        return false;
    }
    auto clearForm = [this] {
        if (theApp().WinMapIsOpen) WinMap::DrawStation(QString());
        w().ClearForm();
        DBModul::LogQuery();
    };
    // Where an interface can be transmitting, Escape stops the transmission and keeps the entered
    // data. The form is cleared only in modes, or without an interface, where there is nothing to
    // stop.
    if (cw) {
        if (w().CW_Interface >= 1)
            w().CancelCW();
        else
            clearForm();
    } else if (rtty || psk) {
        if (rttyOpen && (rtty ? rt.RTTYInterface : rt.PSKInterface) >= 1)
            WinRTTY::instance().CancelTX();
        else
            clearForm();
    } else {
        clearForm();
    }
    return true;
}

// ---- Geometry, visibility and drawer -----------------------------------------------------------------

void WinMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Resized();
}

void WinMain::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    Moved();
}

void WinMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        // This event also reports maximising and full screen, so Restore can run without a
        // preceding Minimize. It only clears a flag, which makes that harmless.
        if (isMinimized())
            Minimize();
        else
            Restore();
    }
}

void WinMain::enterEvent(QEnterEvent* e) {
    QMainWindow::enterEvent(e);
    MouseEnter();
}

void WinMain_Frame::Resized() {
    if (theApp().WinDrawerIsOpen) {
        // The drawer follows the window at 30 pixels less: a height of 400 gives 370. The values
        // are set first, then Show applies them to the bounds.
        WinDrawer().height = w().height() - 30;
        LookupViews::Show(WinDrawer(), LookupViews::Pane::Bounds);
    }
    // Everything below uses the digital-mode controls, so without BevelRTTY the method ends here.
    if (!BevelRTTY) return;
    // At 1139 pixels the three controls are hidden, at 1140 they may show. BevelRTTY additionally
    // needs the RTTY window open, and its caption decides which text field appears.
    if (w().width() < 1140) {
        BevelRTTY->hide();
        TextRTTY->hide();
        TextDX->hide();
        return;
    }
    if (theApp().WinRTTYisOpen) BevelRTTY->show();
    if (BevelRTTY->text().compare("Digi", Qt::CaseInsensitive) != 0)
        TextRTTY->show();
    else
        TextDX->show();
}

void WinMain_Frame::Moved() {
    if (theApp().WinDrawerIsOpen) {
        WinDrawer().height = w().height() - 30;
        WinDrawer().top = w().y() - 20;
        LookupViews::Show(WinDrawer(), LookupViews::Pane::Bounds);
    }
}

void WinMain_Frame::Minimize() {
    theApp().WinMainIsHidden = true;
}
void WinMain_Frame::Restore() {
    theApp().WinMainIsHidden = false;
}

void WinMain_Frame::MouseEnter() {
    if (w().AutoActivate) {
        w().show();
        w().raise();
        w().activateWindow();
    }
}

bool WinMain_Frame::menu_WindowsHide_Action() {
    w().hide();
    // Hiding a window is not a window state change, so changeEvent does not run Minimize and the
    // flag has to be set here.
    theApp().WinMainIsHidden = true;
    return true;
}

bool WinMain_Frame::menu_WindowResetPosition_Action() {
    // The width is kept and only the height goes to 400. The resulting move and resize events
    // reach Moved and Resized, which take an open drawer along.
    w().move(20, 50);
    w().resize(w().width(), 400);
    return true;
}

bool WinMain_Frame::menu_Window_AutoActivate_Action() {
    setMark("Window_AutoActivate", !mark("Window_AutoActivate"));
    // The member is read back from the tick, so the two agree when enableMenuItems next copies the
    // member to the menu.
    w().AutoActivate = mark("Window_AutoActivate");
    return true;
}

void WinMain_Frame::DisclosureDrawer_Action() {
    // The drawer sets its own flag as it opens and closes.
    const bool open = !DisclosureDrawer->isChecked();
    if (open) {
        // The height is set before the drawer is shown, so it opens at the size Resized would give
        // it.
        WinDrawer().height = w().height() - 30;
        Windows::Show(QStringLiteral("WinDrawer"));
    } else {
        Windows::Close(QStringLiteral("WinDrawer"));
    }
}

void WinMain_Frame::CheckMaps() {
    // The locator functions return radians, the maps take degrees: 0.8378 becomes about 48. With
    // both marks off, as EditLogCall_TextChange sets them during its analysis, no map is called.
    const double lat = Calculations::GetLat(w().LastUsedLocator) * 180 / M_PI;
    const double lon = Calculations::GetLong(w().LastUsedLocator) * 180 / M_PI;
    if (mark("MapsAutoGoogleEarth")) theApp().ShowInGoogleEarth(lat, lon, true);
    if (mark("MapsAutoGoogleMaps")) theApp().ShowInGoogleMaps(lat, lon);
}
