// Clublog_StandIn: the Club Log account and the log's change queue, until the uploads are built.
#include "common/platform/Resets.h"
#include "logbook/online/Clublog.h"

#include "logbook/db/DBModul.h"

namespace Clublog {

QString UserName, Password, Callsign;
bool RealTime = false;
AskedHook asked{lcOnline};

void Init() {
    asked(QStringLiteral("Clublog.Init"));
    DBModul::PrepareQueueTriggers();
}

void NewFileUploadInit() {
    asked(QStringLiteral("Clublog.NewFileUploadInit"));
}


const Resets::Registration kReset(QStringLiteral("Clublog"), [] {
    UserName.clear();
    Password.clear();
    Callsign.clear();
    RealTime = false;
    asked.install(nullptr);
});

} // namespace Clublog
