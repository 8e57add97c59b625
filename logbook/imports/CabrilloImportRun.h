#pragma once

#include "common/platform/PrivateCopy.h"
#include "logbook/formats/Cabrillo.h"
#include "logbook/formats/FileChecksum.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/formats/CopyLines.h"
#include "logbook/imports/ImportRun.h"

#include <QFile>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Imports {

// The Cabrillo import: the file line by line, each QSO line read by the format's template,
// completed (country at the QSO's date, LoTW "W", the paper-QSL rule on bands up to 70 cm) and
// stored as it is read, in batches of whole thousands of QSOs (each line in a transaction of its own
// would wait for the disk at every line). A cancel ends the reading; what was read is stored and finished.
//
// The file is read whole before its first line is stored, as far as the bytes the count read, and
// stored only when those bytes are the ones counted (the count's checksum, piece by piece). So a
// file written over, cut or replaced under its name since its count stores nothing, rather than
// lines of two files; the same bytes import whatever the file's times say, and a file that only
// grew imports the lines counted. What was read is kept in a private copy on disk (PrivateCopy),
// from which the lines are stored: what the run holds in memory does not grow with the file.
class CabrilloImportRun : public ImportRun {
    Q_OBJECT
public:
    CabrilloImportRun(const QString& file, ImportRules::PaperRule rule, QObject* parent = nullptr);
    ~CabrilloImportRun() override;

    // The count the window shows when it opens: the QSO lines of the file (leading blanks allowed),
    // each of which the run reads or rejects. Nothing when the file cannot be read or is no regular
    // file (a named pipe is copied first, SpooledFile: it can be read only once). The file is
    // read a piece at a time: the count takes as long as the file is large (the window runs it on
    // a thread of its own), not as much memory. `checksum`, when given, receives the checksum of
    // the bytes counted; `stop`, when given and set, ends the count (nothing); `read`, when given,
    // follows the bytes read.
    static std::optional<qint64> CountQSOMarks(const QString& file,
                                               std::shared_ptr<const FileChecksum>* checksum = nullptr,
                                               const std::atomic<bool>* stop = nullptr,
                                               std::atomic<qint64>* read = nullptr);
    // The window's count, and the checksum of the bytes it counted, which the run must read
    // (otherwise the run counts for itself).
    void setCounted(qint64 count, std::shared_ptr<const FileChecksum> checksum) {
        maximum_ = count;
        counted_ = std::move(checksum);
        haveCount_ = true;
    }
    // What a test may watch: called before each piece of the file is read, by the count (on its
    // thread) and by the run.
    static void SetPieceObserver(std::function<void()> observer);

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    bool savesAfterReading() const override { return false; }
    qint64 progressValue() const override { return qsoLines_; }
    qint64 progressMaximum() const override { return maximum_; }

private:
    void take(const QString& line);
    // Reads on into the copy; true once the whole file is there and did not change.
    bool load(const QElapsedTimer& slice);
    // The next line of the copy; false at its end (or when it cannot be read).
    bool nextLine(QString& line);

    QString path_;
    ImportRules::PaperRule rule_;
    QFile file_;
    qint64 size_ = -1; // the bytes to read: the counted ones (-1: to the end)
    std::unique_ptr<PrivateCopy> copy_;
    std::unique_ptr<char[]> piece_; // what load() reads into
    qint64 loaded_ = 0;             // bytes of the file in the copy
    bool loadedWhole_ = false;
    CopyLines lines_; // of the copy, once it holds the whole file
    qint64 maximum_ = 0;
    std::shared_ptr<const FileChecksum> counted_;
    bool haveCount_ = false;
    qint64 qsoLines_ = 0;                                       // QSO lines read
    Cabrillo::Exchange exchange_ = Cabrillo::Exchange::ByShape; // by the header's CONTEST:
};

} // namespace Imports
