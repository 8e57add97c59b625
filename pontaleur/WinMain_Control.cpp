// The keyer's control channel: its messages to the router, the radio port set-up, display texts,
// the FSK polarity and the link check.
#include "pontaleur/WinMain.h"

#include "pontaleur/KeyerSequencer.h"

#include <QTimer>

namespace pontaleur {

namespace {

// Speeds of the logbook's baud list, by index.
constexpr int kBaud[] = {300,  600,  1200,  1800,  2400,  3600,  4800,
                         7200, 9600, 14400, 19200, 28800, 38400, 57600};
constexpr int kStopBits[] = {0x00, 0x08, 0x04}; // 1, 1.5, 2
constexpr int kParity[] = {0x00, 0x02, 0x01};   // none, odd, even
constexpr int kClock = 11059200;

// Byte `k` of a message (from 1); a position past its end reads as 0.
int byteAt(const QByteArray& m, int k) {
    return k >= 1 && k <= m.size() ? quint8(m.at(k - 1)) : 0;
}

} // namespace

void WinMain::AnalyseControl() {
    const QByteArray& m = ControlWord;
    if (m.isEmpty() || byteAt(m, int(m.size())) != byteAt(m, 1) + 128) return;
    switch (byteAt(m, 1)) {
    case 0x05: {
        ProductType = byteAt(m, 4);
        const int wk = byteAt(m, 18);
        AppendLog(QStringLiteral("Type detected: %1\nHardware version: %2\nFirmware version: %3.%4\n"
                                 "WinKey version: %5%6\n\n")
                      .arg(ProductType)
                      .arg(byteAt(m, 5))
                      .arg(byteAt(m, 11))
                      .arg(byteAt(m, 12))
                      .arg(wk)
                      .arg(wk < 20 ? QLatin1String(" (WK1)") : QLatin1String(" (WK2)")));
        if (ProductType == KeyerType::MicroKeyerII) {
            DisplayTextEvent(0, QStringLiteral("Pontaleur"), 255);
            DisplayTextEvent(1, QStringLiteral("connected"), 255);
        }
        ReadPrefs();
        break;
    }
    case 0x01:
        DisplayTextEvent(1, QStringLiteral("TRX Port Init ok"), 255);
        AppendLog(QStringLiteral("TRX Port Init ok\n"));
        break;
    case 0x03:
        DisplayTextEvent(1, QStringLiteral("FSK Port Init ok"), 255);
        AppendLog(QStringLiteral("FSK Port Init ok\n"));
        break;
    case 0x7E:
        KeepAlive = true;
        break;
    default:
        break;
    }
}

void WinMain::InitTRXPort(int baud, int bits, int parity, int stop, int handshake) {
    if (!KeyerType::ServesTrx(ProductType)) return;
    // Values the keyer's tables lack would set its port to something nobody asked for.
    if (baud < 0 || baud >= int(std::size(kBaud)) || bits < 0 || bits > 3 || parity < 0 || parity > 2 ||
        stop < 0 || stop > 2 || handshake < 0 || handshake > 1) {
        AppendLog(QStringLiteral("TRX Port Init refused: %1,%2,%3,%4,%5\n")
                      .arg(baud)
                      .arg(bits)
                      .arg(parity)
                      .arg(stop)
                      .arg(handshake));
        return;
    }
    const int divisor = kClock / kBaud[baud];
    const int high = divisor / 256;
    const int low = divisor - 256 * high;
    const int format = bits * 32 + (handshake ? 0x10 : 0) + kStopBits[stop] + kParity[parity];
    QByteArray body;
    body.append(char(low)).append(char(high)).append(char(format));
    body.append(char(0xFE)).append(char(0x00)).append(char(0x00));
    SendControlMessage(0x01, body);
}

void WinMain::SetRevers(bool inverted) {
    if (!KeyerType::ServesRevers(ProductType)) return;
    const int b = inverted ? (Xinit[1] | 0x80) : (Xinit[1] & 0x7F);
    DisplayTextEvent(1, inverted ? QStringLiteral("RTTY is invers") : QStringLiteral("RTTY is normal"), 255);
    QByteArray body;
    body.append(char(Xinit[0])).append(char(b));
    SendControlMessage(0x09, body);
    Xinit[1] = b;
}

void WinMain::DisplayTextEvent(int line, const QString& text, int value) {
    if (!KeyerType::ServesDisplay(ProductType)) return;
    QByteArray body;
    body.append(char(line));
    body.append(KeyerFrame::DisplayChars(text));
    body.append(char(0)).append(char(0));
    body.append(char(qBound(0, value, 255)));
    SendControlMessage(0x2B, body);
}

void WinMain::TimerMicroHam_Action() {
    TimerMicroHam->setInterval(KeepAlivePeriodMs);
    setLamp(StaticMicroKeyer, KeepAlive);
    KeepAlive = false;
    SendControlMessage(0x7E, {});
}

} // namespace pontaleur
