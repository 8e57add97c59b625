#include "common/platform/PrivateCopy.h"

#include "common/platform/LockedFile.h"
#include "common/platform/Resets.h"
#include "common/platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

// The start of the folders' names. A folder of the held form (kHeldPrefix and six letters of
// mkdtemp's) is locked (flock) by its maker from its making until it is gone, so a start's clean-up
// can tell a live copy from a killed run's whatever process it runs in: a process id says nothing
// across PID namespaces (a sandbox, a container sharing TMPDIR), a lock on the file system does, and
// the system releases it with its holder, however that ends. Earlier builds named the process that
// made a folder instead (its id and the time it started, in clock ticks since boot); their folders
// are still judged by that.
constexpr char kFolderPrefix[] = "talvor-copy-";
constexpr char kHeldPrefix[] = "talvor-copy-held-";

// When the process `pid` started, in clock ticks since boot; nothing when no such process runs.
std::optional<qint64> processStart(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    // After the command's name, which may hold blanks and parentheses: the state is field 3 and
    // the start field 22.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20) return std::nullopt;
    bool ok = false;
    const qint64 start = fields.at(19).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return start;
}

// A folder of this process's own (mode 0700) in `folder`, held from its making by the lock on
// `*held` (open until the folder is gone); empty when none can be made.
QString privateFolder(const QString& folder, int* held) {
    // Between the making and the lock, another start's clean-up may find the folder unheld and take
    // it: the lock is then refused (the clean-up holds it) or the folder is gone once it is had,
    // and another folder is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray name = QFile::encodeName(folder) + '/' + kHeldPrefix + "XXXXXX";
        if (!::mkdtemp(name.data())) return QString();
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (LockedFile::LockJustMade(fd, name)) {
            *held = fd;
            return QFile::decodeName(name);
        }
        ::close(fd);
    }
    errno = EBUSY;
    return QString();
}

// Whether `name` (a folder's name in the copies' folder) is one of the earlier form, made by a
// process that no longer runs.
bool leftByAnEndedRun(const QString& name) {
    static const QRegularExpression form(
        QStringLiteral("^%1([0-9]{1,10})-([0-9]{1,20})-[A-Za-z0-9]{6}$").arg(QLatin1String(kFolderPrefix)));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch()) return false;
    const std::optional<qint64> start = processStart(m.captured(1).toLongLong());
    // A process of that id that started at another time took the id over after the maker ended.
    return !start || *start != m.captured(2).toLongLong();
}

bool heldForm(const QString& name) {
    static const QRegularExpression form(
        QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QLatin1String(kHeldPrefix)));
    return form.match(name).hasMatch();
}

std::function<void()>& closingObserver() {
    static std::function<void()> observer;
    return observer;
}
const Resets::Registration kObserverReset(QStringLiteral("PrivateCopy"), [] { closingObserver() = nullptr; });

} // namespace

void PrivateCopy::SetClosingObserver(std::function<void()> observer) {
    closingObserver() = std::move(observer);
}

QString PrivateCopy::Folder() {
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    // Named even when it does not exist: the message then says which folder is missing.
    if (!tmpdir.isEmpty()) return QDir::cleanPath(tmpdir);
    if (::access("/var/tmp", W_OK | X_OK) == 0) return QStringLiteral("/var/tmp");
    return QDir::tempPath();
}

int PrivateCopy::RemoveLeftovers() {
    const QString folder = Folder();
    const QByteArray encoded = QFile::encodeName(folder);
    const int dir = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : names) {
        const bool held = heldForm(name);
        if (!held && !leftByAnEndedRun(name)) continue;
        // Only a folder itself (no link to one), and only this user's: another user's folder of that
        // name is theirs, whatever it holds.
        const QByteArray entry = QFile::encodeName(name);
        const int fd = ::openat(dir, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A held folder goes only while its lock is had here: its maker has let go of it, by its
        // end or its process's. The lock is kept until the folder is gone, so a copy being made
        // under that name meanwhile makes another folder.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && (!held || ::flock(fd, LOCK_EX | LOCK_NB) == 0) &&
            QDir(folder + QLatin1Char('/') + name).removeRecursively())
            ++removed;
        ::close(fd);
    }
    ::close(dir);
    return removed;
}

