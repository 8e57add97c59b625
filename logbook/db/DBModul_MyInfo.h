#pragma once

#include "common/records/ExCall.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

// The station and service settings of the open log (table `prefs`): own call, name, locator, the
// LoTW, eQSL and Club Log log-ins and options, the last-confirmation times and the former own calls.
//
// Passwords never live in the log file. They are kept in the platform's credential store
// (CredentialStore), one item per log file and entry:
//     service "Talvor", key "<entry>|<absolute path of the log file>"
// (CredentialStore::logItemName). Every password a later part of the program keeps for a log goes
// the same way, so two log files never share an item. Older log files hold the passwords as Base64
// rows of `prefs`; they are moved into the store when the file is first read (before a migration
// step backs it up, and when its settings are read) and blanked in the file then, and in the
// migration backups ("YourLogBackup_*.rsd") that still hold the same password, with the freed space
// overwritten; each such file is then rebuilt off the window's thread (Compaction), so that older
// copies left in its free space go too. A rebuild the quit (or a kill) cut stays owed
// ("YourLogRebuilds.json" in the settings folder names the files and entries, never a password), and
// the next opening of a log finishes it. When the store refuses an item the user is told, the
// password goes into no file, and the old rows and backups stay as they are.
namespace DBModul {

// The rebuilds (and a backup's blanking before its rebuild) that a quit or a kill cut, handed to the
// compaction at the opening of a log; one under way or asked for already goes on as it is.
void ResumeOwedRebuilds();

// Positions of the settings array (position 0 stays empty).
namespace MyInfoPos {
enum Position {
    MyCall = 1,
    MyName,
    MyLocator,
    LotWUser,
    LotWPassword,
    LotWLastQSL,
    LotWLocation,
    LotWQSODetails,
    EQSLUser,
    EQSLPassword,
    EQSLComment,
    EQSLLastQSL,
    LotWOwnCallOnly,
    EQSLQTH,
    ClublogUser,
    ClublogPassword,
    ClublogCallsign,
    ClublogRealTime,
    EQSLuseNote,
    LoTWSigningPW,
};
} // namespace MyInfoPos
constexpr int kMyInfoSize = 21;

// The entry name of each position 1 to 20 (index 0 empty).
const QStringList& MyInfoEntries();
// True for the four password positions.
bool IsPasswordPosition(int position);
// A flag text counts as on when it is "True" in any letter case.
bool FlagIsOn(const QString& text);

// Moves the passwords that the rows of `file` still hold (older versions kept them there as Base64)
// into the store without waiting, and blanks each row once the store has confirmed holding its
// value (a write only handed over is not that), in the file (its freed space overwritten) and in
// every migration backup that holds the same password. Run at the first read of a file: before a
// migration step copies it into a backup, and by ReadMyInfo; a read while the file's writes are
// still out leaves them to their own answers. When the store cannot take them the user is told once
// per file and the rows stay. Called in a handler of MyInfoPasswordKeys' readThen it goes on with
// the answers in hand; else it asks the store first. The blanking runs on the compaction's thread
// (a log busy with a migration step or a compaction is blanked after it), owed until it has ended.
void MoveLogPasswordsToStore(const QString& file);
// The credential-store keys of a log's passwords: what a reader of them reads with readThen.
QStringList MyInfoPasswordKeys(const QString& file);

// Which of the open log's settings a read fills: the passwords come from the credential store's
// answers in hand (read it in a handler of MyInfoPasswordKeys' readThen), the others from the log.
enum class MyInfoPart { All, WithoutPasswords, PasswordsOnly };
// The 21 settings texts of the open log (the positions `part` leaves out empty); nothing when the
// log cannot be connected.
std::optional<QStringList> ReadMyInfo(MyInfoPart part = MyInfoPart::All);
// Writes all twenty settings (a list of 21 texts): the log's rows at once, the passwords handed to
// the store without waiting (CredentialStore::writeLater); the refusals are told in one message
// once the store has answered for all of them. The password positions in `unchanged` are shown as they were read: the store is not asked for
// them and their rows stay as they are.
void SaveMyInfo(const QStringList& values, const QList<int>& unchanged = {});

void SaveExCalls(const std::vector<ExCall>& calls);
std::vector<ExCall> GetExCalls();

void SaveLotWLastQSL(const QString& text);
void SaveeQSLLastQSL(const QString& text);

} // namespace DBModul
