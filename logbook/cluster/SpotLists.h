#pragma once

// The spot and announcement list windows as the cluster terminal reaches them: the DX announcement
// window with its WWV and announcement pages and its hidden spot list, the WWV/WCY and announcement
// windows, and the spoken announcements. Reaching a window creates it when it is not open.

#include "logbook/cluster/SkimmerFilter.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

class WinAnnDx {
public:
    static WinAnnDx& Get();
    static bool Exists();
    static void reset();

    QString TextWWV, TextAnn;
    // Page captions of TabPanel1 (pages 1 to 13; 12 is the WWV page, 13 the announcement page) and
    // the page shown.
    std::array<QString, 14> TabCaptions{};
    int TabPanel1 = 1;
    SkimmerFilter::Rows ListDx;
    // Text added to the DX text view, with its colour ("#rrggbb:text").
    QStringList EditOut;
    void AddText(const QString& text, const QColor& colour);
    void RecalcTimesInCollector();
    void SortAllLists();
    // The removal timer's period and how often it was restarted.
    int TimerRemoveDXmsg = 60000;
    int removeTimerRestarts = 0, recalcs = 0, sorts = 0;
};

namespace WinAnnWWV {
void AddText(const QString& text);
// While the window is a stand-in: what it was given.
extern QStringList texts;
} // namespace WinAnnWWV

namespace WinAnnAnn {
void AddText(const QString& text);
extern QStringList texts;
} // namespace WinAnnAnn
