// Writes pictures of the editor's windows into the folder named on the command line: the main
// window on each page (with the shipped country data, a marked prefix row, a download with an
// entry held locally under another country), the rename, ADIF import, failure-page and About
// windows. Run on a virtual display (`make screenshot`), in private settings folders.
#include "cartelle/App.h"
#include "cartelle/CountryLists.h"
#include "common/records/DXCC.h"
#include "cartelle/DxCalls.h"
#include "common/platform/Paths.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"
#include "cartelle/WinADIFImport.h"
#include "cartelle/WinAbout.h"
#include "cartelle/WinChangeDXCC.h"
#include "cartelle/WinHTML.h"
#include "cartelle/WinMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

bool save(QWidget* w, const QDir& dir, const QString& name) {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QString path = dir.filePath(name);
    if (!w->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    TempXdg home;
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    ScopedRecordingNotifier notes;
    DXCC::SetVariant(DXCC::Variant::Editor);
    Paths::seedDataFolder();

    cartelle::App app;
    app.Event_Open();
    cartelle::WinMain w(app);
    w.SetLinkPaths(home.path("log"), home.path("pindral"));
    w.show();
    w.Event_Open();
    bool ok = true;
    ok &= save(&w, out, "Cartelle-DXCC.png");

    w.TabPanel1->setCurrentPage(1);
    w.ListPrefix->rows()->SetCell(2, 1, "XX");
    w.ListPrefix->SetListIndex(4);
    w.PushSave_Action(); // check 1 marks the row
    ok &= save(&w, out, "Cartelle-Prefix.png");

    w.TabPanel1->setCurrentPage(2);
    w.ListCalls->SetListIndex(1);
    ok &= save(&w, out, "Cartelle-Calls.png");

    w.TabPanel1->setCurrentPage(3);
    ok &= save(&w, out, "Cartelle-Areas.png");

    const cartelle::ListModel& calls = *w.ListCalls->rows();
    const QString held = calls.Cell(0, 0);
    cartelle::DxCalls::FillDownloaded(
        *w.ListCallsDLOrg,
        QStringLiteral("101,%1,230,2012-01-01,2030-12-31,DL1ABC,2013-06-14 10:00:00\r\n"
                       "102,ZZ1NEW,291,2013-01-01,2013-12-31,K1XYZ,2013-06-14 11:00:00\r\n"
                       "103,ZZ2NEW,227,2013-01-01,2013-12-31,F5XX,2013-06-14 12:00:00\r\n")
            .arg(held));
    w.IgnoreDownloadIdx = {103};
    w.InitUlList();
    w.InitDlList();
    w.TabPanel1->setCurrentPage(4);
    ok &= save(&w, out, "Cartelle-Download.png");

    w.TextCall->setText("DL9XX");
    w.TabPanel1->setCurrentPage(5);
    ok &= save(&w, out, "Cartelle-Upload.png");

    w.TabPanel1->setCurrentPage(0);
    app._DXCCChangeDXCCPrefix_Action();
    ok &= save(app.changeDXCC, out, "Cartelle-ChangeDXCC.png");
    app.changeDXCC->close();

    QTemporaryDir logs;
    QFile adif(logs.filePath("log.adi"));
    adif.open(QIODevice::WriteOnly);
    adif.write("<eoh>\n<qso_date:8>20130302<call:6>DL1ABC<dxcc:3>227<eor>\n"
               "<qso_date:8>20130310<call:5>K1XYZ<dxcc:3>291<eor>\n<qso_date:8>20130311<call:4>F5AA<dxcc:3>230<eor>\n"
               "<qso_date:8>20130312<eor>\n");
    adif.close();
    notes->files = {adif.fileName()};
    w._FileImportfromADIF_Action();
    // The file is counted on a thread; Import stands there once the count is in.
    for (int i = 0; i < 3000 && w.adifImport->counting(); ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    w.adifImport->PushOkay->click();
    // So is the read; its rows come once it has ended.
    for (int i = 0; i < 3000 && w.adifImport->running(); ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    ok &= save(w.adifImport, out, "Cartelle-ADIFImport.png");
    w.adifImport->PushCancel->click();

    cartelle::WinHTML page;
    page.show();
    page.ShowPage("<br />\n<b>Fatal error</b>: Call to undefined function in <b>/dx/AddDxCall.php</b> on line <b>12</b>");
    ok &= save(&page, out, "Cartelle-HTML.png");

    cartelle::WinAbout about;
    about.show();
    ok &= save(&about, out, "Cartelle-About.png");
    return ok ? 0 : 1;
}
