// UCSDB_StandIn: the QSL-manager database's answers, until the database is built.
#include "logbook/online/UCSDB.h"

#include "common/platform/Resets.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"

#include <QDateTime>

namespace UCSDB {

bool TolvikDLallowed = false;
AskedHook asked{lcOnline};
std::map<QString, Entry> entries;
QString today;

int error302 = 0;

void Init() {
    asked(QStringLiteral("UCSDB.Init %1").arg(TolvikDLallowed));
    WinMain* w = App::instance() ? theApp().mainWindow() : nullptr;
    if (!w || !w->TimerUCSDB) return;
    if (!TolvikDLallowed || !w->networkAvailable || !w->networkAvailable()) {
        w->TimerUCSDB->stop();
        return;
    }
    w->RequestFeed();
    w->TimerUCSDB->setSingleShot(false);
    w->TimerUCSDB->start();
}

void DataArrived(const QString& xml) {
    error302 = 0;
    asked(QStringLiteral("UCSDB.DataArrived %1").arg(xml.size()));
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
    error302 = 0;
    asked.install(nullptr);
});

} // namespace UCSDB
