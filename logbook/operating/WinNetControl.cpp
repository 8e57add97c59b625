/*
 * Keeps the check-in list of a net and moves station data between that list and NetFile. Choosing
 * a net in PopNets empties the list and switches input on or off. A typed line then goes through
 * PushAdd_Action(), which appends a row, stores a typed name and reads the station's record back
 * into the row. Cell edits go out through SaveCall(), keyed by the chosen net and the call in the
 * row's first column. The constructor only builds and wires the controls; Open() has to follow,
 * because it loads the window settings and the nets, and closeEvent() writes the settings back.
 */
#include "logbook/operating/WinNetControl.h"

#include "common/platform/Clock.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "common/ui/MenuTable.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/db/NetFile.h"
#include "logbook/operating/WinNetEdit.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The bool is never read; it gives the Register() call a place to run during static
// initialisation, before any window of this class exists.
const bool registered = WinNetControl::Register(QStringLiteral("WinNetControl"));

// One entry per list column in Col order, in the notation that ListWidths() writes: six pixel
// widths, then "*" for the Note column.
const char* const kDefaultWidths = "70,50,50,50,70,50,*";

// The numbers in editable and checks are Col values, so a change of the enum's order has to be
// carried through the widths, headings, editable and checks together. Joined (2) can be edited
// although storedColumn() has no entry for it, so such an edit stays in the window.
const FormListDesign kCallsList{.columns = 7,
                                .widths = kDefaultWidths,
                                .headings = "Call Sign\rName\rJoined\rActive\rQTH\rDate\rNote",
                                .editable = "0,1,2,4,5,6",
                                .checks = "3",
                                .flags = FormListFlag::Heading | FormListFlag::Sortable |
                                         FormListFlag::DragReorder | FormListFlag::MultiSelect};

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListCalls", .kind = K::ListBox, .rect = {10, 10, 430, 262}, .anchors = "L T R B", .tab = 0, .font = {12}, .list = &kCallsList},
    {.name = "TextInput", .kind = K::TextField, .rect = {10, 282, 230, 22}, .anchors = "L R B", .tab = 1, .font = {12}, .flags = FormFlag::Disabled, .colour = "000000", .fill = "CFD5FF"},
    {.name = "PushRemove", .kind = K::PushButton, .rect = {10, 313, 80, 20}, .anchors = "L B", .tab = 3, .font = {12}, .flags = FormFlag::Disabled, .text = "Remove"},
    {.name = "PushAdd", .kind = K::PushButton, .rect = {350, 283, 90, 20}, .anchors = "R B", .tab = 4, .font = {12}, .flags = FormFlag::Disabled | FormFlag::Default, .text = "Add Call"},
    {.name = "PushShowDB", .kind = K::PushButton, .rect = {350, 313, 90, 20}, .anchors = "L B", .tab = 5, .font = {12}, .flags = FormFlag::Disabled, .text = "Show"},
    {.name = "PopNets", .kind = K::Popup, .rect = {98, 312, 160, 22}, .anchors = "L B", .tab = 6, .font = {12}},
    {.name = "PushEdit", .kind = K::PushButton, .rect = {266, 313, 76, 20}, .anchors = "L B", .tab = 7, .font = {12}, .text = "Edit"},
    {.name = "PushDelete", .kind = K::PushButton, .rect = {250, 283, 92, 20}, .anchors = "R B", .tab = 8, .font = {12}, .flags = FormFlag::Disabled, .text = "Delete Call"},
};
// clang-format on

const bool menuItems = WinNetControl::AddMenuItems(ToolFrame{ToolFrame::All});

// WinRTTY keeps its settings in the same file, so a new key added here must not be one that is
// used there.
QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// The main window only while it is open (not during its start or after its close).
bool mainWindowOpen() {
    App* app = App::instance();
    return app && app->WinMainIsOpen && MainWindow::Face();
}

