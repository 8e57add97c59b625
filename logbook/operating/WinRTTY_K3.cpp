// WinRTTY_K3: the K3's text buffer: decoded text in, the send queue out five characters at a time,
// the echo of what it sent, idle fill and the return to receive.
#include "logbook/operating/WinRTTY.h"

#include "logbook/app/MainWindow.h"

#include <QTimer>
#include <QToolButton>

namespace {

// What a "KY" command can carry: the K3's printable characters, never the ";" that would end the
// command early.
QString sendable(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 126 && c != QLatin1Char(';')) out += c;
    return out;
}

} // namespace

void WinRTTY::TB(const QString& reply) {
    TB(reply.toLatin1());
}

void WinRTTY::TB(const QByteArray& replyIn) {
    if (!opened_) return;
    QByteArray reply = replyIn;
    if (reply.endsWith(';')) reply.chop(1);
    const char digit = reply.size() > 2 ? reply.at(2) : '0';
    const int t = digit >= '0' && digit <= '9' ? digit - '0' : 0;
    const QString text = QString::fromLatin1(reply.mid(5));
    if (t > 0) IdleTime = 0;
    const bool k3Receives = RTTYInterface == 4 || PSKInterface == 2;
    if (!text.isEmpty() && k3Receives) AddText(text, QColor(230, 230, 40));
    const bool k3 = RTTYInterface == 3 || k3Receives;
    if (!k3 || !PTTshouldBeOn) return;
    MainWindowFace* w = mainWin();
    if (t == 0 && RTTYTextToSend.isEmpty() && !RXtoGo) {
        IdleTime += TimerK3SendRTTY->interval();
        if (IdleTime > 3000) RTTYTextToSend += QLatin1Char('.');
    }
    if (t == 0 && RTTYTextToSend.isEmpty() && RXtoGo) {
        if (TimerK3SendRTTY->interval() == 500) {
            if (w) MainWindow::TRXWrite(QByteArrayLiteral("RX;"));
            PTTshouldBeOn = RXtoGo = false;
            TimerK3SendRTTY->setInterval(100);
            BevelTX->setChecked(false);
            if (!k3Receives) TimerK3SendRTTY->stop();
            if (RTTYInterface == 3) {
                ResumeRttyReceive();
            }
            SetK3PanelTimer(true);
        } else {
            // The next reply, half a second later, confirms that the K3 has finished.
            TimerK3SendRTTY->setInterval(500);
        }
    }
    const int d = SentxText2K3 - t;
    if (d > 0) {
        AddText(SentText2K3.left(d), QColor(255, 255, 255));
        SentxText2K3 -= d;
        SentText2K3.remove(0, d);
    }
    if (t < 5 && !RTTYTextToSend.isEmpty()) {
        const QString part = sendable(RTTYTextToSend.left(5));
        RTTYTextToSend.remove(0, 5);
        if (!part.isEmpty()) {
            if (w) MainWindow::TRXWrite("KY " + part.toLatin1() + ';');
            IdleTime = 0;
            SentText2K3 += part;
            SentxText2K3 += int(part.size());
        }
    }
}
