#include "logbook/db/DBModul_ImportQueries.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <thread>

namespace DBModul {

namespace {

// How long a read waits for another connection's lock on the log, in all, before it gives up.
constexpr int kLockWaitMs = 10000;
constexpr int kLockPauseMs = 20;

// SQLite's busy handler: a pause at a time, until the lock clears, the reader is asked to stop,
// or kLockWaitMs has passed. The window's writes hold their lock for a commit at a time.
int waitForLock(void* stop, int count) {
    const auto* flag = static_cast<const std::atomic<bool>*>(stop);
    if ((flag && flag->load()) || count * kLockPauseMs >= kLockWaitMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockPauseMs));
    return 1;
}

} // namespace

std::unique_ptr<LogDatabase> ToWrite(const QString& file, const std::atomic<bool>* stop) {
    auto db = std::make_unique<LogDatabase>(file);
    db->SetBusyHandler(waitForLock, const_cast<void*>(static_cast<const void*>(stop)));
    return db;
}

std::unique_ptr<LogDatabase> OpenToRead(const QString& file, const std::atomic<bool>* stop, QString* why) {
    // The same waits as a writer of its own; only the connection reads.
    auto db = ToWrite(file, stop);
    if (!db->ConnectToRead()) {
        if (why) *why = db->ErrorMessage();
        return nullptr;
    }
    return db;
}

std::optional<QHash<QString, QString>> CountryStatusTexts(LogDatabase& database) {
    const auto rs = database.SQLSelect(QStringLiteral("select dxcc, info from dxlist"));
    if (!rs) return std::nullopt;
    QHash<QString, QString> cache;
    cache.reserve(rs->rowCount());
    for (int r = 0; r < rs->rowCount(); ++r)
        cache.insert(rs->text(r, 0), rs->text(r, 1));
    return cache;
}

std::optional<qint64> LoggedQSOCount(LogDatabase& database) {
    qint64 rows = 0;
    if (!ForEachRowOf(database, QStringLiteral("select count(*) from logbook"),
                      [&](const RowView& row) { rows = row.text(0).toLongLong(); }))
        return std::nullopt;
    return rows;
}

bool ForEachQSOKey(LogDatabase& database, const std::function<void(const RowView&)>& row,
                   const std::atomic<bool>* stop) {
    // A piece of the log a select: between two the read holds no lock, so a QSO the window logs
    // meanwhile waits for one piece at most, never for the whole log.
    constexpr qint64 kPiece = 100000;
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        qint64 rows = 0;
        const bool ok = ForEachRowOf(
            database,
            QStringLiteral("select callsign, band, mode, datetime, rowid from logbook where rowid > ? "
                           "order by rowid limit %1")
                .arg(kPiece),
            [&](const RowView& r) {
                ++rows;
                if (const auto id = r.utf8(4)) std::from_chars(id->data(), id->data() + id->size(), after);
                row(r);
            },
            stop, {QVariant(after)});
        if (!ok) return false;
        if (rows < kPiece) return true;
    }
}

} // namespace DBModul
