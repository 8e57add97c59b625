// The router's main window, the program run as the operator runs it on a real X display with a
// window manager (the offscreen platform draws no frame around a window, and only a frame tells the
// place of the window from the place of its contents): started, quit and started again, it stands
// where it stood, start after start.
#include "common/prefs/plist.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Start-up of a program built with the sanitizers takes a few seconds.
constexpr int kRunMs = 60000;

// Where the program's shown window stands on the screen ("x,y" of its contents, as the X server
// has it) once it has stood still for half a second; empty when it did not come up.
QString placeOnceStill(qint64 pid) {
    QString window, last;
    int still = 0;
    const bool settled = WindowDriver::waitUntil(
        [&] {
            if (window.isEmpty()) {
                QProcess p;
                p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--pid"), QString::number(pid)});
                p.waitForFinished(10000);
                window = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
                return false;
            }
            const QString at = QString::fromLatin1(
                XDisplay::Xdotool({QStringLiteral("getwindowgeometry"), window}).split('\n').value(1).trimmed());
            still = at == last ? still + 1 : 0;
            last = at;
            QThread::msleep(50);
            return still >= 10;
        },
        kRunMs);
    return settled ? last : QString();
}

} // namespace

TEST(PontaleurWindowPlace, TheMainWindowStartsWhereItWasQuit) {
    if (XDisplay::RunTestThere()) return;
    TempXdg xdg;
    QTemporaryDir runtime;
    const auto run = [&]() -> QString {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TALVOR_LINK_FOLDER"), runtime.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Pontaleur"), {});
        if (!program.waitForStarted(kRunMs)) {
            ADD_FAILURE() << "Pontaleur did not start: " << program.errorString().toStdString();
            return {};
        }
        const QString at = placeOnceStill(program.processId());
        // The desktop's quit, as at a logout: the program quits as its Quit command does.
        program.terminate();
        const bool ended = WindowDriver::waitUntil([&] { return program.state() == QProcess::NotRunning; }, kRunMs);
        if (!ended) program.kill(), program.waitForFinished(10000);
        EXPECT_TRUE(ended && program.exitStatus() == QProcess::NormalExit)
            << "Pontaleur quit: " << program.readAll().toStdString();
        EXPECT_FALSE(at.isEmpty()) << "Pontaleur's window came up and stood still";
        return at;
    };
    const auto stored = [&] {
        plist p(xdg.configFolder() + QStringLiteral("/PontaleurOwn.plist"));
        const plistNode pos = p.root->child(QStringLiteral("WinMain"))->child(QStringLiteral("WindowPos"));
        return QStringLiteral("%1 %2").arg(pos->GetInteger(QStringLiteral("left"), -1)).arg(pos->GetInteger(QStringLiteral("top"), -1));
    };

    // The first start stores the window's record; the place the operator left it in is then the
    // one below.
    run();
    ASSERT_FALSE(::testing::Test::HasFailure());
    {
        plist p(xdg.configFolder() + QStringLiteral("/PontaleurOwn.plist"));
        const plistNode pos = p.root->child(QStringLiteral("WinMain"))->child(QStringLiteral("WindowPos"));
        pos->SetInteger(QStringLiteral("left"), 474);
        pos->SetInteger(QStringLiteral("top"), 261);
        p.Save();
    }
    const QString first = run();
    EXPECT_EQ(stored().toStdString(), "474 261") << "where the window was stored at its quit";
    for (int again = 1; again <= 3; ++again) {
        SCOPED_TRACE(again);
        EXPECT_EQ(run().toStdString(), first.toStdString()) << "where the window stood on the screen";
        EXPECT_EQ(stored().toStdString(), "474 261") << "where the window was stored at its quit";
    }
}
