#pragma once

// What the terminal window tests share: private folders, a recording notifier, the application
// object with a main window (the own call and QSO fields), an open log, a telnet node on 127.0.0.1
// whose node is row 1 of the terminal's node list, and timers at a hundredth of their periods.

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/cluster/tests/SpotTestSupport.h"
#include "testing/TelnetNode.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ClusterWindowTest : public ::testing::Test {
protected:
    static constexpr double kScale = 0.01;
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<WinMain> w;
    TelnetNode node;
    QStringList titles;

    void SetUp() override {
        DBModul::Reset();
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        app->networkAvailable = [] { return true; };
        w = std::make_unique<WinMain>();
        w->MyCall = QStringLiteral("DL1ABC");
        app->AdoptMainWindow(w.get());
        ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log"))).has_value());
        WinTerminal::setTimeScale(kScale);
    }
    void TearDown() override {
        for (WinTerminal* t : WinTerminal::Open())
            delete t;
        Resets::all();
        app->AdoptMainWindow(nullptr);
        w.reset();
        app.reset();
        bar.reset();
        DBModul::Reset();
    }

    QString prefsPath() const { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }

    // Settings before a terminal opens: the node as row 1, selected; auto-connect as given.
    void settings(bool autoConnect, const QByteArray& login = {}, const QByteArray& password = {},
                  const QString& initCmd = QStringLiteral("sh/dx/50")) {
        plist p(prefsPath());
        p.root->SetBoolean("AutoConnect", autoConnect);
        p.root->child("Cluster")->SetString("0",
                                            QStringLiteral("Test#127.0.0.1#%1#%2#%3")
                                                .arg(node.port())
                                                .arg(QString::fromUtf8(login), QString::fromUtf8(password)));
        p.root->SetInteger("ClusterIndex", 1);
        p.root->SetString("ClusterInitCmd", initCmd);
        p.Save();
    }

    WinTerminal* open() {
        WinTerminal* t = WinTerminal::OpenDefault();
        if (t)
            QObject::connect(t, &QWidget::windowTitleChanged, t,
                             [this](const QString& title) { titles << title; });
        return t;
    }

    static bool connected(WinTerminal* t) { return t->TCP->state() == QAbstractSocket::ConnectedState; }

    // The surroundings of real spot analysis: the program's country data, a log with a few QSOs,
    // the LoTW users given, the spot colours as the settings' defaults give them, and an own locator.
    void analyseSpots(const QStringList& lotwUsers) {
        ASSERT_TRUE(loadCountryData());
        logCheckQSOs();
        app->LoTW_Users = lotwUsers;
        const SpotOptions defaults;
        app->DXnotWkdDXCC = defaults.red;
        app->DXnotCfdDXCC = defaults.yellow;
        app->DXnotWkdSlot = defaults.blue;
        app->DXnotCfdSlot = defaults.green;
        app->DXunknownDXCC = defaults.magenta;
        app->DXannouncedStation = defaults.lightred;
        app->DXwkdStation = defaults.darkgreen;
        w->MyLocator = QStringLiteral("JO62QM");
    }
};
