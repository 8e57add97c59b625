#pragma once

#include "testing/PtyPair.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

// A radio (or keyer) of one family on a PtyPair: the program opens slavePath() as its serial port,
// the radio collects the bytes it receives into frames of its family's protocol and answers them
// from its state (a frequency in Hz and a mode). Each family is a subclass giving the framing and
// the answers; the frames received are kept for the test to check.
class FakeRadio : public QObject {
    Q_OBJECT
public:
    explicit FakeRadio(QObject* parent = nullptr);
    ~FakeRadio() override;

    // The families create() knows: "icom", "yaesu", "kenwood", "elecraft", "tentec", "winkeyer".
    static QStringList families();
    // A radio of `family`, or nullptr for an unknown name.
    static std::unique_ptr<FakeRadio> create(const QString& family, QObject* parent = nullptr);

    virtual QString family() const = 0;

    PtyPair& pty() { return pty_; }
    QString slavePath() const { return pty_.slavePath(); }
    bool isOpen() const { return pty_.isOpen(); }

    qint64 frequency = 14070000; // Hz
    QString mode = QStringLiteral("USB");
    // While set, frames are still collected but nothing is answered.
    bool silent = false;

    // Every complete frame received, in order; bytes that framed nothing are in discarded().
    const QList<QByteArray>& frames() const { return frames_; }
    QByteArray discarded() const { return discarded_; }
    // Forgets the frames received so far (a session's start, before what a test looks at).
    void clearFrames() { frames_.clear(); }
    // Processing events until `count` frames arrived; false on timeout.
    bool waitForFrames(int count, int timeoutMs = 5000);
    // Sends bytes the program did not ask for (an unsolicited report, line noise).
    bool send(const QByteArray& bytes) { return pty_.write(bytes); }
    // With pieceBytes > 0, every answer (and sendInPieces) leaves in pieces of that many bytes,
    // pieceGapMs apart, so the program's reads end inside a reply.
    int pieceBytes = 0, pieceGapMs = 5;
    void sendInPieces(const QByteArray& bytes);

protected:
    // A family's mode codes. An unknown mode is sent as USB's code, an unknown code read as "USB".
    struct ModeCode {
        int code;
        const char* name;
    };
    static int modeCodeIn(std::span<const ModeCode> table, const QString& mode);
    static QString modeNameIn(std::span<const ModeCode> table, int code);

    // The length of the frame that starts `buffer`: 0 while it is incomplete, -1 when its first
    // byte can start no frame (it is discarded).
    virtual qsizetype frameLength(const QByteArray& buffer) const = 0;
    // The reply to one frame (empty: none).
    virtual QByteArray answer(const QByteArray& frame) = 0;

private:
    void feed(const QByteArray& bytes);

    PtyPair pty_;
    QByteArray pending_;
    QList<QByteArray> frames_;
    QByteArray discarded_;
};

// BCD helpers the binary families share: `digits` decimal digits of `value`, two per byte.
namespace FakeRadioBcd {
QByteArray encode(qint64 value, int digits, bool leastSignificantFirst);
qint64 decode(const QByteArray& bytes, bool leastSignificantFirst);
} // namespace FakeRadioBcd
