// WinPrintQSLNew: the form, the opening and closing, and the first-label picker.
#include "logbook/qsl/WinPrintQSLNew.h"

#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/LabelPicker.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QLayout>
#include <QShortcut>

namespace {

// Opens the QSL label window, fills it once and stores its settings when it closes. Show reuses an
// open window or makes a new one, and Event_Open then reads the settings and the label layout,
// builds the picker and lastly the queue. If the queue can't be built, the window is deleted
// without having been shown. The picker's state is the pair of the pressed button and startlabel,
// which BuildPicker sets up and Bevel_Action keeps in step. The constructor makes only the form
// and its connections, so the window is not usable before Event_Open has succeeded.
const bool registered = WinPrintQSLNew::Register(QStringLiteral("WinPrintQSLNew"));

// As with the registration, the initialiser's effect is what counts: it adds the menu items during
// program start, and the value itself is not read here.
const bool menuItems = WinPrintQSLNew::AddMenuItems(ToolFrame{ToolFrame::Close | ToolFrame::ResetPosition});

QString settingsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// The columns past "Manager" carry what the labels and the export need; they lie beyond the
// list's visible width.
const FormListDesign kQsoList = {
    .columns = 17,
    .widths = "0,90,42,120,40,48,0,40,130,80,80,30,80,80,80,80,80",
    .headings = "id\rDate\rTime\rCall\rBand\rMode\rrst\rQSL\rManager\rdxcc\rmycall\rflag\rdatetime\rSatName\rSatMode\r"
                "\rFrequency",
    .flags = FormListFlag::Heading,
};

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "GroupBox1", .kind = K::GroupBox, .rect = {15, 11, 193, 300}, .anchors = "L T", .tab = 0, .font = {12}, .text = "Select the first Label"},
    {.name = "Bevel", .index = 0, .kind = K::BevelButton, .rect = {23, 31, 50, 30}, .anchors = "L T", .tab = 0, .parent = "GroupBox1", .font = {12}, .flags = FormFlag::Hidden | FormFlag::Toggle},
    {.name = "PrintButton", .kind = K::PushButton, .rect = {632, 298, 74, 20}, .anchors = "L T", .tab = 1, .font = {12}, .flags = FormFlag::Default, .text = "Print"},
    {.name = "CancelButton", .kind = K::PushButton, .rect = {462, 298, 74, 20}, .anchors = "L T", .tab = 2, .font = {12}, .flags = FormFlag::Cancel, .text = "Cancel"},
    {.name = "ListQSO", .kind = K::ListBox, .rect = {230, 26, 476, 255}, .anchors = "L T", .tab = 3, .font = {12}, .list = &kQsoList},
    {.name = "StaticText1", .kind = K::Label, .rect = {231, 6, 475, 20}, .anchors = "L T", .tab = 4, .font = {12}},
    {.name = "PushADIF", .kind = K::PushButton, .rect = {547, 298, 74, 20}, .anchors = "L T", .tab = 5, .font = {12}, .text = "ADIF"},
};
// clang-format on

} // namespace

WinPrintQSLNew::WinPrintQSLNew(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinPrintQSLNew"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_PrintQSL());
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinPrintQSLNewContent"));
    // The fixed size is also what buildForm reads as its design size, so it has to be set before
    // the form is built.
    content->setFixedSize(kWidth, kHeight);
    setBackgroundColour(content, rgb("F3FFE7"));
    setCentralWidget(content);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    // The content keeps its design size; a menu bar adds to the window's height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Needs the central widget, and has to precede the connections, which use the button pointers
    // it fills.
    buildForm();
    connect(PrintButton, &QPushButton::clicked, this, &WinPrintQSLNew::PrintButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &WinPrintQSLNew::CancelButton_Action);
    connect(PushADIF, &QPushButton::clicked, this, &WinPrintQSLNew::PushADIF_Action);
    // A main window has no default or cancel button of its own: Return prints, Escape cancels,
    // wherever the focus is (the list passes both keys on).
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Qt reports the main Return key and the keypad's Enter as different keys, so each gets
        // its own shortcut.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The shortcut presses the button instead of calling the handler, so a disabled button
        // blocks the key as well.
        connect(shortcut, &QShortcut::activated, PrintButton, &QPushButton::click);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, CancelButton, &QPushButton::click);
}

WinPrintQSLNew::~WinPrintQSLNew() = default;

void WinPrintQSLNew::buildForm() {
    form_ = new FormBuilder(centralWidget(), centralWidget()->size(), this);
    const FormBinding bindings[] = {{"GroupBox1", GroupBox1},     {"Bevel", Bevel},
                                    {"PrintButton", PrintButton}, {"CancelButton", CancelButton},
                                    {"ListQSO", ListQSO},         {"StaticText1", StaticText1},
                                    {"PushADIF", PushADIF}};
    form_->buildWindow("WinPrintQSLNew", kDesign, bindings);
    ListQSO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListQSO->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The queue is held in the list's order, so a row's number is also its place in the queue.
    // Dragging is turned off below for the same reason: a moved row would no longer match its
    // entry.
    ListQSO->setSelectionMode(QAbstractItemView::SingleSelection);
    ListQSO->setDragEnabled(false);
}

