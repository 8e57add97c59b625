#include "testing/FakeTnc.h"

#include <QDeadlineTimer>
#include <QTest>

FakeTnc::FakeTnc(QObject* parent)
    : QObject(parent) {
    connect(&pty_, &PtyPair::received, this, [this](const QByteArray& b) { feed(b); });
}

void FakeTnc::feed(const QByteArray& bytes) {
    pending_ += bytes;
    qsizetype cr;
    while ((cr = pending_.indexOf('\r')) >= 0) {
        QByteArray piece = pending_.left(cr);
        pending_.remove(0, cr + 1);
        Item item;
        item.command = piece.startsWith('\x1b');
        item.text = item.command ? piece.mid(1) : piece;
        item.channel = channel_;
        if (item.command && item.text.startsWith("S ")) channel_ = item.text.mid(2).trimmed().toInt();
        items_ << item;
        emit itemReceived(item);
    }
}

QList<QByteArray> FakeTnc::commands() const {
    QList<QByteArray> out;
    for (const Item& i : items_)
        if (i.command) out << i.text;
    return out;
}

bool FakeTnc::waitForItems(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (items_.size() < count && !deadline.hasExpired()) {
        pty_.drain();
        QTest::qWait(5);
    }
    return items_.size() >= count;
}

// Waits until the program has read everything written to it.
bool FakeTnc::drained(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (pty_.unreadByProgram() > 0) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(1);
    }
    return true;
}

bool FakeTnc::sendInPieces(const QByteArray& bytes, int pieceBytes, int timeoutMs) {
    QList<int> cuts;
    for (int at = pieceBytes; at < bytes.size(); at += pieceBytes)
        cuts << at;
    return sendSplit(bytes, cuts, timeoutMs);
}

bool FakeTnc::sendSplit(const QByteArray& bytes, const QList<int>& cuts, int timeoutMs) {
    int from = 0;
    QList<int> ends = cuts;
    ends << int(bytes.size());
    for (int end : ends) {
        if (end <= from) continue;
        if (!send(bytes.mid(from, end - from)) || !drained(timeoutMs)) return false;
        // The program's read event runs before the next piece arrives.
        QTest::qWait(2);
        from = end;
    }
    return true;
}
