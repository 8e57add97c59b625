// WinDrawer: the drawer's form, its open, resize and close sequences, map sizes and map group.
#include "logbook/online/views/WinDrawer.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/online/views/ListQrz.h"
#include "logbook/online/views/LookupRecords.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/widgets/HTMLViewer.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

using K = FormKind;

QWidget* makeSplitter(QWidget* parent) {
    return new SmartSplitter(parent);
}
QWidget* makeList(QWidget* parent) {
    return new ListQrz(ListQrz::Host::Drawer, parent);
}
QWidget* makeImage(QWidget* parent) {
    auto* well = new QLabel(parent);
    well->setAlignment(Qt::AlignCenter);
    well->setWordWrap(true); // for the words said instead of a picture
    return well;
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "SmartSplitter2", .kind = K::Custom, .rect = {5, 354, 247, 10}, .anchors = "L R B", .tab = 2, .create = &makeSplitter},
    {.name = "SmartSplitter1", .kind = K::Custom, .rect = {5, 194, 247, 10}, .anchors = "L T R", .tab = 3, .create = &makeSplitter},
    {.name = "GroupBox1", .kind = K::GroupBox, .rect = {5, 0, 247, 193}, .anchors = "L T R", .tab = 4, .font = {12}, .text = "Grid Square"},
    {.name = "Placard1", .kind = K::Panel, .rect = {10, 23, 237, 163}, .anchors = "L T R B", .parent = "GroupBox1"},
    {.name = "HTMLMap", .kind = K::Custom, .rect = {10, 23, 237, 163}, .anchors = "L T R B", .parent = "GroupBox1", .create = &WebViews::MakeView},
    {.name = "GroupBox2", .kind = K::GroupBox, .rect = {5, 206, 247, 145}, .anchors = "L T R B", .tab = 5, .font = {12}, .text = "QRZ.com Station Info"},
    {.name = "Placard2", .kind = K::Panel, .rect = {10, 229, 237, 115}, .anchors = "L T R B", .parent = "GroupBox2"},
    {.name = "HTMLQRZ", .kind = K::Custom, .rect = {10, 229, 237, 115}, .anchors = "L T R B", .parent = "GroupBox2", .create = &WebViews::MakeView},
    {.name = "ListQrz", .kind = K::Custom, .rect = {10, 229, 237, 115}, .anchors = "L T R B", .tab = 1, .parent = "GroupBox2", .font = {12}, .flags = FormFlag::Hidden, .create = &makeList},
    {.name = "GroupBox3", .kind = K::GroupBox, .rect = {5, 368, 247, 130}, .anchors = "L R B", .tab = 6, .font = {12}, .text = "QSL Info or Station image"},
    {.name = "Placard3", .kind = K::Panel, .rect = {10, 391, 237, 100}, .anchors = "L T R B", .parent = "GroupBox3"},
    {.name = "HTMLQSL", .kind = K::Custom, .rect = {10, 391, 237, 100}, .anchors = "L T R B", .parent = "GroupBox3", .create = &WebViews::MakeView},
    {.name = "ImageQrz", .kind = K::Custom, .rect = {10, 391, 237, 100}, .anchors = "L T R B", .parent = "GroupBox3", .flags = FormFlag::Hidden, .create = &makeImage},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 2000},
};
// clang-format on

const bool registered = [] {
    // This runs during static initialisation, before main(), so it only stores callbacks and
    // creates no widget. The last callback tests IfOpen() before using it, and it is true only
    // from Event_Open() until Event_Close(), so an instance that has closed but still exists no
    // longer counts as an open window.
    Windows::Register(QStringLiteral("WinDrawer"),
                      {[](int) { WinDrawer::Shared(); }, [] { return WinDrawer::IfOpen() != nullptr; },
                       &WinDrawer::CloseShared,
                       [] { return WinDrawer::IfOpen() && WinDrawer::IfOpen()->isOpenWindow(); }});
    return true;
}();

// Both dividers share these settings and differ only in the upper limit offset: 30 for
// SmartSplitter2 and 10 for SmartSplitter1. With Qt::NoFocus neither a click nor the Tab key can
// move the keyboard focus to a divider.
void setUp(SmartSplitter* s, int maxOffset) {
    s->StayProportional = true;
    s->setMinLimitOffset(10);
    s->setMaxLimitOffset(maxOffset);
    s->StopAtMinOffset = true;
    s->StopAtMaxOffset = true;
    s->DisableLiveDrag = false;
    s->showWarningsDialogs = false;
    s->doNotAttachEmbeddedControls = false;
    s->handleDimple = false;
    s->handleLarge = false;
    s->setFocusPolicy(Qt::NoFocus);
}

} // namespace

