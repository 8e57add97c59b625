#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QAudioOutput;
class QMediaPlayer;
class QThread;
class QVideoSink;

// The threads the media library's players live on (a movie player's, an operator's sound file's):
// each has an event loop, as the library's player needs one, for as long as its owner lives.
namespace PlayerThread {
// How long the program's end (the application object's) waits for the threads still ending.
inline constexpr int kEndMs = 3000;
// A new thread, started.
QThread* Start(const QString& name);
// The threads started here that have not yet ended.
int Alive();
// The owner has gone, and has asked the thread (after what it posted to it) to quit: the thread
// ends on its own, and its object goes once it has ended; the program's end waits at most kEndMs
// for those left, as the players they let go of are the toolkit's.
void EndOnItsOwn(QThread* thread);
} // namespace PlayerThread

// What the player's own thread tells the window of the file it plays.
struct PlayerState {
    // The file set this tells of (-1: none yet, or one it lets go of while it settles).
    int generation = -1;
    // The window's last request (want) the player's thread has carried out.
    int answered = 0;
    int status = 0;   // QMediaPlayer::MediaStatus
    int playback = 0; // QMediaPlayer::PlaybackState
    qint64 position = 0, duration = 0;
    bool hasVideo = false;
    // The backend failed that file (its error or invalid media), in its words.
    bool failed = false;
    QString error;
};
Q_DECLARE_METATYPE(PlayerState)

// A movie's frames converted on a thread of their own: a frame that comes while one is converted
// waits in place of any waiting before it, so the newest is converted next and the rest are
// dropped. The thread ends with this object (after the frame it converts).
class FrameConverter {
public:
    using Done = std::function<void(int generation, const QImage& image, bool byToolkit)>;
    explicit FrameConverter(Done done);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    void take(int generation, const QVideoFrame& frame);
    // Drops the frame waiting (a file let go of).
    void drop();

private:
    void run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    QVideoFrame waiting_;
    int generation_ = -1;
    bool has_ = false, ending_ = false;
    std::thread thread_;
};

// The media library's player, its sound output and its sink, on the player's own thread: what the
// library can block (a source set or let go of waits for its streaming threads, which wait for
// the sink's thread to take a frame) never holds the window's thread. Three threads call in: the
// player's own runs the library's objects and every request (the window asks by queued calls and
// hears by the queued signals); the converter's hands each converted frame over (handOver); the
// window's says it has taken one (taken). What those two share with the rest is the hand-over's,
// under its mutex.
class PlayerBackend final : public QObject {
    Q_OBJECT
public:
    PlayerBackend() = default;
    ~PlayerBackend() override;

    // Makes the player, on the thread this object was moved to.
    void init();

    // The file (empty: none) of the window's `generation`, and whether it is to play: the window's
    // request `request`, which is told back as answered once it is carried out.
    void want(int request, int generation, const QUrl& file, bool play);
    // The play button: pauses a playing file, plays another.
    void toggle();
    void seek(qint64 ms);
    void stepBy(qint64 ms);
    void setVolume(float volume);

    // The window has taken the frame handed to it (called on its thread): the next one comes.
    void taken();

signals:
    void told(const PlayerState& state);
    // A frame of the file of `generation`, converted (on the converter's thread, or the window's
    // in taken()); `byToolkit` frames of all converted so far went to the toolkit's conversion.
    void converted(int generation, const QImage& image, int byToolkit);

private:
    // Stopping or replacing a playing file waits for the backend's streaming thread, which itself
    // waits (up to 300 ms) for this thread to take the frame it shows: a playing file is paused
    // instead, which does not wait, and what was asked for meanwhile is done kSettleMs later, once
    // this thread's loop has taken that frame.
    void apply();
    // What one message of the backend changes (a state and then a status, at a file's end) is
    // told as one: the telling runs once this thread's loop has taken the whole message.
    void tell();
    void tellNow();
    bool telling_ = false;
    bool current() const;
    static constexpr int kSettleMs = 50;

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QTimer* settling_ = nullptr;
    // What the window wants, and the generation whose file the player has.
    int wanted_ = -1, sourced_ = -1;
    // The window's last request taken, and the last carried out.
    int answered_ = 0, applied_ = 0;
    QUrl file_;
    bool playAsked_ = false;
    // For the file set: it has played a part, and how often it was started again after it ended
    // before it played any of it. While it is started again, the window is told it plays: that
    // end was the backend's, not the file's.
    static constexpr int kRestarts = 3;
    bool started_ = false, failed_ = false, restarting_ = false;
    int restarts_ = 0;
    QString error_;
    // The window takes one frame at a time: one converted while another is on its way there waits
    // in place of any before it, so that the window's queue never holds more than one picture.
    void handOver(int generation, const QImage& image, bool byToolkit);
    std::mutex handing_;
    bool onItsWay_ = false;
    int waitingGeneration_ = -1;
    QImage waitingImage_;
    int byToolkit_ = 0;
    // Last: its thread ends before the rest goes.
    std::unique_ptr<FrameConverter> converter_;
};
