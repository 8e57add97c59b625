#pragma once

// A QSO as one line of text, every field named, for comparing what two reads gave.
#include "QSO.h"

#include <QString>

namespace fuzz {

inline QString QsoText(const QSO& q) {
    QString out;
    // Line breaks and NUL characters shown, so a report keeps one QSO on one line.
    auto add = [&out](const char* name, QString value) {
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"))
            .replace(QLatin1Char('\r'), QLatin1String("\\r"))
            .replace(QChar(0), QLatin1String("\\0"))
            .replace(QLatin1Char('|'), QLatin1String("\\|"));
        out += QLatin1String(name) + QLatin1Char('=') + value + QLatin1Char('|');
    };
    add("DateTime", q.DateTime);
    add("Callsign", q.Callsign);
    add("Band", q.Band);
    add("rstRX", q.rstRX);
    add("rstTX", q.rstTX);
    add("QRG", q.QRG);
    add("id", QString::number(q.id));
    add("Mode", q.Mode);
    add("note", q.note);
    add("Manager", q.Manager);
    add("QSL", q.QSL);
    add("LotWQSL", q.LotWQSL);
    add("State", q.State);
    add("QSLInDate", q.QSLInDate);
    add("QSLOutDate", q.QSLOutDate);
    add("County", q.County);
    add("Locator", q.Locator);
    add("eQSL", q.eQSL);
    add("QSLmsg", q.QSLmsg);
    add("Iota", q.Iota);
    add("SatMode", q.SatMode);
    add("SatName", q.SatName);
    add("SatRxBand", q.SatRxBand);
    add("Power", q.Power);
    add("Name", q.Name);
    add("QTH", q.QTH);
    add("Prefix", q.Prefix);
    if (q.dxcc) {
        // No entity is written as no entity, however a read spelled it ("dxcc" 0, or none at all).
        const bool none =
            q.dxcc->ADIF <= 0 && (q.dxcc->DXCC.isEmpty() || q.dxcc->DXCC == QLatin1String("??"));
        add("dxcc.DXCC", none ? QStringLiteral("(none)") : q.dxcc->DXCC);
        // And so is its unknown continent: the log's "??" says no more than no continent.
        add("dxcc.Cnt", none && q.dxcc->Cnt == QLatin1String("??") ? QString() : q.dxcc->Cnt);
        add("dxcc.Zone", QString::number(q.dxcc->Zone));
        add("dxcc.ITU", QString::number(q.dxcc->ITU));
        add("dxcc.ADIF", none ? QStringLiteral("(none)") : QString::number(q.dxcc->ADIF));
    }
    return out;
}

} // namespace fuzz
