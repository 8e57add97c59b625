// What the transceivers report: each complete reply decoded by its rig type, then brought into
// the QSO form (active transceiver) or the labels beside it (the other one), queued for fldigi,
// mirrored to the other transceiver and, for an Elecraft IF reply, shown on the K3 panel.
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
// Needs the whole window (WinMain.h): a reply uses its controls, state, entry and rig parts as one.
#include "logbook/app/WinMain.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/TrxK3.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace TRCVR {
namespace {

double numberIn(const QString& text) {
    return LeadingNumber(text.toLatin1());
}
QString sideBandAt(double kHz) {
    return kHz > 10000 ? QStringLiteral("USB") : QStringLiteral("LSB");
}
bool mirrored(const QString& mode) {
    return mode == QLatin1String("SSB") || mode == QLatin1String("CW") || mode == QLatin1String("FM") ||
           mode == QLatin1String("AM");
}
bool menuChecked(const char* name) {
    App* app = App::instance();
    return app && app->isChecked(QLatin1String(name));
}
bool k3PanelOpen() {
    App* app = App::instance();
    return app && app->WinK3IsOpen;
}

void clearAfterMove(WinMain& w, const QString& qrgText) {
    if (std::abs(w.qrgAtLastCallChange - numberIn(qrgText)) > 5 && !w.QSOedit && !w.TimerGetFrequency->isActive() &&
        menuChecked("Menu_Log_ClearAfterQSY"))
        w.ClearForm();
}

// The Elecraft IF reply's K3 state and, while the panel is open, the panel.
void applyElecraftIF(TrxReading& r) {
    K3DataMode = r.dataMode;
    if (!k3PanelOpen()) return;
    K3PanelModel& p = K3Panel();
    r.TxStateKnown = true;
    p.setVisible(QStringLiteral("StaticTXon"), r.TxOn);
    p.setText(QStringLiteral("StaticSplit"), r.splitOn ? QStringLiteral("Split") : QString());
    p.setPressed(QStringLiteral("BevelSplit"), r.splitOn);
    p.setText(QStringLiteral("StaticVFOA"), r.vfoAText);
    p.VFOAChanged();
    if (!r.panelMode.isEmpty()) p.setText(QStringLiteral("StaticModeA"), r.panelMode);
    if (r.subModeSet) p.setText(QStringLiteral("StaticSubDataA"), r.panelSubMode);
    if (r.modeGroup != 0 && r.modeGroup != K3CurrentXmode) SendCrossModeMacro(r.modeGroup);
    p.SplitOffset();
}

void queueForFldigi(const TrxReading& r) {
    if (!FLdigi::SendTrxData) return;
    if (r.QrgKHz > 0 && r.QrgToFldigi) FLdigi::QueueSetQRG(QString::number(qRound64(r.QrgKHz * 1000)));
    if (!r.FldigiMode.isEmpty()) FLdigi::QueueSetMode(r.FldigiMode, true);
}

// The SdrDx "log:" command saves the QSO the form holds once the form has taken the message's
// frequency.
void saveOnRequest(WinMain& w, const TrxReading& r) {
    if (r.logRequest && same(w.StaticEdit->text(), QStringLiteral("Logging mode"))) MainWindow::PressSave();
}

// Transceiver 2 follows transceiver 1; the target is named, the buttons stay as they are.
void mirrorTo2(WinMain& w, const TrxReading& r) {
    if (!Synch1To2) return;
    const bool oneDown = w.ports().Down(1);
    const bool twoShown = w.ports().Shown(2);
    if (oneDown && twoShown && UsesSdrDxLink(TRXType2) && r.TxStateKnown)
        w.SdrDxSend(2, r.TxOn ? QByteArray("xmit:1", 7) : QByteArray("xmit:0", 7));
    if (r.QrgKHz > 0 && oneDown && twoShown && !same(w.StaticTRX2QRG->text(), r.QrgText + kKHz))
        SetVFOAOn(2, r.QrgKHz);
    if (!mirrored(r.ModeText)) return;
    const bool ssb = r.ModeText == QLatin1String("SSB");
    if (oneDown && twoShown && !same(w.StaticTRX2Mode->text(), r.ModeText))
        SetModeOn(2, ssb ? sideBandAt(numberIn(MainWindow::FieldText(MainWindow::Field::QRG))) : r.ModeText);
    else if (w.ports().Down(2) && w.ports().Shown(1) && !same(MainWindow::FieldText(MainWindow::Field::Mode), r.ModeText))
        SetModeOn(2, ssb ? sideBandAt(numberIn(w.StaticTRX2QRG->text())) : r.ModeText);
}

void mirrorTo1(WinMain& w, const TrxReading& r) {
    if (!Synch2To1 || !w.ports().Down(2) || !w.ports().Shown(1)) return;
    if (r.QrgKHz > 0 && !same(w.StaticTRX2QRG->text(), r.QrgText + kKHz)) SetVFOAOn(1, r.QrgKHz);
    if (mirrored(r.ModeText) && !same(w.StaticTRX2Mode->text(), r.ModeText))
        SetModeOn(1, r.ModeText == QLatin1String("SSB") ? sideBandAt(numberIn(MainWindow::FieldText(MainWindow::Field::QRG))) : r.ModeText);
}

// A reply's frequency and mode kept as the transceiver's last report.
void keep(WinMain_RigPorts::TrxReport& last, const TrxReading& r) {
    if (r.QrgKHz > 0) {
        last.kHz = r.QrgKHz;
        last.qrgText = r.QrgText;
    }
    if (!r.ModeText.isEmpty()) last.mode = r.ModeText;
}

} // namespace

