#include "cartelle/ListModel.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace cartelle {

namespace {
const QString kRowsMime = QStringLiteral("application/x-cartelle-rows");
}

const QColor ListModel::kEvenRow(240, 240, 240);
const QColor ListModel::kOddRow(206, 220, 185);

qint64 leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) break; // keep the digits read so far
        n = n * 10 + (text[i].unicode() - '0');
    }
    return negative ? -n : n;
}

ListModel::ListModel(const QStringList& headings, int cells, QObject* parent)
    : QAbstractTableModel(parent)
    , headings_(headings)
    , cells_(std::max(cells, int(headings.size()))) {}

void ListModel::setBit(quint32& set, int i, bool on) {
    if (i < 0 || i >= 32) return;
    if (on)
        set |= 1u << i;
    else
        set &= ~(1u << i);
}

void ListModel::setEditable(int column, bool on) {
    setBit(editable_, column, on);
}
void ListModel::setCheckColumn(int column, bool on) {
    setBit(checkCols_, column, on);
}
void ListModel::setCentred(int column, bool on) {
    setBit(centred_, column, on);
}
void ListModel::setMarker(int cell, const QColor& colour) {
    marker_ = cell;
    markColour_ = colour;
}

bool ListModel::isEditable(int row, int column) const {
    if (bit(editable_, column)) return true;
    return row >= 0 && row < RowCount() && bit(rows_[std::size_t(row)].editable, column);
}

QString ListModel::Cell(int row, int cell) const {
    if (row < 0 || row >= RowCount() || cell < 0) return {};
    const ListRow& r = rows_[std::size_t(row)];
    return cell < r.cells.size() ? r.cells[cell] : QString();
}

void ListModel::SetCell(int row, int cell, const QString& text) {
    if (row < 0 || row >= RowCount() || cell < 0 || cell >= cells_) return;
    rows_[std::size_t(row)].cells[cell] = text;
    const int col = std::min(cell, int(headings_.size()) - 1);
    if (cell == marker_ || cell >= headings_.size())
        emit dataChanged(index(row, 0), index(row, int(headings_.size()) - 1));
    else
        emit dataChanged(index(row, col), index(row, col));
}

bool ListModel::CellCheck(int row, int column) const {
    return row >= 0 && row < RowCount() && bit(rows_[std::size_t(row)].checks, column);
}

void ListModel::SetCellCheck(int row, int column, bool on) {
    if (row < 0 || row >= RowCount()) return;
    setBit(rows_[std::size_t(row)].checks, column, on);
    emit dataChanged(index(row, column), index(row, column));
}

void ListModel::SetCellEditable(int row, int column, bool on) {
    if (row < 0 || row >= RowCount()) return;
    setBit(rows_[std::size_t(row)].editable, column, on);
}

ListRow ListModel::makeRow(const QStringList& cells) const {
    ListRow r;
    r.cells.resize(cells_);
    for (int i = 0; i < std::min(int(cells.size()), cells_); ++i)
        r.cells[i] = cells[i];
    return r;
}

void ListModel::AddRow(const QStringList& cells) {
    InsertRow(RowCount(), cells);
}

void ListModel::InsertRow(int at, const QStringList& cells) {
    at = std::clamp(at, 0, RowCount());
    beginInsertRows({}, at, at);
    rows_.insert(rows_.begin() + at, makeRow(cells));
    endInsertRows();
}

void ListModel::RemoveRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ListModel::DeleteAllRows() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ListModel::SetRows(std::vector<ListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    for (ListRow& r : rows_)
        r.cells.resize(cells_);
    endResetModel();
}

bool ListModel::IsMarked(int row) const {
    return marker_ >= 0 && Cell(row, marker_).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

void ListModel::SetMarkQuiet(int row, bool on) {
    if (marker_ < 0 || row < 0 || row >= RowCount()) return;
    rows_[std::size_t(row)].cells[marker_] = on ? QStringLiteral("X") : QString();
}

void ListModel::MarksChanged() {
    if (RowCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, int(headings_.size()) - 1), {Qt::BackgroundRole});
}

