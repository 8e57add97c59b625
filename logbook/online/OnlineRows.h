#pragma once

// The QSO record the exports and uploads hand to the ADIF writers, from a waiting row of the log.

#include "common/records/QSO.h"
#include "logbook/db/DBModul_QslMarks.h"

namespace OnlineRows {

// A satellite field holding the single character of code 0 counts as empty.
inline QString field(const QString& t) {
    return t.size() == 1 && t[0] == QChar(0) ? QString() : t;
}

inline QSO carrier(const DBModul::WaitingQso& r) {
    QSO q;
    q.DateTime = r.datetime;
    q.Callsign = r.callsign;
    q.Band = r.band;
    q.QRG = r.qrg;
    q.Mode = r.mode;
    q.rstTX = r.rsttx;
    q.SatName = field(r.satname);
    q.SatMode = field(r.satmode);
    q.SatRxBand = field(r.satrxband);
    return q;
}

} // namespace OnlineRows
