// The K3 and KX3 replies other than "IF": read into the K3 state and the K3 panel model, then
// carried into the form or the other transceiver's labels, fldigi's queue, the CW keying, the
// other transceiver and an SdrDx program that follows the K3.
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
// Needs the whole window (WinMain.h): a K3 reply uses its controls, shared state and rig part as one.
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/TrxK3.h"

#include <QLineEdit>
#include <QTimer>


namespace TRCVR {
namespace {

K3State loadState() {
    K3State s;
    s.k3Connected = K3isConnected;
    s.kx3Connected = KX3isConnected;
    s.dataMode = K3DataMode;
    s.dataModeReverse = K3DataModeReverse;
    s.cwBufferFull = K3CWBufferFull;
    s.currentXmode = K3CurrentXmode;
    s.lastMenuNumber = K3LastMenuNumber;
    s.dataSideBand = DataSideBand1;
    return s;
}

void storeState(const K3State& s) {
    K3isConnected = s.k3Connected;
    KX3isConnected = s.kx3Connected;
    K3DataMode = s.dataMode;
    K3DataModeReverse = s.dataModeReverse;
    K3CWBufferFull = s.cwBufferFull;
    K3LastMenuNumber = s.lastMenuNumber;
    DataSideBand1 = s.dataSideBand;
}

void sdr(WinMain& w, const QString& text) {
    w.SdrDxSend(2, text.toLatin1() + QByteArray(1, '\0'));
}

// The K3's receiving state for an SdrDx program on transceiver 2 that follows it.
void mirrorToSdr(WinMain& w, const K3Reply& r) {
    if (!w.ports().Down(1) || !w.ports().Shown(2) || !Synch1To2 || !UsesSdrDxLink(TRXType2))
        return;
    if (r.splitReported) sdr(w, r.splitOn ? QStringLiteral("split:1") : QStringLiteral("split:0"));
    if (r.centreReported) sdr(w, QStringLiteral("k3ifcenter:") + r.centre);
    if (r.widthReported) sdr(w, QStringLiteral("k3ifwidth:") + r.width);
    if (r.ifCentre.size() > 4) sdr(w, QStringLiteral("k3centerfreq:") + r.ifCentre);
    if (r.vfoBDigits.size() > 4) sdr(w, QStringLiteral("k3vfobfreq:") + r.vfoBDigits);
}

void tail(WinMain& w, int slot, const K3Reply& r) {
    if (slot == 1 && !r.fldigiMode.isEmpty()) FLdigi::QueueSetMode(r.fldigiMode, false);
    if (w.QSOedit) return;
    // The other transceiver follows, named as the target: the buttons stay as they are.
    if (r.qrgKHz > 0) {
        const bool oneDown = w.ports().Down(1), twoDown = w.ports().Down(2);
        const bool oneShown = w.ports().Shown(1), twoShown = w.ports().Shown(2);
        const QString label = r.qrgText + kKHz;
        if (slot == 1 && Synch1To2) {
            if (oneDown && twoShown && !same(w.StaticTRX2QRG->text(), label)) SetVFOAOn(2, r.qrgKHz);
            else if (twoDown && oneShown && !same(MainWindow::FieldText(MainWindow::Field::QRG), r.qrgText)) SetVFOAOn(2, r.qrgKHz);
        } else if (slot == 2 && Synch2To1) {
            if (twoDown && oneShown && !same(w.StaticTRX2QRG->text(), label)) SetVFOAOn(1, r.qrgKHz);
            else if (oneDown && twoShown && !same(MainWindow::FieldText(MainWindow::Field::QRG), r.qrgText)) SetVFOAOn(1, r.qrgKHz);
        }
    }
    const bool main = w.ports().OnForm(slot);
    bool otherChanged = false;
    if (main) {
        ShowFrequency(w, r.qrgKHz, r.qrgText);
        if (r.qrgKHz > 0)
            if (WinRTTY* rtty = WinRTTY::IfOpen()) rtty->CalculateRX_QRG();
        ShowMode(w, r.logMode);
    } else {
        otherChanged = ShowInactive(w, r.qrgKHz, r.qrgText, r.logMode);
    }
    mirrorToSdr(w, r);
    App* app = App::instance();
    if (otherChanged && app && app->isChecked(QStringLiteral("TransceiverAutoToggleTRX"))) {
        w.ports().SetDown(1, slot == 1);
        w.ports().SetDown(2, slot == 2);
        w.SwapTRX();
    }
}

} // namespace

void DataFromK3(const QByteArray& reply, int trx) {
    asked(QStringLiteral("TRCVR.DataFromK3 %1 ").arg(trx) + QString::fromLatin1(reply.toHex(' ')));
    WinMain* w = MainWindow::Window();
    App* app = App::instance();
    K3Context ctx;
    ctx.slot = trx;
    ctx.k3KeysCw = w && w->CW_Interface == WinMain::CWK3;
    ctx.rttyWindowOpen = app && app->WinRTTYisOpen;
    ctx.panelOpen = app && app->WinK3IsOpen;
    ctx.sendTrxData = FLdigi::SendTrxData;
    K3State state = loadState();
    const K3Reply r = DecodeK3(reply, ctx, state, K3Panel(), K3AutoOpen);
    storeState(state);
    // Both transceivers keep fldigi's one frequency request current.
    if (!r.fldigiQrg.isEmpty()) FLdigi::QueueSetQRG(r.fldigiQrg);
    if (r.macroGroup > 0) SendCrossModeMacro(r.macroGroup);
    if (r.openPanel) Windows::Show(QStringLiteral("WinK3"));
    if (r.textBuffer)
        if (WinRTTY* rtty = WinRTTY::IfOpen()) rtty->TB(reply);
    if (w) {
        if (r.kyReported) {
            MainWindow::RenewK3KeyAsk();
            if (r.cwRoom) w->SendCWnext6();
        }
        if (r.speed >= 0) {
            w->CWSpeed = r.speed;
            // The slider follows the radio; the flag keeps the slider from sending the speed back.
            if (trx == 1 && w->CW_Interface == WinMain::CWK3)
                if (WinCW* cw = WinCW::IfOpen()) {
                    cw->SpeedSetFromTx = true;
                    cw->Slider = r.speed;
                }
        }
        tail(*w, trx, r);
    }
}

} // namespace TRCVR
