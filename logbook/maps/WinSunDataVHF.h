#pragma once

#include "logbook/app/SingleWindow.h"
#include "logbook/maps/SolarWindow.h"

// The VHF solar-data banner, in the variant the Window menu chose, on black. One instance; it
// stores its bounds and is not reopened at start.
class WinSunDataVHF final : public SolarWindow, public SingleWindow<WinSunDataVHF> {
    Q_OBJECT
public:
    WinSunDataVHF();
    void Open() { Event_Open(); }
    void Event_Open();

    // The anchor the page centres (the chosen variant's banner).
    static QString link;
    // The menu's choice of a variant: the window is made when there is none (not raised when it
    // is), and a window already open shows the new banner at once.
    static void SetLink(const QString& anchor);

protected:
    QString PageColour() const override;
    QString Centre() const override;
    void closeEvent(QCloseEvent* event) override;
};
