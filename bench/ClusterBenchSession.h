#pragma once

// What the cluster's end-to-end benches start from: private settings, the application with a main
// window (own call and locator), the program's country data, a new log, a telnet node on 127.0.0.1
// as the chosen node with auto-connect, and the default terminal logged in, with the band map
// unless the bench wants the first spot to meet no spot window yet.

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/TelnetNode.h"

#include <QTemporaryDir>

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

    QTemporaryDir home;
    MenuBar1 bar;
    App app;
    WinMain w;
    TelnetNode node;
    WinTerminal* terminal = nullptr;
};
