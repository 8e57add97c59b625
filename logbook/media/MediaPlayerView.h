#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoSink;

// The media window's movie and sound player: the picture above a controller with play, step
// back and forward, the position and the volume. A stored attachment plays from memory (a buffer
// the player reads), so no copy of it is ever left in a folder.
class MediaPlayerView final : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(QWidget* parent = nullptr);
    ~MediaPlayerView() override;

    // The content to play; `name` hints at its format ("x.mov", "x.mp3"). An empty content leaves
    // the player without a movie.
    void setContent(const QByteArray& bytes, const QString& name);
    // A movie file (a drop on the main window).
    void setFile(const QString& path);
    void clear();
    bool hasMovie() const;
    void play();
    void stop();

    QMediaPlayer* player() const { return player_; }
    // The frame last shown (null before the first one).
    const QImage& frame() const { return frame_; }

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
