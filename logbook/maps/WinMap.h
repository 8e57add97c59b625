#pragma once

#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"
#include "logbook/maps/MapShading.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>

#include <functional>

class FormBuilder;
class QKeyEvent;

// The gray-line world map: a Mercator map with the night side darkened in four steps for the
// current UTC time (recomputed every 5 minutes) or a chosen UTC date and time, the sun, and over it
// a transparent layer with the own station, the DX station, their great-circle paths and click
// measurements. The shading is computed in slices of columns between events, so the window keeps
// answering; a resize, a new chosen time or closing abandons a computation. One instance; it
// stores its bounds and its open flag (it reopens at start).
class WinMap final : public ToolWindow<WinMap>, public SingleWindow<WinMap> {
    Q_OBJECT
public:
    WinMap();
    ~WinMap() override;
    void Open() { Event_Open(); }
    // The stored bounds, before the window is first shown (Show).
    void RestoreBounds();
    // Makes and opens the window when there is none (nullptr when it could not draw its map and
    // closed), shows it and brings it to the front.
    static WinMap* Show();

    // The main window's requests: the station of the call it works on and the path to it, drawn
    // into the open map (nothing when none is open).
    static void DrawStation(const QString& stationLocator);
    static void DrawPath(const QString& fromLocator, const QString& toLocator);

    // ---- Controls ------------------------------------------------------------------------------
    QWidget *CanMap = nullptr, *CanPath = nullptr;
    QTimer* TimerMap = nullptr;
    QComboBox *PopMonth = nullptr, *PopDay = nullptr, *PopMinute = nullptr, *PopHour = nullptr;
    QToolButton* BevelNow = nullptr;
    QLabel* StaticLocator = nullptr;
    FormBuilder* form() const { return form_; }

    // ---- State ---------------------------------------------------------------------------------
    QImage p;  // the map layer: base map, shading, sun
    QImage p2; // the path layer: transparent where nothing is drawn
    double scale = 1;
    bool InitReady = false;
    QString LocMemory;
    // Raised by every abandonment; a computation whose number is behind stops at its next slice.
    int generation = 0;
    bool computing() const { return computing_; }

    // ---- Map -----------------------------------------------------------------------------------
    void MapInit();
    // Starts the shading of the current moment; it ends in slices later (nothing when abandoned).
    void Calculate();
    void TimerMap_Action();
    void Event_Resized();
    // Abandons a running computation.
    void cancel();

    // ---- Stations and paths --------------------------------------------------------------------
    void drawStation(const QString& stationLocator);
    // The dotted short path, and the long path beyond 8000 km; the number of passes made.
    int drawPath(const QString& fromLocator, const QString& toLocator);
    void DrawTwoStations(const QString& firstLocator, const QString& secondLocator);
    void CanMap_MouseDown(QPoint at, bool command);
    void CanMap_MouseMove(QPoint at);
    // Whether a pin at `at` whose station looks along heading `h` takes the mirrored form.
    bool mirrored(const QPoint& at, int heading) const;
    // The map pixel of a position (degrees), with this map's geometry.
    QPoint Pixel(double latitude, double longitude) const;

    // ---- Handlers ------------------------------------------------------------------------------
    void BevelNow_Action();
    void Pop_Change();
    bool Event_KeyDown(const QString& key);
    void Event_Open();

    // The full-size world-map pictures, sun and pins (read once from the data folder).
    static const QImage& Picture(const QString& name);
    // The moment the map shows now: UTC now, or the chosen date and time.
    QDateTime Moment() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildForm();
    void shadeSlice(int generation, int column);
    void publish(const QDateTime& moment);
    // No picture could be made: the message, and the window closes.
    void outOfMemory();
    QImage freshLayer() const;
    void drawPin(const QPoint& at, bool red, bool mirrored);
    void drawLabel(int left, int top, const QString& text, int pixelSize);
    void setProjection() const;
    int contentWidth() const;
    int contentHeight() const;

    FormBuilder* form_ = nullptr;
    QTimer* resized_ = nullptr;
    bool computing_ = false;
    bool closedAtOpen_ = false;
    QImage work_;
    QDateTime workMoment_;
    std::unique_ptr<MapShading::Shader> shader_;
};
