/*
 * Shows the islands of a chosen area with their worked and confirmed marks, and passes rows on as
 * QSO searches. Fill reads islands and marks first; the function it returns fills the list, sets
 * the marks and then drops the rows that the confirmation pop-up excludes. Search and
 * PushShow_Action build their queries from the reference in column 0, so that column must keep the
 * plain reference.
 */
#include "logbook/search/WinIota.h"

#include "common/ui/FormBuilder.h"
#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

constexpr char kAreaItems[] = "All Regions\r-\rAfrica\rAntarctica\rAsia\rEurope\rNorth America\rOceania\rSouth "
                              "America\r-\rArctic Isles\rBritish Isles\rWest Indies";
// The order is fixed by kept, which goes by index: item 3, LoTW, tests column 5. IotaSearch gets
// the same index.
constexpr char kIotaQSLItems[] = "Show All\rAll wkd\rPaper cfd\rLoTW cfd\reQSL cfd \rAny cfd";

// clang-format off
const FormDesign kForm[] = {
    awardform::list("ListIota", {20, 14, 560, 334}, 0),
    {.name = "PopArea", .kind = FormKind::Popup, .rect = {28, 360, 140, 20}, .anchors = "L B", .tab = 1, .font = {12}, .items = kAreaItems, .selected = 0},
    awardform::status("StaticStatus", {412, 360, 168, 20}, "R B", 2, "entries in the list"),
    awardform::popQSL(3, {180, 360, 100, 20}, kIotaQSLItems),
    awardform::pushShow(4, {300, 359, 100, 18}, 0),
};
// clang-format on

// Whether a confirmation item keeps a row of marks worked, paper, LoTW, eQSL (columns 3 to 6).
bool kept(int item, const QTreeWidgetItem* row) {
    auto marked = [row](int c) { return !row->text(c).isEmpty(); };
    switch (item) {
    case 1: return marked(3);
    case 2: return marked(4);
    case 3: return marked(5);
    case 4: return marked(6);
    case 5: return marked(4) || marked(5) || marked(6);
    default: return true;
    }
}

} // namespace

const AwardWindow::Descriptor WinIota::kDescriptor = {
    .name = "WinIota",
    .prefsKey = "WinIota",
    .title = [] { return Localisations::Title_IotaList(); },
    .size = {600, 400},
    .minimum = {600, 64},
    .form = kForm,
    .list = "ListIota",
    .headings = {"Reference", "Island Name", "Region", "Wkd", "Ppr", "LoTW", "eQSL"},
    .widths = "2*,7*,1.5*,1*,1*,1*,1*",
    .centred = {0, 2, 3, 4, 5, 6},
    .closeWithoutLog = true,
    .waitCursor = false,
    .statusText = " entries in the list",
    .fillsEmptyList = true,
};

WinIota::WinIota()
    : AwardWindow(kDescriptor) {
    PopArea = form()->control<QComboBox>(QStringLiteral("PopArea"));
    // Connected once the form is built and PopArea is found, so the preset selection does not
    // start a fill from here.
    connect(PopArea, &QComboBox::currentIndexChanged, this, [this] { PopArea_Change(); });
}

AwardWindow::Read WinIota::Fill() {
    // Both pop-up indexes are copied here, so the rows and the filter applied to them belong to
    // the same moment.
    return [this, area = PopArea->currentIndex(), item = PopQSL->currentIndex()]() -> Write {
        QList<QStringList> cells;
        for (const Island& i : Islands(area))
            cells << QStringList{i.reference, i.name, i.region};
        auto marks = IotaMarks();
        return [this, cells = std::move(cells), marks = std::move(marks), item] {
            ListIota->clear();
            ListIota->addRows(cells);
            // A copy of the row pointers: deleting an item takes it out of the tree, which would
            // shift the indexes of a loop over the list itself.
            const QList<QTreeWidgetItem*> rows = Rows();
            if (marks) {
                for (QTreeWidgetItem* row : rows) {
                    const IotaStatus s = marks->value(row->text(0));
                    const bool set[] = {s.worked, s.paper, s.lotw, s.eqsl};
                    // The order of set matches columns 3 to 6, so k = 2 writes the LoTW mark to
                    // column 5. An unset mark is written as empty text, which kept and
                    // PushShow_Action read as not marked.
                    for (int k = 0; k < 4; ++k)
                        row->setText(3 + k, set[k] ? QStringLiteral("X") : QString());
                }
            }
            // Must follow the marking, since kept looks at the cell texts.
            for (QTreeWidgetItem* row : rows)
                if (!kept(item, row)) delete row;
            // Counted after the deletions, so the status gives the rows left.
            SetStatus(ListIota->rowCount());
            ListIota->scrollToTop(0);
            return marks.has_value();
        };
    };
}

std::optional<DBModul::Statement> WinIota::Search(int row) const {
    return IotaSearch({ListIota->cell(row, 0)}, PopQSL->currentIndex());
}

void WinIota::PushShow_Action() {
    QStringList worked;
    // Only rows still in the list count: a worked island that the area or the confirmation item
    // has removed is not searched for.
    for (int r = 0; r < ListIota->rowCount(); ++r)
        if (!ListIota->cell(r, 3).isEmpty()) worked << ListIota->cell(r, 0);
    // No worked island: nothing to list.
    if (worked.isEmpty()) return;
    HandOver(IotaSearch(worked, PopQSL->currentIndex()));
}
