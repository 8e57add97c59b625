// The operator's side of the terminal: the command line, the macro buttons, the macro editor, the
// start-up command with its collecting period; the alert-mail reports; the skimmer filter and the
// year queries the spot analysis asks.
#include "logbook/cluster/WinTerminal.h"

#include "common/platform/Notifier.h"
#include "common/platform/SMTPsecure.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/cluster/ClusterMacro.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinDxMacro.h"
#include "logbook/texts/Localisations.h"

#include <QLineEdit>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

bool WinTerminal::EditCmd_KeyDown(const QString& key) {
    if (key == QStringLiteral("\r") || key == QString(QChar(3))) {
        Send(EditCmd->text().toUtf8() + "\r\n");
        EditCmd->clear();
    }
    return false;
}

void WinTerminal::EditCmd_GotFocus() {
    if (App* app = App::instance()) app->ActiveField = EditCmd;
}

void WinTerminal::PushDX_Action(int index) {
    if (index < 1 || index > 8) return;
    ClusterMacro::Values v;
    App* app = App::instance();
    if (WinMain_State* w = MainWindow::State()) {
        const QString rttyRx; // the digital-mode window's receive frequency (not built yet)
        using F = MainWindow::Field;
        v.Call = MainWindow::FieldText(F::Call);
        v.QRG = ClusterMacro::ChooseQRG(w->qrg, app->WinRTTYisOpen, MainWindow::FieldText(F::Mode), rttyRx,
                                        MainWindow::FieldText(F::QRG));
        v.RST = MainWindow::FieldText(F::RSTRX);
        v.Note = MainWindow::FieldText(F::Note);
        v.Manager = MainWindow::FieldText(F::Manager);
        v.DXLocator = MainWindow::FieldText(F::Locator);
        v.LastCall = w->LastCall;
        v.LastQRG = ClusterMacro::ChooseLastQRG(w->LastQrg, w->LastLoggedQRG);
        v.LastRST = w->LastRST;
        v.LastNote = w->LastNote;
        v.LastManager = w->LastManager;
        v.LastLocator = w->LastLocator;
    }
    const ClusterMacro::Result r = ClusterMacro::Expand(Macro[size_t(index)], v);
    if (!r.send) {
        EditCmd->setText(EditCmd->text() + r.text);
        EditCmd->setCursorPosition(qMin(1000, int(EditCmd->text().size())));
        return;
    }
    if (TCP->state() == QAbstractSocket::ConnectedState) {
        TCP->write(r.text.toUtf8() + "\r\n");
        return;
    }
    Beep();
    MsgBox(Localisations::Msg_Notconnected());
}

void WinTerminal::BevelEdit_Action() {
    WinDxMacro::ShowSheet(this);
}

void WinTerminal::TimerCollectorInit_Action() {
    if (TimerCollectorInit->interval() == period(4000)) {
        // The start-up command ends the log-in: while a password prompt waits for its answer it
        // waits another period, and once while what a stalled window has not read yet may hold one.
        // A node that asks for a password the program does not have gets nothing, never the
        // command in the password's place.
        const bool unread = AutoConnect && (HeldBack() || unreadBytes());
        if (reader_.awaitsPause() || reader_.passwordPromptUnanswered() ||
            (unread && !std::exchange(startUpWaited_, true))) {
            TimerCollectorInit->start();
            return;
        }
        // Every line end goes as CR LF, also in a command the settings window set as typed.
        QByteArray cmd = CrLfLineEnds(ClusterInitCmd).toUtf8();
        if (!cmd.isEmpty() && !cmd.endsWith('\n')) cmd += "\r\n";
        // The log-in is over from here: nothing the node sends now is answered with the password.
        reader_.endLogin();
        AutoConnect = false;
        promptPause_->stop();
        if (!cmd.isEmpty()) Send(cmd);
        CollectorInit_ = true;
        TimerCollectorInit->setInterval(period(20000));
        TimerCollectorInit->setSingleShot(true);
        TimerCollectorInit->start();
        return;
    }
    CollectorInit_ = false;
    App* app = App::instance();
    if (app && app->WinDxAnnIsOpen && WinAnnDx::Exists()) {
        WinAnnDx& dx = WinAnnDx::Get();
        dx.RecalcTimesInCollector();
        dx.SortAllLists();
        dx.ShortenRemoveTimer();
    }
    TimerCollectorInit->setInterval(period(4000));
}

// ---- Alert mail ---------------------------------------------------------------------------------

namespace {
const ClusterMail::Sink kDxList = [](const QString& text, const QColor& colour) {
    WinAnnDx::Get().AddText(text, colour);
};
} // namespace

void WinTerminal::SMTPsecure_Error() {
    ClusterMail::SMTPsecure_Error(mail_, SMTPsecure_->LastErrorCode(), kDxList);
}

void WinTerminal::SMTPsecure_MailSent() {
    ClusterMail::SMTPsecure_MailSent(mail_, kDxList);
    SMTPsecure_->Close();
}

void WinTerminal::SMTPsecure_ServerError(int, const QString& message) {
    ClusterMail::SMTPsecure_ServerError(mail_, message, kDxList);
}

// ---- Skimmer filter and year queries ------------------------------------------------------------

bool WinTerminal::ShowSkimmer(const QString& message, const QString& spotter, const QString& call,
                              double frequency, const QString& mode, const std::optional<QDateTime>& time) {
    if (!ShowDX) return false;
    return SkimmerFilter::ShowSkimmer(WinAnnDx::Get().ListDx, ShowDX, message, spotter, call, frequency, mode,
                                      time);
}

bool WinTerminal::DxNewThisYear(int country) const {
    return DxMarathon::DxNewThisYear(MarkForDxMarathon, country);
}

bool WinTerminal::ZoneNewThisYear(int zone) const {
    return DxMarathon::ZoneNewThisYear(MarkForDxMarathon, zone);
}

bool WinTerminal::DxNewThisYearBand(int country, const QString& band) const {
    return DxMarathon::DxNewThisYearBand(MarkForDxMarathon, country, band);
}

bool WinTerminal::ZoneNewThisYearBand(int zone, const QString& band) const {
    return DxMarathon::ZoneNewThisYearBand(MarkForDxMarathon, zone, band);
}