PrivateCopy::~PrivateCopy() {
    dropName();
    if (fd_ < 0) return;
    if (closingObserver()) closingObserver()();
    ::close(fd_);
}

bool PrivateCopy::fail(Failure failure, const QString& error) {
    failure_ = failure;
    error_ = error;
    return false;
}

QString PrivateCopy::folderFault(const QString& what) const {
    return QStringLiteral("The temporary folder %1 cannot hold a copy of the file: %2").arg(folder_, what);
}

bool PrivateCopy::room(qint64 bytes, bool needed) {
    // A file system that gives no figures (no blocks) is left to the writes' own errors.
    struct statvfs fs {};
    if (::fstatvfs(fd_, &fs) != 0 || fs.f_blocks == 0) return true;
    const qint64 unit = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    const qint64 free = qint64(fs.f_bavail) * unit;
    const qint64 margin = std::min(kFreeMargin, qint64(fs.f_blocks) * unit / 10);
    if (free - bytes >= margin) return true;
    // The room kept free is said, so that the figures add up.
    const QString figures =
        needed ? QStringLiteral("%1 needed (%2 for the copy and %3 kept free for other programs), %4 free")
                     .arg(megabytes(bytes + margin), megabytes(bytes), megabytes(margin), megabytes(free))
               : QStringLiteral("%1 copied, %2 free, of which %3 is kept free for other programs")
                     .arg(megabytes(written_), megabytes(free), megabytes(margin));
    return fail(Failure::Folder,
                QStringLiteral("The temporary folder %1 has too little free space for a copy of the file: %2")
                    .arg(folder_, figures));
}

