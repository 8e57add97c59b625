// What the other windows do to the main window's frame: its clock, the transceiver buttons and
// polls, the router link, fldigi's log check and the digital-mode text beside the DX area.

#include "logbook/app/MainWindow.h"

#include "common/platform/HttpTransfer.h"
#include "common/platform/LocalLink.h"
#include "logbook/app/WinMain.h"
#include "logbook/operating/FLdigi.h"

#include <QColor>
#include <QSerialPort>
#include <QTextCharFormat>
#include <QTextCursor>

namespace MainWindow {

namespace {

// The DX area and the digital-mode button show only on a window this wide.
constexpr int kWideWindow = 1140;

// Anything but 1 means the second transceiver, so 0 or 3 also lands on BevelTRX2. The timer and
// port choices below follow the same rule.
QToolButton* trxButton(WinMain& w, int trx) {
    return trx == 1 ? w.BevelTRX1 : w.BevelTRX2;
}

} // namespace

void SetClockInterval(int ms) {
    if (WinMain* w = Window(); w && w->TimerClock) w->TimerClock->setInterval(ms);
}

std::optional<QString> TrxCaption(int trx) {
    WinMain* w = Window();
    if (!w) return std::nullopt;
    const QToolButton* b = trxButton(*w, trx);
    // An empty string stands for a missing button, whereas an empty optional stands for a missing
    // window.
    return b ? b->text() : QString();
}

void SetTrxCaption(int trx, const QString& caption) {
    if (WinMain* w = Window())
        if (QToolButton* b = trxButton(*w, trx)) b->setText(caption);
}

bool Trx1Active() {
    const WinMain* w = Window();
    // Without a window or a button to ask, transceiver 1 counts as the one in use.
    return !w || !w->BevelTRX1 || w->BevelTRX1->isChecked();
}

void SetTrxPollInterval(int trx, int ms) {
    // Setting the interval does not start a stopped timer; on a running one Qt begins the new
    // period at once.
    if (WinMain* w = Window())
        if (QTimer* t = trx == 1 ? w->TimerYaesu : w->TimerYaesu2) t->setInterval(ms);
}

void StopTransceiver(int trx) {
    WinMain* w = Window();
    if (!w) return;
    // The timer and the port are tested separately, so a missing timer does not keep the port from
    // being closed.
    if (QTimer* t = trx == 1 ? w->TimerYaesu : w->TimerYaesu2) t->stop();
    if (QSerialPort* p = trx == 1 ? w->tx : w->tx2) p->close();
}

void PollTrx(int trx, bool on) {
    WinMain* w = Window();
    QTimer* t = w ? (trx == 1 ? w->TimerYaesu : w->TimerYaesu2) : nullptr;
    if (!t) return;
    if (!on) {
        t->stop();
        return;
    }
    t->setSingleShot(false);
    // Starting a running timer would begin its period again. With a 500 ms interval and a caller
    // repeating this every 300 ms, the poll would then never fire.
    if (!t->isActive()) t->start();
}

void StopK3KeyAsk() {
    if (WinMain* w = Window(); w && w->TimerK3askKY) w->TimerK3askKY->stop();
}

void RenewK3KeyAsk() {
    WinMain* w = Window();
    // Only a running, repeating timer is restarted: a stopped one stays stopped, and a pending
    // single shot keeps its due time.
    if (w && w->TimerK3askKY && w->TimerK3askKY->isActive() && !w->TimerK3askKY->isSingleShot())
        w->TimerK3askKY->start();
}

HttpTransfer* PostToFldigi(MainWindowFace& window, const QUrl& url, const QByteArray& body, const QString& method,
                           const QList<QPair<QByteArray, QByteArray>>& headers) {
    WinMain& w = static_cast<WinMain&>(window);
    HttpTransfer* transfer = FLdigi::Post(&w, url, body, method, headers);
    // The window is the connection's context object, so Qt drops the connection when the window is
    // destroyed and the captured reference is not used after that.
    QObject::connect(transfer, &HttpTransfer::finished, &w, [&w, transfer] {
        const FLdigi::Answer answer = FLdigi::TakeAnswer(transfer);
        // The transfer is still emitting the signal handled here, so its deletion waits for the
        // event loop. A caller must not keep the returned pointer beyond the finished signal.
        transfer->deleteLater();
        w.HTTPRPC_PageReceived(answer.status, answer.body);
    });
    return transfer;
}

// Unlike PollTrx, switching on an already running timer starts its period again.
void ReadFldigiQRG(MainWindowFace& window, bool on) {
    if (on) {
        window.TimerFldigiReadQRG->setSingleShot(false);
        window.TimerFldigiReadQRG->start();
    } else {
        window.TimerFldigiReadQRG->stop();
    }
}

void RenewFldigiReadQRG(MainWindowFace& window) {
    // The test keeps a renewal from switching on a reading that ReadFldigiQRG has stopped.
    if (window.TimerFldigiReadQRG->isActive()) window.TimerFldigiReadQRG->start();
}

// True says that the port was open when the line was set; the outcome of the setting itself is not
// reported.
bool KeyTrx1Line(bool rts, bool on) {
    WinMain* w = Window();
    if (!w || !w->tx || !w->tx->isOpen()) return false;
    if (rts)
        w->tx->setRequestToSend(on);
    else
        w->tx->setDataTerminalReady(on);
    // The port's reset: a line a pseudo-terminal refuses leaves no error for the next use.
    w->tx->clearError();
    return true;
}

bool RouterConnected() {
    const WinMain* w = Window();
    return w && w->IPCRouter && w->IPCRouter->isConnected();
}

bool SendToRouter(const QByteArray& line) {
    WinMain* w = Window();
    return w && w->IPCRouter && w->IPCRouter->send(line);
}

void CheckFldigiLog(bool on) {
    WinMain* w = Window();
    if (!w || !w->TimerCheckFlDigiLog) return;
    if (on) {
        w->TimerCheckFlDigiLog->setSingleShot(false);
        w->TimerCheckFlDigiLog->start();
    } else {
        w->TimerCheckFlDigiLog->stop();
    }
}

void ShowDigitalButton() {
    // The limit is inclusive: a window 1140 wide shows the button, one 1139 wide leaves it as it
    // is.
    if (WinMain* w = Window(); w && w->width() >= kWideWindow && w->BevelRTTY) w->BevelRTTY->show();
}

void CloseDigitalText() {
    WinMain* w = Window();
    if (!w) return;
    if (w->BevelRTTY) {
        w->BevelRTTY->hide();
        // The caption is put back while the button is hidden, so the next ShowDigitalButton starts
        // from "Digi".
        w->BevelRTTY->setText(QStringLiteral("Digi"));
    }
    if (w->TextRTTY) w->TextRTTY->hide();
    // On a narrower window the DX area is left as it is rather than shown.
    if (w->width() >= kWideWindow && w->TextDX) w->TextDX->show();
}

void ClearDigitalText() {
    if (WinMain* w = Window(); w && w->TextRTTY) w->TextRTTY->clear();
}

void ClearDXText() {
    if (WinMain* w = Window(); w && w->TextDX) w->TextDX->clear();
}

void AddDigitalText(const QString& text, const QColor& colour) {
    WinMain* w = Window();
    // The control's own visibility: a hidden main window still collects the text.
    if (!w || !w->TextRTTY || w->TextRTTY->isHidden()) return;
    // A separate cursor on the document leaves the control's own cursor and selection out of the
    // insertion. No line break is added, so the caller's text has to bring its own.
    QTextCursor c(w->TextRTTY->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(colour);
    c.insertText(text, f);
}

} // namespace MainWindow
