#pragma once

// The transceiver module: CAT sessions of the two transceivers, their settings, PTT, tuning and
// mode setting.

#include "logbook/app/AskedHook.h"

#include <QByteArray>
#include <QString>

namespace TRCVR {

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
extern bool K3isConnected;
// The K3's last CW buffer report said full (only the K3 reply handling changes it).
extern bool K3CWBufferFull;

void TXInit();
void TXInit2();
void TXDeInit();
void TXDeInit2();
void PTTSwitch(bool on);
void SetVFOA(double kHz);
void SetMode(const QString& mode);

// The reply decoders: one complete reply of transceiver 1 or 2, as the framing cut it out; an
// Elecraft reply other than "IF" with the transceiver it came from.
void SetLogFromIF(const QByteArray& reply);
void SetLogFromIF2(const QByteArray& reply);
void DataFromK3(const QByteArray& reply, int trx);

// While the module is a stand-in: what it was asked ("TRCVR.SetVFOA 14025").
extern AskedHook asked;

} // namespace TRCVR
