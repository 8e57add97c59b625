#include "cartelle/DxCalls.h"

#include "cartelle/CountryLists.h"
#include "common/records/DXCC.h"

#include <QHash>
#include <QSet>

namespace cartelle::DxCalls {

namespace {

QString entryKey(const QString& call, const QString& key) {
    return call.toCaseFolded() + QChar(0x1f) + key.toCaseFolded();
}

} // namespace

void FillDownloaded(ListModel& org, const QString& content) {
    std::vector<ListRow> rows;
    const QStringList pieces = content.split(QStringLiteral("\r\n"));
    for (const QString& piece : pieces) {
        if (piece.size() < 43 || piece.size() > 74) continue;
        const QStringList fields = piece.split(QLatin1Char(','));
        ListRow r;
        r.cells.resize(org.CellCount());
        for (int f = 0; f < 7 && f < fields.size(); ++f)
            r.cells[f] = f == 2 ? DXCC::AdifToDXCC(qint32(leadingNumber(fields[f]))) : fields[f];
        rows.push_back(std::move(r));
    }
    org.SetRows(std::move(rows));
}

void InitDlList(ListModel& dl, const ListModel& org, const ListModel& calls, const QList<qint32>& ignore) {
    QSet<QString> local, localCalls;
    for (int r = 0; r < calls.RowCount(); ++r) {
        local.insert(entryKey(calls.Cell(r, 0), calls.Cell(r, 1)));
        localCalls.insert(calls.Cell(r, 0).toCaseFolded());
    }
    const QSet<qint32> ignored(ignore.begin(), ignore.end());
    std::vector<ListRow> rows;
    for (int r = 0; r < org.RowCount(); ++r) {
        if (local.contains(entryKey(org.Cell(r, 1), org.Cell(r, 2)))) continue;
        ListRow row;
        row.cells.resize(dl.CellCount());
        for (int c = 0; c < 7; ++c)
            row.cells[c] = org.Cell(r, c);
        if (ignored.contains(qint32(leadingNumber(org.Cell(r, 0))))) row.checks |= 1u << kDLNoDL;
        // Left in the list, a call held locally is held under another country.
        if (localCalls.contains(org.Cell(r, 1).toCaseFolded())) row.cells[kDLMarker] = QStringLiteral("X");
        rows.push_back(std::move(row));
    }
    dl.SetRows(std::move(rows));
}

void InitUlList(ListModel& ul, const ListModel& calls, const ListModel& org) {
    QSet<QString> remote;
    for (int r = 0; r < org.RowCount(); ++r)
        remote.insert(entryKey(org.Cell(r, 1), org.Cell(r, 2)));
    std::vector<ListRow> rows;
    for (int r = 0; r < calls.RowCount(); ++r) {
        if (calls.CellCheck(r, kCallsPrivate)) continue;
        if (remote.contains(entryKey(calls.Cell(r, 0), calls.Cell(r, 1)))) continue;
        ListRow row;
        row.cells = {calls.Cell(r, 0), calls.Cell(r, 1), calls.Cell(r, 2), calls.Cell(r, 3)};
        rows.push_back(std::move(row));
    }
    ul.SetRows(std::move(rows));
}

QByteArray UploadLine(const QString& call, const QString& key, const QString& from, const QString& until,
                      const QString& myCall, const QDate& utcDate) {
    const QStringList fields = {call, QString::number(DXCC::GetAdifNumber(key)), from, until, myCall,
                                utcDate.toString(QStringLiteral("yyyy-MM-dd"))};
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray UploadBody(const ListModel& ul, const QString& myCall, const QDate& utcDate) {
    QByteArray file;
    for (int r = 0; r < ul.RowCount(); ++r)
        file += UploadLine(ul.Cell(r, 0), ul.Cell(r, 1), ul.Cell(r, 2), ul.Cell(r, 3), myCall, utcDate);
    QByteArray body;
    body += QByteArray("--") + kBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"thefile\"; filename=\"DXcalls.txt\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += file + "\r\n";
    body += QByteArray("--") + kBoundary + "--\r\n";
    return body;
}

} // namespace cartelle::DxCalls
