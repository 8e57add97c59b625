// WinHamQTH: the rows of a HamQTH fill-log batch and their writing into the log.
#include "logbook/online/WinHamQTH.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/db/DBModul.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace {

using K = FormKind;

QPointer<WinHamQTH>& shared() {
    static QPointer<WinHamQTH> w;
    return w;
}

QWidget* makeList(QWidget* parent) {
    return new QTableWidget(0, 10, parent);
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListData", .kind = K::Custom, .rect = {20, 14, 560, 282}, .anchors = "L T R B", .tab = 0, .font = {12}, .create = &makeList},
    {.name = "PushSave", .kind = K::PushButton, .rect = {444, 313, 80, 20}, .anchors = "R B", .tab = 1, .font = {12}, .flags = FormFlag::Default | FormFlag::Disabled, .text = "Save Data"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {291, 313, 80, 20}, .anchors = "R B", .tab = 2, .font = {12}, .text = "Close"},
};
// clang-format on

const char* const kHeadings[] = {"Call", "Name", "QTH", "CQ", "ITU", "State", "County", "IOTA", "Locator", "Manager"};
// Widths: pixels, or shares of what is left ("*" one share).
const double kShares[] = {1, 1, 1.5, 0, 0, 0, 1.5, 1, 1, 1};
const int kPixels[] = {0, 0, 0, 40, 40, 40, 0, 0, 0, 0};

// The alternating row colours of the colour scheme; the selection keeps the list's own highlight.
class RowColours final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const App* app = App::instance();
        const QColor even = app ? app->LBColour2 : QColor(240, 240, 240);
        const QColor odd = app ? app->LBColour1 : QColor(206, 220, 185);
        option->backgroundBrush = index.row() % 2 == 0 ? even : odd;
    }
};

class ShareWidths final : public QObject {
public:
    explicit ShareWidths(QTableWidget* list)
        : QObject(list), list_(list) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) apply();
        return false;
    }
    void apply() {
        double shares = 0;
        int fixed = 0;
        for (int c = 0; c < 10; ++c) {
            shares += kShares[c];
            fixed += kPixels[c];
        }
        const int left = std::max(0, list_->viewport()->width() - fixed);
        for (int c = 0; c < 10; ++c)
            list_->setColumnWidth(c, kPixels[c] > 0 ? kPixels[c] : int(left * kShares[c] / shares));
    }

private:
    QTableWidget* list_;
};

} // namespace

WinHamQTH::WinHamQTH(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinHamQTH"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("HamQTH data"));
    resize(600, 353);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(243, 255, 231));
    setPalette(pal);
    const FormBinding bindings[] = {{"ListData", ListData}, {"PushSave", PushSave}, {"PushCancel", PushCancel}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinHamQTH", kDesign, bindings);
    QStringList headings;
    for (const char* h : kHeadings)
        headings << QLatin1String(h);
    ListData->setHorizontalHeaderLabels(headings);
    ListData->verticalHeader()->hide();
    ListData->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListData->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListData->setSelectionMode(QAbstractItemView::MultiSelection);
    ListData->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    ListData->setItemDelegate(new RowColours(ListData));
    auto* widths = new ShareWidths(ListData);
    ListData->viewport()->installEventFilter(widths);
    widths->apply();
    connect(ListData->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WinHamQTH::ListData_Change);
    connect(PushSave, &QPushButton::clicked, this, &WinHamQTH::PushSave_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinHamQTH::PushCancel_Action);
    Event_Open();
}

WinHamQTH::~WinHamQTH() = default;

WinHamQTH& WinHamQTH::Shared() {
    if (!shared()) {
        shared() = new WinHamQTH();
        shared()->show();
    }
    return *shared();
}

WinHamQTH* WinHamQTH::Open() {
    return shared();
}

void WinHamQTH::Event_Open() {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const bool storedBounds = p.root->Exists(QStringLiteral("WinHamQTH"));
    p.root->GetWindow(QStringLiteral("WinHamQTH"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    if (App* app = App::instance()) app->SetColours(this);
}

void WinHamQTH::closeEvent(QCloseEvent* e) {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    p.root->SetWindow(QStringLiteral("WinHamQTH"), this);
    p.Save();
    QWidget::closeEvent(e);
}

QString WinHamQTH::QthWords(const QString& qth) {
    if (qth.isEmpty()) return {};
    QString kept;
    for (const QString& word : qth.split(QLatin1Char(' ')))
        if (LookupResult::LeadingNumber(word) == 0) kept += word + QLatin1Char(' ');
    return kept;
}

void WinHamQTH::FillQSO(const QRZInfo& info) {
    const auto zone = [](qint32 z) { return z > 0 ? QString::number(z) : QString(); };
    const QString cells[] = {info.callsign, info.nick,          QthWords(info.QTH),    zone(info.cqzone),
                             zone(info.ituzone), info.state.toUpper(), info.County.toUpper(), info.iota,
                             info.grid,          info.qslmgr};
    const int row = ListData->rowCount();
    ListData->insertRow(row);
    for (int c = 0; c < 10; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // The call is what the rows are matched by: it stays as the service gave it.
        if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        ListData->setItem(row, c, item);
    }
}

QString WinHamQTH::cell(int row, int column) const {
    const QTableWidgetItem* item = ListData->item(row, column);
    return item ? item->text() : QString();
}

int WinHamQTH::rowCount() const {
    return ListData->rowCount();
}

void WinHamQTH::ListData_Change() {
    PushSave->setEnabled(ListData->selectionModel()->hasSelection());
}

void WinHamQTH::PushSave_Action() {
    MainWindowFace* w = MainWindow::Face();
    if (!w) return;
    LogListView* log = w->ListLog;
    DBModul::DisableModTrigger();
    QItemSelectionModel* mine = ListData->selectionModel();
    for (int i = 0; i < ListData->rowCount(); ++i) {
        if (!mine->isRowSelected(i)) continue;
        const QString call = cell(i, 0);
        const QString name = cell(i, 1), qth = cell(i, 2), cq = cell(i, 3), itu = cell(i, 4);
        const QString state = cell(i, 5).toUpper(), county = cell(i, 6), iota = cell(i, 7).toUpper();
        const QString locator = cell(i, 8).toUpper(), manager = cell(i, 9).toUpper();
        const QList<int> selected = log->selectedRows();
        for (const int j : selected) {
            if (log->cell(j, 3).compare(call, Qt::CaseInsensitive) != 0) continue;
            const qint64 id = log->cell(j, 0).toLongLong();
            const auto write = [id](const char* column, const QString& value) {
                if (!value.isEmpty()) DBModul::UpdateField(QLatin1String(column), id, value);
            };
            write("name", name);
            write("qth", qth);
            write("cq", cq);
            write("itu", itu);
            write("state", state);
            if (!state.isEmpty() && !county.isEmpty()) write("county", state + QLatin1Char(',') + county);
            write("iota", iota);
            write("locator", locator);
            write("manager", manager);
            log->selectionModel()->select(log->model()->index(j, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
        mine->select(ListData->model()->index(i, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    DBModul::EnableModTrigger();
    const QList<int> still = log->selectedRows();
    DBModul::LogQuery();
    for (const int row : still)
        log->selectionModel()->select(log->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void WinHamQTH::PushCancel_Action() {
    close();
    MainWindow::FocusLogList();
}
