// Clublog_StandIn: the Club Log account and the log's change queue, until the uploads are built.
#include "common/platform/Resets.h"
#include "logbook/online/Clublog.h"

#include "logbook/db/DBModul.h"

namespace Clublog {

QString UserName, Password, Callsign;
bool RealTime = false;
bool AutomaticRequestsPaused = false;
AskedHook asked{lcOnline};

namespace {
QString ids(const QList<qint64>& rows) {
    QStringList t;
    for (const qint64 r : rows)
        t << QString::number(r);
    return t.join(QLatin1Char(','));
}
} // namespace

void Init() {
    asked(QStringLiteral("Clublog.Init"));
    DBModul::PrepareQueueTriggers();
}

void FullFileUploadInit() {
    AutomaticRequestsPaused = false;
    asked(QStringLiteral("Clublog.FullFileUploadInit"));
}

void PartlyFileUploadInit() {
    AutomaticRequestsPaused = false;
    asked(QStringLiteral("Clublog.PartlyFileUploadInit"));
}

void NewFileUploadInit() {
    AutomaticRequestsPaused = false;
    asked(QStringLiteral("Clublog.NewFileUploadInit"));
}

void ModifyInit() {
    asked(QStringLiteral("Clublog.ModifyInit"));
}

void FileUploadFinished(const Carried& carried) {
    asked(QStringLiteral("Clublog.FileUploadFinished ") + ids(carried.rows));
}

void DeleteDeadEntries(const Carried& carried) {
    asked(QStringLiteral("Clublog.DeleteDeadEntries %1").arg(carried.deletion));
}

void DeletedUploadInit() {
    asked(QStringLiteral("Clublog.DeletedUploadInit"));
}

void PauseAutomaticRequests() {
    AutomaticRequestsPaused = true;
    asked(QStringLiteral("Clublog.PauseAutomaticRequests"));
}

const Resets::Registration kReset(QStringLiteral("Clublog"), [] {
    UserName.clear();
    Password.clear();
    Callsign.clear();
    RealTime = false;
    AutomaticRequestsPaused = false;
    asked.install(nullptr);
});

} // namespace Clublog
