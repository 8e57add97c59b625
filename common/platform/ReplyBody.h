#pragma once

#include <QByteArray>

#include <functional>

class QNetworkReply;

// A reply's body taken as it comes rather than at its end, so that the network thread, held to a
// small read-ahead, reads on and no further than that ahead: a byte limit counted on what came
// holds within the read-ahead. What came is kept beside the reply and goes with it.
namespace ReplyBody {

// From now on every piece is taken as it comes and `grew` is told the size so far (it may abort).
void Collect(QNetworkReply* reply, qint64 readAheadBytes, std::function<void(qint64 size)> grew);
// All that came of a reply, taken out of it (for one that was never collected, what it buffered).
QByteArray Take(QNetworkReply* reply);

} // namespace ReplyBody
