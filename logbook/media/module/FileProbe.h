#pragma once

#include "common/platform/MultimediaModule.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QProcess;

// Tells what a file opens as, in a child process: GStreamer's own discoverer (gst-discoverer-1.0,
// Debian's gstreamer1.0-plugins-base-apps) reads the file and lists its tracks, a sound's or a
// picture's with its size. A player of the program's own, opened for the check, took the window's
// thread into the media library's locks, where now and then it stayed for good with a streaming
// thread (and its deadline, a timer of that thread, never came); a child that does not answer in
// time is killed, and the window's thread only reads its output.
class FileProbe final : public QObject, public Multimedia::Probe {
public:
    // The discoverer, found on PATH.
    static QString program();

    FileProbe(const QString& path, int timeoutMs, std::function<void(Multimedia::FileKind)> done);
    ~FileProbe() override;

    // What the discoverer's listing `out` tells of a file (whether it ended well or not); for a
    // movie whose picture no decoder here reads, that picture's format in `undecoded`.
    static Multimedia::FileKind kindOf(const QByteArray& out, QString* undecoded = nullptr);
    QString undecodedFormat() const override { return undecoded_; }

private:
    void ended();
    // The answer, once; handed on from the event loop, so that the caller may delete the probe in it.
    void finish(Multimedia::FileKind kind);

    QProcess* child_ = nullptr;
    QTimer deadline_;
    QByteArray out_;
    QString undecoded_;
    std::function<void(Multimedia::FileKind)> done_;
    bool finished_ = false;
};
