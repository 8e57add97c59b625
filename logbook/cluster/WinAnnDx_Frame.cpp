// WinAnnDx_Frame: the DX spot window's menu items: close, hide, reset position, appearance, and the
// QRZ station and QSL pages of the selected spot's call.
#include "logbook/cluster/WinAnnDx.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain_Frame.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/texts/Localisations.h"

#include "common/ui/OutputArea.h"
#include <QUrl>

namespace {

// Reports false, after a message, only when the frame has a network check and that check says no.
// With no frame or no check set, the answer is true.
bool online() {
    WinMain_Frame* frame = MainWindow::Get<WinMain_Frame>();
    if (frame && frame->networkAvailable && !frame->networkAvailable()) {
        MsgBox(Localisations::Msg_Internetconnectionrequired());
        return false;
    }
    return true;
}

} // namespace

// Cuts a spot's call down to the part to look up. "DL/K1ABC/P" has three parts and gives the
// middle one. "K1ABC/P" has one character after the slash and gives "K1ABC"; "DL/K1ABC" has five
// and gives "K1ABC" too. One final dot is dropped first, and a call without a slash comes back
// whole.
QString WinAnnDx::LookupCall(const QString& cell) {
    QString call = cell.trimmed();
    if (call.endsWith(u'.')) call.chop(1);
    const QStringList parts = call.split(u'/');
    if (parts.size() == 3) return parts[1];
    if (parts.size() < 2) return call;
    // More than two characters after the first "/": a prefix stood before the call.
    if (call.size() - call.indexOf(u'/') - 1 > 2) return parts[1];
    return parts[0];
}

QString WinAnnDx::SelectedCall() const {
    const int page = TabPanel1;
    // Only pages 1 to 11 hold spot lists; the text view, WWV and announcement pages have no
    // selected row to offer.
    if (page < 1 || page > 11) return {};
    const int list = page - 1;
    const SpotListView* v = viewOf(list);
    const QModelIndexList s = v->selectionModel()->selectedRows();
    const SpotList& l = list == 0 ? ListCollector : ListBandCollector[size_t(list)];
    // The selection belongs to the view and the rows to the data, so the row number is checked
    // against the present count before it is used as an index.
    if (s.isEmpty() || s.first().row() >= l.ListCount()) return {};
    return LookupCall(l.rows[size_t(s.first().row())].cells[SpotRow::DxCall]);
}

// Looks only at whether a row is selected. The call itself can still turn out empty, which is why
// menuAction() tests it again.
bool WinAnnDx::LookupItemsEnabled() const {
    const int page = TabPanel1;
    if (page < 1 || page > 11) return false;
    return !viewOf(page - 1)->selectionModel()->selectedRows().isEmpty();
}

void WinAnnDx::enableMenuItems() {
    MenuBar1* bar = MenuBar1::instance();
    const bool on = LookupItemsEnabled();
    for (const char* n : {"MapsShowqrzcom", "QSOHamQTHcomLookup", "QSLShowqrzcom"})
        bar->setEnabled(QLatin1String(n), on);
}

bool WinAnnDx::hasMenuHandler(const QString& name) const {
    return ToolWindow::hasMenuHandler(name) || name == QLatin1String("MapsShowqrzcom") ||
           name == QLatin1String("QSLShowqrzcom");
}

// True means the item was dealt with, even when there was no network or no call; returning false
// or passing it on would offer the name to other handlers.
bool WinAnnDx::menuAction(const QString& name, int index) {
    App* app = App::instance();
    WinMain_State* w = MainWindow::State();
    if (name == QLatin1String("MapsShowqrzcom")) {
        if (!online()) return true;
        const QString call = SelectedCall();
        if (call.isEmpty() || !w) return true;
        MainWindow::Get<WinMain_Online>()->QRZInfoKeepFocus = true;
        // With a user name and password the station data is fetched directly. Otherwise QRZmode
        // decides: 0 opens the page outside the program, 1 requests it through WinMain_Online, and
        // another value does nothing.
        if (!QRZ::UserName.isEmpty() && !QRZ::Password.isEmpty()) {
            // The HTML window is brought up only when neither it nor the drawer is open already.
            if (!app->WinDrawerIsOpen && !app->WinHtmlIsOpen) Windows::Show(QStringLiteral("WinHTML"));
            QRZ::GetStationData(call);
            return true;
        }
        // The station page's address percent-encodes the call like the QSL page's: a sign in a
        // cluster's text must not change the address.
        if (MainWindow::Get<WinMain_Online>()->QRZmode == 0)
            ExternalActions::openUrl(
                MainWindow::Get<WinMain_Online>()->QRZStationPage(call).toString(QUrl::FullyEncoded));
        else if (MainWindow::Get<WinMain_Online>()->QRZmode == 1)
            MainWindow::Get<WinMain_Online>()->RequestQRZStationPage(call);
        return true;
    }
    if (name == QLatin1String("QSLShowqrzcom")) {
        if (!online()) return true;
        const QString call = SelectedCall();
        if (call.isEmpty() || !w) return true;
        if (MainWindow::Get<WinMain_Online>()->QRZmode == 0) {
            ExternalActions::openUrl(
                MainWindow::Get<WinMain_Online>()->QRZQSLPage(call).toString(QUrl::FullyEncoded));
        } else if (MainWindow::Get<WinMain_Online>()->QRZmode == 1) {
            // Set ahead of the request, so that it already holds when the request starts.
            MainWindow::Get<WinMain_Online>()->QRZQSLKeepFocus = true;
            MainWindow::Get<WinMain_Online>()->RequestQRZQSLPage(call);
        }
        return true;
    }
    return ToolWindow::menuAction(name, index);
}
