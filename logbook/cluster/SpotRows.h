#pragma once

// The rows of the DX list window's spot lists and of the per-call spot windows: 14 text columns
// ("DX de", "QRG", "Mode", "DX Call", "Note", "IOTA", "utc", "For", "deg", "Band", "dxcc", "cq",
// "Country", "TimeStamp"), each cell with a colour tag, and the rules by which a spot's row enters a
// list. Plain data, so the analysis, the windows and the tests share them.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

struct SpotRow {
    static constexpr int kColumns = 14;
    std::array<QString, kColumns> cells;
    std::array<QColor, kColumns> tags; // invalid: no tag
};

// One list control's rows and sort state.
struct SpotList {
    std::vector<SpotRow> rows;
    int SortedColumn = -1;       // below 0: not sorted
    int ColumnSortDirection = 1; // 1 ascending, else descending
    int ScrollPosition = 0;      // -1 shows the top, the row count the end
    int LastIndex = -1;
    // The sort column and direction the rows stand in since the last Sort (-1: none known); writers
    // that add rows out of that order reset it, so a live spot can go straight to its place.
    int orderedColumn = -1, orderedDirection = 0;

    int ListCount() const { return int(rows.size()); }
    bool ascending() const { return SortedColumn >= 0 && ColumnSortDirection == 1; }
    // Sorts by the sorted column (columns 1 and 8 by number, 7 by age in minutes, the others as
    // text); keeps the order without a sorted column. Equal rows keep their order.
    void Sort();
    // The first row of the same call, mode and band as `row` ("DX Call" trimmed, "Mode" and "Band"
    // as they stand, or trimmed with `trimAll`); -1 when none.
    int FindSame(const SpotRow& row, bool trimAll = false) const;
    // Puts the row at the top when sorted ascending, else at the end; returns its index.
    int Enter(const SpotRow& row);
    // Puts the row where the sort column puts it in rows that stand in order, in place of the row
    // `replacing` (-1: none), which leaves; returns its index.
    int PlaceInOrder(const SpotRow& row, int replacing = -1);
    // Appends the row; returns its index.
    int Append(const SpotRow& row);
    // Sorts, then scrolls to the top (sorted ascending) or the end.
    void Settle();
};

namespace SpotRows {

// The age a "For" cell stands for, in minutes ("Now" 0, "12 min" 12, "1.5 h" 90).
double AgeMinutes(const QString& cell);

// The "For" text of an age in whole minutes: "Now" below 1, "n min" to 59, from 60 the hours with
// one decimal and " h", always with a point ("1.5 h"), whatever the locale.
QString AgeText(qint64 minutes);
// Writes every row's age (from its "TimeStamp", SQL date-time text in UTC) at `utcNow` and removes
// the rows older than 120 whole minutes after writing them; when any went, the list scrolls to its
// top (sorted ascending) or end. True when rows were removed.
bool RecalcTimes(SpotList& list, const QDateTime& utcNow);
// Sorts oldest first by age and leaves the list without a sort column, so new spots append after the
// newest; `scroll` then shows the end.
void SortByAge(SpotList& list, bool scroll);

// The live spot analysis: the older row of the same spot leaves, the new row enters by the sort
// state, and the list settles unless the mouse pointer is in the window.
void EnterLive(SpotList& list, const SpotRow& row, bool mouseInWindow);

} // namespace SpotRows
