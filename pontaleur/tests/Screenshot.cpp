// Writes pictures of the router window, as it looks after meeting a microKeyer II and the
// logbook, to the file named on the command line, and beside it its About window and the two
// keyer settings windows (with no settings file: their defaults). Run on a virtual display (`make screenshot`), in private settings folders.
#include "pontaleur/App.h"
#include "common/platform/LocalLink.h"
#include "pontaleur/MenuBar1.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"
#include "pontaleur/WinAbout.h"
#include "pontaleur/WinMain.h"
#include "pontaleur/settings/WinDK.h"
#include "pontaleur/settings/WinMK.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    TempXdg xdg;
    QApplication qapp(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath("Pontaleur.png");
    ScopedRecordingNotifier notes;

    pontaleur::App app;
    pontaleur::MenuBar1 bar(&app);
    pontaleur::WinMain w;
    bar.attach(&w);
    w.TimerMicroHam->stop();
    w.resize(w.centralWidget()->size() + QSize(0, w.menuBar()->sizeHint().height()));
    w.FillPortList();
    w.PopPort->addItem(QStringLiteral("/dev/serial/by-id/usb-microHAM_microKeyer_II"));
    w.PopPort->setCurrentIndex(w.PopPort->count() - 1);
    w.AppendLog(QStringLiteral("Talvor Connected\nMavrette Connection Lost\nFerrick7000 Connection Lost\n"
                               "Type detected: 18\nHardware version: 3\nFirmware version: 1.10\n"
                               "WinKey version: 23 (WK2)\n\nTRX Port Init ok\n"));
    w.StaticTalvor->setTextColour(QColor(0, 170, 0));
    w.StaticMavrette->setTextColour(QColor(255, 0, 0));
    w.StaticFerrick7K->setTextColour(QColor(255, 0, 0));
    w.StaticMicroKeyer->setTextColour(QColor(0, 170, 0));
    w.show();

    int rc = 1;
    QTimer::singleShot(1000, &w, [&] {
        if (w.centralWidget()->size() != QSize(230, 300))
            std::fprintf(stderr, "router window content is %dx%d, not 230x300\n", w.centralWidget()->width(),
                         w.centralWidget()->height());
        else if (w.grab().save(out, "PNG"))
            rc = 0;
        if (rc == 0) std::printf("%s\n", qPrintable(out));
        app._FileAbout_Action();
        QTimer::singleShot(300, &w, [&] {
            const QString name = QFileInfo(out).dir().filePath(QStringLiteral("PontaleurAbout.png"));
            if (rc == 0 && !app.about()->grab().save(name, "PNG")) rc = 1;
            if (rc == 0) std::printf("%s\n", qPrintable(name));
            app.about()->close();
            // The settings windows, each grabbed once it is shown.
            const std::pair<QWidget*, const char*> settings[] = {
                {pontaleur::WinMK::instance(), "PontaleurWinMK.png"},
                {pontaleur::WinDK::instance(), "PontaleurWinDK.png"},
            };
            for (const auto& [window, file] : settings) {
                window->show();
                QApplication::processEvents();
                const QString picture = QFileInfo(out).dir().filePath(QString::fromLatin1(file));
                if (rc == 0 && !window->grab().save(picture, "PNG")) rc = 1;
                if (rc == 0) std::printf("%s\n", qPrintable(picture));
                window->close();
            }
            w.quitProgram = [] {};
            qapp.quit();
        });
    });
    qapp.exec();
    return rc;
}
