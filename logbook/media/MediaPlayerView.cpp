#include "logbook/media/MediaPlayerView.h"

#include "common/platform/MultimediaModule.h"

#include <QBoxLayout>
#include <QLabel>

MediaPlayerView::MediaPlayerView(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QString why;
    if (Multimedia::Module* module = Multimedia::Load(&why)) {
        player_ = module->createPlayer(this);
        column->addWidget(player_->widget());
        return;
    }
    unavailable_ = new QLabel(tr("Movies and sounds cannot be played: %1").arg(why), this);
    unavailable_->setWordWrap(true);
    unavailable_->setAlignment(Qt::AlignCenter);
    column->addWidget(unavailable_);
}

void MediaPlayerView::setContent(const QByteArray& bytes, const QString& name) {
    if (player_) player_->setContent(bytes, name);
}

void MediaPlayerView::clear() {
    if (player_) player_->clear();
}

bool MediaPlayerView::hasMovie() const {
    return player_ && player_->hasMovie();
}

void MediaPlayerView::play() {
    if (player_) player_->play();
}

void MediaPlayerView::stop() {
    if (player_) player_->stop();
}

const QImage& MediaPlayerView::frame() const {
    static const QImage none;
    return player_ ? player_->frame() : none;
}

QString MediaPlayerView::unavailableText() const {
    return unavailable_ ? unavailable_->text() : QString();
}
