// The tool windows that store their bounds, on a real X display with a window manager (the
// offscreen platform draws no frame around a window, and only a frame tells the place of the
// window from the place of its contents): opened, closed and opened again, each stands where it
// stood, opening after opening.

#include "logbook/app/tests/OpenedWindows.h"

#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Where the window opened by `name` beside `main` stands once its frame is around it and it has
// stood still for half a second ("left top" of the frame on the screen); empty when it did not
// come up. It is closed then, as the operator closes it.
QString openAndClose(const QString& name, const QWidget* main) {
    Windows::Show(name);
    QWidget* window = nullptr;
    QRect last;
    int still = 0;
    const bool settled = WindowDriver::waitUntil(
        [&] {
            window = shownWindow(main);
            if (!window || !window->windowHandle() || !window->windowHandle()->isExposed()) return false;
            XDisplay::Sync();
            const QRect frame = window->frameGeometry();
            if (frame == window->geometry()) return false;
            still = frame == last ? still + 1 : 0;
            last = frame;
            QThread::msleep(50);
            return still >= 10;
        },
        10000);
    if (!settled) {
        QStringList shown;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible()) shown << t->objectName() + QLatin1Char('/') + QString::fromLatin1(t->metaObject()->className());
        ADD_FAILURE() << name.toStdString() << " did not stand still; shown: " << shown.join(u' ').toStdString()
                      << "; at " << last.left() << ' ' << last.top() << " still " << still;
    }
    if (window) window->close();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return shownWindow(main) == nullptr; })) << "closed";
    // A window that goes at its close is gone before the next opening makes it anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return settled ? QStringLiteral("%1 %2").arg(last.left()).arg(last.top()) : QString();
}

} // namespace

TEST(ToolWindows, EachOpensWhereItWasClosed) {
    if (XDisplay::RunTestThere()) return;
    AppFixture f;
    seedWindowSurroundings(f);
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    for (const char* name : {"WinMap", "WinGrayline", "WinGrayLineSlot", "WinSunData", "WinPrintAddressLabel"}) {
        SCOPED_TRACE(name);
        // The first opening stores where the window stood.
        const QString first = openAndClose(QString::fromLatin1(name), w.get());
        ASSERT_FALSE(first.isEmpty()) << "the window came up and stood still";
        for (int again = 1; again <= 3; ++again)
            EXPECT_EQ(openAndClose(QString::fromLatin1(name), w.get()).toStdString(), first.toStdString())
                << "opening " << again + 1;
    }
    Windows::CloseAll();
    f.app.AdoptMainWindow(nullptr);
}
