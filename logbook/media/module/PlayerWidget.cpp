/*
 * Shows a movie in the window while a PlayerBackend on another thread plays it. Requests go out
 * through ask() as queued calls, and states and frames come back through told() and converted() as
 * queued signals. Since both directions lag, each file carries a generation number, and whatever
 * arrives under another number is not shown. Requests that set the file or the playing are also
 * counted, so that a timer can tell when the backend has stopped carrying them out; a second timer
 * bounds the load. Either timer, or an error the backend tells, ends in failed(), which reports
 * once for each file set.
 */
#include "logbook/media/module/PlayerWidget.h"

#include "logbook/media/module/FrameImage.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>


namespace {

// The texts keep the context they had in the program's own player view.
QString viewText(const char* text) {
    return QCoreApplication::translate("MediaPlayerView", text);
}

// mediaStatus() casts the library's number straight to the module's enum, so the two must agree;
// the build stops if either of these values differs.
static_assert(int(Multimedia::MediaStatus::EndOfMedia) == QMediaPlayer::EndOfMedia &&
              int(Multimedia::MediaStatus::InvalidMedia) == QMediaPlayer::InvalidMedia);

} // namespace

// Runs f later on the backend's thread. f must carry its values by copy and not touch the widget,
// whose members belong to the window's thread and which may be gone by then.
template <class F> void PlayerWidget::ask(F f) {
    PlayerBackend* b = backend_;
    QMetaObject::invokeMethod(b, [b, f] { f(b); }, Qt::QueuedConnection);
}

PlayerWidget::PlayerWidget(QWidget* parent)
    : QWidget(parent) {
    qRegisterMetaType<PlayerState>();
    thread_ = PlayerThread::Start(QStringLiteral("talvor player"));
    backend_ = new PlayerBackend;
    // Moved before the first ask(), so that init() already runs on the new thread. The backend has
    // no parent, as Qt does not move an object that has one.
    backend_->moveToThread(thread_);
    connect(backend_, &PlayerBackend::told, this, &PlayerWidget::told, Qt::QueuedConnection);
    connect(backend_, &PlayerBackend::converted, this, &PlayerWidget::converted, Qt::QueuedConnection);
    ask([](PlayerBackend* b) { b->init(); });
    answer_ = new QTimer(this);
    answer_->setSingleShot(true);
    answer_->setInterval(kAnswerMs);
    // A request can also be one that lets go of a file; when that one is late there is no file to
    // fail, hence hasMovie().
    connect(answer_, &QTimer::timeout, this, [this] {
        if (hasMovie()) failed(viewText("The media player did not answer"));
    });
    loading_ = new QTimer(this);
    loading_->setSingleShot(true);
    loading_->setInterval(Multimedia::kHeldLoadMs);
    // A file the backend has not told of yet counts as Loading in mediaStatus(), so silence is
    // caught here as well as a load that hangs.
    connect(loading_, &QTimer::timeout, this, [this] {
        const Multimedia::MediaStatus s = mediaStatus();
        if (hasMovie() && loadingFor_ == generation_ &&
            (s == Multimedia::MediaStatus::NoMedia || s == Multimedia::MediaStatus::Loading))
            failed(viewText("The media player did not load the file"));
    });

    video_ = new QWidget(this);
    video_->installEventFilter(this);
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
        if (!current()) return;
        playAsked_ = state_.playback != QMediaPlayer::PlayingState;
        ask([](PlayerBackend* b) { b->toggle(); });
    });
    connect(back_, &QToolButton::clicked, this, [this] { ask([](PlayerBackend* b) { b->stepBy(-1000); }); });
    connect(forward_, &QToolButton::clicked, this, [this] { ask([](PlayerBackend* b) { b->stepBy(1000); }); });
    // The slider counts in milliseconds, as told() sets its range to the duration. sliderMoved
    // comes from dragging, so the positions told() sets while the slider is up do not come back as
    // seeks.
    connect(position_, &QSlider::sliderMoved, this, [this](int p) { ask([p](PlayerBackend* b) { b->seek(p); }); });
    connect(volume_, &QSlider::valueChanged, this,
            [this](int v) { ask([v](PlayerBackend* b) { b->setVolume(v / 100.0f); }); });
}

PlayerWidget::~PlayerWidget() {
    // The backend goes on its own thread, which ends then; this thread does not wait for it.
    disconnect(backend_, nullptr, this, nullptr);
    PlayerBackend* b = backend_;
    QThread* thread = thread_;
    PlayerThread::EndOnItsOwn(thread);
    // Queued calls run in order, so those asked earlier still find the object. The pointers are
    // copied to locals because the widget may be gone when this runs.
    QMetaObject::invokeMethod(
        b,
        [b, thread] {
            delete b;
            thread->quit();
        },
        Qt::QueuedConnection);
}

