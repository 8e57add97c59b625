#include "testing/PtyPair.h"

#include "testing/RunQueueWait.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool makeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyPair::PtyPair(QObject* parent)
    : QObject(parent) {
    clock_.start();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        error_ = systemError("posix_openpt");
        return;
    }
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        error_ = systemError("grantpt/unlockpt");
        ::close(master);
        return;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0 || !makeRaw(slave) || !makeRaw(master)) {
        error_ = systemError("raw mode");
        if (slave >= 0) ::close(slave);
        ::close(master);
        return;
    }
    master_ = master;
    slaveKeeper_ = slave;
    slavePath_ = QString::fromLocal8Bit(name);
    // The serial-port library locks a device with a file named after it. The system just handed
    // this device out, so a lock left by an earlier holder of the same number is stale; with
    // process ids reused quickly across thousands of test processes it can look alive for a
    // while and refuse the open.
    QString lockName = slavePath_;
    if (lockName.startsWith(QLatin1String("/dev/"))) lockName.remove(0, 5);
    lockName.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* dir : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"})
        QFile::remove(QLatin1String(dir) + QLatin1String("/LCK..") + lockName);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = systemError("pipe2");
        return;
    }
    reader_ = std::thread([this] { readLoop(); });
}

PtyPair::~PtyPair() {
    if (reader_.joinable()) {
        const char end = 0;
        (void)!::write(wake_[1], &end, 1);
        reader_.join();
    }
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
    if (master_ >= 0) ::close(master_);
}

void PtyPair::readLoop() {
    for (;;) {
        const qint64 lostBefore = runQueueWaitNs();
        const qint64 sleptAtNs = clock_.nsecsElapsed();
        pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) {
            // Not readable but woken (an error state of the master): look again a little later.
            ::poll(&p[1], 1, 10);
            continue;
        }
        // Woken by the bytes: the time this thread then stood in the run queue came after they
        // arrived, so it is taken off (never back past the moment it went to sleep).
        const qint64 lost = runQueueWaitNs() - lostBefore;
        const qint64 atNs = std::max(sleptAtNs, clock_.nsecsElapsed() - lost);
        readNow(atNs / 1000000);
    }
}

bool PtyPair::readNow(qint64 stampMs) {
    bool any = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            pending_.push_back(Chunk{stampMs, QByteArray(buf, n)});
            any = true;
        }
    }
    read_.notify_all();
    if (any && !posted_.exchange(true))
        QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
    return any;
}

bool PtyPair::write(const QByteArray& bytes) {
    if (master_ < 0) return false;
    qsizetype done = 0;
    QElapsedTimer waited;
    waited.start();
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The program has not read yet and the pty's buffer is full: wait for room.
        if (waited.elapsed() > 5000) return false;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
    return true;
}

void PtyPair::drain() {
    if (master_ < 0) return;
    posted_ = false;
    // A look at the master also hands it what the slave wrote and the kernel has not passed on
    // yet (a count of waiting bytes would not), so bytes written before this call are found.
    const auto unread = [this] {
        pollfd p{master_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    };
    if (unread()) {
        // Bytes are there and the reader was woken for them: let it stamp and read them.
        std::unique_lock<std::mutex> lock(mutex_);
        const bool taken = read_.wait_for(lock, std::chrono::seconds(2), [&] { return !unread(); });
        lock.unlock();
        if (!taken) readNow(clock_.elapsed());
    }
    // One piece at a time: a receiver that drains again from its slot takes the next in order.
    for (;;) {
        Chunk c;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) break;
            c = std::move(pending_.front());
            pending_.pop_front();
        }
        buffer_ += c.bytes;
        chunks_.append(c);
        emit received(c.bytes);
    }
}

QByteArray PtyPair::takeAll() {
    drain();
    QByteArray out;
    out.swap(buffer_);
    return out;
}

bool PtyPair::waitForBytes(qsizetype n, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            drain();
            return buffer_.size() >= n;
        },
        timeoutMs);
}

bool PtyPair::waitForContains(const QByteArray& marker, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            drain();
            return buffer_.contains(marker);
        },
        timeoutMs);
}

QByteArray PtyPair::take(qsizetype n, int timeoutMs) {
    if (!waitForBytes(n, timeoutMs)) return {};
    const QByteArray out = buffer_.left(n);
    buffer_.remove(0, n);
    return out;
}
