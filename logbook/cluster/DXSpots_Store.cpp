// DXSpots_Store: the store file, its creation and the saving of spots (written by DXSpots::Writer).
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"
#include "logbook/cluster/DXSpots_Writer.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "logbook/db/SpotStore_Sync.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

namespace DXSpots {

int ManagerLimit = 0, IotaLimit = 0;
bool SaveSpots = false;

namespace {

const QString kMarker = QStringLiteral("Talvor2008-Manager");
// How long a read of the window waits for the saves before it (the reads of the spot history).
constexpr int kReadWaitMs = 3000;

QSet<int> gShown;
std::vector<DxSpotRecord> gWaiting;
bool gFlushPlanned = false;
std::function<void()> gSaved;

using Failed = std::function<void(Failure, const QString&)>;

QString failureText(Failure kind) {
    switch (kind) {
    case CreateFile:
        return Localisations::Msg_Cannotcreatenewdatabase();
    case ConnectNew:
        return Localisations::Msg_Cannotconnecttonewmanagerdatabase();
    case Open:
        return QStringLiteral("DX-Spots Database Error 4");
    case MarkerQuery:
        return QStringLiteral("DX-Spots Database Error 3");
    case NoMarker:
        return QStringLiteral("DX-Spots Database Error 2");
    case OtherMarker:
        return QStringLiteral("DX-Spots Database Error 1");
    case Insert:
        break;
    }
    return {};
}

// One failure is one notice: the failure's words with the engine's message below them. Until a
// save succeeds again the same failure is not told again (a spot arrives many times a minute); the
// spots it costs meanwhile go to the debug log only.
void fail(Failure kind, const QString& detail = {}) {
    const QString text = kind == Insert ? detail : failureText(kind);
    const QString more = kind == Insert ? QString() : detail;
    if (gShown.contains(kind)) {
        qCDebug(lcCluster) << "spot not saved:" << text << more;
        return;
    }
    gShown.insert(kind);
    Notice(more.isEmpty() ? text : text + QLatin1Char('\n') + more);
}

QString removeQuotes(const QString& text) {
    QString t = text;
    t.remove(u'\'');
    return t;
}

// Builds a store in `tempPath`, an empty file of this user.
void buildStore(const QString& tempPath) {
    SQLite::Database db(nativePath(tempPath), SQLite::OPEN_READWRITE, 0, SpotStoreSync::Vfs());
    // No journal beside a file nobody else sees before it is whole: a build given up (or cut by a
    // crash) leaves only the file itself, which the writer removes.
    db.exec("PRAGMA journal_mode=MEMORY");
    SpotStoreQueries::CreateSchema(db, kMarker);
}

// Creates the store at `path` on the calling thread; what fails goes to `failed`.
void createStore(const QString& path, const Failed& failed, const BuildWatch& watch = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Built aside and linked into place: a crash leaves no store without its marker, and an
    // existing file is never written.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        failed(CreateFile, temp.errorString());
        return;
    }
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString tempPath = temp.fileName();
    temp.close();
    if (watch.begin && !watch.begin(tempPath)) {
        QFile::remove(tempPath);
        return;
    }
    const auto done = [&] {
        if (watch.end) watch.end();
    };
    try {
        buildStore(tempPath);
    } catch (const std::exception& e) {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
        done();
        failed(ConnectNew, QString::fromUtf8(e.what()));
        return;
    }
    int linked = 0;
    const auto moveIntoPlace = [&] {
        const QByteArray from = QFile::encodeName(tempPath), to = QFile::encodeName(path);
        linked = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
        QFile::remove(tempPath);
    };
    if (watch.link) {
        if (!watch.link(moveIntoPlace)) return; // given up: the end removed the files
    } else {
        moveIntoPlace();
    }
    done();
    if (linked != 0 && linked != EEXIST) failed(CreateFile, QString::fromLocal8Bit(strerror(linked)));
}

// The saves of this turn go to the writing thread (without one, they are written now).
void handOver() {
    std::vector<DxSpotRecord> waiting = TakeWaitingSaves();
    if (waiting.empty()) return;
    if (Writer* w = Writer::current()) {
        w->handOver(StorePath(), std::move(waiting));
        return;
    }
    DeliverOutcomes(WriteRecords(StorePath(), waiting, {}, {}), false);
}

const Resets::Registration kReset(QStringLiteral("DXSpots"), [] {
    reset();
    ManagerLimit = IotaLimit = 0;
    SaveSpots = false;
    gSaved = {};
});

} // namespace