void PlayerWidget::told(const PlayerState& state) {
    // The thread has carried out requests since (or is made): the bound runs for those waiting.
    heard_ = true;
    // Only progress renews the bound: setFile() asks twice, say requests 1 and 2; the answer to 1
    // starts the time afresh and the answer to 2 stops it. A state that merely moves the position
    // leaves the timer running.
    if (state.answered >= asked_)
        answer_->stop();
    else if (state.answered > answered_ || !answer_->isActive())
        answer_->start();
    answered_ = state.answered;
    // Stored before current() is called, which compares the generation in state_.
    state_ = state;
    const bool now = current();
    // A file set before the backend's first word had no load timer started by setFile(); it starts
    // here, once for that generation.
    if (hasMovie() && !told_ && loadingFor_ != generation_) loadFrom();
    // In the library's order NoMedia is 0, LoadingMedia 1 and LoadedMedia 2, with InvalidMedia
    // last, so a file found invalid ends the wait too.
    if (now && state.status >= QMediaPlayer::LoadedMedia) loading_->stop();
    play_->setIcon(style()->standardIcon(now && state.playback == QMediaPlayer::PlayingState
                                             ? QStyle::SP_MediaPause
                                             : QStyle::SP_MediaPlay));
    if (!now) return;
    position_->setRange(0, int(state.duration));
    if (!position_->isSliderDown()) position_->setValue(int(state.position));
    // A file the backend cannot play is told once; the player stops, so it shows no pause button
    // over a still picture.
    if (state.failed) failed(state.error);
}

void PlayerWidget::converted(int generation, const QImage& image, int byToolkit) {
    // The next one comes once this one is taken (whether it is shown or not).
    backend_->taken();
    // A frame queued before clear() or setFile() bears an older generation and is dropped, but
    // only after taken(), without which the backend would hold back the next frame.
    if (generation != generation_ || !hasMovie()) return;
    toolkitConversions_ = byToolkit;
    frame_ = image;
    video_->update();
}

void PlayerWidget::failed(const QString& why) {
    if (told_ || !hasMovie()) return;
    told_ = true;
    playAsked_ = false;
    apply();
    const QString words = why.isEmpty() ? viewText("The file cannot be played") : why;
    // The handler runs from the event loop, once the slot that found the failure has returned, and
    // not at all if the widget goes first.
    QTimer::singleShot(0, this, [this, words] {
        if (failed_) failed_(words);
    });
}

void PlayerWidget::apply() {
    const int generation = generation_;
    const QUrl file = wanted_;
    const bool play = playAsked_;
    const int request = ++asked_;
    ask([request, generation, file, play](PlayerBackend* b) { b->want(request, generation, file, play); });
    // A running timer is not restarted: with requests at 0 and 3000 ms and no answer, it still
    // fires at 5000 ms.
    if (heard_ && !answer_->isActive()) answer_->start();
}

// The first file gets generation 2, as clear() takes 1. told_ is reset after clear(), which sets
// it, so that this file's failure can be reported.
void PlayerWidget::setFile(const QString& path) {
    clear();
    if (path.isEmpty()) return;
    told_ = false;
    wanted_ = QUrl::fromLocalFile(path);
    ++generation_;
    apply();
    if (heard_) loadFrom();
}

void PlayerWidget::loadFrom() {
    loadingFor_ = generation_;
    loading_->start();
}

void PlayerWidget::clear() {
    // From here on, states and frames of the old file no longer match, even those already queued.
    ++generation_;
    wanted_.clear();
    told_ = true;
    playAsked_ = false;
    loading_->stop();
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
    apply();
}

// Until the backend has told of the file set, it is loading.
Multimedia::MediaStatus PlayerWidget::mediaStatus() const {
    if (!current()) return hasMovie() ? Multimedia::MediaStatus::Loading : Multimedia::MediaStatus::NoMedia;
    return Multimedia::MediaStatus(state_.status);
}

// Goes by what the backend last told, so it stays false just after play() until the next state
// arrives.
bool PlayerWidget::playing() const {
    return current() && state_.playback == QMediaPlayer::PlayingState;
}

qint64 PlayerWidget::position() const {
    return current() ? state_.position : 0;
}

qint64 PlayerWidget::duration() const {
    return current() ? state_.duration : 0;
}

bool PlayerWidget::hasVideo() const {
    return current() && state_.hasVideo;
}

QString PlayerWidget::errorString() const {
    return state_.error;
}

int PlayerWidget::conversionsOnTheWindowsThread() {
    return FrameImagesOnTheWindowsThread();
}

bool PlayerWidget::eventFilter(QObject* watched, QEvent* event) {
    // The filter paints in place of video_'s own handler, and returning true keeps the event from
    // it.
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
