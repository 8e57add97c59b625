#pragma once

#include "common/records/QSO.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/FileIdentity.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"

#include <memory>
#include <vector>

namespace Imports {

// The ADIF import: every record through the ADIF reader (values by their declared lengths, the
// file streamed), completed by the import rules, the duplicates of the log skipped when asked, and
// all accepted QSOs saved in one transaction after the last record.
//
// A file that changes while it is imported (in place, cut, or replaced under its name between the
// count and the open) is not saved at all: what was read of it may be a mix of two files. The run
// compares the file's identity as the count found it with the file it opens, and the opened file's
// identity at the open with the one at the end of the reading. A file renamed over the name after
// the open changes nothing: the run reads the file it opened, whole.
class AdifImportRun : public ImportRun {
    Q_OBJECT
public:
    struct Options {
        bool noDupes = true;
        ImportRules::Defaults defaults;
        AdifFileReader::Threading threading = AdifFileReader::Threading::ScanAhead;
    };
    AdifImportRun(const QString& file, Options options, QObject* parent = nullptr);
    ~AdifImportRun() override;

    // The records of the file, as the window counts them when it opens: those closed by "<eor>",
    // and one more when fields follow the last one. Nothing when the file cannot be read.
    static std::optional<qint64> CountRecords(const QString& file, QString* error = nullptr);
    // The bar's maximum, when the window counted the records already (otherwise the run counts,
    // unless the file is a pipe or a device, which can be read only once), and the identity of the
    // file the window counted, which the file the run opens must still have.
    void setRecordCount(qint64 count, std::optional<FileIdentity> counted = std::nullopt) {
        maximum_ = count;
        counted_ = counted;
    }

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    bool saveAll() override;
    qint64 progressValue() const override { return counts_.read; }
    qint64 progressMaximum() const override { return maximum_; }

private:
    void take(QSO& qso, const QString& text);
    // Ends the reading with nothing saved when the file changed.
    bool stopWhenChanged();

    QString file_;
    Options options_;
    std::unique_ptr<AdifFileReader> reader_;
    qint64 maximum_ = -1;
    std::optional<FileIdentity> counted_;
    std::vector<QSO> accepted_;
};

} // namespace Imports
