#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace Multimedia {
class Player;
}

// The media window's movie and sound player: the picture above a controller with play, step
// back and forward, the position and the volume. The player itself comes from the multimedia
// module, loaded when the first view is made; without the module the view says it cannot play
// and its calls do nothing.
class MediaPlayerView final : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(QWidget* parent = nullptr);

    // The content to play; `name` hints at its format ("x.mov", "x.mp3"). An empty content leaves
    // the player without a movie.
    void setContent(const QByteArray& bytes, const QString& name);
    void clear();
    bool hasMovie() const;
    void play();
    void stop();

    // The module's player; null when the module could not be loaded.
    Multimedia::Player* player() const { return player_; }
    // The frame last shown (null before the first one).
    const QImage& frame() const;
    // What the view says instead of playing (empty while it can play).
    QString unavailableText() const;

private:
    Multimedia::Player* player_ = nullptr;
    QLabel* unavailable_ = nullptr;
};
