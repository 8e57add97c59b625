// The look-up commands of the QSO and QSL menus, and the pages the look-up sockets bring back.
#include "logbook/online/WinMain_Online.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/records/Calculations.h"
#include "logbook/app/App.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/QRZ.h"
#include "logbook/texts/Localisations.h"

#include <algorithm>

namespace {

// Looks up callsigns at QRZ.com and HamQTH and shows the answers. A command takes the call from
// the form and either queries the service's data interface, opens the web page in the browser, or
// fetches that page through a socket. The reply handlers hand data answers to the QRZ and HamQTH
// parsers, and cut the useful part out of fetched pages for the drawer or a window. ShowQRZWin
// ties a station page request to its reply: it is set with the request and cleared once the page
// is shown.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
const QString kServiceName = QStringLiteral("QRZ.com");

// Tells the operator itself when there is no connection, so callers just return. An unset
// networkAvailable counts as online.
bool online(const WinMain& w) {
    if (w.networkAvailable && !w.networkAvailable()) {
        MsgBox(Localisations::Msg_Internetconnectionrequired());
        return false;
    }
    return true;
}

// Both parts are needed for the data interface; without them the station command falls back to the
// web page.
bool qrzSetUp() {
    return !QRZ::UserName.isEmpty() && !QRZ::Password.isEmpty();
}

bool hamQthSetUp() {
    return !HamQTH::UserName.isEmpty() && !HamQTH::Password.isEmpty();
}

void showLookupWindowUnlessOpen() {
    const App& app = theApp();
    // Either open view is enough, so the window is not opened beside an open drawer.
    if (!app.WinDrawerIsOpen && !app.WinHtmlIsOpen) Windows::Show(QStringLiteral("WinHTML"));
}

// The look-up view: the drawer while it is open, else the look-up window (opened when needed).
void showInLookupView(const QString& page) {
    // The drawer takes precedence: while it is open the page goes there, even if the look-up
    // window is open too.
    if (theApp().WinDrawerIsOpen) {
        WinDrawer().loadedHtml = page;
        LookupViews::Show(WinDrawer(), LookupViews::Pane::Lookup);
        return;
    }
    if (!theApp().WinHtmlIsOpen) Windows::Show(QStringLiteral("WinHTML"));
    WinHTML().loadedHtml = page;
    LookupViews::Show(WinHTML(), LookupViews::Pane::Lookup);
}

} // namespace

// Builds the address of a station's page. "N0CALL/P" ends in "/db/N0CALL%2FP", so the slash stays
// part of the call instead of starting a new path segment.
QUrl WinMain_Online::QRZStationPage(const QString& call) const {
    // Percent-encoded: a sign in the call must not change the address.
    return QUrl(WithScheme(QRZWebHost) + QStringLiteral("/db/") +
                    QString::fromLatin1(QUrl::toPercentEncoding(call)),
                QUrl::StrictMode);
}

// Here the call is a query value; encoding keeps an "&" in it from starting another parameter.
QUrl WinMain_Online::QRZQSLPage(const QString& call) const {
    return QUrl(WithScheme(QRZWebHost) + QStringLiteral("/qsl/?callsign=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(call)),
                QUrl::StrictMode);
}

void WinMain_Online::RequestQRZStationPage(const QString& call) {
    // The call travels with the request and comes back as its context, which HTTPQRZ_PageReceived
    // compares with the form.
    http(Http::QRZ).get(QRZStationPage(call), call);
    ShowQRZWin = true;
}

void WinMain_Online::RequestQRZQSLPage(const QString& call) {
    http(Http::QRZQSL).get(QRZQSLPage(call), call);
}

// ---- Commands ------------------------------------------------------------------------------------

bool WinMain_Online::menu_MapsShowqrzcom_Action() {
    if (!online(self())) return true;
    // The reply handler puts the form's call through LookupCall too; both sides need the same
    // treatment for the comparison to hold.
    const QString call = WinMain::LookupCall(LookupCallOfForm());
    QRZInfoKeepFocus = true;
    // With user name and password set, the data interface is used whatever QRZmode says.
    if (qrzSetUp()) {
        showLookupWindowUnlessOpen();
        QRZ::GetStationData(call);
        return true;
    }
    // Mode 0 opens the browser and mode 1 fetches the page into the program; other values do
    // nothing. FullyEncoded keeps the percent signs of the encoded call in the string.
    if (QRZmode == 0)
        ExternalActions::openUrl(QRZStationPage(call).toString(QUrl::FullyEncoded));
    else if (QRZmode == 1)
        RequestQRZStationPage(call);
    return true;
}

bool WinMain_Online::menu_QSOHamQTHcomLookup_Action() {
    if (!online(self())) return true;
    const QString call = LookupCallOfForm();
    QRZInfoKeepFocus = true;
    if (hamQthSetUp()) {
        showLookupWindowUnlessOpen();
        HamQTH::GetStationData(call);
    }
    return true;
}

bool WinMain_Online::menu_QSOAutoqrzcomlookup_Action() {
    WinMain& w = self();
    w.setMark(QStringLiteral("QSOAutoqrzcomlookup"), !w.mark(QStringLiteral("QSOAutoqrzcomlookup")));
    // The two automatic look-ups exclude each other: switching this one on switches the other off,
    // while switching it off leaves the other as it is.
    if (w.mark(QStringLiteral("QSOAutoqrzcomlookup")) && w.mark(QStringLiteral("QSOMenu_AutoQTHcomLookup")))
        w.setMark(QStringLiteral("QSOMenu_AutoQTHcomLookup"), false);
    return true;
}

bool WinMain_Online::menu_QSOMenu_AutoQTHcomLookup_Action() {
    WinMain& w = self();
    // Checked before the mark is touched, so without credentials both marks stay as they were.
    if (!hamQthSetUp()) {
        MsgBox(QStringLiteral("HamQTH: Password or user name not set"));
        return true;
    }
    w.setMark(QStringLiteral("QSOMenu_AutoQTHcomLookup"),
              !w.mark(QStringLiteral("QSOMenu_AutoQTHcomLookup")));
    if (w.mark(QStringLiteral("QSOMenu_AutoQTHcomLookup")) && w.mark(QStringLiteral("QSOAutoqrzcomlookup")))
        w.setMark(QStringLiteral("QSOAutoqrzcomlookup"), false);
    return true;
}

bool WinMain_Online::menu_QSOFillLog_Action() {
    WinMain& w = self();
    QList<int> rows = w.ListLog->selectedRows();
    // Sorted so that the calls are queued in list order, not in the order of selection.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        const QString call = w.ListLog->cell(row, DBModul::LogColumn::callsign);
        // Empty cells and calls already queued are skipped, so a station worked three times is
        // queued once. Calls left from an earlier run stay in front.
        if (!call.isEmpty() && !HamQTH::CallsToQuery.contains(call)) HamQTH::CallsToQuery << call;
    }
    // Only the head of the queue is asked for here; the other calls stay in CallsToQuery.
    if (!HamQTH::CallsToQuery.isEmpty()) HamQTH::GetStationData(HamQTH::CallsToQuery.first());
    return true;
}

