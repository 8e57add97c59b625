#include "common/platform/SingleInstance.h"

#include "common/platform/LocalLink.h"
#include "common/platform/LockedFile.h"
#include "common/platform/Logging.h"
#include "common/platform/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView kGreeting("activate\n");
constexpr QByteArrayView kAnswer("ok\n");
// A request is a few paths; anything longer is no request of ours.
constexpr qsizetype kMaxRequest = 64 * 1024;

// The last line of a guard file this build holds: its lock says whether its holder lives, and the
// lines before it are only for older builds, which read the file as Qt's lock file and judge it by
// the process it names.
constexpr QByteArrayView kHeldLine("held by its lock");


// The text of a guard file: what an older build reads (Qt's lock file: the process id, its program,
// the machine and its boot), then the held line.
QByteArray guardText() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n' + kHeldLine.toByteArray() + '\n';
}

// Whether the holder of a guard file an older build wrote (`text`, Qt's lock file, `ageMs` since
// its writing) may still live, though no one holds its lock. An older build's holder locks it as
// well, so it has ended; the process it names is still asked, and only where that answer holds: a
// process id on this machine since its boot that is not this process (one start in a fresh PID
// namespace is process 1, as was the one before it there). A file past `staleAfterMs`
// (0: no such age) is stale whatever it names, as the older build judged it.
bool olderHolderMayLive(const QByteArray& text, qint64 ageMs, int staleAfterMs) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.contains(kHeldLine.toByteArray())) return false;
    if (staleAfterMs > 0 && ageMs > staleAfterMs) return false;
    if (lines.size() < 3) return false;
    bool ok = false;
    const qint64 pid = lines.at(0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) return false;
    const QString host = QString::fromUtf8(lines.at(2));
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) return false;
    if (lines.size() >= 5 && !lines.at(4).isEmpty() && lines.at(4) != QSysInfo::bootUniqueId()) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    // The id passed on to another program. Another user's process (process 1 outside a sandbox,
    // where the file was written inside one) shows its program file to no one else, but its short
    // name (at most 15 bytes) to all.
    const QByteArray named = lines.at(1);
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!program.isEmpty()) return QFileInfo(program).fileName() == QString::fromUtf8(named);
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) {
        const QByteArray shortName = comm.read(64).trimmed();
        if (!shortName.isEmpty() && shortName != named.left(15)) return false;
    }
    return true;
}

} // namespace

// A guard file beside the socket, held by its lock from its taking until this object goes, when the
// file goes too. Nobody else removes or replaces it meanwhile: a start of this build takes a file
// only with its lock, and an older build removes one only once it has its lock.
class SingleInstance::Guard {
public:
    enum class Take {
        Had,    // this start holds it now
        Held,   // another holder lives
        Failed, // it cannot be used (`why`)
    };
    // `staleAfterMs`: see olderHolderMayLive.
    static Take take(const QString& path, int staleAfterMs, std::unique_ptr<Guard>* guard, QString* why);
    ~Guard() {
        // Unless someone else's file took the name meanwhile (this one removed by hand).
        if (LockedFile::StillUnder(fd_, name_)) ::unlink(name_.constData());
        ::close(fd_);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Guard(int fd, QByteArray name)
        : fd_(fd)
        , name_(std::move(name)) {}
    int fd_;
    QByteArray name_;
};

SingleInstance::Guard::Take SingleInstance::Guard::take(const QString& path, int staleAfterMs,
                                                        std::unique_ptr<Guard>* guard, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    // A file that goes between its opening and its lock (its holder has ended meanwhile) is opened
    // again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool made = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;
        }
        if (fd < 0) {
            *why = QStringLiteral("%1 cannot be opened: %2").arg(path, qt_error_string(errno));
            return Take::Failed;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            *why = QStringLiteral("%1 is no file of this user").arg(path);
            return Take::Failed;
        }
        switch (LockedFile::LockUnderName(fd, name)) {
        case LockedFile::Lock::Locked:
            break;
        case LockedFile::Lock::LockedElsewhere:
            ::close(fd);
            return Take::Held;
        case LockedFile::Lock::Gone:
            ::close(fd);
            continue;
        case LockedFile::Lock::NoLocks:
            ::close(fd);
            *why = QStringLiteral("the file system of %1 keeps no locks").arg(path);
            return Take::Failed;
        }
        if (!made) {
            QByteArray text(4096, '\0');
            const ssize_t got = ::pread(fd, text.data(), size_t(text.size()), 0);
            text.resize(got > 0 ? got : 0);
            const qint64 ageMs = (qint64(std::time(nullptr)) - qint64(st.st_mtim.tv_sec)) * 1000;
            if (olderHolderMayLive(text, ageMs, staleAfterMs)) {
                ::close(fd);
                return Take::Held;
            }
        }
        // For older builds only: this build goes by the lock, so a text that could not be written
        // costs it nothing.
        const QByteArray text = guardText();
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size())
            qCWarning(lcPlatform).noquote() << "single instance: the text of" << path << "cannot be written:"
                                            << qt_error_string(errno);
        guard->reset(new Guard(fd, name));
        return Take::Had;
    }
    *why = QStringLiteral("%1 went each time it was opened").arg(path);
    return Take::Failed;
}

