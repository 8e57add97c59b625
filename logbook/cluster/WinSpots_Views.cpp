// WinSpots_Views: the saved-spots list (rows, widths, colours, sorting), the two views with their
// cut-off times, the double-click and the deletion.
#include "logbook/cluster/WinSpots.h"

#include "common/platform/Clock.h"
#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/cluster/SpotColumns.h"
#include "logbook/texts/Localisations.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <numeric>

namespace {

const QString kSimpleWidths = QStringLiteral("0,90,100,90,0,*,0");
const QString kAllWidths = QStringLiteral("0,90,80,50,150,*,0");

// The fill of each cell: the row's band, drawn under the text and the selection highlight.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* m = static_cast<const SavedSpotsModel*>(index.model());
        painter->fillRect(option.rect, SavedSpotsList::RowColour(index.row(), m->marked(index.row())));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Sets the wait cursor for the time of a view's run.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString sqlTime(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The text of a cell up to its first blank: the manager or reference of a counted row.
QString upToBlank(const QString& cell) {
    const qsizetype blank = cell.indexOf(u' ');
    return blank < 0 ? cell : cell.left(blank);
}

} // namespace

// --- The rows -------------------------------------------------------------------------------------

int SavedSpotsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int SavedSpotsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : DXSpots::ViewColumn::Count;
}

QVariant SavedSpotsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    if (role == Qt::DisplayRole) return rows_[size_t(index.row())][size_t(index.column())];
    if (role == Qt::TextAlignmentRole && index.column() == DXSpots::ViewColumn::LoggedAt)
        return int(Qt::AlignCenter);
    return {};
}

QVariant SavedSpotsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kHeadings[] = {"id",        "DX-Call",      "Manager",  "Iota",
                                            "Logged at", "Island Group", "Full Spot"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= DXSpots::ViewColumn::Count)
        return {};
    return QString::fromLatin1(kHeadings[section]);
}

void SavedSpotsModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= DXSpots::ViewColumn::Count) return;
    emit layoutAboutToBeChanged();
    const auto c = size_t(column);
    std::stable_sort(rows_.begin(), rows_.end(),
                     [c, order](const DXSpots::ViewRow& a, const DXSpots::ViewRow& b) {
                         return order == Qt::AscendingOrder ? a[c] < b[c] : b[c] < a[c];
                     });
    emit layoutChanged();
}

void SavedSpotsModel::setRows(std::vector<DXSpots::ViewRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void SavedSpotsModel::removeFlagged(const std::vector<bool>& remove) {
    beginResetModel();
    size_t kept = 0;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (i >= remove.size() || !remove[i]) rows_[kept++] = std::move(rows_[i]);
    rows_.resize(kept);
    endResetModel();
}

bool SavedSpotsModel::marked(int row) const {
    return row >= 0 && row < int(rows_.size()) &&
           rows_[size_t(row)][6].compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

// --- The list -------------------------------------------------------------------------------------

SavedSpotsList::SavedSpotsList(QWidget* parent)
    : QTreeView(parent)
    , model_(new SavedSpotsModel(this)) {
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabKeyNavigation(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // A click on a heading sorts by it, a second click on the same one reverses the order.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        order_ =
            section == sortColumn_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortColumn_ = section;
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(section, order_);
        applySort();
    });
}

void SavedSpotsList::applySort() {
    if (sortColumn_ >= 0) model_->sort(sortColumn_, order_);
}

void SavedSpotsList::setColumnWidths(const QString& text) {
    widths_ = text;
    SpotColumns::Apply(header(), widths_, viewport()->width());
}

void SavedSpotsList::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    // The shared column takes what the viewport has, with or without the scroll bar.
    if (!widths_.isEmpty()) SpotColumns::Apply(header(), widths_, viewport()->width());
}

QColor SavedSpotsList::RowColour(int row, bool marked) {
    if (marked) return row % 2 == 0 ? QColor(0xFF7040) : QColor(0xDF4000);
    const App* app = App::instance();
    const QColor c1 = app && app->LBColour1.isValid() ? app->LBColour1 : QColor(0xCEDCB9);
    const QColor c2 = app && app->LBColour2.isValid() ? app->LBColour2 : QColor(0xF0F0F0);
    return row % 2 == 0 ? c2 : c1;
}

void SavedSpotsList::paintEvent(QPaintEvent* e) {
    {
        // The bands go on below the last row, in the rows' height.
        QPainter p(viewport());
        const int count = model_->rowCount();
        // A hidden column has no place: the rows are measured in the first one shown.
        int column = 0;
        while (column < 6 && header()->isSectionHidden(column))
            ++column;
        int h = count > 0 ? rowHeight(model_->index(0, column)) : 0;
        if (h <= 0) h = qMax(1, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 4);
        int y = 0, row = 0;
        if (count > 0) {
            const QRect last = visualRect(model_->index(count - 1, column));
            y = last.bottom() + 1;
            row = count;
        }
        for (; y < viewport()->height(); y += h, ++row)
            p.fillRect(QRect(0, y, viewport()->width(), h), RowColour(row, false));
    }
    QTreeView::paintEvent(e);
}

// --- The views ------------------------------------------------------------------------------------

