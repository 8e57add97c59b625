#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrlQuery>

#include "testing/TestCa.h"

#include <atomic>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A web server on 127.0.0.1 at a free port, standing in for a web service (or a web proxy: a whole
// address in the request line is routed by its path): routes by method and path, a log of every
// request, replies with any status, plain or chunked bodies, a delay before a reply, or a
// connection closed without one. With TLS it presents a certificate of TestCa, which a
// client trusts through clientConfiguration() (or TestCa::TrustedByDefault).
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;                     // "GET", "POST", ...
        QByteArray target;                     // the request line's target, as it came
        QString path;                          // decoded path without the query
        QUrlQuery query;                       // the query of the request line
        QByteArray rawQuery;                   // the same, as it came (services with other separators)
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        // The body as a form (application/x-www-form-urlencoded).
        QUrlQuery form() const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // added to Content-Length/-Type
        QByteArray contentType = "text/plain";
        int delayMs = 0;                // wait this long before answering
        bool chunked = false;           // send the body with Transfer-Encoding: chunked
        int chunkSize = 16;             // bytes per chunk when chunked
        bool closeWithoutReply = false; // drop the connection instead of answering
        QByteArray raw;                 // non-empty: these bytes instead of an HTTP reply, then close
        // A body made as it goes (of 'x'): streamBytes bytes (-1: it never ends), in pieces of
        // streamPiece bytes, streamGapMs apart (0: as fast as the client takes them). The length is
        // announced when it is known and streamLength is set, else the body comes chunked.
        qint64 streamBytes = 0;
        int streamPiece = 64 * 1024;
        int streamGapMs = 0;
        bool streamLength = true;

        static Reply text(int status, QByteArray body) {
            Reply r;
            r.status = status;
            r.body = std::move(body);
            return r;
        }
        static Reply streamed(qint64 bytes, int piece = 64 * 1024, int gapMs = 0, bool length = true) {
            Reply r;
            r.streamBytes = bytes;
            r.streamPiece = piece;
            r.streamGapMs = gapMs;
            r.streamLength = length;
            return r;
        }
    };

    // The answers a client must give up within its limits rather than keep: a body that never
    // ends, one that announces a gibibyte, one byte every half second. `tooSlow`: the one a time
    // limit stops (the others pass a byte limit).
    struct Hostile {
        const char* name;
        Reply reply;
        bool tooSlow;
    };
    static QList<Hostile> hostileAnswers() {
        return {{"endless body", Reply::streamed(-1), false},
                {"announced gibibyte", Reply::streamed(qint64(1) << 30), false},
                {"a byte every 0.5 s", Reply::streamed(100000, 1, 500), true}};
    }

    using Handler = std::function<Reply(const Request&)>;

    enum class Scheme { Http, Https };

    explicit LocalHttpServer(Scheme scheme = Scheme::Http, QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // False when the port could not be opened or (HTTPS) the test CA could not be made.
    bool isListening() const;
    QString errorString() const { return error_; }
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path (path starts with "/").
    QString url(const QString& path = QStringLiteral("/")) const;

    // Answers `method` ("GET", "POST"; empty: any) on `path` (without query). A later route for the
    // same method and path replaces the earlier one.
    void route(const QByteArray& method, const QString& path, Handler handler);
    void route(const QByteArray& method, const QString& path, const Reply& reply);
    // What requests without a route get (default: 404 "not found").
    void setFallback(Handler handler);

    // Every request received, in order.
    const QList<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Processes events until `count` requests were received; false on timeout.
    bool waitForRequests(int count, int timeoutMs = 5000);

    // HTTPS: the client side's configuration trusting the server's CA (the default one for HTTP).
    QSslConfiguration clientConfiguration() const;
    // HTTPS: the certificate presented from now on (a self-signed, expired or other host's one).
    void setCertificate(TestCa::Certificate kind);
    // Bytes of streamed bodies written so far (also from another thread than the server's).
    qint64 streamedBytes() const { return streamed_; }
    // Connections accepted so far (a client that keeps its connection makes one for many requests).
    int connectionsAccepted() const { return accepted_; }

signals:
    void requestReceived(const LocalHttpServer::Request& request);

private:
    struct Connection;
    void accept(QTcpSocket* socket);
    void parse(QTcpSocket* socket);
    static void send(QTcpSocket* socket, const Reply& reply);
    void stream(QTcpSocket* socket, const Reply& reply);
    std::atomic<qint64> streamed_ = 0;
    int accepted_ = 0;

    Scheme scheme_;
    QTcpServer* server_ = nullptr;
    QString error_;
    QHash<QByteArray, Handler> routes_; // "METHOD path"
    Handler fallback_;
    QList<Request> requests_;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> connections_;
};
