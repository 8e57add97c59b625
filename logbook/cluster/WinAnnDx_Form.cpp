// WinAnnDx_Form: the DX spot window's form, its opening with the stored settings and its closing.
#include "logbook/cluster/WinAnnDx.h"

#include "common/ui/QuietShow.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include "common/ui/OutputArea.h"
#include <QTimer>

#include <utility>

namespace {

// Turns null by itself when the window is destroyed, whether by a close or by a direct delete, so
// a null test here is enough to tell whether there is a window.
QPointer<WinAnnDx> gAnnDx;

// Deletes the window at once without passing through closeEvent, so bounds, font size and styles
// are not stored on this path.
void closeAnnDx() {
    if (gAnnDx) delete gAnnDx.data();
}

const Resets::Registration kReset(QStringLiteral("SpotLists"), &closeAnnDx);
// The Window menu's "DX Announcements" shows it through the registry.
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinAnnDx"),
                      {[](int) {
                           WinAnnDx& w = WinAnnDx::Get();
                           // Get() shows a window only when it has just made it; one that already
                           // exists but is hidden needs this call.
                           w.show();
                           w.raise();
                           w.activateWindow();
                       },
                       [] { return WinAnnDx::IfOpen() != nullptr; }, &closeAnnDx,
                       [] { return WinAnnDx::IsOpen(); }});
    return true;
}();
const bool kMenuItems = WinAnnDx::AddMenuItems(
    ToolFrame{}, {{"WindowProperties", [](WinAnnDx& w, int) { return ClusterWindows::Properties(w.EditOutView); }}});

// The spot lists are made in design order: all bands first, then band 1 to 10. The window being
// built hands each its rows.
WinAnnDx* gBuilding = nullptr;
// Number of the next list to build. It runs from 0 to 10 during one build and must follow the
// order of the list entries in kDesign.
int gNextList = 0;

// The builder passes only a parent, so the counter decides which rows a view gets: the first call
// takes list 0 for page 1, the next takes band list 1 for page 2, the eleventh takes list 10 for
// page 11. Moving a list entry in kDesign would show one band's spots under another band's tab.
// The view gets pointers into the window, so it must not outlive the window's lists.
QWidget* makeSpotList(QWidget* parent) {
    const int list = gNextList++;
    // The keyboard reaches the list of the page shown: by Tab from the tabs, and by the page keys.
    return new SpotListView(&gBuilding->listOf(list), &gBuilding->paint, parent);
}

using K = FormKind;
namespace F = FormFlag;

// Band list n sits on page n + 1, because page 0 is the text view and page 1 holds all bands.
// BAND_LIST(3), for example, is page 4, the "40m" tab.
#define BAND_LIST(n)                                                                                  \
    {.name = "ListBandCollector", .index = n, .kind = K::Custom, .rect = {10, 37, 684, 190},          \
     .anchors = "L T R B", .parent = "TabPanel1", .page = n + 1, .font = {12, "Andale Mono"},         \
     .create = makeSpotList}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "TabPanel1", .kind = K::TabPanel, .rect = {10, 7, 684, 220}, .anchors = "L T R B", .font = {12}, .flags = F::SmallTabs,
     .items = "Text View\rAll\r160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\rWWV\rAnn", .selected = 0},
    {.name = "EditOut", .kind = K::OutputArea, .rect = {10, 39, 684, 188}, .anchors = "L T R B", .parent = "TabPanel1", .page = 0,
     .font = {12, "Andale Mono"}, .flags = F::ReadOnly, .colour = "000000", .fill = "CEDCB9", .length = WinAnnDx::kLines},
    {.name = "ListCollector", .kind = K::Custom, .rect = {10, 37, 684, 190}, .anchors = "L T R B", .parent = "TabPanel1", .page = 1,
     .font = {12, "Andale Mono"}, .create = makeSpotList},
    {.name = "TimerCollector", .kind = K::Timer, .flags = F::Running, .value = 30000},
    BAND_LIST(1), BAND_LIST(2), BAND_LIST(3), BAND_LIST(4), BAND_LIST(5),
    BAND_LIST(6), BAND_LIST(7), BAND_LIST(8), BAND_LIST(9), BAND_LIST(10),
    {.name = "TextWWV", .kind = K::OutputArea, .rect = {10, 39, 684, 179}, .anchors = "L T R B", .parent = "TabPanel1", .page = 12,
     .font = {12, "Andale Mono"}, .flags = F::WordWrap, .colour = "000000", .fill = "CEDCB9", .length = WinAnnDx::kLines},
    {.name = "TextAnn", .kind = K::OutputArea, .rect = {10, 39, 684, 179}, .anchors = "L T R B", .parent = "TabPanel1", .page = 13,
     .font = {12, "Andale Mono"}, .flags = F::WordWrap, .colour = "000000", .fill = "CEDCB9", .length = WinAnnDx::kLines},
    {.name = "TimerRemoveDXmsg", .kind = K::Timer, .flags = F::Running, .value = 60000},
};
// clang-format on
#undef BAND_LIST

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// Changes the size alone and keeps the family and weight. The floor of 6 matters because Qt
// refuses a pixel size of zero or less: a stored 0 becomes 6.
void setTextSize(QWidget* w, int size) {
    QFont f = w->font();
    f.setPixelSize(qMax(6, size));
    w->setFont(f);
}

