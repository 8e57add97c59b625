#pragma once

#include "common/platform/MultimediaModule.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoSink;

// The media window's player inside the multimedia module. A stored attachment plays from memory
// (a buffer the player reads), so no copy of it is ever left in a folder.
class PlayerWidget final : public QWidget, public Multimedia::Player {
public:
    explicit PlayerWidget(QWidget* parent);
    ~PlayerWidget() override;

    QWidget* widget() override { return this; }
    void setContent(const QByteArray& bytes, const QString& name) override;
    void clear() override;
    bool hasMovie() const override;
    void play() override;
    void stop() override;
    Multimedia::MediaStatus mediaStatus() const override;
    qint64 duration() const override;
    bool hasVideo() const override;
    QString errorString() const override;
    const QImage& frame() const override { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepBy(qint64 ms);

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    // The picture is drawn here from the sink's frames: no window of the toolkit's own, so the
    // player behaves alike on every display (and headless).
    QWidget* video_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QImage frame_;
    QToolButton *play_ = nullptr, *back_ = nullptr, *forward_ = nullptr;
    QSlider *position_ = nullptr, *volume_ = nullptr;
    QPointer<QBuffer> buffer_;
};
