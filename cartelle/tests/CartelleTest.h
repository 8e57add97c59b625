#pragma once

#include "cartelle/App.h"
#include "common/records/DXCC.h"
#include "common/platform/Paths.h"
#include "testing/TestSession.h"
#include "cartelle/WinMain.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cartelle::test {

// A fixture of the test folder.
inline QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/cartelle/tests/fixtures/") + name;
}

// Builds a country data file at `path` from an SQL script (replacing a file there).
inline void writeDataFile(const QString& path, const QString& sqlFixture) {
    QFile::remove(path);
    QFile script(fixture(sqlFixture));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << sqlFixture.toStdString();
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(script.readAll().toStdString());
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A socket path of this test's own, so parallel test programs never meet.
inline QString linkPath(const char* what) {
    return QStringLiteral("/tmp/cartelle-test-%1-%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128).left(10));
}

// An editor as the program starts it, on a country data file built from a fixture: the resolver's
// tables loaded, the window made (its lists loaded) and, unless told not to, opened.
struct Editor {
    // `prepare` runs in the test's folders before the program starts (settings of an earlier run).
    explicit Editor(const QString& sqlFixture = QStringLiteral("small.sql"), bool open = true,
                    const std::function<void()>& prepare = {}) {
        if (prepare) prepare();
        DXCC::SetVariant(DXCC::Variant::Editor);
        if (!sqlFixture.isEmpty()) writeDataFile(Paths::dataFile(QStringLiteral("DXCC.rsd")), sqlFixture);
        else QFile::remove(Paths::dataFile(QStringLiteral("DXCC.rsd")));
        start(open);
    }
    // The program ended and started again in the same folders, on the data file as it is now.
    void restart() {
        win.reset();
        app.reset();
        start(true);
    }
    void start(bool open) {
        app = std::make_unique<App>();
        app->Event_Open();
        win = std::make_unique<WinMain>(*app);
        win->SetLinkPaths(linkPath("log"), linkPath("pindral"));
        if (open && !app->quitRequested()) win->Event_Open();
    }
    ~Editor() {
        win.reset();
        app.reset();
    }
    QString dataFile() const { return Paths::dataFile(QStringLiteral("DXCC.rsd")); }
    ListModel& dxcc() { return *win->ListDXCC->rows(); }
    ListModel& prefix() { return *win->ListPrefix->rows(); }
    ListModel& calls() { return *win->ListCalls->rows(); }
    ListModel& area() { return *win->ListArea->rows(); }

    TestSession session;
    std::unique_ptr<App> app;
    std::unique_ptr<WinMain> win;
};

// The cells 0 .. n-1 of a row.
inline QStringList rowCells(const ListModel& m, int row, int n) {
    QStringList cells;
    for (int c = 0; c < n; ++c)
        cells << m.Cell(row, c);
    return cells;
}

} // namespace cartelle::test
