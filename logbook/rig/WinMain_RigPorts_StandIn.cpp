// WinMain_RigPorts_StandIn: the main window's rig and keyer ports, until their serial sessions are
// built. The start-up's steps and the form's state that the ports set are kept as the ports will.
#include "logbook/rig/WinMain_RigPorts.h"
#include "common/platform/Resets.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "logbook/app/WinMain.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"

#include <QLabel>
#include <QLineEdit>

AskedHook WinMain_RigPorts::asked{lcRig};

WinMain& WinMain_RigPorts::w() {
    return static_cast<WinMain&>(*this);
}

void WinMain_RigPorts::InitCW() {
    asked(QStringLiteral("InitCW %1").arg(CW_Interface_Org));
    CWtoSend.clear();
    CW_Interface = CW_Interface_Org;
}

void WinMain_RigPorts::DeInitCW() {
    // The WinKeyer's port belongs to the rig ports, which close it themselves.
    if (CW_Interface == 3) w().SendToRouter(QByteArray("SetCWSpeed,") + char(0));
    CW_Interface = 0;
    CW_Interface_Org = 0;
}

void WinMain_RigPorts::TXPortInit() {
    asked(QStringLiteral("TXPortInit"));
    WinMain& win = w();
    TrxQRG = 0;
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    const bool inUse = p.root->GetInteger("TRCVRType", 0) > 0;
    win.BevelTRX1->setVisible(inUse);
    if (TRCVR::UseMKforTRX && inUse) {
        if (!win.IPCRouter->isConnected()) ExternalActions::RunScript("StartPontaleur", {});
        MK_TRX_Init_String = "InitTRXPort,8,3,0,0,0";
    }
    if (!win.BevelTRX1->isHidden()) {
        win.BevelTRX1->setChecked(true);
        win.BevelTRX2->setChecked(false);
    }
}

void WinMain_RigPorts::TXPortInit2() {
    asked(QStringLiteral("TXPortInit2"));
    WinMain& win = w();
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    win.BevelTRX2->setVisible(p.root->GetInteger("TRCVRType2", 0) > 0);
    if (!win.BevelTRX2->isHidden()) {
        win.BevelTRX2->setChecked(true);
        win.BevelTRX1->setChecked(false);
    }
}

void WinMain_RigPorts::TrxInfoFromMK(const QByteArray& b) {
    asked(QStringLiteral("TrxInfoFromMK ") + QString::fromLatin1(b.toHex()));
}

void WinMain_RigPorts::SendCWMem(int n) {
    asked(QStringLiteral("SendCWMem %1").arg(n));
}

void WinMain_RigPorts::CancelCW() {
    asked(QStringLiteral("CancelCW"));
}

void WinMain_RigPorts::SwapTRX() {
    WinMain& win = w();
    if (!win.EditQRG || !win.EditMode || !win.StaticTRX2QRG || !win.StaticTRX2Mode) return;
    QString otherQrg = win.StaticTRX2QRG->text();
    if (otherQrg.endsWith(QLatin1String(" kHz"))) otherQrg.chop(4);
    const QString otherMode = win.StaticTRX2Mode->text();
    win.StaticTRX2QRG->setText(win.EditQRG->text() + QStringLiteral(" kHz"));
    win.StaticTRX2Mode->setText(win.EditMode->text());
    win.EditQRG->setText(otherQrg);
    win.EditMode->setText(otherMode);
    std::swap(TrxQRG, TrxQRG2);
}

bool WinMain_RigPorts::CheckFKeys() {
    WinMain& win = w();
    const QString mode = win.EditMode->text();
    const bool rtty = mode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0;
    const bool psk = mode.contains(QLatin1String("PSK"), Qt::CaseInsensitive);
    const WinRTTY& rt = WinRTTY::instance();
    if (!theApp().WinRTTYisOpen || !((rtty && rt.RTTYInterface > 0) || (psk && rt.PSKInterface > 0)))
        return false;
    for (int n = 1; n <= 8; ++n)
        if (win.functionKeyDown && win.functionKeyDown(n)) {
            rt.SendMemory(n);
            return true;
        }
    return false;
}

namespace {
const Resets::Registration kReset(QStringLiteral("WinMain_RigPorts"), [] { WinMain_RigPorts::asked.install(nullptr); });
} // namespace
