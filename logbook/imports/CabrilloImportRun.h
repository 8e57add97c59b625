#pragma once

#include "logbook/formats/Cabrillo.h"
#include "logbook/formats/FileIdentity.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace Imports {

// The Cabrillo import: the file line by line, each QSO line read by the format's template,
// completed (country at the QSO's date, LoTW "W", the paper-QSL rule on bands up to 70 cm) and
// stored as it is read. A cancel ends the reading; what was stored stays and is finished.
//
// The file is read whole before its first line is stored, and stored only when it did not change
// meanwhile: its identity as the count found it is compared with the file opened, and the opened
// file's at the open with the one after the last byte was read. So a file written over, cut or
// replaced under its name while it is imported stores nothing, rather than lines of two files.
class CabrilloImportRun : public ImportRun {
    Q_OBJECT
public:
    CabrilloImportRun(const QString& file, ImportRules::PaperRule rule, QObject* parent = nullptr);

    // The count the window shows when it opens: the QSO lines of the file (leading blanks allowed),
    // each of which the run reads or rejects. Nothing when the file cannot be read.
    // `identity`, when given, receives the identity of the file counted as the count found it.
    static std::optional<qint64> CountQSOMarks(const QString& file,
                                               std::optional<FileIdentity>* identity = nullptr);
    // The window's count, and the identity of the file it counted, which the file the run opens
    // must still have (otherwise the run counts for itself).
    void setCounted(qint64 count, std::optional<FileIdentity> identity) {
        maximum_ = count;
        counted_ = identity;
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
    // Reads on into `bytes_`; true once the whole file is held and did not change.
    bool load(const QElapsedTimer& slice);
    bool changedFile(const std::optional<FileIdentity>& noted);

    QString path_;
    ImportRules::PaperRule rule_;
    QFile file_;
    std::optional<FileIdentity> opened_; // the identity of the opened file at the open
    QByteArray bytes_;                    // the file, read whole before any line is stored
    QBuffer buffer_;
    std::unique_ptr<QTextStream> in_;     // the lines of bytes_, once it is whole
    qint64 maximum_ = 0;
    std::optional<FileIdentity> counted_;
    bool haveCount_ = false;
    qint64 lines_ = 0; // QSO lines read
    Cabrillo::Exchange exchange_ = Cabrillo::Exchange::ByShape; // by the header's CONTEST:
};

} // namespace Imports
