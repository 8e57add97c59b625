#pragma once

// What the map and calculator tests start from: a test session with the clock fixed, the fixture
// country data file in the data folder (loaded), the menu bar, the application object and a main
// window with the own station's call and locator.

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/formats/AdifSettings.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace maps {

// Writes the SQL fixture `name` as an SQLite file at `path`.
inline void writeFixture(const QString& name, const QString& path) {
    QFile sql(QStringLiteral(TALVOR_MAPS_FIXTURES "/") + name);
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly)) << name.toStdString();
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql.readAll().toStdString());
}

inline QDateTime utc(const char* iso) {
    QDateTime t = QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

class MapsTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<WinMain> main;

    void SetUp() override {
        writeFixture(QStringLiteral("dxcc.sql"), Paths::dataFile(QStringLiteral("DXCC.rsd")));
        DXCC::DXCCInit();
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        bar->setApplicationTarget(app.get());
        app->SetDefaultColours();
        main = std::make_unique<WinMain>();
        app->AdoptMainWindow(main.get());
        main->MyCall = QStringLiteral("DL1ABC");
        main->MyLocator = QStringLiteral("JO40HD");
        main->UTCOffset = 0;
        // The clock stands in UTC unless a test moves it.
        s.fixClock(utc("2024-06-21T02:30:00"));
    }
    void TearDown() override {
        Resets::all();
        app->AdoptMainWindow(nullptr);
        main.reset();
        app.reset();
        bar.reset();
    }
};

} // namespace maps
