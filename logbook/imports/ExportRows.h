#pragma once

// What an export reads of a list of QSO rows, without the list: the export's thread (ExportRun)
// reads them so, and so does every export form of SearchExport.

#include <QString>

#include <atomic>
#include <utility>
#include <vector>

namespace Imports {

// Rows as ranges [first, last], ascending and apart, so a selection of a million rows stays small.
using RowRanges = std::vector<std::pair<int, int>>;

// The rows an export reads, as the list stands at each moment of the export.
class Rows {
public:
    virtual ~Rows() = default;
    virtual int RowCount() const = 0;
    virtual QString Cell(int row, int column) const = 0;
    // The selected rows.
    virtual RowRanges SelectedRows() const = 0;
    // A row whose QSO the log no longer holds, which no export writes.
    virtual bool Gone([[maybe_unused]] int row) const { return false; }
    // The export is to end now (its owner stopped it, or the rows cannot be read): what it wrote is
    // not put in place.
    virtual bool Stopping() const { return false; }
    // What the writing of a file reads while it waits for the disk (the stop of the export's
    // thread); nothing for rows without one.
    virtual const std::atomic<bool>* StopFlag() const { return nullptr; }
};

} // namespace Imports
