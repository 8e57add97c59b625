#pragma once

// What the statistics window's tests share: a session with a fixed clock, the menu bar and an
// application object with a colour scheme, a small country data file, and a real log of about 60
// QSOs over 13 countries saved through the store, with its status cache rebuilt.
#include "App.h"
#include "MenuBar1.h"
#include "TestSession.h"
#include "WindowDriver.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/WinDXCCList.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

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
        {"ZS", "South Africa", 462},                         // never worked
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
        {"DL", "80m", "CW"}, {"DL", "80m", "CW", "R"}, {"DL", "40m", "SSB", "", "X"}, {"DL", "40m", "SSB", "X"},
        {"DL", "20m", "FT8"}, {"DL", "20m", "FT8", "", "X"}, {"DL", "20m", "CW", "R", "X"}, {"DL", "15m", "CW"},
        {"DL", "10m", "USB", "X"}, {"DL", "17m", "RTTY"}, {"DL", "12m", "CW", "", "X"}, {"DL", "30m", "CW"},
        {"DL", "160m", "CW", "R"}, {"DL", "6m", "SSB"}, {"DL", "2m", "FM"},
        {"K", "20m", "CW", "", "X"}, {"K", "15m", "CW", "R"}, {"K", "20m", "SSB"}, {"K", "40m", "FT8"},
        {"K", "10m", "SSB", "X", "X"},
        {"JA", "30m", "USB"}, {"JA", "30m", "CW", "", "X"}, {"JA", "20m", "CW"}, {"JA", "15m", "PSK31", "R"},
        {"VK", "2m", "FM"}, {"VK", "2m", "FM", "R"},
        {"ZL", "60m", "CW"}, {"ZL", "60m", "USB", "", "X"},
        {"G", "80m", "SSB", "R"}, {"G", "40m", "CW", "R"}, {"G", "20m", "SSB"}, {"G", "160m", "CW"},
        {"F", "40m", "CW", "", "X"}, {"F", "20m", "FT8", "", "X"}, {"F", "17m", "SSB", "", "X"}, {"F", "12m", "SSB"},
        {"I", "20m", "SSB", "", "", "X"}, {"I", "15m", "CW", "", "", "R"}, {"I", "10m", "FT8", "", "", "X"},
        {"VE", "160m", "CW", "X", "X"}, {"VE", "6m", "SSB", "R"}, {"VE", "70cm", "FM"}, {"VE", "80m", "CW", "", "X"},
        {"EA", "17m", "RTTY"}, {"EA", "12m", "RTTY", "R"}, {"EA", "10m", "CW", "", "X"}, {"EA", "20m", "CW"},
        {"PY", "70cm", "SSB"}, {"PY", "10m", "SSB", "X"}, {"PY", "15m", "SSB"},
        {"UA", "160m", "SSB", "X"}, {"UA", "80m", "CW", "", "X"}, {"UA", "40m", "CW", "R", "X"}, {"UA", "30m", "FT8"},
        {"SM", "80m", "CW"}, {"SM", "40m", "SSB", "", "X"}, {"SM", "20m", "RTTY", "R"}, {"SM", "17m", "CW"},
        {"SM", "15m", "FT8", "", "X"}, {"SM", "12m", "SSB"}, {"SM", "10m", "CW", "X"}, {"SM", "6m", "FT8"},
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

// Runs the sqlite3 program on a file and gives its output lines.
inline QStringList runSqlite3(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WinDXCCListTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.LBColour1 = QColor(0xCE, 0xDC, 0xB9);
        app.LBColour2 = QColor(0xF0, 0xF0, 0xF0);
        app.WinBGColour = QColor(0xF3, 0xFF, 0xE7);
        app.InfoBoxBGColour = QColor(0xCE, 0xDC, 0xB9);
        app.InfoBoxTopColour = QColor(0xF0, 0xFF, 0xF0);
        app.InfoBoxBottomColour = QColor(0x45, 0x56, 0x44);
        app.InfoBoxBorderWidth = 2;
        app.InfoBox1Colour = QColor(Qt::black);
        app.WindowTextColour = QColor(0x11, 0x22, 0x33);
        app.EditFieldBGColour = QColor(Qt::white);
        app.EditTextColour = QColor(Qt::black);
        AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    }
    void TearDown() override { WinDXCCList::CloseInstance(); }

    void loadCountries(const std::vector<Entity>& countries = fixtureCountries()) {
        const QString f = session.xdg.path(QStringLiteral("DXCC-%1.rsd").arg(++files_));
        writeCountryFile(f, countries);
        DXCC::DXCCInitFrom(f, QString());
        ASSERT_EQ(DXCC::dxcount(), int(countries.size()));
    }

    // A new log with the fixture's QSOs, saved through the store; the cache rebuilt.
    void makeLog(const std::vector<FixtureQso>& qsos = fixtureQsos()) {
        ASSERT_TRUE(DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Log"))).has_value());
        std::vector<QSO> list;
        int minute = 0;
        for (const FixtureQso& f : qsos) {
            QSO q;
            const Country c = DXCC::SearchForDXCC(QString::fromLatin1(f.key));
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
            q.dxcc = std::make_shared<Country>(c);
            q.SetPrefix();
            list.push_back(q);
        }
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(list));
        DBModul::RenewDX();
        session.notifier.clear();
    }

    WinDXCCList* open() {
        WinDXCCList* w = WinDXCCList::Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    TestSession session;
    MenuBar1 bar;
    App app;
    int files_ = 0;
};

} // namespace dxcclist
