// The keyer's serial port: choosing and opening it, the frame reader and the writers of the radio,
// control and PTT channels.
#include "pontaleur/WinMain.h"

#include "pontaleur/KeyerSequencer.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QSerialPort>

namespace pontaleur {

Q_LOGGING_CATEGORY(lcKeyer, "talvor.pontaleur")

void WinMain::PopPort_Change() {
    if (microKeyer->isOpen()) microKeyer->close();
    const int row = PopPort->currentIndex();
    if (row <= 0) return;
    const QString path = PopPort->itemData(row).toString();
    microKeyer->setPortName(path);
    if (!microKeyer->open(QIODevice::ReadWrite)) {
        QString text =
            QStringLiteral("Can't open microHAM port\n\n%1: %2").arg(path, microKeyer->errorString());
        if (microKeyer->error() == QSerialPort::PermissionError)
            text +=
                QStringLiteral("\n\nJoin the group dialout (sudo adduser $USER dialout) and log in again.");
        qCWarning(lcKeyer).noquote() << "cannot open" << path << microKeyer->errorString();
        MsgBox(text);
        return;
    }
    microKeyer->setBaudRate(230400);
    microKeyer->setDataBits(QSerialPort::Data8);
    microKeyer->setParity(QSerialPort::NoParity);
    microKeyer->setStopBits(QSerialPort::OneStop);
    microKeyer->setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal has no modem lines and refuses this; a real keyer takes it.
    microKeyer->setDataTerminalReady(false);
    microKeyer->clearError();
    KeepAlive = true;
    // The version request, then a pause in which the reply can arrive before anything else is sent.
    SendControlMessage(0x05, {});
    sequencer->pause(100);
}

void WinMain::keyerPortError() {
    if (!microKeyer->isOpen()) return;
    AppendLog(QStringLiteral("microHAM port lost: %1\n").arg(microKeyer->errorString()));
    qCWarning(lcKeyer).noquote() << "port lost:" << microKeyer->errorString();
    // What waits in the sequencer still runs in its turn (a write to the closed port is dropped).
    microKeyer->close();
}

int WinMain::CheckForPort(const QString& name) const {
    for (int row = 1; row < PopPort->count(); ++row)
        if (PopPort->itemText(row).compare(name, Qt::CaseInsensitive) == 0) return row;
    return -1;
}

void WinMain::microKeyer_DataAvailable() {
    ReadKeyerBytes(microKeyer->readAll());
}

void WinMain::ReadKeyerBytes(const QByteArray& data) {
    QPointer<WinMain> self(this);
    for (char c : data) {
        const KeyerReader::Result r = reader.Place(quint8(c));
        if (r.winKey) GetCWInfo(*r.winKey);
        if (r.radio) relayRadioByte(*r.radio);
        if (r.controlClosed) {
            AnalyseControl();
            reader.ControlDone();
        }
        if (!self) return;
    }
}

void WinMain::relayRadioByte(quint8 c) {
    if (!IPCTalvor->isConnected() && !IPCFerrick7000->isConnected()) return;
    char m[] = {'T', 'R', 'X', ':', char(c)};
    const QByteArray message = QByteArray::fromRawData(m, 5);
    IPCTalvor->send(message);
    IPCFerrick7000->send(message);
}

void WinMain::SendTRX(const QByteArray& text) {
    if (!KeyerType::ServesTrx(ProductType) || text.isEmpty()) return;
    QByteArray out;
    out.reserve(text.size() * 8);
    for (char c : text)
        out += KeyerFrame::Trx(quint8(c));
    sequencer->write(out);
}

void WinMain::SendControl(int value, bool flag) {
    sequencer->write(KeyerFrame::Control(value & 0xFF, flag));
}

void WinMain::SendControlMessage(int command, const QByteArray& body) {
    sequencer->write(KeyerFrame::ControlMessage(command, body));
}

void WinMain::PTTon() {
    if (KeyerType::ServesPtt(ProductType)) sequencer->write(KeyerFrame::Ptt(true));
}

void WinMain::PTToff() {
    if (KeyerType::ServesPtt(ProductType)) sequencer->write(KeyerFrame::Ptt(false));
}

} // namespace pontaleur