QDateTime WinSpots::UtcClock() {
    const QDateTime now = Clock::now();
    const QDateTime wall(now.date(), now.time(), Qt::UTC);
    return wall.addSecs(-qint64(MainWindow::UTCOffset()) * 60);
}

QString WinSpots::SimpleCutOff(int choice, const QDateTime& utc) {
    switch (choice) {
    case 1:
        return sqlTime(utc.addSecs(-24 * 3600));
    case 2:
    case 3: {
        const QDate d = utc.date().addDays(choice == 2 ? -7 : -28);
        return sqlTime(QDateTime(d, QTime(0, utc.time().minute(), utc.time().second()), Qt::UTC));
    }
    default:
        return {};
    }
}

QString WinSpots::AllCutOff(int choice, const QDateTime& utc) {
    switch (choice) {
    case 1:
        return sqlTime(QDateTime(utc.date(), QTime(utc.time().hour(), 0, 0), Qt::UTC).addSecs(-24 * 3600));
    case 2:
    case 3:
        return sqlTime(QDateTime(utc.date().addDays(choice == 2 ? -7 : -28), QTime(0, 0, 0), Qt::UTC));
    default:
        return {};
    }
}

QString WinSpots::IotaToIsland(const QString& reference) const {
    DXSpots::IslandNames names;
    return names.name(reference);
}

void WinSpots::ShowSimple() {
    WaitCursor wait;
    const QString cutOff = SimpleCutOff(PopTime->currentIndex(), UtcClock());
    ListSpots->setColumnWidths(kSimpleWidths);
    const QString filter = EditCall->text().trimmed();
    if (std::optional<std::vector<DXSpots::ViewRow>> rows = DXSpots::SimpleView(filter, cutOff)) {
        ListSpots->model()->setRows(std::move(*rows));
        ListSpots->applySort();
    }
    closingSteps(true);
}

void WinSpots::ShowAll(const QString& call) {
    WaitCursor wait;
    const QString cutOff = AllCutOff(PopTime->currentIndex(), UtcClock());
    ListSpots->setColumnWidths(kAllWidths);
    const QString filter = EditCall->text().trimmed();
    if (std::optional<std::vector<DXSpots::ViewRow>> rows = DXSpots::AllView(call, filter, cutOff)) {
        ListSpots->model()->setRows(std::move(*rows));
        ListSpots->applySort();
    }
    closingSteps(false);
}

void WinSpots::closingSteps(bool simple) {
    SimpleShown = simple;
    AllShown = !simple;
    BevelShowSimple->setChecked(simple);
    BevelShowAll->setChecked(!simple);
    StaticCounter->setText(QString::number(ListSpots->model()->rowCount()) + QStringLiteral(" entries"));
    ListSpots->scrollToTop();
    setWindowTitle(Localisations::Title_SavedSpots());
}

void WinSpots::Rebuild() {
    if (AllShown)
        ShowAll({});
    else if (SimpleShown)
        ShowSimple();
}

void WinSpots::EditCall_TextChange() {
    Rebuild();
}

void WinSpots::PopTime_Change() {
    Rebuild();
}

void WinSpots::ListSpots_Change() {
    BevelDelete->setEnabled(ListSpots->selectionModel()->hasSelection());
}

void WinSpots::ListSpots_DoubleClick() {
    namespace ViewColumn = DXSpots::ViewColumn;
    const QModelIndexList selected = ListSpots->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const int first =
        std::min_element(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) {
            return a.row() < b.row();
        })->row();
    const DXSpots::ViewRow row = ListSpots->model()->rows()[size_t(first)];
    if (AllShown) {
        MsgBox(row[ViewColumn::FullSpot]);
    } else if (SimpleShown) {
        ShowAll(row[ViewColumn::DxCall]);
        setWindowTitle(Localisations::Title_SavedSpots() + u' ' + row[ViewColumn::DxCall]);
    }
}

void WinSpots::BevelDelete_Action() {
    namespace ViewColumn = DXSpots::ViewColumn;
    const std::vector<DXSpots::ViewRow>& rows = ListSpots->model()->rows();
    std::vector<bool> selected(rows.size(), false);
    // By the selection's ranges: asking row by row costs the square of the ranges.
    for (const QItemSelectionRange& range : ListSpots->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (r >= 0 && size_t(r) < selected.size()) selected[size_t(r)] = true;
    std::vector<DXSpots::DeleteKey> keys;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!selected[r]) continue;
        bool ok = false;
        const qint64 id = rows[r][ViewColumn::Id].toLongLong(&ok);
        keys.push_back({ok ? id : 0, rows[r][ViewColumn::DxCall], upToBlank(rows[r][ViewColumn::Manager]),
                        upToBlank(rows[r][ViewColumn::Iota])});
    }
    if (keys.empty()) return;
    QString error;
    switch (DXSpots::DeleteSpots(keys, &error)) {
    case DXSpots::DeleteResult::NoStore:
        return;
    case DXSpots::DeleteResult::Failed:
        // Nothing was deleted: the rows stay listed.
        MsgBox(error);
        return;
    case DXSpots::DeleteResult::Deleted:
        // The view is not rebuilt: the other rows stay as they are.
        ListSpots->model()->removeFlagged(selected);
        return;
    }
}
