/*
 * Shows rows of text cells in a tree widget used as a flat list and reports what the operator does
 * to them through signals. A design fills the column sets; the delegate asks the list for them
 * while it paints and edits, makeItem reads them when a row is built, and the cell cursor finds
 * its stops in them. An edit runs from createEditor through setModelData to closeEditor, which may
 * open the row's next text cell. Rows take their item flags when they are made, so the design has
 * to be set before rows are added.
 */
#include "common/ui/FormList.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

// Unreadable and negative parts are skipped, and an empty spec gives an empty set. Only "*" is
// bounded by `columns`: "1,7" for three columns gives {1, 7}, so users of the set must check the
// upper end themselves, as isCursorColumn does.
QSet<int> formColumns(const QString& spec, int columns) {
    QSet<int> set;
    for (const QString& part : spec.split(',', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p == QLatin1String("*")) {
            for (int c = 0; c < columns; ++c)
                set.insert(c);
            continue;
        }
        bool ok = false;
        const int c = p.toInt(&ok);
        if (ok && c >= 0) set.insert(c);
    }
    return set;
}

// Paints a cell's background in its row's colour, then the toolkit's cell (selection highlight,
// check box) and the text where the column aligns it; makes the in-place editors.
class FormListDelegate final : public QStyledItemDelegate {
public:
    // The list is the delegate's parent and deletes it, so `list_` is a plain pointer without
    // ownership.
    explicit FormListDelegate(FormList* list)
        : QStyledItemDelegate(list)
        , list_(list) {}

    // The row colour goes down first, because the selection highlight has to cover it.
    // Left-aligned, unmasked cells are then left to the toolkit; for the others the toolkit draws
    // an empty cell and the text is placed here.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->fillRect(option.rect, list_->rowColour(index.row()));
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const int column = index.column();
        const int align = list_->columnAlignment(column);
        QString text = o.text;
        // One bullet per character; only the painted copy changes, the item keeps its real text.
        if (list_->isMaskedColumn(column)) text = QString(text.size(), QChar(0x2022));
        if (align == 0 && !list_->isMaskedColumn(column)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // Without this the style would draw the text as well, left-aligned under the one placed
        // below.
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const QRect r = o.rect.adjusted(3, 0, -1, 0);
        const QFontMetrics fm(o.font);
        int x = r.left();
        if (align == 3) {
            x = r.left() + (r.width() - fm.horizontalAdvance(text)) / 2;
        } else if (align == 1) {
            x = r.right() - list_->alignmentOffset(column) - fm.horizontalAdvance(text);
        } else if (align == 2) {
            // Only the part before the point is measured, so the points of all rows line up. With
            // an offset of 20, the "12" of "12.50" ends 20 points left of the edge and ".50" runs
            // on to its right; "7" ends at the same place.
            const qsizetype point = text.indexOf('.');
            const QString whole = point < 0 ? text : text.left(point);
            x = r.right() - list_->alignmentOffset(column) - fm.horizontalAdvance(whole);
        }
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(QPalette::Normal, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
        p->setClipRect(o.rect);
        // A text wider than its cell would start left of it; it is held at the cell's left edge,
        // so its beginning stays readable and the clip cuts its end.
        p->drawText(QRect(qMax(x, o.rect.left()), r.top(), r.width(), r.height()),
                    int(Qt::AlignLeft | Qt::AlignVCenter), text);
        p->restore();
    }

    // Item flags make a whole row editable, so refusing an editor here is what keeps its single
    // cells read-only. A column that is both editable and a check column gets no editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int column = index.column();
        if (!list_->isEditableColumn(column) || list_->isCheckColumn(column)) return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (list_->isMaskedColumn(column)) edit->setEchoMode(QLineEdit::Password);
        const int row = index.row();
        // textEdited comes from typing only, so filling the editor with the cell's text when it
        // opens reports no change.
        QObject::connect(edit, &QLineEdit::textEdited, list_, [this, row, column] {
            emit list_->cellTextChange(row, column);
        });
        // closeEditor gets only the widget, not the index; these properties tell it which cell was
        // edited and that the editor is one of the list's own.
        edit->setProperty("formRow", row);
        edit->setProperty("formColumn", column);
        return edit;
    }

