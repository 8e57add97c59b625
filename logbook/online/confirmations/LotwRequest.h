#pragma once

#include "common/platform/HttpSocket.h"

#include <QObject>
#include <QString>
#include <QUrl>

// The LoTW confirmation report request: the report address with the account, the since-date and
// the options in its query, sent on the window's HTTPS socket. The password travels only in that
// query, which the socket never logs; nothing here writes the address anywhere.
namespace Lotw {

// The report endpoint; the setting "LoTWReportURL" replaces it (a test's local server).
inline const QString kDefaultReportUrl = QStringLiteral("https://lotw.arrl.org/lotwuser/lotwreport.adi");

struct RequestOptions {
    QString endpoint = kDefaultReportUrl;
    QString user, password;
    QString since{}; // "YYYY-MM-DD hh:mm:ss", or empty for everything
    bool details = false;
    bool ownCallOnly = false;
    QString myCall{};
};

// The request address, its query keys in the service's order.
QUrl ReportUrl(const RequestOptions& o);

// One report request at a time on a socket of its own; a reply for a log that is no longer the
// open one is dropped (the caller tells through `generation`).
class ReportClient : public QObject {
    Q_OBJECT
public:
    explicit ReportClient(QObject* parent = nullptr);
    HttpSocket& socket() { return socket_; }

    // Sends the request; false (nothing sent) while one is outstanding.
    bool request(const RequestOptions& o, int generation);
    bool busy() const { return socket_.busy(); }

signals:
    void connected();
    void failed(int code);
    // The page of a reply as it came (decoded by the receiver, off its thread for a large one),
    // with the generation its request was sent for.
    void page(const QByteArray& body, int generation);

private:
    HttpSocket socket_;
};

} // namespace Lotw