SingleInstance::SingleInstance(const QString& program, QObject* parent)
    : QObject(parent)
    , path_(socketPath(program))
    , lockBase_(lockPath(program)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close(); // removes the socket file
}

void SingleInstance::StopServing() {
    if (!server_) return;
    // Closing removes the socket file; starts that connected but were not accepted yet are cut off.
    server_->close();
    delete server_;
    server_ = nullptr;
    // Requests read in part or not answered yet: their starts see the connection end unanswered.
    for (QLocalSocket* s : findChildren<QLocalSocket*>()) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

namespace {

// A folder only this user can reach: a real folder (no link), owned by the user, mode 0700.
bool isPrivateFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// In the shared temporary folder anyone can plant a file under a name we would use; a folder of the
// user's own keeps the socket and its lock out of other users' reach.
QString ownTemporaryFolder() {
    return QStringLiteral("/tmp/talvor-") + QString::number(::geteuid());
}

// Whether QLocalServer can listen on `path` with an access option, as listen() asks for it: Qt
// makes room in its address for the abstract namespace's leading NUL besides the trailing one, and
// it binds first to a temporary name in the socket's folder ("<folder>/.XXXXXX/s", a QTemporaryDir
// there), which it renames into place once it listens. A path either name has no room for is
// refused with "Name error".
bool listenFits(const QString& path) {
    constexpr qsizetype room = qsizetype(sizeof(sockaddr_un{}.sun_path));
    const qsizetype whole = QFile::encodeName(path).size();
    const qsizetype temporary = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.XXXXXX/s")).size();
    return whole + 2 <= room && temporary + 1 <= room;
}

// A socket name in Linux's abstract namespace: no file, so no folder anyone else could take first.
// Written with a leading '@', as the system's own tools show such names.
constexpr QChar kAbstract = QLatin1Char('@');

bool isAbstract(const QString& path) {
    return path.startsWith(kAbstract);
}

// Whether the user's own folder in /tmp can hold the socket: there, or free to be made. One that
// is someone else's (or a link) is never used, and the socket goes to the abstract namespace.
bool ownTemporaryFolderUsable() {
    struct stat st {};
    if (::lstat(QFile::encodeName(ownTemporaryFolder()).constData(), &st) != 0) return errno == ENOENT;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

QString SingleInstance::guardFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) return runtime;
    return ownTemporaryFolder();
}

bool SingleInstance::makeGuardFolder() {
    // The settings folder: the profile's own, which only its user may write (Paths makes it 0700).
    const QString settings = QFileInfo(lockBase_).absolutePath();
    struct stat own {};
    if (::lstat(QFile::encodeName(settings).constData(), &own) != 0 || !S_ISDIR(own.st_mode) ||
        own.st_uid != ::geteuid() || (own.st_mode & 022) != 0) {
        failure_ = QStringLiteral("the settings folder %1 belongs to another user or is open to others").arg(settings);
        return false;
    }
    if (isAbstract(path_)) return true;
    const QString folder = QFileInfo(path_).absolutePath();
    if (folder == settings) return true;
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        failure_ = QStringLiteral("the folder %1 cannot be made: %2").arg(folder, qt_error_string(errno));
        return false;
    }
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), 0700);
    if (!isPrivateFolder(folder)) {
        failure_ = QStringLiteral("the folder %1 belongs to another user or is open to others").arg(folder);
        return false;
    }
    return true;
}

QString SingleInstance::lockPath(const QString& program) {
    return Paths::preferencesFolder() + QStringLiteral("/.") + program + QStringLiteral(".instance");
}

