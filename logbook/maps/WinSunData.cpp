// The three solar-data windows: the HF and VHF banners and the sun picture.
#include "logbook/maps/WinSunData.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/maps/SolarPage.h"
#include "logbook/maps/WinSunDataPic.h"
#include "logbook/maps/WinSunDataVHF.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QCloseEvent>

namespace {

using K = FormKind;

QWidget* makeView(QWidget* parent) {
    return new HTMLViewer(parent);
}

// clang-format off
const FormDesign kHF[] = {
    {.name = "HTMLView", .kind = K::Custom, .rect = {0, -1, 480, 172}, .anchors = "L T R B", .create = makeView},
    {.name = "TimerReload", .kind = K::Timer, .flags = FormFlag::Running, .value = 10},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 50},
};
const FormDesign kVHF[] = {
    {.name = "HTMLView", .kind = K::Custom, .rect = {0, 0, 460, 125}, .anchors = "L T R B", .create = makeView},
    {.name = "TimerReload", .kind = K::Timer, .flags = FormFlag::Running, .value = 10},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 50},
};
const FormDesign kPicture[] = {
    {.name = "PopSunPic", .kind = K::Popup, .rect = {38, 150, 188, 20}, .anchors = "L B", .tab = 2, .font = {10},
     .items = "mdi\t\t(Orange)\reit171\t(Blue)\reit195\t(Green)\reit284\t(Gold)\reit304\t(Red)\rvsm1\t\t(B&&W mag)\r"
              "vsm2\t\t(Red mag)\rsh\t\t(Orange mag)\rcorona\t(White light)\rc2\t\t(LASCO white light)\r"
              "c3\t\t(LASCO white light)\rmag\t\t(mag)",
     .selected = -1},
    {.name = "HTMLView", .kind = K::Custom, .rect = {0, 0, 480, 146}, .anchors = "L T R", .tab = 3, .create = makeView},
    {.name = "TimerReload", .kind = K::Timer, .flags = FormFlag::Running, .value = 6000},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 50},
};
// clang-format on

const bool registered = WinSunData::Register(QStringLiteral("WinSunData")) &&
                        WinSunDataVHF::Register(QStringLiteral("WinSunDataVHF")) &&
                        WinSunDataPic::Register(QStringLiteral("WinSunDataPic"));
const Resets::Registration kReset(QStringLiteral("WinSunDataVHF.link"), [] { WinSunDataVHF::link.clear(); });

} // namespace

// ---- HF -------------------------------------------------------------------------------------------

WinSunData::WinSunData()
    : SolarWindow(QStringLiteral("WinSunData"), QSize(480, 171), QColor(243, 255, 231), kHF) {
    HTMLView->LoadPage(QStringLiteral("Test"));
}

QString WinSunData::PageColour() const {
    const App* app = App::instance();
    return SolarPage::ColourText(app ? app->HTMLBGColour : QColor(Qt::white));
}

QString WinSunData::Centre() const {
    return SolarPage::Anchor(Host(), QStringLiteral("/solar101sc.php?bgcolor=orange&back=transparent"));
}

void WinSunData::Event_Open() {
}

void WinSunData::closeEvent(QCloseEvent* event) {
    storeBounds();
    SolarWindow::closeEvent(event);
}

// ---- VHF ------------------------------------------------------------------------------------------

QString WinSunDataVHF::link;

WinSunDataVHF::WinSunDataVHF()
    : SolarWindow(QStringLiteral("WinSunDataVHF"), QSize(460, 125), QColor(243, 255, 231), kVHF) {}

void WinSunDataVHF::SetLink(const QString& anchor) {
    WinSunDataVHF* w = instance();
    if (!w) Windows::Show(QStringLiteral("WinSunDataVHF"));
    link = anchor;
    // A variant chosen while the window is open shows at once.
    if (w) w->TimerReload->start(10);
}

QString WinSunDataVHF::PageColour() const {
    return QStringLiteral("#000000");
}

QString WinSunDataVHF::Centre() const {
    return link;
}

void WinSunDataVHF::Event_Open() {
}

void WinSunDataVHF::closeEvent(QCloseEvent* event) {
    storeBounds();
    SolarWindow::closeEvent(event);
}

// ---- Picture --------------------------------------------------------------------------------------

WinSunDataPic::WinSunDataPic()
    : SolarWindow(QStringLiteral("WinSunDataPic"), QSize(480, 174), QColor(0, 0, 0), kPicture) {
    PopSunPic = form()->control<QComboBox>(QStringLiteral("PopSunPic"));
    connect(PopSunPic, &QComboBox::currentIndexChanged, this, &WinSunDataPic::PopSunPic_Change);
    HTMLView->LoadPage(QStringLiteral("Test"));
}

void WinSunDataPic::PopSunPic_Change() {
    ImageType = PopSunPic->currentText().section(QLatin1Char('\t'), 0, 0);
    TimerReload->setInterval(10);
}

QString WinSunDataPic::PageColour() const {
    return QStringLiteral("#000000");
}

QString WinSunDataPic::Centre() const {
    return SolarPage::Anchor(Host(), QStringLiteral("/solar101pic.php?image=") + ImageType);
}

void WinSunDataPic::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    resize(width(), 174 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    // A stored row the pop-up does not have selects the first.
    const int row = prefs.root->GetInteger(QStringLiteral("SunPicture"), 0);
    PopSunPic->setCurrentIndex(row >= 0 && row < PopSunPic->count() ? row : 0);
}

void WinSunDataPic::closeEvent(QCloseEvent* event) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetInteger(QStringLiteral("SunPicture"), PopSunPic->currentIndex());
    prefs.root->SetWindow(QStringLiteral("WinSunDataPic"), this);
    prefs.Save();
    SolarWindow::closeEvent(event);
}
