#include "logbook/cluster/SpotRows.h"

#include <QTimeZone>

#include <algorithm>

namespace {

double number(const QString& cell) {
    bool ok = false;
    const double v = QStringView(cell).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

namespace SpotRows {

double AgeMinutes(const QString& cell) {
    const QStringView t = QStringView(cell).trimmed();
    if (t.isEmpty() || t.compare(u"Now", Qt::CaseInsensitive) == 0) return 0;
    const qsizetype blank = t.indexOf(u' ');
    const double v = (blank < 0 ? t : t.left(blank)).toDouble();
    return t.contains(u'.') ? v * 60 : v;
}

QString AgeText(qint64 minutes) {
    if (minutes < 1) return QStringLiteral("Now");
    if (minutes <= 59) return QString::number(minutes) + QStringLiteral(" min");
    // QString::number never writes a decimal comma.
    return QString::number(double(minutes) / 60.0, 'f', 1) + QStringLiteral(" h");
}

bool RecalcTimes(SpotList& list, const QDateTime& utcNow) {
    bool removed = false;
    size_t kept = 0;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        SpotRow& r = list.rows[i];
        QDateTime at = QDateTime::fromString(r.cells[13], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        at.setTimeZone(QTimeZone::utc());
        const qint64 minutes = at.isValid() ? at.secsTo(utcNow) / 60 : 0;
        r.cells[7] = AgeText(minutes);
        if (minutes > 120) {
            removed = true;
            continue;
        }
        if (kept != i) list.rows[kept] = std::move(r);
        ++kept;
    }
    list.rows.resize(kept);
    if (removed) list.ScrollPosition = list.ascending() ? -1 : list.ListCount();
    return removed;
}

void SortByAge(SpotList& list, bool scroll) {
    list.SortedColumn = 7;
    list.ColumnSortDirection = -1;
    list.Sort();
    list.SortedColumn = -1;
    if (scroll) list.ScrollPosition = list.ListCount();
}

void EnterLive(SpotList& list, const SpotRow& row, bool mouseInWindow) {
    if (const int old = list.FindSame(row); old >= 0) list.rows.erase(list.rows.begin() + old);
    list.Enter(row);
    if (!mouseInWindow) list.Settle();
}

} // namespace SpotRows

void SpotList::Sort() {
    if (SortedColumn < 0 || SortedColumn >= SpotRow::kColumns || rows.size() < 2) return;
    const size_t c = size_t(SortedColumn);
    // Each row's key is read once; the rows then move by index.
    const bool numeric = c == 1 || c == 7 || c == 8;
    std::vector<double> number(numeric ? rows.size() : 0);
    if (numeric)
        for (size_t i = 0; i < rows.size(); ++i)
            number[i] = c == 7 ? SpotRows::AgeMinutes(rows[i].cells[7]) : ::number(rows[i].cells[c]);
    auto less = [&](size_t a, size_t b) {
        if (numeric) return number[a] < number[b];
        return rows[a].cells[c].compare(rows[b].cells[c], Qt::CaseInsensitive) < 0;
    };
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const bool up = ColumnSortDirection == 1;
    auto inOrder = [&](size_t a, size_t b) { return up ? less(a, b) : less(b, a); };
    if (std::is_sorted(order.begin(), order.end(), inOrder)) return;
    std::stable_sort(order.begin(), order.end(), inOrder);
    std::vector<SpotRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

int SpotList::FindSame(const SpotRow& row, bool trimAll) const {
    const QStringView call = QStringView(row.cells[3]).trimmed();
    auto cell = [trimAll](const QString& t) { return trimAll ? QStringView(t).trimmed() : QStringView(t); };
    const QStringView mode = cell(row.cells[2]), band = cell(row.cells[9]);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SpotRow& r = rows[i];
        if (QStringView(r.cells[3]).trimmed().compare(call, Qt::CaseInsensitive) == 0 &&
            cell(r.cells[2]).compare(mode, Qt::CaseInsensitive) == 0 &&
            cell(r.cells[9]).compare(band, Qt::CaseInsensitive) == 0)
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
