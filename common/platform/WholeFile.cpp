#include "common/platform/WholeFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

std::optional<QByteArray> Read(const QString& path, qint64 limit, QString* why) {
    QString refused;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    QByteArray bytes;
    if (fd < 0) {
        refused = qt_error_string(errno);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refused = QStringLiteral("not a regular file");
    } else if (st.st_size > limit) {
        refused = QStringLiteral("larger than %1 bytes").arg(limit);
    } else {
        // To its end, but never past the limit: a file that grows meanwhile is not followed.
        bytes.reserve(qsizetype(st.st_size));
        while (refused.isEmpty() && bytes.size() <= limit) {
            const qsizetype at = bytes.size();
            const qsizetype room = qsizetype(std::min<qint64>(limit + 1 - at, qint64(1) << 20));
            bytes.resize(at + room);
            const ssize_t n = ::read(fd, bytes.data() + at, std::size_t(room));
            bytes.resize(at + std::max<qsizetype>(n, 0));
            if (n == 0) break;
            if (n < 0 && errno != EINTR) refused = qt_error_string(errno);
        }
        if (refused.isEmpty() && bytes.size() > limit) refused = QStringLiteral("larger than %1 bytes").arg(limit);
    }
    if (fd >= 0) ::close(fd);
    if (refused.isEmpty()) return bytes;
    if (why) *why = refused;
    return std::nullopt;
}

} // namespace WholeFile
