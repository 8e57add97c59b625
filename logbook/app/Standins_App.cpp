// Least stand-ins for what later subsystems provide; see Standins_App.h.
#include "Standins_App.h"

#include "App.h"

namespace AppStandins {

QStringList requests;
bool bandMapExists = false, bandMapShown = false;
bool rttyPollActive = false;
bool sunDataVHFOpen = false;
QString sunDataVHFLink;

bool* openFlag(const QString& window) {
    App* app = App::instance();
    if (!app) return nullptr;
    static const std::pair<const char*, bool App::*> flags[] = {
        {"WinTerminal", &App::WinTerminalIsOpen},
        {"WinTNC", &App::WinTNCIsOpen},
        {"WinSpots", &App::WinSavedSpotsIsOpen},
        {"WinDrawer", &App::WinDrawerIsOpen},
        {"WinHTML", &App::WinHtmlIsOpen},
        {"WinAnnDx", &App::WinDxAnnIsOpen},
        {"WinSunData", &App::WinSunIsOpen},
        {"WinMap", &App::WinMapIsOpen},
        {"WinGrayline", &App::WinGraylineIsOpen},
        {"WinGrayLineSlot", &App::WinGraylineSlotIsOpen},
        {"WinTalk", &App::WinTalkIsOpen},
        {"WinCW", &App::WinCWisOpen},
        {"WinRTTY", &App::WinRTTYisOpen},
        {"WinK3", &App::WinK3IsOpen},
        {"WinGMLocatorView", &App::WinGMLocatorViewIsOpen},
        {"WinMedia", &App::WinMediaIsOpen},
        {"WinStates", &App::WinStatesIsOpen},
        {"WinCWrunner", &App::WinCWrunnerIsOpen},
        {"WinWeb", &App::WinWebIsOpen},
    };
    for (const auto& [name, flag] : flags)
        if (window == QLatin1String(name)) return &(app->*flag);
    return nullptr;
}

void request(const QString& what) {
    requests << what;
    static const QString show = QStringLiteral("show:");
    if (!what.startsWith(show)) return;
    const QString window = what.mid(show.size());
    if (window == QLatin1String("WinBandMap")) {
        bandMapExists = bandMapShown = true;
    } else if (bool* flag = openFlag(window)) {
        *flag = true;
    }
}

LookupWindow::LookupWindow(const QString& name)
    : objectName(name) {}

LookupWindow& WinDrawer() {
    static LookupWindow w(QStringLiteral("WinDrawer"));
    return w;
}
LookupWindow& WinHTML() {
    static LookupWindow w(QStringLiteral("WinHTML"));
    return w;
}
LookupWindow& WinGMLocatorView() {
    static LookupWindow w(QStringLiteral("WinGMLocatorView"));
    return w;
}

TerminalWindow::TerminalWindow() {
    setObjectName(QStringLiteral("WinTerminal"));
    setWindowTitle(QStringLiteral("Telnet DX-Cluster"));
    setGeometry(100, 100, 600, 400);
}

std::vector<std::unique_ptr<TerminalWindow>>& terminals() {
    static std::vector<std::unique_ptr<TerminalWindow>> list;
    return list;
}

AddBandMapWindow::AddBandMapWindow() {
    setObjectName(QStringLiteral("WinAddBandMap"));
    setWindowTitle(QStringLiteral("Band Map"));
    setGeometry(50, 50, 200, 600);
}

std::vector<std::unique_ptr<AddBandMapWindow>>& addBandMaps() {
    static std::vector<std::unique_ptr<AddBandMapWindow>> list;
    return list;
}

void reset() {
    requests.clear();
    terminals().clear();
    addBandMaps().clear();
    bandMapExists = bandMapShown = false;
    rttyPollActive = false;
    sunDataVHFOpen = false;
    sunDataVHFLink.clear();
    for (LookupWindow* w : {&WinDrawer(), &WinHTML(), &WinGMLocatorView()}) {
        w->HamQTHinfo = false;
        w->ListQrz.clear();
        w->caption.clear();
        w->url.clear();
        w->lat = w->long_ = 0;
        w->viewSize = QSize(500, 400);
        w->loadedUrl.clear();
        w->loadedHtml.clear();
    }
}

} // namespace AppStandins

#if !__has_include("TRCVR.h")
namespace TRCVR {
int TRXType2 = 0;
bool K3isConnected = false;
void PTTSwitch(bool on) {
    AppStandins::request(on ? QStringLiteral("TRCVR.PTTSwitch(True)")
                            : QStringLiteral("TRCVR.PTTSwitch(False)"));
}
void TXDeInit() {
    AppStandins::request(QStringLiteral("TRCVR.TXDeInit"));
}
void TXDeInit2() {
    AppStandins::request(QStringLiteral("TRCVR.TXDeInit2"));
}
} // namespace TRCVR
#endif

#if !__has_include("HamQTH.h")
namespace HamQTH {
bool HideWarning = false;
}
#endif
#if !__has_include("QRZ.h")
namespace QRZ {
bool HideWarning = false;
}
#endif

#if !__has_include("DXSpots.h")
namespace DXSpots {
void ImportDxSpots(const QString& file) {
    AppStandins::request(QStringLiteral("DXSpots.ImportDxSpots:") + file);
}
} // namespace DXSpots
#endif
