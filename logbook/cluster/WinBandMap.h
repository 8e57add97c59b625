#pragma once

// The master band map: the spots of the main window's band drawn beside a frequency scale, with the
// transceiver's mark, and the all-bands table on its second page. It owns the program's one spot
// list. It is created hidden when first asked for (so the list collects spots from the first one
// on) and hides instead of closing, except when the program quits.

#include "common/ui/ToolWindow.h"
#include "logbook/cluster/BandMapCanvas.h"
#include "logbook/cluster/BandMapEntryList.h"
#include "logbook/cluster/DxSpot.h"

#include <QMainWindow>

#include <vector>

class FormLabel;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
struct QSO;

class WinBandMap : public ToolWindow<WinBandMap> {
public:
    // The one window, created hidden when there is none yet.
    static WinBandMap& Get();
    // Whether it has been created (asking does not create it).
    static bool Exists();
    static WinBandMap* IfOpen();
    // Closes it without saving: the next request creates it afresh.
    static void reset();
    ~WinBandMap() override;

    // The spot list: the spots and their frequencies, two parallel lists (BandMapEntry's rules).
    BandMapEntryList dx;
    std::vector<double> SortArray;
    // The band shown (1 to 11 are drawn; 0 until the first drawing) and the pixels per kHz, the
    // selected resolution's number from construction on.
    int active_xBand = 0;
    int ppk = 0;

    QWidget* content = nullptr;
    QStackedWidget* PagePan = nullptr;
    BandMapCanvas* CanMap = nullptr;
    QComboBox* PopTime = nullptr;
    QComboBox* PopPpK = nullptr;
    FormLabel* StaticText1 = nullptr;
    FormLabel* StaticText2 = nullptr;
    QPushButton* PushTable = nullptr;
    QPushButton* PushMap = nullptr;
    QPushButton* PushUpdateButton = nullptr; // hidden; PushUpdate() is what the writers call
    QTreeWidget* ListTable = nullptr;
    QTimer* TimerRemove = nullptr;

    int PicturesTop() const { return CanMap->PicturesTop; }

    // The band of the main window's frequency field: its stored resolution, the title, the scale,
    // then the mark and the spots.
    void DrawScale();
    // The transceiver's mark, kept in view (only while shown on the map page).
    void DrawTRX();
    // The spots of the shown band, then every visible additional map's.
    void DrawSpots();
    // After a writer changed the list: the spots redrawn, the table refreshed when it shows.
    void SpotsChanged();
    // While one lives, the changes are drawn once, when the last one ends: the spots of a reader's
    // turn are placed together (placing walks every spot of the band), not once a spot.
    class Batch {
    public:
        Batch() { ++held_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // The table rebuilt in place (scroll position kept), when shown on the table page.
    bool TableShowing() const;
    void PushUpdate();
    void PushTable_Action();
    void PushMap_Action();

    // The spots of a just-logged call take the worked colour; shown at once.
    void UpdateBandMap(const QSO& q);
    // The lifetime tick (every 60 s while the window exists).
    void TimerRemove_Action();

    void PopPpK_Change();
    void CanMap_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers);
    void CanMap_MouseMove(int x, int y);
    void CanMap_MouseWheel(int steps);

    // The click and hover of both kinds of map on their own list: `master` queues the call for
    // fldigi and runs the Tab analysis, and removes from its own list.
    static void MapClick(bool master, const std::vector<DxSpot>& list, int band, int ppk, int top, int x, int y,
                         Qt::KeyboardModifiers modifiers);
    static void MapHover(BandMapCanvas* canvas, const std::vector<DxSpot>& list, int band, int top, int x, int y);
    // The scale layer of band `band` at `ppk` for a window `width` wide.
    static BandMapCanvas::Scale ScaleOf(int band, int ppk, int width);
    // Places the spots of `list` for the canvas's scale and hands the marks to the canvas.
    static void PlaceOn(BandMapCanvas* canvas, std::vector<DxSpot>& list, int gapPpk, int width,
                        std::vector<int>& scratch);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    WinBandMap();
    void buildTable();
    void fillTable();
    void sortTable();
    void saveSettings();

    bool closingForQuit_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> scratch_;
    static inline int held_ = 0;
    bool changedWhileHeld_ = false;

    friend void closeBandMapForQuit();
};
