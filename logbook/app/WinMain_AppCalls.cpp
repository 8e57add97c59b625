// Least stand-ins for the main window's operations that the application object calls and whose own
// subsystems (rig and keyer ports) are still being built. Compiled only while the rig ports' source
// is absent: ordinary definitions, not weak ones (see WinMain_StandIns.cpp).
#include "WinMain.h"

#if !__has_include("../rig/WinMain_RigPorts.cpp")
#include <QLabel>
#include <QLineEdit>

void WinMain::DeInitCW() {
    // The WinKeyer's port belongs to the rig ports, which close it themselves.
    if (CW_Interface == 3) SendToRouter(QByteArray("SetCWSpeed,") + char(0));
    CW_Interface = 0;
    CW_Interface_Org = 0;
}

void WinMain::SwapTRX() {
    if (!EditQRG || !EditMode || !StaticTRX2QRG || !StaticTRX2Mode) return;
    QString otherQrg = StaticTRX2QRG->text();
    if (otherQrg.endsWith(QLatin1String(" kHz"))) otherQrg.chop(4);
    const QString otherMode = StaticTRX2Mode->text();
    StaticTRX2QRG->setText(EditQRG->text() + QStringLiteral(" kHz"));
    StaticTRX2Mode->setText(EditMode->text());
    EditQRG->setText(otherQrg);
    EditMode->setText(otherMode);
    std::swap(TrxQRG, TrxQRG2);
}
#endif
