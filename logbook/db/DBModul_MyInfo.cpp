#include "logbook/db/DBModul_MyInfo.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MigrationsSupport.h"

#include "logbook/db/LogDatabase.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "common/platform/SideFile.h"
#include "common/platform/SignalQuit.h"
#include "logbook/texts/Localisations.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>


namespace DBModul {

using namespace detail;
using namespace MyInfoPos;

namespace {

QString passwordLabel(int position) {
    switch (position) {
    case LotWPassword:
        return Localisations::Word_LoTWpassword();
    case EQSLPassword:
        return Localisations::Word_eQSLpassword();
    case ClublogPassword:
        return Localisations::Word_ClubLogpassword();
    case LoTWSigningPW:
        return Localisations::Word_LoTWsigningkeypassword();
    default:
        return {};
    }
}

// Older logs keep a password as Base64 text broken into lines of 76 characters.
QString decodeStoredPassword(const QString& value) {
    QByteArray b64 = value.toLatin1();
    b64.replace('\r', QByteArray()).replace('\n', QByteArray()).replace(' ', QByteArray());
    return QString::fromUtf8(QByteArray::fromBase64(b64));
}

constexpr int kPasswordPositions[] = {LotWPassword, EQSLPassword, ClublogPassword, LoTWSigningPW};

// The `prefs` row of an entry: whether it exists, and its value.
bool selectPrefsRow(SQLite::Database& db, const QString& entry, QString* value) {
    SQLite::Statement q(db, "Select * from prefs where entry=?");
    bindText(q, 1, entry);
    if (!q.executeStep()) return false;
    if (value) *value = namedText(q, "value");
    return true;
}

void setPrefsRow(SQLite::Database& db, const QString& entry, const QString& value, bool exists) {
    SQLite::Statement w(db, exists ? "update prefs set value=? where entry=?"
                                   : "insert into prefs(value, entry) values(?, ?)");
    bindText(w, 1, value);
    bindText(w, 2, entry);
    w.exec();
}

// The passwords that the credential store keeps for this log, by entry: each may still lie as a
// Base64 row in the backup copies the migrations made of the log.
using KeptPasswords = QMap<QString, QStringList>;

// The rebuilds a blanking owes, kept in the settings folder from before the blanking until its file's
// rebuild has ended: a quit (or a kill) that cuts them leaves them owed, and the next start finishes
// them. It names files and entries only, never a password: a backup's rows are matched again with
// what the store keeps for its log then.
QString owedName() {
    return QStringLiteral("YourLogRebuilds.json");
}
QString owedFile() {
    return SideFile::path(owedName());
}
// Names of files and entries: some thousands of debts, more than any run leaves.
constexpr qint64 kOwedLimit = qint64(256) << 10;

QJsonArray readOwed() {
    const SideFile::Contents c = SideFile::read(owedName(), kOwedLimit);
    if (c.absent()) return {};
    QJsonParseError error;
    const QJsonDocument doc = c.read() ? QJsonDocument::fromJson(c.bytes, &error) : QJsonDocument();
    if (c.read() && error.error == QJsonParseError::NoError && doc.isArray()) return doc.array();
    const QString why = c.refused()                               ? c.why
                        : error.error != QJsonParseError::NoError ? error.errorString()
                                                                  : QStringLiteral("not a list");
    // Not overwritten: kept aside for the user, out of the way of the debts this run writes.
    const QString aside = SideFile::setAside(owedName());
    SideFile::tellOnce(
        owedName(),
        QStringLiteral("The list of the rebuilds owed, %1, cannot be read (%2)%3.")
            .arg(QDir::toNativeSeparators(owedFile()), why,
                 aside.isEmpty()
                     ? QString()
                     : QStringLiteral("; it is kept as %1").arg(QDir::toNativeSeparators(aside))));
    return {};
}

void writeOwed(const QJsonArray& owed) {
    QString why;
    // A debt not written stays as the file had it: one not forgotten is rebuilt again, which costs
    // only time; one not remembered is said.
    if (!SideFile::write(owedName(), owed.isEmpty() ? QByteArray() : QJsonDocument(owed).toJson(), &why))
        SideFile::tellOnce(owedName(),
                           QStringLiteral("The list of the rebuilds owed, %1, cannot be written (%2).")
                               .arg(QDir::toNativeSeparators(owedFile()), why));
}

// A rebuild given up (a full disk, a file that is no log) stays owed: said once a run, and tried
// again at its log's next opening.
void tellGivenUp(const QString& file, const QString& why) {
    SideFile::tellOnce(owedName(),
                       QStringLiteral("The rebuild of %1, which takes old copies of passwords out of its "
                                      "free space, was given up (%2); it stays owed, and the next opening "
                                      "of its log tries again.")
                           .arg(QDir::toNativeSeparators(file), why));
}

// Each remembering of a file gets a number of its own (above those an earlier run left), so that
// the end of an earlier rebuild does not take a later one's debt with it.
qint64 lastOwed = 0;

// Remembers that `file` owes a rebuild, after its rows of `entries` that hold what the store keeps
// for `log` are blanked (none for the log itself); the number to forget it with.
qint64 rememberOwed(const QString& file, const QString& log, const QStringList& entries) {
    QJsonArray owed = readOwed();
    QStringList all = entries;
    for (qsizetype i = owed.size() - 1; i >= 0; --i) {
        const QJsonObject o = owed[i].toObject();
        lastOwed = std::max(lastOwed, o.value("n").toString().toLongLong());
        if (o.value("file").toString() != file) continue;
        for (const QJsonValue& e : o.value("entries").toArray())
            if (!all.contains(e.toString())) all << e.toString();
        owed.removeAt(i);
    }
    const qint64 n = ++lastOwed;
    owed.append(QJsonObject{{"file", file},
                            {"log", log},
                            {"entries", QJsonArray::fromStringList(all)},
                            {"n", QString::number(n)}});
    writeOwed(owed);
    return n;
}

void forgetOwed(const QString& file, qint64 n) {
    QJsonArray owed = readOwed();
    for (qsizetype i = owed.size() - 1; i >= 0; --i) {
        const QJsonObject o = owed[i].toObject();
        if (o.value("file").toString() == file && o.value("n").toString() == QString::number(n))
            owed.removeAt(i);
    }
    writeOwed(owed);
}

// Blanks, in one backup file, every password row that holds one of `kept`, and then rebuilds the
// file so nothing of it stays in its free pages, both off the window's thread (a backup of a large
// log takes seconds to rebuild). A backup that is no log, or cannot be written, is left as it is:
// it is the user's copy. `owed`: rebuilt even with no row to blank now (a blanking before, whose
// rebuild was cut, left older copies in its free space).
void forgetPasswordsIn(const QString& backup, const QString& log, const KeptPasswords& kept,
                       bool owed = false) {
    const qint64 n = rememberOwed(backup, log, kept.keys());
    Compaction::program().compact(
        backup, Compaction::Kind::Whole,
        [kept, owed](SQLite::Database& db) {
            bool changed = false;
            SecureDelete wipe(db);
            SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
            for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
                QString value;
                if (!selectPrefsRow(db, it.key(), &value) || value.isEmpty()) continue;
                if (!it.value().contains(decodeStoredPassword(value))) continue;
                setPrefsRow(db, it.key(), QString(), true);
                changed = true;
            }
            tx.commit();
            return changed || owed;
        },
        [backup, n] { forgetOwed(backup, n); }, [backup](const QString& why) { tellGivenUp(backup, why); });
}

// Backups whose owed blanking waits for the store's answers.
QSet<QString>& resuming() {
    static QSet<QString> files;
    return files;
}

// Files whose passwords the store could not take in this run: the user is told once per file.
QSet<QString>& toldStayInFile() {
    static QSet<QString> told;
    return told;
}
// Logs whose passwords the store did not give in this run: told once.
QSet<QString>& toldNotRead() {
    static QSet<QString> told;
    return told;
}
const Resets::Registration kReset(QStringLiteral("DBModul.MyInfo.StayInFile"), [] {
    toldStayInFile().clear();
    toldNotRead().clear();
    resuming().clear();
});

} // namespace

