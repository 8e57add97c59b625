// DXSpots_Import: merging another store into the own one, in slices between other events.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/db/SpotStore_Sync.h"
#include "logbook/search/WinProgress.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QMainWindow>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace DXSpots {

namespace {

const QString kOperatorLine = QStringLiteral("Added by operator");
constexpr int kSliceMs = 20;
// How long the import tries a slice again while another connection holds the store, how long it
// lets the writer go first, and the pause between two looks.
constexpr int kRefusedMs = 10000, kYieldMs = 1000, kPauseMs = 100;
// How long one slice waits for the lock on the window's thread before the event loop runs again.
constexpr int kSliceBusyMs = 50;

class Import : public QObject {
public:
    Import(std::unique_ptr<SQLite::Database> store, std::unique_ptr<SQLite::Database> source)
        : store_(std::move(store))
        , source_(std::move(source)) {}

    void start() {
        WinProgress::instance().ShowWithin(MainWindow::Widget());
        try {
            // The rows present before the start, indexed once, so the merge stays linear in the
            // spots.
            bound_ = SpotStoreQueries::LastRowid(*store_);
            SpotStoreQueries::IndexPresentRows(*store_, bound_, kOperatorLine);
        } catch (const std::exception& e) {
            MsgBox(QString::fromUtf8(e.what()));
            finish();
            return;
        }
        try {
            const int count = SpotStoreQueries::SpotCount(*source_);
            WinProgress::instance().SetMaximum(count);
            WinProgress::instance().SetLabel(QString::number(count) + QStringLiteral(" entries to import"));
        } catch (const std::exception& e) {
            MsgBox(QStringLiteral("Database Error: ") + QString::fromUtf8(e.what()));
        }
        // From here on a held lock costs the window one short wait per try, not the engine's long
        // one: the slice is tried again between other events.
        store_->setBusyTimeout(kSliceBusyMs);
        QTimer::singleShot(0, this, [this] { slice(); });
    }

private:
    // Rows for `kSliceMs`, in one transaction; then the event loop runs (cluster saves among it).
    // A slice refused for another connection's lock is rolled back whole and walked again.
    void slice() {
        QElapsedTimer clock;
        clock.start();
        const qint64 startLast = last_;
        const int startWalked = walked_, startImported = imported_;
        bool more = true;
        try {
            // The write lock first: a slice that read first could not get it while the store's
            // writer waits to commit, and would be refused at once.
            SQLite::Transaction t(*store_, SQLite::TransactionBehavior::IMMEDIATE);
            SpotStoreQueries::MergeSlice merge(*source_, *store_);
            while (clock.elapsed() < kSliceMs) {
                merge.batchAfter(last_);
                int n = 0;
                while (merge.nextRow()) {
                    ++n;
                    last_ = merge.rowid();
                    one(merge);
                }
                if (n == 0) {
                    more = false;
                    break;
                }
            }
            t.commit();
            refusedSince_.invalidate();
        } catch (const SQLite::Exception& e) {
            if (isBusy(e.getErrorCode()) &&
                (!refusedSince_.isValid() || !refusedSince_.hasExpired(kRefusedMs))) {
                if (!refusedSince_.isValid()) refusedSince_.start();
                last_ = startLast;
                walked_ = startWalked;
                imported_ = startImported;
                QTimer::singleShot(kPauseMs, this, [this] { slice(); });
                return;
            }
            MsgBox(QStringLiteral("Database Error: ") + QString::fromUtf8(e.what()));
            more = false;
        } catch (const std::exception& e) {
            MsgBox(QStringLiteral("Database Error: ") + QString::fromUtf8(e.what()));
            more = false;
        }
        if (more)
            next();
        else
            finish();
    }

