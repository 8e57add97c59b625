// ListQrz: painting, selection and the click table of the look-up result lists.
#include "logbook/online/views/ListQrz.h"

#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

QColor background() {
    return App::instance() ? theApp().HTMLBGColour : QColor(204, 204, 153);
}

// Every cell on the web views' colour; the list draws its text over it.
class CellBackground final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = background();
    }
};

bool is(const QString& label, const char* name) {
    return label.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

ListQrz::ListQrz(Host host, QWidget* parent)
    : QTableWidget(0, 2, parent), host_(host) {
    setObjectName(QStringLiteral("ListQrz"));
    setFont(formFont(QString(), 12));
    verticalHeader()->hide();
    if (host == Host::Window)
        setHorizontalHeaderLabels({QStringLiteral("Entry"), QStringLiteral("Value")});
    else
        horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setItemDelegate(new CellBackground(this));
    QPalette p = palette();
    p.setColor(QPalette::Base, background());
    setPalette(p);
    if (host == Host::Window) setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) { ListQrz_CellClick(row, column); });
    connect(this, &QTableWidget::itemSelectionChanged, this, &ListQrz::ListQrz_Change);
    fitColumns();
}

void ListQrz::setRows(const QList<QStringList>& rows) {
    setRowCount(0);
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 2; ++c)
            setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    QPalette p = palette();
    p.setColor(QPalette::Base, background());
    setPalette(p);
}

QList<QStringList> ListQrz::rows() const {
    QList<QStringList> out;
    for (int r = 0; r < rowCount(); ++r)
        out << QStringList{cell(r, 0), cell(r, 1)};
    return out;
}

QString ListQrz::cell(int row, int column) const {
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text() : QString();
}

void ListQrz::ListQrz_Change() {
    clearSelection();
}

void ListQrz::resizeEvent(QResizeEvent* e) {
    QTableWidget::resizeEvent(e);
    fitColumns();
}

void ListQrz::fitColumns() {
    setColumnWidth(0, viewport()->width() * 30 / 100);
}

bool ListQrz::ListQrz_CellClick(int row, int column) {
    if (column != 1 || row < 0 || row >= rowCount()) return false;
    const QString label = cell(row, 0);
    const QString value = cell(row, 1);
    using F = MainWindow::Field;
    const bool hasWindow = MainWindow::Face() != nullptr;
    const auto set = [](F field, const QString& text) { MainWindow::SetFieldText(field, text); };
    if (is(label, "Callsign:")) {
        stationPage(value);
    } else if (is(label, "Web:")) {
        WebViews::OpenExternally(WebViews::WithWebScheme(value));
    } else if (is(label, "e-mail:")) {
        WebViews::OpenExternally(WebViews::MailAddress(value));
    } else if (!hasWindow) {
        return false;
    } else if (is(label, "Name:") || is(label, "Nick:")) {
        set(F::Name, value);
    } else if (is(label, "QTH:")) {
        set(F::QTH, value);
    } else if (is(label, "State:")) {
        set(F::State, value);
    } else if (is(label, "CQ zone:")) {
        set(F::CQ, value);
    } else if (is(label, "ITU zone:")) {
        set(F::ITU, value);
    } else if (is(label, "County:")) {
        county(value);
    } else if (is(label, "Locator:")) {
        set(F::Locator, value);
    } else if (is(label, "IOTA:")) {
        set(F::Iota, value);
    } else if (is(label, "QSL via:")) {
        set(F::Manager, value.toUpper());
    }
    if (is(label, "Image:")) {
        const QString address = WebViews::WithWebScheme(value);
        if (host_ == Host::Window)
            WebViews::OpenExternally(address);
        else
            WinHTML::Shared().HTMLViewer1->LoadURL(address);
    }
    return false;
}

void ListQrz::stationPage(const QString& call) {
    const QString title = ResultTitle ? ResultTitle() : QString();
    const QString address = WebViews::StationPage(call, title.compare(QRZResultTitle, Qt::CaseInsensitive) == 0);
    if (host_ == Host::Window)
        WebViews::OpenExternally(address);
    else
        WinHTML::Shared().HTMLViewer1->LoadURL(address);
}

void ListQrz::county(const QString& value) {
    QString prefix;
    for (int r = 0; r < rowCount(); ++r) {
        if (!is(cell(r, 0), "State:")) continue;
        MainWindow::SetFieldText(MainWindow::Field::State, cell(r, 1).toUpper());
        prefix = cell(r, 1) + QLatin1Char(',');
        break;
    }
    MainWindow::ShowCounty(prefix + value);
}