    // The text is in the model before cellAction goes out, so a handler reads the new value with
    // cell(). An edit dropped with Escape doesn't come through here.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        emit list_->cellAction(index.row(), index.column());
    }

private:
    FormList* list_;
};

FormList::FormList(QWidget* parent)
    : QTreeWidget(parent) {
    setItemDelegate(new FormListDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 edits the cell at the cursor; a typed key looks for a row, as in any list, and changes no
    // cell (a stray key would otherwise overwrite one).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    updateCellCursor();
    // Rows stay where they are put, also after a cell changes; they are sorted by the heading
    // handler below and by sortAgain.
    setSortingEnabled(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &FormList::selectionChange);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!selectedItems().isEmpty()) hadSelection_ = true;
    });
    // Ticks report here, text edits in setModelData, so neither is reported twice. A state changed
    // by setCellChecked arrives here too, while makeItem's initial state does not, because the
    // item is in no list yet.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (isCheckColumn(column)) emit cellAction(indexOfTopLevelItem(item), column);
    });
    // headerPressed goes out even for a list that doesn't sort, and the handler may then refuse
    // the sort. Clicking the same heading goes ascending, descending, ascending; another heading
    // starts ascending again. sortColumn follows once the rows stand in their new order.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        emit headerPressed(column);
        if (headerPressedHandler && headerPressedHandler(column)) return;
        if (!sortable_) return;
        order_ = (sortedBy_ == column && order_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortedBy_ = column;
        sortItems(column, order_);
        emit sortColumn(column);
    });
}

// The column count comes first, since "*" in the sets and the width spec are resolved against it;
// a count below one becomes one. Rows already present keep the flags and check boxes they were
// built with.
void FormList::setDesign(const FormListDesign& d) {
    setColumnCount(qMax(1, d.columns));
    setHeaderHidden(!(d.flags & FormListFlag::Heading));
    sortable_ = (d.flags & FormListFlag::Sortable) != 0;
    setSelectionMode((d.flags & FormListFlag::MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
    if (d.flags & FormListFlag::DragReorder) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
    } else {
        setDragDropMode(QAbstractItemView::NoDragDrop);
    }
    const int n = columnCount();
    editable_ = formColumns(QLatin1String(d.editable), n);
    checks_ = formColumns(QLatin1String(d.checks), n);
    updateCellCursor();
    masked_ = formColumns(QLatin1String(d.masked), n);
    setRightAligned(formColumns(QLatin1String(d.right), n), d.rightOffset);
    setDecimalAligned(formColumns(QLatin1String(d.decimal), n), d.decimalOffset);
    setCentred(formColumns(QLatin1String(d.centred), n));
    setWidthSpec(QLatin1String(d.widths));
}

// If no column was editable before, the rows already in the list lack the editable flag and still
// refuse edits.
void FormList::setEditableColumns(const QSet<int>& columns) {
    editable_ = columns;
    updateCellCursor();
}

// Rows built earlier have no check state in a newly added column, so they show no box there until
// setCellChecked gives them one.
void FormList::setCheckColumns(const QSet<int>& columns) {
    checks_ = columns;
    updateCellCursor();
}

bool FormList::isTextCellColumn(int column) const {
    return editable_.contains(column) && !checks_.contains(column);
}

// A column set may name columns the list doesn't have, hence the test against columnCount(). A
// column squeezed to width zero is no stop either, or the cursor would vanish in it.
bool FormList::isCursorColumn(int column) const {
    return (editable_.contains(column) || checks_.contains(column)) && column < columnCount() &&
           !isColumnHidden(column) && columnWidth(column) > 0;
}

void FormList::updateCellCursor() {
    const bool cells = !editable_.isEmpty() || !checks_.isEmpty();
    // The focus frame marks the cell cursor where there is one, else the row.
    setAllColumnsShowFocus(!cells);
}

// The starting column itself is not tested, so starting at -1 with step 1 finds the row's first
// stop. With stops at 1 and 3, a step right from 1 gives 3 and from 3 gives -1.
int FormList::columnBeside(int column, int step, bool (FormList::*stop)(int) const) const {
    for (int c = column + step; c >= 0 && c < columnCount(); c += step)
        if ((this->*stop)(c) && isCursorColumn(c)) return c;
    return -1;
}

void FormList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeWidget::currentChanged(current, previous);
    // The cursor of a row with cells to act on stands on one of them (the row's first for a row
    // reached by the keyboard or the program), never on a column that only shows text.
    if (!current.isValid() || isCursorColumn(current.column())) return;
    // Moving the index calls this method once more; the column is then a stop, so that call
    // returns above. NoUpdate moves the cursor and leaves the selection as it is. Without any stop
    // the cursor stays where it was put.
    const int first = columnBeside(-1, 1, &FormList::isCursorColumn);
    if (first >= 0)
        selectionModel()->setCurrentIndex(current.siblingAtColumn(first), QItemSelectionModel::NoUpdate);
}

