/*
 * Shows a world map with day and night shading, the sun, station pins and paths between locators.
 * Two pictures lie on top of each other: p holds the map, and p2 the pins, paths and labels, so
 * either can be redrawn without the other. A resize fits the window to the map's proportions,
 * derives scale from the width and shows a plain map at once; TimerMap then starts the shading,
 * which runs in short slices on work_ and replaces p when finished. generation marks the current
 * computation, and cancel() raises it so that slices still queued do nothing. scale must be set
 * before anything is projected or a layer is made.
 */
#include "logbook/maps/WinMap.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/maps/OwnStation.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimeZone>

#include <numbers>

namespace {

// The variable exists for its initialiser, which registers the window class while the program's
// statics are set up.
const bool registered = WinMap::Register(QStringLiteral("WinMap"));

using K = FormKind;

// Turns radians into degrees: pi / 2 becomes 90.
constexpr double kDegrees = 180 / std::numbers::pi;
constexpr int kStrip = 25;        // the control row under the map
constexpr int kSliceMs = 10;      // the most one slice of shading may take
// A path of 20000 comes down to 9.8 after 11 halvings, just under the 10 at which drawPath()
// stops.
constexpr int kMostPasses = 12;   // halvings of a path (the longest needs 11)

// A layer of the map: paints its picture at its own size; the path layer lets the mouse through.
class Layer final : public QWidget {
public:
    // Keeps a pointer to the window's own p or p2, not a copy. Assigning a new image to that
    // member and calling update() is thus enough to change what is shown.
    Layer(QWidget* parent, const QImage* picture)
        : QWidget(parent)
        , picture_(picture) {}
    // Each callback may be left empty; the handlers test before calling. The path layer sets none
    // of them.
    std::function<void(QMouseEvent*)> pressed, moved;
    std::function<void(bool)> hovered;

protected:
    // The picture is not stretched to the widget, so between a resize and the rebuild it keeps its
    // old size. A null picture paints nothing.
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        if (!picture_->isNull()) g.drawImage(0, 0, *picture_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (pressed) pressed(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (moved) moved(e);
    }
    void enterEvent(QEnterEvent*) override {
        if (hovered) hovered(true);
    }
    void leaveEvent(QEvent*) override {
        if (hovered) hovered(false);
    }

private:
    const QImage* picture_;
};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "TimerMap", .kind = K::Timer, .value = 100000},
    {.name = "PopMonth", .kind = K::Popup, .rect = {113, 340, 50, 16}, .anchors = "L B", .tab = 1, .font = {10}, .flags = FormFlag::Hidden, .items = "Jan\rFeb\rMar\rApr\rMay\rJun\rJul\rAug\rSep\rOct\rNov\rDec", .selected = 0},
    {.name = "PopDay", .kind = K::Popup, .rect = {63, 340, 45, 16}, .anchors = "L B", .tab = 2, .font = {10}, .flags = FormFlag::Hidden},
    {.name = "BevelNow", .kind = K::BevelButton, .rect = {13, 340, 40, 16}, .anchors = "L B", .tab = 3, .font = {12}, .flags = FormFlag::Toggle, .text = "Set"},
    {.name = "PopMinute", .kind = K::Popup, .rect = {218, 340, 45, 16}, .anchors = "L B", .tab = 4, .font = {10}, .flags = FormFlag::Hidden},
    {.name = "PopHour", .kind = K::Popup, .rect = {168, 340, 45, 16}, .anchors = "L B", .tab = 5, .font = {10}, .flags = FormFlag::Hidden},
    {.name = "StaticLocator", .kind = K::Label, .rect = {461, 340, 37, 20}, .anchors = "R B", .tab = 6, .font = {12}, .flags = FormFlag::Hidden, .align = Qt::AlignCenter, .text = "JO40", .colour = "000000"},
};
// clang-format on

