#pragma once

#include "common/platform/LocalLink.h"
#include "testing/LocalPeer.h"
#include "testing/TickGapWatch.h"

#include <QElapsedTimer>
#include <QList>

// The keyer router's end of the logbook's link, as LocalPeer holds it, with every whole message
// the program sent and the time it came: milliseconds since the peer started (`rawMs`) and the
// same less the time this thread waited for a CPU (`atMs`, as TickGapWatch counts it), so the
// gaps between messages are the program's pacing and not the machine's load. `read` counts the
// reads of the link: the peer shares the program's thread, so what the program wrote in one turn
// of the loop is all there at the next read and comes in one, whatever the load.
class RouterPeer {
public:
    struct Message {
        QByteArray text;
        double atMs = 0;
        double rawMs = 0;
        int read = 0;
    };

    explicit RouterPeer(const QString& path)
        : link_(path) {
        clock_.start();
        startWait_ = TickGapWatch::runQueueWaitNs();
        QObject::connect(&link_, &LocalPeer::bytesReceived, &link_, [this](const QByteArray& bytes) {
            pending_ += bytes;
            ++reads_;
            const double raw = clock_.nsecsElapsed() / 1e6;
            const double at = raw - (TickGapWatch::runQueueWaitNs() - startWait_) / 1e6;
            for (const QByteArray& m : LocalLink::takeMessages(pending_))
                messages_.append({m, at, raw, reads_});
        });
    }

    LocalPeer& link() { return link_; }
    const QList<Message>& messages() const { return messages_; }
    QList<QByteArray> texts() const {
        QList<QByteArray> t;
        for (const Message& m : messages_)
            t << m.text;
        return t;
    }
    void clear() { messages_.clear(); }

private:
    LocalPeer link_;
    QElapsedTimer clock_;
    qint64 startWait_ = 0;
    int reads_ = 0;
    QByteArray pending_;
    QList<Message> messages_;
};
