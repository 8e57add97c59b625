#include "logbook/media/module/PlayerBackend.h"

#include "logbook/media/module/FrameImage.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QThread>
#include <QVideoSink>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime's own (its header is not installed with the compiler here).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

// A movie's pipeline and frames are freed in pieces the allocator keeps for its next use (a 4K
// movie's buffers leave a gigabyte or more resident after they are freed): once a movie is let go
// of, the free pages go back to the system. On the player's thread, as it costs a walk of the heap.
void giveBack() {
    malloc_trim(0);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator holds what was freed in a quarantine of its own.
    __sanitizer_purge_allocator();
#endif
}

// The threads of players whose widget has gone, each letting go of its player: each goes once it
// has ended, and the program's end (the application object's) waits for those left at most
// PlayerThread::kEndMs, as the player they hold is the toolkit's.
struct Ending {
    std::mutex mutex;
    std::vector<QThread*> threads;
};
Ending& ending() {
    static Ending* e = new Ending;
    return *e;
}

std::atomic<int>& alive() {
    static std::atomic<int> count{0};
    return count;
}

void waitForEnding() {
    std::vector<QThread*> left;
    {
        const std::lock_guard<std::mutex> lock(ending().mutex);
        left.swap(ending().threads);
    }
    QDeadlineTimer bound(PlayerThread::kEndMs);
    for (QThread* t : left)
        if (t->wait(bound)) delete t;
}

} // namespace

namespace PlayerThread {

void EndOnItsOwn(QThread* thread) {
    {
        const std::lock_guard<std::mutex> lock(ending().mutex);
        static const bool routine = (qAddPostRoutine(waitForEnding), true);
        Q_UNUSED(routine);
        ending().threads.push_back(thread);
    }
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [thread] {
        {
            const std::lock_guard<std::mutex> lock(ending().mutex);
            auto& v = ending().threads;
            const auto it = std::find(v.begin(), v.end(), thread);
            if (it == v.end()) return;
            v.erase(it);
        }
        // It has told its end: what is left of it is the return from its run.
        thread->wait();
        delete thread;
    });
}

QThread* Start(const QString& name) {
    auto* thread = new QThread;
    thread->setObjectName(name);
    ++alive();
    // Told by the thread itself, as its last word: the count holds however its owner ends it.
    QObject::connect(thread, &QThread::finished, thread, [] { --alive(); }, Qt::DirectConnection);
    thread->start();
    return thread;
}

int Alive() {
    return alive().load();
}

} // namespace PlayerThread

FrameConverter::FrameConverter(Done done)
    : done_(std::move(done))
    , thread_([this] { run(); }) {}

FrameConverter::~FrameConverter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        waiting_ = QVideoFrame();
        has_ = false;
    }
    wake_.notify_one();
    thread_.join();
}

void FrameConverter::take(int generation, const QVideoFrame& frame) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = frame;
        generation_ = generation;
        has_ = true;
    }
    wake_.notify_one();
}

void FrameConverter::drop() {
    QVideoFrame gone;
    const std::lock_guard<std::mutex> lock(mutex_);
    // The decoder's buffer goes back to it outside the lock.
    gone = std::move(waiting_);
    has_ = false;
}

void FrameConverter::run() {
    for (;;) {
        QVideoFrame frame;
        int generation = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return has_ || ending_; });
            if (ending_) return;
            frame = std::move(waiting_);
            waiting_ = QVideoFrame();
            generation = generation_;
            has_ = false;
        }
        bool byToolkit = false;
        const QImage image = FrameImage(frame, &byToolkit);
        frame = QVideoFrame();
        done_(generation, image, byToolkit);
    }
}

void PlayerBackend::init() {
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    sink_ = new QVideoSink(this);
    player_->setVideoOutput(sink_);
    converter_ = std::make_unique<FrameConverter>(
        [this](int generation, const QImage& image, bool byToolkit) { handOver(generation, image, byToolkit); });
    settling_ = new QTimer(this);
    settling_->setSingleShot(true);
    settling_->setInterval(kSettleMs);
    connect(settling_, &QTimer::timeout, this, [this] { apply(); });
    // The sink's frames come on this thread (the library's renderer hands them to the sink's
    // thread and waits for it): only taken here, converted on the converter's.
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
        if (current() && f.isValid()) converter_->take(sourced_, f);
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { tell(); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this] { tell(); });
    connect(player_, &QMediaPlayer::hasVideoChanged, this, [this] { tell(); });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
        if (current() && p > 0) started_ = true;
        tell();
    });
    // What the file let go of while the player settled still tells is not the file set.
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
        if (!current() || failed_) return;
        failed_ = true;
        error_ = player_->errorString();
        tell();
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (!current()) return;
        if (s == QMediaPlayer::InvalidMedia && !failed_) {
            failed_ = true;
            error_ = player_->errorString();
        }
        // The backend now and then ends a file it was asked to play before it played any of it
        // (an mp3 set right after another file, most often on a busy machine): it starts again,
        // a bounded number of times.
        if (s == QMediaPlayer::EndOfMedia && playAsked_ && !started_ && player_->duration() > 0 &&
            restarts_ < kRestarts) {
            ++restarts_;
            restarting_ = true;
            const int generation = sourced_;
            QTimer::singleShot(0, this, [this, generation] {
                if (!restarting_) return;
                restarting_ = false;
                if (playAsked_ && !started_ && sourced_ == generation && current()) {
                    player_->setPosition(0);
                    player_->play();
                }
                tell();
            });
        }
        tell();
    });
    // The window hears that the player is made (its first one loads the library's plug-ins) at
    // once: a request already waiting on this thread can hold it in the library, and the window's
    // bound for it runs only from this word.
    tellNow();
}

