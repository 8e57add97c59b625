// HamQTH_StandIn: the HamQTH session's settings and requests, until the look-up is built.
#include "logbook/online/HamQTH.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"

namespace HamQTH {

QString UserName, Password;
QStringList CallsToQuery;
bool HideWarning = false;
AskedHook asked{lcOnline};

void QTHInit() {
    asked(QStringLiteral("HamQTH.QTHInit"));
}

void QTHDeInit() {
    asked(QStringLiteral("HamQTH.QTHDeInit"));
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    p.root->SetString("QTHSessionKey", "stand-in-qth-key");
    p.Save();
}

void GetStationData(const QString& call) {
    asked(QStringLiteral("HamQTH.GetStationData ") + call.trimmed().toUpper());
}

void ParseData(const QString& reply) {
    asked(QStringLiteral("HamQTH.ParseData %1").arg(reply.size()));
}

const Resets::Registration kReset(QStringLiteral("HamQTH"), [] {
    UserName.clear();
    Password.clear();
    CallsToQuery.clear();
    HideWarning = false;
    asked.install(nullptr);
});

} // namespace HamQTH
