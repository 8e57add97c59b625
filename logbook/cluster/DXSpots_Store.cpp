// DXSpots_Store: the store file, its creation and the saving of spots, written on a thread of their
// own.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "logbook/db/SpotStore_Sync.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace DXSpots {

int ManagerLimit = 0, IotaLimit = 0;
bool SaveSpots = false;

namespace {

const QString kMarker = QStringLiteral("Talvor2008-Manager");
// How long a read of the window waits for the saves before it (the reads of the spot history),
// and how long the quit waits for every save to be written.
constexpr int kReadWaitMs = 3000, kQuitWaitMs = 10000;

// The failures of saving, each shown once until a save succeeds again.
enum Failure { CreateFile, ConnectNew, Open, MarkerQuery, NoMarker, OtherMarker, Insert };
QSet<int> gShown;
std::vector<DxSpotRecord> gWaiting;
bool gFlushPlanned = false;
std::function<void()> gSaved;

// What one write of the store came to: saved, or a failure with the engine's message (for an
// insert, the whole message).
struct Outcome {
    bool saved = false;
    Failure failure = Open;
    QString detail;
};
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

void fail(Failure kind, const QString& detail = {}) {
    const QString text = kind == Insert ? detail : failureText(kind);
    const QString more = kind == Insert ? QString() : detail;
    if (gShown.contains(kind)) {
        qCWarning(lcCluster) << "spot not saved:" << text << more;
        return;
    }
    gShown.insert(kind);
    MsgBox(text);
    if (!more.isEmpty()) MsgBox(more);
}

QString removeQuotes(const QString& text) {
    QString t = text;
    t.remove(u'\'');
    return t;
}

// Builds a store in `tempPath`, an empty file of this user.
void buildStore(const QString& tempPath) {
    SQLite::Database db(nativePath(tempPath), SQLite::OPEN_READWRITE, 0, SpotStoreSync::Vfs());
    SpotStoreQueries::CreateSchema(db, kMarker);
}

// Creates the store at `path` on the calling thread; what fails goes to `failed`.
void createStore(const QString& path, const Failed& failed) {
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
    try {
        buildStore(tempPath);
    } catch (const std::exception& e) {
        QFile::remove(tempPath);
        failed(ConnectNew, QString::fromUtf8(e.what()));
        return;
    }
    const QByteArray from = QFile::encodeName(tempPath), to = QFile::encodeName(path);
    const int linked = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
    QFile::remove(tempPath);
    if (linked != 0 && linked != EEXIST) failed(CreateFile, QString::fromLocal8Bit(strerror(linked)));
}

// One write of the store at `path`, on the writing thread: the records in one transaction, after
// creating the store when it is missing and checking its marker.
std::vector<Outcome> writeRecords(const QString& path, const std::vector<DxSpotRecord>& records,
                                  const std::function<void(qint64)>& beforeCommit) {
    std::vector<Outcome> out;
    const Failed failed = [&out](Failure kind, const QString& detail) { out.push_back({false, kind, detail}); };
    if (!QFileInfo::exists(path)) createStore(path, failed);
    try {
        SQLite::Database db(nativePath(path), SQLite::OPEN_READWRITE, kBusyMs, SpotStoreSync::Vfs());
        QString error;
        switch (ReadMarker(db, &error)) {
        case Marker::Ok:
            break;
        case Marker::QueryFailed:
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
        } catch (const std::exception& e) {
            failed(Insert, QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            return out;
        }
    } catch (const std::exception&) {
        failed(Open, {});
        return out;
    }
    out.push_back({true, Open, {}});
    return out;
}

void deliver();

// The store's writes, on a thread of their own so that a slow disk never holds the window: the
// window's thread hands the saves of each event-loop turn over in order, the thread writes what it
// was handed in that order (what waited meanwhile together, in one transaction), and the outcomes
// go back to the window's thread, which shows the failures and refreshes the saved-spots window.
class Writer {
public:
    Writer()
        : thread_([this] { run(); }) {}

    void handOver(QString path, std::vector<DxSpotRecord> records) {
        std::lock_guard lock(m_);
        queue_.push_back({std::move(path), std::move(records), generation_});
        wake_.notify_one();
    }

    // Waits until every save handed over so far is written, at most `ms`; false when some are not.
    bool waitWritten(int ms) {
        std::unique_lock lock(m_);
        ++waiters_;
        const bool done = written_.wait_for(lock, std::chrono::milliseconds(ms),
                                            [this] { return queue_.empty() && inFlight_ == 0; });
        --waiters_;
        return done;
    }

    // The saves handed over and not written yet.
    size_t unwritten() const {
        std::lock_guard lock(m_);
        size_t n = inFlight_;
        for (const Batch& b : queue_)
            n += b.records.size();
        return n;
    }
    // See UnwrittenSaves().
    std::vector<DxSpotRecord> unwrittenBeyond(const QString& path, qint64 newestRowid) const {
        std::vector<DxSpotRecord> out;
        std::lock_guard lock(m_);
        if (current_ && current_->path == path && (currentLastRowid_ == 0 || currentLastRowid_ > newestRowid))
            out = current_->records;
        for (const Batch& b : queue_)
            if (b.path == path) out.insert(out.end(), b.records.begin(), b.records.end());
        return out;
    }
    bool windowWaits() const {
        std::lock_guard lock(m_);
        return waiters_ > 0;
    }

    // Drops what waits to be written and the outcomes not yet taken, also those of the write under
    // way (a new run of the program).
    void forget() {
        std::lock_guard lock(m_);
        queue_.clear();
        outcomes_.clear();
        ++generation_;
    }

    std::vector<Outcome> takeOutcomes() {
        std::lock_guard lock(m_);
        deliveryPosted_ = false;
        return std::exchange(outcomes_, {});
    }

    // Ends the thread once it has written what it was handed, at most `ms`; false when it is still
    // writing then (it is left to the end of the process).
    bool stop(int ms) {
        {
            std::unique_lock lock(m_);
            stop_ = true;
            wake_.notify_one();
            if (!written_.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return queue_.empty() && inFlight_ == 0; }))
                return false;
        }
        thread_.join();
        return true;
    }

private:
    struct Batch {
        QString path;
        std::vector<DxSpotRecord> records;
        quint64 generation;
    };

    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            auto batch = std::make_shared<Batch>(std::move(queue_.front()));
            queue_.pop_front();
            while (!queue_.empty() && queue_.front().path == batch->path &&
                   queue_.front().generation == batch->generation) {
                for (DxSpotRecord& r : queue_.front().records)
                    batch->records.push_back(std::move(r));
                queue_.pop_front();
            }
            inFlight_ = batch->records.size();
            current_ = batch;
            currentLastRowid_ = 0;
            lock.unlock();
            // Only read from here on, also by the window's thread (unwrittenBeyond).
            const Batch& written = *batch;
            std::vector<Outcome> outcomes =
                writeRecords(written.path, written.records, [this](qint64 lastRowid) {
                    std::lock_guard inner(m_);
                    currentLastRowid_ = lastRowid;
                });
            lock.lock();
            inFlight_ = 0;
            current_.reset();
            if (written.generation == generation_) {
                for (Outcome& o : outcomes)
                    outcomes_.push_back(std::move(o));
                if (!deliveryPosted_)
                    if (QCoreApplication* app = QCoreApplication::instance()) {
                        deliveryPosted_ = true;
                        QMetaObject::invokeMethod(app, [] { deliver(); }, Qt::QueuedConnection);
                    }
            }
            written_.notify_all();
        }
    }

    mutable std::mutex m_;
    std::condition_variable wake_, written_;
    std::deque<Batch> queue_;
    // The batch being written, and the rowid of its last row once inserted (0 before).
    std::shared_ptr<const Batch> current_;
    qint64 currentLastRowid_ = 0;
    size_t inFlight_ = 0;
    int waiters_ = 0;
    bool stop_ = false, deliveryPosted_ = false;
    quint64 generation_ = 0;
    std::vector<Outcome> outcomes_;
    std::thread thread_;
};

