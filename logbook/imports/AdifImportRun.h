#pragma once

#include "common/records/QSO.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"

#include <memory>
#include <vector>

namespace Imports {

// The ADIF import: every record through the ADIF reader (values by their declared lengths, the
// file streamed), completed by the import rules, the duplicates of the log skipped when asked, and
// all accepted QSOs saved after the last record, a thousand in a transaction, one transaction a
// turn of the event loop (ImportRun::saveSome): the window answers during a long save.
//
// The run reads the bytes that were counted, and judges the file by them: every piece it reads is
// compared with the count's checksum (AdifFileReader::expect). Other bytes (a file written over
// in place, cut, or replaced under its name since the count) save nothing at all: what was read
// of it may be a mix of two files. The same bytes import as usual whatever the file's times say
// (a touch, a chmod, the same bytes copied over). A file that only grew after its count (a logging
// program appending beside the import) imports the records counted; the summary says how many
// were read. A file renamed over the name after the open changes nothing: the run reads the file
// it opened, whole.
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
    // unless the file is a pipe or a device, which can be read only once), and the checksum of the
    // bytes the window counted, which the run must read.
    void setRecordCount(qint64 count, std::shared_ptr<const FileChecksum> counted = nullptr) {
        maximum_ = count;
        counted_ = counted;
    }

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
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
    std::shared_ptr<const FileChecksum> counted_;
};

} // namespace Imports
