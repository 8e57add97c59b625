// DXSpots_Hints: the managers and IOTA references the stored spots named for a call.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Clock.h"
#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>

namespace DXSpots {

namespace {

int utcOffset() {
    return MainWindow::UTCOffset();
}

// The values of the column (managers or IOTA references) that the saves not in `view` named for
// `call`, as the store's query would select them.
void appendUnwritten(QStringList& values, const std::vector<DxSpotRecord>& saves, bool managers,
                     const QString& call, const QString& cutOff) {
    for (const DxSpotRecord& r : saves) {
        const QString& value = managers ? r.manager : r.iota;
        if (r.dxcall != call || value.isEmpty()) continue;
        if (!cutOff.isEmpty() && (r.datetime.isNull() || r.datetime < cutOff)) continue;
        values << value;
    }
}

// The values of `column` the spots of `call` named: the stored ones in the engine's order, then
// those of the saves not written yet, so that a spot saved just now counts without the window
// waiting for the disk.
QStringList search(const QString& call, bool managers, int limit) {
    QStringList values;
    if (call.size() <= 2) return values;
    const QString path = StorePath();
    const QDateTime wall(Clock::now().date(), Clock::now().time(), Qt::UTC);
    const QString cutOff = CutOff(limit, wall.addSecs(-qint64(utcOffset()) * 60));
    if (!QFileInfo::exists(path)) {
        // The first saves create the store.
        appendUnwritten(values, UnwrittenSaves(path, 0), managers, call, cutOff);
        return CountHints(values);
    }
    const QString shown = QFileInfo(path).fileName() + QStringLiteral(": ");
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(nativePath(path), SQLite::OPEN_READONLY, kBusyMs);
    } catch (const std::exception&) {
        // A store that cannot be opened gives no hints and no message.
        return {};
    }
    try {
        QString error;
        const Marker marker = ReadMarker(*db, &error);
        if (marker == Marker::QueryFailed) {
            MsgBox(shown + error);
            return {};
        }
        if (marker != Marker::Ok) return {};
        // One view of the store for the values, its newest row and the saves beyond it.
        SQLite::Transaction view(*db);
        values = SpotStoreQueries::HintValues(*db, managers, call, cutOff);
        const qint64 newest = SpotStoreQueries::LastRowid(*db);
        appendUnwritten(values, UnwrittenSaves(path, newest), managers, call, cutOff);
    } catch (const std::exception& e) {
        MsgBox(shown + QString::fromUtf8(e.what()));
        return {};
    }
    return CountHints(values);
}

} // namespace

QString CutOff(int days, const QDateTime& utcNow) {
    if (days <= 0) return {};
    const QDate d = utcNow.date().addDays(-days);
    return QString::asprintf("%04d-%02d-%02d 00:00:00", d.year(), d.month(), d.day());
}

QStringList CountHints(const QStringList& values) {
    struct Entry {
        QString value;
        int count;
    };
    std::vector<Entry> entries;
    QHash<QString, size_t> index; // folded value -> entry
    for (const QString& v : values) {
        const QString key = v.toCaseFolded();
        const auto it = index.constFind(key);
        if (it != index.constEnd()) {
            ++entries[*it].count;
        } else {
            index.insert(key, entries.size());
            entries.push_back({v, 1});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.count != b.count ? a.count < b.count : a.value < b.value;
    });
    QStringList out;
    for (const Entry& e : entries)
        out << (e.count <= 99 ? QStringLiteral("%1 (%2)").arg(e.value).arg(e.count)
                              : e.value + QStringLiteral(" (>99)"));
    return out;
}

QStringList SearchForQSLInfoInSpots(const QString& call) {
    return search(call, true, ManagerLimit);
}

QStringList SearchForIotaInfoInSpots(const QString& call) {
    return search(call, false, IotaLimit);
}

} // namespace DXSpots
