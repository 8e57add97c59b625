#pragma once

// What the confirmation windows' pictures share: a fresh fixture log in day-month-year dates with
// the country file, its QSOs, and the wait for a window's import.

#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/confirmations/ConfirmationFrame.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QElapsedTimer>

#include <initializer_list>
#include <memory>
#include <vector>

namespace PictureLog {

// Creates the log "Log" in `xdg` after reading the country file; false when it cannot be made.
inline bool Create(const TempXdg& xdg) {
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
    return DBModul::CreateDBFile(xdg.path(QStringLiteral("Log"))).has_value();
}

// One QSO of a fixture log on 14025 kHz, with a country of its own.
inline QSO Qso(const QString& call, const QString& band, const QString& mode, const QString& dateTime) {
    QSO q;
    q.Callsign = call;
    q.Band = band;
    q.Mode = mode;
    q.QRG = QStringLiteral("14025");
    q.DateTime = dateTime;
    q.dxcc = std::make_shared<Country>();
    return q;
}

// One QSO of a picture's log: its call, band, mode, date and time, and a value the picture gives it.
struct Row {
    const char* call;
    const char* band;
    const char* mode;
    const char* dateTime;
    const char* value = "";
};

// Saves one QSO (as Qso() makes it) per row into the open log, after `fill(qso, row.value)`;
// false when the log does not take them.
template <class Fill> bool Save(std::initializer_list<Row> rows, Fill fill) {
    std::vector<QSO> qsos;
    for (const Row& r : rows) {
        QSO q = Qso(r.call, r.band, r.mode, r.dateTime);
        fill(q, QString::fromLatin1(r.value));
        qsos.push_back(q);
    }
    return DBModul::SaveAllQSOsToLog(qsos);
}

// Turns the event loop until the window's import has ended (at most ten seconds), then once more.
inline void WaitForImport(const ConfirmationFrame* window) {
    QElapsedTimer t;
    t.start();
    while (window->importing() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
}

} // namespace PictureLog
