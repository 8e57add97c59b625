#pragma once

// Where the settings window's values come from besides the settings keys, and where its secrets
// go: the main window's running values, the open log's former calls, the Club Log module, the
// cluster node list, and the credential store (mail, QRZ, HamQTH and node passwords).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class plist;
class plistDict;
class QWidget;
class WinConfig;

namespace WinConfigSources {

// The main window's transceiver button caption (1 or 2); nothing when there is no main window.
std::optional<QString> trxCaption(int trx);
// The station value of the open log shown in `control` (EditMyCall, EditOp, EditLocator).
QString station(const QString& control);
// Fills one LoTW, eQSL, signing or Club Log control from the main window or the Club Log module.
void showStation(QWidget* widget, const QString& control);
// The distance unit the program uses.
int distancesIn();
// The aural alert mode the main window uses (without one, the key's value).
int soundMode(plistDict& root);
// CW memory n (1 to 8) as the main window holds it (without one, the key's value).
QString cwText(int n, plistDict& root);

void loadExCalls(QWidget* list);
// Writes the list's rows as the log's former calls (nothing without an open log).
void saveExCalls(QWidget* list);

// The node list from "Cluster", each node's password from the credential store (or an older
// entry's fifth field).
void loadNodes(QWidget* list, plistDict& root);
// Rebuilds "Cluster" from the list with empty password fields; the passwords go to the store,
// except those the window shows as it opened with them.
void saveNodes(WinConfig& w, QWidget* list, plistDict& root);
// The passwords the node list shows, by each node's store key.
QHash<QString, QString> nodeSecrets(QWidget* list);

enum class Secret { None, Mail, QRZ, HamQTH };
// The window's password field of a secret.
QString fieldName(Secret s);
// The credential item of a secret (the name its other readers use too).
QString itemName(Secret s);
// The older settings key that held it Base64-encoded.
QString olderKey(Secret s);
// The keyring items the window shows: the mail and look-up passwords, the open log's while the
// start-up's read of them is out, and each node's of the list.
QStringList secretKeys(WinConfig& w);
// Fills the password fields and the node list's passwords from the keyring's answers (inside a
// readThen of secretKeys): a field the operator typed in meanwhile keeps what was typed; no group
// is marked changed by it.
void showSecrets(WinConfig& w);
// The secret from the store; when the store holds none, the older key's value decoded. Reads only:
// the opening leaves the file as it was.
QString readSecret(Secret s, plistDict& root);
// Stores the secret (an empty one removes the item) unless its field shows it as the window
// opened with it; once the store holds it, the older key goes from the file.
// The store answers after the save has gone on: a refusal is told once for the save (storesEnd)
// when the last of its passwords has answered, and nothing goes to the file.
void storeSecret(WinConfig& w, Secret s, plistDict& root, const QString& text);
// Around a save's passwords: the refusals handed to storesEnd (the older file's move) are told
// with those the store gives later, in one message.
void storesBegin();
void storesEnd(QStringList refusals);
// Moves what older settings files kept in the clear or in Base64 into the store: the mail, QRZ
// and HamQTH passwords, the look-up session keys and the nodes' passwords in the fifth field of
// "Cluster". Nothing waits for the keyring: the store is asked, and a key (or field) leaves the
// settings file (loaded afresh then) only once the store holds its secret; a refusal, or a store
// that does not answer within its bound, leaves the secret where it was. `done` gets the
// refusals once every copy has its answer.
void moveOlderSecrets(const plistDict& root, std::function<void(const QStringList& refusals)> done);
// How many of these moves still wait for the store (for the tests).
int movesOut();
// The same at every save of the settings window, its refusals told at the end of the save.
void migrateOlderSecrets(WinConfig& w, plistDict& root);
// The same at the start of the program, on the settings file itself, changed only where something
// moved; without a store the user is told once that the secrets stay in the file.
void moveOlderSecretsAtStart();
// The same for the settings file the start-up has read already (the file changes, not `prefs`).
void moveOlderSecretsAtStart(plist& prefs);

} // namespace WinConfigSources
