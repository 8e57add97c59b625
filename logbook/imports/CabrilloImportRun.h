#pragma once

#include "logbook/formats/Cabrillo.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"

#include <QFile>
#include <QTextStream>

#include <memory>

namespace Imports {

// The Cabrillo import: the file line by line, each QSO line read by the format's template,
// completed (country at the QSO's date, LoTW "W", the paper-QSL rule on bands up to 70 cm) and
// stored as it is read. A cancel ends the reading; what was stored stays and is finished.
class CabrilloImportRun : public ImportRun {
    Q_OBJECT
public:
    CabrilloImportRun(const QString& file, ImportRules::PaperRule rule, QObject* parent = nullptr);

    // The count the window shows when it opens: the QSO lines of the file (leading blanks allowed),
    // each of which the run reads or rejects. Nothing when the file cannot be read.
    static std::optional<qint64> CountQSOMarks(const QString& file);

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    bool saveAll() override;
    bool savesAfterReading() const override { return false; }
    qint64 progressValue() const override { return lines_; }
    qint64 progressMaximum() const override { return maximum_; }

private:
    void take(const QString& line);

    QString path_;
    ImportRules::PaperRule rule_;
    QFile file_;
    std::unique_ptr<QTextStream> in_;
    qint64 maximum_ = 0;
    qint64 lines_ = 0; // QSO lines read
    Cabrillo::Exchange exchange_ = Cabrillo::Exchange::ByShape; // by the header's CONTEST:
};

} // namespace Imports
