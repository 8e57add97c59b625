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
    const QByteArray name = QFile::encodeName(path);
    const QString irregular = QStringLiteral("not a regular file");
    const QString larger = QStringLiteral("larger than %1 bytes").arg(limit);
    struct stat st {};
    int fd = -1;
    QByteArray bytes;
    // What is no regular file is not even opened (a pipe's other end would see a reader come);
    // what is put under the name between the look and the open is told by the open file itself.
    if (::stat(name.constData(), &st) != 0) {
        refused = qt_error_string(errno);
    } else if (!S_ISREG(st.st_mode)) {
        refused = irregular;
    } else if ((fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        refused = qt_error_string(errno);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refused = irregular;
    } else if (st.st_size > limit) {
        refused = larger;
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
        if (refused.isEmpty() && bytes.size() > limit) refused = larger;
    }
    if (fd >= 0) ::close(fd);
    if (refused.isEmpty()) return bytes;
    if (why) *why = refused;
    return std::nullopt;
}

} // namespace WholeFile