QString SingleInstance::socketPath(const QString& program) {
    const QString inSettings = lockPath(program);
    if (listenFits(inSettings)) return inSettings;
    const QByteArray settings =
        QCryptographicHash::hash(QFile::encodeName(Paths::preferencesFolder()), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    const QString name = QStringLiteral("/%1-%2.instance").arg(program, QString::fromLatin1(settings));
    // A runtime folder of a length that leaves no room either: the short folder of the user's own;
    // where another user holds that name, the abstract namespace, whose peers are told apart by
    // their user ids alone.
    const QString inGuardFolder = guardFolder() + name;
    if (listenFits(inGuardFolder) && guardFolder() != ownTemporaryFolder()) return inGuardFolder;
    if (ownTemporaryFolderUsable()) return ownTemporaryFolder() + name;
    return kAbstract + ownTemporaryFolder() + name;
}

QString SingleInstance::failureText(const QString& program) const {
    if (ending_)
        return QStringLiteral("%1 cannot start now: the %1 that runs is quitting and has not ended (%2). Start "
                              "it again once it has ended.")
            .arg(program, failure_);
    return QStringLiteral("%1 cannot tell whether it runs already (%2). A second start of it would open "
                          "the same log a second time.")
        .arg(program, failure_);
}

QByteArray SingleInstance::request(const QStringList& files) {
    QByteArray out(kGreeting.data(), kGreeting.size());
    // One line per file; the percent encoding keeps a line break in a name from ending the line.
    for (const QString& f : files)
        out += QUrl::toPercentEncoding(f, "/") + '\n';
    out += '\n';
    return out;
}

bool SingleInstance::parseRequest(const QByteArray& bytes, QStringList* files) {
    if (!bytes.startsWith(kGreeting) || !bytes.endsWith("\n\n")) return false;
    QStringList out;
    const QByteArray body = bytes.mid(kGreeting.size(), bytes.size() - kGreeting.size() - 1);
    for (const QByteArray& line : body.split('\n')) {
        if (line.isEmpty()) continue;
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
        // Only whole paths: a relative one would be read against the running program's folder.
        if (!QDir::isAbsolutePath(path)) return false;
        out << path;
    }
    if (files) *files = out;
    return true;
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& files, int timeoutMs, int endingWaitMs) {
    failure_.clear();
    ending_ = false;
    if (!makeGuardFolder()) {
        qCWarning(lcPlatform).noquote() << "single instance:" << failure_;
        return Outcome::Failed;
    }
    QDeadlineTimer endingDeadline(endingWaitMs);
    bool waited = false;
    for (;;) {
        {
            std::unique_ptr<Guard> lock;
            const QString lockPath = lockBase_ + QStringLiteral(".lock");
            QDeadlineTimer lockDeadline(timeoutMs);
            for (;;) {
                QString why;
                const Guard::Take took = Guard::take(lockPath, 30000, &lock, &why);
                if (took == Guard::Take::Had) break;
                if (took == Guard::Take::Failed || lockDeadline.hasExpired()) {
                    failure_ = took == Guard::Take::Failed ? QStringLiteral("the lock %1 cannot be made").arg(lockPath)
                                                           : QStringLiteral("the lock %1 stays held").arg(lockPath);
                    qCWarning(lcPlatform).noquote() << "single instance:" << failure_ << why;
                    return Outcome::Failed;
                }
                QThread::msleep(20);
            }
            if (forward(files, timeoutMs) == Forward::Done) return Outcome::Forwarded;
            // Held while the process lives: never stale by age, only once its holder is gone.
            std::unique_ptr<Guard> alive;
            QString why;
            const Guard::Take took = Guard::take(lockBase_ + QStringLiteral(".alive"), 0, &alive, &why);
            if (took == Guard::Take::Had) {
                if (waited) qCInfo(lcPlatform) << "single instance: the quitting instance has ended";
                if (!listen()) {
                    if (failure_.isEmpty()) failure_ = QStringLiteral("the socket %1 cannot be used").arg(path_);
                    return Outcome::Failed;
                }
                alive_ = std::move(alive);
                return Outcome::Running;
            }
            if (took == Guard::Take::Failed) {
                failure_ = QStringLiteral("the lock %1.alive cannot be made").arg(lockBase_);
                qCWarning(lcPlatform).noquote() << "single instance:" << failure_ << why;
                return Outcome::Failed;
            }
        }
        // An instance lives that takes no requests: it is quitting. Its end is waited for with the
        // first lock free, so further starts wait the same way.
        if (endingDeadline.hasExpired()) {
            ending_ = true;
            failure_ = QStringLiteral("still running after %1 s").arg(endingWaitMs / 1000);
            qCWarning(lcPlatform).noquote() << "single instance: the quitting instance is" << failure_;
            return Outcome::Ending;
        }
        if (!waited) qCInfo(lcPlatform) << "single instance: waiting for the quitting instance to end";
        if (waitStep_ && !waitStep_(!waited)) {
            qCInfo(lcPlatform) << "single instance: the wait for the quitting instance was ended";
            return Outcome::Stopped;
        }
        waited = true;
        QThread::msleep(100);
    }
}

SingleInstance::Forward SingleInstance::forward(const QStringList& files, int timeoutMs) {
    QLocalSocket s;
    if (isAbstract(path_)) s.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    s.connectToServer(isAbstract(path_) ? path_.mid(1) : path_);
    if (!s.waitForConnected(std::min(timeoutMs, 2000))) return Forward::NoOne;
    // A socket at our path that another user listens on is never told anything.
    if (!LocalLink::peerIsOwnUser(s.socketDescriptor())) {
        qCWarning(lcPlatform) << "single instance: another user listens on" << path_;
        return Forward::NoOne;
    }
    s.write(request(files));
    if (!s.waitForBytesWritten(timeoutMs)) return Forward::Refused;
    // The running instance answers once it has the request; a busy one gets it from its socket when
    // its event loop comes round, so the request stands while the connection does. One that ends
    // the connection unanswered is quitting.
    QByteArray answer;
    while (answer.size() < kAnswer.size() && s.waitForReadyRead(timeoutMs))
        answer += s.readAll();
    answer += s.readAll();
    if (answer == kAnswer) return Forward::Done;
    if (s.state() != QLocalSocket::ConnectedState) {
        qCInfo(lcPlatform) << "single instance: the running instance took no request";
        return Forward::Refused;
    }
    qCInfo(lcPlatform) << "single instance: no answer yet from" << path_;
    return Forward::Done;
}

bool SingleInstance::listen() {
    if (isAbstract(path_)) {
        server_ = new QLocalServer(this);
        // No file, so no mode and nothing stale: the peer's user id is all that admits it.
        server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        if (!server_->listen(path_.mid(1))) {
            qCWarning(lcPlatform) << "single instance: cannot listen on" << path_ << server_->errorString();
            failure_ = QStringLiteral("cannot listen on %1: %2").arg(path_, server_->errorString());
            delete server_;
            server_ = nullptr;
            return false;
        }
        qCInfo(lcPlatform).noquote() << "single instance: listening on" << path_ << "in the abstract namespace";
        return true;
    }
    if (!LocalLink::removeStaleSocket(path_)) {
        failure_ = QStringLiteral("%1 is taken by a file that is no socket of this user").arg(path_);
        qCWarning(lcPlatform) << "single instance: cannot use" << path_;
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!server_->listen(path_)) {
        qCWarning(lcPlatform) << "single instance: cannot listen on" << path_ << server_->errorString();
        failure_ = QStringLiteral("cannot listen on %1: %2").arg(path_, server_->errorString());
        delete server_;
        server_ = nullptr;
        return false;
    }
    ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR);
    return true;
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        if (!LocalLink::peerIsOwnUser(s->socketDescriptor())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        serve(s);
    }
}

