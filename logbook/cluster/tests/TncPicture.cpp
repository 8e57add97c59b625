// Writes pictures of the packet-radio terminal's Monitor tab after a burst of spots from a TNC on
// a pseudo-terminal, connected to a node, and of its command dialog, into the folder named on the
// command line. Run on a virtual display (`make screenshot`), in private settings folders.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/PictureSession.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "testing/FakeTnc.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    PictureSession session(argc, argv);
    QApplication& qapp = *session.qapp;
    App& app = *session.app;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    std::unique_ptr<QMainWindow> w = MainWindowKit::Open();
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    app.WinMainIsOpen = true;
    DBModul::CreateDBFile(session.home.filePath(QStringLiteral("Log")));
    FakeTnc tnc;
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString("TNCPort", tnc.slavePath());
        p.Save();
    }
    WinTNC* t = WinTNC::Show();
    if (!t) return 1;
    t->move(40, 40);
    tnc.send("cmd:Link state is: CONNECTED to DB0XYZ\r\n"
             "fm DB0XYZ to DL1ABC ctl I12+ pid F0\r"
             "Hello DL1ABC, this is DB0XYZ-7 \x80 cluster node\r"
             "DX de K1TTT-#:   14025.0  JA1XYZ       CW 22 dB 25 WPM CQ             0712Z\r"
             "DX de EA5XX:      7005.0  VP8ABC       up 2                           0713Z\r"
             "DX de OH2BH:     21074.0  3B8XY        FT8 -12 dB                     0714Z\r"
             "DX de DL9GTB-#:  14071.3  RY21NY       PSK63 42 dB CQ                 0715Z\r"
             "WWV de W0MU <06>:   SFI=150, A=8, K=2, No Storms -> No Storms\r"
             "To ALL de G4ABC: contest this weekend, please QSY up\r"
             "DX de W3LPL-2-#: 28020.0  T2AB         CW 18 dB 28 WPM CQ             0716Z\r");
    t->EditOut(0)->setPlainText(QStringLiteral("C DB0XYZ\n"));
    int rc = 1;
    QTimer::singleShot(800, t, [&] {
        // The picture is of a terminal the node's link report titled.
        rc = t->windowTitle() == QLatin1String("CONNECTED to DB0XYZ") ? 0 : 1;
        if (!t->grab().save(folder + QStringLiteral("/WinTNC.png"), "PNG")) rc = 1;
        WinTNCCmd* d = t->ShowCommandDialog(false);
        d->move(120, 160);
        d->Editout->setText(QStringLiteral("C DB0XYZ"));
        QTimer::singleShot(300, t, [&, d] {
            if (!d->grab().save(folder + QStringLiteral("/WinTNCCmd.png"), "PNG")) rc = 1;
            qapp.quit();
        });
    });
    qapp.exec();
    delete WinTNC::IfOpen();
    app.AdoptMainWindow(nullptr);
    return rc;
}
