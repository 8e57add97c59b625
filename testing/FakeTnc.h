#pragma once

#include "testing/PtyPair.h"

#include <QByteArray>
#include <QList>
#include <QObject>

// A packet-radio TNC in terminal mode on a PtyPair: the program opens slavePath() as its serial
// port. What the program sends is taken apart into ESC commands (ESC, text, CR) and data lines
// (text, CR), each with the channel the TNC was on when it arrived ("S n" switches); the TNC sends
// back what the test gives it: link reports, monitor lines and channel text, whole or split at any
// byte into separate reads.
class FakeTnc : public QObject {
    Q_OBJECT
public:
    struct Item {
        bool command = false; // an ESC command; else a data line
        int channel = 0;      // the channel selected when it arrived
        QByteArray text;      // without ESC and CR
        friend bool operator==(const Item&, const Item&) = default;
    };

    explicit FakeTnc(QObject* parent = nullptr);

    PtyPair& pty() { return pty_; }
    QString slavePath() const { return pty_.slavePath(); }
    bool isOpen() const { return pty_.isOpen(); }
    // The line speed the program set (baud).
    int lineSpeed() const { return pty_.lineSpeed(); }

    const QList<Item>& items() const { return items_; }
    QList<QByteArray> commands() const;
    void clear() { items_.clear(); }
    int channel() const { return channel_; }
    // Processing events until `count` items arrived; false on timeout.
    bool waitForItems(int count, int timeoutMs = 5000);

    // Bytes for the program as one write.
    bool send(const QByteArray& bytes) { return pty_.write(bytes); }
    // Bytes in pieces of `pieceBytes`, each written once the program has read the one before (so
    // every piece is a read of its own); false on timeout.
    bool sendInPieces(const QByteArray& bytes, int pieceBytes, int timeoutMs = 5000);
    // Bytes cut at the given offsets, each part a read of its own.
    bool sendSplit(const QByteArray& bytes, const QList<int>& cuts, int timeoutMs = 5000);
    // A monitor or channel line (CR at its end).
    bool line(const QByteArray& text) { return send(text + '\r'); }
    // The TNC's link reports.
    bool linkConnected(const QByteArray& node) { return send("cmd:Link state is: CONNECTED to " + node + "\r\n"); }
    bool linkDisconnected() { return send("cmd:Link state is: DISCONNECTED\r\n"); }

signals:
    void itemReceived(const FakeTnc::Item& item);

private:
    void feed(const QByteArray& bytes);
    bool drained(int timeoutMs);

    PtyPair pty_;
    QByteArray pending_;
    QList<Item> items_;
    int channel_ = 0;
};
