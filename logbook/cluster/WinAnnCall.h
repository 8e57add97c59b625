#pragma once

// A per-call spot window: the current spots of one watched call, one row per band and mode, aged
// like the DX spot window's lists; it closes itself when its last row has aged out. Each open one
// carries a number 1 to n; a new one takes the lowest free number and that number's stored bounds,
// and when one closes, the highest-numbered one glides into its place and takes its number.

#include "logbook/cluster/SpotListView.h"
#include "logbook/cluster/SpotRows.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QPropertyAnimation;
class QTimer;

class WinAnnCall final : public QMainWindow {
public:
    // The open windows, oldest first; creating one opens it.
    static std::vector<WinAnnCall*>& Open();
    static WinAnnCall& Create();
    // The lowest number not taken among `taken` (any order; numbers below 1 ignored).
    static int LowestFree(std::vector<int> taken);
    ~WinAnnCall() override;

    int idx = -1;
    SpotPaint paint;
    SpotList ListAnn;
    SpotListView* ListAnnView = nullptr;
    QTimer* TimerCollector = nullptr;
    static constexpr const char* kWidths = "0.7*,0.8*,0.5*,0*,2*,0*,0*,0.6*,0*,0,0*,0*,0*,0*";

    QString Title() const { return windowTitle(); }
    // After a spot went into ListAnn: sorts and scrolls by the list's sort state and shows it.
    void SpotAdded();
    void RecalcTimesInCollector();
    void SetQRG(int row, int list = 0);
    void ListAnn_Change();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    WinAnnCall();
    void scrollBySortState();
    QPointer<QPropertyAnimation> glide_;
};
