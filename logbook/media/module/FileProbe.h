#pragma once

#include "common/platform/MultimediaModule.h"

#include <QObject>

class QMediaPlayer;
class QTimer;
class QVideoFrame;
class QVideoSink;

// Tells what a file opens as. A player of its own reads it, with no sound output and a sink that
// shows nothing: once it is loaded, its tracks tell a sound from a movie,
// and a movie's picture size comes from its tags or else from its first frame, played for that
// (silently).
class FileProbe final : public QObject, public Multimedia::Probe {
public:
    FileProbe(const QString& path, int timeoutMs, std::function<void(Multimedia::FileKind)> done);
    ~FileProbe() override;

private:
    void statusChanged();
    void frameArrived(const QVideoFrame& frame);
    // What a file counts as when the backend fails it (an error or invalid media).
    Multimedia::FileKind failedAs() const;
    // The answer, once; handed on from the event loop, so that the caller may delete the probe in it.
    void finish(Multimedia::FileKind kind);

    QMediaPlayer* player_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QTimer* deadline_ = nullptr;
    std::function<void(Multimedia::FileKind)> done_;
    bool loaded_ = false, finished_ = false;
};
