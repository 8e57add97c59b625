// CW through the keyer's WinKey: text and commands out, echo, buffer state and speed pot in.
#include "pontaleur/WinMain.h"

#include "pontaleur/KeyerSequencer.h"
#include "common/platform/LocalLink.h"

namespace pontaleur {

namespace {

constexpr int kChunk = 10; // characters released per report of a buffer no longer full

} // namespace

void WinMain::SendCW(const QByteArray& text) {
    if (!KeyerType::ServesWinKey(ProductType)) return;
    // One frame sequence per character, in order.
    for (char c : text)
        sequencer->write(KeyerFrame::WinKey(quint8(c)));
}

void WinMain::GetCWInfo(quint8 b) {
    if ((b & 0xE0) == 0xC0) {
        // Status: bit 0 is the chip's buffer-full flag.
        WinKeyBufferIsFull = (b & 0x01) != 0;
        if (!WinKeyBufferIsFull) {
            const QByteArray next = CWtoSend.left(kChunk);
            CWtoSend.remove(0, next.size());
            SendCW(next);
        }
    } else if ((b & 0xC0) == 0x80) {
        const int speed = qMin(255, int(b) - 128 + MinPoti);
        QByteArray set(1, char(0x02));
        set.append(char(speed));
        SendCW(set);
        IPCTalvor->send(QByteArray("CWSpeed,") + char(speed));
    } else {
        const QByteArray echo = QByteArray("CWEcho,") + char(b);
        IPCMavrette->send(echo);
        IPCTalvor->send(echo);
    }
}

} // namespace pontaleur
