// WinRTTY_Switching: starting, ending and cancelling a transmission on each interface, the PTT
// routes and the drain of the modem's spectra.
#include "logbook/operating/WinK3.h"
#include "logbook/operating/WinRTTY.h"

#include "common/platform/LocalLink.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/rig/TRCVR.h"

#include <QSerialPort>

#include <QTimer>
#include <QToolButton>
#include <memory>

using RTTYCalc::Mode;

namespace {

QString word(Mode m) {
    return m == Mode::RTTY ? QStringLiteral("WIDERTTY") : QStringLiteral("BPSK");
}

} // namespace

void WinRTTY::SetK3PanelTimer(bool on) {
    App* app = App::instance();
    if (!app || !app->WinK3IsOpen) return;
    if (K3PanelTimer) {
        K3PanelTimer(on);
        return;
    }
    // The panel's own poll would ask the radio between the text buffer's questions.
    if (WinK3* k3 = WinK3::IfOpen()) on ? k3->TimerK3->start() : k3->TimerK3->stop();
}

void WinRTTY::Transmit() {
    if (!opened_) return;
    if (mode() != Mode::None) StartTx();
}

void WinRTTY::StartTx() {
    const Mode m = mode();
    const int iface = m == Mode::RTTY ? RTTYInterface : m == Mode::PSK ? PSKInterface : 0;
    if (m == Mode::None) return;
    if (iface == 1) {
        const QString w = word(m);
        Script(QStringLiteral("TXCocoa"), {w});
        PTTshouldBeOn = true;
        PTTSwitch(true);
        Script(QStringLiteral("SendTextCocoaWithoutTX"), {w, RTTYTextToSend});
        RTTYTextToSend.clear();
        BevelTX->setChecked(true);
        if (RXtoGo) {
            Receive();
            RXtoGo = false;
        }
    } else if (m == Mode::RTTY && iface == 2) {
        StopPoll();
        ErstesZeichen = true;
        TimerSendRTTY->start();
        PTTSwitch(true);
        BevelTX->setChecked(true);
    } else if ((m == Mode::RTTY && (iface == 3 || iface == 4)) || (m == Mode::PSK && iface == 2)) {
        SetK3PanelTimer(false);
        if (RTTYTextToSend.isEmpty()) RTTYTextToSend = QStringLiteral(".");
        BevelTX->setChecked(true);
        PTTshouldBeOn = true;
        if (m == Mode::RTTY && iface == 3) StopPoll();
        TimerK3SendRTTY->setInterval(10);
        TimerK3SendRTTY->start();
    }
}

void WinRTTY::Receive() {
    if (!opened_) return;
    const Mode m = mode();
    if (m == Mode::RTTY) {
        if (BevelTX->isChecked()) {
            if (RTTYInterface == 1) {
                Script(QStringLiteral("SendTextCocoaWithoutTX"),
                       {QStringLiteral("WIDERTTY"), RTTYWaitForSpace});
                RTTYWaitForSpace.clear();
            } else if (RTTYInterface == 2) {
                RTTYTextToSend += RTTYWaitForSpace;
                RTTYWaitForSpace.clear();
            }
        }
        if (RTTYInterface == 1 || RTTYInterface == 2) BevelTX->setChecked(false);
        if (RTTYInterface == 1) Script(QStringLiteral("RXCocoa"), {QStringLiteral("WIDERTTY")});
        if (RTTYInterface == 2 && (TimerSendRTTY->isActive() || fskEnding_))
            RTTYTextToSend += QChar(RTTYCalc::kEndMarker);
        if (RTTYInterface == 3 || RTTYInterface == 4) {
            RTTYTextToSend += RTTYWaitForSpace;
            RTTYWaitForSpace.clear();
            RXtoGo = true;
        }
    } else if (m == Mode::PSK) {
        if (BevelTX->isChecked()) {
            if (PSKInterface == 1) {
                Script(QStringLiteral("SendTextCocoaWithoutTX"), {QStringLiteral("BPSK"), RTTYWaitForSpace});
                RTTYWaitForSpace.clear();
            } else if (PSKInterface == 2) {
                RTTYTextToSend += RTTYWaitForSpace;
                RTTYWaitForSpace.clear();
                RXtoGo = true;
            }
        }
        BevelTX->setChecked(false);
        if (PSKInterface == 1) Script(QStringLiteral("RXCocoa"), {QStringLiteral("BPSK")});
    }
}

