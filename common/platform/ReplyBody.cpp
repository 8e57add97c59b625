#include "common/platform/ReplyBody.h"

#include <QNetworkReply>

#include <utility>

namespace ReplyBody {

namespace {

const char* const kName = "talvorReplyBody";

// A child of its reply, gone with it.
class Holder : public QObject {
public:
    explicit Holder(QNetworkReply* reply)
        : QObject(reply) {
        setObjectName(QLatin1String(kName));
    }
    QByteArray bytes;
};

} // namespace

void Collect(QNetworkReply* reply, qint64 readAheadBytes, std::function<void(qint64 size)> grew) {
    reply->setReadBufferSize(readAheadBytes);
    auto* holder = new Holder(reply);
    QObject::connect(reply, &QNetworkReply::readyRead, holder, [reply, holder, grew = std::move(grew)] {
        holder->bytes += reply->readAll();
        grew(holder->bytes.size());
    });
}

QByteArray Take(QNetworkReply* reply) {
    // By name: the holder declares no meta-object of its own to be told apart by.
    auto* holder =
        static_cast<Holder*>(reply->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    QByteArray body = holder ? std::exchange(holder->bytes, {}) : QByteArray();
    body += reply->readAll();
    return body;
}

} // namespace ReplyBody