// A colour that is not valid is passed over, and the palette then keeps what it had for that role.
void setColours(QWidget* edit, const App& app) {
    QPalette p = edit->palette();
    if (app.ClusterColour.isValid()) p.setColor(QPalette::Base, app.ClusterColour);
    if (app.ClusterTextColour.isValid()) p.setColor(QPalette::Text, app.ClusterTextColour);
    edit->setPalette(p);
}

} // namespace

// Returns the one window, building it on first use. The reference holds only until the window is
// closed or reset, so callers should fetch it anew instead of keeping it.
WinAnnDx& WinAnnDx::Get() {
    if (!gAnnDx) {
        // The pointer is set only after the constructor returns. Code reached from the constructor
        // must not call Get(), which would start a second window, and IfOpen() still gives null
        // there.
        gAnnDx = new WinAnnDx();
        // Opened by a node's line as often as by the operator: the Window menu's command raises
        // and activates it itself.
        QuietShow::Show(gAnnDx);
    }
    return *gAnnDx;
}

bool WinAnnDx::Exists() {
    return gAnnDx != nullptr;
}

// Never builds a window, unlike Get(); the result is null when there is none.
WinAnnDx* WinAnnDx::IfOpen() {
    return gAnnDx.data();
}

void WinAnnDx::reset() {
    closeAnnDx();
}

WinAnnDx::WinAnnDx() {
    setObjectName(QStringLiteral("WinAnnDx"));
    // A closed window is destroyed, so the next Get() starts from the stored settings and empty
    // lists.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(Localisations::Title_DXSpots());
    // The same fourteen names in the same order as the items of TabPanel1 in kDesign. They are
    // kept as data because Refresh() writes them back to the tabs, and opening a page removes the
    // dots from its caption.
    const QStringList captions =
        QStringLiteral("Text View,All,160m,80m,40m,30m,20m,17m,15m,12m,10m,6m,WWV,Ann").split(u',');
    for (size_t i = 0; i < TabCaptions.size(); ++i)
        TabCaptions[i] = captions[qsizetype(i)];
    // The form comes first: openSettings() works on the views that buildForm() binds.
    buildForm();
    openSettings();
}

void WinAnnDx::buildForm() {
    QWidget* content =
        ClusterWindows::MakeContent(this, QStringLiteral("WinAnnDxContent"), {704, 240}, {704, 64});
    // makeSpotList reads both variables while buildWindow runs. Without the return to 0, a second
    // window in the same run would begin at list 11.
    gBuilding = this;
    gNextList = 0;
    // Ties design names to the member pointers. The views can be used only after buildWindow has
    // filled them in.
    const FormBinding bindings[] = {{"TabPanel1", TabPanel1View},
                                    {"EditOut", EditOutView},
                                    {"ListCollector", ListCollectorView},
                                    {"TimerCollector", TimerCollector},
                                    {"ListBandCollector", ListBandCollectorView},
                                    {"TextWWV", TextWWVView},
                                    {"TextAnn", TextAnnView},
                                    {"TimerRemoveDXmsg", TimerRemoveDXmsg}};
    auto* form = new FormBuilder(content, QSize(704, 240), this);
    form->buildWindow("WinAnnDx", kDesign, bindings);
    gBuilding = nullptr;

    EditOutView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without tracking, Qt sends move events only while a button is held, and the spot history
    // would not follow a free pointer.
    EditOutView->setMouseTracking(true);
    EditOutView->viewport()->setMouseTracking(true);
    // A scroll area's mouse events arrive at its viewport, so the filter has to sit there and not
    // on the view.
    EditOutView->viewport()->installEventFilter(this);

    connect(TabPanel1View, &FormTabPanel::pageChanged, this, [this](int page) { TabPanel1_Change(page); });
    connect(EditOutView, &QPlainTextEdit::selectionChanged, this, [this] { EditOut_SelChange(); });
    // Each lambda copies the list number, so a pick or selection is looked up in the rows of its
    // own list.
    for (int list = 0; list <= 10; ++list) {
        SpotListView* v = viewOf(list);
        v->picked = [this, list](int row) { SetQRG(row, list); };
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { List_Change(list); });
        v->viewport()->installEventFilter(this);
    }
    connect(TimerCollector, &QTimer::timeout, this, [this] { RecalcTimesInCollector(); });
    connect(TimerRemoveDXmsg, &QTimer::timeout, this, [this] { TimerRemoveDXmsg_Action(); });
}

