/*
 * Lists the grid squares of the log, one row each, with an X for each band and for satellites.
 * Fill works in two stages: the first gathers squares and marks and builds plain cell texts, the
 * second puts them into the list and sets the status. Search goes the other way, from a row's
 * square to a query under the filter then set.
 */
#include "logbook/search/WinGrid.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

// clang-format off
const FormDesign kForm[] = {
    awardform::popQSL(2, {18, 360, 100, 20}),
    awardform::list("ListCQ", {20, 14, 270, 334}, 3),
    awardform::status("StaticStatus", {141, 360, 87, 20}, "L B", 5, "entries"),
};
// clang-format on

} // namespace

const AwardWindow::Descriptor WinGrid::kDescriptor = {
    .name = "WinGrid",
    .prefsKey = "WinGrid",
    .title = [] { return Localisations::Title_GridSquares(); },
    .size = {310, 400},
    .minimum = {300, 64},
    .form = kForm,
    .headings = {"Grid", "10m", "6m", "2m", "70cm", "Sat"},
    .widths = "*,40,40,40,40,40",
    .centred = {1, 2, 3, 4, 5},
    .resizableColumns = true,
    .closeWithoutLog = true,
    .progressSheet = true,
    .progressWidth = 250,
    .statusText = " entries",
    .fillsEmptyList = true,
};

WinGrid::WinGrid()
    : AwardWindow(kDescriptor) {}

AwardWindow::Read WinGrid::Fill() {
    // The filter is taken when Fill is called, so a later change of the pop-ups does not reach a
    // read already made. If the squares or the marks can't be had, the null result leaves the list
    // as it was.
    return [this, count = fillRows(), f = filter()]() -> Write {
        const auto squares = GridRows();
        if (!squares) return nullptr;
        count->setCount(int(squares->size()));
        const auto marks = GridMarksOf(f, [count](int done, int total) { count->through(done, total); });
        if (!marks) return nullptr;
        QList<QStringList> cells;
        for (int i = 0; i < squares->size(); ++i) {
            const QString& s = squares->at(i);
            QStringList row(6);
            row[0] = s;
            const GridMark m = GridMarkOf(*marks, s);
            // Bands 9 to 12 go to columns 1 to 4: band 11 lands in column 3, headed 2m.
            for (int b = 9; b <= 12; ++b)
                if (has(m.bands, b)) row[b - 8] = QStringLiteral("X");
            if (m.sat) row[5] = QStringLiteral("X");
            cells << row;
        }
        return [this, cells = std::move(cells)] {
            ListCQ->clear();
            ListCQ->addRows(cells);
            SetStatus(ListCQ->rowCount());
            return true;
        };
    };
}

std::optional<DBModul::Statement> WinGrid::Search(int row) const {
    return GridSearch(ListCQ->cell(row, 0), filter());
}
