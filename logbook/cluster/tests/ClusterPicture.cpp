// Writes pictures of the cluster terminal (with node text in the status colours), the talk window
// and the macro editor, into the folder named on the command line. Run on a virtual display
// (`make screenshot`), in private settings folders.
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/tests/PictureSession.h"
#include "logbook/cluster/WinDxMacro.h"
#include "logbook/cluster/WinTalk.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    PictureSession session(argc, argv);
    QApplication& qapp = *session.qapp;
    App& app = *session.app;
    QTemporaryDir& home = session.home;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    WinMain w;
    w.MyCall = QStringLiteral("DL1ABC");
    app.AdoptMainWindow(&w);
    DBModul::CreateDBFile(home.filePath(QStringLiteral("Log")));

    WinTerminal* t = WinTerminal::OpenDefault();
    if (!t) return 1;
    t->AddText(QByteArray(
        "login: DL1ABC\rHello DL1ABC, this is DB0XYZ-7\rDL1ABC de DB0XYZ-7 19-Dec-2026 0712Z >\r"));
    t->AddText(QByteArray("DX de K1TTT-#:    14025.0  JA1XYZ       CW 22 dB 25 WPM CQ             0712Z\r"));
    t->AddText(
        QStringLiteral("DX de EA5XX:       7005.0  VP8ABC       up 2                           0713Z\r"),
        t->red);
    t->AddText(QByteArray("WWV de W0MU <06>:   SFI=150, A=8, K=2, No Storms -> No Storms\r"));
    t->AddText(
        QStringLiteral("  14080.0  5B4AHJ      19-Dec-2026 0700Z RTTY                       <G4ABC>\r"),
        t->green);
    t->setWindowTitle(QStringLiteral("Connected to  DB0XYZ"));
    t->PushConnect->setText(QStringLiteral("Disconnect"));
    WinTalk& talk = WinTalk::Get();
    talk.AddText("DL1ABC de G4ABC: hello, are you qrv on 20m?\r");
    talk.EditCmd->setText(QStringLiteral("talk G4ABC "));
    QPointer<WinDxMacro> editor = WinDxMacro::ShowSheet(nullptr);
    QPointer<WinTerminal> terminal = t;

    int rc = 1;
    QTimer::singleShot(1500, t, [&] {
        rc = 0;
        if (!t->grab().save(folder + QStringLiteral("/WinTerminal.png"), "PNG")) rc = 1;
        if (!talk.grab().save(folder + QStringLiteral("/WinTalk.png"), "PNG")) rc = 1;
        if (!editor->grab().save(folder + QStringLiteral("/WinDxMacro.png"), "PNG")) rc = 1;
        qapp.quit();
    });
    qapp.exec();
    delete editor.data();
    delete terminal.data();
    app.AdoptMainWindow(nullptr);
    return rc;
}