QColor ListModel::RowColour(int row) const {
    if (row >= 0 && row < RowCount() && IsMarked(row)) return markColour_;
    return row % 2 == 0 ? kEvenRow : kOddRow;
}

int ListModel::CompareRows(const ListRow& a, const ListRow& b, int column) const {
    if (compare_)
        if (const std::optional<int> own = compare_(a, b, column)) return *own;
    const QString& x = column < a.cells.size() ? a.cells[column] : QString();
    const QString& y = column < b.cells.size() ? b.cells[column] : QString();
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void ListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= int(headings_.size())) return;
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> perm(rows_.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int i, int j) {
        const int c = CompareRows(rows_[std::size_t(i)], rows_[std::size_t(j)], column);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<ListRow> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newPlace(rows_.size());
    for (std::size_t k = 0; k < perm.size(); ++k) {
        sorted.push_back(std::move(rows_[std::size_t(perm[k])]));
        newPlace[std::size_t(perm[k])] = int(k);
    }
    rows_ = std::move(sorted);
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex& i : old)
        moved << index(newPlace[std::size_t(i.row())], i.column());
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::Sort() {
    sort(sortColumn_, sortOrder_);
}

void ListModel::MoveRows(QList<int> rows, int before) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([this](int r) { return r < 0 || r >= RowCount(); });
    if (rows.isEmpty()) return;
    before = std::clamp(before, 0, RowCount());
    emit layoutAboutToBeChanged();
    std::vector<int> order;
    std::vector<bool> picked(rows_.size(), false);
    for (int r : rows)
        picked[std::size_t(r)] = true;
    for (int i = 0; i <= RowCount(); ++i) {
        if (i == before)
            for (int r : rows)
                order.push_back(r);
        if (i < RowCount() && !picked[std::size_t(i)]) order.push_back(i);
    }
    std::vector<ListRow> moved;
    std::vector<int> newPlace(rows_.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        moved.push_back(std::move(rows_[std::size_t(order[k])]));
        newPlace[std::size_t(order[k])] = int(k);
    }
    rows_ = std::move(moved);
    const QModelIndexList old = persistentIndexList();
    QModelIndexList now;
    for (const QModelIndex& i : old)
        now << index(newPlace[std::size_t(i.row())], i.column());
    changePersistentIndexList(old, now);
    emit layoutChanged();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (isCheckColumn(col)) return {};
        return Cell(row, col);
    case Qt::CheckStateRole:
        if (!isCheckColumn(col)) return {};
        return CellCheck(row, col) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return isCentred(col) ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return RowColour(row);
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const int row = index.row(), col = index.column();
    if (role == Qt::CheckStateRole && isCheckColumn(col)) {
        SetCellCheck(row, col, value.toInt() == Qt::Checked);
        emit cellAction(row, col);
        return true;
    }
    if (role == Qt::EditRole && isEditable(row, col) && !isCheckColumn(col)) {
        SetCell(row, col, value.toString());
        emit cellAction(row, col);
        return true;
    }
    return false;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_[section];
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (isCheckColumn(index.column()))
        f |= Qt::ItemIsUserCheckable;
    else if (isEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QStringList ListModel::mimeTypes() const {
    return {kRowsMime};
}

// A drag carries the row numbers and is only ever dropped inside the same list.
QMimeData* ListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& i : indexes)
        if (!rows.contains(i.row())) rows << i.row();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quintptr(this) << rows;
    auto* data = new QMimeData;
    data->setData(kRowsMime, bytes);
    return data;
}

bool ListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                const QModelIndex&) const {
    if (action != Qt::MoveAction || !data || !data->hasFormat(kRowsMime)) return false;
    QDataStream in(data->data(kRowsMime));
    quintptr from = 0;
    in >> from;
    return from == quintptr(this);
}

// The move is done here, and the drop is reported as not taken, so the view removes nothing
// afterwards.
bool ListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                             const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    QDataStream in(data->data(kRowsMime));
    quintptr from = 0;
    QList<int> rows;
    in >> from >> rows;
    const int before = row >= 0 ? row : parent.isValid() ? parent.row() : RowCount();
    MoveRows(rows, before);
    return false;
}

} // namespace cartelle