QString twoDigits(int n) {
    // Pads with a zero, so 7 gives "07"; the popups and the time in the title rely on it.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The suffix is joined to the number without a space, as in "523km". A setting other than 0, 1 or
// 2 gives no unit.
QString unitSuffix() {
    switch (OwnStation::current().DistancesIn) {
    case 0:
        return QStringLiteral("km");
    case 1:
        return QStringLiteral("miles");
    case 2:
        return QStringLiteral("nm");
    default:
        return {};
    }
}

// GetLat and GetLong are scaled from radians here, because Pixel() and the path code work in
// degrees.
Coordinates degreesOf(const QString& locator) {
    Coordinates c;
    c.lat = Calculations::GetLat(locator) * kDegrees;
    c.long_ = Calculations::GetLong(locator) * kDegrees;
    return c;
}

QString ownLocator() {
    return OwnStation::current().LocatorOrDefault();
}

} // namespace

// Builds the layers and controls but draws no map; p and p2 are first filled from Event_Open().
// resizeEvent() uses CanMap, CanPath and BevelNow unchecked, so all three must be set before the
// window gets its first resize event.
WinMap::WinMap()
    : ToolWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("WinMap"));
    // Closing deletes the object, but only later from the event loop, so code running after
    // close() still has a live window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_TheWorld());
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinMapContent"));
    content->resize(512, 360);
    content->setAutoFillBackground(true);
    setCentralWidget(content);
    // Attached before the resize below, which adds the height of menuWidget() to the 360 of the
    // content.
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    auto* map = new Layer(content, &p);
    map->setObjectName(QStringLiteral("CanMap"));
    map->setGeometry(0, 0, 512, 335);
    // Without tracking, moves would arrive only while a button is held, and the locator under the
    // pointer would not follow it.
    map->setMouseTracking(true);
    auto* path = new Layer(map, &p2);
    path->setObjectName(QStringLiteral("CanPath"));
    path->setGeometry(0, 0, 512, 335);
    // The path layer covers the whole map, and its handlers accept events even with no callback
    // set. Without this attribute it would swallow the presses and moves meant for CanMap.
    path->setAttribute(Qt::WA_TransparentForMouseEvents);
    CanMap = map;
    CanPath = path;
    buildForm();
    content->setMinimumSize(64, 64);
    resize(512, 360 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));

    map->pressed = [this](QMouseEvent* e) {
        CanMap_MouseDown(e->position().toPoint(), e->modifiers().testFlag(Qt::ControlModifier));
    };
    map->moved = [this](QMouseEvent* e) { CanMap_MouseMove(e->position().toPoint()); };
    map->hovered = [this](bool in) { StaticLocator->setVisible(in); };
    // Single-shot and restarted by each resize event, so dragging the window's edge leads to one
    // rebuild at the end.
    resized_ = new QTimer(this);
    resized_->setSingleShot(true);
    resized_->setInterval(150);
    connect(resized_, &QTimer::timeout, this, &WinMap::Event_Resized);
    connect(TimerMap, &QTimer::timeout, this, &WinMap::TimerMap_Action);
    connect(BevelNow, &QToolButton::clicked, this, &WinMap::BevelNow_Action);
    // Connected before the lists are filled: the first item added moves the index from -1 to 0 and
    // calls Pop_Change(), which returns because BevelNow is not yet checked.
    for (QComboBox* pop : {PopMonth, PopDay, PopHour, PopMinute})
        connect(pop, &QComboBox::currentIndexChanged, this, &WinMap::Pop_Change);
    // The list has 31 days whatever the month, so a choice such as 31 February reaches
    // SunTexts::ChosenMoment() as it stands.
    for (int d = 1; d <= 31; ++d)
        PopDay->addItem(QString::number(d));
    // Hours and minutes start at 0, so here the index is the value itself; day and month need 1
    // added.
    for (int h = 0; h < 24; ++h)
        PopHour->addItem(twoDigits(h));
    for (int m = 0; m < 60; ++m)
        PopMinute->addItem(twoDigits(m));
}

WinMap::~WinMap() = default;

// Opens the map or brings the open one to the front; returns nullptr if it closed itself while
// opening. Slot() keeps a QPointer, which turns null when the window is deleted, so a later call
// builds a new one.
WinMap* WinMap::Show() {
    QPointer<WinMap>& w = Slot();
    if (!w) {
        w = new WinMap();
        w->RestoreBounds();
        w->show();
        w->Open();
        // Both tests are needed: w is null if the window is already gone, while closedAtOpen_
        // covers one that is closed but whose deletion is still pending.
        if (!w || w->closedAtOpen_) return nullptr;
    }
    w->show();
    w->raise();
    return w;
}

