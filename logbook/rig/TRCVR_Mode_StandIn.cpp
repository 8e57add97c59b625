// TRCVR_Mode_StandIn: the transceiver module's mode setting and K3 reply handling, until they are
// built: each request is only recorded.
#include "logbook/rig/TRCVR.h"

namespace TRCVR {

void SetMode(const QString& mode) {
    if (mode.isEmpty()) return;
    asked(QStringLiteral("TRCVR.SetMode ") + mode);
}
void SetModeOn(int trx, const QString& mode) {
    if (mode.isEmpty()) return;
    asked(QStringLiteral("TRCVR.SetModeOn %1 ").arg(trx) + mode);
}
void DataFromK3(const QByteArray& reply, int trx) {
    asked(QStringLiteral("TRCVR.DataFromK3 %1 ").arg(trx) + QString::fromLatin1(reply.toHex(' ')));
}

} // namespace TRCVR
