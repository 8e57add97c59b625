#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Bringing a log file of an older schema (versions 1 to 7) up to the current version 8.
//
// Every step works on a connection of its own, never on the program's log, and is all or nothing:
//  - before it touches the file (from version 2 on) it copies the file whole to
//    "YourLogBackup_<old>-<new>.rsd" in the data folder (mode 0600); when the copy fails the step
//    does not run;
//  - it runs in one transaction, adds a table, column, index or trigger only where it is missing,
//    writes the new version last and commits only when everything succeeded;
//  - a failure rolls everything back, so the file stays at its old version and is never used half
//    migrated; the caller refuses to open it.
// Messages that would wait for the user (the database's error text, unknown country keys) are shown
// after the transaction has ended, never inside it.
//
// The opening of a log uses it so: MigrateOneStep(file) (its step off the window's thread,
// MigrationRun); on Current, or Migrated without a restart, it makes the file the program's log
// and goes on with ReadMyInfo, the Club Log set-up,
// CheckDxccChanges, the log list and, last, CalcAllMissingPrefixes; on Refused or Failed it
// leaves no log open and shows the result's message (beeping when asked); after a step that needs
// a restart it shows the message, records the file as the last log and quits.
namespace DBModul {

// The settings-file keys that two steps reset (colours of the cluster windows, the column layouts of
// the log lists). The program hands in its preferences file and main window; without one the steps
// write the logbook's settings file ("TalvorOwn.plist") themselves.
class MigrationPrefs {
public:
    virtual ~MigrationPrefs() = default;
    virtual int GetInteger(const QString& key, int defaultValue) = 0;
    virtual void SetColor(const QString& key, const QString& rrggbb) = 0; // six upper-case hex digits
    virtual void SetInteger(const QString& key, int value) = 0;
    virtual void SetString(const QString& key, const QString& text) = 0;
    virtual void Save() = 0;
    // The main log list takes one of the two layouts at once: `disclosedWidths` when its
    // disclosure triangle is set, otherwise `expandedWidths`.
    virtual void SetLogListWidths(const QString& disclosedWidths, const QString& expandedWidths) = 0;
};
// Not owned; nullptr removes it.
void SetMigrationPrefs(MigrationPrefs* prefs);

// The progress display of the long steps (the shared progress window in the program); called on the
// window's thread, also for a step that runs off it.
class MigrationProgress {
public:
    virtual ~MigrationProgress() = default;
    virtual void Show(const QString& label, int maximum) = 0; // maximum 0: indeterminate
    virtual void SetValue(int value) = 0;
    virtual void Close() = 0;
};
void SetMigrationProgress(MigrationProgress* progress);

// Called with a name at the points where a step could be cut off ("backup", "rows", "version",
// "commit", "committed"), on the step's thread; tests use it to kill the process there. Empty by
// default.
void SetMigrationTestHook(std::function<void(const char* point)> hook);

// What a file claims to be, read from its `prefs` rows `appname` and `dbversion`.
enum class LogFileKind {
    CannotOpen,         // not readable as an SQLite database
    NotALog,            // no marker, another marker, or the marker cannot be read
    VersionNotReadable, // the version row cannot be read
    VersionNotFound,    // no version row
    NotCompatible,      // a version text this program does not know
    Log,                // a log of `version` 1 to 8
};
struct LogFileVersion {
    LogFileKind kind = LogFileKind::CannotOpen;
    int version = 0;
    QString dbMessage; // the database's message for CannotOpen
};
LogFileVersion ReadLogVersion(const QString& file);

// The single steps. Each returns true when the file is at the new version afterwards.
bool Update1_2(const QString& file);
bool Update2_4(const QString& file);
bool Update3_4(const QString& file);
bool Update4_5(const QString& file);
bool Update5_6(const QString& file);
bool Update6_8(const QString& file);
bool Update7_8(const QString& file);

// What the opening of a log does with a file: validate it and run the step its version needs.
// 5 to 6 goes on to 8 at once, so no version-6 log is ever handed on. On the calling thread; the
// program's opening runs the step off the window's thread (VersionCheck, then MigrationRun).
struct MigrationResult {
    enum Outcome {
        Current,  // version 8: open it
        Migrated, // a step ran; see restartNeeded
        Failed,   // a step failed: the file is unchanged at `fromVersion`; leave no log open, as for
                  // a refused file, and show `message` (the step has shown the database's own)
        Refused,  // not a log, or a version this program cannot use; do not open it
    };
    Outcome outcome = Refused;
    int fromVersion = 0;
    int toVersion = 0;
    // After the steps from versions 1 to 4 the program asks for a restart and quits; the next start
    // opens the file again and runs the next step.
    bool restartNeeded = false;
    bool beep = false;
    QString message; // what to tell the user (empty: nothing)
};
MigrationResult MigrateOneStep(const QString& file);
// Its two halves. The check, which reads a few rows: the result when the file is refused or
// current; none when a log of an older version needs a step, `version` then set to it.
std::optional<MigrationResult> VersionCheck(const QString& file, int& version);
// The step a log of `version` (1 to 7) needs, its passwords already in the store.
MigrationResult StepFrom(const QString& file, int version);
// Whether a step runs now, on any thread: a compaction holds meanwhile (the step copies the file
// into its backup, then rewrites it).
bool StepUnderWay();

// The backup file of the step from `from` to `to`, in the data folder.
QString BackupFile(int from, int to);
// Every backup file of a step that lies in the data folder, whatever log it was made from.
QStringList BackupFiles();

// Text rules of the steps, on one note. Each returns true when it changed the note.
// The IOTA reference follows the word "iota": two letters, "-", three digits ("EU-005").
bool TakeIotaFromNote(QString& note, QString& iota);
// The county follows the label "county:".
bool TakeCountyFromNote(QString& note, QString& county);

// The two fills of the step from version 6, on a file of its own (one transaction each).
void CalcAllPrefixes(const QString& file);
void FillCountyFromNote(const QString& file);
// Fills `iota` from the country table where it is empty.
void UpdateIota(const QString& file);

} // namespace DBModul
