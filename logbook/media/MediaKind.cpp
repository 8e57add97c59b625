#include "logbook/media/MediaKind.h"

#include "common/platform/Logging.h"
#include "common/platform/MultimediaModule.h"
#include "logbook/media/DBModul_Media.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace MediaKind {

QString NotInTimeText() {
    return QStringLiteral("The media library did not tell within %1 seconds whether it is a movie or a sound.")
        .arg(kProbeMs / 1000);
}

QString UndecodedMovieText(const QString& format) {
    return QStringLiteral("It is a movie whose picture (%1) no decoder on this computer reads: it would play without "
                          "a picture.")
        .arg(format);
}

namespace {

// Holds one probe for its owner, so that the probe ends with the owner, and what its tries share.
class Holder final : public QObject {
public:
    Holder(QObject* owner, const QString& path, const QString& name,
           std::function<void(const QString& kind, const QString& why)> done)
        : QObject(owner)
        , path(path)
        , name(name)
        , done(std::move(done)) {}

    const QString path;
    const QString name;
    const std::function<void(const QString& kind, const QString& why)> done;
    QDeadlineTimer deadline{kProbeMs};
    int tries = 0;
    std::unique_ptr<Multimedia::Probe> probe;

    void answer(Multimedia::FileKind kind, const QString& undecoded = {}) {
        deleteLater();
        QString text;
        if (kind == Multimedia::FileKind::Movie) text = QStringLiteral("Movie");
        if (kind == Multimedia::FileKind::Sound) text = QStringLiteral("Sound");
        QString why;
        if (kind == Multimedia::FileKind::Neither) why = DBModul::OfNoKindText();
        if (kind == Multimedia::FileKind::NotInTime) why = NotInTimeText();
        if (kind == Multimedia::FileKind::UndecodedMovie) why = UndecodedMovieText(undecoded);
        qCDebug(lcMedia) << name << "opens as"
                         << (text.isEmpty() ? QStringLiteral("neither movie nor sound: ") + why : text);
        if (done) done(text, why);
    }

    // One look at the file; another one, while tries and time are left, when it did not open. A
    // look the library did not answer in time has used the time.
    void tryOnce() {
        QString why;
        Multimedia::Module* module = Multimedia::Load(&why);
        if (!module) {
            qCDebug(lcMedia) << name << "cannot be opened:" << why;
            QTimer::singleShot(0, this, [this] { answer(Multimedia::FileKind::Neither); });
            return;
        }
        ++tries;
        probe = module->probeFile(path, int(deadline.remainingTime()), [this](Multimedia::FileKind kind) {
            if (kind != Multimedia::FileKind::Neither || tries >= kTries || deadline.hasExpired()) {
                answer(kind, probe->undecodedFormat());
                return;
            }
            qCDebug(lcMedia) << name << "did not open on try" << tries << "of" << kTries
                             << ": looking again";
            // The probe is inside its own answer: it goes from the event loop, and its successor
            // comes a pause later, within the bound.
            QTimer::singleShot(0, this, [this] {
                probe.reset();
                const int pause = int(qMin<qint64>(kRetryPauseMs, deadline.remainingTime()));
                QTimer::singleShot(qMax(0, pause), this, [this] { tryOnce(); });
            });
        });
    }
};

} // namespace

void Probe(const QString& path, const QString& name, QObject* owner,
           std::function<void(const QString& kind, const QString& why)> done) {
    (new Holder(owner, path, name, std::move(done)))->tryOnce();
}

} // namespace MediaKind
