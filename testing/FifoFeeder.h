#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A named pipe fed by a thread of its own, as a shell feeds one (`cat log.adi > fifo`): once the
// program opens the reading end, the bytes go in as fast as it reads them, then the writing end
// closes. Every wait is bounded: the writer gives up when no reader opens the pipe, or none reads,
// within the time given (and when the feeder goes). A feeder told to hold the pipe open keeps its
// writing end open after the bytes, as a program that has more to say, until release().
class FifoFeeder {
public:
    enum class End { Close, Hold };
    // Makes the pipe at `path` (which must not exist) and starts the writer.
    FifoFeeder(const QString& path, QByteArray bytes, int timeoutMs = 60000, End end = End::Close);
    ~FifoFeeder();
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

    QString path() const { return path_; }
    // Waits for the writer to end: true when every byte went into the pipe, else false with what
    // it waited for in `why`.
    bool finish(QString* why = nullptr);
    // Lets a held pipe's writing end close (once every byte went in).
    void release() { release_ = true; }

private:
    void feed(int timeoutMs, End end);

    const QString path_;
    const QByteArray bytes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> release_{false};
    bool fed_ = false;
    QString why_;
    std::thread thread_; // last: it runs on the members above
};
