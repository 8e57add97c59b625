// The terminal's text reader: what the node sends becomes lines, each routed to the spot analysis,
// the WWV/WCY, announcement and talk recognisers and the output area.
#include "logbook/cluster/WinTerminal.h"

#include "common/platform/Clock.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/Talk.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTalk.h"

#include <QLineEdit>
#include <QTcpSocket>
#include <QTextCursor>
#include "common/ui/OutputArea.h"
#include <QElapsedTimer>
#include <QTimer>
#include <QVarLengthArray>

#include <sys/ioctl.h>

#include <utility>

namespace {

QByteArray myCall() {
    return MainWindow::MyCall().toUtf8();
}

// A received line as the windows show it: its carriage returns as line ends.
QString shown(const QByteArray& bytes) {
    QString text = ClusterText::Decode(bytes);
    text.replace(QStringLiteral("\r"), QStringLiteral("\n"));
    return text;
}

} // namespace

void WinTerminal::ReadTCP() {
    // One turn: what the socket holds is read (its buffer is bounded), then lines are routed until
    // the turn's time is up; the rest waits for the next turn, after the window has answered.
    if (DoNotRead) {
        DataToRead = true;
        return;
    }
    DoNotRead = true;
    // The lines of the turn reach the terminal, the DX window and the main window in one edit each,
    // and the band map is drawn once.
    const OutputArea::Batch text;
    const WinBandMap::Batch map;
    QElapsedTimer turn;
    turn.start();
    do {
        DataToRead = false;
        if (TCP->bytesAvailable() > 0) {
            KeepAlive = true;
            if (TimerKeepAlive->isActive()) TimerKeepAlive->start();
            reader_.setMyCall(myCall());
            reader_.setConnected(TCP->state() == QAbstractSocket::ConnectedState);
            reader_.setLoginPending(AutoConnect);
            readAt_ = Clock::nowUtc().toMSecsSinceEpoch();
            // Reading takes at most half the turn, so a flood still leaves time for its lines.
            do
                reader_.feed(TCP->read(kReadSlice));
            while (TCP->bytesAvailable() > 0 && turn.elapsed() < kReadTurnMs / 2);
            AutoConnect = reader_.loginPending();
            // A prompt is answered once the node has paused at it; every read that
            // leaves one at the line's end starts the pause again, any other ends the wait.
            if (reader_.awaitsPause())
                promptPause_->start(period(ClusterReader::kPromptPauseMs));
            else
                promptPause_->stop();
        }
        dropOldest(Clock::nowUtc().toMSecsSinceEpoch());
        while (!backlog_.empty() && !windows_.busy() && turn.elapsed() < kReadTurnMs) {
            if (!backlog_.front().leftover &&
                windows_.holdForSpotWindow([&] { return reachesSpotWindow(backlog_.front().line); }))
                break;
            const QByteArray line = std::move(backlog_.front().line);
            const bool leftover = backlog_.front().leftover;
            backlog_.pop_front();
            backlogBytes_ -= line.size();
            noteSkipped(false);
            if (leftover)
                AddText(line);
            else
                routeLine(line);
        }
    } while (!windows_.busy() && (DataToRead || TCP->bytesAvailable() > 0) && turn.elapsed() < kReadTurnMs);
    noteSkipped(backlog_.empty());
    if (reader_.hasPartial() && backlog_.empty()) {
        TimerOutput->setSingleShot(true);
        TimerOutput->start();
    }
    DoNotRead = false;
    // A window to build: the build posts the next reading itself, a turn after its own.
    if (!windows_.busy() && (!backlog_.empty() || TCP->bytesAvailable() > 0 || DataToRead)) readSoon();
    CloseLogSoon();
}

bool WinTerminal::HeldBack() const {
    return DataToRead || !backlog_.empty() || (TCP && TCP->bytesAvailable() > 0);
}

void WinTerminal::readSoon() {
    if (readScheduled_) return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        readScheduled_ = false;
        App* app = App::instance();
        if (app && app->DoNotUseDB) {
            DataToRead = true;
            return;
        }
        ReadTCP();
    });
}

void WinTerminal::dropOldest(qint64 now) {
    // A node faster than the window: the oldest lines give way, so what is shown stays current and
    // the memory bounded. The spot analysis is what costs; the line assembler has already answered
    // any log-in prompt among them. Lines wait in arrival order, so the old ones are in front.
    // Age counts only behind a flood: a line or two that waited while the window was busy elsewhere
    // (a mail's handshake, a save) are shown within a turn or two, not lost.
    while (!backlog_.empty() &&
           (backlogBytes_ > kBacklogBytes ||
            (backlog_.size() > kBacklogAgeFloorLines && now - backlog_.front().readAt > kBacklogAgeMs))) {
        backlogBytes_ -= backlog_.front().line.size();
        backlog_.pop_front();
        ++skipped_;
    }
}

void WinTerminal::noteSkipped(bool now) {
    if (skipped_ == 0) return;
    // At most one note a second while a flood lasts, and one when it has been worked off.
    if (!now && skippedNote_.isValid() && skippedNote_.elapsed() < 1000) return;
    AddText(QStringLiteral("*** %1 line(s) skipped: the node sends faster than they can be shown\r")
                .arg(skipped_),
            red);
    skipped_ = 0;
    skippedNote_.start();
}

