#pragma once

// The statistics window's fixture: a small country data file and a log of about 60 QSOs over 13
// countries, saved through the store with its status cache rebuilt. Shared by the tests and the
// window's picture.
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

#include <memory>
#include <vector>

namespace dxcclist {

struct Entity {
    const char* key;
    const char* name;
    int adif;
};

// The first entry stands for calls of no country; the others are listed in this order.
inline const std::vector<Entity>& fixtureCountries() {
    static const std::vector<Entity> rows = {
        {"##", "No DXCC entity", 0},
        {"VE", "Canada", 1},
        {"DL", "Fed. Rep. of Germany", 230},
        {"K", "United States of America", 291},
        {"JA", "Japan", 339},
        {"VK", "Australia", 150},
        {"ZL", "New Zealand", 170},
        {"G", "England", 223},
        {"F", "France", 227},
        {"I", "Italy", 248},
        {"EA", "Spain", 281},
        {"PY", "Brazil", 108},
        {"UA", "European Russia", 54},
        {"SM", "Sweden", 284},
        {"VK0H", "Heard Island and McDonald Islands", 111}, // a name of more than 30 characters
        {"ZS", "South Africa", 462},                        // never worked
    };
    return rows;
}

struct FixtureQso {
    const char* key;
    const char* band;
    const char* mode;
    const char* qsl = "";
    const char* lotw = "";
    const char* eqsl = "";
};

// L on one band and P on another (K), 30m phone (JA), only 2m (VK), only 60m (ZL), paper "R" (G),
// LoTW "X" (F), eQSL only (I), 160m and 70cm (VE).
inline const std::vector<FixtureQso>& fixtureQsos() {
    static const std::vector<FixtureQso> rows = {
        {"DL", "80m", "CW"},
        {"DL", "80m", "CW", "R"},
        {"DL", "40m", "SSB", "", "X"},
        {"DL", "40m", "SSB", "X"},
        {"DL", "20m", "FT8"},
        {"DL", "20m", "FT8", "", "X"},
        {"DL", "20m", "CW", "R", "X"},
        {"DL", "15m", "CW"},
        {"DL", "10m", "USB", "X"},
        {"DL", "17m", "RTTY"},
        {"DL", "12m", "CW", "", "X"},
        {"DL", "30m", "CW"},
        {"DL", "160m", "CW", "R"},
        {"DL", "6m", "SSB"},
        {"DL", "2m", "FM"},
        {"K", "20m", "CW", "", "X"},
        {"K", "15m", "CW", "R"},
        {"K", "20m", "SSB"},
        {"K", "40m", "FT8"},
        {"K", "10m", "SSB", "X", "X"},
        {"JA", "30m", "USB"},
        {"JA", "30m", "CW", "", "X"},
        {"JA", "20m", "CW"},
        {"JA", "15m", "PSK31", "R"},
        {"VK", "2m", "FM"},
        {"VK", "2m", "FM", "R"},
        {"ZL", "60m", "CW"},
        {"ZL", "60m", "USB", "", "X"},
        {"G", "80m", "SSB", "R"},
        {"G", "40m", "CW", "R"},
        {"G", "20m", "SSB"},
        {"G", "160m", "CW"},
        {"F", "40m", "CW", "", "X"},
        {"F", "20m", "FT8", "", "X"},
        {"F", "17m", "SSB", "", "X"},
        {"F", "12m", "SSB"},
        {"I", "20m", "SSB", "", "", "X"},
        {"I", "15m", "CW", "", "", "R"},
        {"I", "10m", "FT8", "", "", "X"},
        {"VE", "160m", "CW", "X", "X"},
        {"VE", "6m", "SSB", "R"},
        {"VE", "70cm", "FM"},
        {"VE", "80m", "CW", "", "X"},
        {"EA", "17m", "RTTY"},
        {"EA", "12m", "RTTY", "R"},
        {"EA", "10m", "CW", "", "X"},
        {"EA", "20m", "CW"},
        {"PY", "70cm", "SSB"},
        {"PY", "10m", "SSB", "X"},
        {"PY", "15m", "SSB"},
        {"UA", "160m", "SSB", "X"},
        {"UA", "80m", "CW", "", "X"},
        {"UA", "40m", "CW", "R", "X"},
        {"UA", "30m", "FT8"},
        {"SM", "80m", "CW"},
        {"SM", "40m", "SSB", "", "X"},
        {"SM", "20m", "RTTY", "R"},
        {"SM", "17m", "CW"},
        {"SM", "15m", "FT8", "", "X"},
        {"SM", "12m", "SSB"},
        {"SM", "10m", "CW", "X"},
        {"SM", "6m", "FT8"},
    };
    return rows;
}

// Writes a country data file of the given countries, in that order.
inline void writeCountryFile(const QString& path, const std::vector<Entity>& countries) {
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, adif "
            "integer, locator varchar)");
    db.exec("CREATE TABLE prefix (prefix varchar, dxcc varchar, fromdate varchar, todate varchar)");
    db.exec("CREATE TABLE fullcalls (prefix varchar, dxcc varchar, fromdate varchar, todate varchar)");
    SQLite::Statement ins(db, "insert into dxcc values(?, ?, 1, 1, 'Eu', ?, '')");
    for (const Entity& e : countries) {
        ins.bind(1, e.key);
        ins.bind(2, e.name);
        ins.bind(3, e.adif);
        ins.exec();
        ins.reset();
    }
}

// Creates the log file `path` with `qsos`, saved through the store, and rebuilds its cache. False
// when the log could not be made.
inline bool saveFixtureLog(const QString& path, const std::vector<FixtureQso>& qsos = fixtureQsos()) {
    if (!DBModul::CreateDBFile(path).has_value()) return false;
    std::vector<QSO> list;
    int minute = 0;
    for (const FixtureQso& f : qsos) {
        QSO q;
        q.Callsign = QString::fromLatin1(f.key).remove('#') + QStringLiteral("1AB");
        q.DateTime = QStringLiteral("2023-05-01 %1:%2:00")
                         .arg(10 + minute / 60, 2, 10, QLatin1Char('0'))
                         .arg(minute % 60, 2, 10, QLatin1Char('0'));
        ++minute;
        q.Band = QString::fromLatin1(f.band);
        q.Mode = QString::fromLatin1(f.mode);
        q.QSL = QString::fromLatin1(f.qsl);
        q.LotWQSL = QString::fromLatin1(f.lotw);
        q.eQSL = QString::fromLatin1(f.eqsl);
        q.rstRX = q.rstTX = QStringLiteral("599");
        q.QRG = DXCC::mBandToQRG(q.Band);
        q.dxcc = std::make_shared<Country>(DXCC::SearchForDXCC(QString::fromLatin1(f.key)));
        q.SetPrefix();
        list.push_back(q);
    }
    if (!DBModul::SaveAllQSOsToLog(list)) return false;
    DBModul::RenewDX();
    return true;
}

} // namespace dxcclist
