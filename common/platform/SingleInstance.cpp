#include "common/platform/SingleInstance.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Logging.h"
#include "common/platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QDeadlineTimer>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView kGreeting("activate\n");
constexpr QByteArrayView kAnswer("ok\n");
// A request is a few paths; anything longer is no request of ours.
constexpr qsizetype kMaxRequest = 64 * 1024;

} // namespace

SingleInstance::SingleInstance(const QString& program, QObject* parent)
    : QObject(parent)
    , path_(socketPath(program)) {}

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

} // namespace

QString SingleInstance::guardFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) return runtime;
    // In the shared temporary folder anyone can plant a file under a name we would use; a folder
    // of the user's own keeps the socket and its lock out of other users' reach.
    return QStringLiteral("/tmp/talvor-") + QString::number(::geteuid());
}

bool SingleInstance::makeGuardFolder() {
    const QString folder = QFileInfo(path_).absolutePath();
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        failure_ = QStringLiteral("the folder %1 cannot be made: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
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

QString SingleInstance::socketPath(const QString& program) {
    const QString folder = guardFolder();
    const QByteArray settings =
        QCryptographicHash::hash(QFile::encodeName(Paths::preferencesFolder()), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QStringLiteral("%1/%2-%3-%4.instance")
        .arg(folder, program, QString::number(::geteuid()), QString::fromLatin1(settings));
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
            QLockFile lock(path_ + QStringLiteral(".lock"));
            lock.setStaleLockTime(30000);
            if (!lock.tryLock(timeoutMs)) {
                failure_ = QStringLiteral("the lock %1.lock stays held").arg(path_);
                qCWarning(lcPlatform).noquote() << "single instance:" << failure_;
                return Outcome::Failed;
            }
            if (forward(files, timeoutMs) == Forward::Done) return Outcome::Forwarded;
            // Held while the process lives: never stale by age, only once its process is gone.
            auto alive = std::make_unique<QLockFile>(path_ + QStringLiteral(".alive"));
            alive->setStaleLockTime(0);
            if (alive->tryLock(0)) {
                if (waited) qCInfo(lcPlatform) << "single instance: the quitting instance has ended";
                if (!listen()) {
                    if (failure_.isEmpty()) failure_ = QStringLiteral("the socket %1 cannot be used").arg(path_);
                    return Outcome::Failed;
                }
                alive_ = std::move(alive);
                return Outcome::Running;
            }
            if (alive->error() != QLockFile::LockFailedError) {
                failure_ = QStringLiteral("the lock %1.alive cannot be made").arg(path_);
                qCWarning(lcPlatform).noquote() << "single instance:" << failure_;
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
    s.connectToServer(path_);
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
