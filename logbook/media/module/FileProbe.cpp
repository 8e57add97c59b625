#include "logbook/media/module/FileProbe.h"

#include <QLoggingCategory>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

Q_LOGGING_CATEGORY(lcProbe, "talvor.media.probe")

Multimedia::FileKind byPicture(const QSize& size) {
    return size.width() > 0 && size.height() > 0 ? Multimedia::FileKind::Movie : Multimedia::FileKind::Sound;
}

} // namespace

FileProbe::FileProbe(const QString& path, int timeoutMs, std::function<void(Multimedia::FileKind)> done)
    : done_(std::move(done)) {
    player_ = new QMediaPlayer(this);
    sink_ = new QVideoSink(this);
    player_->setVideoSink(sink_);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    // A file still loading at the deadline does not open; a movie loaded but showing no frame
    // by then has no picture to show.
    connect(deadline_, &QTimer::timeout, this, [this] {
        qCDebug(lcProbe) << "not opened within its time; loaded:" << loaded_;
        finish(loaded_ ? Multimedia::FileKind::Sound : Multimedia::FileKind::Neither);
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &FileProbe::statusChanged);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
        qCDebug(lcProbe) << "the backend's error:" << player_->error() << player_->errorString()
                         << "; sound track:" << player_->hasAudio() << "; picture track:" << player_->hasVideo();
        finish(failedAs());
    });
    connect(sink_, &QVideoSink::videoFrameChanged, this, &FileProbe::frameArrived);
    deadline_->start(qMax(0, timeoutMs));
    // The backend reads the file itself, on its own threads, and tells its format by its bytes.
    player_->setSource(QUrl::fromLocalFile(path));
}

FileProbe::~FileProbe() {
    // The player lets go of its source and goes first, while the sink it feeds is still there: a
    // player deleted with its source still set can crash the backend.
    player_->stop();
    player_->setSource(QUrl());
    delete player_;
    player_ = nullptr;
}

void FileProbe::statusChanged() {
    if (finished_) return;
    switch (player_->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
        qCDebug(lcProbe) << "the backend cannot read it:" << player_->errorString();
        finish(failedAs());
        return;
    case QMediaPlayer::EndOfMedia:
        // Played to the end without a frame: a movie without a picture.
        finish(Multimedia::FileKind::Sound);
        return;
    case QMediaPlayer::LoadedMedia:
        break;
    default:
        return;
    }
    if (loaded_) return;
    loaded_ = true;
    if (!player_->hasVideo()) {
        finish(player_->hasAudio() ? Multimedia::FileKind::Sound : Multimedia::FileKind::Neither);
        return;
    }
    const QVariant tagged = player_->metaData().value(QMediaMetaData::Resolution);
    if (tagged.isValid()) {
        finish(byPicture(tagged.toSize()));
        return;
    }
    // Not every container tags its picture size: the first frame shows it.
    player_->play();
}

void FileProbe::frameArrived(const QVideoFrame& frame) {
    if (finished_ || !loaded_ || !frame.isValid()) return;
    finish(byPicture(frame.size()));
}

Multimedia::FileKind FileProbe::failedAs() const {
    // While a movie plays for its first frame (it was loaded), a picture that never shows is none.
    if (loaded_) return Multimedia::FileKind::Sound;
    // This player has no sound output, so a sound track it found, decoded, has nowhere to go: its
    // flow ends with the backend's error ("Internal data stream error.", not linked) as soon as its
    // first piece is sent, and that error races the end of the loading, losing it the more often
    // the busier the machine. The track is there before its first piece is sent, so a file with a
    // sound track and no picture opened as a sound whichever came first. A movie's picture goes to
    // the sink, which keeps its flow going.
    if (player_->hasAudio() && !player_->hasVideo()) return Multimedia::FileKind::Sound;
    // Else it did not open.
    return Multimedia::FileKind::Neither;
}

void FileProbe::finish(Multimedia::FileKind kind) {
    if (finished_) return;
    finished_ = true;
    deadline_->stop();
    QTimer::singleShot(0, this, [this, kind] {
        player_->stop();
        // The caller may delete the probe in its answer: nothing of it is touched after.
        const auto done = std::move(done_);
        if (done) done(kind);
    });
}
