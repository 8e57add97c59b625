#pragma once

// What the terminal window tests share: private folders, a recording notifier, the application
// object with a main window (the own call and QSO fields), an open log, a telnet node on 127.0.0.1
// whose node is row 1 of the terminal's node list, and timers at a hundredth of their periods.

#include "common/platform/Paths.h"
#include "logbook/cluster/tests/SpotTestSupport.h"
#include "testing/TelnetNode.h"
#include "testing/TestSession.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The windows are built in ClusterWindowTest.cpp: a test includes the headers of the windows it
// drives itself, so touching one rebuilds only its users; the main window is reached by its
// controls' names and the window kit (logbook/app/tests/kit/MainWindowKit.h), not by its form.
class App;
class MenuBar1;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class WinTerminal;

class ClusterWindowTest : public ::testing::Test {
protected:
    static constexpr double kScale = 0.01;
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<QMainWindow> w;
    TelnetNode node;
    QStringList titles;

    ClusterWindowTest();
    ~ClusterWindowTest() override;
    void SetUp() override;
    void TearDown() override;

    // A text field of the main window's form by its control's name ("EditCall").
    QLineEdit* field(const char* name) const;
    // The main window's DX pane, where the spots' lines are written.
    QPlainTextEdit* dxPane() const;

    QString prefsPath() const { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }

    // Settings before a terminal opens: the node as row 1, selected; auto-connect as given.
    void settings(bool autoConnect, const QByteArray& login = {}, const QByteArray& password = {},
                  const QString& initCmd = QStringLiteral("sh/dx/50"));

    WinTerminal* open();

    static bool connected(WinTerminal* t);

    // The surroundings of real spot analysis: the program's country data, a log with a few QSOs,
    // the LoTW users given, the spot colours as the settings' defaults give them, and an own locator.
    void analyseSpots(const QStringList& lotwUsers);
};