// Fills the member pointers that the constructor uses right afterwards, so the names here must
// match those in kDesign.
void WinMap::buildForm() {
    form_ = new FormBuilder(centralWidget(), QSize(512, 360), this);
    const FormBinding bindings[] = {{"TimerMap", TimerMap}, {"PopMonth", PopMonth},   {"PopDay", PopDay},
                                    {"BevelNow", BevelNow}, {"PopMinute", PopMinute}, {"PopHour", PopHour},
                                    {"StaticLocator", StaticLocator}};
    form_->buildWindow("WinMap", kDesign, bindings);
}

namespace {
// A static inside a function is made on first use, so the cache does not depend on the order in
// which the program's statics are set up.
QHash<QString, QImage>& pictures() {
    static QHash<QString, QImage> loaded;
    return loaded;
}
// A reset empties the cache, and the next Picture() reads the files again.
const Resets::Registration kPictures(QStringLiteral("WinMap.pictures"), [] { pictures().clear(); });
} // namespace

// Loads a picture once per name and keeps it. A failed load is kept too, as a null image, and is
// not tried again until the cache is cleared; callers must test isNull().
const QImage& WinMap::Picture(const QString& name) {
    auto it = pictures().find(name);
    if (it == pictures().end()) {
        // The data folder's copy, else the shipped one (the pictures are never the user's to change).
        const QString own = Paths::dataFile(name);
        QImage image(QFileInfo::exists(own) ? own : Paths::resourceFolder() + QLatin1Char('/') + name);
        if (name.endsWith(QLatin1String(".bmp")) && !image.isNull()) {
            // White is nothing on the pins and the sun.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                // The mask leaves alpha out of the comparison. Only exact white becomes
                // transparent; 0xFFFFFE stays visible.
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
            }
        }
        it = pictures().insert(name, image);
    }
    return *it;
}

// Content sizes leave out the menu bar, so Event_Resized() has to add its height before resizing
// the window.
int WinMap::contentWidth() const {
    return centralWidget()->width();
}

int WinMap::contentHeight() const {
    return centralWidget()->height();
}

void WinMap::setProjection() const {
    // The projection values are shared with the DXCC map: each map sets its own right before it
    // projects, so two open maps never move each other's pins.
    Calculations::SetMapScale(scale);
}

// Takes degrees and gives a point on the map. CoordToMercator() returns pixels in a Coordinates,
// with x in long_ and y in lat; the fractions are cut off.
QPoint WinMap::Pixel(double latitude, double longitude) const {
    setProjection();
    const Coordinates c = Calculations::CoordToMercator(latitude, longitude);
    return {int(c.long_), int(c.lat)};
}

// ---- Map ------------------------------------------------------------------------------------------

QDateTime WinMap::Moment() const {
    // While BevelNow is unchecked the moment is the present, cut to the minute. Otherwise the
    // popups give it, month and day as index + 1; an hour or minute popup with no selection counts
    // as 0 instead of -1.
    const QDateTime now = OwnStation::current().UtcNow();
    if (!BevelNow->isChecked()) return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), QTimeZone::utc());
    return SunTexts::ChosenMoment(now, PopMonth->currentIndex() + 1, PopDay->currentIndex() + 1,
                                  qMax(0, PopHour->currentIndex()), qMax(0, PopMinute->currentIndex()));
}

// Also the way out when a picture cannot be read. The computation is stopped and closedAtOpen_ set
// before the message and close(), so that Show() and Event_Open() see the flag; callers must
// return straight after.
void WinMap::outOfMemory() {
    cancel();
    closedAtOpen_ = true;
    MsgBox(Localisations::Msg_Insufficientmemorytodrawthemap());
    close();
}

// An empty, transparent layer of the map's size: a picture 1024 wide at scale 2 gives 512. The
// result is null when the picture is missing or the size comes to 0, which callers must test.
QImage WinMap::freshLayer() const {
    const QImage& full = Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    QImage layer(int(full.width() / scale), int(full.height() / scale), QImage::Format_ARGB32);
    if (!layer.isNull()) layer.fill(Qt::transparent);
    return layer;
}

