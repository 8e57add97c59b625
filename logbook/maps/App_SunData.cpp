// The application object's solar-data items: the solar-data windows and the VHF banners.
#include "logbook/maps/App_SunData.h"

#include "logbook/app/App.h"

#include "common/platform/Notifier.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/Windows.h"
#include "logbook/maps/SolarPage.h"
#include "logbook/maps/WinSunDataVHF.h"
#include "logbook/texts/Localisations.h"

namespace {

// The solar-data items.
const bool registered = MenuTable<App>::add({
    {"WindowSunData", &App::menu_WindowSunData_Action},
    {"WindowSunDataPic", &App::menu_WindowSunDataPic_Action},
    {"Menu_SolarTerrestrialDataVHFNOAA", &App::menu_Menu_SolarTerrestrialDataVHFNOAA_Action},
    {"Menu_SolarTerrestrialDataVHFTromso", &App::menu_Menu_SolarTerrestrialDataVHFTromso_Action},
    {"Menu_SolarTerrestrialDataVHFDombas", &App::menu_Menu_SolarTerrestrialDataVHFDombas_Action},
});

} // namespace

App& App_SunData::app() {
    // The cast is valid because App inherits this part and the protected constructor and
    // destructor keep it from being created or destroyed on its own. A static_cast down to App
    // needs the full class, not the header's forward declaration, which is why App.h is included
    // here.
    return static_cast<App&>(*this);
}

// The window is shown only while the network is reported available; otherwise a message takes its
// place. The result is true either way, so a caller can't tell the two apart.
bool App_SunData::menu_WindowSunData_Action() {
    if (app().networkAvailable())
        Windows::Show(QStringLiteral("WinSunData"));
    else
        MsgBox(Localisations::Msg_Internetconnectionrequired());
    return true;
}

bool App_SunData::menu_WindowSunDataPic_Action() {
    Windows::Show(QStringLiteral("WinSunDataPic"));
    return true;
}

QString App_SunData::SolarVHFLink(const QString& kindex) const {
    // An empty kindex leaves the query off altogether, so the path stays /solar101vhf.php;
    // "tromso" makes it /solar101vhf.php?kindex=tromso.
    const QString query = kindex.isEmpty() ? QString() : QStringLiteral("?kindex=") + kindex;
    return SolarPage::Anchor(SolarBannerHost, QStringLiteral("/solar101vhf.php") + query);
}

namespace {
void setVHFLink(const QString& link) {
    WinSunDataVHF::SetLink(link);
}
} // namespace

bool App_SunData::menu_Menu_SolarTerrestrialDataVHFNOAA_Action() {
    // The empty kindex selects the NOAA variant, the one without a query.
    setVHFLink(SolarVHFLink(QString()));
    return true;
}
bool App_SunData::menu_Menu_SolarTerrestrialDataVHFTromso_Action() {
    setVHFLink(SolarVHFLink(QStringLiteral("tromso")));
    return true;
}
bool App_SunData::menu_Menu_SolarTerrestrialDataVHFDombas_Action() {
    setVHFLink(SolarVHFLink(QStringLiteral("dombas")));
    return true;
}
