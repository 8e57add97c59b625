#include "logbook/media/MediaKind.h"

#include "common/platform/Logging.h"
#include "common/platform/MultimediaModule.h"

#include <QFileInfo>
#include <QObject>
#include <QTimer>

#include <memory>

namespace MediaKind {

namespace {

// Holds one probe for its owner, so that the probe ends with the owner.
class Holder final : public QObject {
public:
    using QObject::QObject;
    std::unique_ptr<Multimedia::Probe> probe;
};

QString kindText(Multimedia::FileKind kind) {
    switch (kind) {
    case Multimedia::FileKind::Movie:
        return QStringLiteral("Movie");
    case Multimedia::FileKind::Sound:
        return QStringLiteral("Sound");
    case Multimedia::FileKind::Neither:
        break;
    }
    return {};
}

} // namespace

void Probe(const QString& file, QObject* owner, std::function<void(const QString& kind)> done) {
    auto* holder = new Holder(owner);
    const QString name = QFileInfo(file).fileName();
    auto answer = [holder, name, done = std::move(done)](Multimedia::FileKind kind) {
        // The probe is inside its own answer: it goes once that has returned.
        holder->deleteLater();
        const QString text = kindText(kind);
        qCDebug(lcMedia) << name << "opens as" << (text.isEmpty() ? QStringLiteral("neither movie nor sound") : text);
        if (done) done(text);
    };
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    if (!module) {
        qCDebug(lcMedia) << name << "cannot be opened:" << why;
        QTimer::singleShot(0, holder, [answer] { answer(Multimedia::FileKind::Neither); });
        return;
    }
    holder->probe = module->probeFile(file, kProbeMs, answer);
}

} // namespace MediaKind
