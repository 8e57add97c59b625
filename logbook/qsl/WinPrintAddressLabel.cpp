// WinPrintAddressLabel: the window's life, the address list and the printing.
#include "logbook/qsl/WinPrintAddressLabel.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormList.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/qsl/AddressLabels.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>

namespace {

// The QSL menu's "Print Saved Addresses ..." shows it by name.
const bool registered = WinPrintAddressLabel::Register(QStringLiteral("WinPrintAddressLabel"));

// Nothing here reads the constant: it exists so that its initialiser adds the menu items during
// program start. Removing it as unused would remove them too.
const bool menuItems = WinPrintAddressLabel::AddMenuItems(ToolFrame{ToolFrame::ResetPosition});

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

const QString kBoundsKey = QStringLiteral("WinPrintAddress");
// The QSL print window stores its page setup under this same key of the same file, so a setup
// chosen in either window is the one the other starts with.
const QString kPageKey = QStringLiteral("PrinterSettings");

// The cells follow the column order of the address list in the form: eleven values, call first and
// the HamQTH mark last. That last column has width 0, so its "X" travels with the row without
// showing. A field added here needs its column, width and heading there.
QStringList cellsOf(const AddressInfo& a) {
    return {a.callsign, a.fname, a.name, a.addr1, a.addr2, a.addr3, a.state, a.zip, a.city, a.country,
            a.HamQTH ? QStringLiteral("X") : QString()};
}

} // namespace

WinPrintAddressLabel::WinPrintAddressLabel(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinPrintAddressLabel"));
    // Closing deletes the object, so whatever must outlive the window is stored in Event_Close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The form comes first: it fills the control pointers that the connections below use.
    buildForm();
    connect(PrintButton, &QPushButton::clicked, this, &WinPrintAddressLabel::PrintButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &WinPrintAddressLabel::CancelButton_Action);
    connect(PushDelete, &QPushButton::clicked, this, &WinPrintAddressLabel::PushDelete_Action);
    connect(ListAddress, &FormList::selectionChange, this, &WinPrintAddressLabel::ListAddress_Change);
}

WinPrintAddressLabel::~WinPrintAddressLabel() = default;

void WinPrintAddressLabel::Open() {
    Event_Open();
}

void WinPrintAddressLabel::RestoreBounds() {
    plist prefs(prefsFile());
    prefs.root->GetWindow(kBoundsKey, this);
}

// Fills the new window in a fixed order: the sheet's geometry has to be read before BuildPicker,
// which makes one button per label from its rows and columns.
void WinPrintAddressLabel::Event_Open() {
    App* app = App::instance();
    if (app) {
        app->SetColours(this);
        ListAddress->setRowColours(app->LBColour2, app->LBColour1);
    }
    printersettings = plist(prefsFile()).root->GetString(kPageKey, QString());
    sheet = LabelPrinter::ReadGeometry(LabelLayout::ReadFile(LabelLayout::CurrentFile()));
    BuildPicker();
    FillLabel_List();
    // Set last, because closeEvent stores bounds and page setup only for a window whose opening
    // ran through. Earlier, an empty printersettings could overwrite the stored one.
    opened_ = true;
}

// The list gets copies of the queued addresses, so corrections, reordering and deletions in it
// leave the app's queue as it was. listed_ keeps how many entries from the front of the queue were
// taken; without an app it stays 0.
void WinPrintAddressLabel::FillLabel_List() {
    App* app = App::instance();
    if (!app) return;
    QList<QStringList> rows;
    for (const AddressInfo& a : app->AddressToPrint)
        rows << cellsOf(a);
    ListAddress->addRows(rows);
    listed_ = int(rows.size());
}

void WinPrintAddressLabel::closeEvent(QCloseEvent* e) {
    // A window can receive more than one close event; closed_ lets only the first store the
    // settings.
    if (opened_ && !closed_) {
        closed_ = true;
        Event_Close();
    }
    QMainWindow::closeEvent(e);
}

void WinPrintAddressLabel::Event_Close() {
    // The file is read anew and only two entries are replaced, so changes other windows saved in
    // the meantime are kept.
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(kBoundsKey, this);
    prefs.root->SetString(kPageKey, printersettings);
    prefs.Save();
}

