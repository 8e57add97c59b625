// UCSDB_StandIn: the QSL-manager database's answers, until the database is built.
#include "logbook/online/UCSDB.h"

#include "common/platform/Resets.h"
#include "common/records/Stringfunktionen.h"

#include <QDateTime>

namespace UCSDB {

bool TolvikDLallowed = false;
AskedHook asked{lcOnline};
std::map<QString, Entry> entries;
QString today;

void Init() {
    asked(QStringLiteral("UCSDB.Init %1").arg(TolvikDLallowed));
}

QSO Query(QSO qso) {
    asked(QStringLiteral("UCSDB.Query ") + qso.Callsign);
    const auto it = entries.find(qso.Callsign);
    if (it == entries.end()) return qso;
    const Entry& e = it->second;
    qso.Manager = e.manager;
    qso.Iota = e.iota;
    qso.note = QStringLiteral("QRV: ") + Stringfunktionen::LogDate(e.from + QStringLiteral(" 00:00:00")) +
               QStringLiteral("  -  ") + Stringfunktionen::LogDate(e.to + QStringLiteral(" 00:00:00"));
    QString day = today;
    if (day.isEmpty()) day = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    if (e.from <= day && day <= e.to) qso.id = 1;
    return qso;
}


const Resets::Registration kReset(QStringLiteral("UCSDB"), [] {
    TolvikDLallowed = false;
    entries.clear();
    today.clear();
    asked.install(nullptr);
});

} // namespace UCSDB