// Puts up the unshaded map at the current scale, so a resized window has a picture before the
// shading is done. The pin layer is made anew as well, which drops any path or label and leaves
// the own station.
void WinMap::MapInit() {
    const QImage& mit = Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    // Up to 800 pixels of content width the other picture is used. The size still comes from
    // Weltkarte_Mit.jpg, and the chosen base is stretched to it.
    const QImage& base = contentWidth() <= 800 ? Picture(QStringLiteral("Weltkarte_Ohne.jpg")) : mit;
    QImage map(int(mit.width() / scale), int(mit.height() / scale), QImage::Format_RGB32);
    if (mit.isNull() || base.isNull() || map.isNull()) {
        outOfMemory();
        return;
    }
    {
        // The painter lives in its own block so that it has finished with map before the image is
        // assigned to p.
        QPainter g(&map);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(0, 0, map.width(), map.height()), base);
    }
    p = map;
    CanMap->update();
    drawStation(QString());
    // Shading waits one second; TimerMap_Action() then lengthens the interval.
    TimerMap->setInterval(1000);
    TimerMap->start();
}

// Drops a running computation without touching p, so the last finished map stays on screen. It
// does not restart anything; callers set TimerMap or call Calculate() themselves.
void WinMap::cancel() {
    ++generation;
    computing_ = false;
    shader_.reset();
}

void WinMap::TimerMap_Action() {
    // The map's own redraw: what it has to say must not take the keyboard.
    const Notifier::Unattended unattended;
    // After the first tick a repeating timer goes on every five minutes. A single-shot one has
    // already stopped, and setting its interval does not start it, so a chosen moment is drawn
    // once.
    TimerMap->setInterval(300000);
    Calculate();
}

// Starts a new computation on a fresh base map in work_. p is left alone until publish(), so a
// half-shaded map is not shown.
void WinMap::Calculate() {
    cancel();
    setWindowTitle(Localisations::Title_Calculating());
    const QImage& mit = Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    const QImage& base = contentWidth() <= 800 ? Picture(QStringLiteral("Weltkarte_Ohne.jpg")) : mit;
    work_ = QImage(int(mit.width() / scale), int(mit.height() / scale), QImage::Format_RGB32);
    if (mit.isNull() || base.isNull() || work_.isNull()) {
        outOfMemory();
        return;
    }
    {
        QPainter g(&work_);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(0, 0, work_.width(), work_.height()), base);
    }
    // Fixed once for the whole computation, so that shading, sun and title agree even if the
    // minute changes between slices.
    workMoment_ = Moment();
    shader_ = std::make_unique<MapShading::Shader>(MapShading::Geometry::at(scale), work_.height(), workMoment_);
    computing_ = true;
    // The number travels with the queued call; if cancel() raises generation meanwhile, the slice
    // finds a mismatch and returns. With this as the context, the call is dropped if the window is
    // deleted.
    const int g = generation;
    QTimer::singleShot(0, this, [this, g] { shadeSlice(g, 0); });
}

void WinMap::shadeSlice(int g, int column) {
    // Shading goes on in slices between events; an abandoned computation stops here.
    if (g != generation || !shader_) return;
    QElapsedTimer slice;
    slice.start();
    // The clock is read between columns, so a slice may overrun by the time of one column. column
    // ends up as the next unshaded one, from which the following slice goes on.
    while (column < work_.width() && slice.elapsed() < kSliceMs)
        shader_->column(work_, column++);
    if (column < work_.width()) {
        QTimer::singleShot(0, this, [this, g, column] { shadeSlice(g, column); });
        return;
    }
    computing_ = false;
    shader_.reset();
    publish(workMoment_);
}

