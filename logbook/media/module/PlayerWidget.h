#pragma once

#include "common/platform/MultimediaModule.h"

#include <QImage>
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
    void setFailureHandler(std::function<void(const QString& why)> failed) override {
        failed_ = std::move(failed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepBy(qint64 ms);
    void failed(const QString& why);

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    // The picture is drawn here from the sink's frames: no window of the toolkit's own, so the
    // player behaves alike on every display (and headless).
    QWidget* video_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QImage frame_;
    QToolButton *play_ = nullptr, *back_ = nullptr, *forward_ = nullptr;
    QSlider *position_ = nullptr, *volume_ = nullptr;
    std::function<void(const QString&)> failed_;
    // The failure of the file set has been told (or none is set).
    bool told_ = true;
    // For the file set: play was asked for (and not stopped since), it has played a part, and how
    // often it was started again after it ended before it played any of it.
    static constexpr int kRestarts = 3;
    bool playAsked_ = false, started_ = false;
    int restarts_ = 0;
};
