/*
 * Fetches a web address over HTTP/1.1 on its own socket, following redirects and bounding the
 * answer's size and its silences. start() leads to connectTo(), which picks a proxy route and
 * opens the socket; sendRequest() writes the request, and readSome() feeds what arrives to
 * parse(), which moves phase_ from the status line over the headers to the body. finish() and
 * fail() end the exchange and emit finished(). A handler may abort, restart or delete the reader
 * inside a signal, so code that goes on after an emit first asks an Exchange, a snapshot of
 * generation_, whether its exchange still runs.
 */
#include "common/platform/HttpReader.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// A status or header line longer than this is no answer of a web server: it is refused rather
// than kept. The headers' bound holds what frames the answer outside its body, in all.
constexpr qsizetype kMaxLine = 64 * 1024;
constexpr qint64 kMaxHeaders = 256 * 1024;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Puts a socket's error into the codes of QNetworkReply, which fail() is also given elsewhere.
// socketFailed() sends RemoteHostClosedError to closed() instead of here, because a close may be
// the answer's regular end.
int networkError(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError: return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError: return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyProtocolError: return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError: return QNetworkReply::TemporaryNetworkFailureError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// How the request for `url` goes, as the network access of the toolkit chooses it from the
// application's proxy settings (its factory, its proxy, the system's): the first proxy that can
// carry it, a web proxy taking a plain request itself, any other tunnelling the connection.
struct Route {
    bool found = false;
    QNetworkProxy tunnel{QNetworkProxy::NoProxy};
    std::optional<QNetworkProxy> forward;
};

// The list is in order of preference, so the first usable entry wins. For http a caching web proxy
// is handed the request itself (forward); for https the same proxy is usable only if it can
// tunnel. NoProxy counts as a tunnel and means a direct connection. With no usable entry, found
// stays false and connectTo() reports the failure.
Route routeFor(const QUrl& url, bool tls) {
    Route r;
    for (const QNetworkProxy& p : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        const bool web = p.type() == QNetworkProxy::HttpProxy || p.type() == QNetworkProxy::HttpCachingProxy;
        if (!tls && web && (p.capabilities() & QNetworkProxy::CachingCapability)) {
            r.found = true;
            r.forward = p;
            return r;
        }
        if (p.type() != QNetworkProxy::DefaultProxy && (p.capabilities() & QNetworkProxy::TunnelingCapability)) {
            r.found = true;
            r.tunnel = p;
            return r;
        }
    }
    return r;
}

} // namespace

HttpReader::HttpReader(QObject* parent)
    : QObject(parent)
    , idle_(new QTimer(this)) {
    // Single-shot: touch() restarts it at each sign of life, so it fires only after a whole idleMs
    // of silence. An idleMs of 2500 reads "no data within 2.5 s".
    idle_->setSingleShot(true);
    connect(idle_, &QTimer::timeout, this,
            [this] { fail(QNetworkReply::TimeoutError, QStringLiteral("no data within %1 s").arg(request_.idleMs / 1000.0)); });
}

HttpReader::~HttpReader() {
    if (inSocket_ > 0) {
        // Gone from a handler of one of this reader's signals, while a socket of it is inside its
        // own signal: the sockets go on their own, from the event loop, once that has returned.
        for (QAbstractSocket* s : findChildren<QAbstractSocket*>(Qt::FindDirectChildrenOnly)) {
            s->disconnect(this);
            s->setParent(nullptr);
            s->deleteLater();
        }
    }
    abort();
}

// Notes which exchange is running before a step that may emit. abort(), start() and fail() raise
// generation_, so ended() turns true after them; finish() and a redirect do not, which is why
// parse() reports those by returning false.
HttpReader::Exchange::Exchange(HttpReader* reader)
    : reader_(reader)
    , generation_(reader->generation_) {}

bool HttpReader::Exchange::ended() const {
    return !reader_ || reader_->generation_ != generation_;
}

HttpReader::InSocket::InSocket(HttpReader* reader)
    : reader_(reader) {
    // A count, not a flag: socketFailed() calls closed(), so two of these can be alive at once,
    // and the destructor must still see the outer one.
    ++reader->inSocket_;
}

HttpReader::InSocket::~InSocket() {
    if (reader_) --reader_->inSocket_;
}

