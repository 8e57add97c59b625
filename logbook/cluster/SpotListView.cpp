#include "logbook/cluster/SpotListView.h"

#include "logbook/app/App.h"
#include "logbook/cluster/SpotColumns.h"

#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

QColor clusterColour() {
    const App* app = App::instance();
    return app && app->ClusterColour.isValid() ? app->ClusterColour : QColor(0xCEDCB9);
}
QColor clusterText() {
    const App* app = App::instance();
    return app && app->ClusterTextColour.isValid() ? app->ClusterTextColour : QColor(Qt::black);
}
QColor band(int row) {
    const App* app = App::instance();
    if (row % 2) return app && app->LBColour1.isValid() ? app->LBColour1 : QColor(0xCEDCB9);
    return app && app->LBColour2.isValid() ? app->LBColour2 : QColor(0xF0F0F0);
}
bool isZero(const QColor& c) {
    return (c.rgb() & 0xFFFFFF) == 0;
}

// Fill, then the list's own text drawing in the format the paint settings give.
class SpotDelegate final : public QStyledItemDelegate {
public:
    SpotDelegate(const SpotListView* view)
        : QStyledItemDelegate(const_cast<SpotListView*>(view))
        , view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const SpotList* l = static_cast<const SpotListModel*>(index.model())->list();
        const SpotRow& row = l->rows[size_t(index.row())];
        const QColor fill = SpotListView::Fill(view_->paint(), &row, index.row(), index.column());
        if (fill.isValid()) painter->fillRect(option.rect, fill);
        QStyleOptionViewItem o = option;
        const SpotListView::Text t = SpotListView::TextFormat(view_->paint(), row, index.column());
        if (t.colour.isValid()) {
            o.palette.setColor(QPalette::Text, t.colour);
            o.palette.setColor(QPalette::HighlightedText, t.colour);
        }
        o.font.setBold(t.bold);
        o.font.setItalic(t.italic);
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    const SpotListView* view_;
};

} // namespace

// --- Rows -----------------------------------------------------------------------------------------

SpotListModel::SpotListModel(SpotList* list, QObject* parent)
    : QAbstractTableModel(parent)
    , list_(list) {}

const QStringList& SpotListModel::headings() {
    static const QStringList h = {"DX de", "QRG", "Mode", "DX Call", "Note", "IOTA",    "utc",
                                  "For",   "deg", "Band", "dxcc",    "cq",   "Country", "TimeStamp"};
    return h;
}

int SpotListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_->ListCount();
}

int SpotListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SpotRow::kColumns;
}

QVariant SpotListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_->ListCount()) return {};
    const int c = index.column();
    if (role == Qt::DisplayRole) return std::as_const(list_->rows)[size_t(index.row())].cells[size_t(c)];
    if (role == Qt::TextAlignmentRole) {
        // The frequencies line up on their decimal point: right-aligned, they all carry one decimal.
        if (c == SpotRow::Qrg || c == SpotRow::Deg) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c == SpotRow::Mode || c == SpotRow::Iota || c == SpotRow::Utc || c == SpotRow::For ||
            c == SpotRow::Dxcc)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant SpotListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return headings().value(section);
}

void SpotListModel::refresh() {
    beginResetModel();
    endResetModel();
}

// --- The view -------------------------------------------------------------------------------------

SpotListView::SpotListView(SpotList* list, const SpotPaint* paint, QWidget* parent)
    : QTreeView(parent)
    , model_(new SpotListModel(list, this))
    , paint_(paint) {
    setModel(model_);
    setItemDelegate(new SpotDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    // A heading sorts by its column with the lists' own comparisons; again, the other way round.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        SpotList* l = model_->list();
        l->ColumnSortDirection = l->SortedColumn == section && l->ColumnSortDirection == 1 ? -1 : 1;
        l->SortedColumn = section;
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(section,
                                   l->ColumnSortDirection == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
        l->Sort();
        model_->refresh();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (picked && i.isValid()) picked(i.row());
    });
}

void SpotListView::setColumnWidths(const QString& text) {
    widths_ = text;
    SpotColumns::Apply(header(), widths_, viewport()->width());
}

void SpotListView::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    if (!widths_.isEmpty()) SpotColumns::Apply(header(), widths_, viewport()->width());
}

void SpotListView::keyPressEvent(QKeyEvent* e) {
    // The row at the cursor, which the keyboard may have moved without selecting it (Ctrl+Home).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && picked) {
        const QModelIndex at = currentIndex();
        const QModelIndexList s = selectionModel()->selectedRows();
        if (at.isValid())
            picked(at.row());
        else if (!s.isEmpty())
            picked(s.first().row());
    }
    // The key still takes its normal way.
    QTreeView::keyPressEvent(e);
}

void SpotListView::focusInEvent(QFocusEvent* e) {
    // Reached by the keys the operator moves the focus with (Tab, Shift+Tab, a page key, which
    // hands the focus on as Tab does) without a cursor, the list selects the row the focus puts its
    // cursor on (Qt gives that row the cursor only), so that what the operator sees marked is the
    // row the keys act on. Any other focus (the window activated, a menu or pop-up closing, a
    // focus set by the program) leaves no cursor Qt put there: Return would take a row no one
    // chose. A click selects what it clicks; a cursor the list had stays as it was.
    const bool hadCursor = currentIndex().isValid();
    QTreeView::focusInEvent(e);
    if (hadCursor || e->reason() == Qt::MouseFocusReason) return;
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    if (e->reason() != Qt::TabFocusReason && e->reason() != Qt::BacktabFocusReason) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    if (!selectionModel()->isRowSelected(at.row(), at.parent()))
        selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QColor SpotListView::Fill(const SpotPaint& paint, const SpotRow* row, int rowNumber, int column) {
    if (paint.TableStyle == 0) return clusterColour();
    if (row) {
        const QColor& tag = row->tags[size_t(column)];
        if (tag.isValid() && !isZero(tag)) return tag;
    }
    return band(rowNumber);
}

SpotListView::Text SpotListView::TextFormat(const SpotPaint& paint, const SpotRow& row, int column) {
    Text t;
    if (paint.TableStyle != 0) return t;
    const QColor& tag = row.tags[size_t(column)];
    if (!tag.isValid()) return t;
    if (isZero(tag)) {
        t.colour = clusterText();
        return t;
    }
    t.colour = tag;
    t.bold = paint.Style == 2;
    t.italic = paint.Style == 1;
    return t;
}

void SpotListView::paintEvent(QPaintEvent* e) {
    {
        // The empty rows below the last spot get the fill as well.
        QPainter p(viewport());
        const int count = model_->rowCount();
        int column = 0;
        while (column < SpotRow::kColumns - 1 && header()->isSectionHidden(column))
            ++column;
        int h = count > 0 ? rowHeight(model_->index(0, column)) : 0;
        if (h <= 0) h = fontMetrics().height() + 4;
        int y = 0, row = 0;
        if (count > 0) {
            y = visualRect(model_->index(count - 1, column)).bottom() + 1;
            row = count;
        }
        for (; y < viewport()->height(); y += h, ++row)
            p.fillRect(QRect(0, y, viewport()->width(), h), Fill(*paint_, nullptr, row, 0));
    }
    QTreeView::paintEvent(e);
}
