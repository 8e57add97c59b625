/*
 * Turns a request into a transfer and the transfer's signals into the events a window works with.
 * get(), postForm() and download() fill in a Request and pass it to send(), which drops what was
 * under way, starts the transfer and sets two timers. Body bytes then gather in memory or in a
 * file, and finished() sorts the outcome into a page, a download or an error. The request, body
 * and file kept here belong to the outstanding request alone and the next send() replaces them, so
 * the events carry copies.
 */
#include "common/platform/HttpSocket.h"

#include "common/platform/Logging.h"
#include "common/platform/SaveFile.h"

#include "common/platform/HttpTransfer.h"

#include <QNetworkReply>
#include <QHostAddress>
#include <QTimer>

#include <memory>

// Two clocks run beside each request. timer_ starts again at every sign of progress below, while
// deadline_ is set once in send() and no progress moves it. A server that sends one byte every ten
// seconds therefore never trips a TimeoutMs of 30000, but is given up after a DeadlineMs of
// 120000.
HttpSocket::HttpSocket(const QString& name, QObject* parent)
    : QObject(parent)
    , transfer_(new HttpTransfer(this))
    , timer_(new QTimer(this))
    , deadline_(new QTimer(this))
    , category_(&lcPlatform) {
    setObjectName(name);
    timer_->setSingleShot(true);
    deadline_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { fail(QNetworkReply::TimeoutError); });
    connect(deadline_, &QTimer::timeout, this, [this] { fail(kTooSlow); });
    connect(transfer_, &HttpTransfer::uploadProgress, this, [this](qint64 sent, qint64 total) {
        timer_->start(TimeoutMs);
        markConnected();
        emit sendProgress(sent, total - sent);
    });
    connect(transfer_, &HttpTransfer::headersReceived, this, [this] {
        timer_->start(TimeoutMs);
        markConnected();
        Reply r;
        r.request = request_;
        r.status = transfer_->status();
        r.headers = transfer_->headers();
        emit headersReceived(r);
    });
    // The bytes must be taken at each signal: the transfer posts no further readyRead until
    // readAll() has emptied its buffer. After a failed write the later chunks are still taken but
    // dropped, and finishDownload() reports the failure once the answer is complete.
    connect(transfer_, &HttpTransfer::readyRead, this, [this] {
        timer_->start(TimeoutMs);
        const QByteArray chunk = transfer_->readAll();
        if (!file_) {
            body_ += chunk;
            return;
        }
        if (!fileFailed_ && !file_->write(chunk.constData(), chunk.size())) fileFailed_ = true;
    });
    connect(transfer_, &HttpTransfer::finished, this, &HttpSocket::finished);
}

// Emits connected() once per request, as send() clears the flag. A request with a body gets it at
// its first upload progress; one without a body has no such progress, so it comes just before
// headersReceived().
void HttpSocket::markConnected() {
    if (connected_) return;
    connected_ = true;
    emit connected();
}

QString HttpSocket::ErrorWords(int code) {
    switch (code) {
    case QNetworkReply::NoError: return {};
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("the connection was refused");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("the connection was closed");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError: return QStringLiteral("the server stopped answering");
    case QNetworkReply::OperationCanceledError: return QStringLiteral("the request was cancelled");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("the server's certificate is not trusted");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return QStringLiteral("the network is not available");
    case QNetworkReply::ProxyConnectionRefusedError: return QStringLiteral("the proxy refused the connection");
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("the proxy asks for a log-in");
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError: return QStringLiteral("the proxy failed");
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return QStringLiteral("the answer was not understood");
    case QNetworkReply::UnknownNetworkError: return QStringLiteral("an unknown network error");
    case kFileNotWritten: return QStringLiteral("the file could not be written");
    case kTooLarge: return QStringLiteral("the answer was larger than expected");
    case kTooSlow: return QStringLiteral("the answer took too long");
    case kPlainRefused: return QStringLiteral("a password is never sent over plain http");
    case kErrorStatus: return QStringLiteral("the server answered with an error");
    default: return QStringLiteral("a network error");
    }
}

bool HttpSocket::IsPlainRemote(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return false;
    const QHostAddress address(host);
    return address.isNull() || !address.isLoopback();
}