QByteArray HttpReader::header(const QByteArray& name) const {
    for (const auto& [n, value] : headers_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Hands over the body so far and leaves none here. counted_ is untouched, so taking the body in
// pieces does not stretch maxBytes.
QByteArray HttpReader::readAll() {
    return std::exchange(body_, {});
}

void HttpReader::start(const Request& request) {
    abort();
    request_ = request;
    if (request_.readAheadBytes <= 0) request_.readAheadBytes = kDefaultReadAheadBytes;
    redirects_ = 0;
    body_.clear();
    received_ = 0;
    error_ = 0;
    errorString_.clear();
    sslErrors_.clear();
    connectTo(request.url);
}

// Ends the exchange without a signal. A finished one stays Done, and its body, status and error
// are kept.
void HttpReader::abort() {
    ++generation_;
    idle_->stop();
    dropSocket();
    if (phase_ != Phase::Done) phase_ = Phase::Idle;
}

void HttpReader::giveUp(int code, const QString& words) {
    fail(code, words);
}

void HttpReader::dropSocket() {
    if (!socket_) return;
    QAbstractSocket* old = std::exchange(socket_, nullptr);
    // Disconnected before abort(), whose closing would otherwise call closed() for an exchange
    // already being left; deleted later, since this may run inside the socket's own signal.
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void HttpReader::touch() {
    if (request_.idleMs > 0) idle_->start(request_.idleMs);
}

// Serves the first address and each redirect. It resets what belongs to one answer, so the header
// and body limits begin anew per hop; redirects_, received_ and request_ last over the whole
// chain.
void HttpReader::connectTo(const QUrl& url) {
    dropSocket();
    url_ = url;
    in_.clear();
    status_ = 0;
    reason_.clear();
    headers_.clear();
    headersSize_ = 0;
    counted_ = 0;
    contentLength_ = -1;
    untilClose_ = false;
    written_ = 0;
    phase_ = Phase::Connecting;
    if (!isWeb(url) || url.host().isEmpty()) {
        // After the caller's command has returned, as any other failure.
        const unsigned g = generation_;
        QTimer::singleShot(0, this, [this, g] {
            if (g == generation_) fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("not a web address"));
        });
        return;
    }
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const Route route = routeFor(url, tls);
    if (!route.found) {
        const unsigned g = generation_;
        QTimer::singleShot(0, this, [this, g] {
            if (g == generation_) fail(QNetworkReply::ProxyNotFoundError, QStringLiteral("no proxy can carry the request"));
        });
        return;
    }
    forward_ = route.forward.has_value();
    proxyUser_ = forward_ ? route.forward->user() : QString();
    proxyPassword_ = forward_ ? route.forward->password() : QString();
    if (tls) {
        auto* ssl = new QSslSocket(this);
        socket_ = ssl;
        // Waits for encrypted, not connected: the request must not go out before the handshake is
        // done.
        connect(ssl, &QSslSocket::encrypted, this, &HttpReader::sendRequest);
        // What went out on the network, not what went into the encryption.
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &HttpReader::wrote);
        // Only collected. As ignoreSslErrors() is not called here, the handshake fails on them and
        // socketFailed() reports it, with the list already filled.
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) { sslErrors_ += errors; });
    } else {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QAbstractSocket::connected, this, &HttpReader::sendRequest);
        connect(socket_, &QAbstractSocket::bytesWritten, this, &HttpReader::wrote);
    }
    // The bound of the whole reader: the socket takes no more than this from the system per read,
    // and reads again only once it has been emptied here.
    socket_->setReadBufferSize(request_.readAheadBytes);
    socket_->setProxy(route.tunnel);
    connect(socket_, &QAbstractSocket::readyRead, this, &HttpReader::readSome);
    connect(socket_, &QAbstractSocket::disconnected, this, &HttpReader::closed);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &HttpReader::socketFailed);
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    touch();
    if (forward_)
        socket_->connectToHost(route.forward->hostName(), route.forward->port());
    else if (tls)
        static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(url.host(), port);
    else
        socket_->connectToHost(url.host(), port);
}

void HttpReader::wrote(qint64 n) {
    const InSocket in(this);
    // A handshake's bytes are none of the request's: counted once it has gone out.
    if (phase_ == Phase::Connecting) return;
    written_ += n;
    touch();
    const qint64 total = request_.body.size();
    // With a header of 200 bytes and a body of 1000, 500 bytes written make 300 of the body.
    // Encryption adds bytes of its own, so a count of 1260 would give 1060 and is held at 1000.
    const qint64 sent = std::clamp(written_ - headerBytes_, qint64(0), total);
    if (total > 0 && sent > 0) emit uploadProgress(sent, total);
}