void FormList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // Arrow keys can carry the keypad modifier, so it is ignored; with Shift, Ctrl or Alt the key
    // goes to the toolkit.
    if (sideways && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && current.isValid() &&
        isCursorColumn(current.column())) {
        // In a right-to-left layout the columns run the other way: Left then leads to the higher
        // column number.
        const int step = (event->key() == Qt::Key_Right) != isRightToLeft() ? 1 : -1;
        const int to = columnBeside(current.column(), step, &FormList::isCursorColumn);
        if (to >= 0) {
            selectionModel()->setCurrentIndex(current.siblingAtColumn(to), QItemSelectionModel::NoUpdate);
            scrollTo(currentIndex());
        }
        // The key is taken even at the row's last stop, so the toolkit doesn't act on it there.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// The toolkit's handling runs first because it may put the cursor on a row; only then is there a
// row to select. An empty list has no valid index and nothing happens.
void FormList::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    // Only until a row of these rows was selected: a list whose selection the operator (or the
    // window) ended keeps it so, also when the focus comes back to it by itself (a button that had
    // it was disabled, which Qt tells as Tab).
    if (!selectsOnFocus_ || hadSelection_ ||
        (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason))
        return;
    const QModelIndex at = currentIndex();
    if (at.isValid() && selectedItems().isEmpty())
        selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// On a committed edit cellAction has already gone out when this runs; then come the closing,
// cellLostFocus and last the next editor. With text cells in columns 1 and 3 and a check box in 2,
// Tab in 1 opens 3, and Tab in 3 just ends the edit.
void FormList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Only the editors of the list's own cells report (a window may give a column a delegate of
    // its own).
    if (!editor || !editor->property("formRow").isValid()) return QTreeWidget::closeEditor(editor, hint);
    const int row = editor->property("formRow").toInt();
    const int column = editor->property("formColumn").toInt();
    // Tab and Shift+Tab go on along the row, to its next or previous cell edited as text; past the
    // row's last (or first) such cell the edit ends there.
    QPersistentModelIndex onward;
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        const int step = hint == QAbstractItemDelegate::EditNextItem ? 1 : -1;
        const int to = columnBeside(column, step, &FormList::isTextCellColumn);
        if (to >= 0) onward = model()->index(row, to);
        // With the hint left in place the toolkit would choose a next cell of its own.
        hint = QAbstractItemDelegate::NoHint;
    }
    QTreeWidget::closeEditor(editor, hint);
    // The end of an edit, committed or not (Return, Tab, Escape, the focus leaving the editor),
    // before the next one begins.
    emit cellLostFocus(row, column);
    if (!onward.isValid()) return;
    // The cursor moves along with the editor, so F2 and the arrow keys go on from the cell edited
    // last.
    selectionModel()->setCurrentIndex(onward, QItemSelectionModel::NoUpdate);
    edit(onward);
}

