#include "logbook/imports/SpooledFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Imports {

namespace {

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

// A file in `folder`'s file system that has no name there. Where the file system knows unnamed
// files, it never has one (O_EXCL: nor can it be given one later); elsewhere a name is taken and
// dropped at once, which leaves an empty file only to a kill in between.
int unnamedFile(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    QByteArray name = folder + "/talvor-import-XXXXXX.adi";
    const int named = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (named < 0) return -1;
    if (::unlink(name.constData()) != 0) {
        const int why = errno;
        ::close(named);
        errno = why;
        return -1;
    }
    return named;
}

} // namespace

bool SpooledFile::Needed(const QString& path) {
    struct stat st {};
    // What cannot be looked at is left to the reader, which says why it cannot open it.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

SpooledFile::SpooledFile(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path) {
    // The window or the run that owns the copy may outlive the event loop (the program's end does
    // not delete them); the copy's thread ends with the loop.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            stop_ = true;
            if (thread_.joinable()) thread_.join();
        });
}

SpooledFile::~SpooledFile() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (copy_ >= 0) ::close(copy_);
}

QString SpooledFile::copyPath() const {
    if (!finished_ || failure_ != Failure::None || copy_ < 0) return QString();
    return QStringLiteral("/proc/self/fd/%1").arg(copy_);
}

QString SpooledFile::folderFault(const QString& what) const {
    return QStringLiteral("The temporary folder %1 cannot hold a copy of the file: ").arg(folder_) + what;
}

void SpooledFile::start() {
    if (thread_.joinable() || finished_) return;
    QString folder = QDir::tempPath();
    // Qt gives no temporary folder for a TMPDIR that does not exist: the message still names it.
    if (folder.isEmpty()) folder = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    folder_ = QDir::toNativeSeparators(folder);
    copy_ = unnamedFile(QFile::encodeName(folder));
    if (copy_ < 0) return done(Failure::Folder, folderFault(qt_error_string(errno)));
    // Without waiting: a named pipe opens only once its other end does, and its bytes are waited
    // for on the thread, a tenth of a second at a time.
    const int from = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return done(Failure::File, qt_error_string(errno));
    try {
        thread_ = std::thread([this, from, to = copy_] { copy(from, to); });
    } catch (const std::system_error& e) {
        ::close(from);
        done(Failure::File, QString::fromLocal8Bit(e.what()));
    }
}

void SpooledFile::copy(int from, int to) {
    using Clock = std::chrono::steady_clock;
    const auto fail = [&](Failure failure, const QString& reason) {
        ::close(from);
        done(failure, reason);
    };
    static constexpr std::size_t kBuffer = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    qint64 total = 0;
    Clock::time_point last = Clock::now();
    while (!stop_.load()) {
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
        if (n == 0) {
            ::close(from);
            return done(Failure::None, QString()); // the real end
        }
        last = Clock::now();
        if (total + n > kMostBytes)
            return fail(Failure::File,
                        QStringLiteral("The file is larger than %1 MiB").arg(kMostBytes >> 20));
        // Checked before every write, as other programs take space meanwhile too: the copy stops
        // while the margin is still free rather than when the file system is full. A file system
        // that gives no figures (no blocks) is left to the write's own errors.
        struct statvfs fs {};
        if (::fstatvfs(to, &fs) == 0 && fs.f_blocks > 0) {
            const qint64 unit = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
            const qint64 free = qint64(fs.f_bavail) * unit;
            const qint64 margin = std::min(kFreeMargin, qint64(fs.f_blocks) * unit / 10);
            if (free - n < margin)
                return fail(Failure::Folder,
                            QStringLiteral(
                                "The temporary folder %1 has too little free space for a copy of the file: "
                                "%2 copied, %3 free")
                                .arg(folder_, megabytes(total), megabytes(free)));
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(to, buffer.get() + written, std::size_t(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return fail(Failure::Folder, folderFault(qt_error_string(w < 0 ? errno : ENOSPC)));
            written += w;
        }
        total += n;
        copied_ = total;
    }
    ::close(from); // the object goes: nobody waits for the copy
}

void SpooledFile::done(Failure failure, const QString& error) {
    // On this object's thread, after start() has returned (a queued call the object's end drops).
    QMetaObject::invokeMethod(
        this,
        [this, failure, error] {
            finished_ = true;
            failure_ = failure;
            error_ = error;
            // A copy that failed gives its space back at once.
            if (failure_ != Failure::None && copy_ >= 0) {
                if (thread_.joinable()) thread_.join();
                ::close(copy_);
                copy_ = -1;
            }
            emit finished();
        },
        Qt::QueuedConnection);
}

} // namespace Imports
