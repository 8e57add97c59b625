#pragma once

#include <QDate>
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

// One QSO whose paper QSL is due (letter "R" or "W"), as the label printing reads it. A field that
// holds a single NUL character (older files) reads as empty.
struct PaperQslRow {
    qint64 id = 0;
    QString datetime, time, callsign, band, mode, rsttx, qsl, manager, dxcc, satname, satmode, satrxband, qrg;
};

// The QSOs whose paper QSL is due, oldest first. Nothing when no log is set or the select fails.
std::optional<std::vector<PaperQslRow>> PaperQslQueue();

// Marks the paper QSLs of `ids` as sent on `date` (UTC), in one transaction while the Club Log
// modification trigger is dropped, so the marks queue nothing for Club Log: a received card ("R")
// becomes "X", "X" stays "X", anything else becomes "S"; `qsloutdate` becomes the date as
// "YYYY-MM-DD". Ids no longer in the log are passed over. Returns the number marked; nothing when
// the log could not be written (the user has been told, and nothing is marked).
std::optional<int> MarkPaperQSLsSent(const QList<qint64>& ids, const QDate& date);

} // namespace DBModul
