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

bool WinGrid::Fill() {
    ListCQ->clear();
    const auto squares = GridRows();
    if (!squares) return false;
    QList<QStringList> cells;
    for (const QString& s : *squares)
        cells << QStringList{s};
    ListCQ->addRows(cells);
    SetProgressMaximum(ListCQ->rowCount());
    const auto marks = GridMarksOf(filter());
    if (!marks) return false;
    const QList<QTreeWidgetItem*> rows = Rows();
    for (int r = 0; r < rows.size(); ++r) {
        const GridMark m = GridMarkOf(*marks, rows[r]->text(0));
        for (int b = 9; b <= 12; ++b)
            if (has(m.bands, b)) rows[r]->setText(b - 8, QStringLiteral("X"));
        if (m.sat) rows[r]->setText(5, QStringLiteral("X"));
        if (!Step(r)) return true;
    }
    SetStatus(int(rows.size()));
    return true;
}

std::optional<DBModul::Statement> WinGrid::Search(int row) const {
    return GridSearch(ListCQ->cell(row, 0), filter());
}
