// WinPrintAddressLabel: the form (six controls) and the first-label picker built on it.
#include "logbook/qsl/WinPrintAddressLabel.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/qsl/AddressLabels.h"
#include "logbook/qsl/LabelPicker.h"
#include "logbook/texts/Localisations.h"

#include <QHeaderView>

namespace {

// Builds the address window's controls from two design tables and adds the buttons that choose the
// first label. buildForm runs in the constructor and binds the made controls to the window's
// members; BuildPicker follows at the opening, once the sheet's rows and columns are known. From
// then on Bevel_Action keeps one button down and its number in startlabel, where printing picks it
// up. The list's columns must stay in the order in which the window fills its rows.
const FormListDesign kAddressList{
    .columns = AddressLabels::ColumnCount,
    .widths = "1*,1*,1*,1*,1*,1*,0.5*,0.5*,1*,1*,0",
    .headings = "Call\rName\rLast Name\rAddress 1\rAddress 2\rAddress 3\rState\rZIP\rCity\rCountry\rHamQTH",
    .editable = "0,1,2,3,4,5,6,7",
    .flags = FormListFlag::Heading | FormListFlag::DragReorder};

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "GroupBox1", .kind = K::GroupBox, .rect = {15, 11, 193, 300}, .anchors = "L T", .tab = 0, .font = {12}, .text = "Select the first Label"},
    {.name = "Bevel", .index = 0, .kind = K::BevelButton, .rect = {23, 31, 50, 30}, .anchors = "L T", .tab = 0, .parent = "GroupBox1", .font = {12}, .flags = FormFlag::Hidden | FormFlag::Toggle},
    {.name = "PrintButton", .kind = K::PushButton, .rect = {691, 289, 74, 20}, .anchors = "R B", .tab = 1, .font = {12}, .flags = FormFlag::Default, .text = "Print"},
    {.name = "CancelButton", .kind = K::PushButton, .rect = {588, 290, 74, 20}, .anchors = "R B", .tab = 2, .font = {12}, .flags = FormFlag::Cancel, .text = "Cancel"},
    {.name = "ListAddress", .kind = K::ListBox, .rect = {230, 26, 535, 246}, .anchors = "L T R B", .tab = 3, .font = {12}, .list = &kAddressList},
    {.name = "PushDelete", .kind = K::PushButton, .rect = {230, 290, 80, 20}, .anchors = "L B", .tab = 4, .font = {12}, .flags = FormFlag::Disabled, .text = "Delete"},
};
// clang-format on

} // namespace

void WinPrintAddressLabel::buildForm() {
    setWindowTitle(Localisations::lookup(QStringLiteral("Localisations.Title_PrintAddressLabel"),
                                         QStringLiteral("Print Address Label")));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinPrintAddressLabelContent"));
    setBackgroundColour(content, QColor(243, 255, 231));
    setCentralWidget(content);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    // Measured after the bar is attached, since the menu takes its height from the window: with a
    // menu of 22 pixels the window becomes 352 high and the content keeps its 330. Without a menu
    // nothing is added.
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(kWidth, kHeight + menu);
    setMinimumSize(kWidth, kHeight + menu);
    setMaximumSize(32000, 32000);
    const FormBinding bindings[] = {{"GroupBox1", GroupBox1},       {"Bevel", Bevel},
                                    {"PrintButton", PrintButton},   {"CancelButton", CancelButton},
                                    {"ListAddress", ListAddress},   {"PushDelete", PushDelete}};
    // The builder gets the design size without the menu, the size to which the rectangles in the
    // table refer.
    form_ = new FormBuilder(content, QSize(kWidth, kHeight), this);
    // The control pointers are null until this call has filled them through the bindings, so
    // everything that touches ListAddress comes after it.
    form_->buildWindow("WinPrintAddressLabel", kDesign, bindings);
    ListAddress->header()->setSectionResizeMode(QHeaderView::Interactive);
    ListAddress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListAddress->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A press on the window's background, outside every control, reaches the content widget.
    content->installEventFilter(this);
    // A scrolling list receives its paint events on the viewport, so the filter that draws the
    // empty rows has to sit there and not on the list.
    ListAddress->viewport()->installEventFilter(this);
}

// Needs the form and a sheet already read. It adds buttons without removing earlier ones, so it is
// meant to run once per window.
void WinPrintAddressLabel::BuildPicker() {
    QToolButton* pattern = Bevel(0);
    const QPoint origin = GroupBox1->geometry().topLeft();
    const QList<QRect> places = LabelPicker::ButtonRects(sheet.rows, sheet.columns);
    for (int n = 1; n <= places.size(); ++n) {
        QToolButton* b = makeBevelButton(GroupBox1, QString(), true);
        b->setFont(pattern->font());
        b->setStyleSheet(QLatin1String(LabelPicker::kButtonStyle));
        // The places are relative to the content, while a child's geometry is relative to its
        // group box. With the box at (15, 11), a place at (23, 31) becomes (8, 20).
        b->setGeometry(places[n - 1].translated(-origin));
        Bevel.add(n, b);
        connect(b, &QToolButton::clicked, this, [this, n] { Bevel_Action(n); });
        b->show();
    }
    startlabel = 1;
    // A sheet without labels has no button 1, hence the test. setChecked does not raise clicked,
    // so Bevel_Action is not run by this.
    if (QToolButton* first = Bevel(1)) first->setChecked(true);
}

void WinPrintAddressLabel::Bevel_Action(int index) {
    if (index == startlabel) {
        // The click has already released the toggle button, so it is pressed again: one label
        // stays chosen.
        Bevel(index)->setChecked(true);
        return;
    }
    // The clicked button is already down by itself; only the old one needs releasing. With 3
    // chosen and a click on 5, button 3 goes up and startlabel becomes 5.
    if (QToolButton* previous = Bevel(startlabel)) previous->setChecked(false);
    startlabel = index;
}
