/*
 * Opens a file by name after checking what it is, then reads its bytes from the descriptor under a
 * size limit. The checks run on the name and again on the open descriptor, so a swap between the
 * two is noticed. Both openers share one routine, and reading by path goes through the plain
 * opener to the reader of an open file. Failures come back as values with a reason.
 */
#include "common/platform/WholeFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

QString larger(qint64 limit) {
    return QStringLiteral("larger than %1 bytes").arg(limit);
}

} // namespace

Opened::~Opened() {
    if (fd_ >= 0) ::close(fd_);
}

// Leaves -1 in the source, so only one of the two objects closes the descriptor; the source keeps
// its size and refusal.
Opened::Opened(Opened&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , size_(other.size_)
    , refusal_(other.refusal_)
    , why_(std::move(other.why_)) {}

Opened& Opened::operator=(Opened&& other) noexcept {
    if (this != &other) {
        // Overwriting a descriptor still held would leak it.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        refusal_ = other.refusal_;
        why_ = std::move(other.why_);
    }
    return *this;
}

Opened Opened::openRegular(const QString& path, qint64 limit, bool own) {
    Opened out;
    const QByteArray name = QFile::encodeName(path);
    const auto refuse = [&out](Refusal refusal, const QString& why) {
        // A refusal can come after the open too, so the descriptor is closed here and a refused
        // result is never open.
        if (out.fd_ >= 0) ::close(out.fd_);
        out.fd_ = -1;
        out.refusal_ = refusal;
        out.why_ = why;
        return std::move(out);
    };
    const QString irregular = QStringLiteral("not a regular file");
    const QString foreign = QStringLiteral("not a file of this user's");
    struct stat st {};
    // What is no regular file is not even opened (a pipe's other end would see a reader come).
    if ((own ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st)) != 0)
        return refuse(Refusal::CannotOpen, qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return refuse(Refusal::NotRegular, irregular);
    if (own && st.st_uid != ::geteuid()) return refuse(Refusal::NotRegular, foreign);
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the name since the look.
    out.fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    if (out.fd_ < 0) {
        // O_NOFOLLOW: a link put under the name since the look.
        const int error = errno;
        if (own && error == ELOOP) return refuse(Refusal::NotRegular, irregular);
        return refuse(Refusal::CannotOpen, qt_error_string(error));
    }
    if (::fstat(out.fd_, &st) != 0 || !S_ISREG(st.st_mode)) return refuse(Refusal::NotRegular, irregular);
    if (own && st.st_uid != ::geteuid()) return refuse(Refusal::NotRegular, foreign);
    if (st.st_size > limit) return refuse(Refusal::TooLarge, larger(limit));
    out.size_ = qint64(st.st_size);
    return out;
}

Opened Open(const QString& path, qint64 limit) {
    return Opened::openRegular(path, limit, false);
}

Opened OpenOwn(const QString& path, qint64 limit) {
    return Opened::openRegular(path, limit, true);
}

std::optional<QByteArray> Read(const Opened& file, qint64 limit, QString* why,
                               const std::atomic<bool>* stop) {
    const auto refuse = [why](const QString& reason) -> std::optional<QByteArray> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!file.isOpen()) return refuse(file.why());
    QByteArray bytes;
    // To its end, but never past the limit: a file that grows meanwhile is not followed.
    bytes.reserve(qsizetype(std::min(file.size(), limit)));
    while (bytes.size() <= limit) {
        if (stop && stop->load()) return refuse(QStringLiteral("the read was stopped"));
        const qsizetype at = bytes.size();
        // Room reaches one byte past the limit, to tell a full file from a larger one: with limit
        // 10, an 11th byte ends the loop and is refused below, while after exactly 10 bytes the
        // next read returns 0.
        const qsizetype room = qsizetype(std::min<qint64>(limit + 1 - at, qint64(1) << 20));
        bytes.resize(at + room);
        const ssize_t n = ::read(file.descriptor(), bytes.data() + at, std::size_t(room));
        // Cuts the buffer back to what arrived; a failed read's -1 counts as 0, so a retry after
        // EINTR resumes at the same place.
        bytes.resize(at + std::max<qsizetype>(n, 0));
        if (n == 0) break;
        if (n < 0 && errno != EINTR) return refuse(qt_error_string(errno));
    }
    if (bytes.size() > limit) return refuse(larger(limit));
    return bytes;
}

std::optional<QByteArray> Read(const QString& path, qint64 limit, QString* why,
                               const std::atomic<bool>* stop) {
    return Read(Open(path, limit), limit, why, stop);
}

} // namespace WholeFile