namespace {

// The rows of a log still to blank, each with the password the store has confirmed holding, and
// what the blanking took out of it (what its backups may hold too). Shared with the compaction's
// thread: a blanking waiting for its turn takes the rows the store confirmed meanwhile.
struct Blanking {
    std::mutex m;
    QMap<QString, QString> rows; // entry: password
    KeptPasswords kept;
    qint64 owed = 0;
};
// The log's blanking asked of the compaction and not ended yet, by file (the window's thread).
QHash<QString, std::shared_ptr<Blanking>>& blankings() {
    static QHash<QString, std::shared_ptr<Blanking>> under;
    return under;
}
const Resets::Registration kBlankingsReset(QStringLiteral("DBModul.MyInfo.Blankings"), [] { blankings().clear(); });

// Blanks, on the compaction's connection, the rows of `b` that still hold what the store took; a
// row changed meanwhile holds another password than the one the store took, and stays.
bool blankRows(SQLite::Database& db, Blanking& b) {
    QMap<QString, QString> rows;
    {
        const std::lock_guard<std::mutex> hold(b.m);
        rows = b.rows;
    }
    KeptPasswords kept;
    bool blanked = false;
    {
        SecureDelete wipe(db);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            QString value;
            if (!selectPrefsRow(db, it.key(), &value) || value.isEmpty()) continue;
            if (decodeStoredPassword(value) != it.value()) continue;
            setPrefsRow(db, it.key(), QString(), true);
            if (!it.value().isEmpty()) kept[it.key()] << it.value();
            blanked = true;
        }
        tx.commit();
    }
    const std::lock_guard<std::mutex> hold(b.m);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (b.rows.value(it.key()) == it.value()) b.rows.remove(it.key());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        b.kept[it.key()] << it.value();
    // The row's own bytes are overwritten already; older copies that earlier writes left in the
    // file's free space go with its rebuild. Nothing blanked, nothing to rebuild (a rebuild a quit
    // cut before is owed on its own).
    return blanked;
}

