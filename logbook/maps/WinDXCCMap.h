#pragma once

#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QComboBox>
#include <QImage>
#include <QMainWindow>

class FormBuilder;
class QTimer;

// The DXCC map: a Mercator world map with a pin on every entity of one category of the open log
// (worked, confirmed, not worked, not confirmed, worked but not confirmed), narrowed by mode, band,
// power class and kind of QSL. The search runs when the window opens, after each resize and at
// every filter change. One instance; it stores only its bounds.
class WinDXCCMap final : public ToolWindow<WinDXCCMap>, public SingleWindow<WinDXCCMap> {
    Q_OBJECT
public:
    WinDXCCMap();
    ~WinDXCCMap() override;
    void Open() { Event_Open(); }

    QWidget *CanMap = nullptr, *CanPath = nullptr;
    QComboBox *PopSearchfor = nullptr, *PopMode = nullptr, *PopBand = nullptr, *PopQSL = nullptr,
              *PopPower = nullptr;
    FormBuilder* form() const { return form_; }

    QImage p, p2;
    double scale = 1;

    void MapInit();
    // One pin (blue, or red when asked) at the locator's whole-degree position; nothing for an
    // empty locator.
    void DrawStation(const QString& locator, bool red);
    void Search();
    void PopSearchfor_Change();
    void Event_Open();
    void Event_Resized();
    // The map pixel of a position (degrees), with this map's geometry.
    QPoint Pixel(double latitude, double longitude) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void outOfMemory();
    FormBuilder* form_ = nullptr;
    QTimer* resized_ = nullptr;
    bool ready_ = false;
};
