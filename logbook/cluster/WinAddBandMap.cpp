#include "logbook/cluster/WinAddBandMap.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>

using namespace BandMapLayout;

namespace {

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

QWidget* makeCanvas(QWidget* parent) {
    return new BandMapCanvas(parent);
}

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "CanMap", .kind = K::Custom, .rect = {0, 0, 200, 430}, .anchors = "L T R B", .create = &makeCanvas},
    {.name = "PopBand", .kind = K::Popup, .rect = {10, 445, 80, 20}, .anchors = "L B", .tab = 0, .font = {12},
     .items = "160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r2m", .selected = 4},
    {.name = "PopPpK", .kind = K::Popup, .rect = {100, 445, 90, 20}, .anchors = "L B", .tab = 1, .font = {12},
     .items = "1 ppk\r2 ppk\r3 ppk\r4 ppk\r5 ppk\r7 ppk\r10 ppk\r15 ppk\r20 ppk\r30 ppk\r40 ppk", .selected = 0},
};
// clang-format on

constexpr QSize kSize(200, 475);

// Closed windows wait here until the next window opens or the maps are reset: a window cannot
// destroy itself inside its own close event.
std::vector<std::unique_ptr<WinAddBandMap>>& closed() {
    static std::vector<std::unique_ptr<WinAddBandMap>> list;
    return list;
}

bool drawn(int band) {
    return band >= 1 && band <= 11;
}

// The registry's "show": a new map for the band of the instance number (1 "160m" ... 11 "2m").
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinAddBandMap"),
                      {[](int instance) { WinAddBandMap::OpenFromMenu(instance - 1); },
                       [] { return !WinAddBandMap::all().empty(); }, &WinAddBandMap::reset});
    return true;
}();
const Resets::Registration kReset(QStringLiteral("WinAddBandMap"), &WinAddBandMap::reset);
const bool kMenuItems = WinAddBandMap::AddMenuItems(ToolFrame{});

} // namespace

WinAddBandMap& WinAddBandMap::Create() {
    closed().clear();
    auto& maps = all();
    maps.push_back(std::make_unique<WinAddBandMap>());
    return *maps.back();
}

WinAddBandMap& WinAddBandMap::OpenFromMenu(int bandIndex) {
    WinAddBandMap& m = Create();
    m.show();
    m.raise();
    m.PopBand->setCurrentIndex(ValidIndex(bandIndex, m.PopBand->count(), 4));
    // The window opens on 20 m: choosing 20 m again still takes the resolution stored for it.
    if (m.PopBand->currentIndex() == 4) m.PopBand_Change();
    return m;
}

void WinAddBandMap::reset() {
    // Taken out of the list first: a window's close looks itself up there.
    auto maps = std::move(all());
    all().clear();
    maps.clear();
    closed().clear();
}

WinAddBandMap::WinAddBandMap() {
    setObjectName(QStringLiteral("WinAddBandMap"));
    content = ClusterWindows::MakeContent(this, QStringLiteral("WinAddBandMapContent"), kSize, {64, 64});
    setWindowTitle(Localisations::Title_BandMap());
    const FormBinding bindings[] = {{"CanMap", CanMap}, {"PopBand", PopBand}, {"PopPpK", PopPpK}};
    auto* form = new FormBuilder(content, kSize, this);
    form->buildWindow("WinAddBandMap", kDesign, bindings);
    // Each new window a little below and right of the one before.
    const int k = int(all().size());
    move(50 + 20 * (k % 15), 50 + 20 * (k % 15));

    CanMap->mouseDown = [this](int x, int y, Qt::KeyboardModifiers m) {
        WinBandMap::MapClick(false, dx, active_xBand, ppk, CanMap->PicturesTop, x, y, m);
    };
    CanMap->mouseMove = [this](int x, int y) {
        WinBandMap::MapHover(CanMap, dx, active_xBand, CanMap->PicturesTop, x, y);
    };
    CanMap->wheel = [this](int steps) {
        if (!CanMap->scale.exists) return;
        CanMap->PicturesTop = Wheel(CanMap->PicturesTop, steps, content->height(), CanMap->scale.height);
        CanMap->update();
    };

    plist prefs(prefsFile());
    PopPpK->setCurrentIndex(
        ValidIndex(prefs.root->GetInteger(QStringLiteral("BM_PPK"), kDefaultPpkIndex), kPpkCount, kDefaultPpkIndex));
    ppk = PpkOf(PopPpK->currentIndex());
    connect(PopBand, &QComboBox::currentIndexChanged, this, [this] { PopBand_Change(); });
    connect(PopPpK, &QComboBox::currentIndexChanged, this, [this] { PopPpK_Change(); });
    DrawScale();
    if (App* app = App::instance()) app->SetColours(this);
}

WinAddBandMap::~WinAddBandMap() = default;

void WinAddBandMap::PopBand_Change() {
    active_xBand = PopBand->currentIndex() + 1;
    DrawScale();
    plist prefs(prefsFile());
    const int index = ValidIndex(
        prefs.root->GetInteger(QStringLiteral("PpkIndexOnBand_%1").arg(active_xBand), kDefaultPpkIndex), kPpkCount,
        kDefaultPpkIndex);
    PopPpK->setCurrentIndex(index);
}

void WinAddBandMap::PopPpK_Change() {
    ppk = PpkOf(PopPpK->currentIndex());
    DrawScale();
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetInteger(QStringLiteral("PpkIndexOnBand_%1").arg(active_xBand), PopPpK->currentIndex());
    prefs.Save();
}

void WinAddBandMap::DrawScale() {
    CanMap->PicturesTop = 0;
    if (!drawn(active_xBand)) return;
    setWindowTitle(Localisations::Title_BandMap() + QLatin1Char(' ') + DXCC::XtoMband(active_xBand));
    CanMap->scale = WinBandMap::ScaleOf(active_xBand, ppk, width());
    CanMap->spots = {};
    DrawSpots();
}

void WinAddBandMap::DrawSpots() {
    if (drawn(active_xBand) && CanMap->scale.exists) {
        // A fresh copy of the master's spots of this band, in the master's order (reading the
        // list creates the master when there is none). Only they are drawn and hit; a removal names
        // the master's spot by call and band, so the copy needs no others.
        const std::vector<DxSpot>& master = WinBandMap::Get().dx.entries();
        std::size_t n = 0;
        for (const DxSpot& s : master)
            n += s.xband == active_xBand;
        dx.resize(n);
        std::size_t i = 0;
        for (const DxSpot& s : master) {
            if (s.xband != active_xBand) continue;
            DxSpot& c = dx[i++];
            c = s;
            c.x = 0;
            c.y = 0;
        }
        WinBandMap::PlaceOn(CanMap, dx, PpkOf(PopPpK->currentIndex()), width(), scratch_);
    }
    CanMap->update();
}

void WinAddBandMap::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    DrawSpots();
}

void WinAddBandMap::closeEvent(QCloseEvent* e) {
    e->accept();
    // Gone for good: out of the window list, destroyed once the close has run.
    auto& maps = all();
    for (auto it = maps.begin(); it != maps.end(); ++it) {
        if (it->get() != this) continue;
        closed().push_back(std::move(*it));
        maps.erase(it);
        break;
    }
}

