#pragma once

// A radio on a pseudo-terminal as the main window's transceiver 1 or 2, for the tests that tune it
// from a spot: the bytes it received with their arrival times, checked against the expected
// commands and the least pause before each.

#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "logbook/rig/tests/PauseLog.h"
#include "testing/FakeRadio.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/RunLoop.h"
#include "testing/TestSession.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QSerialPort>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RigOnPty {

// Transceiver `trx`'s serial port (1 or 2) of the program's main window.
inline QSerialPort* port(int trx) {
    WinMain_RigPorts* rig = MainWindow::Get<WinMain_RigPorts>();
    return trx == 1 ? rig->tx : rig->tx2;
}

// Transceiver `trx`'s button (1 or 2) of the window's form.
inline QToolButton* trxButton(const QMainWindow& w, int trx) {
    return MainWindowKit::Control<QToolButton>(w, QStringLiteral("BevelTRX%1").arg(trx));
}

// The program's main window, shown, with the band plan and an empty fldigi queue; the radios'
// ports are attached by each test.
class MainWindowTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<QMainWindow> w;

    void SetUp() override {
        DXCC::ResetBandPlan();
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        w = MainWindowKit::Open();
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        w->show();
        FLdigi::FldigiCommand.clear();
    }
    void TearDown() override {
        port(1)->close();
        port(2)->close();
        TRCVR::TRXType = TRCVR::TRXType2 = 0;
        Resets::all();
        app->AdoptMainWindow(nullptr);
        w.reset();
        app.reset();
        bar.reset();
    }

    // A text field of the window's form by its control's name ("EditCall").
    QLineEdit* field(const char* name) const {
        return MainWindowKit::Control<QLineEdit>(*w, QLatin1String(name));
    }
};

// Opens transceiver `trx`'s port on the radio's pty with rig type `type` and makes it the active
// one, as a port set-up would, without a session start.
inline ::testing::AssertionResult attach(QMainWindow& w, int trx, FakeRadio& radio, int type) {
    QSerialPort* serial = port(trx);
    serial->close();
    serial->setPortName(radio.slavePath());
    if (!serial->open(QIODevice::ReadWrite))
        return ::testing::AssertionFailure()
               << radio.slavePath().toStdString() << ": " << serial->errorString().toStdString();
    (trx == 1 ? TRCVR::TRXType : TRCVR::TRXType2) = type;
    trxButton(w, 1)->setChecked(trx == 1);
    trxButton(w, 2)->setChecked(trx == 2);
    return ::testing::AssertionSuccess();
}

// Runs the event loop until `done` holds (the loop never stands still: see RunLoop).
inline bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    return RunLoop::until(done, timeoutMs);
}

// Keeps the loop running for `ms` (nothing more may arrive meanwhile).
inline void settle(int ms) {
    QElapsedTimer t;
    t.start();
    runUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

// One command the radio should get, and the least time after the one before.
struct Expect {
    QByteArray bytes;
    int afterMs = 0;
};

inline QByteArray printable(const QByteArray& frame) {
    const bool text = std::all_of(frame.begin(), frame.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    return text ? frame : frame.toHex(' ');
}

// Every byte the radio received so far, as the pty delivered it.
inline QByteArray received(FakeRadio& radio) {
    QByteArray all;
    for (const PtyPair::Chunk& c : radio.pty().chunks())
        all += c.bytes;
    return all;
}

// Waits for the expected commands, lets a late extra one arrive, then checks the bytes in order and
// the pause before every command where the program made it (`pauses` watched the radio from before
// the action, null where at most one command is expected; the pauses' own tests hold that each is
// kept).
inline void expectCommands(FakeRadio& radio, const PauseLog* pauses, const QList<Expect>& expected,
                           int quietMs = 200, std::size_t index = 0) {
    QByteArray joined;
    for (const Expect& e : expected)
        joined += e.bytes;
    runUntil([&] { return received(radio).size() >= joined.size(); }, 5000);
    settle(quietMs);
    radio.pty().drain();
    std::vector<std::string> got, want;
    const QByteArray all = received(radio);
    qsizetype at = 0;
    for (const Expect& e : expected) {
        want.push_back(printable(e.bytes).toStdString());
        got.push_back(printable(all.mid(at, e.bytes.size())).toStdString());
        at += e.bytes.size();
    }
    if (at < all.size()) got.push_back(printable(all.mid(at)).toStdString());
    ASSERT_EQ(got, want);
    ASSERT_TRUE(pauses || expected.size() < 2) << "the pauses were not watched";
    qsizetype end = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(pauses->last(end, index), expected[i].afterMs)
                << "before command " << i << " (" << want[size_t(i)] << ")";
        }
        end += expected[i].bytes.size();
    }
}

inline QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

} // namespace RigOnPty
