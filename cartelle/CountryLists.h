#pragma once

#include "cartelle/ListModel.h"

#include <QString>
#include <QStringList>

#include <vector>

class QObject;

namespace cartelle {

// The lists of the editor's window with their columns, cells, markers and orders. The window shows
// them; loading, the save checks and the writer work on them without a window.
ListModel* newListDXCC(QObject* parent);
ListModel* newListPrefix(QObject* parent);
ListModel* newListCalls(QObject* parent);
ListModel* newListArea(QObject* parent);
ListModel* newListCallsDL(QObject* parent);
ListModel* newListCallsDLOrg(QObject* parent);
ListModel* newListCallsUL(QObject* parent);

// Marker cells and the column of the "Private" box.
inline constexpr int kPrefixMarker = 4;
inline constexpr int kCallsMarker = 5;
inline constexpr int kAreaMarker = 6;
inline constexpr int kCallsPrivate = 4;
inline constexpr int kDLNoDL = 7;
inline constexpr int kDLMarker = 8;

// The four tables of the country data file as the window holds them, and the `template` rows.
struct CountryLists {
    ListModel* dxcc = nullptr;
    ListModel* prefix = nullptr;
    ListModel* calls = nullptr;
    ListModel* area = nullptr;
    QStringList templ;
};

// Reading one table of the country data file into rows ("select * from <table>", fields by
// position into cells 0 .. fields-1). The full-call table's "Private" box comes from the field
// named privat, only when the table has exactly five fields.
enum class LoadResult { Loaded, Missing, NotOpened };
LoadResult LoadTable(const QString& file, const char* table, int fields, std::vector<ListRow>& rows,
                     int privateColumn = -1);
// The `entry` texts of table `template`, in row order; empty when the file or table is missing.
QStringList LoadTemplate(const QString& file);

// The seven checks of a save, in their order; each runs only when those before it passed, marks
// every offending row of its list and leaves the last marked row for the scroll position.
struct SaveCheckResult {
    int failed = 0;          // 0 all passed, else the check's number 1..7
    QString message;         // the failed check's message
    ListModel* list = nullptr;
    int tab = -1;            // the page of that list
    int lastRow = -1;        // the last row the check marked (for an overlap: the earlier row)
};
SaveCheckResult RunSaveChecks(CountryLists& lists);

// Writing the country data file: a new file beside it is built in one transaction; only when it
// is complete is the old file kept under its backup name and the new one renamed over it. On any
// failure the file is left as it was and `message` says why.
struct WriteResult {
    bool ok = false;
    QString message;
    QString backup; // the backup's path, when one was made
    QString copy;   // WriteUnsavedCopy: the new file's path
};
WriteResult WriteCountryFile(const QString& path, const CountryLists& lists);
// Each save keeps the file as it was under a backup name that shows the order,
// "<file>.backup-<yyyyMMdd-HHmmss-zzz>" in UTC (with "-2", "-3", ... for saves within one
// millisecond); the newest kBackupsKept are kept, older ones are removed after a save.
constexpr int kBackupsKept = 5;
QString BackupName(const QString& path);
// The backups of the file that lie beside it, oldest first.
QStringList Backups(const QString& path);

// Keeping lists that cannot be saved now (a quit signal, with nobody there to answer whether to
// quit): they go whole into a new file beside the data file at `path`, a country data file of their
// own that the editor can open, named "<file>.unsaved-<yyyyMMdd-HHmmss-zzz>" in UTC (with "-2",
// "-3", ... when that name is taken). The data file and every other file are left as they are; no
// check of the save runs, the lists are kept as they stand. On failure `message` says why.
WriteResult WriteUnsavedCopy(const QString& path, const CountryLists& lists);
QString UnsavedCopyName(const QString& path);
// The names (without the folder) of the kept copies of unsaved lists that lie beside the data file
// at `path`, in the order they were made; a link or a folder of such a name is none.
QStringList UnsavedCopies(const QString& path);

} // namespace cartelle
