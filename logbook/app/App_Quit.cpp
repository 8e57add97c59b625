// The quit sequence: the instance guard takes no more requests, the window-open flags go into the
// settings file so the next start reopens the windows, the links to the radios and the keyer end,
// the keyer router hears that the logbook goes away, and the spot store's writer ends. The settings
// file is written once, with what the quit and every window closing in it stored, and before what
// is left of the spot store's bound is waited out: a logout that kills a program still waiting for
// a slow disk loses spots, never the settings.
#include "logbook/app/App.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/SingleInstance.h"
#include "common/prefs/plist.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots_Writer.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/operating/ModemBridge.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"

#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>

namespace {

// What the windows look like at the moment the quit starts, before any window closes (a closed
// window no longer counts as open).
struct QuitSnapshot {
    QList<QPair<QString, bool>> flags;
    struct BandMap {
        QRect bounds;
        QString title;
        int band = 0;
    };
    QList<BandMap> bandMaps;
    QList<int> terminals; // numbers above 1
    // The start left the log's windows closed: their flags say only which are open now.
    bool logWindowsLeftClosed = false;
};

QuitSnapshot takeSnapshot(const App& app, bool logWindowsLeftClosed) {
    QuitSnapshot snap;
    snap.logWindowsLeftClosed = logWindowsLeftClosed;
    snap.flags = {
        {QStringLiteral("WinTerminalIsOpen"), app.WinTerminalIsOpen},
        {QStringLiteral("WinTNCIsOpen"), app.WinTNCIsOpen},
        {QStringLiteral("WinSunIsOpen"), app.WinSunIsOpen},
        {QStringLiteral("WinMapIsOpen"), app.WinMapIsOpen},
        {QStringLiteral("WinGraylineIsOpen"), app.WinGraylineIsOpen},
        {QStringLiteral("WinGraylineSlotIsOpen"), app.WinGraylineSlotIsOpen},
        {QStringLiteral("WinDrawerIsOpen"), app.WinDrawerIsOpen},
        {QStringLiteral("WinBandMapIsOpen"), Windows::IsOpen(QStringLiteral("WinBandMap"))},
        {QStringLiteral("WinCWIsOpen"), app.WinCWisOpen},
        {QStringLiteral("WinK3IsOpen"), app.WinK3IsOpen},
        {QStringLiteral("WinWebIsOpen"), app.WinWebIsOpen},
    };
    for (const auto& map : WinAddBandMap::all())
        snap.bandMaps.append({map->geometry(), map->windowTitle(), map->PopBand->currentIndex()});
    for (const WinTerminal* t : WinTerminal::Open())
        if (t->myindex > 1) snap.terminals.append(t->myindex);
    return snap;
}

// One block: open, write every key, save (deferred until the quit is done).
void saveSnapshot(const QuitSnapshot& snap) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    plistDict& d = *prefs.root;
    const auto logWindow = [](const QString& key) {
        return key == QLatin1String("WinTerminalIsOpen") || key == QLatin1String("WinTNCIsOpen");
    };
    for (const auto& [key, value] : snap.flags)
        if (value || !snap.logWindowsLeftClosed || !logWindow(key)) d.SetBoolean(key, value);
    for (int n = 1; n <= 15; ++n)
        d.SetBoolean(QStringLiteral("WinAddBandmapIsOpen_%1").arg(n), false);
    int k = 0;
    for (const QuitSnapshot::BandMap& map : snap.bandMaps) {
        ++k;
        d.SetBoolean(QStringLiteral("WinAddBandmapIsOpen_%1").arg(k), true);
        d.SetWindow(QStringLiteral("WinAddBandmap_%1").arg(k),
                    plistWindow{map.title, map.bounds.left(), map.bounds.top(), map.bounds.width(),
                                map.bounds.height()});
        d.SetInteger(QStringLiteral("WinAddBandMapBandIndex_%1").arg(k), map.band);
    }
    if (!snap.logWindowsLeftClosed)
        for (int n = 2; n <= 10; ++n)
            d.SetBoolean(QStringLiteral("WinTerminalIsOpen_%1").arg(n), false);
    for (int n : snap.terminals)
        d.SetBoolean(QStringLiteral("WinTerminalIsOpen_%1").arg(n), true);
    prefs.Save();
}

} // namespace

void App::InterceptMainWindowClose() {
    if (winMain_) winMain_->installEventFilter(this);
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    // The first close of the main window becomes the quit sequence; the platform's quit at its end
    // closes the window for real (then appquitt is set and the close goes through).
    if (event->type() == QEvent::Close && watched == winMain_ && !appquitt) {
        event->ignore();
        RunQuitSequence(quitProgram);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool App::menu_FileQuit_Action() {
    RunQuitSequence(quitProgram);
    return true;
}

void App::RunQuitSequence(std::function<void()> then) {
    // The quit's beginning sets appquitt, which is its flag; a quit begun already runs no second time.
    if (!ProgramQuit::begin()) return;
    // The QSOs saved while the only log was still checked or upgraded: the quit ends that work, so
    // they go to a file that the next opening of their log stores, before anything else can fail.
    if (winMain_) winMain_->KeepHeldSaves();
    // Every window that closes from here on stores its keys; the settings file is written once,
    // with all of them, when the quit is done.
    plist::DeferSaves();
    // A start from now on waits for this process to end instead of handing its request to it.
    if (instanceGuard) instanceGuard->StopServing();

    // Before start-up has reopened the windows of the last run none of them is open yet, and every
    // flag read now would say closed: what is remembered about them is then left as it was. So is
    // what is remembered of the windows that need the log, when start-up had none open to them.
    std::shared_ptr<const QuitSnapshot> snap;
    if (windowsRestored_)
        snap = std::make_shared<const QuitSnapshot>(
            takeSnapshot(*this, winMain_ && winMain_->LogWindowsLeftClosed()));

    TRCVR::TXDeInit();
    TRCVR::TXDeInit2();
    if (winMain_) winMain_->DeInitCW();
    if (WinRTTYisOpen) WinRTTY::instance().pollActive = false;

    // The router message must leave before the program goes on; the wait is a timer, not a nested loop.
    QPointer<App> self(this);
    auto finish = [self, snap, then = std::move(then)]() mutable {
        if (!self) return;
        if (snap) saveSnapshot(*snap);
        // The spots saved up to here (and any that still come) go to the writer, whose one bound
        // starts now. The quit goes on without waiting for it: the windows close and store their
        // keys, the log closes, and the settings are written; only then is what is left of the
        // bound waited out (the writer's end, after the application object's one write).
        self->spotWriter_->End({});
        if (then) then();
        // A quit that ends the program writes once the application object goes (what closes after
        // the event loop stores its keys too), also while its end waits for the keyring; one that
        // does not, now.
        if (!ProgramQuit::isFinished() && !self->quitEndsProgram_) plist::WriteDeferredSaves();
    };
    // fldigi's return to receive leaves before anything else (bounded: a modem that does not
    // answer holds the quit for at most a second).
    ModemBridge::instance().whenIdle(1000, [self, finish = std::move(finish)]() mutable {
        if (!self) return;
        LocalLink* router = self->winMain_ ? self->winMain_->IPCRouter : nullptr;
        if (router && router->isConnected()) {
            router->send(QByteArrayLiteral("Quit,Talvor"));
            QTimer::singleShot(self->quitWaitMs, self.data(), std::move(finish));
        } else {
            finish();
        }
    });
}