// Finishes a computation: adds the sun to work_, makes it the visible map and sets the title.
void WinMap::publish(const QDateTime& moment) {
    // The sun, and its copies where the map repeats.
    const Coordinates s = Calculations::CalcSunZenit(moment);
    const QPoint at = Pixel(s.lat, s.long_);
    const QImage& sun = Picture(QStringLiteral("sun.bmp"));
    if (!sun.isNull()) {
        QPainter g(&work_);
        // Read after Pixel() has set this map's projection; turn is the width of 360 degrees in
        // pixels.
        const int turn = int(360 * Calculations::PixelProGrad);
        g.drawImage(at.x() - 8, at.y() - 8, sun);
        // With x = 3 the sun is cut at the left edge (3 - 8 = -5), so with a turn of 512 a copy
        // goes to 507. The next line does the same for the right edge.
        if (at.x() - 8 < 0) g.drawImage(at.x() + turn - 8, at.y() - 8, sun);
        if (contentWidth() < at.x() + 8) g.drawImage(at.x() - turn - 8, at.y() - 8, sun);
    }
    p = work_;
    // Lets go of the shared image, leaving p as its holder until Calculate() makes a new one.
    work_ = QImage();
    CanMap->update();
    CanPath->update();
    const QString time = twoDigits(moment.time().hour()) + twoDigits(moment.time().minute()) + QLatin1Char('z');
    setWindowTitle(BevelNow->isChecked() ? Localisations::Title_TheWorld()
                                         : Localisations::Title_TheWorldtodayat() + QLatin1Char(' ') + time);
}

// The layers follow the window at once, leaving kStrip for the controls: 360 high gives 335. Their
// pictures wait for Event_Resized(). While InitReady is false only this layout is done.
void WinMap::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const QSize area(contentWidth(), qMax(0, contentHeight() - kStrip));
    CanMap->setGeometry(QRect(QPoint(0, 0), area));
    CanPath->setGeometry(QRect(QPoint(0, 0), area));
    BevelNow->setVisible(contentWidth() >= 280);
    if (!InitReady) return;
    // One rebuild, 150 ms after the last resize event; a running computation is abandoned now.
    cancel();
    resized_->start();
}

// Fits the window to the map's proportions, derives scale and rebuilds. The order matters:
// MapInit() needs the new scale, and scale needs the fitted width.
void WinMap::Event_Resized() {
    BevelNow->setVisible(contentWidth() >= 280);
    if (!InitReady) return;
    // Too narrow for the popups, which reach to 218 + 45 = 263, so the map goes back to the
    // present time. setChecked() does not emit clicked, so BevelNow_Action() does not run and its
    // steps are done here.
    if (BevelNow->isChecked() && contentWidth() < 280) {
        BevelNow->setChecked(false);
        for (QComboBox* pop : {PopMonth, PopDay, PopMinute, PopHour})
            pop->hide();
        BevelNow->setText(QStringLiteral("Set"));
        cancel();
        TimerMap->setSingleShot(false);
        TimerMap->setInterval(1000);
        TimerMap->start();
    }
    const QImage& mit = Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    if (mit.isNull()) {
        outOfMemory();
        return;
    }
    const double ratio = double(mit.height()) / mit.width();
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 1024);
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    QSize content(contentWidth(), contentHeight());
    // A map flatter than the usable screen keeps its width: on 1280 x 1024 the limit is 964 / 1240
    // = 0.78, so a ratio of 0.65 at 512 wide gives a height of int(332.8 + 25) = 357. A taller map
    // keeps its height and gets its width from it.
    if (ratio < double(screen.height() - 60) / (screen.width() - 40))
        content.setHeight(int(ratio * content.width() + kStrip));
    else
        content.setWidth(int((content.height() - kStrip) / ratio));
    // The fitting resize is not the user's: it starts no second rebuild.
    InitReady = false;
    resize(content.width(), content.height() + bar);
    InitReady = true;
    // Drops a rebuild still pending, since this call does the work.
    resized_->stop();
    // Picture pixels per screen pixel: 1024 over 512 gives 2. qMax keeps a zero width from
    // dividing by zero.
    scale = double(mit.width()) / qMax(1, content.width());
    MapInit();
}

// ---- Stations and paths ---------------------------------------------------------------------------

void WinMap::DrawStation(const QString& stationLocator) {
    // Does nothing when no map is open; DrawPath() below behaves the same.
    if (WinMap* w = instance()) w->drawStation(stationLocator);
}

void WinMap::DrawPath(const QString& fromLocator, const QString& toLocator) {
    if (WinMap* w = instance()) w->drawPath(fromLocator, toLocator);
}

