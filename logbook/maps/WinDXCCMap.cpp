/*
 * Shows the result of a log search as pins over a world map. The map lies in `p` and the pins in
 * `p2`, two pictures of equal size painted by two stacked layers, so a new search replaces only
 * the pins. `scale` ties everything together: Event_Resized fits the window to the map's aspect
 * and sets it, then MapInit and Search build the pictures with it. Opening takes the same path,
 * while later size changes reach it through a short timer.
 */
#include "logbook/maps/WinDXCCMap.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/maps/MapsFrame.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Search.h"
#include "logbook/maps/WinMap.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <numbers>

namespace {

// The initialiser runs at program start and registers the class under this name.
const bool registered = WinDXCCMap::Register(QStringLiteral("WinDXCCMap"));

using K = FormKind;
// DrawStation uses it to turn the radians of GetLat and GetLong into degrees.
constexpr double kDegrees = 180 / std::numbers::pi;
constexpr int kStrip = 60; // the filter rows under the map

// A picture of the window, painted at its own size (the marker layer lets the mouse through).
class Layer final : public QWidget {
public:
    // Only the address is kept, so the image must stay in place as long as the layer paints.
    // Assigning a new picture to the window's `p` or `p2` and calling update() is enough to change
    // what is shown.
    Layer(QWidget* parent, const QImage* picture)
        : QWidget(parent)
        , picture_(picture) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        // Before the first MapInit there is no picture and nothing is drawn.
        if (!picture_->isNull()) g.drawImage(0, 0, *picture_);
    }

private:
    const QImage* picture_;
};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "PopSearchfor", .kind = K::Popup, .rect = {12, 312, 128, 20}, .anchors = "L B", .font = {12}, .items = "Worked DXCCs\rConfirmed\rNot worked\rNot confirmed\rWkd but not cfd", .selected = 0},
    {.name = "PopMode", .kind = K::Popup, .rect = {154, 312, 70, 20}, .anchors = "L B", .font = {12}, .items = "All\rCW\rDigi\rPhone\rRTTY\rPSK\rPKT\rSSB\rFM\rAM\rSSTV\rFAX\rHELL", .selected = 0},
    {.name = "PopBand", .kind = K::Popup, .rect = {234, 312, 70, 20}, .anchors = "L B", .font = {12}, .items = "All\r-\r160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r-\r2m\r70cm\r23cm\r13cm\r9cm\r6cm\r3cm\r1.2cm\r-\r60m\r4m\r1.25m", .selected = 0},
    {.name = "PopQSL", .kind = K::Popup, .rect = {412, 312, 95, 20}, .anchors = "L B", .font = {12}, .flags = FormFlag::Disabled, .items = "Either\rPaper\rLotW\reQSL", .selected = 0},
    {.name = "StaticText3", .kind = K::Label, .rect = {23, 336, 100, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "Show", .colour = "000000"},
    {.name = "StaticText10", .kind = K::Label, .rect = {403, 336, 94, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "QSL by", .colour = "000000"},
    {.name = "StaticText6", .kind = K::Label, .rect = {155, 336, 55, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "Mode", .colour = "000000"},
    {.name = "StaticText7", .kind = K::Label, .rect = {230, 336, 62, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "Band", .colour = "000000"},
    {.name = "StaticText17", .kind = K::Label, .rect = {304, 336, 107, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "Power", .colour = "000000"},
    {.name = "PopPower", .kind = K::Popup, .rect = {315, 312, 84, 20}, .anchors = "L B", .font = {12}, .items = "All\rHigh\rMid\rQRP\r2xQRP\rQRPP", .selected = 0},
};
// clang-format on

} // namespace

WinDXCCMap::WinDXCCMap()
    : ToolWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("WinDXCCMap"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_TheWorld());
    QWidget* content = MapsFrame::Content(*this, QStringLiteral("WinDXCCMapContent"), QSize(512, 360), QColor(243, 255, 231));
    CanMap = new Layer(content, &p);
    CanMap->setObjectName(QStringLiteral("CanMap"));
    CanMap->setGeometry(0, 0, 512, 300);
    // As a child of CanMap it lies on top of the map and shares its coordinates, so a pin's pixel
    // is the same in both pictures.
    CanPath = new Layer(CanMap, &p2);
    CanPath->setObjectName(QStringLiteral("CanPath"));
    CanPath->setGeometry(0, 0, 512, 300);
    CanPath->setAttribute(Qt::WA_TransparentForMouseEvents);
    buildForm();
    content->setMinimumSize(64, 64);
    resize(512, 360 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    resized_ = new QTimer(this);
    resized_->setSingleShot(true);
    // Each further size change starts the 150 ms again, so the map is rebuilt after the last one.
    resized_->setInterval(150);
    connect(resized_, &QTimer::timeout, this, &WinDXCCMap::Event_Resized);
    // `activated` is sent for a user's choice only. The index changes PopSearchfor_Change makes in
    // PopQSL therefore start no extra search.
    connect(PopSearchfor, &QComboBox::activated, this, &WinDXCCMap::PopSearchfor_Change);
    for (QComboBox* pop : {PopMode, PopBand, PopPower, PopQSL})
        connect(pop, &QComboBox::activated, this, &WinDXCCMap::Search);
}

WinDXCCMap::~WinDXCCMap() = default;

void WinDXCCMap::buildForm() {
    form_ = new FormBuilder(centralWidget(), QSize(512, 360), this);
    const FormBinding bindings[] = {{"PopSearchfor", PopSearchfor}, {"PopMode", PopMode}, {"PopBand", PopBand},
                                    {"PopQSL", PopQSL},             {"PopPower", PopPower}};
    // Fills the five pop-up pointers by name; the constructor connects them afterwards.
    form_->buildWindow("WinDXCCMap", kDesign, bindings);
}

// Although const, this writes the scale into Calculations, where it is shared. The two calls must
// stay together, or the position is projected with another map's scale.
QPoint WinDXCCMap::Pixel(double latitude, double longitude) const {
    // This map's own projection values, set right before it projects.
    Calculations::SetMapScale(scale);
    // The casts cut the fraction off: 210.9 becomes 210.
    const Coordinates c = Calculations::CoordToMercator(latitude, longitude);
    return {int(c.long_), int(c.lat)};
}

void WinDXCCMap::outOfMemory() {
    MsgBox(Localisations::Msg_Insufficientmemorytodrawthemap());
    // The window has WA_DeleteOnClose, but Qt deletes it later from the event loop, so the members
    // are still there while the callers return.
    close();
}

// Both pictures are made in local images and assigned only after every check, so a failure leaves
// `p` and `p2` as they were.
void WinDXCCMap::MapInit() {
    const QImage& mit = WinMap::Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    // The picture drawn depends on the width, but the size below is taken from `mit` in both
    // cases. Search uses the same formula, which keeps the pins over their places.
    const QImage& base =
        centralWidget()->width() > 800 ? mit : WinMap::Picture(QStringLiteral("Weltkarte_Ohne.jpg"));
    // At scale 4, a picture 2000 pixels wide gives a map of 500.
    QImage map(int(mit.width() / scale), int(mit.height() / scale), QImage::Format_RGB32);
    QImage layer(map.size(), QImage::Format_ARGB32);
    if (mit.isNull() || base.isNull() || map.isNull() || layer.isNull()) {
        outOfMemory();
        return;
    }
    {
        // The block ends the painter before the image is handed to `p`; copying an image that is
        // still being painted on would force a deep copy.
        QPainter g(&map);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(QPoint(0, 0), map.size()), base);
    }
    layer.fill(Qt::transparent);
    p = map;
    p2 = layer;
    // Repainting CanMap also repaints CanPath, its child above it.
    CanMap->update();
}

void WinDXCCMap::DrawStation(const QString& locator, bool red) {
    // A painter cannot be opened on a null picture, so without a pin layer there is nothing to do.
    if (locator.isEmpty() || p2.isNull()) return;
    // The fraction is cut towards zero: 48.7 becomes 48 and -48.7 becomes -48.
    const int lat = int(Calculations::GetLat(locator) * kDegrees), lon = int(Calculations::GetLong(locator) * kDegrees);
    // The pin's top left corner goes 15 pixels above the projected point.
    const QPoint at = Pixel(lat, lon) - QPoint(0, 15);
    const QImage& pin =
        WinMap::Picture(red ? QStringLiteral("Pin_Red_Mirror.bmp") : QStringLiteral("Pin_Blue_Mirror.bmp"));
    if (pin.isNull()) {
        outOfMemory();
        return;
    }
    QPainter g(&p2);
    g.drawImage(at, pin);
    CanPath->update();
}

void WinDXCCMap::PopSearchfor_Change() {
    const int show = PopSearchfor->currentIndex();
    // Worked and Not worked ask nothing about a QSL, so its pop-up goes back to the first entry
    // and is locked.
    if (show == 0 || show == 2) {
        PopQSL->setEnabled(false);
        PopQSL->setCurrentIndex(0);
    } else {
        PopQSL->setEnabled(true);
    }
    // The two extra choices exist for Confirmed only. The count keeps them from being added again
    // when Confirmed is chosen twice.
    if (show == 1 && PopQSL->count() <= 4) PopQSL->addItems({QStringLiteral("Paper only"), QStringLiteral("LotW only")});
    if (show != 1 && PopQSL->count() > 4) {
        PopQSL->removeItem(4);
        // The first removal moves the former entry 5 to 4, so the same index is removed twice.
        PopQSL->removeItem(4);
        // An index of 4 or 5 must not outlive its entry, so the choice returns to "Either".
        PopQSL->setCurrentIndex(0);
    }
    Search();
}

void WinDXCCMap::Search() {
    const QImage& mit = WinMap::Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    // A new empty layer drops the pins of the last search. It needs the `scale` that Event_Resized
    // has set, the one MapInit used, to match the map's size.
    QImage layer(int(mit.width() / scale), int(mit.height() / scale), QImage::Format_ARGB32);
    if (mit.isNull() || layer.isNull()) {
        outOfMemory();
        return;
    }
    layer.fill(Qt::transparent);
    p2 = layer;
    CanPath->update();

    // A field that is not set below does not narrow the search; index 0 of each pop-up is "All".
    DBModul::SearchFilter filter;
    // Every QSO of the log counts, whatever its date.
    filter.from = QStringLiteral("0000-01-01 00:00:00");
    filter.to = QStringLiteral("9999-12-31 23:59:59");
    if (PopBand->currentIndex() > 0) filter.band = PopBand->currentText();
    const int power = PopPower->currentIndex();
    // Entries 1 and 2 become "High Power" and "Mid Power"; "QRP", "2xQRP" and "QRPP" are used as
    // they stand.
    if (power > 0) filter.power = PopPower->currentText() + (power <= 2 ? QStringLiteral(" Power") : QString());
    const int mode = PopMode->currentIndex();
    // Entry 5 is "PSK", searched with a trailing "*"; the other modes are passed by their own
    // text.
    if (mode == 5)
        filter.mode = QStringLiteral("PSK*");
    else if (mode > 0)
        filter.mode = PopMode->currentText();
    // The pop-up's index is cast straight to the enumeration, so the order of the entries in
    // kDesign must match it. An index of -1 becomes 0.
    const auto kind = static_cast<DBModul::DXCCKind>(qBound(0, PopSearchfor->currentIndex(), 4));
    // The upper limit is 5 because Confirmed adds entries 4 and 5.
    const auto qsl = static_cast<DBModul::QSLKind>(qBound(0, PopQSL->currentIndex(), 5));
    const DBModul::DXCCSearchResult found = DBModul::RunDXCCSearch(kind, qsl, filter);
    for (const QString& key : found.keys)
        DrawStation(DXCC::SearchForDXCC(key).Locator, false);
    if (DBModul::LogDatabase* db = DBModul::DBase()) db->Close();
}

// `ready_` is false until Event_Open has finished and while Event_Resized sets the size itself, so
// those changes do not start the timer. A content area lower than the strip gives the map height
// 0, not a negative one.
void WinDXCCMap::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const QSize area(centralWidget()->width(), qMax(0, centralWidget()->height() - kStrip));
    CanMap->setGeometry(QRect(QPoint(0, 0), area));
    CanPath->setGeometry(QRect(QPoint(0, 0), area));
    // One rebuild when the resizing has ended.
    if (ready_) resized_->start();
}

// Corrects the window's size first, then takes the scale from the corrected width, and only then
// builds the map and its pins. Any other order would draw for a width the window no longer has.
void WinDXCCMap::Event_Resized() {
    const QImage& mit = WinMap::Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    if (mit.isNull()) {
        outOfMemory();
        return;
    }
    const double a = double(mit.height()) / mit.width();
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 1024);
    // The screen's shape decides which side leads. With a = 0.5 on a 1920 x 1080 screen the limit
    // is 1020 / 1880 = 0.54, so the width leads: 800 wide gives 0.5 * 800 + 60 = 460 high. A map
    // with a = 0.6 follows the height: 660 high gives 600 / 0.6 = 1000 wide.
    QSize content(centralWidget()->width(), centralWidget()->height());
    // The map's aspect with the 60-pixel filter strip under it.
    if (a < double(screen.height() - 60) / (screen.width() - 40))
        content.setHeight(int(a * content.width() + kStrip));
    else
        content.setWidth(int((content.height() - kStrip) / a));
    // The resize below would otherwise start the timer, which would call this method again. The
    // old value is put back because the first call, from Event_Open, comes before the window is
    // ready.
    const bool was = ready_;
    ready_ = false;
    resize(content.width(), content.height() + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    ready_ = was;
    // Drops a rebuild that is still waiting, since it is done right here.
    resized_->stop();
    // A picture 2000 wide in a window of 500 gives 4 full-size pixels for each shown one. The
    // lower limit of 1 prevents a division by zero.
    scale = double(mit.width()) / qMax(1, content.width());
    MapInit();
    Search();
}

void WinDXCCMap::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->GetWindow(QStringLiteral("WinDXCCMap"), this);
    const QImage& mit = WinMap::Picture(QStringLiteral("Weltkarte_Mit.jpg"));
    if (mit.isNull()) {
        outOfMemory();
        return;
    }
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const double a = double(mit.height()) / mit.width();
        const double w = s->size().width() - 40, h = s->size().height() - 60;
        // Keeps the content within the screen less 40 by 60 pixels. With a = 0.5 on 1920 x 1080
        // the limit is 1880 x (940 + 60).
        centralWidget()->setMaximumSize(a < h / w ? QSize(int(w), int(a * w)) + QSize(0, kStrip)
                                                  : QSize(int(mit.width() / double(mit.height()) * h), int(h)));
    }
    // Opening fits the map as a resize does, and runs the first search.
    Event_Resized();
    // Set only after the first fit; from now on a size change by the user starts a rebuild.
    ready_ = true;
    if (App* app = App::instance()) {
        app->SetColours(this);
        // MapsFrame::Content gave the content area a palette of its own, so the window's new
        // colours have to be copied to it.
        centralWidget()->setPalette(palette());
    }
}

void WinDXCCMap::closeEvent(QCloseEvent* event) {
    // The bounds are read back under the same key by Event_Open.
    MapsFrame::StoreBounds(QStringLiteral("WinDXCCMap"), *this);
    QMainWindow::closeEvent(event);
}

namespace {
const bool menuItems = WinDXCCMap::AddMenuItems(ToolFrame{ToolFrame::All, QSize(512, 360)});
} // namespace
