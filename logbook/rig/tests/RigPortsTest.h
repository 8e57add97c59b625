#pragma once

// One main window in private folders with its router link on a private path, the transceiver
// module's requests recorded, and radios on pseudo-terminals. The window is built in
// RigPortsTestSupport.cpp through the main window's test kit; the tests reach its rig part and the
// form's controls by their names, so they are not rebuilt with the form or the window's state.

#include "common/platform/ExternalActions.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/FakeRadio.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/LocalPeer.h"
#include "testing/PtyPair.h"
#include "testing/RecordingNotifier.h"
#include "testing/RunLoop.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

class RigPortsTest : public ::testing::Test {
protected:
    TempXdg xdg;
    ScopedRecordingNotifier notes;
    ExternalActions::Recorder launches;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<QMainWindow> main;
    // The window's rig part: its ports, handlers and what it holds of the transceivers.
    WinMain_RigPorts* w = nullptr;
    // The form's controls that show the transceivers and their timers, by their design names.
    QToolButton *BevelTRX1 = nullptr, *BevelTRX2 = nullptr;
    QLineEdit *EditCall = nullptr, *EditQRG = nullptr, *EditMode = nullptr;
    QLabel *StaticTRX2QRG = nullptr, *StaticTRX2Mode = nullptr;
    QTimer *TimerYaesu = nullptr, *TimerYaesu2 = nullptr, *TimerK3askKY = nullptr;
    LocalLink* IPCRouter = nullptr;
    // What the transceiver module was asked, in order ("TRCVR.SetLogFromIF 49 46 3b").
    QStringList trcvr;

    RigPortsTest();
    ~RigPortsTest() override;
    void SetUp() override;
    void TearDown() override;

    template <typename F> void writePrefs(F&& fill) {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        fill(*p.root);
        p.Save();
    }

    // The requests of the transceiver module that start with `prefix`.
    QStringList asked(const QString& prefix) const {
        return trcvr.filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }
    bool waitAsked(const QString& prefix, int count = 1, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return asked(prefix).size() >= count; }, timeoutMs);
    }

    // Lets the session starts of both transceivers (transceiver 1's begins a moment after its port
    // opened) run to their end, then forgets what they sent and what came back. A busy machine may
    // run the start late, and the radio may read its bytes late: both are waited for, not timed.
    void settle(std::initializer_list<FakeRadio*> radios = {}) {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return !w->SessionStartPending() && !TRCVR::SessionBusy(1) && !TRCVR::SessionBusy(2); }, 5000))
            << "the transceivers' session starts ended";
        for (QSerialPort* port : {w->tx, w->tx2})
            if (port->isOpen()) port->flush();
        QTest::qWait(60);
        for (FakeRadio* r : radios)
            r->waitForFrames(0); // takes in what the program wrote before this
        for (FakeRadio* r : radios)
            r->clearFrames();
        trcvr.clear();
    }

    // A K3 on transceiver 1's port, the port open.
    void openK3(FakeKenwood& k3) {
        writePrefs([&](plistDict& d) {
            d.SetString("TRCVRPortName", k3.slavePath());
            d.SetInteger("TRCVRType", 14);
        });
        w->TXPortInit();
        ASSERT_TRUE(w->tx->isOpen());
    }
    // CW keyed through the K3, which is asked its speed first.
    void keyThroughK3(FakeKenwood& k3) {
        w->CW_Interface_Org = 2;
        w->InitCW();
        ASSERT_TRUE(k3.waitForFrames(1));
    }

    // Opens transceiver `trx`'s port on `pty` and gives it rig type `type`, as a port set-up
    // would, without starting a session.
    void attach(int trx, PtyPair& pty, int type) {
        QSerialPort* port = trx == 1 ? w->tx : w->tx2;
        port->close();
        port->setPortName(pty.slavePath());
        ASSERT_TRUE(port->open(QIODevice::ReadWrite)) << pty.slavePath().toStdString() << ": "
                                                      << port->errorString().toStdString();
        (trx == 1 ? TRCVR::TRXType : TRCVR::TRXType2) = type;
    }

    // Opens the K3 panel as the program does, by its name in the window registry, and lets its
    // opening questions run out of transceiver 1's queue: opened before a K3 is attached, they
    // reach no radio. Its poll is stopped, so a radio hears only what the test makes it send.
    // False when the panel did not open or its questions did not run out.
    bool openK3Panel();
    // Closes the panel as the K3's end does, and waits until it is gone.
    bool closeK3Panel();

    // Runs the event loop until `done` holds (the loop never stands still: see RunLoop).
    static bool runUntil(const std::function<bool()>& done, int timeoutMs) { return RunLoop::until(done, timeoutMs); }

    // A keyer router listening on the link's path, with the window connected to it.
    std::unique_ptr<LocalPeer> connectRouter() {
        auto router = std::make_unique<LocalPeer>(xdg.path("router"));
        if (!router->isListening()) return nullptr;
        IPCRouter->connectToPeer();
        if (!router->waitForConnection() || !QTest::qWaitFor([&] { return IPCRouter->isConnected(); }, 5000))
            return nullptr;
        return router;
    }
    // The whole messages the router received so far (its buffer keeps a cut message).
    static QList<QByteArray> messages(LocalPeer& router) {
        QByteArray bytes = router.received();
        return LocalLink::takeMessages(bytes);
    }
};

inline QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// A CI-V frame from the logbook (E0) to `address`.
inline QByteArray civ(int address, const char* command) {
    return hex("FEFE") + char(address) + '\xE0' + hex(command) + '\xFD';
}
