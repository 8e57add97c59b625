#pragma once

#include "common/records/QSO.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/formats/Pindral.h"
#include "logbook/imports/ImportRun.h"

#include <vector>

namespace Imports {

// The import of the sibling program's log: its rows in date-time order, duplicates of the log
// skipped when asked (same call, band, mode and date-time), the paper-QSL rule and the defaults,
// and all QSOs saved in one transaction after the last row. The rows are those of the bytes the
// window's check read (Pindral::LogFile): a file another program changes afterwards changes none.
class PindralImportRun : public ImportRun {
    Q_OBJECT
public:
    struct Options {
        bool noDupes = true;
        ImportRules::Defaults defaults;
    };
    // `log` is the checked sibling file (not owned; it outlives the run's reading).
    PindralImportRun(Pindral::LogFile& log, Options options, QObject* parent = nullptr);

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    bool saveAll() override;
    qint64 progressValue() const override { return counts_.read; }
    qint64 progressMaximum() const override { return log_.maxQSO(); }

private:
    Pindral::LogFile& log_;
    Options options_;
    std::vector<QSO> accepted_;
};

} // namespace Imports
