#include "logbook/search/WinPrefixes.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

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
    f.modes = Modes::Classes;
    return f;
}

bool LogKeyWindow::Fill() {
    ListCQ->clear();
    const auto rows = KeyRows(key_, filter());
    if (!rows) return false;
    QList<QStringList> cells;
    cells.reserve(qsizetype(rows->size()));
    for (const KeyMarks& k : *rows) {
        QStringList row{k.key};
        for (int b = 1; b <= 10; ++b)
            row << (has(k.bands, b) ? QStringLiteral("X") : QStringLiteral(" "));
        cells << row;
        if (!Step(int(cells.size()) - 1)) return true;
    }
    ListCQ->addRows(cells);
    const int n = int(rows->size());
    SetStatus(n);
    ListCQ->insertRow(0);
    QTreeWidgetItem* totals = ListCQ->topLevelItem(0);
    totals->setData(0, kTotalsRole, true);
    if (key_ == LogKey::County) totals->setText(0, QString::number(n));
    if (n > 0) {
        for (int b = 1; b <= 10; ++b) {
            int count = 0;
            for (const KeyMarks& k : *rows)
                count += has(k.bands, b) ? 1 : 0;
            totals->setText(b, QString::number(count));
        }
    }
    return true;
}

std::optional<DBModul::Statement> LogKeyWindow::Search(int row) const {
    const QTreeWidgetItem* item = ListCQ->topLevelItem(row);
    if (!item || item->data(0, kTotalsRole).toBool()) return std::nullopt;
    return KeySearch(key_, item->text(0), filter());
}
