// SpotLists_StandIn: the spot and announcement windows, until their subsystem is built; they keep
// what the terminal gives them.
#include "logbook/cluster/SpotLists.h"

#include "common/platform/Clock.h"
#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"

#include <QTimeZone>

#include <memory>

namespace {
// Owns the one window: null until Get first runs and again after reset, which leaves references
// from earlier Get calls dangling.
std::unique_ptr<WinAnnDx> gAnnDx;
} // namespace

namespace {
const Resets::Registration kReset(QStringLiteral("SpotLists"), [] { WinAnnDx::reset(); });
} // namespace

WinAnnDx& WinAnnDx::Get() {
    if (!gAnnDx) {
        gAnnDx = std::make_unique<WinAnnDx>();
        // The order is fixed by index: EnterRows finds a band's caption at band + 1, after the
        // text and all-bands pages, so band 1 is "160m" at index 2.
        const char* const captions[] = {"Text View", "All", "160m", "80m", "40m", "30m", "20m",
                                        "17m",       "15m", "12m",  "10m", "6m",  "WWV", "Ann"};
        for (size_t i = 0; i < 14; ++i)
            gAnnDx->TabCaptions[i] = QLatin1String(captions[i]);
        if (App* app = App::instance()) app->WinDxAnnIsOpen = true;
    }
    return *gAnnDx;
}

bool WinAnnDx::Exists() {
    return gAnnDx != nullptr;
}

void WinAnnDx::reset() {
    gAnnDx.reset();
}

// Each entry starts with the colour as "#rrggbb", so red text "x" is kept as "#ff0000:x".
void WinAnnDx::AddText(const QString& text, const QColor& colour) {
    EditOut << colour.name() + u':' + text;
}

void WinAnnDx::RecalcTimesInCollector() {
    ++recalcs;
    // The UTC clock: the local clock minus the main window's UTC offset.
    App* app = App::instance();
    WinMain* w = app ? app->mainWindow() : nullptr;
    const QDateTime now = Clock::now();
    // The local date and time are relabelled as UTC unconverted, then the offset in minutes is
    // taken off: 14:30 with offset 120 gives 12:30. Without a main window the offset is 0.
    const QDateTime utc =
        QDateTime(now.date(), now.time(), QTimeZone::utc()).addSecs(-qint64(w ? w->UTCOffset : 0) * 60);
    SpotRows::RecalcTimes(ListCollector, utc);
    // Starts at 1 because EnterRows fills no list for band 0.
    for (size_t b = 1; b < ListBandCollector.size(); ++b)
        SpotRows::RecalcTimes(ListBandCollector[b], utc);
}

void WinAnnDx::SortAllLists() {
    ++sorts;
    SpotRows::SortByAge(ListCollector, false);
    for (size_t b = 1; b < ListBandCollector.size(); ++b)
        SpotRows::SortByAge(ListBandCollector[b], true);
}
