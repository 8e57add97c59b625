#include "logbook/app/tests/kit/MainWindowKit.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "logbook/app/WinMain.h"

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"

#include <QTemporaryDir>

namespace MainWindowKit {

namespace {

// Every window a test holds through this kit was made by Open().
WinMain& whole(QMainWindow& window) {
    return static_cast<WinMain&>(window);
}

} // namespace

std::unique_ptr<QMainWindow> Open() {
    // The usual link paths are shared by every program of the user, other test programs running
    // meanwhile included: a window that connected to one of theirs would talk to a stranger.
    static const QTemporaryDir links;
    auto w = std::make_unique<WinMain>();
    w->SetLinkPaths(links.filePath("router"), links.filePath("mavrette"), links.filePath("cartelle"));
    return w;
}

WinMain* Whole(QMainWindow* window) {
    return static_cast<WinMain*>(window);
}

QObject* Control(const QMainWindow& window, const QString& name, int index) {
    return static_cast<const WinMain&>(window).formControl(name, index);
}

LogListView* LogList(const QMainWindow& window) {
    return static_cast<const WinMain&>(window).ListLog;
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

QString Qrg(const QMainWindow& window) {
    return static_cast<const WinMain&>(window).qrg;
}

void SetQrg(QMainWindow& window, const QString& text) {
    whole(window).qrg = text;
}

void SetQSOedit(QMainWindow& window, bool editing) {
    whole(window).QSOedit = editing;
}

void SetQrgAtLastCallChange(QMainWindow& window, double kHz) {
    whole(window).qrgAtLastCallChange = kHz;
}

int UTCOffset(const QMainWindow& window) {
    return static_cast<const WinMain&>(window).UTCOffset;
}

int TwilightHoehe(const QMainWindow& window) {
    return static_cast<const WinMain&>(window).TwilightHoehe;
}

void CloseAll(std::unique_ptr<QMainWindow>& window, std::unique_ptr<App>& app, std::unique_ptr<MenuBar1>& bar) {
    for (WinTerminal* t : WinTerminal::Open())
        delete t;
    Resets::all();
    app->AdoptMainWindow(nullptr);
    window.reset();
    app.reset();
    bar.reset();
    DBModul::Reset();
}

void SetMark(QMainWindow& window, const QString& item, bool on) {
    whole(window).setMark(item, on);
}

QMainWindow* Widget(WinMain* window) {
    return window;
}

void SetSoundMode(QMainWindow& window, int mode) {
    whole(window).SoundMode = mode;
}

void ReopenWindows(QMainWindow& window, plistDict& settings) {
    whole(window).ReopenWindows(settings);
}

void CreateFormControls(QMainWindow& window) {
    whole(window).createFormControls();
}

void AddDXText(QMainWindow& window, const QString& text, const QColor& colour) {
    whole(window).AddText(text, colour);
}

void RunOpening(QMainWindow& window) {
    whole(window).Event_Open();
}

void OpenLog(QMainWindow& window, const QString& file) {
    WinMain& w = whole(window);
    w.LogInit(file);
    // An older log's upgrade runs off the window's thread: the opening ends when it has.
    QElapsedTimer waited;
    waited.start();
    while (w.LogUpgrading && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

MainWindowFace& Face(QMainWindow& window) {
    return whole(window);
}

const Country& CallCountry(const QMainWindow& window) {
    return static_cast<const WinMain&>(window).CntrySet;
}

} // namespace MainWindowKit
