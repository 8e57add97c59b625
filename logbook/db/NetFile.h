#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The net file "NetControl.rsd" in the data folder: one table per net, one row per station that
// has checked in ("(callsign VarChar, name VarChar, qth VarChar, date Varchar, note VarChar,
// PRIMARY KEY(callsign))"). Every operation opens the file, works, commits and lets it go, so the
// file is never held open; only adding a net creates it. A net's name is written as a quoted
// identifier and every value is bound, so no name or call can change what a statement does.
namespace NetFile {

// Where the file lies (it may not exist yet).
QString Path();

// The nets in the order the file keeps them; SQLite's own tables ("sqlite_...") are none. Nothing
// when the file does not exist or cannot be opened; an existing file without nets gives an empty
// list.
std::optional<QStringList> Nets();

enum class AddResult {
    Added,
    EmptyName,    // a name of blanks only: no table without a name
    CannotCreate, // the file did not exist and could not be made
    CannotOpen,   // made, but not opened
    Refused,      // SQLite's own words in `error` (a net of that name, letter case ignored)
};
// Adds the net `name` (blanks at both ends removed), creating the file (mode 0600) when needed.
AddResult AddNet(const QString& name, QString* error = nullptr);
// Drops the net with all its stations and compacts the file; false when nothing was dropped.
bool DeleteNet(const QString& name);

struct Station {
    QString callsign, name, qth, date, note;
};
// The columns a check-in list edits and keeps.
enum class Column { Name, Qth, Date, Note };

enum class Outcome { Done, CannotOpen, Failed };
// The station's row of the net, nothing when it has none (or the file cannot be read).
std::optional<Station> Find(const QString& net, const QString& call);
// Stores one column of the station (its row made first when missing), in one transaction. Failed,
// with the reason in `error`, when the table refuses it or would keep another text than `text`.
Outcome Store(const QString& net, const QString& call, Column column, const QString& text,
              QString* error = nullptr);
// Every station of the net ordered by call sign; nothing when the file cannot be opened or the
// net is gone.
std::optional<std::vector<Station>> Stations(const QString& net);
// Deletes the stations of those calls in one transaction.
Outcome Delete(const QString& net, const QStringList& calls);

} // namespace NetFile
