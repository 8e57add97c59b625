/*
 * Carries short messages between two programs of the same user over a local socket, each message
 * led by one length byte. One side listens and the other connects; both ways end in adopt(), which
 * ties the single peer's socket to the reading and loss handling. A listener that gets its peer
 * stops listening, and one that cannot take the path tries again by timer. Losses are reported
 * from the event loop, and a generation number, raised by each connect, listen and close, drops
 * reports that have gone stale.
 */
#include "common/platform/LocalLink.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cerrno>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Moves only paths directly under /tmp, and the variable is read once per process. With the folder
// "/run/x", "/tmp/a" becomes "/run/x/a" (mid(4) keeps the slash), while "/tmp/a/b" stays as it is.
QString LocalLink::Placed(const QString& path) {
    static const QString folder = qEnvironmentVariable("TALVOR_LINK_FOLDER");
    if (folder.isEmpty() || !path.startsWith(QLatin1String("/tmp/")) || path.indexOf(QLatin1Char('/'), 5) >= 0)
        return path;
    return folder + path.mid(4);
}

LocalLink::LocalLink(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(Placed(path))
    , retry_(new QTimer(this)) {
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &LocalLink::recoverByListening);
}

LocalLink::~LocalLink() {
    close();
}

// The length must fit one byte, so a text over 255 bytes gives an empty array, which send() takes
// as a refusal. An empty text is still a message: a single zero byte.
QByteArray LocalLink::frame(const QByteArray& text) {
    if (text.size() > 255) return {};
    QByteArray out;
    out.reserve(text.size() + 1);
    out.append(char(static_cast<unsigned char>(text.size())));
    out.append(text);
    return out;
}

// Removes the whole messages from the front of `buffer` and leaves an unfinished one for the next
// read: 02 'h' 'i' 05 'a' returns "hi" and keeps 05 'a'.
QList<QByteArray> LocalLink::takeMessages(QByteArray& buffer) {
    QList<QByteArray> out;
    qsizetype pos = 0;
    while (pos < buffer.size()) {
        // Without the unsigned cast a length of 128 or more could come out negative and break the
        // bounds check.
        const int length = static_cast<unsigned char>(buffer.at(pos));
        if (pos + 1 + length > buffer.size()) break; // the rest of this message comes with a later read
        out.append(buffer.mid(pos + 1, length));
        pos += 1 + length;
    }
    buffer.remove(0, pos);
    return out;
}

// The kernel supplies the peer's user, so the peer cannot simply claim one. A descriptor that is
// closed or cannot be asked counts as a stranger's.
bool LocalLink::peerIsOwnUser(qintptr descriptor) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::geteuid();
}

namespace {

QString userName(uid_t uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
        return QStringLiteral("%1 (uid %2)").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QStringLiteral("uid %1").arg(uid);
}

} // namespace

// Empty means there is nobody to blame: the path cannot be examined, or it is this user's own
// socket. lstat describes a symbolic link itself, not its target.
QString LocalLink::describeTakenPath(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    const QString what = S_ISSOCK(st.st_mode) ? QStringLiteral("a socket")
                         : S_ISREG(st.st_mode) ? QStringLiteral("a regular file")
                         : S_ISDIR(st.st_mode) ? QStringLiteral("a folder")
                         : S_ISLNK(st.st_mode) ? QStringLiteral("a symbolic link")
                                               : QStringLiteral("a special file");
    if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()) return {};
    return QStringLiteral("%1 of user %2").arg(what, userName(st.st_uid));
}

// told_ keeps the timed retries from repeating the notice; it is cleared once the link connects or
// listens, so a later taking is told again.
void LocalLink::tellTakenOnce(const QString& byWhom) {
    if (told_ || byWhom.isEmpty()) return;
    told_ = true;
    const QString text = QStringLiteral("The link path %1 is taken by %2; this link stays down until the path "
                                        "is free.")
                             .arg(path_, byWhom);
    qCWarning(lcPlatform).noquote() << text;
    // From the event loop: a message box must not open inside the socket's own call.
    QMetaObject::invokeMethod(
        this, [text] { Notice(text); }, Qt::QueuedConnection);
}

// True means the path is free to bind, including when the file was never there or vanished before
// the unlink.
bool LocalLink::removeStaleSocket(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return errno == ENOENT;
    // Someone else's file, or not a socket at all, is never removed.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return ::unlink(p.constData()) == 0 || errno == ENOENT;
}

void LocalLink::connectToPeer() {
    close();
    ++generation_;
    state_ = State::Connecting;
    auto* s = new QLocalSocket(this);
    // Adopted before connecting, because a refusal can be signalled from inside connectToServer.
    adopt(s);
    s->connectToServer(path_);
}

