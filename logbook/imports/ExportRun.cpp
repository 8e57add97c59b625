#include "logbook/imports/ExportRun.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"
#include "logbook/db/DBModul_ImportQueries.h"
#include "logbook/db/DBModul_Search.h"

#include <algorithm>
#include <optional>

namespace Imports {

namespace {

// The rows of a Source on the export's thread. Rows read by id come a page at a time, each page
// read once (an export reads every row in order, its cells one after the other).
class ThreadRows final : public Rows {
public:
    ThreadRows(const Source& source, const OwnedThread::Job& job)
        : source_(source)
        , job_(job) {}

    // Reads what the rows are read from; false with the reason in `error`.
    bool open(QString* error) {
        if (source_.cell) {
            count_ = source_.rowCount;
            return true;
        }
        QString why;
        db_ = DBModul::OpenToRead(source_.logFile, &job_.stopFlag(), &why);
        if (!db_) {
            *error = why;
            return false;
        }
        ids_ = source_.ids;
        if (!ids_) {
            auto read = DBModul::ReadResultIds(source_.logFile, source_.select, &job_.stopFlag());
            if (!read) {
                *error = QStringLiteral("the log could not be read");
                return false;
            }
            ids_ = std::make_shared<const std::vector<qint64>>(std::move(*read));
            // The selection names rows by their places: in a list the log changed since, other rows.
            if (!source_.selected.empty() && int(ids_->size()) != source_.rowCount) {
                *error = QStringLiteral("The log changed before the export began; export again.");
                return false;
            }
        }
        count_ = int(ids_->size());
        return true;
    }
    // Why reading a row failed, when it did.
    const QString& readError() const { return readError_; }

    int RowCount() const override { return count_; }
    QString Cell(int row, int column) const override {
        if (source_.cell) return source_.cell(row, column);
        const Page* page = pageOf(row);
        return page ? page->rows[std::size_t(row % kPageRows)].cell(column) : QString();
    }
    RowRanges SelectedRows() const override { return source_.selected; }
    bool Gone(int row) const override {
        if (source_.cell) return false;
        const Page* page = pageOf(row);
        return !page || !page->found[std::size_t(row % kPageRows)];
    }
    bool Stopping() const override { return job_.stopping() || !readError_.isEmpty(); }
    const std::atomic<bool>* StopFlag() const override { return &job_.stopFlag(); }

private:
    static constexpr int kPageRows = 500;
    struct Page {
        DBModul::ResultRows rows;
        std::vector<bool> found;
    };
    const Page* pageOf(int row) const {
        const int page = row / kPageRows;
        if (page_ && pageNumber_ == page) return &*page_;
        page_.reset();
        if (!readError_.isEmpty() || row < 0 || row >= count_) return nullptr;
        const std::size_t first = std::size_t(page) * kPageRows;
        Page read;
        auto rows = DBModul::ResultRowsIn(
            *db_, ids_->data() + first, std::min<std::size_t>(kPageRows, ids_->size() - first), &read.found);
        if (!rows) {
            readError_ = db_->ErrorMessage();
            if (readError_.isEmpty()) readError_ = QStringLiteral("the log could not be read");
            return nullptr;
        }
        read.rows = std::move(*rows);
        page_ = std::move(read);
        pageNumber_ = page;
        return &*page_;
    }

    const Source& source_;
    const OwnedThread::Job& job_;
    std::unique_ptr<DBModul::LogDatabase> db_;
    std::shared_ptr<const std::vector<qint64>> ids_;
    int count_ = 0;
    mutable std::optional<Page> page_;
    mutable int pageNumber_ = -1;
    mutable QString readError_;
};

} // namespace

ExportRun::ExportRun(QObject* owner)
    : QObject(owner)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    // A quit does not delete the window that owns the export: the export ends with the loop, and
    // the operator, who is told nothing on the screen then, finds it where a quit's words go.
    EndWithTheLoop(this, [this] {
        if (running())
            qCWarning(lcFormats()).noquote()
                << "the quit ended an export to" << path_
                << "before its end was shown: the file is whole if the export was done, else as it was";
        end();
    });
}

ExportRun::~ExportRun() {
    end();
}

bool ExportRun::running() const {
    return busy_;
}

void ExportRun::end() {
    thread_->end(kEndMs);
    busy_ = false;
}

bool ExportRun::start(const QString& path, Source source, Write write, Done done) {
    if (running()) return false;
    path_ = path;
    busy_ = thread_->start([this, source = std::move(source), write = std::move(write),
                            done = std::move(done)](const OwnedThread::Job& job) -> std::function<void()> {
        ThreadRows rows(source, job);
        QString error;
        bool written = rows.open(&error);
        if (written) written = write(rows, &error);
        if (!written && !rows.readError().isEmpty()) error = rows.readError();
        // Runs only while this object is there and has not ended the export.
        return [this, done, written, error] {
            busy_ = false;
            done(written, error);
            if (deleteWhenDone_) deleteLater();
        };
    });
    return busy_;
}

} // namespace Imports
