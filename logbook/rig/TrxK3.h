#pragma once

// One Elecraft K3 or KX3 reply other than "IF", read into the K3 state, the K3 panel model and the
// values the rest of the logbook takes from it (form, fldigi, SdrDx, keyer). No window is
// touched: the transceiver module applies the result.

#include <QByteArray>
#include <QString>

class K3PanelModel;

namespace TRCVR {

// What the transceiver module keeps about the K3 across replies.
struct K3State {
    bool k3Connected = false, kx3Connected = false;
    bool dataMode = false, dataModeReverse = false;
    bool cwBufferFull = false;
    int currentXmode = 0;    // the mode group whose cross-mode macro went out last
    int lastMenuNumber = 0;  // the menu whose parameter the panel asked for
    QString dataSideBand;    // transceiver 1's data side band
};

// Where the reply meets the rest of the logbook while it is read.
struct K3Context {
    int slot = 1;
    bool k3KeysCw = false;     // the K3 is the CW interface
    bool rttyWindowOpen = false;
    bool panelOpen = false;
    bool sendTrxData = false;
};

struct K3Reply {
    // "FA": the new frequency, its text and the eleven digits for fldigi.
    double qrgKHz = 0;
    QString qrgText, fldigiQrg;
    QString logMode;    // "DT": "RTTY" or "PSK31" for the form
    QString fldigiMode; // "MD" and "DT" of transceiver 1
    // "KY": the buffer has room (send the next CW part); "KS": the speed, -1 none.
    bool kyReported = false, cwRoom = false;
    int speed = -1;
    bool textBuffer = false;  // "TB" for the digital-mode window
    bool openPanel = false;   // a K3 answered and the panel opens by itself
    int macroGroup = 0;       // the cross-mode macro of this group is due
    // For an SdrDx program following the K3 as transceiver 2.
    bool splitReported = false, splitOn = false;
    bool centreReported = false, widthReported = false;
    QString centre, width, ifCentre, vfoBDigits;
};

// A macro as the K3 is sent it: its last command ended by ";" (the radio would read the next poll
// as part of an open command). An empty macro stays empty.
QString TerminatedK3Macro(const QString& macro);

// Reads one reply of transceiver `ctx.slot`; `state` and `panel` (only while the panel is open)
// are updated as the reply says. `autoOpen` is the setting that opens the panel when a K3 answers.
K3Reply DecodeK3(const QByteArray& reply, const K3Context& ctx, K3State& state, K3PanelModel& panel,
                 bool autoOpen = false);

} // namespace TRCVR
