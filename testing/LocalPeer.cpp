/*
 * Plays the listening side of a local socket: a new connection displaces the one before, what
 * arrives is collected in received_, and the waits check that state while events run.
 */
#include "testing/LocalPeer.h"

#include "common/platform/LocalLink.h"

#include <QTest>

LocalPeer::LocalPeer(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path) {
    LocalLink::removeStaleSocket(path_);
    // Must be set before listen(), which applies it when it creates the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            if (socket_) socket_->disconnectFromServer();
            socket_ = s;
            ++taken_;
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                const QByteArray bytes = s->readAll();
                received_ += bytes;
                emit bytesReceived(bytes);
            });
            // socket_ is a QPointer, so it becomes null by itself once the current socket is
            // deleted.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    server_.listen(path_);
}

LocalPeer::~LocalPeer() {
    if (socket_) socket_->disconnect(this);
    server_.close();
}

bool LocalPeer::waitForConnection(int timeoutMs) {
    return QTest::qWaitFor([&] { return isConnected(); }, timeoutMs);
}

bool LocalPeer::waitForBytes(qsizetype count, int timeoutMs) {
    return QTest::qWaitFor([&] { return received_.size() >= count; }, timeoutMs);
}

bool LocalPeer::write(const QByteArray& bytes) {
    if (!isConnected()) return false;
    socket_->write(bytes);
    // True means that some bytes were handed to the system, not that the program has read them.
    return socket_->flush();
}

void LocalPeer::disconnectPeer() {
    if (socket_) socket_->disconnectFromServer();
}
