#pragma once

// A small country list in a real country data file, for the ADIF tests and benchmark.

#include "common/records/DXCC.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

struct TestCountry {
    const char* key;
    const char* cnt;
    int zone;
    int itu;
    int adif;
};

// A few entities of the country list, enough for the numbers the tests write and read.
inline constexpr TestCountry kTestCountries[] = {
    {"DL", "EU", 14, 28, 230}, {"K", "NA", 5, 8, 291},    {"EA", "EU", 14, 37, 281},
    {"JA", "AS", 25, 45, 339}, {"VK", "OC", 30, 59, 150}, {"G", "EU", 14, 27, 223},
};

// Writes a country list into a country data file at `path`.
template <typename Countries> void writeCountryFile(const QString& path, const Countries& countries) {
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("create table prefix (prefix text, DXCC text, fromdate text, todate text)");
    db.exec("create table fullcalls (prefix text, DXCC text, fromdate text, todate text)");
    db.exec("create table dxcc (dxcc text, cntry text, cnt text, itu integer, zone integer,"
            " adif integer, locator text)");
    SQLite::Statement ins(db, "insert into dxcc values (?, ?, ?, ?, ?, ?, '')");
    for (const TestCountry& c : countries) {
        ins.bind(1, c.key);
        ins.bind(2, std::string("Country ") + c.key);
        ins.bind(3, c.cnt);
        ins.bind(4, c.itu);
        ins.bind(5, c.zone);
        ins.bind(6, c.adif);
        ins.exec();
        ins.reset();
    }
}

// Writes the country list into a country data file and loads it, for the life of the object.
class TestCountryList {
public:
    TestCountryList() {
        const QString path = dir_.filePath("DXCC.rsd");
        writeCountryFile(path, kTestCountries);
        DXCC::DXCCInitFrom(path, QString());
    }
    ~TestCountryList() { DXCC::Reset(); }
    TestCountryList(const TestCountryList&) = delete;
    TestCountryList& operator=(const TestCountryList&) = delete;

private:
    QTemporaryDir dir_;
};
