// DXSpots_Views: what the saved-spots window reads from the store and deletes in it, and the island
// names of IOTA references.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"
#include "common/platform/Paths.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QHash>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace DXSpots {

namespace {

// The store opened for the views, or null when it is missing, does not open or is no store.
std::unique_ptr<SQLite::Database> openStore(int flags) {
    const QString path = StorePath();
    if (!QFileInfo::exists(path)) return nullptr;
    try {
        auto db = std::make_unique<SQLite::Database>(nativePath(path), flags, kBusyMs);
        if (ReadMarker(*db) != Marker::Ok) return nullptr;
        return db;
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "spot store not opened:" << e.what();
        return nullptr;
    }
}

QString text(const SQLite::Column& c) {
    return c.isNull() ? QString() : QString::fromStdString(c.getString());
}

// The conditions of the time window and the call filter, as bound names ":cut" and ":like".
std::string conditions(const QString& filter, const QString& cutOff) {
    std::string where = " WHERE 1";
    if (!cutOff.isEmpty()) where += " AND datetime >= :cut";
    if (!filter.isEmpty()) where += " AND dxcall LIKE :like";
    return where;
}

void bindConditions(SQLite::Statement& q, const QString& filter, const QString& cutOff) {
    if (!cutOff.isEmpty()) q.bind(":cut", cutOff.toStdString());
    if (!filter.isEmpty()) q.bind(":like", (u'%' + filter + u'%').toStdString());
}

struct CallValues {
    std::vector<std::pair<std::string, qint64>> managers, iotas;
};

} // namespace

std::optional<std::vector<ViewRow>> SimpleView(const QString& filter, const QString& cutOff) {
    std::unique_ptr<SQLite::Database> db = openStore(SQLite::OPEN_READONLY);
    if (!db) return std::nullopt;
    std::vector<ViewRow> rows;
    // Calls in byte order, as the engine orders text; std::string compares the same way.
    std::map<std::string, CallValues> calls;
    const std::string where = conditions(filter, cutOff);
    for (const bool managers : {true, false}) {
        // The column's name cannot be bound: one of two fixed texts.
        const std::string column = managers ? "manager" : "iota";
        try {
            SQLite::Statement q(*db, "SELECT dxcall, " + column + ", count(*) FROM dxspot" + where + " AND " +
                                         column + " <> '' GROUP BY dxcall, " + column);
            bindConditions(q, filter, cutOff);
            while (q.executeStep()) {
                CallValues& v = calls[q.getColumn(0).getString()];
                (managers ? v.managers : v.iotas)
                    .emplace_back(q.getColumn(1).getString(), q.getColumn(2).getInt64());
            }
        } catch (const std::exception& e) {
            qCWarning(lcCluster) << "spot store: the" << column.c_str() << "rows not read:" << e.what();
        }
    }
    // A call with one stored spot of all times: that spot's rowid.
    std::unordered_map<std::string, qint64> ids;
    try {
        SQLite::Statement q(*db, "SELECT dxcall, min(rowid) FROM dxspot" + conditions(filter, {}) +
                                     " GROUP BY dxcall HAVING count(*) = 1");
        bindConditions(q, filter, {});
        while (q.executeStep())
            ids.emplace(q.getColumn(0).getString(), q.getColumn(1).getInt64());
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "spot store: the ids not read:" << e.what();
    }
    IslandNames islands;
    for (const auto& [call, v] : calls) {
        const QString c = QString::fromStdString(call);
        const auto id = ids.find(call);
        const QString idText = id == ids.end() ? QString() : QString::number(id->second);
        for (const auto& [manager, n] : v.managers) {
            ViewRow& r = rows.emplace_back();
            r[0] = idText;
            r[1] = c;
            r[2] = QString::fromStdString(manager) + QStringLiteral("  (") + QString::number(n) + u')';
            if (v.managers.size() > 1) r[6] = QStringLiteral("X");
        }
        for (const auto& [iota, n] : v.iotas) {
            ViewRow& r = rows.emplace_back();
            const QString ref = QString::fromStdString(iota);
            r[0] = idText;
            r[1] = c;
            r[3] = ref + QStringLiteral("  (") + QString::number(n) + u')';
            r[5] = islands.name(ref);
            if (v.iotas.size() > 1) r[6] = QStringLiteral("X");
        }
    }
    return rows;
}

