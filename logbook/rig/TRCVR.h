#pragma once

// The transceiver module: CAT sessions of the two transceivers, their settings, PTT, tuning and
// mode setting.

#include "logbook/app/AskedHook.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QSerialPort;
class WinMain;
class K3PanelModel;
class TrxCommandQueue;

namespace TRCVR {

// ---- Module state ------------------------------------------------------------------------------------
extern bool RTTYMapping, RTTYMapping2, UseMKforTRX;
extern int IcomRTTYMode1, IcomRTTYDataMode1, IcomRTTYFilter1, IcomPSKMode1, IcomPSKDataMode1, IcomPSKFilter1;
extern int IcomRTTYMode2, IcomRTTYDataMode2, IcomRTTYFilter2, IcomPSKMode2, IcomPSKDataMode2, IcomPSKFilter2;
extern int K3_RTTY_DataMode_1, K3_RTTY_DataSubMode_1, K3_PSK_DataMode_1, K3_PSK_DataSubMode_1;
extern int K3_RTTY_DataMode_2, K3_RTTY_DataSubMode_2, K3_PSK_DataMode_2, K3_PSK_DataSubMode_2;
extern bool CWReverse1, CWReverse2, IgnoreSSB1, IgnoreSSB2, Synch1To2, Synch2To1;
extern bool SdrDxUsesTCP1, SdrDxUsesTCP2;
extern int RxPort1, TxPort1, SdrDxTcpPort1, RxPort2, TxPort2, SdrDxTcpPort2;
extern QString SdrDxAddress1, SdrDxAddress2;
extern int RTTYPTTMode, TRXType, TRXType2;
// The side band of transceiver 1's data mode: "LSB"/"USB" (mark-tone frequency), "LSBC"/"USBC"
// (carrier frequency) or empty.
extern QString DataSideBand1;
// What the Elecraft on transceiver 1 has reported.
extern bool K3isConnected, KX3isConnected, K3AutoOpen, K3DataMode, K3DataModeReverse;
extern int K3CurrentXmode, K3LastMenuNumber;
// The K3's last CW buffer report said full (only the K3 reply handling changes it).
extern bool K3CWBufferFull;

// ---- Sessions ----------------------------------------------------------------------------------------
// A start cancels what an earlier start or end of the same transceiver still had to do; its pauses
// run on single-shot timers, so the caller returns at once.
void TXInit();
void TXInit2();
void TXDeInit();
void TXDeInit2();
// Whether a start or end of transceiver 1 or 2 still has steps to run.
bool SessionBusy(int trx);
// How many session ends transceiver 1 or 2 has had: a start that its port set-up delays is
// dropped when an end came in between.
int SessionEnds(int trx);

// ---- PTT -------------------------------------------------------------------------------------------
// Each returns false when nothing keyed or released the transmitter (no route, a rig type without
// a PTT command, a closed port, the router link down).
bool SetPTT(bool on);
bool PTTSwitch(bool on);
// The route that keyed the transmitter and has not released it (0 none, 1 CAT, 2 RTS, 3 DTR,
// 4 router).
int PTTKeyedRoute();
// Releases a keyed transmitter when RTTYPTTMode no longer names the route that keyed it; the
// settings apply step calls it after storing RTTYPTTMode.
void PTTRouteChanged();
// Transceiver 1's port has just opened: the PTT route's line is set off (opening a port raises
// its modem lines).
void PTTPortOpened(QSerialPort* port);

// The K3 panel's K3 layout (its K3 group shown, its KX3 group hidden); the panel installs it while
// it exists.
extern std::function<void()> ShowK3Layout;

// ---- Decoding ------------------------------------------------------------------------------------
// The FT-100's frequency field: four bytes, most significant first, counting 1.25 Hz steps; the
// frequency in hertz. A count with the top bit set is read as unsigned.
double MakeYaesu100QRG(const QByteArray& field);

// ---- Reply parsing, tuning and mode setting ----------------------------------------------------
// Tunes the active transceiver (transceiver 1 when its button is down, else transceiver 2 when
// its button is down, else none). A frequency outside every band is not sent.
void SetVFOA(double kHz);
// The same for a named transceiver, whatever the buttons show; the mirroring and the K3 handling
// name their target this way.
void SetVFOAOn(int trx, double kHz);
// Pushes what was written to transceiver `trx`'s serial port out to the line now, so the radio
// sees the whole pause a caller waits next (a write left to the event loop can go out late).
// Nothing for a transceiver reached through the keyer router.
void FlushPort(int trx);
void SetMode(const QString& mode);
void SetModeOn(int trx, const QString& mode);
// Brings the Icom and K3 mode choices of both transceivers into their ranges; the settings load
// calls it after reading them (the mode setting clamps what it reads in any case).
void ClampModeOptions();
// The reply decoders: one complete reply of transceiver 1 or 2, as the framing cut it out; an
// Elecraft reply other than "IF" with the transceiver it came from.
void SetLogFromIF(const QByteArray& reply);
void SetLogFromIF2(const QByteArray& reply);
// The form's frequency and mode from the active transceiver's last report (or what it was set to
// since), and the other transceiver's labels from its own: the form begins each new QSO where the
// station is, also after an edit of a logged QSO, while which the form did not follow the radios.
// What no transceiver has reported or been set to stays as the form holds it.
void ShowLastReports(WinMain& w);
void DataFromK3(const QByteArray& reply, int trx);

// The commands waiting for transceiver 1 or 2 (frequency, mode, macros), sent one operation after
// another with their pauses.
TrxCommandQueue& CommandQueue(int trx);
// What the K3 panel shows; the panel window binds to it.
K3PanelModel& K3Panel();

// Every request the module is given, in order, as a line ("TRCVR.SetVFOA 14025",
// "TRCVR.SetLogFromIF 49 46 3b"): tests and the debug log follow the module through it.
extern AskedHook asked;

} // namespace TRCVR
