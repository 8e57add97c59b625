#include "testing/PtyPair.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTest>

#include <cerrno>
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
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyPair::drain);
}

PtyPair::~PtyPair() {
    delete notifier_;
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
    if (master_ >= 0) ::close(master_);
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
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        const QByteArray bytes(buf, n);
        buffer_ += bytes;
        chunks_.append(Chunk{clock_.elapsed(), bytes});
        emit received(bytes);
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
