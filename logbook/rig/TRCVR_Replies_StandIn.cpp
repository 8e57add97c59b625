// TRCVR_Replies_StandIn: the transceiver module's reply parsing, tuning and mode setting, until
// they are built: each request is only recorded.
#include "common/platform/Resets.h"
#include "logbook/rig/TRCVR.h"

namespace TRCVR {

AskedHook asked{lcRig};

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

namespace {
const Resets::Registration kReset(QStringLiteral("TRCVR replies"), [] { asked.install(nullptr); });
} // namespace

} // namespace TRCVR
