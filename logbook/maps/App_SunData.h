#pragma once

// The application object's solar-data and map-window part: the open flags of the map windows, the
// banner provider and the items of the solar-data windows and the VHF banners. App inherits this
// part; its menu table is in App_SunData.cpp.

#include "logbook/app/Windows.h"

#include <QString>

class App;

class App_SunData {
public:
    // Asked of the windows' instances.
    OpenState WinSunIsOpen{"WinSunData"}, WinGraylineIsOpen{"WinGrayline"},
        WinGMLocatorViewIsOpen{"WinGMLocatorView"}, WinMapIsOpen{"WinMap"},
        WinGraylineSlotIsOpen{"WinGrayLineSlot"};
    // The solar banner provider's host, setting "SolarBannerHost".
    QString SolarBannerHost = QStringLiteral("www.hamqsl.com");

    bool menu_WindowSunData_Action();
    bool menu_WindowSunDataPic_Action();
    bool menu_Menu_SolarTerrestrialDataVHFNOAA_Action();
    bool menu_Menu_SolarTerrestrialDataVHFTromso_Action();
    bool menu_Menu_SolarTerrestrialDataVHFDombas_Action();

    // The VHF banner snippet for one of the three variants ("" NOAA, "tromso", "dombas").
    QString SolarVHFLink(const QString& kindex) const;

protected:
    App_SunData() = default;
    ~App_SunData() = default;

private:
    App& app();
};
