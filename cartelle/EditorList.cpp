#include "cartelle/EditorList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace cartelle {

namespace {

// Check boxes of a centred column stand in the middle of their cells, and a click anywhere in the
// cell toggles them.
class CheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        const QRect mark = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, o.widget);
        o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        o.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        QStyleOptionViewItem box(option);
        box.rect = QStyle::alignedRect(o.direction, Qt::AlignCenter, mark.size(), option.rect);
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, o.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!index.data(Qt::CheckStateRole).isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const auto toggle = [&] {
            const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        };
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                return toggle();
            return false;
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) return toggle();
            return false;
        default:
            return false;
        }
    }
};

} // namespace

EditorList::EditorList(QWidget* parent)
    : QTableView(parent) {
    setItemDelegate(new CheckDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(this, &QTableView::doubleClicked, this, [this] { emit doubleClick(); });
}

void EditorList::setRows(ListModel* model) {
    model_ = model;
    setModel(model);
    // Sorting is on from here; with no section chosen nothing is sorted until a heading is clicked.
    setSortingEnabled(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit change(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { emit change(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { emit change(); });
    applyWidths();
}

void EditorList::setColumnWidths(const QString& widths) {
    widths_ = widths;
    applyWidths();
}

void EditorList::applyWidths() {
    if (!model_) return;
    const QStringList parts = widths_.split(QLatin1Char(','));
    const int columns = model_->columnCount();
    const int available = viewport()->width() > 0 ? viewport()->width() : width();
    int fixed = 0;
    double shares = 0;
    QList<double> share(columns, 0.0);
    QList<int> px(columns, -1);
    for (int c = 0; c < columns; ++c) {
        const QString w = c < parts.size() ? parts[c].trimmed() : QStringLiteral("*");
        if (w.endsWith(QLatin1Char('*'))) {
            const QString n = w.chopped(1);
            share[c] = n.isEmpty() ? 1.0 : n.toDouble();
            shares += share[c];
        } else {
            px[c] = w.toInt();
            fixed += px[c];
        }
    }
    const int rest = std::max(0, available - fixed);
    for (int c = 0; c < columns; ++c) {
        const int w = px[c] >= 0 ? px[c] : shares > 0 ? int(rest * share[c] / shares) : 0;
        setColumnHidden(c, w <= 0);
        if (w > 0) setColumnWidth(c, w);
    }
}

int EditorList::ListIndex() const {
    if (!selectionModel()) return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void EditorList::SetListIndex(int row) {
    if (!selectionModel()) return;
    if (row < 0 || !model_ || row >= model_->RowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->select(model_->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

int EditorList::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void EditorList::SetScrollPosition(int row) {
    verticalScrollBar()->setValue(std::max(0, row));
}

bool EditorList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && indexWidget(index)) editing_ = QPersistentModelIndex(index);
    return opened;
}

bool EditorList::CommitOpenEditor() {
    if (state() != QAbstractItemView::EditingState || !editing_.isValid()) return false;
    QWidget* editor = indexWidget(editing_);
    if (!editor) return false;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void EditorList::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyWidths();
}

// Rows below the last one are striped on as if the list went on.
void EditorList::paintEvent(QPaintEvent* event) {
    if (model_) {
        QPainter p(viewport());
        const int h = verticalHeader()->defaultSectionSize();
        const int count = model_->RowCount();
        int top = count > 0 ? rowViewportPosition(count - 1) + rowHeight(count - 1) : 0;
        int row = count;
        for (top = std::max(top, 0); top < viewport()->height(); top += h, ++row)
            p.fillRect(QRect(0, top, viewport()->width(), h), model_->RowColour(row));
    }
    QTableView::paintEvent(event);
}

} // namespace cartelle