WinPrintQSLNew* WinPrintQSLNew::Show() {
    // A reference to the shared slot, so the assignment below registers the new window. The
    // guarded pointer becomes null when the window is deleted, and the next call then makes a new
    // one.
    QPointer<WinPrintQSLNew>& w = Slot();
    if (!w) {
        // Without a log there is nothing to print: the operator is told, and nothing is read or
        // stored.
        if (!DBModul::DBase()) {
            MsgBox(Localisations::Msg_ThereisnoopenLogfile());
            return nullptr;
        }
        w = new WinPrintQSLNew();
        if (!w->Event_Open()) {
            // The window was never shown, so it is deleted directly and not closed: no close event
            // runs and no settings are written. The deletion also empties the slot.
            delete w.data();
            return nullptr;
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Reads everything the window works with, in the order the steps need: geometry before the picker,
// the queue last. A false result leaves opened_ unset, and Show then deletes the window.
bool WinPrintQSLNew::Event_Open() {
    if (App* app = App::instance()) {
        app->SetColours(this);
        centralWidget()->setPalette(palette());
        // Row colours that are not set come back as invalid colours, so each has its own fallback.
        // Without an app the list keeps the colours it was made with.
        ListQSO->setRowColours(app->LBColour2.isValid() ? app->LBColour2 : QColor(240, 240, 240),
                               app->LBColour1.isValid() ? app->LBColour1 : QColor(206, 220, 185));
    }
    {
        plist prefs(settingsFile());
        prefs.root->GetWindow(QStringLiteral("NewPrintWindow"), this);
        printersettings = prefs.root->GetString(QStringLiteral("PrinterSettings"), QString());
        // The keys run from "Rig_0" to "Rig_13", one for each of the 14 places of the array; a
        // missing one gives an empty text.
        for (int n = 0; n < int(rig.size()); ++n)
            rig[std::size_t(n)] = prefs.root->GetString(QStringLiteral("Rig_%1").arg(n), QString());
    }
    // Geometry and style come from one reading of the file, so they can't belong to two different
    // layouts.
    const LabelLayout::Layout layout = LabelLayout::ReadFile(LabelLayout::CurrentFile());
    geometry = LabelPrinter::ReadGeometry(layout);
    style = LabelPrinter::ReadStyle(layout);
    BuildPicker();
    if (!FillQSO_List()) return false;
    // Only from here on does closing store the bounds and the page setup; before this, the members
    // might not hold what was stored.
    opened_ = true;
    return true;
}

// Makes one toggle button per label, in the font of the hidden template. The geometry must have
// been read, and a second call would add another set, so Event_Open calls it once.
void WinPrintQSLNew::BuildPicker() {
    const QList<QRect> rects = LabelPicker::ButtonRects(geometry.rows, geometry.columns);
    const QPoint origin = GroupBox1->pos();
    const QFont font = Bevel(0) ? Bevel(0)->font() : QFont();
    for (int i = 0; i < rects.size(); ++i) {
        // Rectangles count from 0 and labels from 1, because member 0 is the template: the first
        // rectangle belongs to Bevel(1). A sheet of 8 rows and 3 columns thus uses members 1 to
        // 24.
        const int index = i + 1;
        QToolButton* b = makeBevelButton(GroupBox1, QString(), true);
        b->setFont(font);
        b->setStyleSheet(QLatin1String(LabelPicker::kButtonStyle));
        Bevel.add(index, b);
        // Moves the place from the content's coordinates to those of the group box, the button's
        // parent: with the box at (15, 11), x = 73 becomes 58.
        b->setGeometry(rects[i].translated(-origin));
        b->show();
        // Only the operator's clicks: a state set here raises nothing.
        connect(b, &QToolButton::clicked, this, [this, index] { Bevel_Action(index); });
    }
    startlabel = 1;
    // With no labels on the sheet there is no member 1, and nothing is pressed.
    if (QToolButton* first = Bevel(1)) first->setChecked(true);
}

void WinPrintQSLNew::Bevel_Action(int index) {
    if (index == startlabel) {
        // A click on the chosen label keeps it chosen.
        Bevel(index)->setChecked(true);
        return;
    }
    // Released before startlabel changes, as that number is the only record of which button was
    // down. With 2 chosen and a click on 7, button 2 goes up, then 7 becomes the start label.
    if (QToolButton* before = Bevel(startlabel)) before->setChecked(false);
    startlabel = index;
    Bevel(index)->setChecked(true);
}

void WinPrintQSLNew::CancelButton_Action() {
    close();
}

void WinPrintQSLNew::closeEvent(QCloseEvent* e) {
    // Settings are stored once, at the first close event of a window that opened fully; a repeated
    // event only reaches the base class.
    if (opened_ && !closing_) {
        closing_ = true;
        Event_Close();
    }
    QMainWindow::closeEvent(e);
}

// Stores the bounds and the page setup, then runs the log query again. Rig texts and layout are
// only read by this window, so they are not written back.
void WinPrintQSLNew::Event_Close() {
    // Read again: what other windows stored meanwhile stays.
    plist prefs(settingsFile());
    prefs.replaceOtherTypes = true;
    prefs.error = false;
    prefs.root->SetWindow(QStringLiteral("NewPrintWindow"), this);
    prefs.root->SetString(QStringLiteral("PrinterSettings"), printersettings);
    prefs.Save();
    App* app = App::instance();
    // The query runs only while the app exists and its WinMainIsOpen is set, so closing this
    // window after that flag is cleared leaves the log alone.
    if (app && app->WinMainIsOpen) DBModul::LogQuery();
}
