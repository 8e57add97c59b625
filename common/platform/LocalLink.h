#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

// One local message link on a socket path, as the logbook, the country-list editor and the keyer
// router speak it: whoever starts first listens and the later one connects; a message is one
// length byte followed by that many bytes, several may come in one read, and a message cut
// between reads is held until it is whole.
//
// The listening side creates the socket owner-only (0600), removes a stale path only when it is
// a socket of the same user, and accepts a peer only when it runs as the same user. The
// connecting side checks the listener the same way. A path that another user holds (or a file
// that is no socket) keeps the link down; the user is told once which path and by whom.
class LocalLink : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Connecting, Listening, Connected };

    explicit LocalLink(const QString& path, QObject* parent = nullptr);
    ~LocalLink() override;

    QString path() const { return path_; }
    // Moves the link to another path; it is closed first.
    void setPath(const QString& path) {
        close();
        path_ = Placed(path);
    }
    // The links' fixed paths lie in /tmp, where their peers look for them. Copies of the programs
    // run side by side by tests get a folder of their own in TALVOR_LINK_FOLDER instead, so that
    // one copy's messages (a quit's "Quit,Talvor") never reach another's peer; other paths stay.
    static QString Placed(const QString& path);
    State state() const { return state_; }
    bool isConnected() const { return state_ == State::Connected; }

    // Tries to connect to a peer listening on the path; a failure is reported by errorOccurred.
    void connectToPeer();
    // Listens on the path; false when that is not possible now (retried from a timer).
    bool listen();
    // Removes a stale socket file of ours, closes and listens again: the recovery after an error.
    void recoverByListening();
    // Closes the link without reporting an error.
    void close();

    // Sends one message; false (and nothing sent) while not connected or when the text has 256
    // bytes or more.
    bool send(const QByteArray& text);

    // Period after which a failed listen is tried again.
    void setRetryInterval(int ms) { retryMs_ = ms; }

    // The frame of one message: the length byte and the text; empty when the text is too long.
    static QByteArray frame(const QByteArray& text);
    // Takes every whole message off the front of `buffer`; a cut message stays in it.
    static QList<QByteArray> takeMessages(QByteArray& buffer);
    // True when the process at the other end of the connected socket runs as this user.
    static bool peerIsOwnUser(qintptr descriptor);
    // Removes `path` when it is a socket owned by this user; true when the path is free afterwards.
    static bool removeStaleSocket(const QString& path);
    // What holds `path` when it is not free for this user ("a regular file of user op (uid 1000)");
    // empty when nothing is there or it is a socket of this user.
    static QString describeTakenPath(const QString& path);

signals:
    // The link is up (this side connected, or accepted a peer while listening).
    void connected();
    // A connect that found nobody, the loss of the peer, or any other socket error.
    void errorOccurred();
    // One whole message.
    void messageReceived(const QByteArray& message);

private:
    void adopt(QLocalSocket* s);
    // Tells the user once (until the link is up again) that the path is someone else's.
    void tellTakenOnce(const QString& byWhom);
    void socketDown(QLocalSocket* s);
    void onNewConnection();
    void onReadyRead();
    void dropSocket();
    void dropServer();

    QString path_;
    State state_ = State::Closed;
    QLocalSocket* socket_ = nullptr;
    QLocalServer* server_ = nullptr;
    QTimer* retry_ = nullptr;
    QByteArray buffer_;
    int retryMs_ = 1000;
    bool told_ = false;
    // Counts closes, connects and listens, so an error report queued before one of them is dropped.
    quint64 generation_ = 0;
};