bool WinMain_Online::menu_QSLShowqrzcom_Action() {
    if (!online(self())) return true;
    const QString call = WinMain::LookupCall(LookupCallOfForm());
    // QSL information comes from the web page alone, so stored credentials play no part in this
    // choice.
    if (QRZmode == 0) {
        ExternalActions::openUrl(QRZQSLPage(call).toString(QUrl::FullyEncoded));
    } else if (QRZmode == 1) {
        QRZQSLKeepFocus = true;
        RequestQRZQSLPage(call);
    }
    return true;
}

bool WinMain_Online::menu_QSLAutoqrzcomQSLLookup_Action() {
    WinMain& w = self();
    w.setMark(QStringLiteral("QSLAutoqrzcomQSLLookup"), !w.mark(QStringLiteral("QSLAutoqrzcomQSLLookup")));
    return true;
}

// ---- Replies -------------------------------------------------------------------------------------

namespace {

// An answer that is no look-up's: the service says so, once, as a notice.
void tellStatus(const QString& service, const HttpSocket::Reply& reply) {
    // The caller's text brings its own separator: "HamQTH.com: " gives "HamQTH.com: the service
    // answered with HTTP status 503".
    Notice(service + QStringLiteral("the service answered with HTTP status %1").arg(reply.status));
}

} // namespace

void WinMain_Online::HTTPQRZSub_PageReceived(const HttpSocket::Reply& reply) {
    // Only a 200 answer reaches the parser; the body of an error page is not taken for station
    // data.
    if (reply.status == 200)
        QRZ::ParseData(reply.body);
    else
        tellStatus(Localisations::Msg_qrz_com_XML_Error() + QLatin1Char(' '), reply);
}

void WinMain_Online::HTTPHamQTH_PageReceived(const HttpSocket::Reply& reply) {
    if (reply.status == 200)
        HamQTH::ParseData(reply.body);
    else
        tellStatus(QStringLiteral("HamQTH.com: "), reply);
}

