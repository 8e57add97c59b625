/*
 * Writes queued QSL rows as ADIF records. Write opens the file, writes the header, then one Record
 * per row, and commits at the end; Record lets the ADIF writer format the QSO and then adds the
 * received mark and the rig text itself. The overloads without a state take a snapshot and pass it
 * on.
 */
#include "logbook/qsl/QslAdif.h"

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"

namespace QslAdif {

namespace {

const QString kEol = QStringLiteral("\r\n");

QString field(const char* tag, const QString& value) {
    return ADIF::MakeADIFField(QLatin1StringView(tag), value);
}

} // namespace

QString ProposedName(const QString& myCall) {
    QString call = myCall;
    // A slash would read as a directory separator: X/P gives X_P-QSLs.adi.
    return call.replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral("-QSLs.adi");
}

QString RigText(const QString& band, const std::array<QString, 14>& rig) {
    const int b = DXCC::mBandtox(band);
    const QString text = b >= 0 && b < 13 ? rig[std::size_t(b)] : rig[0];
    // The result is empty only when the general text is empty too; Record then writes no notes.
    return text.isEmpty() ? rig[0] : text;
}

QString Record(const QslLabels::QueueRow& row, const std::array<QString, 14>& rig) {
    return Record(row, rig, ADIF::WriterState::snapshot());
}

QString Record(const QslLabels::QueueRow& row, const std::array<QString, 14>& rig,
               const ADIF::WriterState& state) {
    QSO q;
    // Hours are the first two characters of the time and minutes the last two, so 1432 becomes
    // 14:32:00.
    q.DateTime = row.day + QLatin1Char(' ') + row.time.left(2) + QLatin1Char(':') + row.time.right(2) +
                 QStringLiteral(":00");
    q.Callsign = row.call;
    q.Band = row.band;
    q.Mode = row.mode;
    q.rstTX = row.rst;
    q.Manager = row.manager;
    q.SatName = row.satName;
    q.SatMode = row.satMode;
    q.SatRxBand = row.satRxBand;
    q.QRG = row.frequency;
    q.dxcc = std::make_shared<Country>();
    // The card is still to go out: of the paper QSL only whether one came in is written, and
    // the rig text travels as notes.
    QString record = ADIF::MakeADIFQSO(q, state);
    QString extra;
    // X or R in either case means a card came in; any other mark gives N, and an empty one writes
    // no field.
    if (!row.qsl.isEmpty())
        extra += field("qsl_rcvd", row.qsl.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 ||
                                           row.qsl.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0
                                       ? QStringLiteral("Y")
                                       : QStringLiteral("N"));
    const QString notes = RigText(row.band, rig);
    if (!notes.isEmpty()) extra += field("notes", notes);
    // The additions must stand before the end mark to belong to this record. The last mark is
    // sought, so that the same text inside a field is passed over.
    const qsizetype end = record.lastIndexOf(QLatin1String("<eor>"));
    if (end >= 0) record.insert(end, extra);
    return record;
}

bool Write(const QString& path, const std::vector<QslLabels::QueueRow>& rows,
           const std::array<QString, 14>& rig, QString* error, const std::atomic<bool>* stop) {
    // One snapshot serves the header and all records, so the whole file follows the same state.
    return Write(path, rows, rig, ADIF::WriterState::snapshot(), error, stop);
}

bool Write(const QString& path, const std::vector<QslLabels::QueueRow>& rows,
           const std::array<QString, 14>& rig, const ADIF::WriterState& state, QString* error,
           const std::atomic<bool>* stop) {
    AdifFileWriter writer(path, stop);
    if (!writer.open()) {
        if (error) *error = writer.errorString();
        return false;
    }
    writer.writeHeader(state);
    writer.writeText(kEol);
    for (const QslLabels::QueueRow& row : rows) {
        if (stop && stop->load()) break; // the commit refuses a stopped file
        writer.writeText(Record(row, rig, state) + kEol);
    }
    const bool ok = writer.commit();
    if (!ok && error) *error = writer.errorString();
    return ok;
}

} // namespace QslAdif
