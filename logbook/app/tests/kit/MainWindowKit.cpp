#include "logbook/app/tests/kit/MainWindowKit.h"

#include "logbook/app/WinMain.h"

namespace MainWindowKit {

namespace {

// Every window a test holds through this kit was made by Open().
WinMain& whole(QMainWindow& window) {
    return static_cast<WinMain&>(window);
}

} // namespace

std::unique_ptr<QMainWindow> Open() {
    return std::make_unique<WinMain>();
}

WinMain* Whole(QMainWindow* window) {
    return static_cast<WinMain*>(window);
}

QObject* Control(const QMainWindow& window, const QString& name, int index) {
    return static_cast<const WinMain&>(window).formControl(name, index);
}

void SetQuit(QMainWindow& window, std::function<void(int)> quit) {
    whole(window).quitProgram = std::move(quit);
}

void SetNetworkAvailable(QMainWindow& window, std::function<bool()> available) {
    whole(window).networkAvailable = std::move(available);
}

void SetLinkPaths(QMainWindow& window, const QString& router, const QString& mavrette, const QString& cartelle) {
    whole(window).SetLinkPaths(router, mavrette, cartelle);
}

void SetOwnLocator(QMainWindow& window, const QString& locator) {
    whole(window).MyLocator = locator;
}

void SetUTCOffset(QMainWindow& window, int minutes) {
    whole(window).UTCOffset = minutes;
}

QMainWindow* Widget(WinMain* window) {
    return window;
}

} // namespace MainWindowKit
