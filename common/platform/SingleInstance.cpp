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
#include <QPointer>
#include <QTimer>
#include <QUrl>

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

QString SingleInstance::socketPath(const QString& program) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
    const QByteArray settings =
        QCryptographicHash::hash(QFile::encodeName(Paths::preferencesFolder()), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QStringLiteral("%1/%2-%3-%4.instance")
        .arg(folder, program, QString::number(::geteuid()), QString::fromLatin1(settings));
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

SingleInstance::Outcome SingleInstance::claim(const QStringList& files, int timeoutMs) {
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(timeoutMs)) {
        qCWarning(lcPlatform) << "single instance: the lock" << path_ << "stays held";
        return Outcome::Failed;
    }
    if (forward(files, timeoutMs)) return Outcome::Forwarded;
    return listen() ? Outcome::Running : Outcome::Failed;
}

bool SingleInstance::forward(const QStringList& files, int timeoutMs) {
    QLocalSocket s;
    s.connectToServer(path_);
    if (!s.waitForConnected(std::min(timeoutMs, 2000))) return false;
    // A socket at our path that another user listens on is never told anything.
    if (!LocalLink::peerIsOwnUser(s.socketDescriptor())) {
        qCWarning(lcPlatform) << "single instance: another user listens on" << path_;
        return false;
    }
    s.write(request(files));
    if (!s.waitForBytesWritten(timeoutMs)) return false;
    // The running instance answers once it has the request; a busy one gets it from its socket when
    // its event loop comes round, so the request stands either way.
    QByteArray answer;
    while (answer.size() < kAnswer.size() && s.waitForReadyRead(timeoutMs))
        answer += s.readAll();
    if (answer != kAnswer) qCInfo(lcPlatform) << "single instance: no answer yet from" << path_;
    return true;
}

bool SingleInstance::listen() {
    if (!LocalLink::removeStaleSocket(path_)) {
        qCWarning(lcPlatform) << "single instance: cannot use" << path_;
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!server_->listen(path_)) {
        qCWarning(lcPlatform) << "single instance: cannot listen on" << path_ << server_->errorString();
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
