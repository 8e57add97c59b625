// Positions and locators shown on the globe view and on the map service.
#include "logbook/app/App.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/online/LookupViews.h"
#include "logbook/texts/Localisations.h"

#include <QUrl>
#include <QtMath>

namespace {

QString decimal(double v) {
    return QString::number(v, 'g', 10);
}

QString browserMapType(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("&t=m");
    case 1:
        return QStringLiteral("&t=k");
    case 2:
        return QStringLiteral("&t=h");
    case 3:
        return QStringLiteral("&t=p");
    default:
        return {};
    }
}

QString staticMapType(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("&maptype=map");
    case 1:
        return QStringLiteral("&maptype=satellite");
    case 2:
        return QStringLiteral("&maptype=hybrid");
    case 3:
        return QStringLiteral("&maptype=terrain");
    default:
        return {};
    }
}

QString encodedBorder(const QString& locator) {
    return QString::fromLatin1(QUrl::toPercentEncoding(Calculations::GetGridBorder(locator)));
}

} // namespace

void App::ShowInGoogleEarth(double latitude, double longitude, bool country) {
    int range = (country ? GEdistance : GECallDistance) * 1000;
    const int unit = winMain_ ? winMain_->DistancesIn : 0;
    if (unit == 1)
        range = int(range * 1.609344);
    else if (unit == 2)
        range = int(range * 1.852);
    ExternalActions::GoogleEarth(latitude, longitude, range, GEtilt, GEazimuth, GEspeed);
}

QString App::GoogleMapsAddress(double latitude, double longitude) const {
    return MapServiceURL + QStringLiteral("/maps?ie=UTF8&ll=") + decimal(latitude) + QLatin1Char(',') +
           decimal(longitude) + QStringLiteral("&z=") + QString::number(GMzoom) + browserMapType(GMViewMode);
}

void App::ShowInGoogleMaps(double latitude, double longitude) {
    if (!networkAvailable()) {
        MsgBox(Localisations::Msg_Internetconnectionrequired());
        return;
    }
    ExternalActions::openUrl(GoogleMapsAddress(latitude, longitude));
    ExternalActions::ActivateTalvor();
}

void App::ShowLocatorInGoogleMaps(const QString& locator, double latitude, double longitude) {
    if (!networkAvailable()) {
        MsgBox(Localisations::Msg_Internetconnectionrequired());
        return;
    }
    const QString tested = locator.size() == 4 ? locator + QStringLiteral("LL") : locator;
    const bool valid = Calculations::CheckLocatorIsValid(tested);

    if (GMViewWhere == 1) {
        const bool drawer = WinDrawerIsOpen;
        LookupWindow& target =
            drawer ? WinDrawer() : WinGMLocatorView();
        if (!drawer && !WinGMLocatorViewIsOpen) Windows::Show(QStringLiteral("WinGMLocatorView"));
        LookupViews::Show(target, LookupViews::Pane::Bounds);
        if (!valid) {
            const QString hex =
                QStringLiteral("%1").arg(HTMLBGColour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
            const QString page = QStringLiteral("<body bgcolor=\"#") + hex +
                                 QStringLiteral("\"> <html><h2>No Data</h2></html> </body>");
            if (drawer) target.caption = QStringLiteral("Grid Square");
            target.loadedHtml = page;
            LookupViews::Show(target, LookupViews::Pane::Map);
            return;
        }
        target.caption = locator;
        const QString width =
            QString::number(drawer ? qMin(640, target.viewSize.width()) : target.viewSize.width());
        const QString height =
            QString::number(drawer ? qMin(640, target.viewSize.height()) : target.viewSize.height());
        QString address = MapServiceURL;
        if (latitude != 0 || longitude != 0)
            address += QStringLiteral("/maps/api/staticmap?markers=") + decimal(latitude) + QLatin1Char(',') +
                       decimal(longitude) + QStringLiteral("&path=color:blue%7Cweight:5%7C");
        else
            address += QStringLiteral("/maps/api/staticmap?path=color:blue%7Cweight:5%7C");
        if (locator.size() == 4 || (locator.size() == 6 && ShowBothField)) {
            address += encodedBorder(locator.left(4));
            if (locator.size() == 6 && ShowBothField) {
                if (drawer)
                    address +=
                        QStringLiteral("&path=color:0xff0000ff%7Cweight:2%7C") + encodedBorder(locator);
                else
                    address += QStringLiteral("&path=color:0xff0000ff%7Cweight:3") +
                               QString::fromLatin1(QUrl::toPercentEncoding(
                                   QStringLiteral("|") + Calculations::GetGridBorder(locator)));
            }
        } else {
            address += encodedBorder(locator);
        }
        address += staticMapType(GMViewMode) + QStringLiteral("&sensor=false");
        target.url = address;
        target.loadedUrl = address + QStringLiteral("&size=") + width + QLatin1Char('x') + height;
        target.lat = latitude;
        target.long_ = longitude;
        LookupViews::Show(target, LookupViews::Pane::Map);
        return;
    }
    if (GMViewWhere == 0) {
        if (!valid) return;
        const int zoom = locator.size() == 4 ? 9 : 13;
        const double lat = Calculations::GetLat(tested) * 180 / M_PI;
        const double lon = Calculations::GetLong(tested) * 180 / M_PI;
        ExternalActions::openUrl(MapServiceURL + QStringLiteral("/maps?ie=UTF8&ll=") + decimal(lat) +
                                 QLatin1Char(',') + decimal(lon) + QStringLiteral("&z=") +
                                 QString::number(zoom) + browserMapType(GMViewMode));
    }
}
