// TRCVR_StandIn: the transceiver module's settings and requests, until its sessions are built.
#include "common/platform/Resets.h"
#include "logbook/rig/TRCVR.h"

namespace TRCVR {

bool RTTYMapping = false, RTTYMapping2 = false, UseMKforTRX = false;
int IcomRTTYMode1 = 0, IcomRTTYDataMode1 = 0, IcomRTTYFilter1 = 0, IcomPSKMode1 = 0, IcomPSKDataMode1 = 0,
    IcomPSKFilter1 = 0;
int IcomRTTYMode2 = 0, IcomRTTYDataMode2 = 0, IcomRTTYFilter2 = 0, IcomPSKMode2 = 0, IcomPSKDataMode2 = 0,
    IcomPSKFilter2 = 0;
int K3_RTTY_DataMode_1 = 0, K3_RTTY_DataSubMode_1 = 0, K3_PSK_DataMode_1 = 0, K3_PSK_DataSubMode_1 = 0;
int K3_RTTY_DataMode_2 = 0, K3_RTTY_DataSubMode_2 = 0, K3_PSK_DataMode_2 = 0, K3_PSK_DataSubMode_2 = 0;
bool CWReverse1 = false, CWReverse2 = false, IgnoreSSB1 = false, IgnoreSSB2 = false, Synch1To2 = false,
     Synch2To1 = false;
bool SdrDxUsesTCP1 = false, SdrDxUsesTCP2 = false;
int RxPort1 = 0, TxPort1 = 0, SdrDxTcpPort1 = 0, RxPort2 = 0, TxPort2 = 0, SdrDxTcpPort2 = 0;
QString SdrDxAddress1, SdrDxAddress2;
int RTTYPTTMode = 0, TRXType = 0, TRXType2 = 0;
bool K3isConnected = false;
bool K3CWBufferFull = false;
AskedHook asked{lcRig};

void TXInit() {
    asked(QStringLiteral("TRCVR.TXInit"));
}
void TXInit2() {
    asked(QStringLiteral("TRCVR.TXInit2"));
}
void TXDeInit() {
    asked(QStringLiteral("TRCVR.TXDeInit"));
}
void TXDeInit2() {
    asked(QStringLiteral("TRCVR.TXDeInit2"));
}
void PTTSwitch(bool on) {
    asked(on ? QStringLiteral("TRCVR.PTTSwitch(True)") : QStringLiteral("TRCVR.PTTSwitch(False)"));
}
void SetVFOA(double kHz) {
    asked(QStringLiteral("TRCVR.SetVFOA ") + QString::number(kHz, 'g', 12));
}
void SetMode(const QString& mode) {
    if (mode.isEmpty()) return;
    asked(QStringLiteral("TRCVR.SetMode ") + mode);
}
void SetLogFromIF(const QByteArray& reply) {
    asked(QStringLiteral("TRCVR.SetLogFromIF ") + QString::fromLatin1(reply.toHex(' ')));
}
void SetLogFromIF2(const QByteArray& reply) {
    asked(QStringLiteral("TRCVR.SetLogFromIF2 ") + QString::fromLatin1(reply.toHex(' ')));
}
void DataFromK3(const QByteArray& reply, int trx) {
    asked(QStringLiteral("TRCVR.DataFromK3 %1 ").arg(trx) + QString::fromLatin1(reply.toHex(' ')));
}

const Resets::Registration kReset(QStringLiteral("TRCVR"), [] {
    RTTYMapping = RTTYMapping2 = UseMKforTRX = false;
    for (int* v : {&IcomRTTYMode1,
                   &IcomRTTYDataMode1,
                   &IcomRTTYFilter1,
                   &IcomPSKMode1,
                   &IcomPSKDataMode1,
                   &IcomPSKFilter1,
                   &IcomRTTYMode2,
                   &IcomRTTYDataMode2,
                   &IcomRTTYFilter2,
                   &IcomPSKMode2,
                   &IcomPSKDataMode2,
                   &IcomPSKFilter2,
                   &K3_RTTY_DataMode_1,
                   &K3_RTTY_DataSubMode_1,
                   &K3_PSK_DataMode_1,
                   &K3_PSK_DataSubMode_1,
                   &K3_RTTY_DataMode_2,
                   &K3_RTTY_DataSubMode_2,
                   &K3_PSK_DataMode_2,
                   &K3_PSK_DataSubMode_2,
                   &RxPort1,
                   &TxPort1,
                   &SdrDxTcpPort1,
                   &RxPort2,
                   &TxPort2,
                   &SdrDxTcpPort2,
                   &RTTYPTTMode,
                   &TRXType,
                   &TRXType2})
        *v = 0;
    CWReverse1 = CWReverse2 = IgnoreSSB1 = IgnoreSSB2 = Synch1To2 = Synch2To1 = false;
    SdrDxUsesTCP1 = SdrDxUsesTCP2 = K3isConnected = K3CWBufferFull = false;
    SdrDxAddress1.clear();
    SdrDxAddress2.clear();
    asked.install(nullptr);
});

} // namespace TRCVR
