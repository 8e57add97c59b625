// DXSpots_GiveUp: what the quit's end tells of the spots it gave up on, at the quit where a box can
// be shown, else at the next start.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/SaveFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace DXSpots {

namespace {

// What a told text may be at most when read back (a few lines; a larger file is no marker of ours).
constexpr qint64 kMarkerBytes = 4096;

QString markerPath() {
    return Paths::dataFile(QStringLiteral("SpotsNotSaved.txt"));
}

// Written whole under another name and renamed into place, so that a kill at any moment leaves the
// text told before or this one, never an empty file that the next start drops. No sync: the disk
// the store gave up on may not finish one, and a quit must not wait for it. The page cache has the
// text when the process ends, whatever the disk does after.
void writeMarker(const QString& text) {
    if (SaveFile::writeWhole(markerPath(), text.toUtf8(), SaveFile::Writer::Sync::No) != 0)
        qCWarning(lcCluster).noquote() << "the next start cannot tell it: the file" << markerPath()
                                       << "cannot be written";
}

} // namespace

void TellNotSaved(const QString& text) {
    // Written first: a box that a logout closes, or a process killed while the box is up, still
    // leaves the text for the next start.
    writeMarker(text);
    // Nobody may be there (the desktop's logout): standard error has it, and the next start shows it.
    if (Notifier::speaksToStandardError()) {
        MsgBox(text);
        return;
    }
    // A box nobody answers (the operator left after the quit) closes by itself; the next start
    // shows it then. A signal meanwhile closes it too (ProgramStart).
    bool unanswered = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&unanswered] {
        unanswered = true;
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (QWindow* box = gui->modalWindow()) box->close();
    });
    bound.start(kToldBoxMs);
    MsgBox(text);
    if (!unanswered && !ProgramQuit::isSignalled()) QFile::remove(markerPath());
}

void TellWhatTheLastQuitLost() {
    QFile marker(markerPath());
    if (!marker.exists()) return;
    QString text;
    if (marker.open(QIODevice::ReadOnly) && marker.size() <= kMarkerBytes)
        text = QString::fromUtf8(marker.read(kMarkerBytes)).trimmed();
    marker.close();
    // Told once: the marker goes before the notice is up.
    if (!QFile::remove(markerPath())) qCWarning(lcCluster).noquote() << "cannot remove" << markerPath();
    if (!text.isEmpty()) Notice(QStringLiteral("At the last quit: ") + text);
}

} // namespace DXSpots