void HttpReader::sendRequest() {
    const InSocket in(this);
    touch();
    // A web proxy is asked for the whole address; the server itself for its path.
    QByteArray target = forward_ ? url_.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded()
                                 : url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty()) target = "/";
    QByteArray head = request_.method + ' ' + target + " HTTP/1.1\r\n";
    QByteArray host = url_.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    // The caller's own, as long as it is still the address it asked for (a redirect's is its own).
    // A line break in a header would start a header, or a request, of its own: such a header is not sent.
    const auto oneLine = [](const QByteArray& name, const QByteArray& value) {
        return !name.contains('\r') && !name.contains('\n') && !value.contains('\r') && !value.contains('\n');
    };
    if (redirects_ == 0)
        for (const auto& [name, value] : request_.headers)
            if (name.compare("host", Qt::CaseInsensitive) == 0 && oneLine(name, value)) host = value;
    head += "Host: " + host + "\r\n";
    bool agent = false;
    for (const auto& [name, value] : request_.headers) {
        const QByteArray lower = name.toLower();
        // What frames the exchange is this reader's own.
        if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "transfer-encoding" ||
            !oneLine(name, value))
            continue;
        if (lower == "user-agent") agent = true;
        head += name + ": " + value + "\r\n";
    }
    if (forward_ && !proxyUser_.isEmpty())
        head += "Proxy-Authorization: Basic " + (proxyUser_ + u':' + proxyPassword_).toUtf8().toBase64() + "\r\n";
    if (!agent) head += "User-Agent: Mozilla/5.0\r\n";
    const bool hasBody = !request_.body.isEmpty() || request_.method == "POST" || request_.method == "PUT";
    if (hasBody) head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
    // One exchange per connection, so the server's closing can mark the end of a body without a
    // length.
    head += "Connection: close\r\n\r\n";
    headerBytes_ = head.size();
    written_ = 0;
    phase_ = Phase::StatusLine;
    socket_->write(head);
    if (!request_.body.isEmpty()) socket_->write(request_.body);
}

void HttpReader::readSome() {
    const InSocket in(this);
    const Exchange exchange(this);
    // What the socket holds is within the read-ahead; it reads on from the system only when it
    // has room again, after this.
    while (socket_ && socket_->bytesAvailable() > 0) {
        touch();
        in_ += socket_->read(request_.readAheadBytes);
        // False means finished, failed or redirected, and the reader may be gone: no member is
        // touched after it.
        if (!parse()) return;
        if (exchange.ended()) return;
    }
    if (newBody_) {
        newBody_ = false;
        emit readyRead();
    }
}

// False has two meanings: no complete line yet, or a line over kMaxLine that has failed the
// exchange. Callers tell them apart by exchange.ended(). A bare line feed ends a line too; one
// carriage return before it is cut off.
bool HttpReader::takeLine(QByteArray& line) {
    const qsizetype end = in_.indexOf('\n');
    if (end < 0 ? in_.size() > kMaxLine : end > kMaxLine) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("a line of the answer is too long"));
        return false;
    }
    if (end < 0) return false;
    line = in_.left(end);
    in_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    return true;
}