// Made at the first save; at the end of the process it writes what it holds before its thread
// ends. A thread that does not finish in time keeps its state: it is never freed.
Writer* gWriter = nullptr;
struct WriterEnd {
    ~WriterEnd() {
        if (gWriter && gWriter->stop(kQuitWaitMs)) delete std::exchange(gWriter, nullptr);
    }
} gWriterEnd;

Writer& writer() {
    if (!gWriter) gWriter = new Writer;
    return *gWriter;
}

// The saves of this turn go to the writing thread.
void handOver() {
    gFlushPlanned = false;
    if (gWaiting.empty()) return;
    writer().handOver(StorePath(), std::exchange(gWaiting, {}));
}

// Shows what the writes came to (`quiet`: into the log only) and refreshes after saves.
void deliverOutcomes(bool quiet) {
    if (!gWriter) return;
    bool saved = false;
    for (const Outcome& o : gWriter->takeOutcomes()) {
        if (o.saved) {
            gShown.clear();
            saved = true;
        } else if (quiet) {
            qCWarning(lcCluster) << "spot not saved:" << (o.failure == Insert ? o.detail : failureText(o.failure))
                                 << (o.failure == Insert ? QString() : o.detail);
        } else {
            fail(o.failure, o.detail);
        }
    }
    if (saved) SavedNow();
}

