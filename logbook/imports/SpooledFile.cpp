#include "logbook/imports/SpooledFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <system_error>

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
    , path_(path) {}

SpooledFile::~SpooledFile() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SpooledFile::start() {
    if (thread_.joinable() || finished_) return;
    copy_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/talvor-import-XXXXXX.adi"));
    if (!copy_->open()) return done(copy_->errorString());
    // Without waiting: a named pipe opens only once its other end does, and its bytes are waited
    // for on the thread, a tenth of a second at a time.
    const int from = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return done(qt_error_string(errno));
    const int to = copy_->handle();
    try {
        thread_ = std::thread([this, from, to] { copy(from, to); });
    } catch (const std::system_error& e) {
        ::close(from);
        done(QString::fromLocal8Bit(e.what()));
    }
}

std::unique_ptr<QTemporaryFile> SpooledFile::takeCopy() {
    if (!finished_ || !error_.isEmpty()) return nullptr;
    return std::move(copy_);
}

void SpooledFile::copy(int from, int to) {
    using Clock = std::chrono::steady_clock;
    const auto fail = [&](const QString& reason) {
        ::close(from);
        done(reason);
    };
    static constexpr std::size_t kBuffer = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    qint64 total = 0;
    Clock::time_point last = Clock::now();
    while (!stop_.load()) {
        pollfd p{from, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) return fail(qt_error_string(errno));
        if (ready <= 0) {
            if (Clock::now() - last > std::chrono::milliseconds(kIdleMs))
                return fail(QStringLiteral("Nothing came from the file for %1 seconds").arg(kIdleMs / 1000));
            continue;
        }
        const ssize_t n = ::read(from, buffer.get(), kBuffer);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return fail(qt_error_string(errno));
        }
        if (n == 0) {
            ::close(from);
            return done(QString()); // the real end
        }
        last = Clock::now();
        total += n;
        if (total > kMostBytes)
            return fail(QStringLiteral("The file is larger than %1 MiB").arg(kMostBytes >> 20));
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(to, buffer.get() + written, std::size_t(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return fail(qt_error_string(w < 0 ? errno : ENOSPC));
            written += w;
        }
    }
    ::close(from); // the object goes: nobody waits for the copy
}

void SpooledFile::done(const QString& error) {
    // On this object's thread, after start() has returned (a queued call the object's end drops).
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            finished_ = true;
            error_ = error;
            if (!error_.isEmpty()) copy_.reset();
            emit finished();
        },
        Qt::QueuedConnection);
}

} // namespace Imports
