// The master band map's table page: every spot of every band as a row of call, frequency and the
// time of its latest spot, sorted by the heading the operator clicked; and the recolouring of the
// spots of a logged call.
#include "logbook/cluster/WinBandMap.h"

#include "common/records/QSO.h"
#include "logbook/app/App.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/texts/Localisations.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <cmath>

namespace {

// The frequency column sorts by number: 7001.0 before 14025.0. Equal numbers compare equal, so the
// order is a strict one and the sort may keep them in any order.
class SpotRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 1) return BandMapLayout::CompareFrequency(text(1), other.text(1)) < 0;
        return text(column) < other.text(column);
    }
};

// Rows alternate between the two list colours of the colour scheme; the list draws the rest.
class RowColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        App* app = App::instance();
        const QColor even = app ? app->LBColour2 : QColor(240, 240, 240);
        const QColor odd = app ? app->LBColour1 : QColor(206, 220, 185);
        p->fillRect(option.rect, index.row() % 2 == 0 ? even : odd);
        if (index.column() != 1) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The frequencies right-aligned 16 pixels in from the column's end, so the decimals line up.
        QStyleOptionViewItem inset(option);
        inset.rect.adjust(0, 0, -16, 0);
        QStyledItemDelegate::paint(p, inset, index);
    }
};

} // namespace

void WinBandMap::buildTable() {
    ListTable->setColumnCount(3);
    ListTable->setHeaderLabels({QStringLiteral("Call"), QStringLiteral("Frequency"), QStringLiteral("Last Spot")});
    ListTable->setRootIsDecorated(false);
    ListTable->setUniformRowHeights(true);
    ListTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ListTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListTable->setAttribute(Qt::WA_MacShowFocusRect, false);
    ListTable->setItemDelegate(new RowColours(ListTable));
    ListTable->header()->setStretchLastSection(true);
    ListTable->header()->setSectionsClickable(true);
    ListTable->header()->setSortIndicatorShown(false);
    ListTable->setColumnWidth(0, 95);
    ListTable->setColumnWidth(1, 85);
    // No column is chosen at first: the rows keep the list's order until a heading is clicked.
    connect(ListTable->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == sortColumn_)
            sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            sortOrder_ = Qt::AscendingOrder;
        sortColumn_ = column;
        ListTable->header()->setSortIndicatorShown(true);
        ListTable->header()->setSortIndicator(column, sortOrder_);
        sortTable();
    });
}

void WinBandMap::fillTable() {
    ListTable->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(dx.size()));
    // Read through the entries: a walk over the list itself would set its call index aside, and the
    // table is filled again on every spot while it shows.
    for (const DxSpot& s : dx.entries()) {
        auto* row = new SpotRow();
        row->setText(0, s.callsign);
        row->setText(1, BandMapLayout::Khz(s.qrg));
        row->setText(2, s.datetime.right(8));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
        rows.append(row);
    }
    ListTable->addTopLevelItems(rows);
}

void WinBandMap::sortTable() {
    if (sortColumn_ >= 0) ListTable->sortItems(sortColumn_, sortOrder_);
}

bool WinBandMap::TableShowing() const {
    return isVisible() && PagePan->currentIndex() == 1;
}

void WinBandMap::PushTable_Action() {
    PagePan->setCurrentIndex(1);
    setWindowTitle(Localisations::Title_Tableforallbands());
    fillTable();
    sortTable();
}

void WinBandMap::PushUpdate() {
    PagePan->setCurrentIndex(1);
    const int scrolled = ListTable->verticalScrollBar()->value();
    fillTable();
    ListTable->verticalScrollBar()->setValue(scrolled);
    sortTable();
}

void WinBandMap::PushMap_Action() {
    PagePan->setCurrentIndex(0);
    setWindowTitle(Localisations::Title_BandMap());
    // The mark may have moved while the table showed.
    DrawTRX();
}

void WinBandMap::UpdateBandMap(const QSO& q) {
    const double f = BandMapEntry::LeadingNumber(q.QRG);
    bool changed = false;
    for (DxSpot& s : dx) {
        if (s.callsign.compare(q.Callsign, Qt::CaseInsensitive) != 0 || std::abs(s.qrg - f) >= 5) continue;
        s.spotcolor = s.spotcolor == BandMapEntry::GreyAddedByHand() ? BandMapEntry::GreyInLog()
                                                                     : QColor(20, 115, 40);
        changed = true;
    }
    // The new colour shows at once rather than at the next redraw.
    if (changed) DrawSpots();
}