void WinAnnDx::widenForWholeLines() {
    // The text view is anchored on both sides: the window grows by what the view lacks, up to the
    // screen's width.
    const int text = QFontMetrics(EditOutView->font()).horizontalAdvance(QString(kLineChars, u'0'));
    // Room for kLineChars digits, the document margin and frame on both sides, and the vertical
    // scroll bar.
    const int view = text + 2 * int(EditOutView->document()->documentMargin()) + 2 * EditOutView->frameWidth() +
                     EditOutView->verticalScrollBar()->sizeHint().width();
    // If the view needs 760 pixels and has 684, a window 704 wide is to become 704 + 76 = 780. The
    // last test lets the window grow but never shrink, even on a narrower screen.
    int wanted = width() + qMax(0, view - EditOutView->width());
    if (const QScreen* s = screen()) wanted = qMin(wanted, s->availableGeometry().width());
    if (wanted > width()) resize(wanted, height());
}

void WinAnnDx::openSettings() {
    plist prefs(prefsFile());
    plistDict& root = *prefs.root;
    const bool storedBounds = root.Exists(QStringLiteral("WinAnnDx"));
    root.GetWindow(QStringLiteral("WinAnnDx"), this);
    const int size = root.GetInteger(QStringLiteral("WinDXFontSize"), 12);
    // The font is set before widenForWholeLines(), which measures with it; the other way round,
    // the width would fit the old size.
    setTextSize(EditOutView, size);
    for (int list = 0; list <= 10; ++list)
        setTextSize(viewOf(list), size);
    // Only a window without stored bounds is widened and placed; otherwise the operator's own size
    // and position stand.
    if (!storedBounds) {
        widenForWholeLines();
        WindowPlacement::PlaceNew(this);
    }
    // Each style is held twice: the lists draw from paint, while AddPieces() and closeEvent() read
    // the window's own fields. Both copies must change together, as in SetStyles().
    Style = paint.Style = root.GetInteger(QStringLiteral("WinDXFontStyle"), 0);
    TableStyle = paint.TableStyle = root.GetInteger(QStringLiteral("WinDXTableStyle"), 0);
    // A stored page outside the fourteen opens the text view.
    const int page = root.GetInteger(QStringLiteral("WinDXViewType"), 0);
    // Pages 0 to 13 are accepted as stored; -1 or 14 becomes 0.
    TabPanel1 = page >= 0 && page < 14 ? page : 0;
    TabPanel1View->setCurrentPage(TabPanel1);
    // The lists take their widths here only: the stored ones, else the default.
    const QString widths = root.GetString(QStringLiteral("WinDXTableWidth"), QString::fromLatin1(kWidths));
    for (int list = 0; list <= 10; ++list)
        viewOf(list)->setColumnWidths(widths);
    // These two sizes share their keys with the separate WWV and announcement windows, which store
    // them on closing. This window only reads them.
    setTextSize(TextWWVView, root.GetInteger(QStringLiteral("WinWWVFontSize"), 12));
    setTextSize(TextAnnView, root.GetInteger(QStringLiteral("WinAnnFontSize"), 12));
    if (App* app = App::instance()) {
        app->SetColours(this);
        setColours(EditOutView, *app);
        setColours(TextWWVView, *app);
        setColours(TextAnnView, *app);
    }
}

WinAnnDx::~WinAnnDx() {
    // The lists die with this object, before the base class hides and deletes the children: a view
    // with a layout pending would read the rows at that moment, so the views go first.
    for (int list = 0; list <= 10; ++list) {
        // A reference to the member, so that the exchange leaves null in the window before the
        // view is deleted.
        SpotListView*& view = list == 0 ? ListCollectorView : ListBandCollectorView[size_t(list)];
        SpotListView* gone = std::exchange(view, nullptr);
        gone->viewport()->removeEventFilter(this);
        // Keeps a selection change during the deletion from calling List_Change() on a window that
        // is being taken apart.
        gone->selectionModel()->disconnect(this);
        delete gone;
    }
}

// Stores what openSettings() reads back, apart from the WWV and announcement font sizes.
void WinAnnDx::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& root = *prefs.root;
    root.SetWindow(QStringLiteral("WinAnnDx"), this);
    // pixelSize() gives -1 for a font set in points; setTextSize() works in pixels, so the number
    // can be read back as it is.
    root.SetInteger(QStringLiteral("WinDXFontSize"), EditOutView->font().pixelSize());
    root.SetInteger(QStringLiteral("WinDXFontStyle"), Style);
    root.SetInteger(QStringLiteral("WinDXTableStyle"), TableStyle);
    root.SetInteger(QStringLiteral("WinDXViewType"), TabPanel1);
    // One string serves all eleven lists: the widths of the all-bands list are stored and given to
    // every list at the next opening.
    root.SetString(QStringLiteral("WinDXTableWidth"), ListCollectorView->columnWidths());
    prefs.Save();
    if (App* app = App::instance()) {
        // The main window's DX text is cleared only when the program goes on running.
        if (!app->appquitt)
            MainWindow::ClearDXText();
        app->DXGrid = false;
    }
    // Qt deletes a window closed this way later, from the event loop. Stopped timers cannot start
    // another refresh or pruning in between.
    TimerCollector->stop();
    TimerRemoveDXmsg->stop();
    e->accept();
}
