#pragma once

#include "testing/PtyPair.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class FakeRadio;
class QSocketNotifier;
class QTimer;

// A microHAM keyer (microKeyer II, digiKeyer II and their kin) on a PtyPair: the router opens
// slavePath() as the keyer's port. It takes apart every frame the router writes (status, radio,
// control, WinKey and FSK channels, in order), answers the version request with the type the test
// sets, answers the port set-ups and keep-alives (unless silent), sends radio bytes in any frame
// and any split, and emulates the WinKey: it keys the text it gets one character at a time, echoes
// each, reports its buffer as full and free again, and reports its speed pot. A FakeRadio can sit
// behind the radio channel.
//
// Frames: a flag byte (bit 7 clear; bit 6 set in the frames after the first of a sequence; bit 5
// radio byte valid, bit 3 channel byte valid, bit 2 and bit 0 the radio and channel bytes' bit 7),
// then the radio byte, an unused byte and the channel byte (bit 7 set, seven bits of data). Frame
// 1's channel is the status (PTT bit 2), frame 2's the control channel, frame 3's the WinKey,
// frame 4's the FSK channel.
class FakeKeyer : public QObject {
    Q_OBJECT
public:
    enum class Channel { Status, Radio, Control, WinKey, Fsk };
    // One byte the router sent on a channel; `flag` is the channel flag (control body bytes).
    struct Item {
        Channel channel;
        quint8 value;
        bool flag;
        bool operator==(const Item&) const = default;
    };

    explicit FakeKeyer(QObject* parent = nullptr);
    ~FakeKeyer() override;

    PtyPair& pty() { return pty_; }
    QString slavePath() const { return pty_.slavePath(); }
    bool isOpen() const { return pty_.isOpen(); }

    // The version reply: device type (byte 4), hardware (5), firmware (11, 12), WinKey (18).
    int type = 18;
    int hardware = 3;
    int firmwareMajor = 1;
    int firmwareMinor = 10;
    int winKeyVersion = 23;
    // While set, nothing on the control channel is answered (a keyer that stopped talking).
    bool silent = false;

    // ---- What the router sent -----------------------------------------------------------
    const QList<Item>& items() const { return items_; }
    // The bytes of one channel in order (control: values of every byte, flags dropped).
    QByteArray channel(Channel c) const;
    // Every complete control message (opening byte to closing byte).
    const QList<QByteArray>& controlMessages() const { return messages_; }
    // Every byte the router wrote, as written.
    QByteArray raw() const { return raw_; }
    // Bytes that fit no frame (a data byte without a flag byte before it).
    QByteArray discarded() const { return discarded_; }
    // Forgets what was received.
    void clear();
    // Processing events until `condition` holds; false on timeout.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Waits until `count` control messages have arrived in all.
    bool waitForMessages(int count, int timeoutMs = 5000);

    // ---- To the router ------------------------------------------------------------------
    // The frames of one control message (each byte a two-frame sequence in frame 2).
    static QByteArray controlFrames(const QByteArray& message);
    // One transceiver byte in the radio byte of frame `frame` (1 to 4) of its own sequence.
    static QByteArray radioFrame(quint8 c, int frame = 1);
    // One WinKey byte in frame 3.
    static QByteArray winKeyFrame(quint8 b);
    bool send(const QByteArray& raw) { return pty_.write(raw); }
    // Sends `raw` in chunks cut at `cuts` (offsets), waiting until the router has read each.
    bool sendSplit(const QByteArray& raw, const QList<int>& cuts);
    void sendRadio(const QByteArray& bytes, int frame = 1);
    void sendControl(const QByteArray& message) { send(controlFrames(message)); }
    // The version reply for the fields above.
    QByteArray versionReply() const;

    // ---- WinKey --------------------------------------------------------------------------
    // Buffered characters at which the buffer reports full; the time to key one character.
    int winKeyBufferLimit = 10;
    // While clear, text is recorded but not keyed: no echo and no status reports.
    bool keying = true;
    int keyIntervalMs = 2;
    // Characters keyed (and echoed), in order; the most characters waiting at once.
    QByteArray keyed() const { return keyed_; }
    int deepestBuffer() const { return deepest_; }
    // Speed set by the router's speed command; the pot's position (0 to 63).
    int speed = 0;
    int potPosition = 0;
    // Turns the speed pot: reports the new position.
    void turnPot(int position);

    // ---- Radio behind the radio channel --------------------------------------------------
    // Passes the router's radio bytes to `radio` and its answers back as radio bytes (frame 1).
    bool attachRadio(FakeRadio& radio);

signals:
    void itemReceived(const FakeKeyer::Item& item);

private:
    void feed(const QByteArray& bytes);
    void frameDone();
    void record(const Item& item);
    void controlByte(quint8 v, bool flag);
    void answer(const QByteArray& message);
    void winKeyByte(quint8 b);
    void keyNext();
    void radioToRadio(quint8 c);
    void radioFromRadio();

    PtyPair pty_;
    QByteArray frame_;
    int frameNo_ = 0; // 0: not in step
    QList<Item> items_;
    QList<QByteArray> messages_;
    QByteArray assembling_;
    QByteArray discarded_;
    QByteArray raw_;

    QTimer* keyer_;
    QByteArray buffer_;
    QByteArray keyed_;
    int deepest_ = 0;
    bool reportedFull_ = false;
    int pendingParameters_ = 0;
    quint8 command_ = 0;
    QByteArray parameters_;

    int radioFd_ = -1;
    QSocketNotifier* radioNotifier_ = nullptr;
};
