#include "common/platform/HttpSocket.h"

#include "common/platform/Logging.h"
#include "common/platform/SaveFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <memory>

HttpSocket::HttpSocket(const QString& name, QNetworkAccessManager* manager, QObject* parent)
    : QObject(parent)
    , manager_(manager ? manager : new QNetworkAccessManager(this))
    , timer_(new QTimer(this))
    , category_(&lcPlatform) {
    setObjectName(name);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { fail(QNetworkReply::TimeoutError); });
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
    return !reply_.isNull();
}

void HttpSocket::abandon() {
    timer_->stop();
    if (reply_) {
        QNetworkReply* old = reply_;
        reply_ = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
        qCDebug(category_()).noquote()
            << objectName() << "abandoned" << request_.method << where(request_.url);
    }
    if (file_) {
        file_->cancelWriting();
        delete file_;
        file_ = nullptr;
    }
}

void HttpSocket::send(const Request& request) {
    abandon();
    request_ = request;
    connected_ = false;
    fileFailed_ = false;
    QNetworkRequest q(request.url);
    // A redirect is an answer like any other: the caller decides (the feed counts them).
    q.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!request.contentType.isEmpty()) q.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    for (const auto& [name, value] : request.headers)
        q.setRawHeader(name, value);
    if (!request.downloadFile.isEmpty()) {
        file_ = new QSaveFile(request.downloadFile);
        if (!file_->open(QIODevice::WriteOnly)) fileFailed_ = true;
    }
    QNetworkReply* reply = request.method == "GET"
                               ? manager_->get(q)
                               : manager_->sendCustomRequest(q, request.method, request.body);
    reply_ = reply;
    qCDebug(category_()).noquote() << objectName() << request.method << where(request.url)
                                   << request.body.size() << "bytes";
    const auto markConnected = [this] {
        if (connected_) return;
        connected_ = true;
        emit connected();
    };
    connect(reply, &QNetworkReply::uploadProgress, this, [this, markConnected](qint64 sent, qint64 total) {
        // Bytes went out only once the link stands: before that nothing is reported.
        if (sent <= 0) return;
        timer_->start(TimeoutMs);
        markConnected();
        if (total > 0) emit sendProgress(sent, total - sent);
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, markConnected] {
        timer_->start(TimeoutMs);
        markConnected();
        Reply r;
        r.request = request_;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.headers = reply->rawHeaderPairs();
        emit headersReceived(r);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        timer_->start(TimeoutMs);
        if (!file_) return;
        const QByteArray chunk = reply->readAll();
        if (!fileFailed_ && file_->write(chunk) != chunk.size()) fileFailed_ = true;
    });
    connect(reply, &QNetworkReply::finished, this, &HttpSocket::finished);
    timer_->start(TimeoutMs);
}

void HttpSocket::fail(int code) {
    const Request request = request_;
    qCDebug(category_()).noquote() << objectName() << "failed" << code << request.method
                                   << where(request.url);
    abandon();
    emit error(code, request);
}

void HttpSocket::finished() {
    QNetworkReply* reply = reply_;
    if (!reply || reply != sender()) return;
    timer_->stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP answer at all: refused, lost, a malformed reply, a certificate not trusted.
        int code = int(reply->error());
        if (code == 0) code = QNetworkReply::ProtocolFailure;
        fail(code);
        return;
    }
    Reply r;
    r.request = request_;
    r.status = status.toInt();
    r.headers = reply->rawHeaderPairs();
    const bool cut = reply->error() == QNetworkReply::RemoteHostClosedError ||
                     reply->error() == QNetworkReply::ProtocolFailure;
    if (file_) {
        const QByteArray rest = reply->readAll();
        if (!fileFailed_ && file_->write(rest) != rest.size()) fileFailed_ = true;
    } else {
        r.body = reply->readAll();
    }
    reply_ = nullptr;
    reply->deleteLater();
    if (cut) {
        // The answer broke off: what arrived is not the whole page.
        if (file_) {
            file_->cancelWriting();
            delete file_;
            file_ = nullptr;
        }
        qCDebug(category_()).noquote() << objectName() << "answer broken off" << where(r.request.url);
        emit error(int(reply->error()), r.request);
        return;
    }
    qCDebug(category_()).noquote() << objectName() << "status" << r.status << where(r.request.url);
    if (!r.request.downloadFile.isEmpty()) {
        finishDownload(r);
        return;
    }
    emit pageReceived(r);
}

void HttpSocket::finishDownload(Reply& r) {
    std::unique_ptr<QSaveFile> file(file_);
    file_ = nullptr;
    // Only a whole, good answer replaces the file; an error page never does.
    if (r.status != 200) {
        file->cancelWriting();
        emit downloadComplete(r);
        return;
    }
    if (fileFailed_ || !SaveFile::commitWhole(*file)) {
        qCDebug(category_()).noquote() << objectName() << "file not written:" << file->errorString();
        emit error(kFileNotWritten, r.request);
        return;
    }
    r.file = r.request.downloadFile;
    emit downloadComplete(r);
}