void deliver() {
    deliverOutcomes(false);
}

// Hands over and waits for every save so far, at most `ms`; false when some are not written.
bool writeAll(int ms, bool quiet) {
    handOver();
    const bool done = !gWriter || gWriter->waitWritten(ms);
    deliverOutcomes(quiet);
    return done;
}

// The program's quit writes every save before the application ends.
void watchQuit() {
    static QPointer<QCoreApplication> watched;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || watched == app) return;
    watched = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { Close(); });
}

const Resets::Registration kReset(QStringLiteral("DXSpots"), [] {
    reset();
    ManagerLimit = IotaLimit = 0;
    SaveSpots = false;
    gSaved = {};
});

} // namespace

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString StorePath() {
    return Paths::dataFile(QStringLiteral("Cluster.rsd"));
}

Marker ReadMarker(SQLite::Database& db, QString* error) {
    try {
        const std::optional<QString> value = SpotStoreQueries::KindMarker(db);
        if (!value) return Marker::NoRow;
        return value->compare(kMarker, Qt::CaseInsensitive) == 0 ? Marker::Ok : Marker::Other;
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
    if (!QCoreApplication::instance()) {
        Flush();
        return;
    }
    watchQuit();
    if (gFlushPlanned) return;
    gFlushPlanned = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { handOver(); });
}

void Flush() {
    writeAll(kReadWaitMs, false);
}

void Close() {
    if (writeAll(kQuitWaitMs, true)) return;
    qCWarning(lcCluster) << gWriter->unwritten() << "spot(s) not saved: the store did not finish writing within"
                         << kQuitWaitMs << "ms";
}

size_t Unwritten() {
    return gWaiting.size() + (gWriter ? gWriter->unwritten() : 0);
}

std::vector<DxSpotRecord> UnwrittenSaves(const QString& path, qint64 newestRowid) {
    std::vector<DxSpotRecord> out = gWriter ? gWriter->unwrittenBeyond(path, newestRowid) : std::vector<DxSpotRecord>{};
    if (path == StorePath()) out.insert(out.end(), gWaiting.begin(), gWaiting.end());
    return out;
}

bool WindowWaitsForStore() {
    return gWriter && gWriter->windowWaits();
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
    if (!gWriter) return;
    // What the thread is writing now ends before the next run's files are in place.
    gWriter->forget();
    gWriter->waitWritten(kQuitWaitMs);
    gWriter->takeOutcomes();
}

} // namespace DXSpots
