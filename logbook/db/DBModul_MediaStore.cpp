#include "logbook/db/DBModul_MediaStore.h"

#include "common/platform/Logging.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_IndexTry.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <thread>

namespace DBModul {
namespace {

// Connects the log for one operation; false when none is open or it cannot be connected (the
// connection failure has been told).
LogDatabase* connect() {
    LogDatabase* db = DBase();
    return db && OpenDB() ? db : nullptr;
}

} // namespace

QString MediaListStatement(bool oneCall) {
    // No order is asked for: the index holding the listed columns answers without the rows (and
    // their content), where an order by id would walk the table and every attachment's pages.
    return oneCall ? QStringLiteral("select id, callsign, type, name, datetime from data where callsign=?")
                   : QStringLiteral("select id, callsign, type, name, datetime from data");
}

IndexMade AddMediaListIndex(const QString& logFile) {
    // Inside a migration the log is the window's alone: the index is made in one piece.
    IndexBuildProgress progress;
    progress.readAll = true;
    return BuildIndexGivingWay(logFile, MediaListIndexSpec(), progress, {});
}

std::optional<std::vector<MediaRow>> MediaRows(const QString& call) {
    LogDatabase* db = connect();
    if (!db) return std::nullopt;
    const std::optional<RecordSet> rs = call.isEmpty() ? db->SQLSelect(MediaListStatement(false))
                                                       : db->SQLSelect(MediaListStatement(true), Values{call});
    db->Close();
    if (!rs) return std::nullopt;
    std::vector<MediaRow> rows;
    rows.reserve(std::size_t(rs->rowCount()));
    for (int r = 0; r < rs->rowCount(); ++r)
        rows.push_back({rs->integer(r, 0), rs->text(r, 1), rs->text(r, 2), rs->text(r, 3), rs->text(r, 4)});
    // The index gives them by call, type and name: the list shows them in the order they were stored.
    std::sort(rows.begin(), rows.end(), [](const MediaRow& a, const MediaRow& b) { return a.id < b.id; });
    return rows;
}

bool MediaDataAvailable(const QString& call) {
    if (call.isEmpty() || !DBase()) return false;
    LogDatabase* db = connect();
    if (!db) return false;
    const std::optional<RecordSet> rs =
        db->SQLSelect(QStringLiteral("select 1 from data where callsign=? limit 1"), Values{call});
    db->Close();
    return rs && !rs->empty();
}

qint64 MediaSizeLimit() {
    LogDatabase* db = connect();
    if (!db || !db->handle()) return 0;
    const qint64 limit = sqlite3_limit(db->handle()->getHandle(), SQLITE_LIMIT_LENGTH, -1);
    db->Close();
    return limit;
}

MediaStored StoreMedia(const QString& call, const QString& name, const QString& type, const QVariant& content,
                       const QDateTime& utc, QString* why) {
    LogDatabase* db = connect();
    if (!db) return MediaStored::NoLog;
    const bool ok = db->SQLExecute(
        QStringLiteral("insert into data(callsign, name, type, datetime, data) values(?,?,?,?,?)"),
        Values{call, name, type, utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), content});
    MediaStored result = MediaStored::Stored;
    if (!ok || !db->Commit()) {
        if (why) {
            *why = Localisations::Msg_Databaseerror() + QLatin1Char('\n') + db->ErrorMessage();
            db->Rollback();
        } else {
            ErrorRollback(*db);
        }
        result = MediaStored::Failed;
    }
    db->Close();
    qCDebug(lcDb()).noquote() << "attachment" << name << "of" << call << (result == MediaStored::Stored ? "stored" : "not stored");
    return result;
}

std::optional<QByteArray> MediaContent(qint64 id) {
    LogDatabase* db = connect();
    if (!db) return std::nullopt;
    const std::optional<RecordSet> rs = db->SQLSelect(QStringLiteral("select data from data where id=?"), Values{id});
    db->Close();
    if (!rs || rs->empty()) return std::nullopt;
    const QVariant& v = rs->value(0, 0);
    if (v.isNull()) return QByteArray();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

std::optional<qint64> MediaSize(qint64 id) {
    LogDatabase* db = connect();
    if (!db) return std::nullopt;
    const std::optional<RecordSet> rs =
        db->SQLSelect(QStringLiteral("select length(data) from data where id=?"), Values{id});
    db->Close();
    if (!rs || rs->empty()) return std::nullopt;
    return rs->integer(0, 0);
}

void UpdateFieldInData(const QString& column, qint64 id, const QString& value) {
    // The column name goes into the statement, so only the two the media window edits are taken.
    if (column != QLatin1String("callsign") && column != QLatin1String("name")) return;
    LogDatabase* db = connect();
    if (!db) return;
    if (db->SQLExecute(QStringLiteral("update data set %1=? where id=?").arg(column), Values{value, id}))
        db->Commit();
    db->Close();
}

bool DeleteMediaRecords(const std::vector<qint64>& ids) {
    if (ids.empty()) return true;
    LogDatabase* db = connect();
    if (!db) return false;
    bool ok = db->handle() != nullptr;
    try {
        // The attachment's bytes are overwritten as its pages are freed: they are not readable in
        // the file from the commit on, long before the compaction gives the pages back.
        std::optional<SecureDelete> wipe;
        if (ok) wipe.emplace(*db->handle());
        for (qint64 id : ids)
            ok = ok && db->SQLExecute(QStringLiteral("delete from data where id=?"), Values{id});
        ok = ok && db->Commit();
    } catch (const std::exception& e) {
        db->SetError(e);
        ok = false;
    }
    if (!ok) db->Rollback();
    const QString file = db->file();
    db->Close();
    // The blobs are large: their pages go back to the file system off the window's thread, which
    // a rewrite of the whole log would hold for as long as the log is large.
    if (ok) Compaction::program().compact(file, Compaction::Kind::FreePages);
    return ok;
}

} // namespace DBModul