// Works through in_ until it needs more bytes (true), or until the exchange is over or moved on by
// a redirect (false). The state is in phase_ and left_, so an answer may arrive cut at any byte.
bool HttpReader::parse() {
    const Exchange exchange(this);
    while (!exchange.ended()) {
        QByteArray line;
        switch (phase_) {
        case Phase::StatusLine: {
            if (!takeLine(line)) return !exchange.ended();
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
            if (!line.startsWith("HTTP/") || !ok || status < 100 || status > 999) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("the answer is no HTTP answer"));
                return false;
            }
            // Interim answers and the final one share one headers' bound: a server sending
            // interim answers without end is bounded as one sending headers without end.
            if (!countHeaders(line.size() + 2)) return false;
            status_ = status;
            // For "HTTP/1.1 200 OK" the offset is 8 + 3 + 2 = 13, so the rest, spaces included, is
            // the reason. Without one, mid() starts past the end and gives nothing.
            reason_ = line.mid(parts[0].size() + parts[1].size() + 2);
            headers_.clear();
            phase_ = Phase::Headers;
            break;
        }
        case Phase::Headers: {
            if (!takeLine(line)) return !exchange.ended();
            if (!countHeaders(line.size() + 2)) return false;
            if (line.isEmpty()) {
                if (!headersDone()) return false;
                break;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue; // a folded or broken line: nothing of it is relied on
            headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            break;
        }
        case Phase::Body: {
            if (in_.isEmpty()) return true;
            if (untilClose_) {
                addBody(std::exchange(in_, {}));
                break;
            }
            // Bytes beyond the announced length are not taken: with left_ 10 and 16 bytes at hand,
            // 10 go to the body and finish() ends the exchange.
            const qint64 n = std::min<qint64>(left_, in_.size());
            addBody(in_.left(n));
            // addBody() may have failed at the limit, with a handler deleting the reader; in_ and
            // left_ are used only after this.
            if (exchange.ended()) return false;
            in_.remove(0, n);
            left_ -= n;
            if (left_ == 0) {
                finish();
                return false;
            }
            break;
        }
        case Phase::ChunkSize: {
            if (!takeLine(line)) return !exchange.ended();
            // Its extensions are no body but cost as much: a line of them per byte of body would
            // otherwise read on without end within the limit.
            if (!countBody(line.size() + 2)) return false;
            const qsizetype semi = line.indexOf(';');
            bool ok = false;
            // The size is hexadecimal: "1a;x=y" is 26. Toward maxBytes this chunk costs 8 for its
            // size line, 26 for the data and 2 for the line end after it, 36 in all; received_
            // grows by 26.
            const qint64 size = (semi >= 0 ? line.left(semi) : line).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("a chunk of the answer has no size"));
                return false;
            }
            left_ = size;
            phase_ = size == 0 ? Phase::Trailers : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            if (in_.isEmpty()) return true;
            const qint64 n = std::min<qint64>(left_, in_.size());
            addBody(in_.left(n));
            if (exchange.ended()) return false;
            in_.remove(0, n);
            left_ -= n;
            if (left_ == 0) phase_ = Phase::ChunkEnd;
            break;
        }
        case Phase::ChunkEnd:
            if (!takeLine(line)) return !exchange.ended();
            if (!countBody(line.size() + 2)) return false;
            phase_ = Phase::ChunkSize;
            break;
        case Phase::Trailers:
            if (!takeLine(line)) return !exchange.ended();
            if (!countHeaders(line.size() + 2)) return false;
            if (line.isEmpty()) {
                finish();
                return false;
            }
            break;
        default:
            // Bytes before the request went out, or after the answer's end: none of them is read.
            in_.clear();
            return true;
        }
    }
    return false;
}

// Decides what follows the blank line: another status line, a redirect, a failure or the body.
// True lets parse() go on in the phase set here.
bool HttpReader::headersDone() {
    const Exchange exchange(this);
    // An interim answer ("100 Continue") is followed by the real one.
    if (status_ >= 100 && status_ < 200) {
        phase_ = Phase::StatusLine;
        return true;
    }
    if (forward_ && status_ == 407) {
        fail(QNetworkReply::ProxyAuthenticationRequiredError, QStringLiteral("the proxy asks for a log-in"));
        return false;
    }
    const QByteArray location = header("Location");
    // With maxRedirects 0, or without a Location, the redirect answer itself goes to the caller.
    if (request_.maxRedirects > 0 && isRedirect(status_) && !location.isEmpty()) {
        // With a limit of 5, five redirects are followed and the sixth fails.
        if (redirects_ >= request_.maxRedirects) {
            fail(QNetworkReply::TooManyRedirectsError, QStringLiteral("too many redirects"));
            return false;
        }
        const QUrl next = url_.resolved(QUrl::fromEncoded(location));
        if (!isWeb(next)) {
            fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("a redirect to another scheme"));
            return false;
        }
        if (url_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
            next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
            fail(QNetworkReply::InsecureRedirectError, QStringLiteral("a redirect from https to plain http"));
            return false;
        }
        ++redirects_;
        if (status_ == 303 || ((status_ == 301 || status_ == 302) && request_.method == "POST")) {
            request_.method = "GET";
            request_.body.clear();
        }
        // This drops the socket and empties in_, so the redirect's own body is not read and
        // parse() must stop.
        connectTo(next);
        return false;
    }
    const QByteArray length = header("Content-Length");
    const bool noBody = request_.method == "HEAD" || status_ == 204 || status_ == 304;
    if (noBody) {
        left_ = 0;
    } else if (header("Transfer-Encoding").toLower().contains("chunked")) {
        phase_ = Phase::ChunkSize;
    } else if (!length.isEmpty()) {
        bool ok = false;
        contentLength_ = length.trimmed().toLongLong(&ok);
        if (!ok || contentLength_ < 0) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("the answer's length is not a number"));
            return false;
        }
        left_ = contentLength_;
        phase_ = Phase::Body;
    } else {
        untilClose_ = true;
        phase_ = Phase::Body;
    }
    // Refused before headersReceived() and before the body is parsed: with maxBytes 1000 a length
    // of 1001 fails here, 1000 passes. Without an announced length countBody() finds the excess.
    if (request_.maxBytes >= 0 && contentLength_ > request_.maxBytes) {
        fail(kTooLarge, QStringLiteral("the answer is larger than its limit"));
        return false;
    }
    emit headersReceived();
    if (exchange.ended()) return false;
    // An empty body must end here: the Body phase waits for bytes, and none would come.
    if (noBody || (phase_ == Phase::Body && !untilClose_ && left_ == 0)) {
        finish();
        return false;
    }
    return true;
}