void HttpSocket::sendSecret(const Request& request, const QString& setting) {
    if (!IsPlainRemote(request.url)) {
        send(request);
        return;
    }
    // The request before is given up even though nothing new goes out, so the refusal is the
    // outcome of the latest call. The error carries its own copy of the request, since request_
    // may have changed by the time the event loop runs.
    abandon();
    request_ = request;
    qCDebug(category_()).noquote() << objectName() << "refused plain http to" << request.url.host();
    errorText_ = QStringLiteral("%1 to %2; use an https address in the setting \"%3\"")
                     .arg(ErrorWords(kPlainRefused), request.url.host(), setting);
    // After the caller's command has returned, as any other failure.
    QTimer::singleShot(0, this, [this, request] { emit error(kPlainRefused, request); });
}

HttpSocket::~HttpSocket() {
    abandon();
}

QString HttpSocket::where(const QUrl& url) const {
    // Scheme, host, port and path: a query may hold a password or a session key.
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void HttpSocket::get(const QUrl& url, const QVariant& context) {
    Request r;
    r.url = url;
    r.context = context;
    send(r);
}

// For example, the field "a b" with the value "1+1" becomes "a%20b=1%2B1". Each field adds at
// least its "=", so the body is no longer empty after the first one and the "&" falls between
// fields even when a name and value are both empty.
QByteArray HttpSocket::formBody(const QList<QPair<QString, QString>>& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

void HttpSocket::postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields,
                          const QVariant& context) {
    Request r;
    r.method = "POST";
    r.url = url;
    r.body = formBody(fields);
    r.contentType = "application/x-www-form-urlencoded";
    r.context = context;
    send(r);
}

void HttpSocket::download(const QUrl& url, const QString& file, const QVariant& context) {
    Request r;
    r.url = url;
    r.downloadFile = file;
    r.context = context;
    send(r);
}

bool HttpSocket::busy() const {
    return transfer_->isRunning();
}

// Does nothing when no request is under way, so send(), fail() and the destructor call it without
// asking first. The log line reads request_, which must therefore still be the old request here.
void HttpSocket::abandon() {
    timer_->stop();
    deadline_->stop();
    if (transfer_->isRunning()) {
        transfer_->abort();
        qCDebug(category_()).noquote()
            << objectName() << "abandoned" << request_.method << where(request_.url);
    }
    if (file_) {
        file_->cancel();
        delete file_;
        file_ = nullptr;
    }
}

void HttpSocket::send(const Request& request) {
    // Has to come before request_ is overwritten, as abandon() logs the request it drops.
    abandon();
    request_ = request;
    connected_ = false;
    fileFailed_ = false;
    body_.clear();
    errorText_.clear();
    sslWords_.clear();
    HttpTransfer::Request q;
    q.method = request.method;
    q.url = request.url;
    q.body = request.body;
    if (!request.contentType.isEmpty()) q.headers.append({"Content-Type", request.contentType});
    q.headers += request.headers;
    // A redirect is an answer like any other: the caller decides (the feed counts them).
    q.maxRedirects = 0;
    q.maxBytes = MaxBytes;
    q.readAheadBytes = kReadAheadBytes;
    if (!request.downloadFile.isEmpty()) {
        file_ = new SaveFile::Writer(request.downloadFile, SaveFile::Writer::Readers::AsTarget);
        // A file that cannot be opened does not stop the request. The flag becomes kFileNotWritten
        // only after an answer of status 200; another status still reaches the caller as
        // downloadComplete().
        if (!file_->open()) fileFailed_ = true;
    }
    qCDebug(category_()).noquote() << objectName() << request.method << where(request.url)
                                   << request.body.size() << "bytes";
    // The timers can be started after the transfer because even an address it refuses at once is
    // reported from the event loop. finished() thus cannot run first and leave them ticking for a
    // request that has ended.
    transfer_->start(q);
    timer_->start(TimeoutMs);
    deadline_->start(DeadlineMs);
}

void HttpSocket::fail(int code, const QString& detail) {
    // Copied because a handler of error() may send the next request, which overwrites request_
    // while the signal still refers to this one. errorText_ is set before the signal, so the
    // handler can read it.
    const Request request = request_;
    qCDebug(category_()).noquote() << objectName() << "failed" << code << request.method
                                   << where(request.url);
    abandon();
    describe(code, detail);
    emit error(code, request);
}

// The transfer's words win only for the codes listed and only when there are any. The limits are
// worded from this socket's own settings: a MaxBytes of 16 * 1024 * 1024 reads "16.0 MB", a
// DeadlineMs of 1500 reads "1.5 s".
void HttpSocket::describe(int code, const QString& detail) {
    // A proxy's own words, the reason an answer or an address was refused: more than the code says.
    const bool ownWords = code == QNetworkReply::ProxyConnectionRefusedError ||
                          code == QNetworkReply::ProxyAuthenticationRequiredError ||
                          code == QNetworkReply::ProxyNotFoundError || code == QNetworkReply::ProxyTimeoutError ||
                          code == QNetworkReply::ProtocolFailure ||
                          code == QNetworkReply::ProtocolUnknownError || code == QNetworkReply::InsecureRedirectError ||
                          code == kErrorStatus;
    if (ownWords && !detail.isEmpty())
        errorText_ = detail;
    else if (code == QNetworkReply::SslHandshakeFailedError && !sslWords_.isEmpty())
        errorText_ = ErrorWords(code) + QStringLiteral(": ") + sslWords_;
    else if (code == kTooLarge)
        errorText_ = QStringLiteral("the answer was larger than %1 MB").arg(double(MaxBytes) / (1024 * 1024), 0, 'f', 1);
    else if (code == kTooSlow)
        errorText_ = QStringLiteral("the answer took longer than %1 s").arg(DeadlineMs / 1000.0);
    else
        errorText_ = ErrorWords(code);
}

// The order of the checks matters. Too large comes first, since it can strike before or after the
// headers; then no status, meaning that no headers were handed on; then an unwanted status on a
// complete answer; and last a break in the body.
void HttpSocket::finished() {
    timer_->stop();
    deadline_->stop();
    const int code = transfer_->error();
    if (code == HttpTransfer::kTooLarge) {
        fail(kTooLarge);
        return;
    }
    if (!transfer_->status()) {
        // No HTTP answer at all: refused, lost, a malformed reply, a certificate not trusted.
        if (code == QNetworkReply::SslHandshakeFailedError && sslWords_.isEmpty())
            sslWords_ = transfer_->certificateWords();
        // With neither a status nor a code there is still no answer to hand on, so it is told as a
        // protocol failure rather than as NoError.
        fail(code ? code : int(QNetworkReply::ProtocolFailure), transfer_->errorString());
        return;
    }
    if (request_.wantsBody && transfer_->status() / 100 != 2 && !code) {
        // An error page is no report: nothing of it is handed on.
        fail(kErrorStatus, QStringLiteral("the server answered %1 %2")
                               .arg(transfer_->status())
                               .arg(QString::fromLatin1(transfer_->reason())));
        return;
    }
    Reply r;
    r.request = request_;
    r.status = transfer_->status();
    r.headers = transfer_->headers();
    // Takes whatever no readyRead has collected yet; without it the end of a body could be lost.
    const QByteArray rest = transfer_->readAll();
    if (file_) {
        if (!fileFailed_ && !file_->write(rest.constData(), rest.size())) fileFailed_ = true;
    } else {
        r.body = body_ + rest;
        body_.clear();
    }
    // The headers were already announced here, so a caller may see headersReceived() and then
    // error() for the same request. The part that came is not handed on, and a download's file is
    // cancelled instead of committed.
    if (code) {
        // The answer broke off: what arrived is not the whole page.
        if (file_) {
            file_->cancel();
            delete file_;
            file_ = nullptr;
        }
        qCDebug(category_()).noquote() << objectName() << "answer broken off" << where(r.request.url);
        describe(code, transfer_->errorString());
        emit error(code, r.request);
        return;
    }
    qCDebug(category_()).noquote() << objectName() << "status" << r.status << where(r.request.url);
    if (!r.request.downloadFile.isEmpty()) {
        finishDownload(r);
        return;
    }
    emit pageReceived(r);
}

// The writer is moved out of file_ first: a handler of the signals below may start another
// request, whose abandon() would otherwise delete the same writer. The local owner frees it on
// every return.
void HttpSocket::finishDownload(Reply& r) {
    std::unique_ptr<SaveFile::Writer> file(file_);
    file_ = nullptr;
    // Only a whole, good answer replaces the file; an error page never does.
    if (r.status != 200) {
        file->cancel();
        emit downloadComplete(r);
        return;
    }
    if (fileFailed_ || !file->commit()) {
        qCDebug(category_()).noquote() << objectName() << "file not written:" << file->error();
        describe(kFileNotWritten);
        emit error(kFileNotWritten, r.request);
        return;
    }
    // Set only after the commit, so an empty file in downloadComplete() tells the caller that
    // nothing was written, as with a 404.
    r.file = r.request.downloadFile;
    emit downloadComplete(r);
}
