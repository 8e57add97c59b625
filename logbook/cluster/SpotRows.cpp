#include "logbook/cluster/SpotRows.h"

#include <algorithm>

namespace {

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

double number(const QString& cell) {
    bool ok = false;
    const double v = cell.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

namespace SpotRows {

double AgeMinutes(const QString& cell) {
    const QString t = cell.trimmed();
    if (t.isEmpty() || same(t, QStringLiteral("Now"))) return 0;
    const double v = t.section(u' ', 0, 0).toDouble();
    return t.contains(u'.') ? v * 60 : v;
}

void EnterLive(SpotList& list, const SpotRow& row, bool mouseInWindow) {
    if (const int old = list.FindSame(row); old >= 0) list.rows.erase(list.rows.begin() + old);
    list.Enter(row);
    if (!mouseInWindow) list.Settle();
}

} // namespace SpotRows

void SpotList::Sort() {
    if (SortedColumn < 0 || SortedColumn >= SpotRow::kColumns) return;
    const int c = SortedColumn;
    auto less = [c](const SpotRow& a, const SpotRow& b) {
        if (c == 1 || c == 8) return number(a.cells[size_t(c)]) < number(b.cells[size_t(c)]);
        if (c == 7) return SpotRows::AgeMinutes(a.cells[7]) < SpotRows::AgeMinutes(b.cells[7]);
        return a.cells[size_t(c)].compare(b.cells[size_t(c)], Qt::CaseInsensitive) < 0;
    };
    if (ColumnSortDirection == 1)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const SpotRow& a, const SpotRow& b) { return less(b, a); });
}

int SpotList::FindSame(const SpotRow& row, bool trimAll) const {
    const QString call = row.cells[3].trimmed();
    auto cell = [trimAll](const QString& t) { return trimAll ? t.trimmed() : t; };
    for (size_t i = 0; i < rows.size(); ++i) {
        const SpotRow& r = rows[i];
        if (same(r.cells[3].trimmed(), call) && same(cell(r.cells[2]), cell(row.cells[2])) &&
            same(cell(r.cells[9]), cell(row.cells[9])))
            return int(i);
    }
    return -1;
}

int SpotList::Enter(const SpotRow& row) {
    if (!ascending()) return Append(row);
    rows.insert(rows.begin(), row);
    LastIndex = 0;
    return 0;
}

int SpotList::Append(const SpotRow& row) {
    rows.push_back(row);
    LastIndex = int(rows.size()) - 1;
    return LastIndex;
}

void SpotList::Settle() {
    Sort();
    ScrollPosition = ascending() ? -1 : ListCount();
}
