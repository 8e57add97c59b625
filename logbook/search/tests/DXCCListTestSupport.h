#pragma once

// What the statistics window's tests share: a session with a fixed clock, the menu bar and an
// application object with a colour scheme, and the fixture's country file and log.
#include "logbook/search/tests/DXCCListFixture.h"

#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/WinDXCCList.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace dxcclist {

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
        app.SetDefaultColours();
        // A text colour of its own, so that a label painted in it would show.
        app.WindowTextColour = QColor(0x11, 0x22, 0x33);
        AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    }
    void TearDown() override { WinDXCCList::CloseInstance(); }

    void loadCountries(const std::vector<Entity>& countries = fixtureCountries()) {
        const QString f = session.xdg.path(QStringLiteral("DXCC-%1.rsd").arg(++files_));
        writeCountryFile(f, countries);
        DXCC::DXCCInitFrom(f, QString());
        ASSERT_EQ(DXCC::dxcount(), int(countries.size()));
    }

    // A new log with the fixture's QSOs.
    void makeLog(const std::vector<FixtureQso>& qsos = fixtureQsos()) {
        ASSERT_TRUE(saveFixtureLog(session.xdg.path(QStringLiteral("Log")), qsos));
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
