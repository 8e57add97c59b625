#include "logbook/cluster/SpotWindowBuilder.h"

#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/SpotOutput.h"
#include "logbook/cluster/WinBandMap.h"

#include <QTimer>

#include <utility>

SpotWindowBuilder::SpotWindowBuilder(QObject* owner, std::function<void()> readOn)
    : owner_(owner)
    , readOn_(std::move(readOn)) {}

bool SpotWindowBuilder::holdForSpotWindow(const std::function<bool()>& reaches) {
    if (spotWindowWanted_) return true;
    if (WinAnnDx::Exists() || !reaches()) return false;
    spotWindowWanted_ = true;
    buildSoon();
    return true;
}

void SpotWindowBuilder::enterBandMap(const SpotAnalysis& a, const QDateTime& when, const QString& text) {
    if (WinBandMap::Exists() && mapWaiting_.empty()) {
        SpotOutput::EnterBandMap(a, when, text);
        return;
    }
    mapWaiting_.push_back([a, when, text] { SpotOutput::EnterBandMap(a, when, text); });
    buildSoon();
}

void SpotWindowBuilder::buildSoon() {
    if (buildScheduled_ || !owner_) return;
    buildScheduled_ = true;
    // Posted from a reader's turn, so it runs after the window has answered what came meanwhile;
    // one window a turn, and the reading it hands back to comes a turn later again.
    QTimer::singleShot(0, owner_.data(), [this] {
        buildScheduled_ = false;
        if (spotWindowWanted_) {
            spotWindowWanted_ = false;
            WinAnnDx::Get();
        } else if (!mapWaiting_.empty()) {
            const WinBandMap::Batch map;
            WinBandMap::Get();
            for (const std::function<void()>& enter : std::exchange(mapWaiting_, {}))
                enter();
        }
        if (busy())
            buildSoon();
        else
            readOn_();
    });
}
