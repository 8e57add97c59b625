#include "logbook/media/MediaKind.h"

#include "common/platform/Logging.h"
#include "common/platform/MultimediaModule.h"
#include "common/platform/Resets.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace MediaKind {

namespace {

int failingTries = 0;
const Resets::Registration kReset(QStringLiteral("MediaKind"), [] { failingTries = 0; });

// Holds one probe for its owner, so that the probe ends with the owner, and what its tries share.
class Holder final : public QObject {
public:
    Holder(QObject* owner, const QByteArray& bytes, const QString& name,
           std::function<void(const QString& kind)> done)
        : QObject(owner)
        , bytes(bytes)
        , name(name)
        , done(std::move(done)) {}

    const QByteArray bytes;
    const QString name;
    const std::function<void(const QString& kind)> done;
    QDeadlineTimer deadline{kProbeMs};
    int tries = 0;
    std::unique_ptr<Multimedia::Probe> probe;

    void answer(Multimedia::FileKind kind) {
        deleteLater();
        QString text;
        if (kind == Multimedia::FileKind::Movie) text = QStringLiteral("Movie");
        if (kind == Multimedia::FileKind::Sound) text = QStringLiteral("Sound");
        qCDebug(lcMedia) << name << "opens as"
                         << (text.isEmpty() ? QStringLiteral("neither movie nor sound") : text);
        if (done) done(text);
    }

    // One player on the content; another one, while tries and time are left, when it did not open.
    void tryOnce(Multimedia::Module* module) {
        ++tries;
        const QByteArray content = tries <= failingTries ? QByteArray() : bytes;
        probe = module->probeContent(
            content, name, int(deadline.remainingTime()), [this, module](Multimedia::FileKind kind) {
                if (kind != Multimedia::FileKind::Neither || tries >= kTries || deadline.hasExpired()) {
                    answer(kind);
                    return;
                }
                qCDebug(lcMedia) << name << "did not open on try" << tries << "of" << kTries
                                 << ": trying a new player";
                // The probe is inside its own answer: its successor replaces it from the event loop.
                QTimer::singleShot(0, this, [this, module] { tryOnce(module); });
            });
    }
};

} // namespace

void Probe(const QByteArray& bytes, const QString& name, QObject* owner,
           std::function<void(const QString& kind)> done) {
    auto* holder = new Holder(owner, bytes, name, std::move(done));
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    if (!module) {
        qCDebug(lcMedia) << name << "cannot be opened:" << why;
        QTimer::singleShot(0, holder, [holder] { holder->answer(Multimedia::FileKind::Neither); });
        return;
    }
    holder->tryOnce(module);
}

void setFailingTriesForTests(int tries) {
    failingTries = tries;
}

} // namespace MediaKind
