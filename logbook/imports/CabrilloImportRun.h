#pragma once

#include "logbook/formats/Cabrillo.h"
#include "logbook/formats/FileChecksum.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include <memory>
#include <optional>

namespace Imports {

// The Cabrillo import: the file line by line, each QSO line read by the format's template,
// completed (country at the QSO's date, LoTW "W", the paper-QSL rule on bands up to 70 cm) and
// stored as it is read, kBatchQSOs QSOs in a transaction (each line in one of its own would wait
// for the disk at every line). A cancel ends the reading; what was read is stored and finished.
//
// The file is read whole before its first line is stored, as far as the bytes the count read, and
// stored only when those bytes are the ones counted (the count's checksum). So a file written
// over, cut or replaced under its name since its count stores nothing, rather than lines of two
// files; the same bytes import whatever the file's times say, and a file that only grew imports
// the lines counted.
class CabrilloImportRun : public ImportRun {
    Q_OBJECT
public:
    CabrilloImportRun(const QString& file, ImportRules::PaperRule rule, QObject* parent = nullptr);

    // The QSOs stored in one transaction: few enough that a batch's save keeps the window
    // answering, many enough that the disk's waits at a commit no longer count.
    static constexpr std::size_t kBatchQSOs = 1000;

    // The count the window shows when it opens: the QSO lines of the file (leading blanks allowed),
    // each of which the run reads or rejects. Nothing when the file cannot be read.
    // `checksum`, when given, receives the checksum of the bytes counted.
    static std::optional<qint64> CountQSOMarks(const QString& file,
                                               std::shared_ptr<const FileChecksum>* checksum = nullptr);
    // The window's count, and the checksum of the bytes it counted, which the run must read
    // (otherwise the run counts for itself).
    void setCounted(qint64 count, std::shared_ptr<const FileChecksum> checksum) {
        maximum_ = count;
        counted_ = std::move(checksum);
        haveCount_ = true;
    }

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    bool saveAll() override;
    bool savesAfterReading() const override { return false; }
    qint64 progressValue() const override { return lines_; }
    qint64 progressMaximum() const override { return maximum_; }

private:
    void take(const QString& line);
    // Stores the QSOs kept since the last batch.
    void commit();
    // Reads on into `bytes_`; true once the whole file is held and did not change.
    bool load(const QElapsedTimer& slice);
    // Whether the bytes read are not the ones counted (after the notice).
    bool changedFile();

    QString path_;
    ImportRules::PaperRule rule_;
    QFile file_;
    qint64 size_ = -1;                    // the bytes to read: the counted ones (-1: to the end)
    QByteArray bytes_;                    // the file, read whole before any line is stored
    QBuffer buffer_;
    std::unique_ptr<QTextStream> in_;     // the lines of bytes_, once it is whole
    qint64 maximum_ = 0;
    std::shared_ptr<const FileChecksum> counted_;
    bool haveCount_ = false;
    qint64 lines_ = 0; // QSO lines read
    Cabrillo::Exchange exchange_ = Cabrillo::Exchange::ByShape; // by the header's CONTEST:
};

} // namespace Imports
