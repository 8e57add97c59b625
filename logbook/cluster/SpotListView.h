#pragma once

// A spot list on the screen: the rows of a SpotList in 14 columns, painted in the spot colours as
// text colours or as cell backgrounds, sorted by a clicked heading with the lists' own comparisons,
// sized by the column-width text; a double-click picks the clicked row, Return the row at the
// cursor, which the first keyboard focus also selects. The DX spot window's lists and the per-call
// windows' lists are such views.

#include "logbook/cluster/SpotRows.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

// The rows as the view reads them; the list stays the owner's.
class SpotListModel final : public QAbstractTableModel {
public:
    explicit SpotListModel(SpotList* list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The rows changed (added, removed, sorted, aged).
    void refresh();
    SpotList* list() const { return list_; }
    static const QStringList& headings();

private:
    SpotList* list_;
};

// How coloured cells show: 0 the colours as text colours, else as backgrounds; `style` 1 italic, 2
// bold for coloured text.
struct SpotPaint {
    int TableStyle = 0;
    int Style = 0;
};

class SpotListView final : public QTreeView {
public:
    SpotListView(SpotList* list, const SpotPaint* paint, QWidget* parent);
    SpotListModel* spotModel() const { return model_; }
    void setColumnWidths(const QString& text);
    QString columnWidths() const { return widths_; }
    // Runs with the double-clicked row, or on Return or Enter with the row at the cursor (the
    // selected one while the rows changed under a cursor).
    std::function<void(int row)> picked;
    // The cell's fill and text format by the paint settings (fill invalid: none).
    static QColor Fill(const SpotPaint& paint, const SpotRow* row, int rowNumber, int column);
    struct Text {
        QColor colour; // invalid: the list's own
        bool bold = false, italic = false;
    };
    static Text TextFormat(const SpotPaint& paint, const SpotRow& row, int column);
    const SpotPaint& paint() const { return *paint_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    SpotListModel* model_;
    const SpotPaint* paint_;
    QString widths_;
};