std::optional<std::vector<ViewRow>> AllView(const QString& call, const QString& filter,
                                            const QString& cutOff) {
    std::unique_ptr<SQLite::Database> db = openStore(SQLite::OPEN_READONLY);
    if (!db) return std::nullopt;
    std::vector<ViewRow> rows;
    std::string sql = "SELECT rowid, dxcall, manager, iota, datetime, spot FROM dxspot";
    if (!call.isEmpty()) {
        sql += conditions({}, cutOff) + " AND dxcall = :call ORDER BY datetime, rowid";
    } else {
        sql += conditions(filter, cutOff);
        sql += filter.isEmpty() ? " ORDER BY dxcall, datetime, rowid" : " ORDER BY datetime, rowid";
    }
    try {
        SQLite::Statement q(*db, sql);
        bindConditions(q, call.isEmpty() ? filter : QString(), cutOff);
        if (!call.isEmpty()) q.bind(":call", call.toStdString());
        IslandNames islands;
        while (q.executeStep()) {
            ViewRow& r = rows.emplace_back();
            r[0] = QString::number(q.getColumn(0).getInt64());
            for (int c = 1; c <= 4; ++c)
                r[size_t(c)] = text(q.getColumn(c));
            r[5] = islands.name(r[3]);
            r[6] = text(q.getColumn(5));
        }
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "spot store: the spots not read:" << e.what();
    }
    return rows;
}

DeleteResult DeleteSpots(const std::vector<DeleteKey>& keys, QString* error) {
    std::unique_ptr<SQLite::Database> db = openStore(SQLite::OPEN_READWRITE);
    if (!db) return DeleteResult::NoStore;
    try {
        SQLite::Transaction t(*db);
        SQLite::Statement byId(*db, "DELETE FROM dxspot WHERE rowid = ?1");
        SQLite::Statement byManager(*db, "DELETE FROM dxspot WHERE dxcall = ?1 AND manager = ?2");
        SQLite::Statement byIota(*db, "DELETE FROM dxspot WHERE dxcall = ?1 AND iota = ?2");
        for (const DeleteKey& k : keys) {
            SQLite::Statement& q = k.id >= 1 ? byId : !k.manager.isEmpty() ? byManager : byIota;
            if (k.id >= 1) {
                q.bind(1, static_cast<int64_t>(k.id));
            } else {
                q.bind(1, k.call.toStdString());
                q.bind(2, (k.manager.isEmpty() ? k.iota : k.manager).toStdString());
            }
            q.exec();
            q.reset();
        }
        t.commit();
    } catch (const std::exception& e) {
        // The transaction's end rolls every deletion back.
        if (error) *error = QString::fromUtf8(e.what());
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

struct IslandNames::Data {
    bool tried = false;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<SQLite::Statement> query;
    QHash<QString, QString> known;
};

IslandNames::IslandNames()
    : d_(std::make_unique<Data>()) {}

IslandNames::~IslandNames() = default;

QString IslandNames::name(const QString& reference) {
    if (reference.size() <= 5) return {};
    const auto known = d_->known.constFind(reference);
    if (known != d_->known.constEnd()) return *known;
    if (!d_->tried) {
        d_->tried = true;
        const QString path = Paths::dataFile(QStringLiteral("IOTA.rsd"));
        if (QFileInfo::exists(path)) {
            try {
                d_->db = std::make_unique<SQLite::Database>(nativePath(path), SQLite::OPEN_READONLY);
                d_->query = std::make_unique<SQLite::Statement>(
                    *d_->db, "SELECT name FROM islands WHERE reference = ?1 LIMIT 1");
            } catch (const std::exception& e) {
                qCWarning(lcCluster) << "IOTA.rsd not read:" << e.what();
                d_->query.reset();
                d_->db.reset();
            }
        }
    }
    if (!d_->query) return {};
    QString name;
    try {
        d_->query->reset();
        d_->query->bind(1, reference.toStdString());
        name = d_->query->executeStep() ? text(d_->query->getColumn(0))
                                        : QStringLiteral("Unknown reference number");
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "IOTA.rsd look-up failed:" << e.what();
        return {};
    }
    d_->known.insert(reference, name);
    return name;
}

} // namespace DXSpots