// Decides whether a pin stands to the right of its point instead of the left. h is the heading to
// the other station: 135 mirrors if 18 pixels are free on the right, 45 does not. Closer than 18
// pixels to the left edge it always mirrors, as there is no room on that side.
bool WinMap::mirrored(const QPoint& at, int h) const {
    return (((270 < h && h < 360) || (90 < h && h < 180)) && at.x() + 18 < contentWidth()) || at.x() < 18;
}

void WinMap::drawPin(const QPoint& at, bool red, bool mirror) {
    const QImage& pin = Picture(red ? (mirror ? QStringLiteral("Pin_Red_Mirror.bmp") : QStringLiteral("Pin_Red.bmp"))
                                    : (mirror ? QStringLiteral("Pin_Blue_Mirror.bmp") : QStringLiteral("Pin_Blue.bmp")));
    if (pin.isNull() || p2.isNull()) return;
    // The pixel of the pin picture that lands on the station. A mirrored pin has x = 0, so it
    // extends to the right of the point.
    const QPoint offset = red ? (mirror ? QPoint(0, 17) : QPoint(14, 17)) : (mirror ? QPoint(0, 15) : QPoint(16, 15));
    // Opens its own painter on p2, so a caller must not have another one active on it.
    QPainter g(&p2);
    g.drawImage(at - offset, pin);
}

// Starts a new layer, so earlier paths and labels vanish. An empty locator leaves only the own
// station's red pin, which is drawn last and lies over the blue one.
void WinMap::drawStation(const QString& stationLocator) {
    QImage layer = freshLayer();
    if (layer.isNull()) {
        outOfMemory();
        return;
    }
    p2 = layer;
    const QString own = ownLocator();
    // Pins go on whole degrees, cut towards zero: 9.5 becomes 9 and -0.5 becomes 0.
    const auto wholeDegrees = [this](const QString& locator) {
        const Coordinates c = degreesOf(locator);
        return Pixel(double(int(c.lat)), double(int(c.long_)));
    };
    if (!stationLocator.isEmpty()) {
        const QPoint at = wholeDegrees(stationLocator);
        drawPin(at, false, mirrored(at, Calculations::CalcHeading(stationLocator, own)));
    }
    const QPoint home = wholeDegrees(own);
    drawPin(home, true, !stationLocator.isEmpty() && mirrored(home, Calculations::CalcHeading(own, stationLocator)));
    CanPath->update();
}

// Draws the path by repeated halving: each pass puts a midpoint between all neighbours and paints
// it as one pixel. It adds to the present layer without clearing it and returns the number of
// passes, 0 if there is no layer.
int WinMap::drawPath(const QString& fromLocator, const QString& toLocator) {
    if (p2.isNull()) return 0;
    const auto passes = [this](QList<Coordinates>& points, const QColor& colour, Coordinates* middle) {
        int made = 0;
        // The first pair stands for all of them, because the starting points are evenly spaced and
        // halving keeps them so.
        while (made < kMostPasses && Calculations::CalcDistTwo(points[0], points[1]) > 10) {
            const int n = int(points.size()) - 1;
            for (int k = 1; k <= n; ++k) {
                // Each insertion shifts the rest by one, so the k-th pair is now at 2k - 2 and 2k
                // - 1. With A, B, C the first midpoint goes to 1, and B and C are then at 2 and 3.
                const int i = 2 * k - 1;
                const Coordinates m = Calculations::CalcMidPoint(points[i], points[i - 1]);
                if (n == 1 && middle) *middle = m;
                points.insert(i, m);
                const QPoint at = Pixel(m.lat, m.long_);
                // A midpoint may fall outside the layer; it still counts for the next pass but is
                // not painted.
                if (p2.rect().contains(at)) p2.setPixelColor(at, colour);
            }
            ++made;
        }
        return made;
    };
    const Coordinates a = degreesOf(fromLocator), b = degreesOf(toLocator);
    QList<Coordinates> points{a, b};
    Coordinates middle = a;
    int made = passes(points, QColor(255, 0, 0), &middle);
    // Above 8000 the long way round is drawn too, in another colour. It runs through the point
    // opposite the short path's middle, which is equally far from both ends.
    if (Calculations::CalcDistTwo(a, b) > 8000) {
        Coordinates j;
        // Half a turn, kept within 180: a middle at 10 gives -170, one at -30 gives 150.
        j.long_ = middle.long_ + 180 > 180 ? middle.long_ + 180 - 360 : middle.long_ + 180;
        j.lat = -middle.lat;
        QList<Coordinates> longPath{a, j, b};
        made += passes(longPath, QColor(200, 0, 230), nullptr);
    }
    CanPath->update();
    return made;
}

