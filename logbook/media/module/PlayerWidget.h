#pragma once

#include "common/platform/MultimediaModule.h"
#include "logbook/media/module/PlayerBackend.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class QSlider;
class QTimer;
class QThread;
class QToolButton;

// The media window's player inside the multimedia module. It plays a file by its name (the
// program's private copy of an attachment): the media library's player lives on a thread of the
// widget's own (PlayerBackend), which reads the file, and its frames are converted on another, so
// that the window's thread only asks, hears and draws.
class PlayerWidget final : public QWidget, public Multimedia::Player {
    Q_OBJECT
    // The backend's own state as it last told it (QMediaPlayer::PlaybackState), for the tests.
    Q_PROPERTY(int playbackState READ playbackState)
    // The frames converted on the window's thread (by any player of the module), for the tests.
    Q_PROPERTY(int conversionsOnTheWindowsThread READ conversionsOnTheWindowsThread)
public:
    explicit PlayerWidget(QWidget* parent);
    // Returns at once: the player's thread lets go of the player and ends on its own
    // (PlayerThread::EndOnItsOwn).
    ~PlayerWidget() override;

    QWidget* widget() override { return this; }
    void setFile(const QString& path) override;
    void clear() override;
    bool hasMovie() const override;
    void play() override;
    void stop() override;
    Multimedia::MediaStatus mediaStatus() const override;
    bool playing() const override;
    qint64 position() const override;
    qint64 duration() const override;
    bool hasVideo() const override;
    QString errorString() const override;
    const QImage& frame() const override { return frame_; }
    int toolkitConversions() const override { return toolkitConversions_; }
    void setFailureHandler(std::function<void(const QString& why)> failed) override {
        failed_ = std::move(failed);
    }
    int playbackState() const { return state_.playback; }
    static int conversionsOnTheWindowsThread();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void told(const PlayerState& state);
    void converted(int generation, const QImage& image, int byToolkit);
    void failed(const QString& why);
    // Whether what the backend told is of the file set (not of one let go of).
    bool current() const { return state_.generation == generation_ && hasMovie(); }
    // Hands the backend the file and the playing asked for.
    void apply();
    template <class F> void ask(F f);

    QThread* thread_ = nullptr;
    PlayerBackend* backend_ = nullptr;
    // The media library can hold the player's thread for good (Qt 6.4's GStreamer player, setting
    // a source, seeks while the new file's decoder connects its outputs on a streaming thread, and
    // each then waits for a lock the other holds): a player whose thread has not carried out
    // the window's request within kAnswerMs is told as failed, so the view plays the file on
    // another (the held thread ends once the library lets go of it, if it ever does).
    // The bound runs from the player's first word, that it is made: the first player made on a
    // fresh machine waits for the library to build its list of plug-ins.
    static constexpr int kAnswerMs = 5000;
    QTimer* answer_ = nullptr;
    bool heard_ = false;
    // A file set that the player has not loaded within Multimedia::kHeldLoadMs is told as failed
    // too (the view hands it to a new player): the same library's streaming threads can hold each
    // other while the player's thread goes on, and the file then stays loading for good.
    QTimer* loading_ = nullptr;
    int loadingFor_ = -1;
    // Starts the bound of the file set's load.
    void loadFrom();
    // The requests asked of the player's thread, and the last it has carried out.
    int asked_ = 0, answered_ = 0;
    PlayerState state_;
    // The picture is drawn here from the converted frames: no window of the toolkit's own, so the
    // player behaves alike on every display (and headless).
    QWidget* video_ = nullptr;
    QImage frame_;
    int toolkitConversions_ = 0;
    QToolButton *play_ = nullptr, *back_ = nullptr, *forward_ = nullptr;
    QSlider *position_ = nullptr, *volume_ = nullptr;
    std::function<void(const QString&)> failed_;
    // The file set (empty: none) and its count: each file set is another, whatever its name.
    QUrl wanted_;
    int generation_ = 0;
    // The failure of the file set has been told (or none is set); play was asked for.
    bool told_ = true;
    bool playAsked_ = false;
};
