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
#include "logbook/formats/AdifSettings.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

class QMainWindow;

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
    std::unique_ptr<QMainWindow> main;

    // MapsTestSupport.cpp builds the window, so the tests are not recompiled with its form.
    MapsTest();
    ~MapsTest() override;
    void SetUp() override;
    void TearDown() override;

    // The own station as the main window holds it.
    void setOwnLocator(const QString& locator);
    void setUTCOffset(int minutes);
};

} // namespace maps
