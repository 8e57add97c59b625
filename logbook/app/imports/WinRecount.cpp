#include "logbook/app/imports/WinRecount.h"

#include "common/ui/FormBuilder.h"
#include "logbook/app/imports/ImportWindows.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Recount.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// The change list: call, country key in the log, new key; the columns share the width 2:1:1.
QWidget* makeList(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QStringLiteral("Callsign"), QStringLiteral("DXCC in Log"), QStringLiteral("New DXCC")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setAttribute(Qt::WA_MacShowFocusRect, false);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    list->header()->setStretchLastSection(false);
    return list;
}
QWidget* makeBar(QWidget* parent) {
    auto* bar = static_cast<QProgressBar*>(ImportWindows::MakeProgressBar(parent));
    bar->setRange(0, 1);
    return bar;
}

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListError", .kind = K::Custom, .rect = {20, 27, 400, 240}, .anchors = "L T", .tab = 0, .font = {12}, .create = &makeList},
    {.name = "ProgBar", .kind = K::Custom, .rect = {21, 303, 399, 20}, .anchors = "L T", .tab = 1, .create = &makeBar},
    {.name = "StaticText1", .kind = K::Label, .rect = {22, 332, 396, 20}, .anchors = "L T", .tab = 2, .font = {12}, .align = Qt::AlignCenter, .text = "Do you really want to recalculate all QSOs?", .colour = "000000"},
    {.name = "PushClose", .kind = K::PushButton, .rect = {338, 364, 80, 20}, .anchors = "L T", .tab = 3, .font = {12}, .flags = FormFlag::Default, .text = "Start"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {20, 364, 80, 20}, .anchors = "L T", .tab = 4, .font = {12}, .text = "Cancel"},
    {.name = "StaticCancel", .kind = K::Label, .rect = {53, 279, 334, 20}, .anchors = "L B", .tab = 5, .font = {12}, .flags = FormFlag::Hidden, .text = "Press Escape or Command-Period to cancel calculation", .colour = "000000"},
    {.name = "CheckZones", .kind = K::CheckBox, .rect = {138, 364, 165, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "Keep Zones untouched"},
};
// clang-format on

QPointer<WinRecount>& instance() {
    static QPointer<WinRecount> w;
    return w;
}

} // namespace

WinRecount::WinRecount(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinRecount"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(440, 397);
    const FormBinding bindings[] = {{"ListError", ListError},     {"ProgBar", ProgBar},
                                    {"StaticText1", StaticText1}, {"PushClose", PushClose},
                                    {"PushCancel", PushCancel},   {"StaticCancel", StaticCancel},
                                    {"CheckZones", CheckZones}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinRecount", kDesign, bindings);
    const int w = ListError->viewport()->width() > 0 ? 400 - 18 : 382;
    ListError->setColumnWidth(0, w / 2);
    ListError->setColumnWidth(1, w / 4);
    ListError->setColumnWidth(2, w - w / 2 - w / 4);
    connect(PushClose, &QPushButton::clicked, this, &WinRecount::PushClose_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinRecount::PushCancel_Action);
    auto* period = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(period, &QShortcut::activated, PushCancel, &QPushButton::click);
    Event_Open();
}

WinRecount* WinRecount::showWindow() {
    QPointer<WinRecount>& w = instance();
    if (!w) {
        w = new WinRecount();
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

bool WinRecount::isShown() {
    return !instance().isNull() && instance()->isVisible();
}

void WinRecount::discard() {
    if (QPointer<WinRecount>& w = instance()) delete w.data();
}

void WinRecount::Event_Open() {
    setBackgroundColour(this, ImportWindows::AppColours().WinBGColour);
}

void WinRecount::PushClose_Action() {
    if (PushClose->text().compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        close();
        return;
    }
    // The recount runs off the window's thread and reports here; the log list shows its result
    // once it has ended. A second press while it runs starts nothing.
    DBModul::ReCalcAllDXCCs(CheckZones->isChecked(), this, this, [] { DBModul::LogQuery(); });
}

void WinRecount::PushCancel_Action() {
    if (ProgBar->maximum() < 2)
        close();
    else {
        breakSet = true;
        DBModul::Recount::of(this).cancel();
    }
}

void WinRecount::reject() {
    PushCancel->click();
}

void WinRecount::closeEvent(QCloseEvent* e) {
    // Not QDialog's own close handling: it would ask reject(), which presses Cancel again.
    e->accept();
}

void WinRecount::SetLabel(const QString& text) {
    StaticText1->setText(text);
}
void WinRecount::SetProgressMaximum(int maximum) {
    ProgBar->setMaximum(maximum);
}
void WinRecount::SetProgressValue(int value) {
    ProgBar->setValue(value);
}
int WinRecount::ProgressValue() const {
    return ProgBar->value();
}
void WinRecount::SetProgressVisible(bool visible) {
    ProgBar->setVisible(visible);
}
void WinRecount::SetCancelHintVisible(bool visible) {
    StaticCancel->setVisible(visible);
}
void WinRecount::SetStartEnabled(bool enabled) {
    PushClose->setEnabled(enabled);
}
void WinRecount::SetStartCaption(const QString& caption) {
    PushClose->setText(caption);
}

void WinRecount::SetCancelEnabled(bool enabled) {
    PushCancel->setEnabled(enabled);
}

void WinRecount::AddChange(const QString& call, const QString& oldKey, const QString& newKey) {
    auto* item = new QTreeWidgetItem(ListError, {call, oldKey, newKey});
    // Alternating rows: even rows in the second list colour, odd rows in the first.
    const ImportWindows::Colours c = ImportWindows::AppColours();
    const QColor fill = (ListError->indexOfTopLevelItem(item) % 2 == 0) ? c.LBColour2 : c.LBColour1;
    for (int col = 0; col < 3; ++col)
        item->setBackground(col, fill);
}

void WinRecount::Redraw() {
    repaint();
}
