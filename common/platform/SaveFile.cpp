#include "common/platform/SaveFile.h"

#include "common/platform/LockedFile.h"
#include "common/platform/Logging.h"
#include "common/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <mutex>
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

WorkFile::WorkFile(const QString& target, unsigned mode) {
    // A clean-up may judge the name between its making and its lock: it then finds the lock free and
    // removes it, which the maker sees (the name no longer its file) and takes another.
    for (int tries = 0; tries < 3 && fd_ < 0; ++tries) {
        const QString work = workFileName(target);
        const QByteArray name = QFile::encodeName(work);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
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

namespace {

// The file a write through `path` changes: a symbolic link's target.
QString writtenThrough(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() && !info.symLinkTarget().isEmpty() ? info.symLinkTarget() : path;
}

} // namespace

Writer::Writer(const QString& target, Readers readers)
    : target_(writtenThrough(target))
    , readers_(readers) {}

Writer::~Writer() {
    cancel();
}

namespace {

void rememberWorkFolder(const QString& folder);

} // namespace

bool Writer::open() {
    if (work_) return !failed_;
    if (QFileInfo(target_).isDir()) {
        fail(qt_error_string(EISDIR));
        return false;
    }
    errno = 0;
    auto work = std::make_unique<WorkFile>(target_, readers_ == Readers::AsTarget ? 0666 : 0600);
    if (!work->ok()) {
        fail(qt_error_string(errno ? errno : EIO));
        return false;
    }
    struct stat old {};
    if (readers_ == Readers::AsTarget && ::stat(QFile::encodeName(target_).constData(), &old) == 0 &&
        S_ISREG(old.st_mode) && ::fchmod(work->fd(), old.st_mode & 07777) != 0) {
        fail(qt_error_string(errno));
        ::unlink(QFile::encodeName(work->path()).constData());
        return false;
    }
    work_ = std::move(work);
    // Where a kill would leave this work file: the next start looks there.
    if (readers_ == Readers::AsTarget) rememberWorkFolder(QFileInfo(target_).absolutePath());
    return true;
}

bool Writer::write(const char* data, qint64 size) {
    if (failed_ || !work_) return false;
    while (size > 0) {
        const ssize_t n = ::write(work_->fd(), data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(qt_error_string(n < 0 ? errno : ENOSPC));
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

int Writer::handle() const {
    return work_ ? work_->fd() : -1;
}

void Writer::fail(const QString& why) {
    if (!failed_) error_ = why;
    failed_ = true;
}

bool Writer::commit(Sync sync) {
    if (failed_ || !work_) {
        cancel();
        return false;
    }
    if (sync == Sync::Yes && ::fsync(work_->fd()) != 0) {
        fail(qt_error_string(errno));
        cancel();
        return false;
    }
    if (const WrittenHook hook = writtenHook.load()) hook(work_->path());
    const QByteArray workName = QFile::encodeName(work_->path());
    if (::rename(workName.constData(), QFile::encodeName(target_).constData()) != 0) {
        fail(qt_error_string(errno));
        cancel();
        return false;
    }
    work_.reset();
    return true;
}

void Writer::cancel() {
    if (!work_) return;
    ::unlink(QFile::encodeName(work_->path()).constData());
    work_.reset();
}

int writeWhole(const QString& path, const QByteArray& bytes, Writer::Sync sync) {
    Writer file(path);
    if (!file.open()) return 1;
    if (!file.write(bytes.constData(), bytes.size())) return 2;
    return file.commit(sync) ? 0 : 2;
}

void setWrittenHook(WrittenHook hook) {
    writtenHook.store(hook);
}

namespace {

// Whether the work file `name` in `folder` (without a companion's ending: `id` is what follows its
// ".new-") is one an ended process left.
bool leftByAnEndedProcess(const QDir& folder, const QString& prefix, const QString& id, bool olderForm) {
    static const QRegularExpression withPid(QStringLiteral("^(\\d+)-[0-9a-f]{1,8}$"));
    static const QRegularExpression older(QStringLiteral("^[0-9a-f]{12}$"));
    const QRegularExpressionMatch m = withPid.match(id);
    // A companion is judged by its work file's lock: SQLite's journal of a file being built.
    if (m.hasMatch())
        return !processAlive(m.captured(1).toLongLong()) &&
               !heldByAnother(QFile::encodeName(folder.filePath(prefix + id)));
    return olderForm && older.match(id).hasMatch();
}

// Removes `name` of `folder` when it is a plain file of this user's: nothing another user put
// there is ours to remove.
bool removeOwnFile(const QDir& folder, const QString& name) {
    struct stat st {};
    const QByteArray full = QFile::encodeName(folder.filePath(name));
    if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) return false;
    return ::unlink(full.constData()) == 0;
}

QString withoutCompanion(QString id) {
    for (const char* c : kCompanions)
        if (id.endsWith(QLatin1String(c))) {
            id.chop(qsizetype(qstrlen(c)));
            break;
        }
    return id;
}

std::mutex workFoldersMutex;

QString workFoldersFile() {
    return Paths::preferencesFile(QStringLiteral("WorkFolders.txt"));
}

QStringList readWorkFolders() {
    QFile f(workFoldersFile());
    QStringList folders;
    // A few lines of paths; anything larger is no list of ours.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return folders;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(line) && !folders.contains(line)) folders << line;
    return folders.mid(0, kWorkFoldersKept);
}

void rememberWorkFolder(const QString& folder) {
    const std::lock_guard lock(workFoldersMutex);
    QStringList folders = readWorkFolders();
    if (folders.value(0) == folder) return;
    folders.removeAll(folder);
    folders.prepend(folder);
    // No sync: the list only helps a later start clean up, and an export waits for no disk for it.
    if (writeWhole(workFoldersFile(), folders.mid(0, kWorkFoldersKept).join(QLatin1Char('\n')).toUtf8() + '\n',
                   Writer::Sync::No) != 0)
        qCWarning(lcPlatform).noquote() << "the folder of a work file cannot be noted in" << workFoldersFile();
}

} // namespace

QStringList workFolders() {
    const std::lock_guard lock(workFoldersMutex);
    return readWorkFolders();
}

int removeDeadWorkFilesInWorkFolders() {
    int removed = 0;
    static const QRegularExpression workName(QStringLiteral("^(\\..+\\.new-)(\\d+-[0-9a-f]{1,8}(?:-journal|-wal|-shm)?)$"));
    for (const QString& path : workFolders()) {
        const QDir folder(path);
        if (!folder.exists()) continue;
        const QStringList names = folder.entryList({QStringLiteral(".*.new-*")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            const QRegularExpressionMatch m = workName.match(name);
            if (!m.hasMatch()) continue;
            if (!leftByAnEndedProcess(folder, m.captured(1), withoutCompanion(m.captured(2)), false)) continue;
            if (removeOwnFile(folder, name)) {
                ++removed;
                qCInfo(lcPlatform).noquote() << "removed what a killed save left:" << folder.filePath(name);
            }
        }
    }
    return removed;
}

int removeStaleWorkFiles(const QString& target) {
    const QFileInfo info(target);
    QDir folder(info.absolutePath());
    if (!folder.exists()) return 0;
    const QString prefix = workPrefix(info);
    int removed = 0;
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (leftByAnEndedProcess(folder, prefix, withoutCompanion(name.mid(prefix.size())), true) &&
            removeOwnFile(folder, name))
            ++removed;
    return removed;
}

} // namespace SaveFile