// The order matters here. The form is built first because it fills the member pointers, then the
// signals and callbacks are connected, and Event_Open() comes last because it loads pages whose
// begin and complete signals must already reach the handlers.
WinDrawer::WinDrawer()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("WinDrawer"));
    // An accepted close also destroys the drawer, so Event_Close() is the last point at which its
    // width and divider positions can be read. Code elsewhere should ask IfOpen() again instead of
    // keeping a pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(250, 500);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF3, 0xFF, 0xE7));
    setPalette(pal);
    setAutoFillBackground(true);
    form_ = new FormBuilder(this, QSize(250, 500), this);
    const FormBinding bindings[] = {
        {"SmartSplitter2", SmartSplitter2}, {"SmartSplitter1", SmartSplitter1}, {"GroupBox1", GroupBox1},
        {"Placard1", Placard1},             {"HTMLMap", HTMLMap},               {"GroupBox2", GroupBox2},
        {"Placard2", Placard2},             {"HTMLQRZ", HTMLQRZ},               {"ListQrz", ListQrz},
        {"GroupBox3", GroupBox3},           {"Placard3", Placard3},             {"HTMLQSL", HTMLQSL},
        {"ImageQrz", ImageQrz},             {"Timer1", Timer1}};
    // The names in the bindings must match those in kDesign exactly. Until this call the bound
    // members are null, and everything below dereferences them.
    form_->buildWindow("WinDrawer", kDesign, bindings);
    setUp(SmartSplitter2, 30);
    setUp(SmartSplitter1, 10);
    connect(SmartSplitter1, &SmartSplitter::Open, this, &WinDrawer::SmartSplitter1_Open);
    connect(SmartSplitter2, &SmartSplitter::Open, this, &WinDrawer::SmartSplitter2_Open);
    connect(SmartSplitter1, &SmartSplitter::MouseUp, this, &WinDrawer::SmartSplitter1_MouseUp);
    // The title is read each time the callback runs, so the list sees the group box's present
    // title and not the one from construction.
    ListQrz->ResultTitle = [this] { return GroupBox2->title(); };
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor would
    // not change when the pointer merely passes over the box.
    GroupBox1->setMouseTracking(true);
    GroupBox1->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, &WinDrawer::Timer1_Action);
    connect(HTMLMap, &HTMLViewer::DocumentBegin, this, &WinDrawer::HTMLMap_DocumentBegin);
    connect(HTMLMap, &HTMLViewer::DocumentComplete, this, &WinDrawer::HTMLMap_DocumentComplete);
    connect(HTMLQRZ, &HTMLViewer::DocumentBegin, this, &WinDrawer::HTMLQRZ_DocumentBegin);
    connect(HTMLQRZ, &HTMLViewer::DocumentComplete, this, &WinDrawer::HTMLQRZ_DocumentComplete);
    connect(HTMLQSL, &HTMLViewer::DocumentBegin, this, &WinDrawer::HTMLQSL_DocumentBegin);
    connect(HTMLQSL, &HTMLViewer::DocumentComplete, this, &WinDrawer::HTMLQSL_DocumentComplete);
    // The begin handlers disable a view and the complete handlers enable it again. This connection
    // enables it after a failed load too, so it does not stay deaf to input. The view is its own
    // context object, so the connection ends with it.
    for (HTMLViewer* v : {HTMLMap, HTMLQRZ, HTMLQSL})
        connect(v, &HTMLViewer::LoadFailed, v, [v] { v->setEnabled(true); });
    HTMLQRZ->NewWindow = [this] { return HTMLQRZ_NewWindow(); };
    HTMLQSL->NewWindow = [this] { return HTMLQSL_NewWindow(); };
    Event_Open();
}

// SmartSplitter1 lies between GroupBox1 and GroupBox2, and SmartSplitter2 between GroupBox2 and
// GroupBox3. The middle box is therefore attached to both dividers, and moving either one changes
// its height.
void WinDrawer::SmartSplitter1_Open() {
    SmartSplitter1->attach(GroupBox1);
    SmartSplitter1->attach(GroupBox2);
}

