#include "logbook/search/WinDOK.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

// clang-format off
const FormDesign kForm[] = {
    awardform::pushShow(0),
    awardform::popQSL(1),
    awardform::list("ListCQ", {20, 14, 730, 334}, 2),
    awardform::popMode(3),
    awardform::status("StaticStatus", {576, 360, 168, 20}, "R B", 4, "entries in the list"),
};
// clang-format on

} // namespace

const AwardWindow::Descriptor WinDOK::kDescriptor = {
    .name = "WinDOK",
    .prefsKey = "WinDOK",
    .title = [] { return Localisations::Title_GermanDOKs(); },
    .size = {770, 400},
    .form = kForm,
    .headings = {"DOK", "District", "Name", "Any", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m",
                 "6m", "2m", "70cm"},
    .widths = "50,1*,1*,40,40,40,40,40,40,40,40,40,40,40,40,40",
    .centred = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
    .resizableColumns = true,
    .closeWithoutLog = true,
    .progressSheet = true,
    .statusText = " entries in the list",
    .fillsEmptyList = true,
};

WinDOK::WinDOK()
    : AwardWindow(kDescriptor) {}


AwardWindow::Read WinDOK::Fill() {
    // The rows come with the first fill: the log's DOKs are read off the window's thread too.
    return [this, needRows = ListCQ->rowCount() == 0, f = filter()]() -> Write {
        QList<QStringList> cells;
        if (needRows) {
            const auto doks = DokRows();
            if (!doks) return nullptr;
            const auto names = Doks();
            for (const QString& dok : *doks) {
                QStringList row{dok};
                if (names) {
                    const auto it = names->constFind(dok);
                    if (it == names->constEnd())
                        row << QString() << QStringLiteral("Special DOK");
                    else
                        row << it->district << it->name;
                }
                cells << row;
            }
        }
        auto marks = DokMarks(f);
        if (!marks) return nullptr;
        return [this, cells = std::move(cells), marks = std::move(*marks)] {
            if (!cells.isEmpty() && ListCQ->rowCount() == 0) ListCQ->addRows(cells);
            const QList<QTreeWidgetItem*> rows = Rows();
            for (QTreeWidgetItem* row : rows)
                WriteBandMarks(row, marks.value(row->text(0)), 3, 12);
            SetStatus(int(rows.size()));
            return true;
        };
    };
}

std::optional<DBModul::Statement> WinDOK::Search(int row) const {
    return DokSearch(ListCQ->cell(row, 0), filter());
}
