#pragma once

// What the cluster's end-to-end benches start from: private settings, the application with a main
// window (own call and locator), the program's country data, a new log, a telnet node on 127.0.0.1
// as the chosen node with auto-connect, and the default terminal logged in, with the band map
// unless the bench wants the first spot to meet no spot window yet; or the packet-radio terminal
// on a TNC's port.

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/RunLoop.h"
#include "testing/TelnetNode.h"
#include "testing/TickGapWatch.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

class ClusterBenchSession {
public:
    explicit ClusterBenchSession(const QString& countryData) {
        DBModul::Reset();
        app.networkAvailable = [] { return true; };
        w.MyCall = QStringLiteral("DL1ABC");
        w.MyLocator = QStringLiteral("JO62QM");
        app.AdoptMainWindow(&w);
        DXCC::DXCCInitFrom(countryData, QString());
        DBModul::CreateDBFile(home.filePath(QStringLiteral("Log")));
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetBoolean("AutoConnect", true);
        p.root->child("Cluster")->SetString("0", QStringLiteral("Bench#127.0.0.1#%1##").arg(node.port()));
        p.root->SetInteger("ClusterIndex", 1);
        p.root->SetString("ClusterInitCmd", QStringLiteral("sh/dx/50"));
        p.Save();
    }
    ~ClusterBenchSession() {
        delete terminal;
        delete WinTNC::IfOpen();
        if (WinBandMap* m = WinBandMap::IfOpen()) delete m;
        app.AdoptMainWindow(nullptr);
        DBModul::Reset();
    }
    ClusterBenchSession(const ClusterBenchSession&) = delete;
    ClusterBenchSession& operator=(const ClusterBenchSession&) = delete;

    // The default terminal, logged in; null when it did not log in.
    WinTerminal* open(bool withBandMap = true) {
        WinTerminal::setTimeScale(1);
        terminal = WinTerminal::OpenDefault();
        if (withBandMap) WinBandMap::Get();
        if (!terminal || !node.waitForReceived("sh/dx/50", 10000)) return nullptr;
        return terminal;
    }

    // The packet-radio terminal on the TNC at `port` (a pty's path); null when it did not open.
    WinTNC* openTnc(const QString& port) {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString("TNCPort", port);
        p.Save();
        app.WinMainIsOpen = true;
        return WinTNC::Show();
    }

    QTemporaryDir home;
    MenuBar1 bar;
    App app;
    WinMain w;
    TelnetNode node;
    WinTerminal* terminal = nullptr;
};

// The event loop's longest wait from the first spots on, which `send` hands a terminal whose DX
// spot window and band map are not built yet, until both windows are open and hold `spots` spots,
// their first paint included, and `alsoDone` holds when given: the counters longest_wait_ms,
// wait_ratio (beside the goal of 100 ms) and done.
inline void MeasureFirstSpots(benchmark::State& state, int spots, const std::function<bool()>& send,
                              const std::function<bool()>& alsoDone = {}) {
    TickGapWatch watch(1);
    watch.start();
    // The watch's first tick comes before the first spot: a gap is measured between two ticks.
    RunLoop::until([] { return false; }, 20);
    const bool sent = send();
    const auto arrived = [spots, &alsoDone] {
        return (!alsoDone || alsoDone()) && WinAnnDx::Exists() && WinBandMap::Exists() &&
               WinAnnDx::Get().ListCollector.ListCount() == spots &&
               WinBandMap::Get().dx.size() == size_t(spots) && WinAnnDx::Get().isVisible();
    };
    const bool done = sent && RunLoop::until(arrived, 30000);
    // What the windows do after their spots (their first paint, a deferred layout) still counts.
    RunLoop::until([] { return false; }, 300);
    watch.stop();
    const double longest = double(watch.longestGapMs());
    state.counters["longest_wait_ms"] = longest;
    state.counters["wait_ratio"] = longest / 100.0;
    state.counters["done"] = done ? 1 : 0;
}
