#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryFile>

#include <atomic>
#include <memory>
#include <thread>

namespace Imports {

// A file to import that is not a regular file (a named pipe, /dev/stdin, a terminal) can be read
// only once: it is read to its real end into a temporary file, which the count and the run then
// read as often as they need. The copy runs on a thread of its own, so the window stays served
// however slowly the other end writes; it gives up (with the reason) past kMostBytes, after
// kIdleMs without a byte, and when the object goes.
class SpooledFile : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMostBytes = qint64(1) << 31;
    static constexpr int kIdleMs = 60000;

    // Whether `path` names something other than a regular file (a link to one is one).
    static bool Needed(const QString& path);

    explicit SpooledFile(const QString& path, QObject* parent = nullptr);
    ~SpooledFile() override; // stops a copy still running (within a tenth of a second)

    // Starts the copy; finished() follows on this object's thread.
    void start();
    bool isFinished() const { return finished_; }
    // Why the copy failed; empty when it succeeded.
    QString errorString() const { return error_; }
    // The copy, once finished without error (removed with the object that holds it).
    std::unique_ptr<QTemporaryFile> takeCopy();

signals:
    void finished();

private:
    void copy(int from, int to);
    void done(const QString& error);

    const QString path_;
    std::unique_ptr<QTemporaryFile> copy_;
    std::atomic<bool> stop_{false};
    bool finished_ = false;
    QString error_;
    std::thread thread_; // last: it runs on the members above
};

} // namespace Imports
