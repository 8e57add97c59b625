// The keyer's operating modes and its FSK channel.
#include "pontaleur/WinMain.h"

#include "pontaleur/KeyerSequencer.h"

namespace pontaleur {

namespace {

constexpr int kModeCW = 0, kModeVoice = 1, kModeFSK = 2, kModeDigital = 3;
// The mode switch waits this long before its command, so the keyer has taken what came before.
constexpr int kModeWaitMs = 150;

} // namespace

void WinMain::modeSwitch(int mode) {
    sequencer->pause(kModeWaitMs);
    SendControlMessage(0x0A, QByteArray(1, char(mode)));
}

void WinMain::InitCW() {
    if (KeyerType::ServesWinKey(ProductType)) modeSwitch(kModeCW);
    DisplayTextEvent(1, QStringLiteral("CW active"), 255);
}

void WinMain::InitPhone() {
    if (KeyerType::ServesPhone(ProductType)) modeSwitch(kModeVoice);
}

void WinMain::InitPSK() {
    if (KeyerType::ServesWinKey(ProductType)) modeSwitch(kModeDigital);
}

void WinMain::InitFSK() {
    if (!KeyerType::ServesWinKey(ProductType)) return;
    // 60 as the FSK speed value, five data bits, no parity, 1.5 stop bits.
    SendControlMessage(0x03, QByteArray("\x3C\x00\x08", 3));
    modeSwitch(kModeFSK);
}

void WinMain::SendRTTY(const QByteArray& text) {
    if (!KeyerType::ServesWinKey(ProductType) || text.isEmpty()) return;
    sequencer->write(KeyerFrame::Fsk(quint8(text.at(0))));
}

} // namespace pontaleur