// Blanks the password rows of `file` that still hold what the store has confirmed holding now (by
// position, the password in the clear), and then the backups' rows that hold the same. The
// blanking and the rebuild after it run on the compaction's thread and connection, in its order,
// giving way to the window's own writes (Compaction): the window never waits for a lock a migration
// step or a compaction holds. Owed from the moment the store confirmed: a quit or a kill before the
// blanking has ended leaves it in YourLogRebuilds.json, by file and entry, and the next opening of
// a log matches the rows with the store again.
void blankTakenRows(const QString& file, const QMap<int, QString>& taken) {
    if (taken.isEmpty()) return;
    QStringList entries;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it)
        entries << MyInfoEntries()[it.key()];
    std::shared_ptr<Blanking>& under = blankings()[file];
    // One the quit cut (the compaction ended, its jobs dropped) is no blanking to join any more.
    const bool asked = under && Compaction::program().running(file);
    if (!asked) under = std::make_shared<Blanking>();
    const std::shared_ptr<Blanking> b = under;
    const qint64 n = rememberOwed(file, file, entries);
    // The backups' blanking comes after the log's, and is owed from now as well.
    for (const QString& backup : BackupFiles())
        rememberOwed(backup, file, entries);
    {
        const std::lock_guard<std::mutex> hold(b->m);
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            b->rows.insert(MyInfoEntries()[it.key()], it.value());
        b->owed = n;
    }
    if (asked) return;
    Compaction::program().compact(
        file, Compaction::Kind::Whole, [b](SQLite::Database& db) { return blankRows(db, *b); },
        [file, b] {
            if (blankings().value(file) == b) blankings().remove(file);
            QMap<int, QString> left;
            KeptPasswords kept;
            qint64 owed = 0;
            {
                const std::lock_guard<std::mutex> hold(b->m);
                for (auto it = b->rows.cbegin(); it != b->rows.cend(); ++it)
                    left.insert(int(MyInfoEntries().indexOf(it.key())), it.value());
                kept = b->kept;
                owed = b->owed;
            }
            // Rows the store confirmed after this blanking had read them: a blanking of their own.
            if (!left.isEmpty())
                blankTakenRows(file, left);
            else
                forgetOwed(file, owed);
            // Only with the log itself clean: until then the backups are the second copy. Each is
            // owed already; one whose rows hold nothing of what the store keeps is only let go.
            for (const QString& backup : BackupFiles())
                forgetPasswordsIn(backup, file, kept);
        },
        [file](const QString& why) { tellGivenUp(file, why); });
}

