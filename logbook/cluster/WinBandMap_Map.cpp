// The master band map's window, its map page (scale, mark, spots, clicks and hover, scrolling), its
// settings and its life: created hidden on first use, hidden on close unless the program quits.
#include "logbook/cluster/WinBandMap.h"

#include "common/platform/Clock.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/cluster/SpotTuning.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace BandMapLayout;

namespace {

QPointer<WinBandMap> gMap;

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

bool drawn(int band) {
    return band >= 1 && band <= 11;
}

double fieldKHz() {
    return MainWindow::ValueOf(MainWindow::FieldText(MainWindow::Field::QRG));
}

void deleteMap() {
    delete gMap.data();
}

const Resets::Registration kReset(QStringLiteral("WinBandMap"), &deleteMap);

using K = FormKind;
namespace F = FormFlag;

QWidget* makeStack(QWidget* parent) {
    auto* s = new QStackedWidget(parent);
    s->addWidget(new QWidget(s));
    s->addWidget(new QWidget(s));
    return s;
}
QWidget* makeCanvas(QWidget* parent) {
    return new BandMapCanvas(parent);
}
QWidget* makeTable(QWidget* parent) {
    return new QTreeWidget(parent);
}

// clang-format off
const FormDesign kWindow[] = {
    {.name = "PagePan", .kind = K::Custom, .rect = {0, 0, 280, 475}, .anchors = "L T R B", .create = &makeStack},
    {.name = "TimerRemove", .kind = K::Timer, .flags = F::Running, .value = 60000},
};
const FormDesign kMapPage[] = {
    {.name = "CanMap", .kind = K::Custom, .rect = {0, 0, 280, 421}, .anchors = "L T R B", .create = &makeCanvas},
    {.name = "PopTime", .kind = K::Popup, .rect = {10, 427, 85, 20}, .anchors = "R B", .tab = 0, .font = {11},
     .items = "Never\r2 min\r15 min\r30 min\r45 min\r60 min\r90 min\r120 min", .selected = 2},
    {.name = "StaticText2", .kind = K::Label, .rect = {10, 450, 85, 16}, .anchors = "R B", .font = {10},
     .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Remove after"},
    {.name = "PopPpK", .kind = K::Popup, .rect = {100, 427, 85, 20}, .anchors = "R B", .tab = 1, .font = {11},
     .items = "1 ppk\r2 ppk\r3 ppk\r4 ppk\r5 ppk\r7 ppk\r10 ppk\r15 ppk\r20 ppk\r30 ppk\r40 ppk", .selected = 2},
    {.name = "StaticText1", .kind = K::Label, .rect = {100, 450, 85, 16}, .anchors = "R B", .font = {10},
     .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Pixel per kHz"},
    {.name = "PushTable", .kind = K::PushButton, .rect = {195, 427, 75, 22}, .anchors = "R B", .tab = 2,
     .font = {11}, .text = "Table"},
};
const FormDesign kTablePage[] = {
    {.name = "ListTable", .kind = K::Custom, .rect = {0, 0, 280, 421}, .anchors = "L T R B", .create = &makeTable},
    {.name = "PushUpdate", .kind = K::PushButton, .rect = {10, 434, 75, 22}, .anchors = "L B", .font = {11},
     .flags = F::Hidden, .text = "Update"},
    {.name = "PushMap", .kind = K::PushButton, .rect = {195, 434, 75, 22}, .anchors = "R B", .tab = 0,
     .font = {11}, .text = "Map"},
};
// clang-format on

constexpr QSize kSize(280, 475);

} // namespace

// Closed by the quit: the settings are saved with the window.
void closeBandMapForQuit() {
    if (!gMap) return;
    gMap->closingForQuit_ = true;
    gMap->close();
    deleteMap();
}

namespace {
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinBandMap"),
                      {[](int) {
                           WinBandMap& m = WinBandMap::Get();
                           m.show();
                           m.raise();
                       },
                       [] { return gMap && gMap->isVisible(); }, &closeBandMapForQuit,
                       [] { return gMap && gMap->isOpenWindow(); }});
    return true;
}();
// The master band map stays for the program's life: Close only hides it, as Hide does.
const bool kMenuItems = WinBandMap::AddMenuItems(ToolFrame{}, {{"WindowsClose", [](WinBandMap& m, int) {
                                                                    m.hide();
                                                                    return true;
                                                                }}});
} // namespace