void KeepSent(int trx, double kHz, const QString& formMode) {
    WinMain* w = MainWindow::Window();
    if (!w) return;
    TrxReading sent;
    if (kHz > 0) {
        sent.QrgKHz = kHz;
        sent.QrgText = KHzText(kHz);
    }
    sent.ModeText = formMode;
    keep(trx == 1 ? w->LastReport1 : w->LastReport2, sent);
    // On the form as a report would put it there (a move away from the call's frequency clears the
    // form where the operator asked for it, as after a report): the form's reset is not the only
    // way to the next QSO. The other transceiver's labels wait for its reports, as before.
    if (w->QSOedit || !w->ports().OnForm(trx)) return;
    ShowFrequency(*w, sent.QrgKHz, sent.QrgText);
    ShowMode(*w, sent.ModeText, trx == 1 ? IgnoreSSB1 : IgnoreSSB2, trx == 1);
    if (sent.QrgKHz > 0)
        if (WinRTTY* rtty = WinRTTY::IfOpen()) rtty->CalculateRX_QRG();
}

void ShowFrequency(WinMain& w, double kHz, const QString& qrgText) {
    if (!(kHz > 0)) return;
    w.TrxQRG = kHz;
    w.qrg = qrgText;
    if (!same(MainWindow::FieldText(MainWindow::Field::QRG), qrgText)) {
        w.TakeQRG(qrgText);
        clearAfterMove(w, qrgText);
    }
}

void ShowMode(WinMain& w, const QString& mode, bool ignoreSSB, bool keepPsk) {
    if (mode.isEmpty()) return;
    if (keepPsk && mode == QLatin1String("PSK31") && MainWindow::FieldText(MainWindow::Field::Mode).contains(QLatin1String("PSK"), Qt::CaseInsensitive))
        return;
    if (!(mode == QLatin1String("SSB") && ignoreSSB)) w.TakeMode(mode, true);
}

bool ShowInactive(WinMain& w, double kHz, const QString& qrgText, const QString& mode) {
    bool changed = false;
    if (!mode.isEmpty()) {
        changed = !same(w.StaticTRX2Mode->text(), mode);
        w.StaticTRX2Mode->setText(mode);
    }
    if (kHz > 0) {
        changed = !same(w.StaticTRX2QRG->text(), qrgText + kKHz) || changed;
        w.StaticTRX2QRG->setText(qrgText + kKHz);
    }
    return changed;
}

void SendCrossModeMacro(int group) {
    if (group < 1 || group > 3) return;
    K3CurrentXmode = group;
    SendSteps(1, {{CatStep::Wait, {}, 1000}, {CatStep::Writer, TerminatedK3Macro(K3Panel().TxModeMacro[group]).toLatin1(), 0}});
}

