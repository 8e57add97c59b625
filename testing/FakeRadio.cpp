#include "testing/FakeRadio.h"

#include "testing/FakeRadioFamilies.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

FakeRadio::FakeRadio(QObject* parent)
    : QObject(parent) {
    connect(&pty_, &PtyPair::received, this, &FakeRadio::feed);
}

FakeRadio::~FakeRadio() = default;

QStringList FakeRadio::families() {
    return {QStringLiteral("icom"),     QStringLiteral("yaesu"),  QStringLiteral("kenwood"),
            QStringLiteral("elecraft"), QStringLiteral("tentec"), QStringLiteral("winkeyer")};
}

std::unique_ptr<FakeRadio> FakeRadio::create(const QString& family, QObject* parent) {
    const QString f = family.toLower();
    if (f == QLatin1String("icom")) return std::make_unique<FakeIcom>(parent);
    if (f == QLatin1String("yaesu")) return std::make_unique<FakeYaesu>(parent);
    if (f == QLatin1String("kenwood")) return std::make_unique<FakeKenwood>(FakeKenwood::Kenwood, parent);
    if (f == QLatin1String("elecraft")) return std::make_unique<FakeKenwood>(FakeKenwood::Elecraft, parent);
    if (f == QLatin1String("tentec")) return std::make_unique<FakeOrion>(parent);
    if (f == QLatin1String("winkeyer")) return std::make_unique<FakeWinKeyer>(parent);
    return nullptr;
}

bool FakeRadio::waitForFrames(int count, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            pty_.drain();
            return frames_.size() >= count;
        },
        timeoutMs);
}

void FakeRadio::feed(const QByteArray& bytes) {
    pending_ += bytes;
    pty_.discardBuffered(); // the radio consumes what it reads; the pty's chunks keep the timing
    while (!pending_.isEmpty()) {
        const qsizetype n = frameLength(pending_);
        if (n == 0) break;
        if (n < 0) {
            discarded_ += pending_.front();
            pending_.remove(0, 1);
            continue;
        }
        const QByteArray frame = pending_.left(n);
        pending_.remove(0, n);
        frames_.append(frame);
        if (silent) continue;
        const QByteArray reply = answer(frame);
        if (!reply.isEmpty()) sendInPieces(reply);
    }
}

void FakeRadio::sendInPieces(const QByteArray& bytes) {
    if (pieceBytes <= 0 || bytes.size() <= pieceBytes) {
        pty_.write(bytes);
        return;
    }
    // Each piece leaves on its own, a few milliseconds after the one before, as a slow line
    // delivers it.
    QPointer<FakeRadio> self(this);
    for (qsizetype at = 0, n = 0; at < bytes.size(); at += pieceBytes, ++n)
        QTimer::singleShot(int(n) * pieceGapMs, this, [self, piece = bytes.mid(at, pieceBytes)] {
            if (self) self->pty_.write(piece);
        });
}

int FakeRadio::modeCodeIn(std::span<const ModeCode> table, const QString& mode) {
    for (const ModeCode& m : table)
        if (mode == QLatin1String(m.name)) return m.code;
    return mode == QLatin1String("USB") ? 0 : modeCodeIn(table, QStringLiteral("USB"));
}

QString FakeRadio::modeNameIn(std::span<const ModeCode> table, int code) {
    for (const ModeCode& m : table)
        if (m.code == code) return QString::fromLatin1(m.name);
    return QStringLiteral("USB");
}

namespace FakeRadioBcd {

QByteArray encode(qint64 value, int digits, bool leastSignificantFirst) {
    QByteArray out;
    for (int i = 0; i < (digits + 1) / 2; ++i) {
        const int low = int(value % 10);
        value /= 10;
        const int high = int(value % 10);
        value /= 10;
        out.append(char((high << 4) | low));
    }
    if (!leastSignificantFirst) std::reverse(out.begin(), out.end());
    return out;
}

qint64 decode(const QByteArray& bytes, bool leastSignificantFirst) {
    qint64 value = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[leastSignificantFirst ? bytes.size() - 1 - i : i]);
        value = value * 100 + (b >> 4) * 10 + (b & 0x0f);
    }
    return value;
}

} // namespace FakeRadioBcd
