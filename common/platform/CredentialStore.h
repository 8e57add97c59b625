#pragma once

#include <QString>

#include <functional>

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
// All calls wait for the store's answer with a local event loop (timers and painting go on), for
// up to kTimeoutMs; a store that shows a prompt may take that long. Once the program's quit has
// come (ProgramQuit: begun, or asked for by a signal), every call, the one waiting then and those
// after it, waits only until kQuitWaitMs after that moment: the quit ends within its bound
// whatever the store does. Input is held meanwhile: only that of the asking window when the
// program installed a hold (setInputHold), else all of it. Never call them while a database
// transaction is open or while a record set is being walked: the loop delivers other events, and
// with a hold also other windows' clicks and keys. A call that gives up leaves its request with
// the store: the answer, when it comes, is dropped safely (a late write is then in the store).
namespace CredentialStore {

// How long a call waits for the store's answer, and how long all calls wait together once the
// program's quit has come.
constexpr int kTimeoutMs = 30000;
constexpr int kQuitWaitMs = 2000;

enum class Status {
    Ok,       // read or written
    NotFound, // the store answered, and holds no such item
    Failed,   // the store refused or is not there (no session bus, locked, ...)
};

struct ReadResult {
    Status status = Status::Failed;
    QString text;  // the secret when status is Ok
    QString error; // the store's message when status is Failed
};

// The service name every item of the programs is stored under: "Talvor", or what the environment
// variable TALVOR_KEYRING_SERVICE names. The test programs name one of their own for each run
// (its children inherit it), so that programs sharing one keyring never read each other's items.
QString service();

// The item key of a log file's secret (see the naming rule above).
QString logItemName(const QString& logFile, const QString& entry);

ReadResult read(const QString& key);

// Stores `text` as a text secret under `key`, replacing whatever the item held (a binary item of
// the same key is removed first: text and binary secrets are separate items); an item that holds
// the text already is left as it is. On failure returns
// false and puts the store's message into `error` when given.
bool write(const QString& key, const QString& text, QString* error = nullptr);

// Removes the item; a missing item counts as removed.
bool remove(const QString& key, QString* error = nullptr);

// Called with true when a call has waited for a while (the program shows a note: "waiting for the
// keyring") and with false when the wait ends. Empty: nothing is shown.
void setWaitNote(std::function<void(bool waiting)> note);
// Called with true when a call begins to wait and with false when it ends (nested calls nest):
// the program keeps back the input of the window the call came from, and the call's loop lets
// every other window's input through. Empty: all input waits with the call.
void setInputHold(std::function<void(bool waiting)> hold);
// How many answers came after their call had given up (for the log and the tests).
int lateAnswers();

} // namespace CredentialStore
