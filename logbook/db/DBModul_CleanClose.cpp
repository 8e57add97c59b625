#include "logbook/db/DBModul_CleanClose.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/db/DBModul_StopHandlers.h"
#include "logbook/db/LogDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace DBModul {

namespace {

const QString kKey = QStringLiteral("LogCleanClose");
const QString kQSOsKey = QStringLiteral("LogCleanCloseQSOs");

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

bool besideExists(const QString& file, const char* suffix) {
    struct stat st {};
    return ::stat(QFile::encodeName(file + QLatin1String(suffix)).constData(), &st) == 0;
}

// The last count of the whole logbook of one file, with the file's fingerprint when it was made.
struct Counted {
    QString file;
    QString fingerprint;
    qint64 qsos = -1;
};
Counted& counted() {
    static Counted c;
    return c;
}

} // namespace

QString Fingerprint(const QString& file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    if (besideExists(path, "-journal") || besideExists(path, "-wal")) return {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    char header[100];
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    ::close(fd);
    if (!ok) return {};
    return QStringLiteral("%1|%2|%3|%4|%5.%6|%7.%8|")
               .arg(path)
               .arg(quint64(st.st_dev))
               .arg(quint64(st.st_ino))
               .arg(qint64(st.st_size))
               .arg(qint64(st.st_mtim.tv_sec))
               .arg(qint64(st.st_mtim.tv_nsec))
               .arg(qint64(st.st_ctim.tv_sec))
               .arg(qint64(st.st_ctim.tv_nsec)) +
           QString::fromLatin1(QByteArray(header, sizeof header).toHex());
}

bool UnchangedSinceCleanClose(const QString& file) {
    const QString now = Fingerprint(file);
    if (now.isEmpty()) return false;
    plist p(prefsFile());
    return p.root->GetString(kKey, QString()) == now;
}

void RecordCleanClose(const QString& file) {
    const QString now = Fingerprint(file);
    const qint64 qsos = KnownQSOCount(file);
    plist p(prefsFile());
    if (p.error) return;
    // Both removed first: the settings keep a key's type, and a value of another type stored
    // under either name would refuse every later record.
    p.root->Remove(kKey);
    p.root->Remove(kQSOsKey);
    p.root->SetString(kKey, now);
    // The count carries the fingerprint it belongs to: a program that records clean closes
    // without counts leaves it standing, and it must not vouch for the file that program left.
    if (qsos >= 0 && !now.isEmpty())
        p.root->SetString(kQSOsKey, QString::number(qsos) + QLatin1Char('|') + now);
    p.Save();
}

namespace {

// The fingerprint's parts: the file (path, device, inode) and the database header's change
// counter, which SQLite moves by one at every commit that writes the file.
QString identityOf(const QString& fingerprint) {
    return fingerprint.section(QLatin1Char('|'), 0, 2);
}
std::optional<quint32> changeCounterOf(const QString& fingerprint) {
    const QString header = fingerprint.section(QLatin1Char('|'), -1);
    if (header.size() != 200) return std::nullopt;
    bool ok = false;
    const quint32 n = header.mid(24 * 2, 8).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(n) : std::nullopt;
}

// One commit of the file as the window's thread is told of it: the fingerprints under its write
// lock and after it, and the QSOs it added (nullopt: an unknown number).
struct Commit {
    QString from, to;
    std::optional<qint64> delta;
};
// Commits told before the one that leads to them: the compaction's are handed over through the
// window's loop, so that a save of the window's, counted at once, may come before the compaction's
// commit that it followed. They wait for the count to reach them, a few at most, and go when the
// count is taken anew or is of another file: a gap that never closes (another program's write)
// leaves the count where it was, which is then no fingerprint the file has.
constexpr std::size_t kMostEarly = 8;
std::deque<Commit>& early() {
    static std::deque<Commit> commits;
    return commits;
}

// Whether the commit from `from` may still come after the count's: the same file, its change
// counter further on (the counter wraps around).
bool ahead(const QString& from, const QString& counted) {
    const std::optional<quint32> a = changeCounterOf(from), b = changeCounterOf(counted);
    if (!a || !b || identityOf(from) != identityOf(counted)) return false;
    const quint32 further = *a - *b;
    return further != 0 && further < 0x80000000u;
}

// A new count of the file (or of another): the commits told before it are no longer this one's to
// chain, since the count may have read some of them already.
void setCounted(Counted c) {
    early().clear();
    counted() = std::move(c);
}

// `commit` moves the count on, which stands at its `from`: kept when the file went through that
// commit alone (its change counter moved by one at most, the file itself the same one), unknown
// otherwise.
void apply(Counted& c, const Commit& commit) {
    const std::optional<quint32> from = changeCounterOf(commit.from), to = changeCounterOf(commit.to);
    // Another writer after the commit, before its fingerprint was taken, moved the counter on once
    // more: what it did to the QSOs is not known.
    const bool alone = !commit.to.isEmpty() && identityOf(commit.to) == identityOf(commit.from) && from &&
                       to && (*to == *from || *to == *from + 1) && (*to != *from || commit.to == commit.from);
    if (!alone || !commit.delta) {
        c.qsos = -1;
        early().clear();
        return;
    }
    c.fingerprint = commit.to;
    c.qsos += *commit.delta;
}

// A commit of `file` told on the window's thread: applied when the count stands at its start, and
// then those told early that follow it; kept when it may follow a commit not told yet.
void told(const QString& file, Commit commit) {
    Counted& c = counted();
    if (c.file != QFileInfo(file).absoluteFilePath() || c.qsos < 0 || commit.from.isEmpty()) return;
    std::deque<Commit>& waiting = early();
    if (c.fingerprint != commit.from) {
        if (!ahead(commit.from, c.fingerprint)) return;
        waiting.push_back(std::move(commit));
        if (waiting.size() > kMostEarly) waiting.pop_front();
        return;
    }
    apply(c, commit);
    for (;;) {
        std::erase_if(waiting, [&c](const Commit& e) {
            return e.from != c.fingerprint && !ahead(e.from, c.fingerprint);
        });
        const auto next = std::find_if(waiting.begin(), waiting.end(),
                                       [&c](const Commit& e) { return e.from == c.fingerprint; });
        if (c.qsos < 0 || next == waiting.end()) return;
        const Commit then = std::move(*next);
        waiting.erase(next);
        apply(c, then);
    }
}

} // namespace

qint64 KnownQSOCount(const QString& file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    Counted& kept = counted();
    Counted other;
    if (kept.file != path) {
        // Not counted yet in this run: the last clean close's count, for the file as it left it.
        plist p(prefsFile());
        const QString recorded = p.root->GetString(kQSOsKey, QString());
        const qsizetype bar = recorded.indexOf(QLatin1Char('|'));
        bool number = false;
        const qint64 qsos = bar > 0 ? recorded.left(bar).toLongLong(&number) : -1;
        other = {path, bar > 0 ? recorded.mid(bar + 1) : QString(), number && qsos >= 0 ? qsos : -1};
        if (other.fingerprint.isEmpty()) other.qsos = -1;
        // A count known of another file (the log being opened, counted off the window's thread,
        // while the one before is let go) is kept.
        if (kept.qsos < 0) setCounted(other);
    }
    const Counted& c = kept.file == path ? kept : other;
    if (c.qsos < 0) return -1;
    const QString now = Fingerprint(path);
    return !now.isEmpty() && now == c.fingerprint ? c.qsos : -1;
}

void CarryKnownQSOCountPastLayoutChange(const QString& file, const QString& from, const QString& to) {
    told(file, {from, to, qint64(0)});
}

void CarryKnownQSOCountPastOwnCommit(const QString& file, const QString& before, const QString& after,
                                     std::optional<qint64> delta) {
    told(file, {before, after, delta});
}

void SetKnownQSOCount(const QString& file, const QString& fingerprint, qint64 qsos) {
    if (fingerprint.isEmpty() || qsos < 0) return;
    setCounted({QFileInfo(file).absoluteFilePath(), fingerprint, qsos});
}

void ForgetKnownQSOCount() {
    setCounted({});
}

qint64 QSOCount(const QString& file, const std::function<qint64()>& count) {
    if (const qint64 known = KnownQSOCount(file); known >= 0) return known;
    // Taken first: a change while counting leaves the count unknown, never wrong.
    const QString before = Fingerprint(file);
    const qint64 n = count();
    if (n >= 0) setCounted({QFileInfo(file).absoluteFilePath(), before, before.isEmpty() ? -1 : n});
    return n;
}

QString DamageReport(const QString& file) {
    return DamageReport(file, {});
}

QString DamageReport(const QString& file, const std::function<bool()>& goOn) {
    std::unique_ptr<SQLite::Database> db;
    const std::string path = QFile::encodeName(file).toStdString();
    try {
        // Read-write where allowed, as the version check opens it: a journal left by a cut-off
        // transaction is rolled back first, so a sound log interrupted in a write counts as sound.
        try {
            db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
        } catch (const std::exception&) {
            db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READONLY);
        }
    } catch (const std::exception&) {
        return {};
    }
    // A log another connection holds a moment (its index built, another program's write) is
    // locked, not damaged.
    if (goOn) {
        // Off the window's thread: waited for as long as the window waits, while the check is wanted.
        sqlite3_progress_handler(db->getHandle(), 4096, InterruptUnlessWanted, const_cast<std::function<bool()>*>(&goOn));
        sqlite3_busy_handler(db->getHandle(), WaitWhileWanted, const_cast<std::function<bool()>*>(&goOn));
    } else {
        LogDatabase::WaitsAsTheWindowDoes(db->getHandle());
    }
    try {
        SQLite::Statement q(*db, "PRAGMA quick_check");
        QStringList problems;
        while (q.executeStep()) {
            const QString line = QString::fromUtf8(q.getColumn(0).getText());
            if (line.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0) return {};
            if (problems.size() < 3) problems << line;
        }
        return problems.join(QLatin1Char('\n'));
    } catch (const SQLite::Exception& e) {
        if ((e.getErrorCode() & 0xFF) == SQLITE_NOTADB) return {};
        // Still held after the wait: the opening's version check tells it as a log it cannot open.
        if ((e.getErrorCode() & 0xFF) == SQLITE_BUSY || (e.getErrorCode() & 0xFF) == SQLITE_LOCKED) return {};
        if ((e.getErrorCode() & 0xFF) == SQLITE_INTERRUPT && goOn && !goOn()) return {};
        return QString::fromUtf8(e.what());
    }
}

} // namespace DBModul