WinBandMap& WinBandMap::Get() {
    if (!gMap) gMap = new WinBandMap();
    return *gMap;
}

bool WinBandMap::Exists() {
    return gMap != nullptr;
}

WinBandMap* WinBandMap::IfOpen() {
    return gMap.data();
}

void WinBandMap::reset() {
    deleteMap();
}

WinBandMap::WinBandMap() {
    // The one window from here on: its first drawing redraws the visible additional maps, which
    // read this window's list.
    gMap = this;
    setObjectName(QStringLiteral("WinBandMap"));
    content = ClusterWindows::MakeContent(this, QStringLiteral("WinBandMapContent"), kSize, {64, 64});
    setWindowTitle(Localisations::Title_BandMap());

    const FormBinding windowBindings[] = {{"PagePan", PagePan}, {"TimerRemove", TimerRemove}};
    auto* form = new FormBuilder(content, kSize, this);
    form->buildWindow("WinBandMap", kWindow, windowBindings);
    QWidget* mapPage = PagePan->widget(0);
    QWidget* tablePage = PagePan->widget(1);
    mapPage->resize(kSize);
    tablePage->resize(kSize);
    const FormBinding mapBindings[] = {{"CanMap", CanMap},           {"PopTime", PopTime},
                                       {"StaticText2", StaticText2}, {"PopPpK", PopPpK},
                                       {"StaticText1", StaticText1}, {"PushTable", PushTable}};
    (new FormBuilder(mapPage, kSize, this))->buildWindow("WinBandMap", kMapPage, mapBindings);
    const FormBinding tableBindings[] = {
        {"ListTable", ListTable}, {"PushUpdate", PushUpdateButton}, {"PushMap", PushMap}};
    (new FormBuilder(tablePage, kSize, this))->buildWindow("WinBandMap", kTablePage, tableBindings);
    PagePan->setCurrentIndex(0);
    buildTable();

    CanMap->paintLayers = [this] { return PagePan->currentIndex() == 0; };
    CanMap->painted = [this] {
        App* app = App::instance();
        const QColor bg = app ? app->WinBGColour : QColor(243, 255, 231);
        if (content->palette().color(QPalette::Window) != bg) {
            QPalette p = content->palette();
            p.setColor(QPalette::Window, bg);
            content->setPalette(p);
        }
    };
    CanMap->mouseDown = [this](int x, int y, Qt::KeyboardModifiers m) { CanMap_MouseDown(x, y, m); };
    CanMap->mouseMove = [this](int x, int y) { CanMap_MouseMove(x, y); };
    CanMap->wheel = [this](int steps) { CanMap_MouseWheel(steps); };

    // Opening: bounds, lifetime, resolution, then the band of the main window.
    plist prefs(prefsFile());
    plistDict& d = *prefs.root;
    const bool storedBounds = d.Exists(QStringLiteral("WinBandMap"));
    d.GetWindow(QStringLiteral("WinBandMap"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    PopTime->setCurrentIndex(ValidIndex(d.GetInteger(QStringLiteral("BM_Time"), 2), PopTime->count(), 2));
    PopPpK->setCurrentIndex(
        ValidIndex(d.GetInteger(QStringLiteral("BM_PPK"), kDefaultPpkIndex), kPpkCount, kDefaultPpkIndex));
    ppk = PpkOf(PopPpK->currentIndex());
    connect(PopPpK, &QComboBox::currentIndexChanged, this, [this] { PopPpK_Change(); });
    connect(PushTable, &QPushButton::clicked, this, [this] { PushTable_Action(); });
    connect(PushMap, &QPushButton::clicked, this, [this] { PushMap_Action(); });
    connect(PushUpdateButton, &QPushButton::clicked, this, [this] { PushUpdate(); });
    connect(TimerRemove, &QTimer::timeout, this, [this] { TimerRemove_Action(); });
    DrawScale();
}

WinBandMap::~WinBandMap() = default;

void WinBandMap::saveSettings() {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& d = *prefs.root;
    d.SetWindow(QStringLiteral("WinBandMap"), this);
    d.SetInteger(QStringLiteral("BM_Time"), PopTime->currentIndex());
    d.SetInteger(QStringLiteral("BM_PPK"), PopPpK->currentIndex());
    prefs.Save();
}

void WinBandMap::closeEvent(QCloseEvent* e) {
    App* app = App::instance();
    if (closingForQuit_ || (app && app->appquitt)) {
        saveSettings();
        e->accept();
        return;
    }
    e->ignore();
    hide();
}

void WinBandMap::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    DrawSpots();
}

void WinBandMap::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The mark follows the frequency only while the map shows; showing catches up with it.
    DrawTRX();
}

