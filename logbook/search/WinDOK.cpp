#include "logbook/search/WinDOK.h"

#include "logbook/db/DBModul.h"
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

void WinDOK::LoadRows() {
    const auto doks = DokRows();
    if (!doks) return;
    const auto names = Doks();
    for (const QString& dok : *doks) {
        QStringList cells{dok};
        if (names) {
            const auto it = names->constFind(dok);
            if (it == names->constEnd())
                cells << QString() << QStringLiteral("Special DOK");
            else
                cells << it->district << it->name;
        }
        ListCQ->addRow(cells);
    }
    if (DBModul::LogDatabase* db = DBModul::DBase()) db->Close();
}

bool WinDOK::Fill() {
    const auto marks = DokMarks(filter());
    if (!marks) return false;
    const QList<QTreeWidgetItem*> rows = Rows();
    for (int r = 0; r < rows.size(); ++r) {
        const BandMask m = marks->value(rows[r]->text(0));
        for (int b = 1; b <= 12; ++b)
            rows[r]->setText(b + 3, has(m, b) ? QStringLiteral("X") : QStringLiteral(" "));
        rows[r]->setText(3, m ? QStringLiteral("X") : QStringLiteral(" "));
        if (!Step(r)) return true;
    }
    SetStatus(int(rows.size()));
    return true;
}

std::optional<DBModul::Statement> WinDOK::Search(int row) const {
    return DokSearch(ListCQ->cell(row, 0), filter());
}