// Every word with an upper-case first letter and the rest in lower case, one blank between words.
QString titleCase(const QString& text) {
    // simplified() trims the ends and turns tabs and runs of blanks into one blank, so "  anna
    // MARIA" gives "Anna Maria". Only the first letter of a blank-separated word is raised:
    // "jean-luc" becomes "Jean-luc". Empty text gives empty text.
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// Maps a list column to the column of the net's table. No value means the cell is not stored as a
// field: Joined and Active belong to the current session, and the call is the key under which the
// other cells are stored.
std::optional<NetFile::Column> storedColumn(int listColumn) {
    switch (listColumn) {
    case WinNetControl::ColName:
        return NetFile::Column::Name;
    case WinNetControl::ColQth:
        return NetFile::Column::Qth;
    case WinNetControl::ColDate:
        return NetFile::Column::Date;
    case WinNetControl::ColNote:
        return NetFile::Column::Note;
    default:
        return std::nullopt;
    }
}

} // namespace

WinNetControl::WinNetControl(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinNetControl"));
    // Closing destroys the object, so whoever keeps a pointer to this window past a close needs
    // one that notices, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_Net_Control());
    LocalNow = [] { return Clock::now(); };
    // Minutes that local time is ahead of UTC. Without an open main window the clock's own offset
    // is used, given in seconds and so divided by 60: 7200 s becomes 120.
    UTCOffset = [] {
        return mainWindowOpen() ? MainWindow::UTCOffset() : int(Clock::now().offsetFromUtc() / 60);
    };
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinNetControlContent"));
    setBackgroundColour(content, QColor(243, 255, 231));
    setCentralWidget(content);
    // The menu bar has to be attached before its height is read. The design is 450 by 343 without
    // a bar; a bar 22 high makes the window 365 high.
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(450, 343 + menu);
    setMinimumSize(450, 64 + menu);
    // Pairs the names in kDesign with the member pointers. These are null until buildWindow() has
    // run, so nothing may touch a control before that call.
    const FormBinding bindings[] = {{"ListCalls", ListCalls},   {"TextInput", TextInput}, {"PushRemove", PushRemove},
                                    {"PushAdd", PushAdd},       {"PushShowDB", PushShowDB}, {"PopNets", PopNets},
                                    {"PushEdit", PushEdit},     {"PushDelete", PushDelete}};
    form_ = new FormBuilder(content, QSize(450, 343), this);
    form_->buildWindow("WinNetControl", kDesign, bindings);

    // The Joined and Active columns are centred.
    ListCalls->headerItem()->setTextAlignment(ColJoined, Qt::AlignCenter);
    ListCalls->headerItem()->setTextAlignment(ColActive, Qt::AlignCenter);
    // The operator may widen a column; the list then keeps those widths, also when it is resized.
    ListCalls->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Note is skipped because ListWidths() writes it as "*" whatever its width. The comparison
    // with the present spec ends the matter when nothing has changed, so a resize caused by
    // setWidthSpec() itself does not go round in a loop.
    connect(ListCalls->header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column >= ColNote) return;
        const QString spec = ListWidths();
        if (spec != ListCalls->widthSpec()) ListCalls->setWidthSpec(spec);
    });
    ListCalls->headerPressedHandler = [this](int column) { return ListCalls_HeaderPressed(column); };
    connect(ListCalls, &FormList::selectionChange, this, &WinNetControl::ListCalls_Change);
    connect(ListCalls, &FormList::cellAction, this, &WinNetControl::ListCalls_CellAction);
    connect(ListCalls, &QTreeWidget::itemDoubleClicked, this, [this] { ListCalls_DoubleClick(); });
    connect(TextInput, &QLineEdit::textChanged, this, &WinNetControl::TextInput_TextChange);
    // A main window has no default button: Return in the input field presses "Add Call".
    connect(TextInput, &QLineEdit::returnPressed, this, [this] {
        if (PushAdd->isEnabled()) PushAdd->click();
    });
    connect(PushAdd, &QPushButton::clicked, this, &WinNetControl::PushAdd_Action);
    connect(PushShowDB, &QPushButton::clicked, this, &WinNetControl::PushShowDB_Action);
    connect(PushRemove, &QPushButton::clicked, this, &WinNetControl::PushRemove_Action);
    connect(PushDelete, &QPushButton::clicked, this, &WinNetControl::PushDelete_Action);
    connect(PushEdit, &QPushButton::clicked, this, &WinNetControl::PushEdit_Action);
    connect(PopNets, &QComboBox::currentIndexChanged, this, &WinNetControl::PopNets_Change);
}