bool PrivateCopy::create(qint64 needed, Naming naming) {
    if (fd_ >= 0) return true;
    const QString folder = Folder();
    folder_ = QDir::toNativeSeparators(folder);
    const QByteArray encoded = QFile::encodeName(folder);
    // O_EXCL: a copy that is never to be named cannot be given a name later either.
    const int exclusive = naming == Naming::None ? O_EXCL : 0;
    fd_ = ::open(encoded.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC | exclusive, 0600);
    if (fd_ < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(Failure::Folder, folderFault(qt_error_string(errno)));
        // A file system without unnamed files: the copy has a name from the start, in a folder
        // nobody else can look into, and loses it at once when no reader needs one.
        private_ = privateFolder(folder, &held_);
        if (private_.isEmpty()) return fail(Failure::Folder, folderFault(qt_error_string(errno)));
        name_ = private_ + QStringLiteral("/copy");
        fd_ = ::open(QFile::encodeName(name_).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        const int why = errno;
        if (fd_ < 0 || naming == Naming::None) dropName();
        if (fd_ < 0) return fail(Failure::Folder, folderFault(qt_error_string(why)));
    }
    return room(needed, true);
}

bool PrivateCopy::copyFrom(int from, qint64 size, const std::function<bool(qint64)>& piece) {
    const std::unique_ptr<char[]> buffer(new char[std::size_t(kPiece)]);
    qint64 pos = 0, copied = 0;
    bool holes = true;
    while (pos < size) {
        // The parts of the file that hold data, one after the other; the holes between them are
        // not read (a sparse file stays sparse, and reading its holes would cost time for zeros).
        qint64 data = pos, end = size;
        if (holes) {
            const off_t d = ::lseek(from, pos, SEEK_DATA);
            if (d < 0 && errno == ENXIO) {
                // The rest is a hole, or the file ends here (it may be shorter than asked for, or
                // have been cut meanwhile): the copy ends where the file does.
                struct stat st {};
                if (::fstat(from, &st) != 0) return fail(Failure::File, qt_error_string(errno));
                size = std::min<qint64>(size, st.st_size);
                break;
            }
            if (d < 0) {
                holes = false; // a file system that tells no holes: everything is data
            } else {
                data = d;
                const off_t h = ::lseek(from, d, SEEK_HOLE);
                end = h < 0 ? size : std::min<qint64>(h, size);
            }
        }
        for (qint64 at = data; at < end;) {
            if (!piece(copied)) return fail(Failure::Stopped, QStringLiteral("the copy was stopped"));
            const qint64 want = std::min(kPiece, end - at);
            const ssize_t n = ::pread(from, buffer.get(), std::size_t(want), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail(Failure::File, qt_error_string(errno));
            if (n == 0) {
                // The file's end: the copy holds what the file had.
                size = end = at;
                break;
            }
            if (!write(at, buffer.get(), n)) return false;
            at += n;
            copied += n;
        }
        pos = std::max(pos, end);
    }
    if (::ftruncate(fd_, size) != 0) return fail(Failure::Folder, folderFault(qt_error_string(errno)));
    return true;
}

bool PrivateCopy::write(qint64 at, const char* data, qint64 n) {
    if (!room(n, false)) return false;
    for (qint64 written = 0; written < n;) {
        const ssize_t w = ::pwrite(fd_, data + written, std::size_t(n - written), off_t(at + written));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return fail(Failure::Folder, folderFault(qt_error_string(w < 0 ? errno : ENOSPC)));
        written += w;
    }
    written_ += n;
    return true;
}

qint64 PrivateCopy::size() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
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
    return fd_ < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

QString PrivateCopy::name() {
    if (!name_.isEmpty() || fd_ < 0) return name_;
    private_ = privateFolder(Folder(), &held_);
    if (private_.isEmpty()) {
        fail(Failure::Folder, folderFault(qt_error_string(errno)));
        return QString();
    }
    const QString name = private_ + QStringLiteral("/copy");
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(name).constData(),
                 AT_SYMLINK_FOLLOW) != 0) {
        const int why = errno;
        dropName();
        fail(Failure::Folder, folderFault(qt_error_string(why)));
        return QString();
    }
    name_ = name;
    return name_;
}

void PrivateCopy::dropName() {
    if (!name_.isEmpty()) ::unlink(QFile::encodeName(name_).constData());
    name_.clear();
    // The folder holds nothing else of ours; a journal a reader left there goes with it.
    if (!private_.isEmpty()) {
        QDir(private_).removeRecursively();
        private_.clear();
    }
    // Let go only once the folder is gone: until then a clean-up leaves it alone.
    if (held_ >= 0) ::close(held_);
    held_ = -1;
}

std::shared_ptr<PrivateCopy> PrivateCopy::Make(const WholeFile::Opened& source, qint64 limit,
                                               const std::atomic<bool>* stop, Failure* failure,
                                               QString* why) {
    const auto fail = [&](Failure f, const QString& reason) {
        if (failure) *failure = f;
        if (why) *why = reason;
        return std::shared_ptr<PrivateCopy>();
    };
    if (!source.isOpen())
        return fail(source.refusal() == WholeFile::Refusal::TooLarge ? Failure::TooLarge : Failure::File,
                    source.why());
    auto copy = std::make_shared<PrivateCopy>();
    // One byte past the limit tells a file that grew past it since it was opened.
    if (!copy->create(source.size()) ||
        !copy->copyFrom(source.descriptor(), limit + 1, [stop](qint64) { return !(stop && stop->load()); }))
        return fail(copy->failure(), copy->errorString());
    if (copy->size() > limit)
        return fail(Failure::TooLarge, QStringLiteral("larger than %1 bytes").arg(limit));
    if (failure) *failure = Failure::None;
    return copy;
}
