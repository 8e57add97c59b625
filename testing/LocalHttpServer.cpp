/*
 * Reads HTTP requests off each socket into a per-connection buffer, picks a handler by method and
 * path, and writes back the reply it returns. accept() feeds the buffer and calls parse(), which
 * logs a complete request, runs the handler and ends in send(), stream(), raw bytes or a dropped
 * connection. A connection's busy flag holds back its next request until the current reply is
 * written, so replies keep the order of the requests. All of this runs on the event loop of the
 * server's thread, so that loop must turn for anything to be answered.
 */
#include "testing/LocalHttpServer.h"

#include "testing/TestCa.h"

#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

// What must outlast a single readyRead of a socket. The parsed request is not kept here: parse()
// starts again from the buffer until the request is whole.
struct LocalHttpServer::Connection {
    QByteArray buffer;
    bool busy = false;      // a request is being answered; the next one waits its turn
    bool continued = false; // "100 Continue" was sent for the request being received
};

namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Decodes a chunked body that is complete in `data`; returns the bytes consumed, 0 when incomplete.
qsizetype dechunk(const QByteArray& data, qsizetype from, QByteArray& body) {
    // With from = 0, "4\r\nWiki\r\n0\r\n\r\n" gives body "Wiki" and returns 14. A negative result
    // means that a size line is not hexadecimal. An incomplete call may already have added chunks
    // to `body`, so each attempt needs an empty one; parse() passes that of a fresh Request.
    qsizetype at = from;
    for (;;) {
        const qsizetype eol = data.indexOf("\r\n", at);
        if (eol < 0) return 0;
        bool ok = false;
        // The size is hexadecimal and anything after ';' is a chunk extension, which is dropped:
        // "1A;x=1" is 26 bytes.
        const qsizetype size = data.mid(at, eol - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok) return -1;
        at = eol + 2;
        if (size == 0) {
            const qsizetype end = data.indexOf("\r\n", at); // no trailers expected: the empty line
            return end < 0 ? 0 : end + 2 - from;
        }
        // The two extra bytes are the line end that closes the chunk's data; without waiting for
        // them the next size line would be looked for too early.
        if (data.size() < at + size + 2) return 0;
        body += data.mid(at, size);
        at += size + 2;
    }
}

} // namespace

QUrlQuery LocalHttpServer::Request::form() const {
    // QUrlQuery leaves '+' as it is, while a form uses it for a space. Replacing it before any
    // percent-decoding keeps a real plus apart: "a+b%2Bc" becomes "a b%2Bc".
    QByteArray b = body;
    b.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(b));
}

LocalHttpServer::LocalHttpServer(Scheme scheme, QObject* parent)
    : QObject(parent)
    , scheme_(scheme) {
    fallback_ = [](const Request&) { return Reply::text(404, "not found"); };
    if (scheme_ == Scheme::Https) {
        const TestCa& ca = TestCa::shared();
        // server_ stays null on this path, which isListening() and port() check for; url() then
        // carries port 0.
        if (!ca.isValid()) {
            error_ = ca.errorString();
            return;
        }
        auto* ssl = new QSslServer(this);
        ssl->setSslConfiguration(ca.serverConfiguration());
        server_ = ssl;
    } else {
        server_ = new QTcpServer(this);
    }
    // The socket is ready when it is pending: for TLS only after the handshake.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection())
            accept(s);
    });
    if (!server_->listen(QHostAddress::LocalHost, 0)) error_ = server_->errorString();
}

LocalHttpServer::~LocalHttpServer() {
    // The socket lambdas use connections_, so they are cut off before that map is destroyed. The
    // sockets are children of server_ and are deleted with it.
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        it.key()->disconnect(this);
}

bool LocalHttpServer::isListening() const {
    return server_ && server_->isListening();
}

quint16 LocalHttpServer::port() const {
    return server_ ? server_->serverPort() : 0;
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(scheme_ == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port())
        .arg(path);
}

void LocalHttpServer::route(const QByteArray& method, const QString& path, Handler handler) {
    // An empty method gives a key that starts with the space (" /x"), which parse() looks up after
    // the exact one. The path is compared with the decoded one: a request for "/a%20b" matches the
    // route "/a b".
    routes_.insert(method.toUpper() + ' ' + path.toUtf8(), std::move(handler));
}

void LocalHttpServer::route(const QByteArray& method, const QString& path, const Reply& reply) {
    route(method, path, [reply](const Request&) { return reply; });
}