PlayerBackend::~PlayerBackend() {
    // The converter's thread ends first: nothing is told from it once the player goes.
    converter_.reset();
    if (!player_) return;
    // The player lets go of its source and goes first, while the sink it feeds is still there.
    player_->stop();
    player_->setSource(QUrl());
    player_->setVideoOutput(nullptr);
    delete player_;
    player_ = nullptr;
    giveBack();
}

void PlayerBackend::handOver(int generation, const QImage& image, bool byToolkit) {
    QImage older;
    int count = 0;
    {
        const std::lock_guard<std::mutex> lock(handing_);
        if (byToolkit) ++byToolkit_;
        if (onItsWay_) {
            // The picture it replaces goes outside the lock.
            older = std::move(waitingImage_);
            waitingImage_ = image;
            waitingGeneration_ = generation;
            return;
        }
        onItsWay_ = true;
        count = byToolkit_;
    }
    emit converted(generation, image, count);
}

void PlayerBackend::taken() {
    QImage next;
    int generation = -1, count = 0;
    {
        const std::lock_guard<std::mutex> lock(handing_);
        if (waitingImage_.isNull()) {
            onItsWay_ = false;
            return;
        }
        next = std::move(waitingImage_);
        waitingImage_ = QImage();
        generation = waitingGeneration_;
        count = byToolkit_;
    }
    emit converted(generation, next, count);
}

bool PlayerBackend::current() const {
    return !settling_->isActive() && sourced_ == wanted_;
}

void PlayerBackend::want(int request, int generation, const QUrl& file, bool play) {
    answered_ = request;
    if (generation != wanted_) {
        wanted_ = generation;
        file_ = file;
        started_ = failed_ = restarting_ = false;
        restarts_ = 0;
        error_.clear();
        converter_->drop();
    }
    playAsked_ = play;
    apply();
}

void PlayerBackend::apply() {
    if (settling_->isActive()) return;
    const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
    if (sourced_ != wanted_) {
        if (playing) {
            player_->pause();
            settling_->start();
            return tell();
        }
        // Each file set is a source of its own, also under a name an earlier one had (a private
        // copy's descriptor name, whose number the system gives again once the earlier copy was
        // closed): a player handed the same name again keeps the pipeline it has, and with it the
        // earlier file, its position and its end.
        const bool left = !player_->source().isEmpty();
        if (player_->source() == file_ && !file_.isEmpty()) player_->setSource(QUrl());
        player_->setSource(file_);
        sourced_ = wanted_;
        // What the movie left held is freed with its pipeline.
        if (left) giveBack();
    }
    if (!file_.isEmpty()) {
        if (playAsked_) {
            if (!playing && !failed_) player_->play();
        } else if (playing) {
            player_->pause();
            settling_->start();
        } else if (player_->playbackState() != QMediaPlayer::StoppedState) {
            player_->stop();
        }
    }
    // Carried out once nothing of it waits for the settling (a source set there can hold this
    // thread as well).
    if (!settling_->isActive()) applied_ = answered_;
    tell();
}

void PlayerBackend::toggle() {
    if (!current() || file_.isEmpty()) return;
    if (player_->playbackState() == QMediaPlayer::PlayingState || restarting_) {
        // A file being started again was shown as playing: the button pauses it.
        restarting_ = false;
        playAsked_ = false;
        player_->pause();
        tell();
    } else {
        playAsked_ = true;
        player_->play();
    }
}

void PlayerBackend::seek(qint64 ms) {
    if (current()) player_->setPosition(ms);
}

void PlayerBackend::stepBy(qint64 ms) {
    if (current()) player_->setPosition(qBound<qint64>(0, player_->position() + ms, player_->duration()));
}

void PlayerBackend::setVolume(float volume) {
    audio_->setVolume(volume);
}

void PlayerBackend::tell() {
    if (telling_) return;
    telling_ = true;
    QMetaObject::invokeMethod(this, &PlayerBackend::tellNow, Qt::QueuedConnection);
}

void PlayerBackend::tellNow() {
    telling_ = false;
    PlayerState s;
    s.answered = applied_;
    if (current()) {
        s.generation = sourced_;
        s.status = restarting_ ? QMediaPlayer::BufferedMedia : player_->mediaStatus();
        s.playback = restarting_ ? QMediaPlayer::PlayingState : player_->playbackState();
        s.position = restarting_ ? 0 : player_->position();
        s.duration = player_->duration();
        s.hasVideo = player_->hasVideo();
        s.failed = failed_;
        s.error = failed_ ? error_ : player_->errorString();
    }
    emit told(s);
}
