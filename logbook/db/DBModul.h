#pragma once

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/db/DBModul_LogQueries.h"
#include "logbook/db/LogDatabase.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QObject;

// The log database: the program's log file (an SQLite database of schema version 8), its Club Log
// change queue, the QSO store, the per-country worked and confirmed cache and the log lists.
//
// One log at a time, DBase(). Every operation connects it first (OpenDB), works, commits and closes
// it again, so between operations the file is closed and may be copied or replaced. Nothing here
// runs an event loop while a transaction is open. Operations that write report a failure to the
// user (through the Notifier) and to their caller (false).
namespace DBModul {

// --- Connection ----------------------------------------------------------------------------------

// The program's log, or nullptr when none is set.
LogDatabase* DBase();
// Makes `file` the program's log (disconnected); the log set before is closed and released.
void SetDBase(const QString& file);
// No log (after a failed migration, and in tests).
void ClearDBase();
// Back to the state at program start: no log, no windows, default settings, empty list statement.
void Reset();

// True when the log is connected and may be used. Shows "Can't open log file!" with the database's
// message when a set log cannot be connected; says nothing when no log is set.
bool OpenDB();
// When the last operation on `database` failed: beep, show "Database error:" and its message, true.
bool Error(LogDatabase& database);
bool Error();
// The same for a failed statement inside a transaction: rolls back first, so no message box waits
// while the transaction is open.
bool ErrorRollback(LogDatabase& database);
// One select on the log, every outside value a placeholder bound from `values`. The connection
// stays open. Nothing when no log is set ("You haven't selected a database yet!"), the log cannot be
// connected, or the select fails (shown only with Settings().QueryDiagnostics).
std::optional<RecordSet> Query(const QString& sql, const Values& values = {});
// The same select, the log disconnected again afterwards: for callers between operations, which
// never close the store's connection themselves.
std::optional<RecordSet> QueryOnce(const QString& sql, const Values& values = {});
// One row of a select stepped through by ForEachRow, valid only while it is handed out.
class RowView {
public:
    virtual ~RowView() = default;
    // The column's text as RecordSet::text gives it ("" for NULL).
    virtual QString text(int column) const = 0;
    // The column's stored bytes as UTF-8 (empty for NULL), read without a copy; nothing for a
    // column holding a real number, whose text Qt writes otherwise than SQLite.
    virtual std::optional<std::string_view> utf8(int column) const = 0;
};
// A select on the connection `database` (a thread's own, which shows nothing), `values` bound to
// the placeholders, its rows handed one by one to `row` instead of being kept: for a caller that
// condenses a whole log (the import's duplicate keys). False, with the error on `database`, where
// the select fails or `stop` is set before its last row.
bool ForEachRowOf(LogDatabase& database, const QString& sql, const std::function<void(const RowView&)>& row,
                  const std::atomic<bool>* stop = nullptr, const Values& values = {});
// Rows of `logbook`; 0 without a log.
qint64 CountQSOs();

// What the main log list shows is one of the named queries of DBModul_LogQueries.h.

// --- Log file format ------------------------------------------------------------------------------

constexpr int kSchemaVersion = 8;
// The columns of `logbook` in table order (33) and of `aux` (4).
const QStringList& LogbookColumns();
const QStringList& AuxColumns();
// The schema statements of a version-8 log file, in the order they are run: first the tables and
// indexes whose failure stops the creation, then those (Call2Idx, the three triggers) whose failure
// is shown and passed over.
const QStringList& SchemaStatements();
const QStringList& OptionalSchemaStatements();
// Writes the whole schema and the initial `prefs` rows into the connected, empty `database` and
// commits. False (after showing why) when a table, an index or a row cannot be written.
bool WriteLogSchema(LogDatabase& database);

// Asks for a file name ("Log" proposed) and creates the log file "<name>.rsd" there, with mode
// 0600; it becomes the program's log, the main window's title and the preferences' LogName.
// Nothing when the dialog is cancelled or the file cannot be written.
std::optional<QString> CreateDB();
// The same for a chosen name (".rsd" is appended in every case).
std::optional<QString> CreateDBFile(const QString& chosenPath);

// --- Club Log change queue ------------------------------------------------------------------------

void DisableModTrigger();
void EnableModTrigger();
// Removes the queue rows above the largest QSO id, except queued deletions ('D', 'DS'): in the
// window's log, or through another connection on it.
void CheckAuxTable();
void CheckAuxTable(LogDatabase& db);
// Sets one column (`clublog`, `cladif` or `arrl`) of the queue row of a QSO id; "Clublogerror 3"
// when the row is missing. Leaves the connection open. False when nothing was written.
bool UpdateFieldInAux(const QString& column, const QString& id, const QString& value);
// The forms of the triggers that the opening of a log puts in place: the deletion trigger that
// keeps call, band and time of a deleted QSO, queued deletions back to 'D', and the conditional
// change trigger. Part of the Club Log initialisation at every opening.
void PrepareQueueTriggers();

// --- Country status cache -------------------------------------------------------------------------

// The 48-character status of a country key / of a call, computed from the log; "" when no QSO.
QString GetDXCCInfoString(const QString& key);
QString GetCallInfoString(const QString& call);
// The cached status of a key; "" when it has none.
QString GetDXCCInfo(const QString& key);
// Recomputes the cached status of a key (not "??" or ""): row added, changed or removed.
void UpdateDX(const QString& key);
// UpdateDX for every entry of the country list, at once on the window's connection (a small log,
// the tests); the program renews a log's statuses off the window's thread (StatusRenewal).
void RenewDX();
// Resolves the country of one QSO again and refreshes the old and the new country.
void UpdateDXCC(qint64 id, bool withZones);
// Resolves the country of every QSO of the open log again and rebuilds the cache, off the window's
// thread (the Recount of `owner`, DBModul_Recount.h): `view` (may be null, lives as long as
// `owner`) hears of it on the owner's thread, and `done` runs there once it has ended. A cancel or
// a quit leaves the log and the cache as they were; otherwise both are rewritten in one
// transaction. False (nothing started) while the owner's recount runs.
bool ReCalcAllDXCCs(bool keepZones, RecountView* view, QObject* owner, std::function<void()> done = {});
// The status string of a set of QSO rows (band, mode, qsl, lotwqsl), for whoever builds one itself.
class StatusBuilder {
public:
    void Add(const QString& band, const QString& mode, const QString& qsl, const QString& lotwqsl);
    // QSOs of one band and mode text of which any is confirmed on paper / by LoTW.
    void Add(const QString& band, const QString& mode, bool paper, bool lotw);
    // The same for a band index 1 to 12 and a mode class 1 to 3.
    void AddCell(int bandIndex, int modeClass, bool paper, bool lotw);
    // Takes in the cells of a status string (as Text() writes it, or all dots); false, with
    // nothing taken, for any other text.
    bool AddText(const QString& status);
    // Puts `letter` ('W', 'P', 'L', 'X', or 0 for none) in a cell, whatever it held.
    void SetCell(int bandIndex, int modeClass, char letter);
    bool IsEmpty() const { return !any_; }
    QString Text() const; // "" when nothing was added
    // Whether `text` is just `letter`, in either case.
    static bool sameLetter(const QString& text, char letter);
private:
    char cells_[12][3] = {};
    bool any_ = false;
};

// --- Saving and updating --------------------------------------------------------------------------

// Every writer of QSOs below refreshes the cached status of the countries it touched in the same
// transaction as the QSOs: the file never holds a QSO that its country's status does not count.

// Inserts one QSO and commits. False (after telling the user) when it did not reach the file.
bool SaveQSOtoLog(const QSO& qso);
// Inserts all QSOs in one transaction; any failure rolls back all of them. True for an empty list.
// With real-time upload on, a save that stored QSOs starts the Club Log upload of the new QSOs,
// unless it is one batch of several (Upload::Later): their run starts it once, after the last.
enum class Upload { Start, Later };
bool SaveAllQSOsToLog(const QSO* qsos, std::size_t count, Upload upload = Upload::Start);
inline bool SaveAllQSOsToLog(const std::vector<QSO>& qsos, Upload upload = Upload::Start) {
    return SaveAllQSOsToLog(qsos.data(), qsos.size(), upload);
}
// What one batch of an import did.
struct BatchSave {
    std::size_t handled = 0;          // QSOs of the batch, from its first, that the save took on
    std::size_t stored = 0;           // of those, now in the log
    std::vector<std::size_t> refused; // of those, in order: QSOs the log refused, each alone
    bool logFailed = false;           // the log itself failed: nothing of the batch is in it
    QString error;                    // the database's text of the first failure ("" for none)
};
// What a save reads of the program's state: the country tables (the entity numbers of the status
// rows it adds) and the date order (the display date of each row). A save on the main thread takes
// them as they stand; a save on another thread (an import's writer) takes the value with it and
// reads them as they stood, whatever the window loads or sets meanwhile.
struct SaveState {
    DXCC::TablesSnapshot tables;
    RecordsSettings settings;
    // Everything as it stands now. On the main thread.
    static SaveState snapshot();
};
// Saves one batch of an import in one transaction, as SaveAllQSOsToLog does, and tells nobody:
// the import says once what went wrong in all its batches. A QSO the log refuses on its own (a
// constraint or a trigger of the file's) loses only itself; the others of the batch are stored.
// Any other failure (a full disk, a file that cannot be written or connected) stores nothing of
// the batch. The Club Log upload is the caller's, after its last batch.
BatchSave SaveQSOBatch(const QSO* qsos, std::size_t count);
// The same through `log`, a connection of a thread's own on the log's file (the window's
// connection is not touched), by the state that thread took with it. After every whole
// kPortionQSOs QSOs, `enough()` may end the transaction early (the window waits for the log, a
// quit, a transaction long enough): the QSOs after those are not handled.
constexpr std::size_t kPortionQSOs = 1000;
BatchSave SaveQSOBatch(LogDatabase& log, const QSO* qsos, std::size_t count, const SaveState& state,
                       const std::function<bool()>& enough);
// Rewrites the row `id` from the edited QSO and refreshes the old and the new country.
bool UpdateQSOinLog(qint64 id, QSO& qso);

// --- Deleting, field updates and upkeep -----------------------------------------------------------

// Asks, then deletes one QSO. False when it was not deleted (cancelled, missing or failed).
bool DeleteQSO(qint64 id);
// Deletes the QSOs in one transaction (all or none) and refreshes the given keys and those of the
// deleted QSOs.
bool DeleteQSOs(const std::vector<qint64>& ids, const QStringList& keys);
// Sets one column of `logbook` (never `id`); an unknown column is refused. Leaves the cache to the
// caller, who refreshes each country once after a run of updates.
bool UpdateField(const QString& column, qint64 id, const QString& value);
// The frequency and mode of the latest QSO into the QSO form.
void SetLastBand();
// Rewrites every display date after a change of the date format.
void ReNewDate();

// --- Log lists ------------------------------------------------------------------------------------

void LogQuery();
int LogCallQuery(const QString& call);
void SearchLogQuery(const Statement& statement);
void SearchForQSLIn(const QString& call);
// The count line of the main window.
QString CountLine(qint64 inLog, int shown);
// The main list's select for a view mode of the log list (0 the whole log, 1 this UTC year, 2 this
// and the last, 3 to 5 the latest 1000, 5000 and 10000 QSOs), newest first; the first instant of the
// year is a bound value. Empty for any other mode.
Statement ViewModeQuery(int viewMode, int utcYear);

} // namespace DBModul
