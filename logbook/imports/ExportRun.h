#pragma once

#include "logbook/db/LogDatabase.h"
#include "logbook/imports/ExportRows.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class OwnedThread;

namespace Imports {

// The rows of a list as an export takes them when the operator asks for it, for the export's own
// thread: the texts the list holds itself (shared with the thread), or the QSO ids it shows (given,
// or read from the list's select), whose rows the thread reads from the log on a connection of its
// own, a page at a time, so that a QSO the window saves meanwhile waits for one page at most. What
// the window does with its list meanwhile (a new search, another log opened) changes nothing of what
// the export writes; of the log, a QSO saved meanwhile is not among the rows, one changed is written
// as its page finds it, and one deleted is left out.
struct Source {
    QString logFile;
    // The list's rows when asked, and the selected ones among them (none: every row).
    int rowCount = 0;
    RowRanges selected;
    // One of these three.
    std::function<QString(int row, int column)> cell;
    std::shared_ptr<const std::vector<qint64>> ids;
    DBModul::Statement select;
};

// One export into a file at a time, off the window's thread, in OwnedThread's form: the work file
// the export writes replaces the target only when complete (SaveFile::Writer); what it did is
// handed to the window; the window's end, its owner's end and the quit stop it within kEndMs, and a
// stopped export leaves no file behind (neither the target nor its work file) and shows nothing.
class ExportRun final : public QObject {
public:
    static constexpr int kEndMs = 3000;
    // Writes the rows into the file; false with the reason in `error`. On the export's thread.
    using Write = std::function<bool(Rows& rows, QString* error)>;
    // On the owner's thread once the export has ended by itself.
    using Done = std::function<void(bool written, const QString& error)>;

    explicit ExportRun(QObject* owner);
    ~ExportRun() override;

    // Starts the export into `path` (the file `write` writes); false (nothing started) while an
    // export runs, or when no thread can be made.
    bool start(const QString& path, Source source, Write write, Done done);
    // From the start until what the export did has reached the window (or the export was ended).
    bool running() const;
    // Stops the export under way and waits for it at most kEndMs; nothing of it arrives any more.
    void end();
    // The object deletes itself once what the export did has reached its owner's thread (so it may
    // outlive the window that started it, as an import run does).
    void setDeleteWhenDone(bool on) { deleteWhenDone_ = on; }

private:
    QString path_;
    bool busy_ = false;
    bool deleteWhenDone_ = false;
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace Imports
