// The three local links: whoever starts first listens, the status labels, the echo of received
// command names and the hand-over to the command handler.
#include "pontaleur/WinMain.h"

#include "common/platform/LocalLink.h"

#include <QCheckBox>

namespace pontaleur {

namespace {

// The echo line: the message up to its first comma.
QString echoLine(const QByteArray& message) {
    const qsizetype comma = message.indexOf(',');
    return QString::fromLatin1(comma < 0 ? message : message.left(comma)) + QLatin1Char('\n');
}

} // namespace

void WinMain::setLamp(FormLabel* label, bool green) {
    label->setTextColour(green ? QColor(0, 170, 0) : QColor(255, 0, 0));
}

void WinMain::ConnectLinks() {
    IPCTalvor->connectToPeer();
    IPCMavrette->connectToPeer();
    IPCFerrick7000->connectToPeer();
}

void WinMain::linkLost(LocalLink* link, FormLabel* label, const char* name) {
    AppendLog(QString::fromLatin1(name) + QStringLiteral(" Connection Lost\n"));
    setLamp(label, false);
    // Closing the window closes the links for good.
    if (!closing_) link->recoverByListening();
}

void WinMain::IPCTalvor_Connected() {
    AppendLog(QStringLiteral("Talvor Connected\n"));
    setLamp(StaticTalvor, true);
}
void WinMain::IPCMavrette_Connected() {
    AppendLog(QStringLiteral("Mavrette Connected\n"));
    setLamp(StaticMavrette, true);
}
void WinMain::IPCFerrick7000_Connected() {
    AppendLog(QStringLiteral("Ferrick7000 Connected\n"));
    setLamp(StaticFerrick7K, true);
}

void WinMain::IPCTalvor_Error() {
    linkLost(IPCTalvor, StaticTalvor, "Talvor");
}
void WinMain::IPCMavrette_Error() {
    linkLost(IPCMavrette, StaticMavrette, "Mavrette");
}
void WinMain::IPCFerrick7000_Error() {
    linkLost(IPCFerrick7000, StaticFerrick7K, "Ferrick7000");
}

void WinMain::IPCTalvor_DataAvailable(const QByteArray& message) {
    if (message.size() > 2 && CheckShowAll->isChecked()) AppendLog(echoLine(message));
    AnalyseCmd(message);
}

void WinMain::IPCMavrette_DataAvailable(const QByteArray& message) {
    if (CheckShowAll->isChecked()) AppendLog(echoLine(message));
    AnalyseCmd(message);
}

void WinMain::IPCFerrick7000_DataAvailable(const QByteArray& message) {
    AnalyseCmd(message);
}

} // namespace pontaleur
