#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A named pipe fed by a thread of its own, as a shell feeds one (`cat log.adi > fifo`): once the
// program opens the reading end, the bytes go in as fast as it reads them, then the writing end
// closes. Every wait is bounded: the writer gives up when no reader opens the pipe, or none reads,
// within the time given (and when the feeder goes).
class FifoFeeder {
public:
    // Makes the pipe at `path` (which must not exist) and starts the writer.
    FifoFeeder(const QString& path, QByteArray bytes, int timeoutMs = 60000);
    ~FifoFeeder();
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

    QString path() const { return path_; }
    // Waits for the writer to end: true when every byte went into the pipe, else false with what
    // it waited for in `why`.
    bool finish(QString* why = nullptr);

private:
    void feed(int timeoutMs);

    const QString path_;
    const QByteArray bytes_;
    std::atomic<bool> stop_{false};
    bool fed_ = false;
    QString why_;
    std::thread thread_; // last: it runs on the members above
};
