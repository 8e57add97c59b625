#pragma once

// The spot and announcement list windows as the cluster terminal reaches them: the DX announcement
// window with its WWV and announcement pages and its hidden spot list, the WWV/WCY and announcement
// windows, and the spoken announcements. Reaching a window creates it when it is not open.

#include "logbook/cluster/SkimmerFilter.h"
#include "logbook/cluster/SpotRows.h"
#include "logbook/cluster/WinAnnCall.h"
#include "logbook/cluster/WinAnnText.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class WinAnnDx {
public:
    static WinAnnDx& Get();
    static bool Exists();
    static void reset();

    QString TextWWV, TextAnn;
    // Page captions of TabPanel1 ("Text View", "All", the ten bands 160m to 6m, "WWV", "Ann") and
    // the page shown.
    std::array<QString, 14> TabCaptions{};
    int TabPanel1 = 1;
    SkimmerFilter::Rows ListDx;
    // The spots of all bands, and of band 1 to 10 (index 0 unused).
    SpotList ListCollector;
    std::array<SpotList, 11> ListBandCollector;
    // The mouse pointer is inside the window; the highlight of coloured text (0, 1 italic, 2 bold).
    bool MouseInList = false;
    int Style = 0;
    // Text added to the DX text view, with its colour ("#rrggbb:text").
    QStringList EditOut;
    void AddText(const QString& text, const QColor& colour);
    void RecalcTimesInCollector();
    void SortAllLists();
    // The removal timer's period and how often it was restarted.
    int TimerRemoveDXmsg = 60000;
    int removeTimerRestarts = 0, recalcs = 0, sorts = 0;
};
