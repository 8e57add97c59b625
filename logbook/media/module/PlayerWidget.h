#pragma once

#include "common/platform/MultimediaModule.h"

#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAudioOutput;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoSink;

// The media window's player inside the multimedia module. It plays a file by its name (the
// program's private copy of an attachment): the backend reads it on its own threads.
class PlayerWidget final : public QWidget, public Multimedia::Player {
public:
    explicit PlayerWidget(QWidget* parent);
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepBy(qint64 ms);
    void failed(const QString& why);
    // Whether what the backend tells is of the file set (not of one let go while it settles).
    bool current() const;
    // Stopping or replacing a playing file waits for the backend's streaming thread, which itself
    // waits (up to 300 ms) for this thread to take the frame it shows: done at once, the window
    // stood still that long whenever a movie was left. A playing file is paused instead, which
    // does not wait, and what was asked for meanwhile is done kSettleMs later (apply), once the
    // event loop has taken that frame.
    void settle();
    // Brings the backend to the file and the playing asked for, unless it settles.
    void apply();
    static constexpr int kSettleMs = 50;

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    // The picture is drawn here from the sink's frames: no window of the toolkit's own, so the
    // player behaves alike on every display (and headless).
    QWidget* video_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QImage frame_;
    int toolkitConversions_ = 0;
    QToolButton *play_ = nullptr, *back_ = nullptr, *forward_ = nullptr;
    QSlider *position_ = nullptr, *volume_ = nullptr;
    std::function<void(const QString&)> failed_;
    // The file set (empty: none), which the backend has once it has settled.
    QUrl wanted_;
    QTimer settling_;
    // The failure of the file set has been told (or none is set).
    bool told_ = true;
    // For the file set: play was asked for (and not stopped since), it has played a part, and how
    // often it was started again after it ended before it played any of it.
    static constexpr int kRestarts = 3;
    bool playAsked_ = false, started_ = false;
    int restarts_ = 0;
};