void tellStayInFile(const QString& file, const QString& storeError) {
    if (toldStayInFile().contains(file)) return;
    toldStayInFile().insert(file);
    const QString text = Localisations::Msg_Passwordsstayinfile_().arg(file, storeError);
    {
        // Nobody may be there to answer once a quit signal has come: it closes the box.
        const ProgramQuit::Watch closeOnSignal([] {
            if (ProgramQuit::isSignalled()) SignalQuit::closeBoxes();
        });
        MsgBox(text);
    }
    // A quit signal before the box or while it was up: nobody may have read it, so the next start
    // says it. It names the log and the store's words, never a password.
    if (ProgramQuit::isSignalled()) CredentialStore::keepMessageForNextStart(text);
}

// The move once the store's answers for the rows' keys are in hand.
void moveWithAnswers(const QString& file, const QMap<int, QString>& inRows) {
    QMap<int, QString> takenAlready, toWrite;
    for (auto it = inRows.cbegin(); it != inRows.cend(); ++it) {
        const std::optional<CredentialStore::ReadResult> r =
            CredentialStore::known(CredentialStore::logItemName(file, MyInfoEntries()[it.key()]));
        // A write of the entry is still out (an earlier read of this file handed it over): the
        // store has not confirmed it, and that write's own answer blanks the row or tells why not.
        if (r && r->handedOver) continue;
        if (!r || r->status == CredentialStore::Status::Failed) {
            // Nothing is blanked then: losing a password is worse than keeping it where it was.
            tellStayInFile(file, r ? r->error : QStringLiteral("The credential store did not answer"));
            return;
        }
        if (r->status == CredentialStore::Status::NotFound)
            (it.value().isEmpty() ? takenAlready : toWrite).insert(it.key(), it.value());
        else if (r->text == it.value())
            takenAlready.insert(it.key(), it.value());
        // A store that holds another password for the entry keeps it (it is the one in use); the
        // row's older one is not the store's to drop.
    }
    blankTakenRows(file, takenAlready);
    // Each row goes once the store has taken its value; one the store refuses, or does not take
    // before the quit's bound, stays where it is.
    for (auto it = toWrite.cbegin(); it != toWrite.cend(); ++it)
        CredentialStore::writeLater(
            CredentialStore::logItemName(file, MyInfoEntries()[it.key()]), it.value(), nullptr,
            [file, pos = it.key(), value = it.value()](bool ok, const QString& error) {
                if (ok)
                    blankTakenRows(file, {{pos, value}});
                else
                    tellStayInFile(file, error);
            });
}

} // namespace

