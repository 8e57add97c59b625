// Draws the CW keyer window and its contest runner drawer as the operator sees them, on a display.
#include "common/platform/Paths.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinCWrunner.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include "common/ui/FormControls.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinCW.png");
    TempXdg xdg;
    App app;
    app.SetDefaultColours();
    MenuBar1 bar;
    const std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    WinMain_RigPorts& rig = *MainWindow::Get<WinMain_RigPorts>();
    rig.CW_Interface = 1;
    rig.CWSpeed = 24;
    rig.CW_Text[1] = "CQ CQ DE %MYCALL";
    WinCW& cw = WinCW::Open();
    cw.TextJoker(1)->setText("DL1ABC");
    cw.TextJoker(2)->setText("5NN 14");
    cw.TextKeyboardMode->setText("CQ TEST");
    cw.TextCall->setText("F5XYZ");
    cw.CheckWord->setChecked(true);
    cw.StaticCWin = QStringLiteral("CQ CQ DE DL1ABC DL1ABC K ");
    cw.move(40, 40);
    cw.DisclosureTriangle1->click();
    QTest::qWait(400);
    cw.grab().save(out);
    if (WinCWrunner* r = WinCWrunner::IfOpen()) {
        r->TextCall->setText("F5XYZ");
        QTest::qWait(200);
        r->grab().save(QFileInfo(out).dir().filePath(QStringLiteral("WinCWrunner.png")));
        // Both together, as the drawer hangs under its window.
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 0, 0, 900, 420)
            .save(QFileInfo(out).dir().filePath(QStringLiteral("WinCWdrawer.png")));
    }
    WinCW::reset();
    app.AdoptMainWindow(nullptr);
    return 0;
}
