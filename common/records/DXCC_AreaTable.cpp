// SQL text outside logbook/db: this is the country data file's own reader, which sits below the log
// database and is shared with the country-list editor.
#include "common/records/DXCC_AreaTable.h"

#include "common/platform/Paths.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

namespace DXCC {

namespace {

QString text(SQLite::Statement& q, int column) {
    return QString::fromUtf8(q.getColumn(column).getText());
}

} // namespace

std::optional<QList<AreaRow>> ReadAreas(const QString& file) {
    const QString path = file.isEmpty() ? Paths::dataFile(QStringLiteral("DXCC.rsd")) : file;
    std::optional<SQLite::Database> db;
    try {
        // Read-only: the logbook never creates or writes the country data file.
        db.emplace(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        db->exec("select count(*) from sqlite_master"); // a file that is no database fails here
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
    QList<AreaRow> rows;
    try {
        SQLite::Statement q(*db, "select dxcc, area, zone, itu, cnt, locator from area order by rowid");
        while (q.executeStep())
            rows.append({text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5)});
    } catch (const SQLite::Exception&) {
        return QList<AreaRow>{};
    }
    return rows;
}

} // namespace DXCC