void WinDrawer::SmartSplitter2_Open() {
    SmartSplitter2->attach(GroupBox3);
    SmartSplitter2->attach(GroupBox2);
}

// The height comes from the main window without its frame, the position from its frame. A window
// 800 high gives a drawer 770 high, and one of 90 gives 64, the minimum. QRect::right() is the
// last column inside the frame, so adding 1 puts the drawer flush against it. Without a main
// window nothing changes.
void WinDrawer::FollowMainWindow() {
    QMainWindow* w = MainWindow::Widget();
    if (!w) return;
    const QRect frame = w->frameGeometry();
    resize(width(), std::max(64, w->height() - 30));
    move(frame.right() + 1, frame.top());
}

// Fills the three web views with the no-data page, then restores the saved width and divider
// positions. Width is settled before FollowMainWindow(), which keeps it and sets only height and
// position.
void WinDrawer::Event_Open() {
    open_ = true;
    const QString page = WebViews::NoDataPage();
    HTMLMap->LoadPage(page);
    HTMLQRZ->LoadPage(page);
    HTMLQSL->LoadPage(page);
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    QMainWindow* w = MainWindow::Widget();
    // Without a primary screen a width of 1280 is assumed, so the sums below still have a value to
    // work with.
    const int screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1280;
    const int mainWidth = w ? w->frameGeometry().width() : 0;
    const int mainLeft = w ? w->frameGeometry().left() : 0;
    if (w) resize(width(), std::max(64, w->height() - 30));
    // Never narrower than the drawer's minimum, however little room the main window leaves.
    setMaximumWidth(std::max(64, screen - mainWidth - 20));
    // The room also takes off the main window's left edge, so it can be smaller than the maximum
    // width. On a 1920 screen with a main window 1200 wide at 100, the maximum is 700 and the room
    // 600: a saved width of 800 becomes 600, while 250 stays. If the room is zero or negative, the
    // outer max() gives 64.
    const int room = screen - mainWidth - 20 - mainLeft;
    resize(std::max(64, std::min(room, p.root->GetInteger(QStringLiteral("WinDrawer_Width"), 250))), height());
    FollowMainWindow();
    const int splitter1 = p.root->GetInteger(QStringLiteral("WinDrawer_Splitter1"), 200);
    const int splitter2 = p.root->GetInteger(QStringLiteral("WinDrawer_Splitter2"), 300);
    // The dividers are placed once the pending events (the new size among them) have run.
    QTimer::singleShot(0, this, [this, splitter1, splitter2] {
        // The drawer is the timer's context object, so this step is dropped if the drawer is
        // destroyed before the event loop reaches it.
        SmartSplitter1->setPosition(splitter1);
        SmartSplitter2->setPosition(splitter2);
        if (App* a = App::instance()) a->SetColours(this);
    });
}

void WinDrawer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Event_Resized();
}

// A resize can arrive before the form is built, when SmartSplitter1 is still null; the test covers
// both dividers because they are bound together. Once url is set, each resize requests the map
// again at the new size.
void WinDrawer::Event_Resized() {
    if (!SmartSplitter1) return;
    SmartSplitter1->behave();
    SmartSplitter2->behave();
    if (!url.isEmpty()) HTMLMap->LoadURL(SizedUrl(true));
    // The list and the page view fill the same rectangle in GroupBox2. While the list is on view
    // it is only repainted, because showing the page view as well would put two widgets in one
    // place.
    if (ListQrz->isVisible())
        ListQrz->viewport()->update();
    else
        HTMLQRZ->setVisible(true);
}

// The url must not already hold a size part, since one is appended here. A map view of 700 by 300
// gives "&size=640x300" when capped and "&size=700x300" when not.
QString WinDrawer::SizedUrl(bool capped) const {
    int w = HTMLMap->width(), h = HTMLMap->height();
    if (capped) {
        w = std::min(640, w);
        h = std::min(640, h);
    }
    return url + QStringLiteral("&size=") + QString::number(w) + QLatin1Char('x') + QString::number(h);
}

// Dragging the divider changes the map view's height without resizing the drawer, so resizeEvent()
// does not run. The map is requested here, once, when the button is released.
void WinDrawer::SmartSplitter1_MouseUp(int, int) {
    if (!url.isEmpty()) HTMLMap->LoadURL(SizedUrl(false));
}