void WinMain_Online::HTTPQRZ_PageReceived(const HttpSocket::Reply& reply) {
    WinMain& w = self();
    const QString content = QString::fromUtf8(reply.body);
    // The page belongs to the call it was asked for; a form that moved on to another call keeps its
    // locator.
    const QString asked = reply.request.context.toString();
    // An empty form never matches, so a late reply cannot fill the locator of a cleared form.
    const bool sameCall = !w.EditCall->text().trimmed().isEmpty() &&
                          WinMain::LookupCall(w.EditCall->text().trimmed()).compare(asked, CI) == 0;
    // This comes before the ShowQRZWin test, so the old locator goes even when the page is not
    // shown.
    if (sameCall) w.EditLocator->clear();
    if (!ShowQRZWin) return;
    QString page;
    // Each search starts where the one before ended and passes on -1, so t >= 0 proves that all
    // three were found in order.
    const qsizetype p = content.indexOf(QStringLiteral("csign"), 0, CI);
    const qsizetype g = p >= 0 ? content.indexOf(QLatin1Char('>'), p) : -1;
    const qsizetype t = g >= 0 ? content.indexOf(QStringLiteral("</table>"), g, CI) : -1;
    if (t >= 0) {
        // The cut starts after the ">" and includes the eight characters of "</table>": with g at
        // 100 and t at 500 it takes 407 characters, 101 to 507. The prefix supplies the opening
        // table, row and cell that the cut left behind.
        QString fragment = QStringLiteral("<table> <tr> <td> ") + content.mid(g + 1, t + 8 - (g + 1));
        // Paragraph tags are removed before the wrapper below adds its own, which would otherwise
        // be lost as well.
        fragment.remove(QStringLiteral("<p>"), CI);
        fragment.replace(QStringLiteral("</p>"), QStringLiteral("<br>"), CI);
        fragment = QStringLiteral("<html><h4><p><b>") + fragment + QStringLiteral("</h4></html>");
        page = QStringLiteral("<body bgcolor=\"") + PageColour() + QStringLiteral("\"> \n") + fragment +
               QStringLiteral(" </body>");
        page.replace(QStringLiteral("<h4>"), QStringLiteral("<h5>"), CI);
        page.replace(QStringLiteral("<table>"), QStringLiteral("<table border='3' style='font-size:1em;'>"),
                     CI);
    } else {
        // No marker, or no table after it: the page has nothing to show.
        page = WrapPage(QStringLiteral("<html><h2>No Data</h2></html>"));
    }
    showInLookupView(page);
    const qsizetype q = content.indexOf(QStringLiteral("Grid Square:"), 0, CI);
    if (q >= 0 && sameCall && w.EditLocator->text().isEmpty()) {
        // The value is read at a fixed distance: with the label at 1000, characters 1032 to 1037
        // are taken. The label fills 12 of those 32 places, so the offset depends on the page's
        // markup.
        const QString grid = content.mid(q + 32, 6).toUpper();
        // The check keeps text that is no locator out of the form if the page's layout shifts.
        if (Calculations::CheckLocatorIsValid(grid)) w.EditLocator->setText(grid);
    }
    // A further reply without a new request then stops at the test above and opens no view.
    ShowQRZWin = false;
}

void WinMain_Online::HTTPQRZ_Error(int) {
    if (!theApp().WinHtmlIsOpen) Windows::Show(QStringLiteral("WinHTML"));
    // Why it failed, so an answer too large or too slow is told apart from a service that is down.
    WinHTML().loadedHtml = QStringLiteral("<html><h2>ERROR during reading data from ") + kServiceName +
                           QStringLiteral("</h2><p>") + http(Http::QRZ).errorText().toHtmlEscaped() +
                           QStringLiteral("</p></html>");
    LookupViews::Show(WinHTML(), LookupViews::Pane::Lookup);
    Notice(kServiceName + QStringLiteral(": ") + http(Http::QRZ).errorText());
}

void WinMain_Online::HTTPQRZQSL_PageReceived(const HttpSocket::Reply& reply) {
    const QString content = QString::fromUtf8(reply.body);
    // Apart from upper and lower case, the page must contain this text exactly; otherwise "No
    // Data" is shown.
    static const QString marker =
        QStringLiteral("<p style=\"font-size:0.8em;font-weight:bold;color:#060\">Results ");
    QString page;
    const qsizetype p = content.indexOf(marker, 0, CI);
    if (p < 0) {
        page = WrapPage(QStringLiteral("<html><h2>No Data</h2></html>"));
    } else {
        QString text = content.mid(p);
        const qsizetype k = text.indexOf(QStringLiteral("</span>"), 0, CI);
        // The 7 is the length of "</span>", so the closing tag stays in the cut: found at 240, it
        // leaves 247 characters.
        text = text.left(k >= 0 ? k + 7 : 7);
        text.replace(QStringLiteral("10%"), QStringLiteral("20%"), CI);
        text.replace(QStringLiteral("size:0.8em"), QStringLiteral("size:1em"), CI);
        text = QStringLiteral("<style type=\"text/css\"> table {font-size: 85%;} </style> \r") + text;
        page = WrapPage(QStringLiteral("<h5>") + text + QStringLiteral("</h5>"));
    }
    // With the drawer open, its QSL pane takes the page and the separate window is neither opened
    // nor changed.
    if (theApp().WinDrawerIsOpen) {
        LookupWindow& d = WinDrawer();
        d.qslHtml = page;
        d.qslPaneVisible = true;
        d.imageVisible = false;
        d.caption = kServiceName + QStringLiteral(" QSL Info");
        LookupViews::Show(d, LookupViews::Pane::Qsl);
        return;
    }
    if (!Windows::IsOpen(QStringLiteral("WinQRZQSL"))) Windows::Show(QStringLiteral("WinQRZQSL"));
    WinQRZQSL().loadedHtml = page;
    LookupViews::Show(WinQRZQSL(), LookupViews::Pane::Qsl);
}

void WinMain_Online::HTTPQRZQSL_Error(int) {
    // Only a notice is given, so a QSL page shown earlier stays in view.
    Notice(kServiceName + QStringLiteral(" QSL Info: ") + http(Http::QRZQSL).errorText());
}
