#include "FifoFeeder.h"

#include <QFile>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

FifoFeeder::FifoFeeder(const QString& path, QByteArray bytes, int timeoutMs, End end)
    : path_(path)
    , bytes_(std::move(bytes)) {
    if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0) {
        why_ = QStringLiteral("the pipe could not be made: ") + qt_error_string(errno);
        return;
    }
    thread_ = std::thread([this, timeoutMs, end] { feed(timeoutMs, end); });
}

FifoFeeder::~FifoFeeder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    QFile::remove(path_);
}

bool FifoFeeder::finish(QString* why) {
    if (thread_.joinable()) thread_.join();
    if (why) *why = why_;
    return fed_;
}

void FifoFeeder::feed(int timeoutMs, End end) {
    using Clock = std::chrono::steady_clock;
    // A reader that closes early makes a write fail here rather than end the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Without a reader a writing end does not open without waiting: tried until one comes.
    int fd = -1;
    while (fd < 0) {
        fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) break;
        if (errno != ENXIO) {
            why_ = QStringLiteral("the pipe could not be opened: ") + qt_error_string(errno);
            return;
        }
        if (stop_ || Clock::now() > deadline) {
            why_ = QStringLiteral("no reader opened the pipe");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    qsizetype at = 0;
    while (at < bytes_.size()) {
        if (stop_ || Clock::now() > deadline) {
            why_ = QStringLiteral("the reader took %1 of %2 bytes").arg(at).arg(bytes_.size());
            break;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::write(fd, bytes_.constData() + at, std::size_t(bytes_.size() - at));
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) {
            why_ = QStringLiteral("the pipe was closed after %1 of %2 bytes: ").arg(at).arg(bytes_.size()) +
                   qt_error_string(errno);
            break;
        }
        at += n;
    }
    fed_ = at == bytes_.size();
    if (fed_ && end == End::Hold)
        while (!release_ && !stop_ && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::close(fd);
}
