#pragma once

#include "cartelle/ListModel.h"

#include <QPersistentModelIndex>
#include <QTableView>

namespace cartelle {

// A list box of the editor's window: a table view on a ListModel with a heading row (no sort
// column chosen at start; a click sorts, a second click reverses), single-row selection, no grid,
// columns the operator can resize, rows the operator can drag to another place (never out of the
// list), and striped rows also below the last one. Column widths are the design's: pixels, shares
// ("*", "4*") of what the fixed columns leave, or 0 for a hidden column.
class EditorList : public QTableView {
    Q_OBJECT
public:
    explicit EditorList(QWidget* parent = nullptr);

    // Gives the list its rows (the list does not own the model).
    void setRows(ListModel* model);
    ListModel* rows() const { return model_; }
    void setColumnWidths(const QString& widths);
    QString columnWidths() const { return widths_; }

    // The selected row, -1 when none.
    int ListIndex() const;
    void SetListIndex(int row);
    // The index of the top visible row, and scrolling so that `row` is the top one.
    int ScrollPosition() const;
    void SetScrollPosition(int row);

    // A cell whose editor is still open (the operator typing in it) is not in the list yet: its
    // text goes in now, as the editor's own Return would put it (through the list's edit rule), and
    // the editor closes. False when no editor was open.
    bool CommitOpenEditor();

signals:
    // The selection changed (also to none).
    void change();
    void doubleClick();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyWidths();
    ListModel* model_ = nullptr;
    QString widths_;
    // The cell of the editor opened last.
    QPersistentModelIndex editing_;
};

} // namespace cartelle
