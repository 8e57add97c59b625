// The LoTW report request.
#include "logbook/online/confirmations/LotwRequest.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLotwReport, "talvor.online.confirmations")

namespace Lotw {

QUrl ReportUrl(const RequestOptions& o) {
    QByteArray q = "login=" + QUrl::toPercentEncoding(o.user) + "&password=" + QUrl::toPercentEncoding(o.password) +
                   "&qso_query=1&qso_qsl=yes";
    if (!o.since.isEmpty()) q += "&qso_qslsince=" + o.since.toUtf8();
    if (o.details) q += "&qso_qsldetail=yes";
    if (o.ownCallOnly) q += "&qso_owncall=" + QUrl::toPercentEncoding(o.myCall);
    QByteArray whole = QUrl(o.endpoint).toEncoded() + '?' + q;
    whole.replace(" ", "%20");
    return QUrl::fromEncoded(whole, QUrl::StrictMode);
}

ReportClient::ReportClient(QObject* parent) : QObject(parent), socket_(QStringLiteral("TCPARRL"), this) {
    socket_.setLogCategory(lcLotwReport);
    // The confirmation report of a big log: some hundred megabytes, read for up to half an hour.
    socket_.MaxBytes = qint64(512) * 1024 * 1024;
    socket_.DeadlineMs = 30 * 60 * 1000;
    connect(&socket_, &HttpSocket::headersReceived, this, [this](const HttpSocket::Reply&) { emit connected(); });
    connect(&socket_, &HttpSocket::error, this, [this](int code, const HttpSocket::Request&) { emit failed(code); });
    connect(&socket_, &HttpSocket::pageReceived, this,
            [this](const HttpSocket::Reply& r) { emit page(r.body, r.request.context.toInt()); });
}

bool ReportClient::request(const RequestOptions& o, int generation) {
    if (socket_.busy()) return false;
    HttpSocket::Request r;
    r.url = ReportUrl(o);
    r.context = generation;
    // An error page with a whole report in it is still no report of the service's.
    r.wantsBody = true;
    socket_.sendSecret(r, QStringLiteral("LoTWReportURL"));
    return true;
}

} // namespace Lotw
