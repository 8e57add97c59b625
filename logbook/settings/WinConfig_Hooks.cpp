#include "logbook/settings/WinConfig_Hooks.h"

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
// Needs the whole main window (WinMain.h), not only its face: it uses the frame and the rig part.
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinRTTY.h"

#include <QSerialPort>
#include <QTimer>

namespace {


const Resets::Registration kReset(QStringLiteral("WinConfigHooks"),
                                  [] { WinConfigHooks::current() = WinConfigHooks::program(); });

} // namespace

WinConfigHooks& WinConfigHooks::current() {
    static WinConfigHooks hooks = program();
    return hooks;
}

WinConfigHooks WinConfigHooks::program() {
    WinConfigHooks h;
    h.CalcMySun = [] {
        if (WinMain* w = MainWindow::Window()) w->CalcMySun();
    };
    h.TXPortInit = [] {
        if (WinMain* w = MainWindow::Window()) w->TXPortInit();
    };
    h.TXPortInit2 = [] {
        if (WinMain* w = MainWindow::Window()) w->TXPortInit2();
    };
    h.QRZInit = [] { QRZ::QRZInit(); };
    h.QTHInit = [] { HamQTH::QTHInit(); };
    h.RestartCW = [](int cwInterface) {
        WinMain* w = MainWindow::Window();
        if (!w) return;
        w->DeInitCW();
        w->CW_Interface_Org = cwInterface;
        w->InitCW();
        if (App::instance()->WinCWisOpen)
            if (WinCW* cw = WinCW::IfOpen()) cw->WinInit();
    };
    h.RestartDigital = [] {
        if (App::instance() && App::instance()->WinRTTYisOpen) WinRTTY::instance().RTTYInit();
        if (WinMain* w = MainWindow::Window()) FLdigi::FldInit(*w);
    };
    h.ReNewDate = [] { DBModul::ReNewDate(); };
    h.StopTransceiver = [](int trx) {
        WinMain* w = MainWindow::Window();
        if (!w) return;
        if (QTimer* t = trx == 1 ? w->TimerYaesu : w->TimerYaesu2) t->stop();
        if (QSerialPort* p = trx == 1 ? w->tx : w->tx2) p->close();
    };
    return h;
}