void ResumeOwedRebuilds() {
    const QString opened = DBase() ? DBase()->file() : QString();
    // Listed only when a debt names a backup: a look at the data folder seeds it, which an opening
    // that owes nothing must not do.
    std::optional<QStringList> backups;
    for (const QJsonValue& v : readOwed()) {
        const QJsonObject o = v.toObject();
        const QString file = o.value("file").toString();
        const qint64 n = o.value("n").toString().toLongLong();
        const QString log = o.value("log").toString();
        // Only the log being opened, and the backups the program made of it, are rebuilt: a debt
        // names a file, and no file is rewritten on a name's word. The others wait for their log.
        if (opened.isEmpty() || (log.isEmpty() ? file != opened : log != opened)) continue;
        if (!log.isEmpty() && file != opened) {
            if (!backups) backups = BackupFiles();
            if (!backups->contains(file)) continue;
        }
        // One asked for in this run goes on as it is.
        if (Compaction::program().running(file) || resuming().contains(file)) continue;
        if (!QFile::exists(file)) {
            forgetOwed(file, n);
            continue;
        }
        QStringList entries;
        for (const QJsonValue& e : o.value("entries").toArray())
            entries << e.toString();
        if (log.isEmpty() || entries.isEmpty()) {
            Compaction::program().compact(
                file, Compaction::Kind::Whole, {}, [file, n] { forgetOwed(file, n); },
                [file](const QString& why) { tellGivenUp(file, why); });
            continue;
        }
        QStringList keys;
        for (const QString& e : entries)
            keys << CredentialStore::logItemName(log, e);
        resuming().insert(file);
        CredentialStore::readThen(keys, nullptr, [file, log, entries, keys] {
            resuming().remove(file);
            KeptPasswords kept;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const std::optional<CredentialStore::ReadResult> r = CredentialStore::known(keys[i]);
                // Without the store's answer its rows cannot be told from the user's own: owed still.
                if (!r || r->status == CredentialStore::Status::Failed || r->handedOver) return;
                if (r->status == CredentialStore::Status::Ok) kept[entries[i]] << r->text;
            }
            forgetPasswordsIn(file, log, kept, true); // owed anew, in place of the old debt
        });
    }
}

QStringList MyInfoPasswordKeys(const QString& file) {
    QStringList keys;
    for (int pos : kPasswordPositions)
        keys << CredentialStore::logItemName(file, MyInfoEntries()[pos]);
    return keys;
}

void MoveLogPasswordsToStore(const QString& file) {
    // The rows first, on a connection of its own, closed again before the store is asked.
    QMap<int, QString> inRows;
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        for (int pos : kPasswordPositions) {
            QString value;
            if (selectPrefsRow(db, MyInfoEntries()[pos], &value) && !value.isEmpty())
                inRows.insert(pos, decodeStoredPassword(value));
        }
    } catch (const std::exception&) {
        return; // no log, or no settings table: nothing of ours to move
    }
    if (inRows.isEmpty()) return;
    // Inside a read of the log's passwords the answers are in hand; otherwise the store is asked,
    // and the move goes on in the answers' handler while the windows take what is typed.
    QStringList keys;
    bool inHand = true;
    for (auto it = inRows.cbegin(); it != inRows.cend(); ++it) {
        keys << CredentialStore::logItemName(file, MyInfoEntries()[it.key()]);
        inHand = inHand && CredentialStore::known(keys.last()).has_value();
    }
    if (inHand) return moveWithAnswers(file, inRows);
    CredentialStore::readThen(keys, nullptr, [file, inRows] { moveWithAnswers(file, inRows); });
}

const QStringList& MyInfoEntries() {
    static const QStringList entries = {
        QString(),      "mycall",          "myname",          "mylocator",       "lotwuser",
        "lotwpassword", "lotwlastqsl",     "lotwlocation",    "lotwqsodetails",  "eqsluser",
        "eqslpassword", "eqslcomment",     "eqsllastqsl",     "lotwowncallonly", "eqslqth",
        "ClublogUser",  "ClublogPassword", "ClublogCallsign", "ClublogRealTime", "eQSLuseNote",
        "LoTWSigningPW"};
    return entries;
}

bool IsPasswordPosition(int position) {
    return position == LotWPassword || position == EQSLPassword || position == ClublogPassword ||
           position == LoTWSigningPW;
}