std::vector<Outcome> WriteRecords(const QString& path, const std::vector<DxSpotRecord>& records,
                                  const std::function<void(qint64)>& beforeCommit, const BuildWatch& watch) {
    std::vector<Outcome> out;
    const Failed failed = [&out](Failure kind, const QString& detail) {
        out.push_back({Outcome::Failed, kind, detail});
    };
    if (!QFileInfo::exists(path)) createStore(path, failed, watch);
    const QString name = QFileInfo(path).fileName() + QStringLiteral(": ");
    try {
        SQLite::Database db(nativePath(path), SQLite::OPEN_READWRITE, kWriteBusyMs, SpotStoreSync::Vfs());
        QString error;
        int code = 0;
        switch (ReadMarker(db, &error, &code)) {
        case Marker::Ok:
            break;
        case Marker::QueryFailed:
            if (isBusy(code))
                out.push_back({Outcome::Busy, Insert, name + error});
            else
                failed(MarkerQuery, error);
            return out;
        case Marker::NoRow:
            failed(NoMarker, {});
            return out;
        case Marker::Other:
            failed(OtherMarker, {});
            return out;
        }
        try {
            SpotStoreQueries::InsertSpots(db, records, beforeCommit);
        } catch (const SQLite::Exception& e) {
            out.push_back({isBusy(e.getErrorCode()) ? Outcome::Busy : Outcome::Failed, Insert,
                           name + QString::fromUtf8(e.what())});
            return out;
        } catch (const std::exception& e) {
            failed(Insert, name + QString::fromUtf8(e.what()));
            return out;
        }
    } catch (const std::exception&) {
        failed(Open, {});
        return out;
    }
    out.push_back({Outcome::Saved, Open, {}});
    return out;
}

void DeliverOutcomes(std::vector<Outcome> outcomes, bool quiet) {
    bool saved = false;
    for (const Outcome& o : outcomes) {
        if (o.kind == Outcome::Saved) {
            gShown.clear();
            saved = true;
        } else if (quiet) {
            qCWarning(lcCluster) << "spot not saved:"
                                 << (o.failure == Insert ? o.detail : failureText(o.failure))
                                 << (o.failure == Insert ? QString() : o.detail);
        } else {
            fail(o.failure, o.detail);
        }
    }
    if (saved) SavedNow();
}

std::vector<DxSpotRecord> TakeWaitingSaves() {
    gFlushPlanned = false;
    return std::exchange(gWaiting, {});
}

bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY;
}

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString StorePath() {
    return Paths::dataFile(QStringLiteral("Cluster.rsd"));
}

Marker ReadMarker(SQLite::Database& db, QString* error, int* code) {
    try {
        const std::optional<QString> value = SpotStoreQueries::KindMarker(db);
        if (!value) return Marker::NoRow;
        return value->compare(kMarker, Qt::CaseInsensitive) == 0 ? Marker::Ok : Marker::Other;
    } catch (const SQLite::Exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        if (code) *code = e.getErrorCode();
        return Marker::QueryFailed;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return Marker::QueryFailed;
    }
}

void CreateDxDB() {
    createStore(StorePath(), [](Failure kind, const QString& detail) { fail(kind, detail); });
}

void SaveDX(DxSpotRecord& record) {
    record.dxcall = removeQuotes(record.dxcall);
    record.manager = removeQuotes(record.manager);
    if (!SaveSpots) return;
    gWaiting.push_back(record);
    Writer* w = Writer::current();
    // Without an event loop, or while the writer ends (the quit), the save goes on at once.
    if (!QCoreApplication::instance() || !w || w->ending()) {
        handOver();
        return;
    }
    if (gFlushPlanned) return;
    gFlushPlanned = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { handOver(); });
}

void Flush() {
    handOver();
    Writer* w = Writer::current();
    if (!w) return;
    w->waitWritten(kReadWaitMs);
    DeliverOutcomes(w->takeOutcomes(), false);
}

size_t Unwritten() {
    const Writer* w = Writer::current();
    return gWaiting.size() + (w ? w->unwritten() : 0);
}

std::vector<DxSpotRecord> UnwrittenSaves(const QString& path, qint64 newestRowid) {
    const Writer* w = Writer::current();
    std::vector<DxSpotRecord> out = w ? w->unwrittenBeyond(path, newestRowid) : std::vector<DxSpotRecord>{};
    if (path == StorePath()) out.insert(out.end(), gWaiting.begin(), gWaiting.end());
    return out;
}

bool WindowWaitsForStore() {
    const Writer* w = Writer::current();
    return w && w->windowWaits();
}

std::vector<StoredSpot> Spots(const QString& call) {
    Flush();
    std::vector<StoredSpot> out;
    const QString path = StorePath();
    if (!QFileInfo::exists(path)) return out;
    try {
        SQLite::Database db(nativePath(path), SQLite::OPEN_READONLY, kBusyMs);
        if (ReadMarker(db) != Marker::Ok) return out;
        SpotStoreQueries::AppendSpots(db, call, out);
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "spot store not read:" << e.what();
    }
    return out;
}

void SavedNow() {
    if (gSaved) gSaved();
}

void setSavedHandler(std::function<void()> handler) {
    gSaved = std::move(handler);
}

void reset() {
    gShown.clear();
    gWaiting.clear();
    gFlushPlanned = false;
    Writer* w = Writer::current();
    if (!w) return;
    // What the thread is writing now ends before the next run's files are in place.
    w->forget();
    w->waitWritten(Writer::kEndMs);
    w->takeOutcomes();
}

} // namespace DXSpots