// A pixelSize of 0 keeps the window's own font. The box is the text's width plus 2 pixels on each
// side, and callers must measure with the same font to place it.
void WinMap::drawLabel(int left, int top, const QString& text, int pixelSize) {
    if (p2.isNull()) return;
    QPainter g(&p2);
    QFont f = font();
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    g.setFont(f);
    const int width = g.fontMetrics().horizontalAdvance(text) + 4;
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(243, 255, 231));
    g.drawRoundedRect(QRect(left, top, width, 16), 6, 6);
    g.setPen(QColor(20, 20, 20));
    g.drawText(left + 2, top + 13, text);
}

// Adds two blue pins and a label for the first to the present layer; the caller provides a fresh
// one. An empty second locator gives heading 0, so the first pin is mirrored only near the left
// edge.
void WinMap::DrawTwoStations(const QString& firstLocator, const QString& secondLocator) {
    const int h = secondLocator.isEmpty() ? 0 : Calculations::CalcHeading(firstLocator, secondLocator);
    const Coordinates c = degreesOf(firstLocator);
    const QPoint at = Pixel(double(int(c.lat)), double(int(c.long_)));
    const bool mirror = mirrored(at, h);
    drawPin(at, false, mirror);
    const QString text = firstLocator.left(4);
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text);
    const int base = mirror ? at.x() - 8 : at.x() - 16;
    // The label is textWidth + 4 wide, so this limit lets it end exactly at the right edge: 512 -
    // 4 - 30 = 478. If both limits clash, the right one wins.
    const int left = qMin(qMax(base, 2), contentWidth() - 4 - textWidth);
    int top = at.y() + 5;
    // A label that would pass the bottom goes above the point: in a height of 360, y = 350 gives
    // 355, which becomes 315.
    if (contentHeight() < top + 16) top -= 40;
    drawLabel(left, top, text, 0);
    if (!secondLocator.isEmpty()) {
        const Coordinates d = degreesOf(secondLocator);
        const QPoint second = Pixel(double(int(d.lat)), double(int(d.long_)));
        drawPin(second, false, mirrored(second, Calculations::CalcHeading(secondLocator, firstLocator)));
    }
    CanPath->update();
}

// With the command modifier a click marks a starting station in LocMemory. The next plain click
// measures from there and forgets it; without a mark it measures from the own station.
void WinMap::CanMap_MouseDown(QPoint at, bool command) {
    QImage layer = freshLayer();
    if (layer.isNull()) {
        outOfMemory();
        return;
    }
    p2 = layer;
    setProjection();
    const Coordinates where = Calculations::MercatorToCoord(at.x(), at.y());
    const QString clicked = Calculations::CalcLocator(where.long_, where.lat);
    if (command) {
        DrawTwoStations(clicked, QString());
        LocMemory = clicked;
        return;
    }
    // The text is made before the branches below, because one of them clears LocMemory.
    const QString from = LocMemory.isEmpty() ? ownLocator() : LocMemory;
    const QString text = clicked.left(4) + QLatin1Char(' ') + QString::number(Calculations::CalcDist(from, clicked)) +
                         unitSuffix();
    int size = 0;
    if (!LocMemory.isEmpty()) {
        drawPath(LocMemory, clicked);
        DrawTwoStations(LocMemory, clicked);
        LocMemory.clear();
        size = 12;
    } else {
        // The station comes first here, since drawStation() replaces the layer and would wipe out
        // a path already drawn.
        drawStation(clicked);
        drawPath(ownLocator(), clicked);
    }
    QFont f = font();
    // Must be the size that drawLabel() gets below, or the label's limit at the right edge would
    // be wrong.
    if (size) f.setPixelSize(size);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text);
    const int left = qMin(qMax(at.x() - 26, 2), contentWidth() - 4 - textWidth);
    const int top = contentHeight() < at.y() + 22 ? at.y() - 34 : at.y() + 6;
    drawLabel(left, top, text, size);
    CanPath->update();
}

