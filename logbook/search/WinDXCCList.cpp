#include "logbook/search/WinDXCCList.h"

#include "common/platform/Logging.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/DXCCStatistics.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>

namespace {

// Every way of opening the window (the Windows menu, the registry's callers) shows the one
// instance; closing the application's windows closes it.
const bool registered = WinDXCCList::Register(QStringLiteral("WinDXCCList"));

// The scheme's defaults stand while no application object holds a scheme (tools, tests).
const QColor kRowEven(0xF0, 0xF0, 0xF0), kRowOdd(0xCE, 0xDC, 0xB9);

} // namespace

WinDXCCList::WinDXCCList(QWidget* parent)
    : ToolWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("WinDXCCList"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinDXCCListContent"));
    content->setFixedSize(745, 688);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, QColor(0xF3, 0xFF, 0xE7));
    content->setPalette(pal);
    content->setAutoFillBackground(true);
    setCentralWidget(content);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    // The content keeps its design size; the menu bar adds to the window's height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    buildForm();

    connect(PopQSL, &QComboBox::currentIndexChanged, this, [this] { PopQSL_Change(); });
    connect(PushSave, &QPushButton::clicked, this, &WinDXCCList::PushSave_Action);
    ListDXList->cellBackgroundPaint = [this](QPainter& g, const QRect& area, int row) {
        ListDXList_CellBackgroundPaint(g, area, row);
    };

    // Opening: the controls' open handlers, then the window's.
    PopQSL_Open();
    EditTotal_Open();
    Event_Open();
}

WinDXCCList::~WinDXCCList() = default;

WinDXCCList* WinDXCCList::Show() {
    QPointer<WinDXCCList>& w = Slot();
    if (!w) w = new WinDXCCList();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void WinDXCCList::CloseInstance() {
    if (WinDXCCList* w = instance()) {
        w->close();
        delete w;
    }
}

std::array<FormLabel*, 12> WinDXCCList::AwardFields() const {
    return {StaticFBW, StaticFBC, StaticSBW,   StaticSBC,   StaticNBW,     StaticNBC,
            StaticTBW, StaticTBC, StaticWARCW, StaticWARCC, StaticSlotWkd, StaticSlotCfd};
}

void WinDXCCList::Count() {
    // One read of the whole cache: a log that cannot be opened is reported once.
    const QHash<QString, QString> cache = DBModul::GetAllDXCCInfo();
    const DXCCStatistics::Result r = DXCCStatistics::Count(PopQSL->currentIndex(), cache);
    qCDebug(lcSearch()).noquote() << "DXCC statistics:" << r.rows.size() << "countries listed,"
                                  << cache.size() << "in the status cache, rule" << PopQSL->currentIndex();
    ListDXList->setUpdatesEnabled(false);
    ListDXList->clear();
    ListDXList->clearSort();
    for (const DXCCStatistics::Row& row : r.rows)
        ListDXList->addRow({row.prefix, row.name, row.cell});
    ListDXList->setUpdatesEnabled(true);
    for (int column = 0; column < DXCCStatistics::kColumns; ++column)
        for (int row = 0; row < DXCCStatistics::kRows; ++row) {
            const int i = DXCCStatistics::index(column, row);
            Staticwkd(i)->setText(QString::number(r.counts.worked(column, row)));
            Staticcfm(i)->setText(QString::number(r.counts.confirmed(column, row)));
        }
    const auto awards = r.counts.Awards();
    const auto fields = AwardFields();
    for (std::size_t k = 0; k < fields.size(); ++k)
        fields[k]->setText(QString::number(awards[k]));
}

void WinDXCCList::PopQSL_Open() {
    PopQSL->setCurrentIndex(DXCCStatistics::Either);
}

void WinDXCCList::PopQSL_Change() {
    Count();
}

void WinDXCCList::EditTotal_Open() {
    // The number of countries the list shows.
    const int listed = qMax(0, DXCC::dxcount() - DXCCStatistics::FirstListedEntry() + 1);
    EditTotal->setText(QString::number(listed) + QStringLiteral(" total"));
}

void WinDXCCList::Event_Open() {
    setWindowTitle(AdifSettings::current().MyCall);
    App* app = App::instance();
    if (!app) return;
    app->SetColours(this);
    centralWidget()->setPalette(palette());
    Rectangle4->setColours(app->InfoBoxBGColour, app->InfoBoxTopColour, app->InfoBoxBottomColour,
                           app->InfoBoxBorderWidth);
}

bool WinDXCCList::ListDXList_CellBackgroundPaint(QPainter& g, const QRect& area, int row) {
    const App* app = App::instance();
    const QColor even = app && app->LBColour2.isValid() ? app->LBColour2 : kRowEven;
    const QColor odd = app && app->LBColour1.isValid() ? app->LBColour1 : kRowOdd;
    g.fillRect(area, row % 2 == 0 ? even : odd);
    return false;
}

bool WinDXCCList::Event_KeyDown(const QString& key) {
    if (key.size() != 1 || !key[0].isPrint()) return false;
    const QChar typed = key[0].toUpper();
    const int column = ListDXList->sortedColumn() < 0 ? 0 : ListDXList->sortedColumn();
    for (int row = 0; row < ListDXList->topLevelItemCount(); ++row) {
        const QString text = ListDXList->cell(row, column);
        if (!text.isEmpty() && text[0].toUpper() >= typed) {
            ListDXList->scrollToTop(row);
            break;
        }
    }
    return false;
}

void WinDXCCList::keyPressEvent(QKeyEvent* event) {
    Event_KeyDown(event->text());
    QMainWindow::keyPressEvent(event);
}

namespace {
// The window's items of the Windows menu.
const bool menuItems = WinDXCCList::AddMenuItems(ToolFrame{ToolFrame::All});
} // namespace
