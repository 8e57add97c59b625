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

// The values of `column` the spots of `call` named, in the engine's order.
QStringList search(const QString& call, bool managers, int limit) {
    // Without an event loop turn in between, a spot saved just now must count.
    Flush();
    QStringList values;
    if (call.size() <= 2) return values;
    const QString path = StorePath();
    if (!QFileInfo::exists(path)) return values;
    const QDateTime wall(Clock::now().date(), Clock::now().time(), Qt::UTC);
    const QString cutOff = CutOff(limit, wall.addSecs(-qint64(utcOffset()) * 60));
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
        values = SpotStoreQueries::HintValues(*db, managers, call, cutOff);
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