void SetLogFromIF(const QByteArray& reply) {
    asked(QStringLiteral("TRCVR.SetLogFromIF ") + QString::fromLatin1(reply.toHex(' ')));
    const DecodeContext ctx{1, TRXType, K3isConnected, IcomPSKMode1, IcomPSKDataMode1, IcomRTTYMode1, IcomRTTYDataMode1};
    TrxReading r = DecodeReply(ctx, reply);
    if (r.sideBandSet) DataSideBand1 = r.sideBand;
    WinMain* w = MainWindow::Window();
    if (!r.query.isEmpty()) SendSteps(1, {{CatStep::Writer, r.query, 0}});
    if (r.elecraftIF) applyElecraftIF(r);
    queueForFldigi(r);
    if (!w) return;
    keep(w->LastReport1, r);
    if (!w->QSOedit) {
        const bool active = w->ports().OnForm(1);
        bool inactiveChanged = false;
        if (active) {
            ShowFrequency(*w, r.QrgKHz, r.QrgText);
            ShowMode(*w, r.ModeText, IgnoreSSB1, true);
            // The digital-mode window's receive frequency follows every frequency reply.
            if (r.QrgKHz > 0)
                if (WinRTTY* rtty = WinRTTY::IfOpen()) rtty->CalculateRX_QRG();
        } else {
            inactiveChanged = ShowInactive(*w, r.QrgKHz, r.QrgText, r.ModeText);
        }
        mirrorTo2(*w, r);
        if (inactiveChanged && menuChecked("TransceiverAutoToggleTRX")) {
            w->ports().Choose(1);
            w->SwapTRX();
        }
    }
    saveOnRequest(*w, r);
}

void SetLogFromIF2(const QByteArray& reply) {
    asked(QStringLiteral("TRCVR.SetLogFromIF2 ") + QString::fromLatin1(reply.toHex(' ')));
    const DecodeContext ctx{2, TRXType2, false, IcomPSKMode2, IcomPSKDataMode2, IcomRTTYMode2, IcomRTTYDataMode2};
    const TrxReading r = DecodeReply(ctx, reply);
    if (!r.query.isEmpty()) SendSteps(2, {{CatStep::Writer, r.query, 0}});
    WinMain* w = MainWindow::Window();
    if (!w) return;
    keep(w->LastReport2, r);
    if (!w->QSOedit) {
        const bool active = w->ports().OnForm(2);
        bool inactiveChanged = false;
        if (active) {
            ShowFrequency(*w, r.QrgKHz, r.QrgText);
            ShowMode(*w, r.ModeText, IgnoreSSB2);
        } else {
            inactiveChanged = ShowInactive(*w, r.QrgKHz, r.QrgText, r.ModeText);
            if (r.QrgKHz > 0) {
                w->qrg2 = r.QrgText;
                w->TrxQRG2 = r.QrgKHz;
            }
        }
        mirrorTo1(*w, r);
        if (inactiveChanged && menuChecked("TransceiverAutoToggleTRX")) {
            w->ports().Choose(2);
            w->SwapTRX();
        }
    }
    saveOnRequest(*w, r);
}

void ShowLastReports(WinMain& w) {
    const bool oneActive = w.ports().OnForm(1);
    const WinMain_RigPorts::TrxReport& active = oneActive ? w.LastReport1 : w.LastReport2;
    const WinMain_RigPorts::TrxReport& other = oneActive ? w.LastReport2 : w.LastReport1;
    // Set as a report sets them, but without the clearing after a move: the form is being made
    // ready for the next QSO already.
    if (active.kHz > 0) {
        w.TrxQRG = active.kHz;
        w.qrg = active.qrgText;
        if (!same(MainWindow::FieldText(MainWindow::Field::QRG), active.qrgText)) w.TakeQRG(active.qrgText);
        if (WinRTTY* rtty = WinRTTY::IfOpen()) rtty->CalculateRX_QRG();
    }
    if (oneActive)
        ShowMode(w, active.mode, IgnoreSSB1, true);
    else
        ShowMode(w, active.mode, IgnoreSSB2);
    const bool otherShown = oneActive ? w.ports().Shown(2) : w.ports().Shown(1);
    if (otherShown) ShowInactive(w, other.kHz, other.qrgText, other.mode);
}

} // namespace TRCVR
