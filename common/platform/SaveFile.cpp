#include "common/platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveFile {

bool commitWhole(QSaveFile& file) {
    if (!file.isOpen()) return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit(); // removes the temporary file; the target stays as it was
        return false;
    }
    return file.commit();
}

namespace {

const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

std::atomic<WrittenHook> writtenHook{nullptr};

QString workPrefix(const QFileInfo& target) {
    return QLatin1Char('.') + target.fileName() + QStringLiteral(".new-");
}

// True when the process may still be writing: it exists (or belongs to someone we may not signal).
bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > INT32_MAX) return false;
    if (pid == ::getpid()) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

QString workFileName(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + workPrefix(info) + QString::number(::getpid()) +
           QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 16);
}

int writeWhole(const QString& path, const QByteArray& bytes) {
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty()) target = info.symLinkTarget();
    // A folder under the name is nothing a file can replace.
    if (QFileInfo(target).isDir()) return 1;
    const QString work = workFileName(target);
    const QByteArray workName = QFile::encodeName(work);
    const int fd = ::open(workName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return 1;
    const bool whole = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (const WrittenHook hook = writtenHook.load(); hook && whole && closed) hook(work);
    if (!whole || !closed || ::rename(workName.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(workName.constData());
        return 2;
    }
    return 0;
}

void setWrittenHook(WrittenHook hook) {
    writtenHook.store(hook);
}

int removeStaleWorkFiles(const QString& target) {
    const QFileInfo info(target);
    QDir folder(info.absolutePath());
    if (!folder.exists()) return 0;
    const QString prefix = workPrefix(info);
    static const QRegularExpression withPid(QStringLiteral("^(\\d+)-[0-9a-f]+$"));
    static const QRegularExpression older(QStringLiteral("^[0-9a-f]{12}$"));
    int removed = 0;
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QString id = name.mid(prefix.size());
        for (const char* c : kCompanions)
            if (id.endsWith(QLatin1String(c))) {
                id.chop(qsizetype(qstrlen(c)));
                break;
            }
        const QRegularExpressionMatch m = withPid.match(id);
        const bool stale = m.hasMatch() ? !processAlive(m.captured(1).toLongLong()) : older.match(id).hasMatch();
        if (!stale) continue;
        struct stat st {};
        const QByteArray full = QFile::encodeName(folder.filePath(name));
        // Only plain files of our own: nothing another user put there is ours to remove.
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        if (::unlink(full.constData()) == 0) ++removed;
    }
    return removed;
}

} // namespace SaveFile
