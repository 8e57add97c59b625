// DXSpots_Import: merging another store into the own one, in slices between other events.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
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

// ASCII letters folded as SQLite's LIKE and NOCASE fold them; other bytes kept.
std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The rows present before the start, indexed once, so each spot's look-up is a single index step
// and the merge stays linear in the spots. Their first 60 characters suffice: a received line is
// looked up by its first 60 at most.
void indexPresentRows(SQLite::Database& store, qint64 bound) {
    store.exec("DROP TABLE IF EXISTS temp.import_lines");
    store.exec("DROP TABLE IF EXISTS temp.import_values");
    store.exec("CREATE TEMP TABLE import_lines(k COLLATE NOCASE)");
    store.exec("CREATE TEMP TABLE import_values(c, m, i, d)");
    SQLite::Statement lines(store, "INSERT INTO temp.import_lines SELECT substr(spot, 1, 60) FROM main.dxspot "
                                   "WHERE rowid <= ?1 AND spot IS NOT NULL AND spot <> ''");
    lines.bind(1, static_cast<int64_t>(bound));
    lines.exec();
    SQLite::Statement values(store, "INSERT INTO temp.import_values SELECT ifnull(dxcall, ''), ifnull(manager, ''), "
                                    "ifnull(iota, ''), ifnull(datetime, '') FROM main.dxspot WHERE rowid <= ?1 AND "
                                    "(spot IS NULL OR spot = '' OR spot = ?2)");
    values.bind(1, static_cast<int64_t>(bound));
    values.bind(2, kOperatorLine.toStdString());
    values.exec();
    store.exec("CREATE INDEX temp.import_lines_k ON import_lines(k)");
    store.exec("CREATE INDEX temp.import_values_cmid ON import_values(c, m, i, d)");
}

class Import : public QObject {
public:
    Import(std::unique_ptr<SQLite::Database> store, std::unique_ptr<SQLite::Database> source)
        : store_(std::move(store))
        , source_(std::move(source)) {}

    void start() {
        WinProgress::instance().ShowWithin(MainWindow::Widget());
        try {
            bound_ = store_->execAndGet("select max(rowid) from dxspot").getInt64();
            indexPresentRows(*store_, bound_);
        } catch (const std::exception& e) {
            MsgBox(QString::fromUtf8(e.what()));
            finish();
            return;
        }
        try {
            const int count = source_->execAndGet("select count() from dxspot").getInt();
            WinProgress::instance().SetMaximum(count);
            WinProgress::instance().SetLabel(QString::number(count) + QStringLiteral(" entries to import"));
        } catch (const std::exception& e) {
            MsgBox(QStringLiteral("Database Error: ") + QString::fromUtf8(e.what()));
        }
        QTimer::singleShot(0, this, [this] { slice(); });
    }

private:
    // Rows for `kSliceMs`, in one transaction; then the event loop runs (cluster saves among it).
    void slice() {
        QElapsedTimer clock;
        clock.start();
        bool more = true;
        try {
            SQLite::Transaction t(*store_);
            SQLite::Statement rows(*source_,
                                   "SELECT rowid, dxcall, manager, iota, datetime, spot FROM dxspot "
                                   "WHERE rowid > ?1 ORDER BY rowid LIMIT 100");
            // In NOCASE order the lines beginning with a text follow it at once: the first line not
            // before it tells.
            SQLite::Statement byLine(*store_, "SELECT k FROM temp.import_lines WHERE k >= ?1 ORDER BY k LIMIT 1");
            SQLite::Statement byValues(*store_, "SELECT 1 FROM temp.import_values WHERE c = ?1 AND m = ?2 AND "
                                                "i = ?3 AND d = ?4 LIMIT 1");
            SQLite::Statement insert(
                *store_,
                "INSERT INTO dxspot(dxcall, manager, iota, datetime, spot) VALUES(?1, ?2, ?3, ?4, ?5)");
            while (clock.elapsed() < kSliceMs) {
                rows.reset();
                rows.bind(1, static_cast<int64_t>(last_));
                int n = 0;
                while (rows.executeStep()) {
                    ++n;
                    last_ = rows.getColumn(0).getInt64();
                    one(rows, byLine, byValues, insert);
                }
                if (n == 0) {
                    more = false;
                    break;
                }
            }
            t.commit();
        } catch (const std::exception& e) {
            MsgBox(QStringLiteral("Database Error: ") + QString::fromUtf8(e.what()));
            more = false;
        }
        if (more)
            QTimer::singleShot(0, this, [this] { slice(); });
        else
            finish();
    }

    void one(SQLite::Statement& rows, SQLite::Statement& byLine, SQLite::Statement& byValues,
             SQLite::Statement& insert) {
        auto text = [&rows](int i) {
            const SQLite::Column c = rows.getColumn(i);
            return c.isNull() ? QString() : QString::fromStdString(c.getString());
        };
        const QString line = text(5);
        try {
            // A row without a received line only repeats a row of equal values.
            bool known = false;
            if (line.isEmpty() || line == kOperatorLine) {
                byValues.reset();
                for (int i = 1; i <= 4; ++i)
                    byValues.bind(i, text(i).toStdString());
                known = byValues.executeStep();
                byValues.reset();
            } else {
                const std::string prefix = line.left(60).toStdString();
                byLine.reset();
                byLine.bind(1, prefix);
                known = byLine.executeStep() && folded(byLine.getColumn(0).getString()).starts_with(folded(prefix));
                byLine.reset();
            }
            if (!known) {
                insert.reset();
                for (int i = 1; i <= 5; ++i) {
                    const SQLite::Column c = rows.getColumn(i);
                    if (c.isNull())
                        insert.bind(i);
                    else
                        insert.bind(i, c.getString());
                }
                insert.exec();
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
        store = std::make_unique<SQLite::Database>(nativePath(path), SQLite::OPEN_READWRITE, kBusyMs);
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
