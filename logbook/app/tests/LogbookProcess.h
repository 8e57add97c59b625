#pragma once

// One logbook in a process of its own, the real program, with settings of an earlier run: a
// station log, the terminals 1 and 3 open with auto-connect on (to a node of the test's own), one
// band map open. What the program says on standard error is kept; the settings file is read back
// as it is on the disk.

#include "testing/TelnetNode.h"
#include "testing/TempXdg.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

class LogbookProcess {
public:
    // `nodePassword`: a password still in the settings' node entry (the start moves it into the
    // keyring); none by default.
    explicit LogbookProcess(const QString& nodePassword = {});
    ~LogbookProcess();
    LogbookProcess(const LogbookProcess&) = delete;
    LogbookProcess& operator=(const LogbookProcess&) = delete;

    // Start-up of a program built with the sanitizers takes a few seconds.
    static constexpr int kStartMs = 60000;

    // Starts the program on the offscreen platform (or `platform`), with `extra` in its environment.
    void start(const QProcessEnvironment& extra = {}, const QString& platform = QStringLiteral("offscreen"));
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    void signal(int number);
    bool endsWithin(int ms);
    // Its main window is up and the terminals have logged in to the node (bounded).
    bool upAndLoggedIn();
    // Ended by its quit with exit code 0; `early`: or by the signal itself, when it came before the
    // program took the signals (nothing was open then).
    bool endedCleanly(bool early = false) const;
    const QByteArray& said() const { return said_; }

    TelnetNode& node() { return node_; }
    const TempXdg& xdg() const { return xdg_; }
    static QString prefsFile();

    // The windows of the last run, as the settings file remembers them now.
    QStringList rememberedWindows() const;
    static QStringList windowsOfTheLastRun() {
        return {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinAddBandmapIsOpen_1"};
    }

private:
    TempXdg xdg_;
    QTemporaryDir runtime_;
    TelnetNode node_;
    QProcess process_;
    QByteArray said_;
};