// ---- Scale, mark, spots ---------------------------------------------------------------------------

BandMapCanvas::Scale WinBandMap::ScaleOf(int band, int ppk, int width) {
    BandMapCanvas::Scale s;
    s.exists = true;
    s.band = band;
    s.ppk = std::max(1, ppk);
    for (int i = 0; i < 4; ++i)
        s.edges[i] = DXCC::qrg[band][i + 1];
    s.range = BandRange(s.edges[0], s.edges[3]);
    s.height = LayerHeight(s.range, s.ppk);
    s.width = width;
    return s;
}

void WinBandMap::PlaceOn(BandMapCanvas* canvas, std::vector<DxSpot>& list, int gapPpk, int width,
                         std::vector<int>& scratch) {
    const BandMapCanvas::Scale& s = canvas->scale;
    Placement placed = Place(list, s.band, s.range.origin, s.ppk, gapPpk, width, scratch);
    BandMapCanvas::Spots& out = canvas->spots;
    out.exists = true;
    out.width = width;
    out.edgeLines = placed.edgeLines;
    out.calls.resize(placed.marks.size());
    out.colours.resize(placed.marks.size());
    for (std::size_t k = 0; k < placed.marks.size(); ++k) {
        const DxSpot& spot = list[std::size_t(placed.marks[k].index)];
        out.calls[k] = spot.callsign;
        out.colours[k] = spot.spotcolor;
    }
    out.marks = std::move(placed.marks);
}

void WinBandMap::DrawScale() {
    active_xBand = DXCC::QRGtoxBand(fieldKHz());
    CanMap->PicturesTop = 0;
    if (!drawn(active_xBand)) return;
    plist prefs(prefsFile());
    const int stored = prefs.root->GetInteger(QStringLiteral("PpkIndexMasterOnBand_%1").arg(active_xBand),
                                              kDefaultPpkIndex);
    const int index = ValidIndex(stored, kPpkCount, kDefaultPpkIndex);
    if (PopPpK->currentIndex() != index) {
        // The change handling stores the index, takes the resolution and draws the band.
        PopPpK->setCurrentIndex(index);
        return;
    }
    ppk = PpkOf(index);
    setWindowTitle(Localisations::Title_BandMap() + QLatin1Char(' ') + DXCC::XtoMband(active_xBand));
    CanMap->scale = ScaleOf(active_xBand, ppk, width());
    CanMap->spots = {};
    CanMap->hasMarker = false;
    DrawTRX();
    DrawSpots();
}

void WinBandMap::PopPpK_Change() {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetInteger(QStringLiteral("PpkIndexMasterOnBand_%1").arg(active_xBand), PopPpK->currentIndex());
    prefs.Save();
    ppk = PpkOf(PopPpK->currentIndex());
    DrawScale();
}

void WinBandMap::DrawTRX() {
    if (!isVisible() || PagePan->currentIndex() != 0) return;
    const double field = fieldKHz();
    active_xBand = DXCC::QRGtoxBand(field);
    if (!drawn(active_xBand) || !CanMap->scale.exists || CanMap->scale.band != active_xBand) return;
    const double trx = MainWindow::TrxQRG();
    const BandMapCanvas::Scale& s = CanMap->scale;
    CanMap->marker = MarkerOf(trx, DXCC::QRGtoxBand(trx), field, active_xBand, s.range.origin, s.ppk, s.height);
    CanMap->hasMarker = true;
    CanMap->PicturesTop = KeepInView(CanMap->PicturesTop, CanMap->marker.y, CanMap->height());
    CanMap->update();
}

void WinBandMap::DrawSpots() {
    if (drawn(active_xBand) && CanMap->scale.exists && CanMap->scale.band == active_xBand)
        PlaceOn(CanMap, dx.forPlacement(), PpkOf(PopPpK->currentIndex()), width(), scratch_);
    CanMap->update();
    for (const auto& map : WinAddBandMap::all())
        if (map->isVisible()) map->DrawSpots();
}

