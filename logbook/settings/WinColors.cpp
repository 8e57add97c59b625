// WinColors: the editor's life (opening, closing, the Window menu), its swatches, its preview and
// its buttons Default, Reset, Cancel and Save.
#include "logbook/settings/WinColors.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/SpotOutput.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <utility>

namespace {

// Runs the colour-scheme editor, whose working scheme lives in the fills of its swatches and the
// rows of two border pop-ups. Show() creates the window: the constructor fills the swatches from
// App and Event_Open() paints the preview from App. A pick then changes one swatch and its part of
// the preview, while Default and Reset replace all the fills and repaint through SetAllColours().
// Save copies the working scheme into App, refreshes the open windows, stores the scheme and
// closes; Cancel closes without copying. gWindow holds the one editor and is empty when there is
// none.
QPointer<WinColors> gWindow;

void closeWindow() {
    if (gWindow) gWindow->close();
}

// Deletes the editor directly, so closeEvent() does not run and no window position is stored.
const Resets::Registration kReset(QStringLiteral("WinColors"), [] { delete gWindow.data(); });
const bool kRegistered = [] {
    // Registered during static initialisation through the value of kRegistered. The second
    // function tells whether an editor exists at all, the fourth whether it also counts as an open
    // window.
    Windows::Register(QStringLiteral("WinColors"),
                      {[](int) { WinColors::Show(); }, [] { return gWindow != nullptr; }, &closeWindow,
                       [] { return gWindow && gWindow->isOpenWindow(); }});
    return true;
}();

// One file serves both the saved scheme and the editor's window position, so Save and closeEvent()
// write to it one after the other.
QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// The status cell of swatches 23 to 29 in the sample list: row, column.
constexpr std::pair<int, int> kStatusCells[7] = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 1}, {3, 1}};

// The cluster sample's lines after its greeting, swatches 23 to 29.
constexpr const char* kSampleLines[7] = {"Not wkd DXCC", "Not cfd DXCC", "Not wkd Slot", "Not cfd Slot",
                                         "Unknown DXCC", "Wkd Station",  "Alert Station"};

// Null when no slot uses the swatch. The pointer leads into the table that colourScheme() returns,
// so that table has to outlive the call.
const App::ColourKey* slotOf(int swatch) {
    for (const App::ColourKey& k : App::colourScheme())
        if (k.swatch == swatch) return &k;
    return nullptr;
}

// Reads the App member that the slot points to. Without an app, or for a swatch without a slot,
// the result is black.
QColor appColour(int swatch) {
    App* app = App::instance();
    const App::ColourKey* k = slotOf(swatch);
    return app && k ? app->*k->colour : QColor(Qt::black);
}

// The default role, Base, is the background of entry fields and text views. The window's own
// background needs the Window role instead.
void setBackground(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Base) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// Labels draw with WindowText, entry fields and text views with Text. Setting both lets one helper
// serve all of them.
void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// setColours() takes the whole look of a panel, so the frame colours and the width are read back
// and passed in unchanged.
void setFill(FramedPanel* panel, const QColor& fill) {
    panel->setColours(fill, panel->topLeftColour(), panel->bottomRightColour(), panel->borderWidth());
}

// The keyboard reaches a swatch too: Tab stops on it, its frame is drawn in the highlight colour
// while it has the focus, and Return or Space opens the picker as a press does.
class SwatchKeys final : public QObject {
public:
    // The swatch becomes the parent, so this object is deleted with it and the caller need not
    // keep the pointer.
    SwatchKeys(FramedPanel* swatch, std::function<void()> pick)
        : QObject(swatch)
        , swatch_(swatch)
        , pick_(std::move(pick)) {
        swatch->setFocusPolicy(Qt::TabFocus);
        swatch->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            const bool press = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space;
            // The Enter key of the number pad arrives with KeypadModifier set, so that bit is
            // masked out first. With Ctrl, Alt or Shift held the key is passed on.
            if (press && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                pick_();
                return true;
            }
        } else if (e->type() == QEvent::FocusIn) {
            // The frame's own colours must be read before the highlight replaces them in the line
            // below, or there would be nothing to go back to.
            frame_ = {swatch_->topLeftColour(), swatch_->bottomRightColour()};
            const QColor mark = swatch_->palette().color(QPalette::Active, QPalette::Highlight);
            swatch_->setColours(swatch_->fillColour(), mark, mark, swatch_->borderWidth());
        } else if (e->type() == QEvent::FocusOut && frame_) {
            // Takes the fill as it is now, not as it was when the focus came, because the swatch
            // may have been given a new colour in between. The test of frame_ leaves the frame
            // alone when no colours were remembered.
            swatch_->setColours(swatch_->fillColour(), frame_->first, frame_->second, swatch_->borderWidth());
            frame_.reset();
        }
        return false;
    }

