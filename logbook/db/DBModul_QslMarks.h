#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The QSOs that wait for LoTW or eQSL, and the marks of those that went out. The marks are one
// transaction and touch only the ids given, so a QSO logged while a file was written or mailed is
// never marked as sent with it.
namespace DBModul {

enum class QslService { LoTW, EQSL };

// One waiting QSO as the exports and uploads write it.
struct WaitingQso {
    qint64 id = 0;
    QString datetime, callsign, band, qrg, mode, rsttx, note, satname, satmode, satrxband, letter;
};

// LoTW: letter "W"; eQSL: "W" or "R"; in the order the log returns them. Nothing when no log is set
// or the select fails.
std::optional<std::vector<WaitingQso>> WaitingQSOs(QslService service);

// Marks the QSOs of `ids` that still wait as sent, in one transaction: LoTW "W" becomes "S"; eQSL
// "R" becomes "X" and "W" becomes "S". Returns the number marked; nothing when the log could not be
// written (the user has been told, and nothing is marked).
std::optional<int> MarkQSLsSent(QslService service, const QList<qint64>& ids);

} // namespace DBModul
