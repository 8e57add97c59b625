#include "logbook/media/module/PlayerWidget.h"

#include "logbook/media/module/FrameImage.h"

#include <QAudioOutput>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The texts keep the context they had in the program's own player view.
QString viewText(const char* text) {
    return QCoreApplication::translate("MediaPlayerView", text);
}

static_assert(int(Multimedia::MediaStatus::EndOfMedia) == QMediaPlayer::EndOfMedia &&
              int(Multimedia::MediaStatus::InvalidMedia) == QMediaPlayer::InvalidMedia);

} // namespace

PlayerWidget::PlayerWidget(QWidget* parent)
    : QWidget(parent) {
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    video_ = new QWidget(this);
    video_->installEventFilter(this);
    sink_ = new QVideoSink(this);
    player_->setVideoOutput(sink_);
    // A playing file is paused before it is stopped or replaced (see settle); the rest follows once
    // the backend has answered, which takes it a turn of the event loop or two.
    settling_.setSingleShot(true);
    settling_.setInterval(kSettleMs);
    connect(&settling_, &QTimer::timeout, this, [this] { apply(); });
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
        if (!current()) return;
        bool byToolkit = false;
        frame_ = FrameImage(f, &byToolkit);
        if (byToolkit) ++toolkitConversions_;
        video_->update();
    });

    auto tool = [this](QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    play_ = tool(QStyle::SP_MediaPlay, viewText("Play"));
    back_ = tool(QStyle::SP_MediaSeekBackward, viewText("Step back"));
    forward_ = tool(QStyle::SP_MediaSeekForward, viewText("Step forward"));
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setFocusPolicy(Qt::NoFocus);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setRange(0, 100);
    volume_->setValue(100);
    volume_->setFixedWidth(60);
    volume_->setToolTip(viewText("Volume"));
    volume_->setFocusPolicy(Qt::NoFocus);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setSpacing(2);
    bar->addWidget(play_);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(position_, 1);
    bar->addWidget(volume_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(video_, 1);
    column->addLayout(bar);

    connect(play_, &QToolButton::clicked, this, [this] {
        if (player_->playbackState() == QMediaPlayer::PlayingState)
            player_->pause();
        else
            player_->play();
    });
    connect(back_, &QToolButton::clicked, this, [this] { stepBy(-1000); });
    connect(forward_, &QToolButton::clicked, this, [this] { stepBy(1000); });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        play_->setIcon(style()->standardIcon(s == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause
                                                                              : QStyle::SP_MediaPlay));
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
        if (current()) position_->setRange(0, int(d));
    });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
        if (!current()) return;
        if (p > 0) started_ = true;
        if (!position_->isSliderDown()) position_->setValue(int(p));
    });
    connect(position_, &QSlider::sliderMoved, this, [this](int p) { player_->setPosition(p); });
    connect(volume_, &QSlider::valueChanged, this, [this](int v) { audio_->setVolume(v / 100.0f); });
    // A file the backend cannot play is told once; the player stops, so it shows no pause button
    // over a still picture.
    // What the file let go of while the player settled still tells is not the file set.
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
        if (current()) failed(player_->errorString());
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (!current()) return;
        if (s == QMediaPlayer::InvalidMedia) failed(player_->errorString());
        // The backend now and then ends a file it was asked to play before it played any of it
        // (an mp3 set right after another file, most often on a busy machine): it starts again,
        // a bounded number of times.
        if (s == QMediaPlayer::EndOfMedia && playAsked_ && !started_ && player_->duration() > 0 &&
            restarts_ < kRestarts) {
            ++restarts_;
            QTimer::singleShot(0, this, [this] {
                if (!playAsked_ || started_) return;
                player_->setPosition(0);
                player_->play();
            });
        }
    });
}

void PlayerWidget::failed(const QString& why) {
    if (told_ || !hasMovie()) return;
    told_ = true;
    playAsked_ = false;
    apply();
    const QString words = why.isEmpty() ? viewText("The file cannot be played") : why;
    QTimer::singleShot(0, this, [this, words] {
        if (failed_) failed_(words);
    });
}

PlayerWidget::~PlayerWidget() {
    player_->stop();
    player_->setSource(QUrl());
    player_->setVideoOutput(nullptr);
}

bool PlayerWidget::current() const {
    return !settling_.isActive() && player_->source() == wanted_;
}

void PlayerWidget::settle() {
    if (player_->playbackState() != QMediaPlayer::PlayingState) return;
    player_->pause();
    settling_.start();
}

void PlayerWidget::apply() {
    if (settling_.isActive()) return;
    if (player_->source() != wanted_) player_->setSource(wanted_);
    if (wanted_.isEmpty()) return;
    if (playAsked_) {
        if (player_->playbackState() != QMediaPlayer::PlayingState) player_->play();
    } else if (player_->playbackState() != QMediaPlayer::StoppedState) {
        player_->stop();
    }
}

void PlayerWidget::setFile(const QString& path) {
    clear();
    if (path.isEmpty()) return;
    told_ = false;
    wanted_ = QUrl::fromLocalFile(path);
    apply();
}

void PlayerWidget::clear() {
    settle();
    wanted_.clear();
    told_ = true;
    playAsked_ = started_ = false;
    restarts_ = 0;
    position_->setRange(0, 0);
    frame_ = QImage();
    video_->update();
    apply();
}

bool PlayerWidget::hasMovie() const {
    return !wanted_.isEmpty();
}

void PlayerWidget::play() {
    if (!hasMovie()) return;
    playAsked_ = true;
    apply();
}

void PlayerWidget::stop() {
    playAsked_ = false;
    settle();
    apply();
}

// While it settles the backend still tells of the file it lets go of: the file set is loading.
Multimedia::MediaStatus PlayerWidget::mediaStatus() const {
    if (!current()) return wanted_.isEmpty() ? Multimedia::MediaStatus::NoMedia : Multimedia::MediaStatus::Loading;
    return Multimedia::MediaStatus(player_->mediaStatus());
}

bool PlayerWidget::playing() const {
    return current() && player_->playbackState() == QMediaPlayer::PlayingState;
}

qint64 PlayerWidget::position() const {
    return current() ? player_->position() : 0;
}

qint64 PlayerWidget::duration() const {
    return current() ? player_->duration() : 0;
}

bool PlayerWidget::hasVideo() const {
    return current() && player_->hasVideo();
}

QString PlayerWidget::errorString() const {
    return player_->errorString();
}

void PlayerWidget::stepBy(qint64 ms) {
    player_->setPosition(qBound<qint64>(0, player_->position() + ms, player_->duration()));
}

bool PlayerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == video_ && event->type() == QEvent::Paint) {
        QPainter p(video_);
        p.fillRect(video_->rect(), Qt::black);
        if (!frame_.isNull()) {
            // Scaled to fit, the picture's proportions kept, in the middle.
            const QSize size = frame_.size().scaled(video_->size(), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), size);
            target.moveCenter(video_->rect().center());
            p.drawImage(target, frame_);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