WinNetControl::~WinNetControl() {
    // The editor is a child: it must not report its end to a window that is going.
    if (editor_) {
        // Removes the destroyed connection made in PushEdit_Action(), which would otherwise run
        // SearchForNets() during the teardown. Deleting the editor here, rather than leaving it to
        // Qt's clean-up of children, does it while this class's members still exist.
        disconnect(editor_, nullptr, this, nullptr);
        delete editor_.data();
    }
}

WinNetEdit* WinNetControl::editor() const {
    return editor_;
}

void WinNetControl::Open() {
    if (App* app = App::instance()) {
        app->SetColours(this);
        ListCalls->setRowColours(app->LBColour2, app->LBColour1);
    }
    plist prefs(prefsFile());
    // Tells a first opening from a later one. Only without stored bounds may PlaceNew() choose the
    // place; otherwise it would override the bounds that GetWindow() has just restored.
    const bool storedBounds = prefs.root->Exists(QStringLiteral("WinNetControl"));
    prefs.root->GetWindow(QStringLiteral("WinNetControl"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    const QString widths = prefs.root->GetString(QStringLiteral("WinNetControlListWidths"), QString());
    // An empty string means that no widths were stored, and the list keeps kDefaultWidths.
    if (!widths.isEmpty()) ListCalls->setWidthSpec(widths);
    SearchForNets();
    // This has to come after SearchForNets(): the design starts TextInput disabled, and a disabled
    // widget does not take the focus. The field is enabled only when a net could be chosen, so
    // without nets this line has no effect.
    TextInput->setFocus();
}

void WinNetControl::closeEvent(QCloseEvent* e) {
    if (editor_) editor_->close();
    // The file is read again instead of being kept since Open(), so that settings other windows
    // have saved in the meantime survive this Save().
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinNetControl"), this);
    prefs.root->SetString(QStringLiteral("WinNetControlListWidths"), ListWidths());
    prefs.Save();
    QMainWindow::closeEvent(e);
}

// Called when the mouse pointer leaves the window, not when the window loses the focus. The rows
// stay; only their selection is dropped.
void WinNetControl::leaveEvent(QEvent* e) {
    QMainWindow::leaveEvent(e);
    ListCalls->clearSelection();
}

// Reads the widths as they are on screen. With the default widths the result is
// "70,50,50,50,70,50,*", the text of kDefaultWidths, so it can be stored and given back to
// setWidthSpec() unchanged.
QString WinNetControl::ListWidths() const {
    QStringList parts;
    for (int c = 0; c < ColNote; ++c)
        parts << QString::number(ListCalls->columnWidth(c));
    parts << QStringLiteral("*");
    return parts.join(QLatin1Char(','));
}

// Gives an empty name while no net is chosen. In that state PopNets_Change() has disabled the Show
// button and the input field.
QString WinNetControl::currentNet() const {
    return PopNets->currentIndex() >= 0 ? PopNets->currentText() : QString();
}

// ---- Check-ins --------------------------------------------------------------------------------

void WinNetControl::PushAdd_Action() {
    // The offset is positive when local time is ahead of UTC, hence the minus sign: 14:30 local
    // with an offset of 120 is moved by -7200 seconds and gives "1230". Only the clock digits are
    // used afterwards; the value itself is still marked as local time.
    const QDateTime utc = LocalNow().addSecs(-qint64(UTCOffset()) * 60);
    const QString joined = utc.toString(QStringLiteral("HHmm"));
    const QString input = TextInput->text().trimmed();
    // Only a blank separates the call from the name; a tab is part of the call.
    const qsizetype blank = input.indexOf(QLatin1Char(' '));
    // The row is appended first and filled afterwards, because SaveCall() and AskForCall() take a
    // row index and read the call out of the list.
    ListCalls->addRow({});
    const int row = ListCalls->rowCount() - 1;
    // The input is trimmed, so a blank that is found has text on both sides. In "call1 anna maria"
    // it is at index 5, which gives the call "CALL1" and the name "Anna Maria".
    if (blank >= 0) {
        ListCalls->setCell(row, ColCall, input.left(blank).toUpper());
        ListCalls->setCell(row, ColName, titleCase(input.mid(blank)));
        // The call cell has to be set by now, since it is the key. Storing the typed name before
        // AskForCall() reads the record matters too: that call overwrites the name cell, and an
        // older stored name would replace the one just typed.
        SaveCall(row, ColName);
    } else {
        ListCalls->setCell(row, ColCall, input.toUpper());
    }
    ListCalls->setCell(row, ColJoined, joined);
    ListCalls->topLevelItem(row)->setTextAlignment(ColJoined, Qt::AlignCenter);
    ListCalls->setCellChecked(row, ColActive, true);
    // Raises textChanged, so TextInput_TextChange() disables "Add Call" until something is typed
    // again.
    TextInput->clear();
    AskForCall(row);
}

void WinNetControl::SaveCall(int row, int column) {
    const std::optional<NetFile::Column> stored = storedColumn(column);
    if (!stored) return;
    // The call is put in upper case here, in AskForCall() and in PushDelete_Action(), so a call
    // typed in small letters into the cell still finds the same station.
    const QString call = ListCalls->cell(row, ColCall).toUpper();
    // A row without a call has no station to store it under.
    if (call.isEmpty()) return;
    QString error;
    switch (NetFile::Store(currentNet(), call, *stored, ListCalls->cell(row, column), &error)) {
    case NetFile::Outcome::Done:
        break;
    case NetFile::Outcome::CannotOpen:
        MsgBox(Localisations::msg_NoConnectionToNetDatabase());
        break;
    case NetFile::Outcome::Failed:
        // The cell keeps the text; the operator is told that the net's table does not hold it.
        MsgBox(Localisations::lookup(QStringLiteral("WinNetControl.Msg_NotStored"),
                                     QStringLiteral("%1 was not stored in the net \"%2\": %3"))
                   .arg(call, currentNet(), error));
        break;
    }
}

// A station unknown to the net leaves the row as it was typed. For a known one all four stored
// cells are overwritten, also with empty values; Joined and Active are not touched.
void WinNetControl::AskForCall(int row) {
    const std::optional<NetFile::Station> s = NetFile::Find(currentNet(), ListCalls->cell(row, ColCall).toUpper());
    if (!s) return;
    ListCalls->setCell(row, ColName, s->name);
    ListCalls->setCell(row, ColQth, s->qth);
    ListCalls->setCell(row, ColDate, s->date);
    ListCalls->setCell(row, ColNote, s->note);
}

void WinNetControl::PushShowDB_Action() {
    const std::optional<std::vector<NetFile::Station>> stations = NetFile::Stations(currentNet());
    // Returning before the updates are switched off keeps the pair of setUpdatesEnabled() calls
    // balanced.
    if (!stations) return;
    ListCalls->setUpdatesEnabled(false);
    // The rows are added after those already listed, with the values in Col order. Joined and
    // Active are left empty because these stations come from the table and have not checked in.
    for (const NetFile::Station& s : *stations)
        ListCalls->addRow({s.callsign, s.name, QString(), QString(), s.qth, s.date, s.note});
    ListCalls->setUpdatesEnabled(true);
}

void WinNetControl::PushRemove_Action() {
    // The index moves on only when a row stays, because a removal shifts the next row into the
    // same place. With A and B selected out of A, B, C, both go at index 0, then C is passed over
    // and the loop ends.
    for (int row = 0; row < ListCalls->rowCount();) {
        if (ListCalls->isRowSelected(row))
            ListCalls->removeRow(row);
        else
            ++row;
    }
    // The button states are brought up to date directly, so they do not depend on a removal
    // raising selectionChange.
    ListCalls_Change();
}

void WinNetControl::PushDelete_Action() {
    const int ok = Notifier::current().question(Localisations::Msg_DeleteEntries(),
                                                {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1);
    if (ok != 0) return;
    // The calls are gathered before PushRemove_Action() runs, since the selection and the cell
    // texts go with the rows.
    QStringList calls;
    for (int row = 0; row < ListCalls->rowCount(); ++row)
        if (ListCalls->isRowSelected(row)) calls << ListCalls->cell(row, ColCall).toUpper();
    if (NetFile::Delete(currentNet(), calls) == NetFile::Outcome::CannotOpen) {
        // The stations are still in the file: the rows stay, so the operator sees what is left.
        MsgBox(Localisations::msg_NoConnectionToNetDatabase());
        return;
    }
    PushRemove_Action();
}

void WinNetControl::ListCalls_DoubleClick() {
    const int row = ListCalls->listIndex();
    // A checked row ignores the double-click, so only stations that are not active are handed
    // over. The test for a negative index comes first, so that no box is asked for without a row.
    if (row < 0 || ListCalls->cellChecked(row, ColActive)) return;
    if (mainWindowOpen()) {
        // Setting the call runs the form's analysis as typing does; the main window stays behind.
        MainWindow::Get<WinMain_Entry>()->TakeCall(ListCalls->cell(row, ColCall));
        MainWindow::SetFieldText(MainWindow::Field::Note, ListCalls->cell(row, ColName));
    }
    // Removal goes by the selection rather than by the index above, and it happens whether or not
    // the main window was open to take the call.
    PushRemove_Action();
}

// Editing the call, Joined or Active writes nothing. After a change of the call, the next edit of
// a stored cell in that row is saved under the new call.
void WinNetControl::ListCalls_CellAction(int row, int column) {
    if (storedColumn(column)) SaveCall(row, column);
}

bool WinNetControl::ListCalls_HeaderPressed(int column) {
    if (column != ColActive) return false;
    // The flag starts as false and is turned before it is used, so the first press puts the
    // checked rows on top.
    activeAscending_ = !activeAscending_;
    std::vector<QTreeWidgetItem*> rows;
    // Taking items from the front keeps their order, which the stable sort relies on. A taken item
    // no longer belongs to the list, so nothing may return before the loop below has added them
    // all back.
    while (ListCalls->topLevelItemCount() > 0)
        rows.push_back(ListCalls->takeTopLevelItem(0));
    // With A and C unchecked and B and D checked, ascending gives B, D, A, C and descending gives
    // A, C, B, D.
    const bool ascending = activeAscending_;
    // Checked rows first (ascending) or last; rows whose boxes are alike keep their order.
    std::stable_sort(rows.begin(), rows.end(), [ascending](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const bool ca = a->checkState(ColActive) == Qt::Checked, cb = b->checkState(ColActive) == Qt::Checked;
        return ascending ? (ca && !cb) : (!ca && cb);
    });
    for (QTreeWidgetItem* item : rows)
        ListCalls->addTopLevelItem(item);
    return true;
}

// ---- Nets -------------------------------------------------------------------------------------

void WinNetControl::SearchForNets() {
    {
        // clear(), addItems() and setCurrentIndex() could each raise currentIndexChanged and run
        // PopNets_Change() on a half-filled menu. The signals are held back for this block, and
        // the handler is called once after it.
        const QSignalBlocker quiet(PopNets);
        PopNets->clear();
        if (const std::optional<QStringList> nets = NetFile::Nets()) PopNets->addItems(*nets);
        // The first net is chosen after every search, whichever was chosen before; -1 stands for
        // no net, also when the nets could not be read.
        PopNets->setCurrentIndex(PopNets->count() > 0 ? 0 : -1);
    }
    PopNets_Change();
}

void WinNetControl::PopNets_Change() {
    const bool chosen = PopNets->currentIndex() >= 0;
    PushShowDB->setEnabled(chosen);
    TextInput->setEnabled(chosen);
    // The rows belong to the net chosen before, and a later edit would be stored in the new one,
    // so they are taken out on every change.
    ListCalls->removeAllRows();
    ListCalls_Change();
}

void WinNetControl::PushEdit_Action() {
    // editor_ is a QPointer and becomes null when the dialog is deleted, so this test is true only
    // while an editor exists. A second press brings that one forward.
    if (editor_) {
        editor_->raise();
        return;
    }
    editor_ = new WinNetEdit(this);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    editor_->setWindowModality(Qt::WindowModal);
    // Nothing waits for the editor: the nets are listed again once it has gone.
    connect(editor_, &QObject::destroyed, this, [this] { SearchForNets(); });
    // open() returns at once, unlike exec(). The connection to destroyed therefore has to be in
    // place before it.
    editor_->open();
}

// ---- Enabling ---------------------------------------------------------------------------------

void WinNetControl::TextInput_TextChange() {
    PushAdd->setEnabled(!TextInput->text().isEmpty());
}

void WinNetControl::ListCalls_Change() {
    // Several rows can be selected, so the rows are searched until the first selected one; an
    // empty list disables both buttons.
    bool any = false;
    for (int row = 0; row < ListCalls->rowCount() && !any; ++row)
        any = ListCalls->isRowSelected(row);
    PushRemove->setEnabled(any);
    PushDelete->setEnabled(any);
}

// ---- Menu items -------------------------------------------------------------------------------
