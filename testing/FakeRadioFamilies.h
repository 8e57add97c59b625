#pragma once

#include "testing/FakeRadio.h"

// The families FakeRadio::create() makes. Each is the smallest useful part of its protocol: the
// frequency and mode read and set. Later work adds what the program's drivers need.

// Icom CI-V: FE FE <to> <from> <command> [data] FD, frequencies in 5 BCD bytes, least significant
// byte first. Frames for another address go unanswered; `echo` repeats every frame first, as the
// radios' USB port does with echo back on.
class FakeIcom final : public FakeRadio {
public:
    explicit FakeIcom(QObject* parent = nullptr)
        : FakeRadio(parent) {}
    QString family() const override { return QStringLiteral("icom"); }
    quint8 address = 0x94;
    bool echo = false;

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    static const ModeCode kModes[];
};

// Yaesu 5-byte CAT: four parameter bytes and the opcode last. 0x01 sets the frequency (4 BCD bytes,
// 10 Hz units, most significant first), 0x07 the mode, 0x03 reads both (five bytes back).
class FakeYaesu final : public FakeRadio {
public:
    explicit FakeYaesu(QObject* parent = nullptr)
        : FakeRadio(parent) {}
    QString family() const override { return QStringLiteral("yaesu"); }

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    static const ModeCode kModes[];
};

// Kenwood and Elecraft ASCII commands ending in ';': "FA;" reads the frequency (11 digits),
// "FA00014070000;" sets it, "MD;"/"MDn;" the mode, "ID;" the model. An unknown command gets "?;".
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

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;

private:
    static const ModeCode kModes[];
    Maker maker_;
};

// Ten-Tec Orion ASCII commands ending in CR: "?AF" reads the main VFO ("@AF14070000"), "*AF<Hz>"
// sets it, "?RMM"/"*RMM<n>" the main receiver's mode.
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
// (00 02) answers the version byte, the status request (15) the status byte, and sent text is
// echoed as it is keyed. It has no frequency; `speed` holds the words per minute of command 02.
class FakeWinKeyer final : public FakeRadio {
public:
    explicit FakeWinKeyer(QObject* parent = nullptr)
        : FakeRadio(parent) {}
    QString family() const override { return QStringLiteral("winkeyer"); }
    quint8 version = 23;
    quint8 status = 0xC0;
    int speed = 0;
    bool hostOpen = false;
    QByteArray keyed; // the text sent to be keyed

protected:
    qsizetype frameLength(const QByteArray& buffer) const override;
    QByteArray answer(const QByteArray& frame) override;
};
