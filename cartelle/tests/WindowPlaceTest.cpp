// The editor's main window, on a real X display with a window manager (the offscreen platform draws
// no frame around a window, and only a frame tells the place of the window from the place of its
// contents): started, closed and started again, it stands where it stood, start after start.
#include "cartelle/Program.h"
#include "cartelle/WinMain.h"
#include "cartelle/tests/CartelleTest.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "testing/ChildTest.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>

using namespace cartelle;
using namespace cartelle::test;

namespace {

constexpr const char* kChildVar = "TALVOR_CARTELLE_PLACE_CHILD";
// Start-up of a program built with the sanitizers takes a few seconds.
constexpr int kRunMs = 60000;

WinMain* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<WinMain*>(w); main && main->isVisible()) return main;
    return nullptr;
}

} // namespace

// The child: the program's run; once its window stands still in the window manager's frame, where
// it stands ("AT left top", the frame's corner on the screen), and the window closed as the
// operator closes it.
TEST(CartelleWindowPlace, ChildStartsAndCloses) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of TheMainWindow...";
    const QString root = qEnvironmentVariable(kChildVar);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    Paths::reset();
    QApplication::setApplicationName(QStringLiteral("Cartelle"));
    QObject context;
    QRect last;
    int still = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        WinMain* window = shownWindow();
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed()) return;
        XDisplay::Sync();
        // The frame known (the window manager put it around the window), and nothing moved for
        // half a second.
        const QRect frame = window->frameGeometry();
        if (frame == window->geometry()) return;
        still = frame == last ? still + 1 : 0;
        last = frame;
        if (still < 10) return;
        watch.stop();
        std::printf("AT %d %d\n", frame.left(), frame.top());
        std::fflush(stdout);
        window->close();
    });
    watch.start(50);
    EXPECT_EQ(RunProgram(), 0);
}

TEST(CartelleWindowPlace, TheMainWindowStartsWhereItWasClosed) {
    if (XDisplay::RunTestThere()) return;
    TempXdg xdg;
    QDir().mkpath(xdg.dataFolder());
    writeDataFile(xdg.dataFolder() + QStringLiteral("/DXCC.rsd"), QStringLiteral("small.sql"));
    QTemporaryDir runtime;
    const auto start = [&]() -> QString {
        ChildTest child(QStringLiteral("CartelleWindowPlace.ChildStartsAndCloses"));
        child.set(QLatin1String(kChildVar), xdg.root());
        child.set(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        child.set(QStringLiteral("TALVOR_LINK_FOLDER"), runtime.path());
        child.channels(QProcess::MergedChannels);
        EXPECT_TRUE(child.run(kRunMs, "the start and close"));
        EXPECT_TRUE(child.passed()) << child.said();
        const QByteArray at = child.line("AT ");
        return at.isEmpty() ? QString() : QString::fromLatin1(at.mid(3));
    };
    const auto stored = [&] {
        plist p(xdg.configFolder() + QStringLiteral("/CartelleOwn.plist"));
        const plistNode pos = p.root->child(QStringLiteral("WinMain"))->child(QStringLiteral("WindowPos"));
        return QStringLiteral("%1 %2").arg(pos->GetInteger(QStringLiteral("left"), -1)).arg(pos->GetInteger(QStringLiteral("top"), -1));
    };

    // The first start stores the window's record; the place the operator left it in is then the
    // one below.
    start();
    ASSERT_FALSE(::testing::Test::HasFailure());
    {
        plist p(xdg.configFolder() + QStringLiteral("/CartelleOwn.plist"));
        const plistNode pos = p.root->child(QStringLiteral("WinMain"))->child(QStringLiteral("WindowPos"));
        pos->SetInteger(QStringLiteral("left"), 474);
        pos->SetInteger(QStringLiteral("top"), 261);
        p.Save();
    }
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(start().toStdString(), "474 261") << "where the window stood on the screen";
        EXPECT_EQ(stored().toStdString(), "474 261") << "where the window was stored at its close";
    }
}
