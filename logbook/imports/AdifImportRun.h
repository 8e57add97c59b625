#pragma once

#include "common/records/QSO.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"

#include <memory>
#include <vector>

class AdifFileReader;

namespace Imports {

// The ADIF import: every record through the ADIF reader (values by their declared lengths, the
// file streamed), completed by the import rules, the duplicates of the log skipped when asked, and
// all accepted QSOs saved in one transaction after the last record.
class AdifImportRun : public ImportRun {
    Q_OBJECT
public:
    struct Options {
        bool noDupes = true;
        ImportRules::Defaults defaults;
    };
    AdifImportRun(const QString& file, Options options, QObject* parent = nullptr);
    ~AdifImportRun() override;

    // The records of the file, as the window counts them when it opens: those closed by "<eor>",
    // and one more when fields follow the last one. Nothing when the file cannot be read.
    static std::optional<qint64> CountRecords(const QString& file, QString* error = nullptr);
    // The bar's maximum, when the window counted the records already (otherwise the run counts,
    // unless the file is a pipe or a device, which can be read only once).
    void setRecordCount(qint64 count) { maximum_ = count; }

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    bool saveAll() override;
    qint64 progressValue() const override { return counts_.read; }
    qint64 progressMaximum() const override { return maximum_; }

private:
    void take(QSO& qso, const QString& text);

    QString file_;
    Options options_;
    std::unique_ptr<AdifFileReader> reader_;
    qint64 maximum_ = -1;
    std::vector<QSO> accepted_;
};

} // namespace Imports
