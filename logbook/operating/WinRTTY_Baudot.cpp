// WinRTTY_Baudot: the FSK sender, one ITA2 code per router message, and the K3 poller's tick.
#include "logbook/operating/WinRTTY.h"

#include "logbook/app/MainWindow.h"

#include <QTimer>
#include <QToolButton>

int WinRTTY::baudot(const QString& character) {
    return character.size() == 1 ? RTTYCalc::Baudot(character.at(0)) : 0;
}

bool WinRTTY::CheckIfBaudot(const QString& character) {
    return RTTYCalc::CheckIfBaudot(character);
}

void WinRTTY::TimerSendRTTY_Action() {
    TimerSendRTTY->setInterval(170);
    if (!routerConnected()) return;
    auto send = [this](int code) { SendRouter(QByteArrayLiteral("SendRTTY,") + char(code)); };
    if (RTTYTextToSend.isEmpty()) {
        // Idle fill: letters shift, like every other letters shift.
        send(RTTYCalc::kLTRS);
        letters = true;
        ErstesZeichen = false;
        return;
    }
    const QChar ch = RTTYTextToSend.at(0);
    RTTYTextToSend.remove(0, 1);
    if (ch == QChar(RTTYCalc::kEndMarker)) {
        // The last code leaves the keyer before the transmitter lets go; the sender takes no
        // further character meanwhile.
        TimerSendRTTY->stop();
        fskEnding_ = true;
        QPointer<WinRTTY> self(this);
        QTimer::singleShot(180, this, [self, generation = flushGeneration_] {
            if (self && self->opened_ && self->fskEnding_ && generation == self->flushGeneration_)
                self->EndFskTransmission();
        });
        return;
    }
    const RTTYCalc::FskStep step = RTTYCalc::FskCodes(ch, ErstesZeichen, letters);
    for (int code : step.codes)
        send(code);
    if (step.doubled) TimerSendRTTY->setInterval(340);
    if (!step.echo.isEmpty()) AddText(step.echo, QColor(255, 255, 255));
}

void WinRTTY::EndFskTransmission() {
    fskEnding_ = false;
    PTTSwitch(false);
    TimerSendRTTY->stop();
    BevelTX->setChecked(false);
    ResumeRttyReceive();
}

void WinRTTY::TimerK3SendRTTY_Action() {
    if (TimerK3SendRTTY->interval() == 10) TimerK3SendRTTY->setInterval(100);
    if (mainWin()) MainWindow::TRXWrite(QByteArrayLiteral("TB;"));
}
