#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

// The listening end of a local link on a full path, as a sibling program (the keyer router, the
// country-list editor) would hold it: only this user may connect; it takes one connection at a
// time and records what the program sends. The client side of such a link is connectPlain()
// (PlainPeer.h).
class LocalPeer : public QObject {
    Q_OBJECT
public:
    // Listens on `path`, removing a stale socket of this user first. isListening() is false when
    // another program holds the path.
    explicit LocalPeer(const QString& path, QObject* parent = nullptr);
    ~LocalPeer() override;

    bool isListening() const { return server_.isListening(); }
    QString path() const { return path_; }

    // Processing events until the program has connected; false on timeout.
    bool waitForConnection(int timeoutMs = 5000);
    bool isConnected() const { return socket_ && socket_->state() == QLocalSocket::ConnectedState; }
    // Every connection taken since it listens, the ones closed again included.
    int connectionsTaken() const { return taken_; }
    // Processing events until at least `count` bytes were received.
    bool waitForBytes(qsizetype count, int timeoutMs = 5000);

    QByteArray received() const { return received_; }
    void clearReceived() { received_.clear(); }
    bool write(const QByteArray& bytes);
    void disconnectPeer();

signals:
    void bytesReceived(const QByteArray& bytes);

private:
    QString path_;
    QLocalServer server_;
    QPointer<QLocalSocket> socket_;
    QByteArray received_;
    int taken_ = 0;
};
