#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// Secrets (service passwords) live in the platform's credential store, never in a file: on Linux
// the Secret Service (gnome-keyring, KWallet) through QtKeychain.
//
// Item naming rule, for every secret that belongs to a log file:
//   service  "Talvor"
//   key      "<entry>|<log file>", where <entry> is the setting's fixed name (as the log's settings
//            table names it, e.g. "lotwpassword") and <log file> is the log file's absolute, clean
//            path (symbolic links resolved when the file exists).
// Entry names are fixed identifiers without "|", so the first "|" splits a key unambiguously and
// two log files, or two entries of one file, never share an item. Use logItemName() to build the
// key; every later password of a log goes the same way. Secrets that belong to the program rather
// than to a log use a key without "|".
//
// A read asks the store and goes on: its answer comes to a handler on the window's thread, from
// the event loop (the store's client works asynchronously over D-Bus), while the windows take what
// the operator types as typed. Where a caller needs secrets before it can go on, it continues in
// the handler of readThen, where known() of those keys answers at once with what the store said,
// so code written for an answer in hand runs unchanged and waits for nothing. Nothing here waits
// for the store: a test that needs a value in hand asks testing/KeyringInHand.h.
//
// The program's writes and removals are handed over with writeLater/removeLater and go on: the
// window closes at once and a refusal is told afterwards; the quit waits for what is still out
// through afterWrites. The store's client runs its jobs one after another, so the calls here go to
// it one at a time, in the order they were made, and each call's bound (kTimeoutMs: a store that
// shows a prompt may take that long) counts from when the store was asked, not from when the call
// was queued behind others. Once the program's quit has come (ProgramQuit: begun, or asked for by
// a signal) a read ends by kQuitWaitMs after that moment, and so does a write or removal unless
// the quit waits for it: while an operator's quit waits for the writes (afterWrites) they have up
// to kQuitKeepWaitMs after the quit (a store that shows its unlock prompt then is answered by the
// operator who is there); after a quit signal, only up to kQuitWaitMs after the signal, as nobody
// may be there. A call that gives up leaves its request with the store: the
// answer, when it comes, is dropped safely (a late write is then in the store).
namespace CredentialStore {

// How long a call waits for the store's answer from when the store was asked; how long the calls
// wait together once the program's quit has come (the writes: once a quit signal has come); and how
// long the writes handed over wait at an operator's quit.
constexpr int kTimeoutMs = 30000;
constexpr int kQuitWaitMs = 2000;
constexpr int kQuitKeepWaitMs = 30000;

enum class Status {
    Ok,       // read or written
    NotFound, // the store answered, and holds no such item
    Failed,   // the store refused or is not there (no session bus, locked, ...)
};

struct ReadResult {
    Status status = Status::Failed;
    QString text;  // the secret when status is Ok
    QString error; // the store's message when status is Failed
    // The value is one a write handed over holds for the program meanwhile: the store has not
    // confirmed it yet (it may still refuse, or never answer). Whoever takes a copy out of a file
    // waits for that write's own answer instead.
    bool handedOver = false;
};

// The service name every item of the programs is stored under: "Talvor", or what the environment
// variable TALVOR_KEYRING_SERVICE names. The test programs name one of their own for each run
// (its children inherit it), so that programs sharing one keyring never read each other's items.
QString service();

// The item key of a log file's secret (see the naming rule above).
QString logItemName(const QString& logFile, const QString& entry);

// Asks and goes on: `done` gets the answer once, on the window's thread from the event loop (a
// failure when the store is not there, did not answer within the bound or the quit's bound
// passed), and never once `context` is gone (null: no context to outlive).
void read(const QString& key, QObject* context, std::function<void(const ReadResult& result)> done);
// What the program has in hand for `key` without asking the store: the value a write handed over
// meanwhile (marked handedOver), else what the store answered for one of the keys of the readThen whose handler runs
// now; nothing otherwise. What code in a readThen handler reads its keys with.
std::optional<ReadResult> known(const QString& key);
// Reads every one of `keys` without waiting and then runs `then`, once, as read(key, context, ...)
// hands on its answers; during `then` known() of one of the keys answers at once with what the store
// said (a write or removal of it meanwhile keeps that in step). With no keys `then` runs at once.
void readThen(const QStringList& keys, QObject* context, std::function<void()> then);

// Stores `text` as a text secret under `key`, replacing whatever the item held (a binary item of
// the same key is removed first: text and binary secrets are separate items; an item that holds
// the text already is left as it is; a write counts as done once a read gives the text back, since
// a keyring whose prompt was cancelled answers the write as done and keeps nothing), or removes the
// item (a missing one counts as removed). The
// store's asynchronous jobs do the work and `done` gets the outcome once, on the window's thread
// from the event loop (false and the store's message on failure), bounded as above; never once
// `context` is gone (null: no context), though the write itself goes on. Until the store has
// answered, every read of `key` answers with the value handed over, so nothing the operator typed
// goes missing meanwhile; calls for one key reach the store in the order they were made. An empty
// `text` is no item: writeLater removes it.
using Done = std::function<void(bool ok, const QString& error)>;
void writeLater(const QString& key, const QString& text, QObject* context, Done done);
void removeLater(const QString& key, QObject* context, Done done);
// How many writes and removals handed over are still out (for the quit and tests).
int writesOut();
// Runs `then` once none of them is out any more: at once when none is, else as the last one has
// its answer (the store's, or its bound's: once a quit has come, within the quit's) and its handler
// has returned (a box one shows holds it; a quit signal closes that box); never once `context` is
// gone (null: no context). The quit hands its last keys over and ends so.
void afterWrites(QObject* context, std::function<void()> then);

// What the store did not keep at a quit nobody was there to be told of (a quit signal): lines that
// name what was not kept and why, never a secret, recorded in the preferences folder so that the
// next start says them. takeWordsOfLastRun reads them once: the record goes as it is read (empty
// when there is none).
void keepWordForNextStart(const QStringList& lines);
// A whole message of the keyring's that a quit signal closed unread (one text, never a secret in
// it), kept in the same record and said by itself at the next start.
void keepMessageForNextStart(const QString& text);
// The lines of what was not kept; `messages`, when given, gets the whole messages kept (each once).
QStringList takeWordsOfLastRun(QStringList* messages = nullptr);
// The record's file (for the tests).
QString wordsFile();

// Runs `then` once, on the window's thread, when the keyring says one of its collections is
// unlocked now (the operator opened it after a read it did not give); never once `context` is
// gone (null: no context). For what was not read: the reader asks again then, once. The watch on
// the Secret Service starts with the first such wish and ends with the unlock that runs them (or
// the program's end); a lock, or a change that leaves the collection locked, runs nothing.
void afterUnlock(QObject* context, std::function<void()> then);
// Whether the watch is on now (for the tests).
bool watchingForUnlock();

// Called with true when a call has been out for a while (the program shows a
// note: "waiting for the keyring") and with false when none is out any more. Empty: nothing is
// shown.
void setWaitNote(std::function<void(bool waiting)> note);
// How many answers came after their call had given up (for the log and the tests).
int lateAnswers();

} // namespace CredentialStore