// Columns without a heading are blanked and surplus headings ignored.
void FormList::setHeadings(const QStringList& headings) {
    // Each heading is set on its own, so a text holding a tab or line break stays one heading.
    QTreeWidgetItem* h = headerItem();
    for (int c = 0; c < columnCount(); ++c)
        h->setText(c, c < headings.size() ? headings[c] : QString());
}

void FormList::setWidthSpec(const QString& spec) {
    widthSpec_ = spec;
    applyWidths();
}

// For "*,100,40,1.5*,*" and 490 points, the fixed widths take 140 and leave 350 for 3.5 shares,
// which gives 100, 100, 40, 150, 100. Columns beyond the end of the spec count as one share, and
// so do negative widths and weights that are not above zero.
QList<int> FormList::resolveWidths(const QString& spec, int columns, int total) {
    // Points are taken first; what is left goes to the shares: "*" (or an empty or unreadable
    // width) is one share, "1.5*" one and a half.
    QList<int> widths(columns, -1);
    QList<double> weights(columns, 0.0);
    const QStringList parts = spec.split(',');
    int fixed = 0;
    double shares = 0;
    for (int c = 0; c < columns; ++c) {
        const QString part = c < parts.size() ? parts[c].trimmed() : QString();
        bool ok = false;
        const int w = part.toInt(&ok);
        if (ok && w >= 0) {
            widths[c] = w;
            fixed += w;
            continue;
        }
        double weight = 1.0;
        if (part.endsWith(QLatin1Char('*')) && part.size() > 1) {
            const double n = part.chopped(1).toDouble(&ok);
            if (ok && n > 0) weight = n;
        }
        weights[c] = weight;
        shares += weight;
    }
    // When the fixed widths alone exceed the total, the share columns get zero instead of a
    // negative width.
    const int rest = qMax(0, total - fixed);
    int given = 0;
    int last = -1;
    for (int c = 0; c < columns; ++c)
        if (widths[c] < 0) last = c;
    for (int c = 0; c < columns; ++c) {
        // The division below is reached only for a share column, so `shares` is above zero there.
        // Three equal shares of 100 become 33, 33 and 34.
        if (widths[c] >= 0) continue;
        // The last share takes what rounding left over, so the columns fill the width exactly.
        const int w = c == last ? rest - given : int(rest * weights[c] / shares);
        widths[c] = w;
        given += w;
    }
    return widths;
}

void FormList::applyWidths() {
    // The viewport leaves out the vertical scroll bar; when the bar appears or goes, the
    // viewport's resize brings the widths up to date through resizeEvent.
    const int total = viewport()->width();
    const QList<int> widths = resolveWidths(widthSpec_, columnCount(), total);
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}

void FormList::setRightAligned(const QSet<int>& columns, int offset) {
    right_ = columns;
    rightOffset_ = offset;
}

void FormList::setDecimalAligned(const QSet<int>& columns, int offset) {
    decimal_ = columns;
    decimalOffset_ = offset;
}

// A column named in several sets is centred first, then decimal, then right-aligned.
// alignmentOffset asks decimal before right as well, so alignment and offset come from the same
// set.
int FormList::columnAlignment(int column) const {
    if (centred_.contains(column)) return 3;
    if (decimal_.contains(column)) return 2;
    if (right_.contains(column)) return 1;
    return 0;
}

int FormList::alignmentOffset(int column) const {
    if (decimal_.contains(column)) return decimalOffset_;
    if (right_.contains(column)) return rightOffset_;
    return 0;
}

void FormList::setRowColours(const QColor& even, const QColor& odd) {
    even_ = even;
    odd_ = odd;
    viewport()->update();
}