// The group box's title doubles as the locator, and only one of six characters is accepted; the
// design title "Grid Square" has eleven, so a press does nothing until a locator is set. The
// switch is held in App, so it is shared with the map view window. The result is false in both
// cases, so the group box still receives the press.
bool WinDrawer::GroupBox1_MouseDown(int, int) {
    if (GroupBox1->title().size() != 6) return false;
    App& app = theApp();
    app.ShowBothField = !app.ShowBothField;
    app.ShowLocatorInGoogleMaps(GroupBox1->title(), lat, long_);
    return false;
}

// The y value is relative to the group box, so the hand appears over its top 20 pixels, 0 to 19,
// which is the title strip above the map.
void WinDrawer::GroupBox1_MouseMove(int, int y) {
    GroupBox1->setCursor(y < 20 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The filter sees the group box's events before the box does. A press returns the handler's
// answer, where true would swallow the event, while a move is handled and then passed on.
bool WinDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GroupBox1) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(event);
            return GroupBox1_MouseDown(m->position().toPoint().x(), m->position().toPoint().y());
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* m = static_cast<QMouseEvent*>(event);
            GroupBox1_MouseMove(m->position().toPoint().x(), m->position().toPoint().y());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The form gives the timer a starting value of 2000, and the first run lowers the interval to 100
// for later loads. The complete handlers of all three views start this one single-shot timer, and
// starting it again while it runs restarts it, so loads that finish close together lead to one
// Refocus() call.
void WinDrawer::Timer1_Action() {
    Timer1->setInterval(100);
    WebViews::Refocus(false);
}

// The placeholder test comes first, so an address that would pass both tests is opened once, in
// its rebuilt form. An address that passes neither is left to the view.
void WinDrawer::handOff(const QString& address) {
    if (WebViews::IsPlaceholder(address))
        WebViews::OpenExternally(WebViews::Rebuilt(address));
    else if (WebViews::LooksLikeWebLink(address))
        WebViews::OpenExternally(address);
}

// The map's address is not passed to handOff(), unlike those of the other two views: a map request
// always stays in the drawer.
void WinDrawer::HTMLMap_DocumentBegin(const QString&) {
    HTMLMap->setEnabled(false);
}

void WinDrawer::HTMLMap_DocumentComplete(const QString&) {
    Timer1->start();
    HTMLMap->setEnabled(true);
}

void WinDrawer::HTMLQRZ_DocumentBegin(const QString& address) {
    HTMLQRZ->setEnabled(false);
    handOff(address);
}

// A finished page replaces the result list. The list is hidden first because both occupy the same
// place.
void WinDrawer::HTMLQRZ_DocumentComplete(const QString&) {
    Timer1->start();
    ListQrz->setVisible(false);
    HTMLQRZ->setVisible(true);
    HTMLQRZ->setEnabled(true);
}

// The page that asked gets the view of a further WinHTML window, which NewInstance() has already
// shown. The shared look-up window keeps its content.
HTMLViewer* WinDrawer::HTMLQRZ_NewWindow() {
    return WinHTML::NewInstance()->HTMLViewer1;
}

void WinDrawer::HTMLQSL_DocumentBegin(const QString& address) {
    HTMLQSL->setEnabled(false);
    handOff(address);
}

// Only the enabled state changes here; whether the picture or the page is visible in GroupBox3 is
// not decided by this handler.
void WinDrawer::HTMLQSL_DocumentComplete(const QString&) {
    Timer1->start();
    HTMLQSL->setEnabled(true);
}

HTMLViewer* WinDrawer::HTMLQSL_NewWindow() {
    return WinHTML::NewInstance()->HTMLViewer1;
}

// The settings are saved before the base class handles the event, while the dividers still exist
// to be asked for their positions.
void WinDrawer::closeEvent(QCloseEvent* e) {
    Event_Close();
    QWidget::closeEvent(e);
}

// Clears open_ first, so the window registry stops counting the drawer as open, then drops its
// look-up record. The three keys are the ones Event_Open() reads, with 250, 200 and 300 as its
// defaults, so a renamed key must change in both places.
void WinDrawer::Event_Close() {
    open_ = false;
    LookupViews::Forget(QStringLiteral("WinDrawer"));
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    p.root->SetInteger(QStringLiteral("WinDrawer_Width"), width());
    p.root->SetInteger(QStringLiteral("WinDrawer_Splitter1"), SmartSplitter1->position());
    p.root->SetInteger(QStringLiteral("WinDrawer_Splitter2"), SmartSplitter2->position());
    p.Save();
}
