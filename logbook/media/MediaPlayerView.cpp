/*
 * Plays a private copy of a movie or sound inside a widget, or shows a label saying why it cannot.
 * Setting a file starts the player and, beside it, a probe that looks for a picture no decoder
 * reads. A player that fails is replaced by a new one on the same copy until the tries run out. An
 * empty copy_ means no file is loaded, and the failure and probe answers check it before acting.
 */
#include "logbook/media/MediaPlayerView.h"

#include "common/platform/Logging.h"
#include "common/platform/MultimediaModule.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/PrivateCopy.h"
#include "logbook/media/MediaKind.h"

#include <QBoxLayout>
#include <QHideEvent>
#include <QLabel>

MediaPlayerView::MediaPlayerView(QWidget* parent)
    : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    unavailable_ = new QLabel(this);
    unavailable_->setWordWrap(true);
    unavailable_->setAlignment(Qt::AlignCenter);
    column_->addWidget(unavailable_);
    QString why;
    if (!makePlayer(&why)) say(tr("Movies and sounds cannot be played: %1").arg(why));
}

// The copy (a large file, whose close frees its blocks) goes on a thread of its own, here and
// wherever the view lets go of it.
MediaPlayerView::~MediaPlayerView() {
    probe_.reset();
    OwnedThread::LetGo(std::move(copy_));
}

// On failure player_ is left null, which the other methods take as playback being unavailable.
bool MediaPlayerView::makePlayer(QString* why) {
    Multimedia::Module* module = Multimedia::Load(why);
    player_ = module ? module->createPlayer(this) : nullptr;
    if (!player_) return false;
    unavailable_->hide();
    column_->addWidget(player_->widget());
    player_->setFailureHandler([this](const QString& why) { failed(why); });
    return true;
}

void MediaPlayerView::say(const QString& text) {
    unavailable_->setText(text);
    unavailable_->show();
    if (player_) player_->widget()->hide();
}

void MediaPlayerView::setFile(std::shared_ptr<const PrivateCopy> copy) {
    clear();
    // The previous file is already cleared here, so a null or empty copy leaves the view without
    // one.
    if (!player_ || !copy || copy->size() == 0) return OwnedThread::LetGo(std::move(copy));
    copy_ = std::move(copy);
    tries_ = 1;
    player_->setFile(copy_->path());
    lookAtPicture();
}

void MediaPlayerView::lookAtPicture() {
    Multimedia::Module* module = Multimedia::Load();
    if (!module || !copy_) return;
    probe_ = module->probeFile(copy_->path(), MediaKind::kProbeMs, [this](Multimedia::FileKind kind) {
        // Other answers, a timeout included, change nothing: the player goes on and reports its
        // own failures.
        if (kind != Multimedia::FileKind::UndecodedMovie || !copy_) return;
        const QString format = probe_->undecodedFormat();
        qCWarning(lcMedia) << "a movie cannot be shown: no decoder of its picture," << format;
        // Taking the copy out of copy_ first makes failed() ignore a failure reported during
        // clear(), while keep holds the file until the player has dropped it.
        std::shared_ptr<const PrivateCopy> keep = std::move(copy_);
        player_->clear();
        OwnedThread::LetGo(std::move(keep));
        say(tr("This movie's picture (%1) cannot be shown: no decoder on this computer reads it.").arg(format));
    });
}

void MediaPlayerView::clear() {
    probe_.reset();
    playing_ = false;
    OwnedThread::LetGo(std::move(copy_));
    tries_ = 0;
    // Without a player the label stays, as it holds the reason.
    if (!player_) return;
    player_->clear();
    unavailable_->hide();
    unavailable_->clear();
    player_->widget()->show();
}

void MediaPlayerView::failed(const QString& why) {
    if (!copy_) return;
    // The count starts at 1 in setFile, so it includes the first player: were kPlayers 3, failures
    // on tries 1 and 2 would each bring a new player and the third would give up.
    if (tries_ >= Multimedia::kPlayers) {
        qCWarning(lcMedia) << "a movie cannot be played after" << tries_ << "players:" << why;
        std::shared_ptr<const PrivateCopy> keep = std::move(copy_);
        player_->clear();
        OwnedThread::LetGo(std::move(keep));
        say(tr("This movie cannot be played: %1").arg(why));
        return;
    }
    qCDebug(lcMedia) << "the player failed on try" << tries_ << "of" << Multimedia::kPlayers << ":" << why
                     << ": trying a new player";
    // The failed player goes from the event loop: this is its own answer.
    QWidget* old = player_->widget();
    old->hide();
    old->deleteLater();
    QString unavailable;
    if (!makePlayer(&unavailable)) {
        OwnedThread::LetGo(std::move(copy_));
        say(tr("Movies and sounds cannot be played: %1").arg(unavailable));
        return;
    }
    ++tries_;
    player_->setFile(copy_->path());
    // playing_ outlives the failed player, so a movie that was asked to play resumes without
    // another call.
    if (playing_) player_->play();
}

void MediaPlayerView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, such as minimising, and keeps the file; a
    // hide by the program releases it.
    if (!e->spontaneous()) clear();
}

bool MediaPlayerView::hasMovie() const {
    return player_ && copy_ && player_->hasMovie();
}

void MediaPlayerView::play() {
    if (!player_ || !copy_) return;
    playing_ = true;
    player_->play();
}

void MediaPlayerView::stop() {
    playing_ = false;
    if (player_) player_->stop();
}

const QImage& MediaPlayerView::frame() const {
    static const QImage none;
    return player_ ? player_->frame() : none;
}

QString MediaPlayerView::unavailableText() const {
    // isHidden() tells an explicit hide, so the text is reported even while the parent window is
    // not shown.
    return unavailable_->isHidden() ? QString() : unavailable_->text();
}