void WinBandMap::SpotsChanged() {
    if (held_ > 0) {
        changedWhileHeld_ = true;
        return;
    }
    DrawSpots();
    if (TableShowing()) PushUpdate();
}

WinBandMap::Batch::~Batch() {
    if (--held_ > 0) return;
    if (WinBandMap* map = IfOpen(); map && map->changedWhileHeld_) {
        map->changedWhileHeld_ = false;
        map->SpotsChanged();
    }
}

void WinBandMap::TimerRemove_Action() {
    const int minutes = LifetimeMinutes(PopTime->currentIndex());
    if (minutes <= 0) return;
    const MainWindowFace* w = MainWindow::Face();
    Sweep(dx, SortArray, CutOff(Clock::now(), w ? w->UTCOffset : 0, minutes));
    if (TableShowing()) PushUpdate();
    DrawSpots();
    if (isVisible()) CanMap->repaint();
}

// ---- Clicks, hover, wheel -------------------------------------------------------------------------

void WinBandMap::MapClick(bool master, const std::vector<DxSpot>& list, int band, int ppk, int top, int x, int y,
                          Qt::KeyboardModifiers modifiers) {
    const int layerY = y - top;
    if (modifiers & Qt::ControlModifier) {
        const int hit = HitTest(list, band, x, layerY);
        if (hit < 0) return;
        WinBandMap& m = Get();
        // An additional map names the spot by call and band: the master may have changed since its copy.
        const int at = master ? hit : BandMapEntry::Find(m.dx, list[std::size_t(hit)].callsign, band);
        if (at < 0 || at >= int(m.dx.size())) return;
        m.dx.erase(m.dx.entries().begin() + at);
        if (at < int(m.SortArray.size())) m.SortArray.erase(m.SortArray.begin() + at);
        m.SpotsChanged();
        return;
    }
    if (!drawn(band)) return;
    double f = ClickFrequency(DXCC::qrg[band][1], ppk, layerY);
    MainWindowFace* w = MainWindow::Face();
    QString line;
    if (const int hit = HitTest(list, band, x, layerY); hit >= 0 && w) {
        const DxSpot s = list[std::size_t(hit)];
        MainWindow::Get<WinMain_Entry>()->TakeCall(s.callsign);
        if (master) FLdigi::FldigiCommand.append(QStringLiteral("SendCallsign"));
        line = s.fullspot;
        f = s.qrg;
        w->EditCall->setFocus();
        if (master) {
            MainWindow::CallFieldLeft();
            if (MainWindow::Mark(QStringLiteral("LogSpeakcallcheckresults"))) MainWindow::CheckIfNew();
        }
        MainWindow::Widget()->show();
        MainWindow::Widget()->raise();
        if (App* app = App::instance()) app->WinMainIsHidden = false;
    }
    const QString m = DXCC::QRGtoMode(f);
    QString rig = m;
    if (w && !w->QSOedit) {
        const ClickMode mode = ModeFor(m, line);
        rig = mode.rig;
        WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>();
        entry->TakeQRG(Khz(f));
        entry->TakeMode(mode.field, true);
    }
    SpotTuning::TuneToSpot(f, rig);
}

void WinBandMap::MapHover(BandMapCanvas* canvas, const std::vector<DxSpot>& list, int band, int top, int x,
                          int y) {
    const int hit = HitTest(list, band, x, y - top);
    if (hit >= 0) {
        canvas->setToolTip(list[std::size_t(hit)].fullspot);
        canvas->setCursor(Qt::PointingHandCursor);
    } else {
        canvas->setToolTip(QString());
        canvas->setCursor(Qt::ArrowCursor);
    }
}

void WinBandMap::CanMap_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers) {
    MapClick(true, dx.entries(), active_xBand, ppk, CanMap->PicturesTop, x, y, modifiers);
}

void WinBandMap::CanMap_MouseMove(int x, int y) {
    MapHover(CanMap, dx.entries(), active_xBand, CanMap->PicturesTop, x, y);
}

void WinBandMap::CanMap_MouseWheel(int steps) {
    if (!CanMap->scale.exists) return;
    CanMap->PicturesTop = Wheel(CanMap->PicturesTop, steps, content->height(), CanMap->scale.height);
    CanMap->update();
}