bool HttpReader::countHeaders(qint64 n) {
    headersSize_ += n;
    if (headersSize_ <= kMaxHeaders) return true;
    fail(kTooLarge, QStringLiteral("the answer's headers are larger than their limit"));
    return false;
}

// counted_ holds body and chunk framing, unlike received_, which holds the body alone. A negative
// maxBytes is no limit; exactly maxBytes passes. On excess the body not yet taken is thrown away.
bool HttpReader::countBody(qint64 n) {
    counted_ += n;
    if (request_.maxBytes < 0 || counted_ <= request_.maxBytes) return true;
    body_.clear();
    fail(kTooLarge, QStringLiteral("the answer is larger than its limit"));
    return false;
}

void HttpReader::addBody(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    received_ += bytes.size();
    if (!countBody(bytes.size())) return;
    body_ += bytes;
    newBody_ = true;
}

// Runs on the socket's disconnected signal and from socketFailed(). The close by itself completes
// only a body without a length; with Content-Length 100 and 60 bytes arrived, the answer broke
// off.
void HttpReader::closed() {
    const InSocket in(this);
    if (!socket_ || phase_ == Phase::Done || phase_ == Phase::Idle) return;
    const Exchange exchange(this);
    // What the socket still holds came before the end.
    while (socket_ && socket_->bytesAvailable() > 0) {
        in_ += socket_->read(request_.readAheadBytes);
        if (!parse() || exchange.ended()) return;
    }
    if (phase_ == Phase::Body && untilClose_) {
        finish();
        return;
    }
    fail(QNetworkReply::RemoteHostClosedError,
         status_ ? QStringLiteral("the answer broke off") : QStringLiteral("the connection was closed"));
}

void HttpReader::socketFailed() {
    const InSocket in(this);
    if (!socket_) return;
    const QAbstractSocket::SocketError e = socket_->error();
    // This error also comes at the regular end of an answer, so closed() judges it by phase_.
    if (e == QAbstractSocket::RemoteHostClosedError) {
        closed();
        return;
    }
    fail(networkError(e), socket_->errorString());
}

// Socket and phase_ are settled before the signals, so a handler may call start() at once. If it
// does so in readyRead(), finished() is withheld, as it would seem to belong to the new exchange.
void HttpReader::finish() {
    const Exchange exchange(this);
    idle_->stop();
    dropSocket();
    phase_ = Phase::Done;
    if (newBody_) {
        newBody_ = false;
        emit readyRead();
        if (exchange.ended()) return;
    }
    emit finished();
}

// The test of phase_ keeps an exchange to one finished(). generation_ goes up before the signal,
// so Exchange objects further up the stack see the end. Body bytes not yet announced get no
// readyRead() but stay in body_, unless countBody() cleared it. The signal comes last, since a
// handler may delete the reader or start anew.
void HttpReader::fail(int code, const QString& words) {
    if (phase_ == Phase::Done || phase_ == Phase::Idle) return;
    ++generation_;
    idle_->stop();
    dropSocket();
    phase_ = Phase::Done;
    newBody_ = false;
    error_ = code;
    errorString_ = words;
    emit finished();
}
