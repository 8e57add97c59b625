// Writes pictures of the master band map on 20 m with spots and the transceiver's mark, its table
// page, and an additional 40 m map, into the folder named on the command line. Run on a virtual
// display (`make screenshot`), in private settings folders.
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/PictureSession.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include "common/records/DXCC.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

namespace {

void enter(const char* call, double kHz, const QColor& colour, const char* time, const char* line = "") {
    WinBandMap& m = WinBandMap::Get();
    DxSpot s;
    s.callsign = QString::fromLatin1(call);
    s.qrg = kHz;
    s.xband = DXCC::QRGtoxBand(kHz);
    s.datetime = QStringLiteral("2026-12-19 ") + QString::fromLatin1(time);
    s.spotcolor = colour;
    s.fullspot = QString::fromLatin1(line);
    if (BandMapEntry::Enter(m.dx, m.SortArray, s, BandMapEntry::Fullspot::Replace))
        BandMapEntry::SortByFrequency(m.dx, m.SortArray);
}

} // namespace

int main(int argc, char** argv) {
    PictureSession session(argc, argv);
    QApplication& qapp = *session.qapp;
    App& app = *session.app;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    std::unique_ptr<QMainWindow> w = MainWindowKit::Open();
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    app.AdoptMainWindow(MainWindowKit::Whole(w.get()));

    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0), grey(128, 128, 128), dark(20, 115, 40);
    enter("JA1XYZ", 14003.5, red, "07:12:03", "DX de K1TTT-#: 14003.5 JA1XYZ CW 22 dB 25 WPM CQ 0712Z");
    enter("UA9ABC", 14004.2, blue, "07:10:40");
    enter("VP8ABC", 14005.0, red, "07:13:11");
    enter("ZS6XYZ", 14005.5, green, "07:01:59");
    enter("EA8/DL1ABCDEF", 14012.0, dark, "06:59:00");
    enter("IK2JET", 14021.0, green, "07:05:30");
    enter("LZ1FH", 14023.3, red, "07:11:00");
    enter("OH2BH", 14024.0, blue, "07:14:10");
    enter("K1ABC", 14026.0, grey, "07:02:00");
    enter("RY21NY", 14071.3, red, "07:13:45", "DX de DL9GTB-#: 14071.3 RY21NY PSK63 42 dB CQ 1118Z");
    enter("5B4AHJ", 14080.0, blue, "07:00:00");
    enter("E79Q", 7170.5, red, "07:09:00");
    enter("S51DX", 7005.0, green, "07:08:30");
    enter("9A1A", 7006.0, blue, "07:08:00");
    enter("OK1RR", 7022.0, red, "07:07:00");
    enter("T2AB", 28020.0, red, "07:06:00");

    MainWindow::Get<WinMain_RigPorts>()->TrxQRG = 14025.37;
    MainWindowKit::Control<QLineEdit>(*w, QStringLiteral("EditQRG"))->setText(QStringLiteral("14025.4"));
    WinBandMap& m = WinBandMap::Get();
    m.move(40, 40);
    m.show();
    WinAddBandMap& add = WinAddBandMap::OpenFromMenu(2);
    add.move(360, 40);

    int rc = 1;
    QTimer::singleShot(1200, &m, [&] {
        rc = 0;
        m.DrawTRX();
        if (!m.grab().save(folder + QStringLiteral("/WinBandMap.png"), "PNG")) rc = 1;
        if (!add.grab().save(folder + QStringLiteral("/WinAddBandMap.png"), "PNG")) rc = 1;
        m.PushTable_Action();
        QTimer::singleShot(300, &m, [&] {
            if (!m.grab().save(folder + QStringLiteral("/WinBandMapTable.png"), "PNG")) rc = 1;
            // The band map refuses a close outside the program's quit (it hides), and the toolkit's
            // quit stops at the first window that refuses: the windows go first.
            add.close();
            m.hide();
            qapp.quit();
        });
    });
    qapp.exec();
    WinAddBandMap::reset();
    WinBandMap::reset();
    app.AdoptMainWindow(nullptr);
    return rc;
}
