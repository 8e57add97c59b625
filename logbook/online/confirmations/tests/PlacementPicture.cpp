// Three windows opened for the first time, without stored bounds, from a window standing for the
// main window, as the screen shows them for `make screenshot` (WindowPlacement.png): each opens
// over the main window, a step from the one before, none in the screen's corner.
#include "logbook/app/Windows.h"
#include "logbook/online/confirmations/tests/PictureLog.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    TempXdg xdg;
    if (!PictureLog::Create(xdg)) return 1;
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Talvor"));
    auto* face = new QLabel(QStringLiteral("main window"), &main);
    face->setAlignment(Qt::AlignCenter);
    face->setStyleSheet(QStringLiteral("background: #cfd5ff"));
    main.setCentralWidget(face);
    main.setGeometry(60, 60, 1024, 640);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return 1;
    for (const char* name : {"WinLotWin", "WineQSLin", "WinQSLIn"}) {
        main.activateWindow();
        (void)QTest::qWaitForWindowActive(&main);
        Windows::Show(QLatin1String(name));
    }
    QTest::qWait(500);
    const bool ok = main.screen()->grabWindow(0).save(QString::fromLocal8Bit(argv[1]));
    Windows::CloseAll();
    return ok ? 0 : 1;
}
