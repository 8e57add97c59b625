#pragma once

// A log file of the sibling QSO program, as that program writes it: table `prefs` with the marker
// row and table `logbook` with the given rows.

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QString>

#include <string>

// `rows`: the values of an insert into logbook(callsign, datetime, band, mode, qrgtx, qrgrx, rstrx,
// rsttx), such as "('G4XYZ','2011-03-05 14:25:37','20m','CW','14025.5','','579','599')"; empty for
// none. Without `withLogbook` the file has no table `logbook`.
inline QString WriteSiblingLog(const QString& path, const char* marker, const char* rows,
                               bool withLogbook = true) {
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("create table prefs(entry text, value text)");
    SQLite::Statement m(db, "insert into prefs values('AppName', ?)");
    m.bind(1, marker);
    m.exec();
    db.exec("insert into prefs values('Version', '2.1')");
    if (!withLogbook) return path;
    db.exec("create table logbook(id integer primary key, callsign text, datetime text, band text, mode text,"
            " qrgtx text, qrgrx text, rstrx text, rsttx text, note text)");
    if (rows && *rows)
        db.exec(
            std::string(
                "insert into logbook(callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx) values") +
            rows);
    return path;
}
