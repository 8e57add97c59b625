// WebViews: link rules, hand-offs, the "No Data" page and the focus hand-back of the web windows.
#include "logbook/online/views/WebViews.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QMainWindow>
#include <QUrl>

namespace WebViews {

QString QRZSiteAddress() {
    QString site = QStringLiteral("https://www.qrz.com");
    if (const WinMain_Online* w = MainWindow::Get<WinMain_Online>()) site = w->QRZWebHost;
    site = WinMain_Online::WithScheme(site);
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString HamQTHSiteAddress() {
    return WinMain_Online::ServiceAddress(QStringLiteral("HamQTHWebHost"), QStringLiteral("https://www.hamqth.com"));
}

bool IsPlaceholder(const QString& address) {
    return address.left(12).compare(HTMLViewer::placeholderScheme(), Qt::CaseInsensitive) == 0;
}

QString Rebuilt(const QString& address) {
    return QRZSiteAddress() + address.mid(51);
}

bool LooksLikeWebLink(const QString& address) {
    return address.contains(QLatin1String("www."), Qt::CaseInsensitive) ||
           address.contains(QLatin1String("http://"), Qt::CaseInsensitive);
}

bool OpenExternally(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    if (!url.isValid() || !(web || mail)) {
        // Pages must not start local programs or open files through the desktop.
        qCInfo(lcOnline) << "address not handed to the desktop, scheme:" << scheme;
        return false;
    }
    return ExternalActions::openUrl(address.trimmed());
}

QString WithWebScheme(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return v;
    const QUrl url(v);
    if (url.scheme().isEmpty() || !v.contains(QLatin1String("://"))) return QStringLiteral("http://") + v;
    return v;
}

QString MailAddress(const QString& value) {
    QString address = value.trimmed();
    const qsizetype q = address.indexOf(QLatin1Char('?'));
    if (q >= 0) address.truncate(q);
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) address = address.mid(7);
    return QStringLiteral("mailto:") + address;
}

QString StationPage(const QString& call, bool qrz) {
    // Only letters, digits and "/" stay as they are: any other sign in a call is data, not address.
    const QByteArray encoded = QUrl::toPercentEncoding(call, "/", "-._~");
    return (qrz ? QRZSiteAddress() + QStringLiteral("/db/") : HamQTHSiteAddress() + QLatin1Char('/')) +
           QString::fromLatin1(encoded);
}

QString NoDataPage() {
    const QString end = QStringLiteral("\n");
    return QStringLiteral("<html>") + end + QStringLiteral("<body bgcolor=\"") + WinMain_Online::PageColour() +
           QStringLiteral("\">") + end + QStringLiteral("No Data") + end + QStringLiteral("</body>") + end +
           QStringLiteral("</html>") + end;
}

void Refocus(bool showMain) {
    App* app = App::instance();
    if (!app) return;
    if (showMain) {
        if (QMainWindow* w = MainWindow::Widget()) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        app->WinMainIsHidden = false;
    }
    if (QWidget* field = app->ActiveField) field->setFocus(Qt::OtherFocusReason);
}

QWidget* MakeView(QWidget* parent) {
    auto* view = new HTMLViewer(parent);
    // The framed panel under it draws the frame: the page gets the view's whole area.
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace WebViews