bool FlagIsOn(const QString& text) {
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

std::optional<QStringList> ReadMyInfo(MyInfoPart part) {
    const QString file = LogFilePath();
    if (file.isEmpty()) return std::nullopt;
    const bool passwords = part != MyInfoPart::WithoutPasswords;
    const bool others = part != MyInfoPart::PasswordsOnly;

    // Passwords an older version left in the file's rows move into the store at this first read.
    if (passwords) MoveLogPasswordsToStore(file);

    // The store's answers in hand (the callers read in a handler of MyInfoPasswordKeys' readThen):
    // nothing here waits for the keyring. A key without an answer counts as a store not there.
    QMap<int, QString> stored;
    QString storeError;
    for (int pos : kPasswordPositions) {
        if (!passwords) break;
        const std::optional<CredentialStore::ReadResult> r =
            CredentialStore::known(CredentialStore::logItemName(file, MyInfoEntries()[pos]));
        if (!r) {
            qCWarning(lcDb()) << "a log password was read without the store's answer in hand";
            continue;
        }
        if (r->status == CredentialStore::Status::Ok)
            stored.insert(pos, r->text);
        else if (r->status == CredentialStore::Status::Failed && storeError.isEmpty())
            storeError = r->error;
    }

    QStringList values(kMyInfoSize);
    LogDatabase* log = ConnectLog();
    if (!log) return std::nullopt;
    SQLite::Database* db = log->handle();
    try {
        for (int pos = 1; pos < kMyInfoSize; ++pos) {
            if (IsPasswordPosition(pos) ? !passwords : !others) continue;
            QString value;
            const bool exists = selectPrefsRow(*db, MyInfoEntries()[pos], &value);
            if (IsPasswordPosition(pos))
                values[pos] = stored.contains(pos) ? stored.value(pos)
                              : exists             ? decodeStoredPassword(value)
                                                   : QString();
            else if (exists)
                values[pos] = value;
        }
    } catch (const std::exception& e) {
        ReportDatabaseError(*log, e);
    }
    CloseLog();
    // Told once per log and run (each read of the station data comes here), and not at all when
    // told already, with what became of the rows, that they could not move.
    if (!storeError.isEmpty() && !toldStayInFile().contains(file) && !toldNotRead().contains(file)) {
        toldNotRead().insert(file);
        MsgBox(Localisations::Msg_Passwordsnotreadfromstore().arg(storeError));
    }
    return values;
}

void SaveMyInfo(const QStringList& values, const QList<int>& unchanged) {
    const QString file = LogFilePath();
    if (file.isEmpty() || values.size() < kMyInfoSize) return;

    // The settings other than the passwords, in the log's own transaction; what the password rows
    // hold now is what the backups may hold too.
    QMap<int, QString> inRows;
    LogDatabase* log = ConnectLog();
    if (!log) return;
    RunInTransaction(*log, [&](SQLite::Database& db) {
        for (int pos = 1; pos < kMyInfoSize; ++pos) {
            const QString& entry = MyInfoEntries()[pos];
            QString old;
            const bool exists = selectPrefsRow(db, entry, &old);
            if (IsPasswordPosition(pos)) {
                if (exists && !old.isEmpty()) inRows.insert(pos, decodeStoredPassword(old));
            } else {
                setPrefsRow(db, entry, values[pos], exists);
            }
        }
    });
    CloseLog();

    // The passwords are handed to the store without waiting, the window going on meanwhile. An
    // old Base64 row is blanked once the store holds the password; a password the store refused
    // keeps its old row and never reaches the file. The refusals of one save are told together,
    // once, when the store has answered for every password.
    struct Round {
        QStringList refused;
        int left = 0;
    };
    auto round = std::make_shared<Round>();
    QList<int> toStore;
    for (int pos : kPasswordPositions)
        if (!unchanged.contains(pos)) toStore << pos;
    round->left = int(toStore.size());
    for (int pos : toStore) {
        const QString key = CredentialStore::logItemName(file, MyInfoEntries()[pos]);
        const QString value = values[pos];
        const QString before = inRows.value(pos);
        const bool hadRow = inRows.contains(pos);
        // An empty password is no item: writeLater removes it, and nothing is stored.
        CredentialStore::writeLater(
            key, value, nullptr, [round, file, pos, value, before, hadRow](bool ok, const QString& error) {
                if (ok) {
                    if (hadRow) blankTakenRows(file, {{pos, before}});
                    // What the backups of this log may still hold: the password the store keeps
                    // now (the row's, when it was the same, went with the row).
                    if (!value.isEmpty() && value != before) {
                        KeptPasswords kept;
                        kept[MyInfoEntries()[pos]] << value;
                        for (const QString& backup : BackupFiles())
                            forgetPasswordsIn(backup, file, kept);
                    }
                } else {
                    round->refused << passwordLabel(pos) + QStringLiteral(": ") + error;
                }
                if (--round->left == 0 && !round->refused.isEmpty()) {
                    MsgBox(Localisations::Msg_Passwordsnotkeptbystore() +
                           round->refused.join(QLatin1Char('\n')));
                    // A quit signal closes the box unread: the next start says it again.
                    if (ProgramQuit::isSignalled()) CredentialStore::keepWordForNextStart(round->refused);
                }
            });
    }
}

void SaveExCalls(const std::vector<ExCall>& calls) {
    LogDatabase* log = ConnectLog();
    if (!log) return;
    RunInTransaction(*log, [&](SQLite::Database& db) {
        db.exec("delete from prefs where entry LIKE  'excall%'");
        SQLite::Statement ins(db, "insert into prefs(entry, value) values(?, ?)");
        auto put = [&ins](const QString& entry, const QString& value) {
            bindText(ins, 1, entry);
            bindText(ins, 2, value);
            ins.exec();
            ins.reset();
        };
        const QString day = QStringLiteral("yyyy-MM-dd");
        for (std::size_t n = 0; n < calls.size(); ++n) {
            const ExCall& c = calls[n];
            put(QStringLiteral("excall-%1").arg(n), c.callsign);
            put(QStringLiteral("excallfrom-%1").arg(n), c.fromdate.date().toString(day));
            put(QStringLiteral("excallto-%1").arg(n), c.todate.date().toString(day));
        }
    });
    CloseLog();
}

std::vector<ExCall> GetExCalls() {
    std::vector<ExCall> out;
    LogDatabase* log = ConnectLog();
    if (!log) return out;
    SQLite::Database* db = log->handle();
    // Each row carries its number after the first hyphen; calls and their dates pair by that
    // number, whatever order the rows lie in.
    auto number = [](const QString& entry) {
        const QString rest = entry.mid(entry.indexOf(QLatin1Char('-')) + 1);
        qsizetype digits = 0;
        while (digits < rest.size() && rest[digits].isDigit())
            ++digits;
        return rest.left(digits).toInt();
    };
    QMap<int, ExCall> byNumber;
    try {
        {
            SQLite::Statement q(*db, "select * from prefs where  entry LIKE  'excall-%'");
            while (q.executeStep())
                byNumber[number(namedText(q, "entry"))].callsign = namedText(q, "value");
        }
        auto dates = [&](const char* sql, QTime time, QDateTime ExCall::*field) {
            SQLite::Statement q(*db, sql);
            while (q.executeStep()) {
                const auto it = byNumber.find(number(namedText(q, "entry")));
                if (it == byNumber.end()) continue; // a date without its call
                const QDate d =
                    QDate::fromString(namedText(q, "value").left(10), QStringLiteral("yyyy-MM-dd"));
                if (d.isValid()) (*it).*field = QDateTime(d, time, QTimeZone::utc());
            }
        };
        dates("select * from prefs where entry LIKE  'excallfrom-%'", QTime(0, 0, 0), &ExCall::fromdate);
        dates("select * from prefs where entry LIKE  'excallto-%'", QTime(23, 59, 59), &ExCall::todate);
    } catch (const std::exception&) {
        // A damaged row set gives the calls read so far.
    }
    CloseLog();
    for (const ExCall& c : byNumber)
        out.push_back(c);
    return out;
}

namespace {

void saveLastQSL(const char* entry, const QString& text) {
    LogDatabase* log = ConnectLog();
    if (!log) return;
    RunInTransaction(*log, [&](SQLite::Database& db) {
        const bool exists = selectPrefsRow(db, QString::fromLatin1(entry), nullptr);
        setPrefsRow(db, QString::fromLatin1(entry), text, exists);
    });
    CloseLog();
}

} // namespace

void SaveLotWLastQSL(const QString& text) {
    saveLastQSL("lotwlastqsl", text);
}
void SaveeQSLLastQSL(const QString& text) {
    saveLastQSL("eqsllastqsl", text);
}

} // namespace DBModul
