#pragma once

#include <QByteArray>

#include <functional>

class QNetworkReply;

// A reply's body taken as it comes rather than at its end, so that a limit counted on what came is
// seen as the body grows and the reply aborted there. The reply's own buffer is held to the
// read-ahead, which Qt's network thread looks at only between its read passes: within a pass it
// reads on while the socket has bytes, so how far past the limit a fast peer gets is one pass,
// not the read-ahead. Fit for the small answers of a peer the operator names (fldigi's XML-RPC);
// an answer that must stop within its read-ahead is read by HttpReader. What came is kept beside
// the reply and goes with it.
namespace ReplyBody {

// From now on every piece is taken as it comes and `grew` is told the size so far (it may abort).
void Collect(QNetworkReply* reply, qint64 readAheadBytes, std::function<void(qint64 size)> grew);
// All that came of a reply, taken out of it (for one that was never collected, what it buffered).
QByteArray Take(QNetworkReply* reply);

} // namespace ReplyBody
