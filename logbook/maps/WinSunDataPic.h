#pragma once

#include "logbook/app/SingleWindow.h"
#include "logbook/maps/SolarWindow.h"

#include <QComboBox>

// One of twelve pictures of the sun from the solar-data image service, chosen in a pop-up that
// is remembered ("SunPicture"), on black. One instance; it stores its bounds and the choice.
class WinSunDataPic final : public SolarWindow, public SingleWindow<WinSunDataPic> {
    Q_OBJECT
public:
    WinSunDataPic();
    void Open() { Event_Open(); }
    void Event_Open();
    void PopSunPic_Change();

    QComboBox* PopSunPic = nullptr;
    // The chosen row's image code (its text up to the first tab).
    QString ImageType;

protected:
    QString PageColour() const override;
    QString Centre() const override;
    void closeEvent(QCloseEvent* event) override;
};