void LocalHttpServer::setFallback(Handler handler) {
    fallback_ = std::move(handler);
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs) {
    // Looks at the size of the log, so requests that came before the call count too, back to the
    // last clearRequests().
    return QTest::qWaitFor([&] { return requests_.size() >= count; }, timeoutMs);
}

QSslConfiguration LocalHttpServer::clientConfiguration() const {
    return scheme_ == Scheme::Https ? TestCa::shared().clientConfiguration()
                                    : QSslConfiguration::defaultConfiguration();
}

void LocalHttpServer::accept(QTcpSocket* socket) {
    ++accepted_;
    connections_.insert(socket, std::make_shared<Connection>());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        const auto it = connections_.find(socket);
        if (it == connections_.end()) return;
        it.value()->buffer += socket->readAll();
        parse(socket);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        connections_.remove(socket);
        socket->deleteLater();
    });
    // Bytes that arrived before the connection above was made have already had their readyRead;
    // without this a request that came whole would wait for more data that never comes.
    if (socket->bytesAvailable() > 0) emit socket->readyRead();
}

// Takes at most one request from the front of the buffer. While the head or body is incomplete it
// returns with the buffer untouched, and the next readyRead tries again from the start.
void LocalHttpServer::parse(QTcpSocket* socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) return;
    Connection& c = *found.value();
    if (c.busy) return;
    const qsizetype headEnd = c.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = c.buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    Request r;
    r.method = requestLine.value(0);
    // The target is a path and a query ("//x" is a path here, not a host as QUrl would read it),
    // or a whole address, as a client asks a web proxy: routed by its path alike.
    r.target = requestLine.value(1);
    QByteArray target = r.target;
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype path = target.indexOf('/', target.indexOf("//") + 2);
        target = path < 0 ? QByteArray("/") : target.mid(path);
    }
    const qsizetype question = target.indexOf('?');
    r.path = QUrl::fromPercentEncoding(question < 0 ? target : target.left(question));
    r.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    r.query = QUrlQuery(QString::fromLatin1(r.rawQuery));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped. Names are stored in lower case, as
        // header() looks them up, and a repeated header keeps its last value.
        if (colon > 0)
            r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    qsizetype consumed = headEnd + 4;
    const auto waitForBody = [&] {
        // A client that asks first (curl with a large body) is told to go on, once.
        if (r.header("expect").toLower() == "100-continue" && !c.continued) {
            // Kept in the Connection because parse() runs anew for each arriving part of the body
            // and would otherwise send the interim answer each time.
            c.continued = true;
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
    };
    if (r.header("transfer-encoding").toLower().contains("chunked")) {
        const qsizetype n = dechunk(c.buffer, consumed, r.body);
        if (n < 0) { // not a chunked body: nothing after it can be read either
            send(socket, Reply::text(400, "bad chunked body"));
            socket->disconnectFromHost();
            return;
        }
        if (n == 0) return waitForBody();
        consumed += n;
    } else {
        // Without a Content-Length this is 0, so a plain GET is complete at the end of its head.
        const qsizetype length = r.header("content-length").toLongLong();
        if (c.buffer.size() < consumed + length) return waitForBody();
        r.body = c.buffer.mid(consumed, length);
        consumed += length;
    }
    c.continued = false;
    // Bytes behind this request stay as the beginning of the next one.
    c.buffer.remove(0, consumed);
    // Set before the signal and the handler run: if either turns the event loop, a readyRead then
    // only adds to the buffer.
    c.busy = true;
    requests_.append(r);
    // Comes before the route lookup, so a directly connected slot can still set the route for this
    // very request.
    emit requestReceived(r);

    const auto route = routes_.constFind(r.method.toUpper() + ' ' + r.path.toUtf8());
    const auto any = routes_.constFind(QByteArray(" ") + r.path.toUtf8());
    const Handler& handler = route != routes_.cend() ? route.value()
                             : any != routes_.cend() ? any.value()
                                                     : fallback_;
    const Reply reply = handler(r);
    // HTTP/1.0 closes after each reply unless it asks to keep the connection.
    const QByteArray connection = r.header("connection").toLower();
    const bool closeAfter =
        connection == "close" || (requestLine.value(2) == "HTTP/1.0" && connection != "keep-alive");
    QPointer<QTcpSocket> guard(socket);
    // The order decides when a Reply sets several of these: closing without a reply wins over a
    // streamed body, that over raw bytes, and those over the ordinary reply. The guard is needed
    // because the client may be gone by the time a delayed reply is due.
    auto finish = [this, guard, reply, closeAfter] {
        if (!guard) return;
        if (reply.closeWithoutReply) {
            guard->abort();
            return;
        }
        if (reply.streamBytes != 0) {
            stream(guard, reply);
            return;
        }
        if (!reply.raw.isEmpty()) {
            guard->write(reply.raw);
            guard->flush();
            guard->disconnectFromHost();
            return;
        }
        send(guard, reply);
        if (closeAfter) {
            guard->disconnectFromHost();
            return;
        }
        // Looked up again because the disconnected handler may have removed the entry, while
        // deleteLater() still keeps the socket alive for the guard.
        const auto it = connections_.find(guard.data());
        if (it == connections_.end()) return;
        it.value()->busy = false;
        parse(guard); // a request that came in meanwhile
    };
    // With the socket as context, the pending reply is dropped when the socket is deleted.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, finish);
    else
        finish();
}