void WinRTTY::CancelTX() const {
    asked(QStringLiteral("WinRTTY.CancelTX"));
    auto* self = const_cast<WinRTTY*>(this);
    if (self->opened_) self->CancelNow();
}

void WinRTTY::CancelNow() {
    const Mode m = mode();
    RTTYTextToSend.clear();
    RTTYWaitForSpace.clear();
    BevelTX->setChecked(false);
    auto k3Reset = [this] {
        if (mainWin()) MainWindow::TRXWrite(QByteArrayLiteral("RX;"));
        PTTshouldBeOn = RXtoGo = false;
        SentText2K3.clear();
        SentxText2K3 = 0;
        RTTYTextToSend.clear();
        SetK3PanelTimer(true);
    };
    if ((m == Mode::RTTY && RTTYInterface == 1) || (m == Mode::PSK && PSKInterface == 1)) {
        const QString w = word(m);
        Script(QStringLiteral("FlushCocoa"), {w});
        Script(QStringLiteral("FlushRxBuffer"), {w});
        FlushSpectrum(w);
    } else if (m == Mode::RTTY && RTTYInterface == 2) {
        PTTSwitch(false);
        TimerSendRTTY->stop();
        ++flushGeneration_;
        fskEnding_ = false;
        ResumeRttyReceive();
    } else if (m == Mode::RTTY && RTTYInterface == 3) {
        TimerK3SendRTTY->stop();
        k3Reset();
        ResumeRttyReceive();
    } else if ((m == Mode::RTTY && RTTYInterface == 4) || (m == Mode::PSK && PSKInterface == 2)) {
        // The K3's timer also fetches the received text: it keeps running.
        k3Reset();
    }
}

void WinRTTY::ResumeRttyReceive() {
    // What the modem decoded and measured while sending is stale: it goes before polling resumes.
    Script(QStringLiteral("FlushRxBuffer"), {QStringLiteral("WIDERTTY")});
    FlushSpectrum(QStringLiteral("WIDERTTY"));
    TimerCocoaPoll->start();
}

void WinRTTY::PTTSwitch(bool on) {
    const Mode m = mode();
    const int route = m == Mode::RTTY ? RTTYPTTMode : m == Mode::PSK ? PSKPTTMode : 0;
    bool done = false;
    switch (route) {
    case 1:
        done = TRCVR::SetPTT(on);
        break;
    case 2:
    case 3:
        done = MainWindow::KeyTrx1Line(route == 2, on);
        break;
    case 4:
        if (routerConnected())
            done = MainWindow::SendToRouter(on ? QByteArrayLiteral("PTT,1") : QByteArrayLiteral("PTT,0"));
        break;
    default:
        break;
    }
    if (done && on)
        keyedRoute = route;
    else if (done && !on && keyedRoute == route)
        keyedRoute = 0;
}

void WinRTTY::FlushSpectrum(const QString& modeWord) {
    // At most 100 passes, each a question and, while the modem has spectra, one fetched away;
    // the passes chain on the answers.
    auto pass = std::make_shared<std::function<void(int)>>();
    const quint64 generation = flushGeneration_;
    QPointer<WinRTTY> self(this);
    // The pass holds itself only through the answers it waits for.
    *pass = [self, weak = std::weak_ptr<std::function<void(int)>>(pass), modeWord, generation](int n) {
        auto again = weak.lock();
        if (!self || !again || n >= 100 || generation != self->flushGeneration_) return;
        self->Script(QStringLiteral("GetNextSpectrum"), {modeWord},
                     [self, again, modeWord, n](const QString& a) {
                         if (!self || a.trimmed().toDouble() > 300) return;
                         self->Script(QStringLiteral("GetSpectrum"), {modeWord},
                                      [again, n](const QString&) { (*again)(n + 1); });
                     });
    };
    (*pass)(0);
}