void WinTerminal::TimerOutput_Action() {
    // Lines still waiting come first: the part of a line never overtakes them.
    if (!backlog_.empty()) {
        TimerOutput->start();
        return;
    }
    const QByteArray pending = reader_.takePartial();
    if (!pending.isEmpty()) AddText(pending);
}

void WinTerminal::promptPauseEnded() {
    // Bytes that came meanwhile, in the system's buffer or held back for a busy log, are the node
    // going on: their read judges the prompt again.
    if (HeldBack() || unreadBytes()) {
        promptPause_->start(period(ClusterReader::kPromptPauseMs));
        return;
    }
    reader_.setConnected(TCP->state() == QAbstractSocket::ConnectedState);
    reader_.setLoginPending(AutoConnect);
    // The node has not been silent for the whole pause yet: the wait goes on for the rest of it.
    if (const int left = reader_.nodePaused(); left > 0) promptPause_->start(left);
    AutoConnect = reader_.loginPending();
}

bool WinTerminal::unreadBytes() const {
    // What the system has received and the socket has not taken in yet (its notice may still be
    // on its way when the window was held up).
    if (TCP->state() != QAbstractSocket::ConnectedState) return false;
    int n = 0;
    return ::ioctl(int(TCP->socketDescriptor()), FIONREAD, &n) == 0 && n > 0;
}

void WinTerminal::showLeftover(const QByteArray& text) {
    if (text.isEmpty()) return;
    // Its own line, so the new connection's text does not run on from it.
    const QByteArray line = text + '\r';
    if (backlog_.empty()) {
        AddText(line);
        return;
    }
    backlog_.push_back({line, readAt_, true});
    backlogBytes_ += line.size();
}

void WinTerminal::routeLine(const QByteArray& line) {
    CheckForDX(line);
    CheckForWWV(line);
    CheckForAnn(line);
    CheckForTalk(line);
    if (ClusterText::LeadingNumber(line) < ClusterText::kShowDXFrom)
        AddText(line);
    else
        CheckDX(line);
}

void WinTerminal::AddText(const QByteArray& text, const QColor& colour) {
    AddText(ClusterText::Decode(text), colour);
}

void WinTerminal::AddText(const QString& text, const QColor& colour) {
    if (text.isEmpty()) return;
    AddPieces({Piece{text, colour}});
}

void WinTerminal::AddPieces(const std::vector<Piece>& pieces) {
    App* app = App::instance();
    const QColor clusterText =
        app && app->ClusterTextColour.isValid() ? app->ClusterTextColour : QColor(0, 0, 0);
    QVarLengthArray<OutputArea::Piece, 8> shown;
    for (const Piece& p : pieces) {
        if (p.text.isEmpty()) continue;
        const bool plain = !p.colour.isValid() || (p.colour.rgb() & 0xFFFFFF) == 0;
        QTextCharFormat f;
        f.setFont(EditIn->font());
        f.setFontItalic(!plain && Style == 1);
        f.setFontWeight(!plain && Style == 2 ? QFont::Bold : QFont::Normal);
        f.setForeground(plain ? clusterText : p.colour);
        shown.push_back({p.text, f});
    }
    if (!shown.isEmpty()) EditIn->append(shown.constData(), shown.size());
}

namespace {

// The two announcement kinds the terminal recognises itself: where each goes.
struct AnnouncementKind {
    bool (*recognise)(const QByteArray&);
    void (*window)(const QString&);
    QString WinAnnDx::*text;
    int page;
    const char* caption;
};
const AnnouncementKind kWWV{&ClusterText::IsWWV, &WinAnnWWV::AddText, &WinAnnDx::TextWWV, 12, "WWV."};
const AnnouncementKind kAnn{&ClusterText::IsAnn, &WinAnnAnn::AddText, &WinAnnDx::TextAnn, 13, "Ann."};

// The line goes to its window when the setting is on, to the DX announcement window's page always,
// and marks that page's caption unread when another page is shown.
void announce(const AnnouncementKind& k, bool setting, const QByteArray& line) {
    if (!k.recognise(line)) return;
    if (setting) k.window(shown(line));
    WinAnnDx& dx = WinAnnDx::Get();
    dx.*k.text += shown(line);
    if (dx.TabPanel1 != k.page) dx.TabCaptions[size_t(k.page)] = QString::fromLatin1(k.caption);
    dx.Refresh();
}

} // namespace

void WinTerminal::CheckForWWV(const QByteArray& line) {
    announce(kWWV, ShowWWV, line);
}

void WinTerminal::CheckForAnn(const QByteArray& line) {
    announce(kAnn, ShowAnn, line);
}

void WinTerminal::CheckForTalk(const QByteArray& line) {
    if (!ShowTalk) return;
    const QByteArray sender = ClusterText::TalkSender(line, myCall());
    if (sender.isEmpty()) return;
    App* app = App::instance();
    if (!app || !app->WinTalkIsOpen) Talk::Announce(QString(), QStringLiteral("Incoming message!"));
    WinTalk& talk = WinTalk::Get();
    talk.EditCmd->setText(QStringLiteral("talk ") + ClusterText::Decode(sender) + u' ');
    talk.EditCmd->setCursorPosition(talk.EditCmd->text().size());
    EditCmd->setFocus();
    talk.AddText(line);
}