// The projection is set again on each move, as another map may have changed the shared values
// since.
void WinMap::CanMap_MouseMove(QPoint at) {
    setProjection();
    const Coordinates where = Calculations::MercatorToCoord(at.x(), at.y());
    StaticLocator->setText(Calculations::CalcLocator(where.long_, where.lat).left(4));
}

// ---- Handlers -------------------------------------------------------------------------------------

void WinMap::BevelNow_Action() {
    // Runs on a click, when isChecked() already tells the new state. The button's text names what
    // the next click will do.
    const QDateTime now = OwnStation::current().UtcNow();
    if (BevelNow->isChecked()) {
        PopDay->setCurrentIndex(now.date().day() - 1);
        PopMonth->setCurrentIndex(now.date().month() - 1);
        PopHour->setCurrentIndex(now.time().hour());
        PopMinute->setCurrentIndex(now.time().minute());
        for (QComboBox* pop : {PopMonth, PopDay, PopMinute, PopHour})
            pop->show();
        BevelNow->setText(QStringLiteral("Now"));
        // Must come after the popups are set: each index that changes calls Pop_Change(), which
        // starts the timer. Stopping it here delays the redraw until the user picks something.
        TimerMap->stop();
    } else {
        for (QComboBox* pop : {PopMonth, PopDay, PopMinute, PopHour})
            pop->hide();
        BevelNow->setText(QStringLiteral("Set"));
        // Undoes the single-shot mode of Pop_Change(), without which the live map would be drawn
        // once and then stand still.
        TimerMap->setSingleShot(false);
        TimerMap->setInterval(1000);
        TimerMap->start();
    }
}

// Each change restarts the one-second wait, so several quick choices lead to one redraw.
// Single-shot, because a chosen moment does not move on.
void WinMap::Pop_Change() {
    if (!BevelNow->isChecked()) return;
    cancel();
    TimerMap->setSingleShot(true);
    TimerMap->setInterval(1000);
    TimerMap->start();
}

bool WinMap::Event_KeyDown(const QString& key) {
    // Character 27 is Escape: it clears paths and labels but leaves LocMemory as it is.
    if (key == QString(QChar(27))) drawStation(QString());
    return false;
}

// The result of Event_KeyDown() is not used; the key goes on to QMainWindow in either case.
void WinMap::keyPressEvent(QKeyEvent* event) {
    Event_KeyDown(FormEvents::keyText(event));
    QMainWindow::keyPressEvent(event);
}

void WinMap::RestoreBounds() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->GetWindow(QStringLiteral("WinMap"), this);
}

void WinMap::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const QImage& mit = Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    if (mit.isNull()) {
        outOfMemory();
        return;
    }
    // Limits the content to the largest area of the map's proportions within the screen less 40
    // and 60 pixels: 1280 x 1024 and a ratio of 0.65 give 1240 x 806.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const double a = s->size().height() - 60, b = s->size().width() - 40;
        const double ratio = double(mit.height()) / mit.width();
        centralWidget()->setMaximumSize(ratio < a / b ? QSize(int(b), int(ratio * b)) : QSize(int(a / ratio), int(a)));
    }
    // Opening fits the map as a resize does: the scale comes from the width.
    InitReady = true;
    // Called directly instead of through the timer, so that a failure shows in closedAtOpen_
    // before the colours are set.
    Event_Resized();
    if (closedAtOpen_) return; // closed for want of its pictures
    if (App* app = App::instance()) app->SetColours(this);
}

// Saves the bounds under the key that RestoreBounds() reads. The computation is then cancelled,
// because the window lives on until its deferred deletion and a queued slice could still run.
void WinMap::closeEvent(QCloseEvent* event) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinMap"), this);
    prefs.Save();
    cancel();
    QMainWindow::closeEvent(event);
}

namespace {
// Run for its side effect when statics are set up; the size is the content size of the design.
const bool menuItems = WinMap::AddMenuItems(ToolFrame{ToolFrame::All, QSize(512, 360)});
} // namespace
