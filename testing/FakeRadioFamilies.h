#pragma once

#include "testing/FakeRadio.h"

#include <QTimer>

// The families FakeRadio::create() makes. Each is the smallest useful part of its protocol: the
// frequency and mode read and set. Later work adds what the program's drivers need.

// Icom CI-V: FE FE <to> <from> <command> [data] FD, frequencies in 5 BCD bytes, least significant
// byte first: 03/04 read frequency and mode, 00/05 and 01/06 set them, 07 selects a VFO, 0F the
// split, 25 and 26 the frequency and mode of a VFO, 19 00 reads the radio's address, 1C 00 the transmit
// state; anything else is refused (FA). Frames for another address go unanswered; `echo` repeats every frame
// first, as the radios' USB port does with echo back on; with `transceive`, tune() reports the new frequency
// unasked.
class FakeIcom final : public FakeRadio {
public:
    explicit FakeIcom(QObject* parent = nullptr)
        : FakeRadio(parent) {}
    QString family() const override { return QStringLiteral("icom"); }
    quint8 address = 0x94;
    // BCD bytes of a frequency, in its replies and in the set-frequency commands it takes: a
    // command of another length is refused (FA), as the radio ignores it.
    int frequencyBytes = 5;
    bool echo = false;
    bool transceive = true;
    void tune(qint64 hz);

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    static const ModeCode kModes[];
};

// Yaesu 5-byte CAT: four parameter bytes and the opcode last. 0x01 sets the frequency (4 BCD bytes,
// 10 Hz units, most significant first), 0x07 the mode, 0x03 reads both (five bytes back); 0x08 and
// 0x88 switch PTT, 0xE7 and 0xF7 read the receive and transmit status, 0xBB reads two EEPROM
// bytes, and 0x10 (the status poll of the FT-1000MP family) answers `statusRecords` records of 16
// bytes. With `echo`, every command comes back first, as on a single-wire CAT line.
class FakeYaesu final : public FakeRadio {
public:
    explicit FakeYaesu(QObject* parent = nullptr)
        : FakeRadio(parent) {}
    QString family() const override { return QStringLiteral("yaesu"); }
    bool echo = false;
    bool transmitting = false;
    int statusRecords = 1;
    QByteArray statusRecord() const;

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    static const ModeCode kModes[];
};

// Kenwood and Elecraft ASCII commands ending in ';': "FA;" reads the frequency (11 digits),
// "FA00014070000;" sets it, "MD;"/"MDn;" the mode, "IF;" the 38-character information reply, "ID;"
// the model, "AIn;" the auto-information level (tune() then reports the new frequency unasked).
// An Elecraft radio also knows the K3 set: "K22;"/"K20;", "KSnnn;" (CW speed), "KY text;" (CW to
// key, "KY;" answers 0 with room or 1 full), "RX;" (stops and empties the CW buffer) and "TB;"
// (received text), "RVx;" (firmware revisions). An unknown command gets "?;".
class FakeKenwood final : public FakeRadio {
public:
    enum Maker { Kenwood, Elecraft };
    explicit FakeKenwood(Maker maker, QObject* parent = nullptr)
        : FakeRadio(parent)
        , maker_(maker) {}
    QString family() const override {
        return maker_ == Elecraft ? QStringLiteral("elecraft") : QStringLiteral("kenwood");
    }
    qint64 frequencyB = 7030000;
    QString modeB = QStringLiteral("USB"); // an Elecraft's sub receiver ("MD$")
    int autoInformation = 0;
    bool transmitting = false, split = false;
    // Elecraft
    int k2Level = 0, cwSpeed = 25;
    bool cwBufferFull = false;
    QByteArray cwBuffer; // waiting to be keyed
    QByteArray keyed;    // everything given to key
    QByteArray received; // decoded text the next "TB;" returns
    // With `textBuffer`, "KY" text fills the K3's RTTY/PSK transmit buffer instead: one character
    // leaves every `textCharMs` into `sentText`, and "TB;" reports how many still wait (at most 9).
    bool textBuffer = false;
    int textCharMs = 100;
    QByteArray sentText;

    // Turns the dial: with auto information on, the radio reports the frequency by itself.
    void tune(qint64 hz);
    QByteArray informationReply() const;

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    QByteArray answerElecraft(const QByteArray& command, const QByteArray& value);
    void report(const QByteArray& reply);
    void sendOneBuffered();
    static const ModeCode kModes[];
    Maker maker_;
    QTimer textTimer_;
};

// Ten-Tec Orion ASCII commands ending in CR: "?AF" reads the main VFO ("@AF14070000"), "*AF<Hz>"
// sets it, "?RMM"/"*RMM<n>" the main receiver's mode, "?V" the firmware version, "XX" restarts.
class FakeOrion final : public FakeRadio {
public:
    explicit FakeOrion(QObject* parent = nullptr)
        : FakeRadio(parent) {}
    QString family() const override { return QStringLiteral("tentec"); }

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    static const ModeCode kModes[];
};

// A WinKeyer: binary commands below 0x20 with their parameter bytes, text bytes above. "Host open"
// (00 02) answers the version byte; once open, text goes into a buffer of `capacity` characters
// that is keyed one character every `charMs`, each echoed back when the mode register's serial
// echo bit (0x04) is set, and every change of the status (XOFF above two-thirds full, BUSY while
// keying) is sent as a status byte 110xxxxx. 07 answers the speed pot (10xxxxxx), turnPot() moves
// it unasked, 0A empties the buffer, 15 answers the status. It has no frequency; the set-up
// commands are kept in their fields.
class FakeWinKeyer final : public FakeRadio {
public:
    explicit FakeWinKeyer(QObject* parent = nullptr);
    QString family() const override { return QStringLiteral("winkeyer"); }
    quint8 version = 23;
    int capacity = 128;
    int charMs = 5;
    int speed = 0, weighting = 0, sidetone = 0, potMin = 0, potRange = 0, potOffset = 0;
    quint8 modeRegister = 0;
    bool hostOpen = false;
    QByteArray received; // every text byte, as it came
    QByteArray keyed;    // the text keyed so far
    void turnPot(int offset);
    quint8 statusByte() const;

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    void keyOne();
    void reportStatus();
    QByteArray buffer_;
    QTimer keying_;
    quint8 lastStatus_ = 0xC0;
};
