// The import of the QSOs that fldigi wrote into its own ADIF log.
#include "logbook/operating/FLdigi.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/db/DBModul.h"
#include "logbook/imports/FldigiImportRun.h"
#include "logbook/texts/Localisations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace FLdigi {

namespace {

const QString kSqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The import under way, one at a time: a timer tick or the menu meanwhile waits for its end.
QPointer<Imports::FldigiImportRun>& running() {
    static QPointer<Imports::FldigiImportRun> run;
    return run;
}

// A reset (a test's end) ends an import still under way, as the program's end would.
const Resets::Registration kReset(QStringLiteral("FLdigi import"), [] { delete running().data(); });

// The import has ended: where it stored every QSO of the file since the mark, the marks move on
// (the newest QSO seen, the file's change); otherwise neither moves, so the next check tries again.
void imported(const Imports::FldigiImportRun& run, const QDateTime& changed) {
    qCDebug(lcOperating()) << "fldigi log imported:" << run.counts().imported << "new QSOs";
    if (!run.succeeded()) return;
    const QDateTime start = LastQSO;
    LastQSO = run.newest();
    if (LastQSO != start) {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.replaceOtherTypes = true;
        prefs.root->SetString(QStringLiteral("FldLastQSO"), LastQSO.toString(kSqlFormat));
        prefs.Save();
    }
    LastChange = changed;
}

} // namespace

void CheckForNewQso() {
    if (running()) return;
    if (FlDigiPath.compare(QLatin1String("Nil"), Qt::CaseInsensitive) == 0) return;
    const QFileInfo file(FlDigiPath);
    if (FlDigiPath.isEmpty() || !file.isAbsolute() || !file.isFile()) return;
    const QDateTime changed = file.lastModified().toUTC();
    if (LastChange.isValid() && changed <= LastChange) return;
    if (!DBModul::DBase()) {
        // Told once per change of the file; the QSOs wait for a later check.
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        LastChange = changed;
        return;
    }
    // Read, checked and stored off the window's thread: the window answers meanwhile, and a quit
    // ends it within its bounds with every batch it stored whole.
    auto* run = new Imports::FldigiImportRun(FlDigiPath, LastQSO, QCoreApplication::instance());
    running() = run;
    run->setDeleteWhenDone(true);
    QObject::connect(run, &Imports::ImportRun::finished, run, [run, changed] { imported(*run, changed); });
    run->start();
}

bool ImportRunning() {
    return !running().isNull() && running()->phase() != Imports::ImportRun::Phase::Done;
}

bool QsoIsNew(const QSO& qso, bool* ok) {
    const std::optional<qint64> same = DBModul::CountSameQSOs(qso.Callsign, qso.DateTime, qso.Mode, qso.Band);
    if (ok) *ok = same.has_value();
    return same && *same == 0;
}

} // namespace FLdigi
