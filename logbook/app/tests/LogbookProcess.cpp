/*
 * Runs the real program as a child process against a private settings file and a telnet node
 * inside the test. The constructor writes the settings, start() launches the program from the test
 * binary's own folder, and the waiting methods then poll three things: the process state, the
 * collected standard error and the node's login flag. The constructor has to come first, as the
 * program reads its station log and cluster entry from the saved file at start-up.
 */
#include "logbook/app/tests/LogbookProcess.h"

#include "common/prefs/plist.h"
#include "logbook/db/DBModul.h"
#include "testing/WindowDriver.h"
#include "testing/SignalChild.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>

LogbookProcess::LogbookProcess(const QString& nodePassword) {
    EXPECT_TRUE(DBModul::CreateDBFile(xdg_.path(QStringLiteral("Station"))).has_value());
    const QString station = DBModul::DBase() ? DBModul::DBase()->file() : QString();
    // Only the path is needed: the log is closed here before the child opens the same file.
    DBModul::ClearDBase();
    plist p(prefsFile());
    p.root->SetString(QStringLiteral("LogName"), station);
    for (const char* key : {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinAddBandmapIsOpen_1", "AutoConnect"})
        p.root->SetBoolean(QLatin1String(key), true);
    p.root->child(QStringLiteral("Cluster"))
        ->SetString(QStringLiteral("0"),
                    QStringLiteral("Test#127.0.0.1#%1#DL1ABC#%2").arg(node_.port()).arg(nodePassword));
    p.root->SetInteger(QStringLiteral("ClusterIndex"), 1);
    p.Save();
}

LogbookProcess::~LogbookProcess() {
    // said_ is destroyed before process_, so the child must be gone before the members are.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

void LogbookProcess::start(const QProcessEnvironment& extra, const QString& platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Its links apart from those of the programs other tests run meanwhile.
    env.insert(QStringLiteral("TALVOR_LINK_FOLDER"), runtime_.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("talvor.platform.info=true"));
    // Inserted last, so a caller's value replaces a default of the same name set above.
    env.insert(extra);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&process_, &QProcess::readyReadStandardError, &process_,
                     [this] { said_ += process_.readAllStandardError(); });
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Talvor"));
    ASSERT_TRUE(process_.waitForStarted(kStartMs));
}

void LogbookProcess::signal(int number) {
    ASSERT_EQ(SignalChild(process_.processId(), number), 0);
}

bool LogbookProcess::endsWithin(int ms) {
    return WindowDriver::waitUntil([this] { return !running(); }, ms);
}

bool LogbookProcess::upAndLoggedIn() {
    return WindowDriver::waitUntil(
        [this] {
            // A program that died ends the wait at once; the running() after it turns that into
            // false.
            return !running() ||
                   (said_.contains("the main window is shown") && node_.loggedIn());
        },
        kStartMs) &&
           running();
}

bool LogbookProcess::endedCleanly(bool early) const {
    if (said_.contains("AddressSanitizer")) return false;
    // An exit code means something only after a normal exit; death by the signal passes only for
    // an early one, and only if the program had not yet reported taking it.
    if (process_.exitStatus() == QProcess::NormalExit) return process_.exitCode() == 0;
    return early && !said_.contains("received: quitting");
}

QString LogbookProcess::prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

QStringList LogbookProcess::rememberedWindows() const {
    plist p(prefsFile());
    QStringList open;
    for (const QString& key : windowsOfTheLastRun())
        if (p.root->GetBoolean(key, false)) open << key;
    return open;
}
