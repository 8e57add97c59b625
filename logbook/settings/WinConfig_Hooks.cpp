#include "logbook/settings/WinConfig_Hooks.h"

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Frame.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/WinMain_RigPorts.h"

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
        if (auto* part = MainWindow::Get<WinMain_Frame>()) part->CalcMySun();
    };
    h.TXPortInit = [] {
        if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->TXPortInit();
    };
    h.TXPortInit2 = [] {
        if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->TXPortInit2();
    };
    // The look-ups read their secrets again from the keyring's answer, while the operator types on.
    h.QRZInit = [] { LookupSecrets::ReadThenInit({LookupSecrets::Service::QRZ}, nullptr); };
    h.QTHInit = [] { LookupSecrets::ReadThenInit({LookupSecrets::Service::HamQTH}, nullptr); };
    h.RestartCW = [](int cwInterface) {
        MainWindowFace* w = MainWindow::Face();
        if (!w) return;
        MainWindow::Get<WinMain_RigPorts>()->DeInitCW();
        MainWindow::Get<WinMain_RigPorts>()->CW_Interface_Org = cwInterface;
        MainWindow::Get<WinMain_RigPorts>()->InitCW();
        if (App::instance()->WinCWisOpen)
            if (WinCW* cw = WinCW::IfOpen()) cw->WinInit();
    };
    h.RestartDigital = [] {
        if (App::instance() && App::instance()->WinRTTYisOpen) WinRTTY::instance().RTTYInit();
        if (MainWindowFace* w = MainWindow::Face()) FLdigi::FldInit(*w);
    };
    h.ReNewDate = [] { DBModul::ReNewDate(); };
    h.StopTransceiver = [](int trx) {
        MainWindow::StopTransceiver(trx);
    };
    return h;
}
