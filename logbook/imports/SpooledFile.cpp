#include "logbook/imports/SpooledFile.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Imports {

bool SpooledFile::Needed(const QString& path) {
    struct stat st {};
    // What cannot be looked at is left to the reader, which says why it cannot open it.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

SpooledFile::SpooledFile(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    // The window or the run that owns the copy may outlive the event loop (the program's end does
    // not delete them); the copy's thread ends with the loop.
    EndWithTheLoop(this, [this] { thread_->end(kEndMs); });
}

SpooledFile::~SpooledFile() {
    thread_->end(kEndMs);
    OwnedThread::LetGo(std::move(copy_));
}

QString SpooledFile::refusal() const {
    switch (failure_) {
    case Failure::File:
        return QStringLiteral("The file cannot be read: ") + error_;
    case Failure::Folder:
        return error_;
    case Failure::None:
        break;
    }
    return QString();
}

QString SpooledFile::copyPath() const {
    if (!finished_ || failure_ != Failure::None || !copy_) return QString();
    return copy_->path();
}

void SpooledFile::start() {
    if (copy_ || finished_) return;
    copy_ = std::make_shared<PrivateCopy>();
    copied_ = std::make_shared<std::atomic<qint64>>(0);
    if (!copy_->create()) return done(Failure::Folder, copy_->errorString());
    // Without waiting: a named pipe opens only once its other end does, and its bytes are waited
    // for on the thread, a tenth of a second at a time.
    const int from = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return done(Failure::File, qt_error_string(errno));
    const bool started = thread_->start(
        [this, from, copy = copy_, copied = copied_](const OwnedThread::Job& job) -> std::function<void()> {
            const Outcome outcome = Copy(from, *copy, *copied, job.stopFlag());
            // The object goes: nobody waits for the copy.
            if (job.stopping()) return nullptr;
            return [this, outcome] { done(outcome.failure, outcome.error); };
        });
    if (!started) {
        ::close(from);
        done(Failure::File, QStringLiteral("No thread could be started for the copy."));
    }
}

SpooledFile::Outcome SpooledFile::Copy(int from, PrivateCopy& copy, std::atomic<qint64>& copied,
                                       const std::atomic<bool>& stop) {
    using Clock = std::chrono::steady_clock;
    const auto fail = [&](Failure failure, const QString& reason) {
        ::close(from);
        return Outcome{failure, reason};
    };
    static constexpr std::size_t kBuffer = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    qint64 total = 0;
    Clock::time_point last = Clock::now();
    while (!stop.load()) {
        pollfd p{from, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) return fail(Failure::File, qt_error_string(errno));
        if (ready <= 0) {
            if (Clock::now() - last > std::chrono::milliseconds(kIdleMs))
                return fail(Failure::File,
                            QStringLiteral("Nothing came from the file for %1 seconds").arg(kIdleMs / 1000));
            continue;
        }
        const ssize_t n = ::read(from, buffer.get(), kBuffer);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return fail(Failure::File, qt_error_string(errno));
        }
        if (n == 0) return fail(Failure::None, QString()); // the real end
        last = Clock::now();
        if (total + n > kMostBytes)
            return fail(Failure::File,
                        QStringLiteral("The file is larger than %1 MiB").arg(kMostBytes >> 20));
        if (!copy.write(total, buffer.get(), n)) return fail(Failure::Folder, copy.errorString());
        total += n;
        copied = total;
    }
    return fail(Failure::None, QString());
}

void SpooledFile::done(Failure failure, const QString& error) {
    // On this object's thread, after start() has returned (a queued call the object's end drops).
    QMetaObject::invokeMethod(
        this,
        [this, failure, error] {
            finished_ = true;
            failure_ = failure;
            error_ = error;
            // A copy that failed gives its space back at once (the work has ended).
            if (failure_ != Failure::None) OwnedThread::LetGo(std::move(copy_));
            emit finished();
        },
        Qt::QueuedConnection);
}

} // namespace Imports
