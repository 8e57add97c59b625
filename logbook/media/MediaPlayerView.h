#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class PrivateCopy;
class QLabel;
class QVBoxLayout;

namespace Multimedia {
class Player;
class Probe;
}

// The media window's movie and sound player: the picture above a controller with play, step
// back and forward, the position and the volume. The player itself comes from the multimedia
// module, loaded when the first view is made; without the module the view says it cannot play
// and its calls do nothing. The media backend now and then fails a file that a new player plays
// well ("Internal data stream error", most often the first file after other players went): a
// file the player fails (its load held included) is handed to a new player, up to
// Multimedia::kPlayers, and a file that none of them plays is said to be so in the view, in place
// of the picture. A movie whose picture no decoder of this computer reads (one stored before the
// drop told such movies) would play with a black picture: the file set is looked at as the drop
// looks at one, and such a movie is said to be so in place of the picture.
class MediaPlayerView final : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(QWidget* parent = nullptr);
    ~MediaPlayerView() override;

    // The file to play, the program's private copy of an attachment (kept while it is the view's);
    // none or an empty one leaves the player without a movie.
    void setFile(std::shared_ptr<const PrivateCopy> copy);
    void clear();
    bool hasMovie() const;
    void play();
    void stop();

    // The module's player; null when the module could not be loaded. A player that failed is
    // replaced: ask again rather than keep it.
    Multimedia::Player* player() const { return player_; }
    // The frame last shown (null before the first one).
    const QImage& frame() const;
    // What the view says instead of playing: the module missing, or a file no player could play
    // (empty while it can play).
    QString unavailableText() const;
    // The players the file set last has had (1 when the first one played it).
    int tries() const { return tries_; }

protected:
    // A movie left for another viewer gives back what it holds (its player's pipeline and frames,
    // its copy); one in a window minimised is kept.
    void hideEvent(QHideEvent* e) override;

private:
    // A new player from the module; false, with the reason, when there is none.
    bool makePlayer(QString* why);
    void failed(const QString& why);
    void say(const QString& text);

    // Whether the file set has a picture no decoder here reads.
    void lookAtPicture();

    Multimedia::Player* player_ = nullptr;
    std::unique_ptr<Multimedia::Probe> probe_;
    QLabel* unavailable_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::shared_ptr<const PrivateCopy> copy_;
    bool playing_ = false;
    int tries_ = 0;
};
