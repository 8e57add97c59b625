// The views' pictures for `make screenshot`: the drawer with a map, a result list and a QSL page
// (WinDrawer.png), and beside it WinHTML.png, WinQRZQSL.png, WinGMLocatorView.png, WinShowLoc.png
// and WinWeb.png, with pages and maps from a server on 127.0.0.1.
#include "common/platform/ExternalActions.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/online/views/ListQrz.h"
#include "logbook/online/views/WinDrawer.h"
#include "logbook/online/views/WinGMLocatorView.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/online/views/WinQRZQSL.h"
#include "logbook/online/views/WinShowLoc.h"
#include "logbook/online/views/WinWeb.h"
#include "logbook/widgets/HTMLViewer.h"
#include "testing/LocalHttpServer.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>

#include <memory>

namespace {

QByteArray mapPicture(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(170, 211, 223));
    QPainter p(&image);
    p.fillRect(QRect(0, size.height() / 2, size.width(), size.height() / 2), QColor(242, 239, 233));
    p.setPen(QPen(Qt::blue, 5));
    p.drawRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2);
    // Painting has to end before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

bool save(QWidget* w, const QString& path) {
    w->show();
    w->raise();
    // The condition is never true, so this is a plain pause of 300 ms in which the window can
    // settle before it is grabbed. The other waits of this form in main work the same way.
    WindowDriver::waitUntil([] { return false; }, 300);
    return w->grab().save(path);
}

} // namespace

// Takes the path of the first picture as its argument and puts the others into the same directory.
// Returns 2 without an argument, 1 when a picture could not be saved and 0 otherwise.
int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc < 2) return 2;
    TempXdg xdg;
    ExternalActions::Recorder recorder;
    ExternalActions::installRecorder(&recorder);
    const QString first = QString::fromLocal8Bit(argv[1]);
    const QDir dir = QFileInfo(first).absoluteDir();
    LocalHttpServer server;
    server.setFallback([](const LocalHttpServer::Request& r) {
        if (r.path == "/maps/api/staticmap") {
            // "237x640" splits into 237 and 640. A missing size gives 0 by 0, which expandedTo
            // raises to 16 by 16, so the image is never empty.
            const QStringList size = r.query.queryItemValue("size").split('x');
            LocalHttpServer::Reply reply = LocalHttpServer::Reply::text(
                200, mapPicture(QSize(size.value(0).toInt(), size.value(1).toInt()).expandedTo(QSize(16, 16))));
            reply.contentType = "image/png";
            return reply;
        }
        LocalHttpServer::Reply reply = LocalHttpServer::Reply::text(
            200, "<html><head><title>Example station</title></head><body><h2>K1ABC</h2><p>Ann, Springfield MA</p>"
                 "<p>QSL via the bureau or direct.</p><script>alert(1)</script></body></html>");
        reply.contentType = "text/html";
        return reply;
    });
    App app;
    app.SetDefaultColours();
    MenuBar1 bar;
    const std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    MainWindowKit::SetQuit(*main, [](int) {});
    MainWindowKit::SetNetworkAvailable(*main, [] { return true; });
    app.networkAvailable = [] { return true; };
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    // Maps here and look-up pages two lines below are both directed to the local server, whose
    // fallback answers any path.
    app.MapServiceURL = server.url(QString());
    app.GMViewWhere = 1;
    MainWindow::Get<WinMain_Online>()->QRZWebHost = server.url(QString());
    main->setGeometry(20, 40, 700, 560);
    main->show();

    const QList<QStringList> rows = {{"Callsign:", "K1ABC"}, {"Name:", "Ann"}, {"QTH:", "Springfield"},
                                     {"State:", "MA"},       {"County:", "Hampden"}, {"Locator:", "FN32vc"},
                                     {"CQ zone:", "5"},      {"ITU zone:", "8"}, {"QSL via:", "W1AW"}};
    // The results are joined with &=, which always evaluates its right side, so one failed picture
    // does not keep the later ones from being made.
    bool ok = true;
    // The drawer: a map of a locator, the result list, a QSL page.
    WinDrawer& d = WinDrawer::Shared();
    WindowDriver::waitUntil([] { return false; }, 200);
    app.ShowLocatorInGoogleMaps("FN32VC", 0, 0);
    d.GroupBox2->setTitle("QRZ.com Data");
    d.ListQrz->setRows(rows);
    // The page view is hidden and the list shown in its place, so that the picture has the result
    // rows.
    d.HTMLQRZ->hide();
    d.ListQrz->show();
    d.GroupBox3->setTitle("QRZ.com QSL Info");
    d.HTMLQSL->LoadPage("<body bgcolor=\"#CCCC99\"><h5>QSL: via W1AW<br>LoTW: yes<br>eQSL: yes</h5></body>");
    // Gives the map requested above time to arrive from the server before the picture is taken.
    WindowDriver::waitUntil([] { return false; }, 600);
    ok &= save(&d, first);
    // Closed before the next map is asked for further down, which is expected in WinGMLocatorView.
    WinDrawer::CloseShared();

    WinHTML& html = WinHTML::Shared();
    html.setWindowTitle("QRZ.com Data");
    html.ListQrz->setRows(rows);
    html.ListQrz->show();
    ok &= save(&html, dir.filePath("WinHTML.png"));
    // The same window is pictured a second time, now with a page from the server.
    html.HTMLViewer1->LoadURL(server.url("/db/K1ABC"));
    WindowDriver::waitUntil([] { return false; }, 300);
    ok &= save(&html, dir.filePath("WinHTML-page.png"));

    WinQRZQSL& qsl = WinQRZQSL::Shared();
    qsl.HTMLViewer1->LoadPage("<body bgcolor=\"#CCCC99\"><h5>K1ABC QSL information<br>Manager: W1AW<br>"
                              "Bureau: yes, direct: SASE</h5></body>");
    ok &= save(&qsl, dir.filePath("WinQRZQSL.png"));

    app.ShowLocatorInGoogleMaps("JO40AB", 0, 0);
    WinGMLocatorView* map = WinGMLocatorView::IfOpen();
    WindowDriver::waitUntil([] { return false; }, 400);
    // IfOpen() returns null when no map window was opened; the picture is then left out and ok
    // keeps its value.
    if (map) ok &= save(map, dir.filePath("WinGMLocatorView.png"));

    WinShowLoc& loc = WinShowLoc::Shared();
    // Setting the text runs the dialog's own check: "JO40" is tested as "JO40LL", which decides
    // whether Show appears enabled.
    loc.EditLocator1->setText("JO40");
    ok &= save(&loc, dir.filePath("WinShowLoc.png"));

    WinWeb& web = WinWeb::Shared();
    web.TextURL->setText(server.url("/station/K1ABC"));
    // Nobody presses the load button here. The window's own timer loads the field's text 500 ms
    // after opening, and the remaining 400 ms are for the page to arrive.
    WindowDriver::waitUntil([] { return false; }, 900);
    ok &= save(&web, dir.filePath("WinWeb.png"));

    // The windows go first, while App and the main window still exist. Then App lets go of the
    // main window and the recorder is taken out, since both are locals of this function and would
    // otherwise be pointed to after their end.
    Windows::CloseAll();
    app.AdoptMainWindow(nullptr);
    ExternalActions::installRecorder(nullptr);
    return ok ? 0 : 1;
}
