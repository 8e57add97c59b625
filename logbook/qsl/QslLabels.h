#pragma once

#include "common/records/ExCall.h"
#include "logbook/db/DBModul_QslMarks.h"

#include <QDateTime>
#include <QString>

#include <vector>

// The paper QSL queue turned into labels: one queue row per QSO, grouped per recipient (the QSL
// manager or the station), station worked and own call used, into labels of at most so many rows,
// in bureau order. Labels are records, so no text of a QSO (a manager "DL1ABC#2") can shift the
// fields of another.
namespace QslLabels {

// One QSO of the queue, as the print window lists it.
struct QueueRow {
    qint64 id = 0;
    QString date;     // display date in the user's order
    QString time, call, band, mode, rst, qsl, manager;
    QString key;      // the stored entity prefix; after BureauKeys the bureau sort key
    QString myCall;   // the own call valid at the QSO's date-time
    bool placed = false;
    QString day;      // UTC date "YYYY-MM-DD"
    QString satName, satMode, satRxBand, frequency;
    QDateTime at;     // the QSO's date-time (UTC)
    bool isSatellite() const { return !satName.isEmpty(); }
};

// One QSO row of a label.
struct LabelRow {
    QString date, time, band, mode, rst;
};

struct Label {
    QString key, manager, call, myCall;
    std::vector<LabelRow> rows;
    QString satelliteLine; // "via:AO-7 Mode:B TX:2m RX:70cm", only on a satellite label
    // The label as one text (head fields by "#", rows introduced by "*"): the order of labels.
    QString text() const;
};

// "2010-12-12" as "12-Dec-2010" (English month names).
QString QSLDate(const QString& day);
// The call-area digit of a USA call: its second character when a digit, else the third (0 when
// that is none).
int GetWNumber(const QString& call);
// The own call at `at`: the first former call whose period holds it, else `myCall`.
QString GetMyCall(const QDateTime& at, const std::vector<ExCall>& excalls, const QString& myCall);
// The report sent as the label shows it: as stored for "FSK441", "JT…" and "WSPR", else its whole
// number ("" for none or 0).
QString Report(const QString& mode, const QString& rst);

// A queue row from a due QSO of the log; the manager only with `printManager`.
QueueRow FromLog(const DBModul::PaperQslRow& qso, bool printManager, const std::vector<ExCall>& excalls,
                 const QString& myCall);

// Replaces each row's stored prefix by its bureau sort key, resolving manager and home calls at
// `reference`: the entity prefix (the USA's with its call area, "A" after area 4 for a call whose
// second character is no digit) followed by the recipient's call.
void BureauKeys(std::vector<QueueRow>& rows, const QDateTime& reference);

// Groups the rows into labels of at most `qsoLines` rows (a satellite QSO on its own label, with
// its satellite line where the label has room), marks every row placed and sorts the labels in
// bureau order.
std::vector<Label> Group(std::vector<QueueRow>& rows, int qsoLines);

} // namespace QslLabels
