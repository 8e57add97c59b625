// QRZ_StandIn: the QRZ session's settings and requests, until the look-up is built.
#include "logbook/online/QRZ.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"

namespace QRZ {

QString UserName, Password;
bool HideWarning = false;
AskedHook asked{lcOnline};

void QRZInit() {
    asked(QStringLiteral("QRZ.QRZInit"));
}

void QRZDeInit() {
    asked(QStringLiteral("QRZ.QRZDeInit"));
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    p.root->SetString("QRZSessionKey", "stand-in-qrz-key");
    p.Save();
}

void GetStationData(const QString& call) {
    asked(QStringLiteral("QRZ.GetStationData ") + call.trimmed().toUpper());
}

void ParseData(const QString& reply) {
    asked(QStringLiteral("QRZ.ParseData %1").arg(reply.size()));
}

const Resets::Registration kReset(QStringLiteral("QRZ"), [] {
    UserName.clear();
    Password.clear();
    HideWarning = false;
    asked.install(nullptr);
});

} // namespace QRZ
