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
    const SpotStoreQueries::SpotFilter spots{filter, cutOff};
    for (const bool managers : {true, false}) {
        try {
            SpotStoreQueries::ForEachValueCount(
                *db, managers, spots, [&](const std::string& call, const std::string& value, qint64 count) {
                    CallValues& v = calls[call];
                    (managers ? v.managers : v.iotas).emplace_back(value, count);
                });
        } catch (const std::exception& e) {
            qCWarning(lcCluster) << "spot store: the" << (managers ? "manager" : "iota") << "rows not read:" << e.what();
        }
    }
    // A call with one stored spot of all times: that spot's rowid.
    std::unordered_map<std::string, qint64> ids;
    try {
        SpotStoreQueries::ForEachSingleSpotCall(*db, filter,
                                                [&](const std::string& call, qint64 id) { ids.emplace(call, id); });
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
            r[ViewColumn::Id] = idText;
            r[ViewColumn::DxCall] = c;
            r[ViewColumn::Manager] =
                QString::fromStdString(manager) + QStringLiteral("  (") + QString::number(n) + u')';
            if (v.managers.size() > 1) r[ViewColumn::FullSpot] = QStringLiteral("X");
        }
        for (const auto& [iota, n] : v.iotas) {
            ViewRow& r = rows.emplace_back();
            const QString ref = QString::fromStdString(iota);
            r[ViewColumn::Id] = idText;
            r[ViewColumn::DxCall] = c;
            r[ViewColumn::Iota] = ref + QStringLiteral("  (") + QString::number(n) + u')';
            r[ViewColumn::IslandGroup] = islands.name(ref);
            if (v.iotas.size() > 1) r[ViewColumn::FullSpot] = QStringLiteral("X");
        }
    }
    return rows;
}

std::optional<std::vector<ViewRow>> AllView(const QString& call, const QString& filter,
                                            const QString& cutOff) {
    std::unique_ptr<SQLite::Database> db = openStore(SQLite::OPEN_READONLY);
    if (!db) return std::nullopt;
    std::vector<ViewRow> rows;
    try {
        IslandNames islands;
        SpotStoreQueries::ForEachViewSpot(*db, call, {filter, cutOff}, [&](const StoredSpot& spot) {
            ViewRow& r = rows.emplace_back();
            r[ViewColumn::Id] = QString::number(spot.rowid);
            r[ViewColumn::DxCall] = spot.record.dxcall;
            r[ViewColumn::Manager] = spot.record.manager;
            r[ViewColumn::Iota] = spot.record.iota;
            r[ViewColumn::LoggedAt] = spot.record.datetime;
            r[ViewColumn::IslandGroup] = islands.name(r[ViewColumn::Iota]);
            r[ViewColumn::FullSpot] = spot.record.spot;
        });
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "spot store: the spots not read:" << e.what();
    }
    return rows;
}

DeleteResult DeleteSpots(const std::vector<DeleteKey>& keys, QString* error) {
    std::unique_ptr<SQLite::Database> db = openStore(SQLite::OPEN_READWRITE);
    if (!db) return DeleteResult::NoStore;
    try {
        SpotStoreQueries::DeleteSpots(*db, keys);
    } catch (const std::exception& e) {
        // Nothing is deleted then.
        if (error) *error = QString::fromUtf8(e.what());
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

struct IslandNames::Data {
    bool tried = false;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<SpotStoreQueries::IslandQuery> query;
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
                d_->query = std::make_unique<SpotStoreQueries::IslandQuery>(*d_->db);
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
        name = d_->query->name(reference).value_or(QStringLiteral("Unknown reference number"));
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "IOTA.rsd look-up failed:" << e.what();
        return {};
    }
    d_->known.insert(reference, name);
    return name;
}

} // namespace DXSpots