void LocalHttpServer::setCertificate(TestCa::Certificate kind) {
    // Applies to handshakes from now on; over plain HTTP the cast gives null and nothing happens.
    if (auto* ssl = qobject_cast<QSslServer*>(server_)) ssl->setSslConfiguration(TestCa::shared().serverConfiguration(kind));
}

void LocalHttpServer::stream(QTcpSocket* socket, const Reply& reply) {
    // An endless body (-1) has no length to announce, so it is chunked whatever streamLength says.
    const bool length = reply.streamLength && reply.streamBytes > 0;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    head += length ? "Content-Length: " + QByteArray::number(reply.streamBytes) + "\r\n\r\n"
                   : QByteArray("Transfer-Encoding: chunked\r\n\r\n");
    socket->write(head);
    struct State {
        qint64 left;
        QByteArray piece;
    };
    // Shared, since pump is copied into the lambdas below and all copies must count down the same
    // remainder. A piece has at least one byte, or the body would never advance.
    auto state = std::make_shared<State>(State{reply.streamBytes, QByteArray(qMax(1, reply.streamPiece), 'x')});
    QPointer<QTcpSocket> guard(socket);
    // One piece, unless the socket still holds enough to send; false once the body is complete.
    auto pump = [this, guard, state, length] {
        if (!guard) return false;
        if (state->left == 0) return false;
        // 100000 bytes in pieces of 65536 go out as 65536 and then 34464. A negative `left` is
        // never reduced, which makes the body endless.
        const qsizetype n = state->left < 0 ? state->piece.size() : qsizetype(qMin<qint64>(state->left, state->piece.size()));
        const QByteArray bytes = state->piece.left(n);
        guard->write(length ? bytes : QByteArray::number(n, 16) + "\r\n" + bytes + "\r\n");
        // Counts body bytes only, without the chunk framing.
        streamed_ += n;
        if (state->left > 0) state->left -= n;
        if (state->left == 0 && !length) guard->write("0\r\n\r\n");
        return state->left != 0;
    };
    if (reply.streamGapMs > 0) {
        // A child of the socket, so a client that hangs up ends the stream. The first piece
        // follows one gap after the head.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [timer, pump] {
            if (!pump()) timer->deleteLater();
        });
        timer->start(reply.streamGapMs);
        return;
    }
    // As fast as the client reads: a few pieces in flight, more as they go out. Over TLS a piece
    // is out of the socket's own buffer once encrypted, so what waits encrypted counts too, and
    // more follows as that goes out.
    auto* ssl = qobject_cast<QSslSocket*>(socket);
    // Tops up to 262144 waiting bytes, four pieces of the default size. A client that stops
    // reading thus stops the pump, and even an endless body takes bounded memory.
    auto refill = [guard, pump, ssl] {
        const auto waiting = [&] { return guard->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0); };
        while (guard && waiting() < 4 * 64 * 1024)
            if (!pump()) return;
    };
    if (ssl)
        connect(ssl, &QSslSocket::encryptedBytesWritten, socket, refill);
    else
        connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    refill();
}

void LocalHttpServer::send(QTcpSocket* socket, const Reply& reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.chunked) {
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
        // A body of 40 bytes with chunkSize 16 goes out as chunks of 16, 16 and 8, their sizes
        // written "10", "10" and "8" in hexadecimal. The minimum of 1 keeps the loop advancing.
        const int step = qMax(1, reply.chunkSize);
        for (qsizetype at = 0; at < reply.body.size(); at += step) {
            const QByteArray piece = reply.body.mid(at, step);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        socket->write(head + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" +
                      reply.body);
    }
    socket->flush();
}
