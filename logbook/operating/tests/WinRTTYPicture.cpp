// Draws the digital-mode window as the operator sees it in RTTY through fldigi (none running: the
// window stands as set up), with received and echoed text, a waterfall and the tone marks.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTextEdit>

#include <cmath>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinRTTY.png");
    TempXdg xdg;
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetInteger(QStringLiteral("RTTYInterface"), 1);
        p.root->SetInteger(QStringLiteral("RTTYPTT"), 1);
        const char* captions[] = {"CQ", "Answer", "Report", "73", "QRZ?", "Again", "Name", "Log"};
        for (int n = 1; n <= 8; ++n)
            p.root->SetString(QStringLiteral("RTTYBevelText%1").arg(n), QString::fromLatin1(captions[n - 1]));
        p.Save();
    }
    // Nobody answers there: the scripts answer empty at once.
    FLdigi::Host = QStringLiteral("127.0.0.1");
    FLdigi::Port = 1;
    App app;
    app.SetDefaultColours();
    MenuBar1 bar;
    const std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    MainWindow::SetFieldText(MainWindow::Field::Mode, QStringLiteral("RTTY"));
    MainWindow::Get<WinMain_RigPorts>()->TrxQRG = 14083.0;
    TRCVR::DataSideBand1 = QStringLiteral("LSB");
    WinRTTY& w = WinRTTY::Open();
    w.move(40, 40);
    w.AddText(QStringLiteral("CQ CQ CQ DE F5XYZ F5XYZ PSE K\n"), QColor(230, 230, 40));
    w.AddText(QStringLiteral("F5XYZ DE DL1ABC DL1ABC KN\n"), QColor(255, 255, 255));
    w.EditRTTYTX->setPlainText(QStringLiteral("F5XYZ UR 599 599 NAME HANS "));
    w.TextJoker(1)->setText(QStringLiteral("F5XYZ"));
    w.TextJoker(2)->setText(QStringLiteral("599"));
    // A waterfall with a station's two tones beside the marks, over a quiet band.
    for (int row = 0; row < 54; ++row) {
        QString s(1024, QChar(2));
        for (int k = 1; k <= 1024; ++k) {
            const double f = k * RTTYCalc::kBinHz;
            const double level = 2 + 120 * std::exp(-std::pow((f - 1620) / 12, 2)) +
                                 120 * std::exp(-std::pow((f - 1790) / 12, 2)) + (k * 7 + row * 13) % 5;
            s[k - 1] = QChar(int(std::min(level, 255.0)));
        }
        w.MakeSpectrum(s);
    }
    QTest::qWait(400);
    w.grab().save(out);
    WinRTTY::reset();
    app.AdoptMainWindow(nullptr);
    return 0;
}
