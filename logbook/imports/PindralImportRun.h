#pragma once

#include "logbook/formats/ImportRules.h"
#include "logbook/imports/ImportRun.h"
#include "logbook/imports/SiblingLog.h"

namespace Imports {

// The import of the sibling program's log: its rows in date-time order, duplicates of the log
// skipped when asked (same call, band, mode and date-time), the paper-QSL rule and the defaults,
// and all QSOs saved after the last row, a thousand in a transaction (ImportRun::saveSome). The rows are
// those of the copy the window's check read (SiblingLog): a file another program changes afterwards changes
// none. They are read on the log's own thread and taken here as they come; while none is there the run waits
// without turning.
class PindralImportRun : public ImportRun {
    Q_OBJECT
public:
    struct Options {
        bool noDupes = true;
        ImportRules::Defaults defaults;
    };
    // `log` is the checked sibling log (not owned; it outlives the run's reading).
    PindralImportRun(SiblingLog& log, Options options, QObject* parent = nullptr);

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    qint64 progressValue() const override { return counts_.read; }
    qint64 progressMaximum() const override { return log_.maxQSO(); }

private:
    // Ends the reading with nothing saved, after the notice why.
    void readingFailed();

    SiblingLog& log_;
    Options options_;
};

} // namespace Imports
