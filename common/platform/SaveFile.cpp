#include "common/platform/SaveFile.h"

#include "common/platform/LockedFile.h"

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
#include <sys/file.h>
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

// True when another open file holds the work file's lock: its maker is still writing it, whatever
// the process id in its name says here.
bool heldByAnother(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

WorkFile::WorkFile(const QString& target) {
    // A clean-up may judge the name between its making and its lock: it then finds the lock free and
    // removes it, which the maker sees (the name no longer its file) and takes another.
    for (int tries = 0; tries < 3 && fd_ < 0; ++tries) {
        const QString work = workFileName(target);
        const QByteArray name = QFile::encodeName(work);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (LockedFile::LockJustMade(fd, name)) {
            fd_ = fd;
            path_ = work;
        } else {
            ::close(fd);
        }
    }
}

WorkFile::~WorkFile() {
    if (fd_ >= 0) ::close(fd_);
}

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
    // Held (locked) until it has replaced the target or gone.
    const WorkFile work(target);
    if (!work.ok()) return 1;
    const QByteArray workName = QFile::encodeName(work.path());
    const bool whole = writeAll(work.fd(), bytes) && ::fsync(work.fd()) == 0;
    if (const WrittenHook hook = writtenHook.load(); hook && whole) hook(work.path());
    if (!whole || ::rename(workName.constData(), QFile::encodeName(target).constData()) != 0) {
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
        // A companion is judged by its work file's lock: SQLite's journal of a file being built.
        const bool stale = m.hasMatch()
                               ? !processAlive(m.captured(1).toLongLong()) &&
                                     !heldByAnother(QFile::encodeName(folder.filePath(prefix + id)))
                               : older.match(id).hasMatch();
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
