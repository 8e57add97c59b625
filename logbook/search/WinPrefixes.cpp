/*
 * Lists prefixes or counties with an X per band and a totals row on top; one class serves both
 * windows, told apart by its LogKey and descriptor. Fill counts the totals while it builds the row
 * texts, and the function it returns writes them to the list. Fill and Search take their filter
 * from the same override, so a row's search follows the same kind of mode choice as the list.
 */
#include "logbook/search/WinPrefixes.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

#include <array>

using namespace DBModul::Awards;

namespace {

// clang-format off
const FormDesign kForm[] = {
    awardform::popQSL(2),
    awardform::list("ListCQ", {20, 14, 470, 334}, 3),
    awardform::popMode(4, awardform::kClassItems),
    awardform::status("Label1", {266, 360, 224, 20}, "L R B", 5, "entries found", Qt::AlignLeft | Qt::AlignVCenter),
};
// clang-format on

// The totals row: marked so that a sort that moves it keeps it the totals row.
constexpr int kTotalsRole = Qt::UserRole + 1;

// The two windows differ just in name, preferences key, title and first heading; the column layout
// is shared because Fill writes the same eleven columns for both.
AwardWindow::Descriptor keyDescriptor(const char* name, const char* key, QString (*title)(), const char* heading) {
    return {.name = name,
            .prefsKey = key,
            .title = title,
            .size = {510, 400},
            .form = kForm,
            .headings = {QLatin1String(heading), "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"},
            .widths = "*,40,40,40,40,40,40,40,40,40,40",
            .centred = {2, 3, 4, 5, 6, 7, 8, 9, 10},
            .statusText = " entries found",
            .fillsEmptyList = true};
}

} // namespace

const AwardWindow::Descriptor WinPrefixes::kDescriptor =
    keyDescriptor("WinPrefixes", "WinWPX", [] { return Localisations::Menu_Prefixes(); }, "Prefix");
const AwardWindow::Descriptor WinCounties::kDescriptor =
    keyDescriptor("WinCounties", "WinCounty", [] { return Localisations::Menu_USCounties(); }, "County");

LogKeyWindow::LogKeyWindow(const Descriptor& d, LogKey key)
    : AwardWindow(d)
    , key_(key) {}

WinPrefixes::WinPrefixes()
    : LogKeyWindow(kDescriptor, LogKey::Prefix) {}

WinCounties::WinCounties()
    : LogKeyWindow(kDescriptor, LogKey::County) {}

Filter LogKeyWindow::filter() const {
    Filter f = AwardWindow::filter();
    // The mode pop-up here holds mode classes, not single modes, so the base filter has to be told
    // how to take its choice.
    f.modes = Modes::Classes;
    return f;
}

AwardWindow::Read LogKeyWindow::Fill() {
    return [this, key = key_, f = filter()]() -> Write {
        auto rows = KeyRows(key, f);
        if (!rows) return nullptr;
        // The rows' texts and the totals are made here: a large log has tens of thousands.
        QList<QStringList> cells;
        cells.reserve(qsizetype(rows->size()));
        QStringList totals(11);
        // Indexed by band number, which is also the column number; element 0 stays unused.
        std::array<int, 11> perBand{};
        for (const KeyMarks& k : *rows) {
            QStringList row{k.key};
            for (int b = 1; b <= 10; ++b) {
                row << (has(k.bands, b) ? QStringLiteral("X") : QStringLiteral(" "));
                // With one key on bands 3 and 5 and another on band 5, perBand[3] ends at 1 and
                // perBand[5] at 2, shown in the 40m and 20m columns.
                perBand[std::size_t(b)] += has(k.bands, b) ? 1 : 0;
            }
            cells << row;
        }
        const int n = int(rows->size());
        // The county window also shows the number of counties in the first column, 0 for an empty
        // list.
        if (key == LogKey::County) totals[0] = QString::number(n);
        // With no keys the band totals stay blank instead of showing a row of zeros.
        if (n > 0)
            for (int b = 1; b <= 10; ++b)
                totals[b] = QString::number(perBand[std::size_t(b)]);
        return [this, cells = std::move(cells), totals = std::move(totals), n] {
            ListCQ->clear();
            ListCQ->addRows(cells);
            // n is the number of keys, so the totals row inserted next is not counted.
            SetStatus(n);
            ListCQ->insertRow(0);
            QTreeWidgetItem* row = ListCQ->topLevelItem(0);
            // The mark sits on the item, not on the row number, so it moves with the item in a
            // sort.
            row->setData(0, kTotalsRole, true);
            for (int c = 0; c < totals.size(); ++c)
                if (!totals[c].isEmpty()) row->setText(c, totals[c]);
            return true;
        };
    };
}

std::optional<DBModul::Statement> LogKeyWindow::Search(int row) const {
    const QTreeWidgetItem* item = ListCQ->topLevelItem(row);
    // The totals row has no key to search for: its first cell is blank or holds a count.
    if (!item || item->data(0, kTotalsRole).toBool()) return std::nullopt;
    return KeySearch(key_, item->text(0), filter());
}