private:
    FramedPanel* swatch_;
    std::function<void()> pick_;
    std::optional<std::pair<QColor, QColor>> frame_;
};

// A width from a hand-edited file outside the pop-ups' rows shows (and saves) as the nearest row.
int widthRow(int width) {
    // A stored 9 gives row 6 and a stored -3 gives row 0.
    return qBound(0, width, 6);
}

const bool kMenuItems = WinColors::AddMenuItems(ToolFrame{});

} // namespace

// Event_Open() runs only for a new window. Showing an editor that is already open just brings it
// forward and keeps the unsaved picks.
WinColors& WinColors::Show() {
    if (!gWindow) {
        gWindow = new WinColors();
        gWindow->Event_Open();
    }
    gWindow->show();
    gWindow->raise();
    gWindow->activateWindow();
    return *gWindow;
}

WinColors* WinColors::IfOpen() {
    return gWindow.data();
}

// The comparison is case-sensitive, and an unknown key gives -1.
int WinColors::swatchOf(const QString& key) {
    for (const App::ColourKey& k : App::colourScheme())
        if (key == QLatin1String(k.key)) return k.swatch;
    return -1;
}

WinColors::WinColors() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    // Must come before the rest, since the swatches, pop-ups, buttons and the sample list used
    // below are null until the form is built.
    buildForm();
    // Ties the window to the size its layout asks for, so it cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < kSwatches; ++i) {
        FramedPanel* r = Rect[size_t(i)];
        r->setCursor(Qt::PointingHandCursor);
        // Mouse and keyboard both end in Rect_MouseDown(), so a pick behaves the same either way.
        connect(r, &FramedPanel::mouseDown, this, [this, i](int, int) { Rect_MouseDown(i); });
        new SwatchKeys(r, [this, i] { Rect_MouseDown(i); });
        Rect_Open(i);
    }
    // This signal also fires when the program changes the row, and Event_Open(), Default and Reset
    // rely on that to redraw the border. PopLoad below uses activated instead, which only the
    // operator's choice sends.
    connect(PopBorderRect, &QComboBox::currentIndexChanged, this, [this] { PopBorderRect_Change(); });
    connect(PopBorderBox, &QComboBox::currentIndexChanged, this, [this] { PopBorderBox_Change(); });
    connect(PushDefault, &QPushButton::clicked, this, [this] { PushDefault_Action(); });
    connect(PushReset, &QPushButton::clicked, this, [this] { PushReset_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushSave, &QPushButton::clicked, this, [this] { PushSave_Action(); });
    connect(PushSaveAs, &QPushButton::clicked, this, [this] { PushSaveAs_Action(); });
    PopLoad_Open();
    connect(PopLoad, &QComboBox::activated, this, [this] { PopLoad_Change(); });
    for (QPushButton* b : {PushDefault, PushReset, PushButton1, PushSaveAs, PushSave}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The sample list: columns 1 and 2 centred, no row chosen.
    for (int row = 0; row < Listbox1->rowCount(); ++row)
        for (int column = 1; column <= 2; ++column)
            Listbox1->topLevelItem(row)->setTextAlignment(column, Qt::AlignCenter);
    Listbox1->setListIndex(-1);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

WinColors::~WinColors() = default;

// The panel's fill is the only place where a swatch's working colour is kept. The index must be 0
// to 29, as the array access is unchecked.
QColor WinColors::swatch(int index) const {
    return Rect[size_t(index)]->fillColour();
}

void WinColors::setSwatch(int index, const QColor& colour) {
    setFill(Rect[size_t(index)], colour);
}

// Loads the swatch from the scheme in force. Swatches 23 and up also colour a cell of the sample
// list.
void WinColors::Rect_Open(int index) {
    setSwatch(index, appColour(index));
    if (index >= 23) setStatusCell(index);
}

// The index must be 23 to 29. For example, 28 takes entry 5 of the table, which is row 2, column
// 1.
void WinColors::setStatusCell(int index) {
    const auto [row, column] = kStatusCells[index - 23];
    QTreeWidgetItem* item = Listbox1->topLevelItem(row);
    if (!item) return;
    // Black counts as no colour: the cell keeps its row's colour.
    const QColor c = swatch(index);
    // Compares red, green and blue only, so neither the alpha nor the way the colour was made
    // matters.
    if (c.rgb() == QColor(Qt::black).rgb())
        item->setData(column, Qt::BackgroundRole, QVariant());
    else
        item->setBackground(column, c);
}

void WinColors::Event_Open() {
    // Kept across GetWindow() and put back afterwards, so the editor has the size of its form
    // whatever was stored for it.
    const QSize size = this->size();
    {
        plist prefs(prefsFile());
        prefs.root->GetWindow(QStringLiteral("WinColours"), this);
    }
    resize(size);
    App* app = App::instance();
    if (!app) return;
    // The names cross over: LBColour1 here, the first colour given to the sample list, comes from
    // App's LBColour2, and the other way round.
    LBColour1 = app->LBColour2;
    LBColour2 = app->LBColour1;
    Listbox1->setRowColours(LBColour1, LBColour2);
    setBackground(centralWidget(), app->WinBGColour, QPalette::Window);
    for (QLineEdit* e : EditRect)
        setBackground(e, app->EditFieldBGColour);
    Rectangle1->setColours(app->RectBGColour, app->RectTopColour, app->RectBottomColour, Rectangle1->borderWidth());
    Rectangle2->setColours(app->InfoBoxBGColour, app->InfoBoxTopColour, app->InfoBoxBottomColour,
                           Rectangle2->borderWidth());
    setBackground(TextCluster, app->ClusterColour);
    setFill(RectHTML, app->HTMLBGColour);
    // A change of row runs PopBorderBox_Change() through the signal, which draws the width. The
    // call above therefore only passes the panel's present width along.
    PopBorderBox->setCurrentIndex(widthRow(app->InfoBoxBorderWidth));
    PopBorderRect->setCurrentIndex(widthRow(app->RectBorderWidth));
    for (QLabel* l : StaticRect)
        setTextColour(l, app->RectTextColor);
    for (QLineEdit* e : EditRect)
        setTextColour(e, app->EditTextColour);
    setTextColour(StaticRow1, app->InfoBox1Colour);
    setTextColour(StaticRow11, app->InfoBox1Colour);
    setTextColour(StaticRow2, app->InfoBox2Colour);
    setTextColour(StaticRow3, app->InfoBox3Colour);
    setTextColour(StaticRow4, app->InfoBox4Colour);
    setTextColour(TextCluster, app->ClusterTextColour);
    // Entry 0 of the array is unused, and entries 25 to 31 are not touched by the window text
    // colour.
    for (int i = 1; i <= 24; ++i)
        setTextColour(StaticText1[size_t(i)], app->WindowTextColour);
    // This label stays black in any scheme. The line has to follow the loop, which has just
    // painted entry 13 with the others.
    setTextColour(StaticText1[13], Qt::black);
    setTextColour(StaticLogging, app->LoggingColour);
    setTextColour(StaticSearch, app->EditColour);
    BuildClusterSample();
}

// Each piece carries its own foreground in the text, so a later change of palette does not
// recolour it; the sample has to be rebuilt for that. A cursor of its own does the inserting, and
// the view's cursor is not used.
void WinColors::AddText(const QString& text, const QColor& colour) {
    QColor c = colour;
    if (c.rgb() == QColor(Qt::black).rgb())
        if (App* app = App::instance()) c = app->ClusterTextColour;
    QTextCursor cursor(TextCluster->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(c);
    cursor.insertText(text, f);
}

// Starts from an empty text, so it can be called again after any change. Line i takes swatch 23 +
// i: "Wkd Station" is i = 5 and takes swatch 28. The last line gets no line break, which would add
// an empty line at the end.
void WinColors::BuildClusterSample() {
    TextCluster->clear();
    AddText(QStringLiteral("Welcome to the DX cluster node.\n"), swatch(18));
    for (int i = 0; i < 7; ++i)
        AddText(QLatin1String(kSampleLines[i]) + (i < 6 ? QStringLiteral("\n") : QString()), swatch(23 + i));
}

void WinColors::repaintList() {
    Listbox1->setRowColours(LBColour1, LBColour2);
    Listbox1->viewport()->update();
}

// The mask drops the alpha byte that rgb() adds, so the picker gets a plain 24-bit value. If
// nothing was picked, swatch and preview stay as they are.
bool WinColors::Rect_MouseDown(int index) {
    const std::optional<unsigned> picked =
        Notifier::current().pickColour(swatch(index).rgb() & 0xFFFFFFu, Localisations::Select_Colour());
    if (!picked) return false;
    setSwatch(index, QColor::fromRgb(QRgb(*picked)));
    // Reads the colour back from the swatch, so the fill must be set first.
    applySwatch(index);
    if (index >= 2) repaintList();
    // Swatch 18 colours the greeting and 23 to 29 the lines after it. Those colours are fixed in
    // the text, so the sample is written anew.
    if (index == 18 || index >= 23) BuildClusterSample();
    return false;
}

// Paints what belongs to one swatch, from its present fill. Swatches 18 and 22 have nothing here:
// 18 shows only in the cluster sample, which BuildClusterSample() writes.
void WinColors::applySwatch(int index) {
    const QColor c = swatch(index);
    switch (index) {
    case 0: setBackground(centralWidget(), c, QPalette::Window); break;
    case 1:
        for (QLineEdit* e : EditRect)
            setBackground(e, c);
        break;
    case 2: setFill(Rectangle1, c); break;
    // The top-left colour alone changes. The other three values are read from the panel, since
    // setColours() wants all four.
    case 3: Rectangle1->setColours(Rectangle1->fillColour(), c, Rectangle1->bottomRightColour(), Rectangle1->borderWidth()); break;
    case 4: Rectangle1->setColours(Rectangle1->fillColour(), Rectangle1->topLeftColour(), c, Rectangle1->borderWidth()); break;
    case 5: setFill(Rectangle2, c); break;
    case 6: Rectangle2->setColours(Rectangle2->fillColour(), c, Rectangle2->bottomRightColour(), Rectangle2->borderWidth()); break;
    case 7: Rectangle2->setColours(Rectangle2->fillColour(), Rectangle2->topLeftColour(), c, Rectangle2->borderWidth()); break;
    // Only stores the row colour. The list shows it once the caller has run repaintList().
    case 8: LBColour1 = c; break;
    case 9: LBColour2 = c; break;
    case 10: setBackground(TextCluster, c); break;
    case 11: setFill(RectHTML, c); break;
    case 12:
        for (QLineEdit* e : EditRect)
            setTextColour(e, c);
        break;
    case 13:
        for (QLabel* l : StaticRect)
            setTextColour(l, c);
        break;
    case 14:
        setTextColour(StaticRow1, c);
        setTextColour(StaticRow11, c);
        break;
    case 15: setTextColour(StaticRow2, c); break;
    case 16: setTextColour(StaticRow3, c); break;
    case 17: setTextColour(StaticRow4, c); break;
    case 19:
        for (int i = 1; i <= 24; ++i)
            setTextColour(StaticText1[size_t(i)], c);
        break;
    case 20: setTextColour(StaticLogging, c); break;
    case 21: setTextColour(StaticSearch, c); break;
    default:
        if (index >= 23) setStatusCell(index);
        break;
    }
}

// The preview takes the width from the row's text, while copyIntoApp() stores the row's number.
// The rows must therefore read 0 to 6 in order, or the saved width would differ from the one
// shown.
void WinColors::PopBorderRect_Change() {
    if (PopBorderRect->currentIndex() < 0) return;
    Rectangle1->setColours(Rectangle1->fillColour(), Rectangle1->topLeftColour(), Rectangle1->bottomRightColour(),
                           PopBorderRect->currentText().toInt());
}

void WinColors::PopBorderBox_Change() {
    if (PopBorderBox->currentIndex() < 0) return;
    Rectangle2->setColours(Rectangle2->fillColour(), Rectangle2->topLeftColour(), Rectangle2->bottomRightColour(),
                           PopBorderBox->currentText().toInt());
}

void WinColors::SetAllColours() {
    // Skips 18 and 22, which applySwatch() does not paint, and leaves 23 to 29 to the loop at the
    // end.
    for (int i = 0; i < kSwatches; ++i)
        if (i != 18 && i != 22 && i < 23) applySwatch(i);
    // No event processing here: the list is repainted when the loop next runs.
    repaintList();
    // Again after the loop, where swatch 19 has painted this label with the window text colour.
    setTextColour(StaticText1[13], Qt::black);
    BuildClusterSample();
    for (int i = 23; i < kSwatches; ++i)
        setStatusCell(i);
}

// Changes the editor only; App keeps its scheme until Save or Save as copies the new one over.
// Slots with a negative swatch number have no swatch to fill and are passed over.
void WinColors::PushDefault_Action() {
    for (const App::ColourKey& k : App::colourScheme())
        if (k.swatch >= 0) setSwatch(k.swatch, QColor::fromRgb(QRgb(k.defaultRgb)));
    SetAllColours();
    // Row 2 is also the width SchemeValues starts with and ReadScheme() uses for a missing key, so
    // the three places should change together.
    PopBorderBox->setCurrentIndex(2);
    PopBorderRect->setCurrentIndex(2);
}

// Goes back to the scheme in force in App, dropping picks and loaded schemes that were not copied
// there.
void WinColors::PushReset_Action() {
    App* app = App::instance();
    if (!app) return;
    for (int i = 0; i < kSwatches; ++i)
        setSwatch(i, appColour(i));
    // Needs all the swatches filled first, as it paints the preview from them.
    SetAllColours();
    PopBorderBox->setCurrentIndex(widthRow(app->InfoBoxBorderWidth));
    PopBorderRect->setCurrentIndex(widthRow(app->RectBorderWidth));
}

// Copies nothing into App. The window position is still stored, because closeEvent() runs here
// too.
void WinColors::PushButton1_Action() {
    close();
}

void WinColors::PushSave_Action() {
    plist prefs(prefsFile());
    App* app = App::instance();
    if (!app) return;
    // Has to come before the rest: the main window, the spot windows and writeScheme() all take
    // their colours from App, not from the swatches.
    copyIntoApp();
    if (QMainWindow* w = MainWindow::Widget()) {
        MainWindow::SetColours();
        w->update();
        w->repaint();
    }
    // Only the windows already open take the spot colours; none is opened for it.
    if (app->WinTerminalIsOpen)
        if (WinTerminal* t = WinTerminal::Default()) SpotOutput::CopyColours(*t, *app);
    if (app->WinTNCIsOpen)
        if (WinTNC* t = WinTNC::IfOpen()) t->CopySpotColours();
    // Saves the file before close(), whose closeEvent() opens the same file again to add the
    // window position.
    writeScheme(prefs);
    close();
}

// Cancel, Save, the Window menu and the title bar all pass through here, so the position is stored
// however the editor is closed.
void WinColors::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    // Lets the position replace a value of another type that a hand-edited file may hold under the
    // same key.
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinColours"), this);
    prefs.Save();
    e->accept();
    // Gone for the menu at once: the next Colour Schemes makes a fresh editor, not this closing one.
    if (gWindow == this) gWindow = nullptr;
}

void WinColors::keyPressEvent(QKeyEvent* e) {
    // Escape that no control took (an open pop-up list takes its own) presses Cancel.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Goes through the button, so Escape and a click on Cancel take the same path.
        PushButton1->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
