// Least stand-ins for what later subsystems provide; see Standins_App.h.
#include "Standins_App.h"

#include <QHash>
#include <QtMath>

namespace AppStandins {

QStringList requests;
bool bandMapExists = false, bandMapShown = false;
bool rttyPollActive = false;
bool sunDataVHFOpen = false;
QString sunDataVHFLink;

void request(const QString& what) {
    requests << what;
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

#if !__has_include("Calculations.h")
namespace Calculations {
QString GetGridBorder(const QString& locator) {
    const QString loc = locator.toUpper();
    auto corners = [](double south, double west, double dLat, double dLon) {
        auto p = [](double la, double lo) {
            return QString::number(la, 'g', 10) + ',' + QString::number(lo, 'g', 10);
        };
        return QStringList{p(south, west), p(south + dLat, west), p(south + dLat, west + dLon),
                           p(south, west + dLon), p(south, west)}
            .join(QLatin1Char('|'));
    };
    if (loc.size() == 4 && CheckLocatorIsValid(loc + QStringLiteral("LL"))) {
        const double lat = GetLat(loc + QStringLiteral("AA")) * 180 / M_PI - 1.0 / 48;
        const double lon = GetLong(loc + QStringLiteral("AA")) * 180 / M_PI - 1.0 / 24;
        return corners(lat, lon, 1, 2);
    }
    if (loc.size() == 6 && CheckLocatorIsValid(loc)) {
        const double lat = GetLat(loc) * 180 / M_PI - 1.0 / 48;
        const double lon = GetLong(loc) * 180 / M_PI - 1.0 / 24;
        return corners(lat, lon, 1.0 / 24, 1.0 / 12);
    }
    return {};
}
} // namespace Calculations
#endif

#if !__has_include("DBModul.h")
namespace DBModul {
QHash<QString, QString> standinStatus;
QString GetDXCCInfo(const QString& key) {
    return standinStatus.value(key.toUpper());
}
} // namespace DBModul
#endif