namespace {

// A row that asks its list's row order before the text order.
class FormListItem final : public QTreeWidgetItem {
public:
    // The cast holds because makeItem alone creates these items, and it puts them only into a
    // FormList. An item in no list compares by the toolkit's rule.
    bool operator<(const QTreeWidgetItem& other) const override {
        const auto* list = static_cast<const FormList*>(treeWidget());
        const int column = list ? list->QTreeWidget::sortColumn() : 0;
        if (list && list->compareRows)
            if (const std::optional<bool> before = list->compareRows(*this, other, column)) return *before;
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

// Does nothing until a heading click has sorted the rows. It neither turns the direction round nor
// emits sortColumn.
void FormList::sortAgain() {
    if (sortedBy_ >= 0) sortItems(sortedBy_, order_);
}

// Reads the drag mode and the column sets as they are now; later changes to them don't reach the
// item. The caller owns the item until it adds it to the list.
QTreeWidgetItem* FormList::makeItem(const QStringList& cells) const {
    QTreeWidgetItem* item = new FormListItem;
    // Rows never take drops, so a dragged row lands between rows, never inside one.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (dragDropMode() == QAbstractItemView::InternalMove) flags |= Qt::ItemIsDragEnabled;
    if (!editable_.isEmpty()) flags |= Qt::ItemIsEditable;
    if (!checks_.isEmpty()) flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    for (int c = 0; c < columnCount(); ++c) {
        // A check column ignores its entry in `cells` but still uses up the place: with a check
        // box in column 1, {"a", "x", "b"} drops "x" and puts "b" in column 2.
        if (checks_.contains(c))
            item->setCheckState(c, Qt::Unchecked);
        else
            item->setText(c, c < cells.size() ? cells[c] : QString());
    }
    return item;
}

// A row outside the list has no item: reading gives an empty text and setCell does nothing.
QString FormList::cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void FormList::setCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, text);
}

bool FormList::cellChecked(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(column) == Qt::Checked;
}

void FormList::setCellChecked(int row, int column, bool checked) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setCheckState(column, checked ? Qt::Checked : Qt::Unchecked);
}

void FormList::addRow(const QStringList& cells) {
    addTopLevelItem(makeItem(cells));
}

void FormList::addRows(const QList<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& cells : rows)
        items.append(makeItem(cells));
    addTopLevelItems(items);
}

// A row out of range is moved to the nearest end: -1 inserts at the top, 99 in a list of three
// rows at the bottom.
void FormList::insertRow(int row, const QStringList& cells) {
    insertTopLevelItem(qBound(0, row, rowCount()), makeItem(cells));
}

void FormList::removeRow(int row) {
    // Taking the item out hands it to the caller, so it must be deleted here; for a row that
    // doesn't exist this deletes null, which is harmless.
    delete takeTopLevelItem(row);
}

// Headings and the last sort column survive, so sortAgain can restore the order after a refill.
// Resetting `hadSelection_` lets the next Tab into the list select a row again.
void FormList::removeAllRows() {
    clear();
    hadSelection_ = false;
}

// The state of a check box is not part of the result; ask cellChecked for it. A missing row gives
// one empty text per column.
QStringList FormList::rowCells(int row) const {
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << cell(row, c);
    return cells;
}

// Goes by the selection, not the cursor, which may stand on a row that isn't selected.
int FormList::listIndex() const {
    for (int r = 0; r < rowCount(); ++r)
        if (topLevelItem(r)->isSelected()) return r;
    return -1;
}

// A row out of range, such as -1, just ends the selection. Moving from one selected row to another
// emits selectionChange twice, the first time with no row selected. The cursor is set to column 0,
// and currentChanged moves it on to the row's first stop.
void FormList::setListIndex(int row) {
    clearSelection();
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setSelected(true);
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

bool FormList::isRowSelected(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->isSelected();
}

void FormList::editCell(int row, int column) {
    if (QTreeWidgetItem* item = topLevelItem(row)) editItem(item, column);
}

void FormList::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    applyWidths();
}

void FormList::leaveEvent(QEvent* event) {
    QTreeWidget::leaveEvent(event);
    emit mouseExit();
}

// The toolkit moves the row first, so a handler of rowsMoved reads the new order; a drop that
// wasn't accepted reports nothing.
void FormList::dropEvent(QDropEvent* event) {
    QTreeWidget::dropEvent(event);
    if (event->isAccepted()) emit rowsMoved();
}