    // The next slice once the spots saved meanwhile are written: the writer gets the store between
    // two slices (for a second at most), so live spots never wait for the whole import.
    void next() {
        if (Unwritten() == 0 || (yieldSince_.isValid() && yieldSince_.hasExpired(kYieldMs))) {
            yieldSince_.invalidate();
            QTimer::singleShot(0, this, [this] { slice(); });
            return;
        }
        if (!yieldSince_.isValid()) yieldSince_.start();
        QTimer::singleShot(kPauseMs / 10, this, [this] { next(); });
    }

    void one(SpotStoreQueries::MergeSlice& merge) {
        const QString line = merge.text(5);
        try {
            // A row without a received line only repeats a row of equal values; a received line is
            // looked up by its first 60 characters at most.
            const bool known = (line.isEmpty() || line == kOperatorLine)
                                   ? merge.valuesPresent()
                                   : merge.linePresent(line.left(60).toStdString());
            if (!known) {
                merge.insertCurrent();
                ++imported_;
            }
        } catch (const std::exception& e) {
            // The row is skipped; the failure is shown once per import.
            if (!lookUpFailed_) MsgBox(QString::fromUtf8(e.what()));
            lookUpFailed_ = true;
            qCWarning(lcCluster) << "spot not imported:" << e.what();
        }
        ++walked_;
        if (walked_ % 10 == 0) WinProgress::instance().SetValue(walked_);
    }

    void finish();

    std::unique_ptr<SQLite::Database> store_, source_;
    qint64 bound_ = 0, last_ = 0;
    int walked_ = 0, imported_ = 0;
    bool lookUpFailed_ = false;
    QElapsedTimer refusedSince_, yieldSince_;
};

QPointer<Import> gRunning;
const Resets::Registration kReset(QStringLiteral("DXSpots import"), [] { delete gRunning.data(); });

void report(int imported) {
    MsgBox(QString::number(imported) + u' ' + Localisations::Msg_spotsimported());
}

void Import::finish() {
    source_.reset();
    store_.reset();
    if (WinProgress* p = WinProgress::existing()) p->Close();
    report(imported_);
    if (walked_ > 0) SavedNow();
    deleteLater();
}

// Whether the file carries the marker; else its message, numbered down from `queryFailed` (a
// failed query, no marker row, another marker).
bool accepted(SQLite::Database& db, int queryFailed) {
    QString error;
    const Marker marker = ReadMarker(db, &error);
    if (marker == Marker::Ok) return true;
    const int number = marker == Marker::QueryFailed ? queryFailed
                       : marker == Marker::NoRow     ? queryFailed - 1
                                                     : queryFailed - 2;
    MsgBox(QStringLiteral("DX-Spots Database Error %1").arg(number));
    if (marker == Marker::QueryFailed) MsgBox(error);
    return false;
}
} // namespace

bool ImportRunning() {
    return !gRunning.isNull();
}

void ImportDxSpots(const QString& file) {
    if (gRunning) {
        MsgBox(QStringLiteral("An import of spots is running already."));
        return;
    }
    // Saves waiting for this turn go in first, so they count as rows present before.
    Flush();
    const QString path = StorePath();
    std::unique_ptr<SQLite::Database> store;
    try {
        if (!QFileInfo::exists(path)) throw std::runtime_error("no store");
        store = std::make_unique<SQLite::Database>(nativePath(path), SQLite::OPEN_READWRITE, kBusyMs,
                                                   SpotStoreSync::Vfs());
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("DX-Spots Database Error 8"));
        return;
    }
    if (!accepted(*store, 7)) return;
    std::unique_ptr<SQLite::Database> source;
    try {
        if (!QFileInfo::exists(file)) throw std::runtime_error("no file");
        source = std::make_unique<SQLite::Database>(nativePath(file), SQLite::OPEN_READONLY, kBusyMs);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("DX-Spots Database Error 12"));
        return;
    }
    if (!accepted(*source, 11)) {
        report(0);
        return;
    }
    auto* import = new Import(std::move(store), std::move(source));
    gRunning = import;
    import->start();
}

} // namespace DXSpots
