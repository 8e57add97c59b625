// TRCVR_K3_StandIn: the K3 reply handling, until it is built: each reply is only recorded.
#include "logbook/rig/TRCVR.h"

namespace TRCVR {

void DataFromK3(const QByteArray& reply, int trx) {
    asked(QStringLiteral("TRCVR.DataFromK3 %1 ").arg(trx) + QString::fromLatin1(reply.toHex(' ')));
}

} // namespace TRCVR