void LocalLink::adopt(QLocalSocket* s) {
    socket_ = s;
    // Half a message left by an earlier peer would shift the framing of everything the new one
    // sends.
    buffer_.clear();
    connect(s, &QLocalSocket::connected, this, [this, s] {
        if (s != socket_) return;
        if (!peerIsOwnUser(s->socketDescriptor())) {
            struct ucred cred {};
            socklen_t len = sizeof cred;
            ::getsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len);
            tellTakenOnce(QStringLiteral("a program of user %1 listening on it").arg(userName(cred.uid)));
            socketDown(s);
            return;
        }
        told_ = false;
        state_ = State::Connected;
        emit connected();
    });
    connect(s, &QLocalSocket::readyRead, this, &LocalLink::onReadyRead);
    // Both signals may come for one loss; socketDown reports it once.
    connect(s, &QLocalSocket::errorOccurred, this,
            [this, s](QLocalSocket::LocalSocketError) { socketDown(s); });
    connect(s, &QLocalSocket::disconnected, this, [this, s] { socketDown(s); });
}

void LocalLink::socketDown(QLocalSocket* s) {
    if (s != socket_) return;
    // Cleared before abort(), so that a second signal for the same loss fails the check above.
    socket_ = nullptr;
    state_ = State::Closed;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    // Reported from the event loop: the socket may be in the middle of its own call (a refused
    // connect is signalled from inside connectToServer). A close, connect or listen meanwhile makes
    // the report stale: it would tear down what came after it.
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == generation_) emit errorOccurred();
        },
        Qt::QueuedConnection);
}

// Drops any present link first. On failure it returns false and arms the one-shot timer, whose
// timeout calls it again, until it succeeds or close() or another connect stops it.
bool LocalLink::listen() {
    dropSocket();
    dropServer();
    retry_->stop();
    ++generation_;
    if (removeStaleSocket(path_)) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &LocalLink::onNewConnection);
        if (server_->listen(path_)) {
            ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR);
            state_ = State::Listening;
            told_ = false;
            return true;
        }
        dropServer();
    } else {
        tellTakenOnce(describeTakenPath(path_));
    }
    state_ = State::Closed;
    retry_->start(retryMs_);
    return false;
}

void LocalLink::recoverByListening() {
    listen();
}

void LocalLink::onNewConnection() {
    if (!server_) return;
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        if (socket_ || !peerIsOwnUser(s->socketDescriptor())) {
            // Another user's process, or a second peer: refused.
            s->abort();
            s->deleteLater();
            continue;
        }
        // A pending connection belongs to the server, whose deletion in dropServer() would
        // otherwise take the socket with it.
        s->setParent(this);
        adopt(s);
        told_ = false;
        // This socket is already connected and will not signal it again, so the state and the
        // signal of adopt()'s handler are repeated here.
        state_ = State::Connected;
        // One peer per link: stop listening (this also removes the path).
        dropServer();
        emit connected();
        return;
    }
}

void LocalLink::onReadyRead() {
    QPointer<QLocalSocket> s = socket_;
    if (!s) return;
    buffer_.append(s->readAll());
    const QList<QByteArray> messages = takeMessages(buffer_);
    // A handler may delete this object, so `self` is tested before any member is touched; messages
    // still left in the list are then dropped.
    QPointer<LocalLink> self(this);
    for (const QByteArray& m : messages) {
        emit messageReceived(m);
        // A handler may have closed the link.
        if (!self || socket_ != s) return;
    }
}

// True means the frame was handed to the socket, not that the peer has read it.
bool LocalLink::send(const QByteArray& text) {
    if (state_ != State::Connected || !socket_) return false;
    const QByteArray f = frame(text);
    if (f.isEmpty()) return false;
    socket_->write(f);
    socket_->flush();
    return true;
}

void LocalLink::dropSocket() {
    if (!socket_) return;
    QLocalSocket* s = socket_;
    socket_ = nullptr;
    // Disconnected before the abort, so that a deliberate drop never reaches socketDown() and is
    // not reported as a loss.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    buffer_.clear();
}

void LocalLink::dropServer() {
    if (!server_) return;
    QLocalServer* srv = server_;
    server_ = nullptr;
    srv->disconnect(this);
    srv->close();
    srv->deleteLater();
}

void LocalLink::close() {
    // Makes a loss report still waiting in the event loop stale, so no errorOccurred() follows a
    // close.
    ++generation_;
    retry_->stop();
    dropSocket();
    dropServer();
    state_ = State::Closed;
}
