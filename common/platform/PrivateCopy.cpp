#include "common/platform/PrivateCopy.h"

#include "common/platform/WholeFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

// A file in `folder` that has no name there. Where the file system knows unnamed files it never
// has one (O_EXCL: nor can it be given one later); elsewhere a name is taken and dropped at once.
int unnamedFile(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    QByteArray name = folder + "/Talvor_copy_XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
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

PrivateCopy::PrivateCopy(int fd, const QString& folder)
    : fd_(fd)
    , folder_(folder) {}

PrivateCopy::~PrivateCopy() {
    ::close(fd_);
}

std::shared_ptr<PrivateCopy> PrivateCopy::Create(const QString& folder, QString* why) {
    const QString shown = QDir::toNativeSeparators(folder);
    const auto fail = [&](const QString& reason) {
        if (why) *why = QStringLiteral("The folder %1 cannot hold a copy of the file: %2").arg(shown, reason);
        return std::shared_ptr<PrivateCopy>();
    };
    const QByteArray name = QFile::encodeName(folder);
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("it cannot be made"));
    // The folder is the user's own: nobody else sees what is copied there, even for a moment.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return fail(qt_error_string(errno));
    if (st.st_uid == ::getuid() && (st.st_mode & 0077) != 0) ::chmod(name.constData(), 0700);
    const int fd = unnamedFile(name);
    if (fd < 0) return fail(qt_error_string(errno));
    return std::shared_ptr<PrivateCopy>(new PrivateCopy(fd, shown));
}

bool PrivateCopy::append(const char* data, qint64 n, QString* why) {
    // Checked before every piece, as other programs take space meanwhile too: the copy stops while
    // the margin is still free rather than when the file system is full. A file system that gives
    // no figures (no blocks) is left to the write's own errors.
    struct statvfs fs {};
    if (::fstatvfs(fd_, &fs) == 0 && fs.f_blocks > 0) {
        const qint64 unit = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
        const qint64 free = qint64(fs.f_bavail) * unit;
        const qint64 margin = std::min(kFreeMargin, qint64(fs.f_blocks) * unit / 10);
        if (free - n < margin) {
            if (why)
                *why = QStringLiteral(
                           "The folder %1 has too little free space for a copy of the file: %2 copied, "
                           "%3 free")
                           .arg(folder_, megabytes(size_), megabytes(free));
            return false;
        }
    }
    for (qint64 written = 0; written < n;) {
        const ssize_t w = ::pwrite(fd_, data + written, std::size_t(n - written), off_t(size_ + written));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (why)
                *why = QStringLiteral("The folder %1 cannot hold a copy of the file: %2")
                           .arg(folder_, qt_error_string(w < 0 ? errno : ENOSPC));
            return false;
        }
        written += w;
    }
    size_ += n;
    return true;
}

qint64 PrivateCopy::read(qint64 offset, char* into, qint64 n) const {
    qint64 got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, into + got, std::size_t(n - got), off_t(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += r;
    }
    return got;
}

QString PrivateCopy::path() const {
    return QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

std::shared_ptr<PrivateCopy> PrivateCopy::Make(const WholeFile::Opened& source, qint64 limit,
                                               const QString& folder, const std::atomic<bool>* stop,
                                               Failure* failure, QString* why) {
    const auto fail = [&](Failure f, const QString& reason) {
        if (failure) *failure = f;
        if (why) *why = reason;
        return std::shared_ptr<PrivateCopy>();
    };
    if (!source.isOpen())
        return fail(source.refusal() == WholeFile::Refusal::TooLarge ? Failure::TooLarge
                                                                     : Failure::CannotRead,
                    source.why());
    QString reason;
    std::shared_ptr<PrivateCopy> copy = Create(folder, &reason);
    if (!copy) return fail(Failure::NoRoom, reason);
    // One buffer for the whole copy: the process holds a piece, never the file.
    std::vector<char> piece(static_cast<std::size_t>(kPiece));
    for (;;) {
        if (stop && stop->load()) return fail(Failure::Stopped, QStringLiteral("the copy was stopped"));
        const ssize_t n = ::read(source.descriptor(), piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(Failure::CannotRead, qt_error_string(errno));
        if (n == 0) break;
        if (copy->size() + n > limit)
            return fail(Failure::TooLarge, QStringLiteral("larger than %1 bytes").arg(limit));
        if (!copy->append(piece.data(), n, &reason)) return fail(Failure::NoRoom, reason);
    }
    if (failure) *failure = Failure::None;
    return copy;
}