void SingleInstance::serve(QLocalSocket* s) {
    s->setParent(this);
    struct Pending {
        QByteArray bytes;
        bool finished = false; // served or refused
    };
    auto pending = std::make_shared<Pending>();
    // A peer that never finishes its request is dropped after a while.
    QTimer::singleShot(10000, s, [s] { s->abort(); });
    // A start that sent its request and ended at once leaves it readable after the disconnect.
    auto take = [this, s, pending] {
        if (pending->finished) return;
        pending->bytes.append(s->readAll());
        if (pending->bytes.size() > kMaxRequest) {
            pending->finished = true;
            s->abort();
            return;
        }
        if (!pending->bytes.endsWith("\n\n")) return;
        QStringList files;
        const bool ok = parseRequest(pending->bytes, &files);
        pending->finished = true;
        if (!ok) {
            s->abort();
            return;
        }
        if (s->state() == QLocalSocket::ConnectedState) {
            s->write(kAnswer.data(), kAnswer.size());
            s->flush();
            s->disconnectFromServer();
        }
        emit activationRequested(files);
    };
    connect(s, &QLocalSocket::readyRead, this, take);
    connect(s, &QLocalSocket::disconnected, this, [take, s] {
        take();
        s->deleteLater();
    });
    if (s->bytesAvailable() > 0) take();
}
