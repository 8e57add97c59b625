#pragma once

// The saved-spots window: the spot database's rows, summed up per call, manager and IOTA reference
// (the simple view) or one row per spot (the all view), narrowed by call and age; selected rows can
// be deleted from the database. One at most; the spot store rebuilds it after new spots.

#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "logbook/cluster/DXSpots.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QMainWindow>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;

// The rows of the saved-spots list, sorted by a clicked heading as text.
class SavedSpotsModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    void setRows(std::vector<DXSpots::ViewRow> rows);
    const std::vector<DXSpots::ViewRow>& rows() const { return rows_; }
    // Removes the rows whose flag is set; the others keep their order.
    void removeFlagged(const std::vector<bool>& remove);
    bool marked(int row) const;

private:
    std::vector<DXSpots::ViewRow> rows_;
};

// The list `ListSpots`: widths by the column-width text, the colour bands also below the last row.
class SavedSpotsList final : public QTreeView {
public:
    explicit SavedSpotsList(QWidget* parent);
    SavedSpotsModel* model() const { return model_; }
    void setColumnWidths(const QString& text);
    QString columnWidths() const { return widths_; }
    // The chosen sort column (-1 none) and order, applied again after every refill.
    int sortColumn() const { return sortColumn_; }
    void applySort();
    // The fill of row r: the bands of the two list colours, orange-red for a marked row.
    static QColor RowColour(int row, bool marked);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    SavedSpotsModel* model_;
    QString widths_;
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};

class WinSpots final : public ToolWindow<WinSpots> {
public:
    // The one window, created and opened when there is none; IfOpen never creates it.
    static WinSpots& Get();
    static WinSpots* IfOpen();
    ~WinSpots() override;

    SavedSpotsList* ListSpots = nullptr;
    QLineEdit* EditCall = nullptr;
    QToolButton *BevelShowAll = nullptr, *BevelShowSimple = nullptr, *BevelDelete = nullptr;
    QComboBox* PopTime = nullptr;
    FormLabel* StaticCounter = nullptr;

    bool AllShown = false, SimpleShown = false;

    void ShowSimple();
    void ShowAll(const QString& call);
    QString IotaToIsland(const QString& reference) const;
    // The current view again (the all view of the filter field); nothing before the first view.
    void Rebuild();

    // The earliest `datetime` the views keep for a time choice, at the UTC clock; empty for none.
    static QString SimpleCutOff(int choice, const QDateTime& utc);
    static QString AllCutOff(int choice, const QDateTime& utc);
    // The UTC clock of the views: the local clock minus the main window's UTC offset.
    static QDateTime UtcClock();

    void ListSpots_DoubleClick();
    void ListSpots_Change();
    void EditCall_TextChange();
    void PopTime_Change();
    void BevelDelete_Action();
    void Escape();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinSpots();
    void closingSteps(bool simple);
};