void WinPrintAddressLabel::keyPressEvent(QKeyEvent* e) {
    // A main window has no default or cancel button of its own; an open cell editor keeps both keys.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Going through click() gives the key the same path as the mouse, and a disabled button
        // ignores it.
        PrintButton->click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        CancelButton->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool WinPrintAddressLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::MouseButtonPress) ListAddress->clearSelection();
    // Qt allows painting on a widget only while its paint event is being delivered, so the stripes
    // are drawn here. The filter passes the event on, and the list then paints its own rows.
    if (watched == ListAddress->viewport() && event->type() == QEvent::Paint) PaintEmptyRows();
    return QMainWindow::eventFilter(watched, event);
}

void WinPrintAddressLabel::PaintEmptyRows() {
    // The rows' stripes go on below the last address to the list's bottom; the list paints its
    // rows over what lies above.
    QWidget* view = ListAddress->viewport();
    const int rows = ListAddress->rowCount();
    // With no address there is no row to measure, so stripes start at the top with a height taken
    // from the font.
    int y = 0, height = QFontMetrics(ListAddress->font()).height() + 4;
    if (rows > 0) {
        const QRect last = ListAddress->visualItemRect(ListAddress->topLevelItem(rows - 1));
        y = last.bottom() + 1;
        // The height is also the loop's step: a row without a visible rectangle would give 0, and
        // y would never reach the bottom.
        height = qMax(1, last.height());
    }
    QPainter p(view);
    // Counting goes on from the last real row, so the colours keep alternating. With three rows of
    // 20 pixels, last.bottom() is 59 and the first stripe is row 3 at y = 60.
    for (int row = rows; y < view->height(); ++row, y += height)
        p.fillRect(QRect(0, y, view->width(), height), ListAddress->rowColour(row));
}

void WinPrintAddressLabel::CancelButton_Action() {
    close();
}

void WinPrintAddressLabel::ListAddress_Change() {
    PushDelete->setEnabled(ListAddress->listIndex() >= 0);
}

// Takes the row off the list only. listed_ stays, so of five listed addresses with one deleted,
// four are printed and a confirmed print still takes all five off the queue.
void WinPrintAddressLabel::PushDelete_Action() {
    const int row = ListAddress->listIndex();
    if (row >= 0) ListAddress->removeRow(row);
    ListAddress_Change();
}

bool WinPrintAddressLabel::Print() {
    QPrinter printer(QPrinter::HighResolution);
    LabelPrinter::ApplyPageSetupText(printer, printersettings);
    if (!Notifier::current().pageSetup(printer)) return false;
    const bool chosen = Notifier::current().print(printer);
    // Taken over after the print dialog even when that was cancelled, so the page setup already
    // accepted is kept for the next print and stored at closing. A cancelled page setup returns
    // earlier and changes nothing.
    printersettings = LabelPrinter::PageSetupText(printer);
    // The list as it stands when printing starts; nothing runs meanwhile that could change it.
    QList<QStringList> rows;
    for (int r = 0; r < ListAddress->rowCount(); ++r)
        rows << ListAddress->rowCells(r);
    if (!chosen || !AddressLabels::Print(printer, sheet, startlabel, rows)) {
        Notifier::current().beep();
        MsgBox(Localisations::lookup(QStringLiteral("Localisations.Msg_CannotopenPrinter"),
                                     QStringLiteral("Can't open Printer!")));
        return false;
    }
    return true;
}

void WinPrintAddressLabel::PrintButton_Action() {
    // The dialogs inside Print run their own event loop, in which the button could be pressed
    // again; the flag makes such a press do nothing.
    if (printing_) return;
    printing_ = true;
    const bool printed = Print();
    printing_ = false;
    if (!printed) return;
    const QString question = Localisations::lookup(QStringLiteral("Localisations.Msg_Wastheprintoutsuccessful"),
                                                   QStringLiteral("Was the print out successful?"));
    // Only index 0, "Yes", goes on. After any other answer the queue and the window stay, ready
    // for another try.
    if (Notifier::current().question(question, {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1) != 0) return;
    // Only the addresses this window listed: one queued from a look-up meanwhile waits for the
    // next print.
    if (App* app = App::instance()) {
        // New addresses are expected behind the listed ones, so the cut is made from the front:
        // with 3 listed and 5 queued now, the first 3 go and 2 wait. The minimum keeps the count
        // within a queue that has become shorter.
        const int n = qMin(listed_, int(app->AddressToPrint.size()));
        app->AddressToPrint.remove(0, n);
        listed_ = 0;
    }
    close();
}
