#pragma once

// Shared by the tests of the migrations, the settings rows, the upkeep and the export: old log
// files built from the SQL fixtures, the small country data file, and schema snapshots.
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace migtest {

// The permission bits of a file (0600 for a private one); -1 when it is missing.
inline int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Beside this header; the build passes its absolute path in __FILE__, so the fixtures are found
// whether or not the test runner set TALVOR_SOURCE_DIR.
inline QString fixturePath(const QString& name) {
    QString dir = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath();
    if (!QFileInfo(__FILE__).isAbsolute()) dir = sourceDir() + QStringLiteral("/logbook/db/tests");
    return dir + QStringLiteral("/MigrationFixtures/") + name;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs an SQL script into a new database file.
inline void buildFromScript(const QString& script, const QString& dbFile) {
    const QByteArray sql = readAll(fixturePath(script));
    ASSERT_FALSE(sql.isEmpty()) << script.toStdString();
    SQLite::Database db(QFile::encodeName(dbFile).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql.toStdString());
}

// An old log of the given version at `path`.
inline void makeOldLog(int version, const QString& path) {
    buildFromScript(QStringLiteral("v%1.sql").arg(version), path);
}

// Loads the small country list of the fixtures.
inline void loadCountries(const TempXdg& xdg) {
    const QString dxcc = xdg.path("DXCC-test.rsd"), iota = xdg.path("IOTA-test.rsd");
    if (!QFile::exists(dxcc)) {
        buildFromScript("countries.sql", dxcc);
        buildFromScript("iota.sql", iota);
    }
    DXCC::DXCCInitFrom(dxcc, iota);
}

// A new log made the program's log in temporary folders, with the small country data loaded and
// the user's messages recorded; both are reset afterwards.
struct NewLogEnv : ::testing::Test {
    TempXdg xdg;
    ScopedRecordingNotifier rec;
    QString log;
    void makeNewLog(const char* name) {
        loadCountries(xdg);
        log = *DBModul::CreateDBFile(xdg.path(name));
    }
    void TearDown() override {
        DBModul::Reset();
        DXCC::Reset();
    }
};

// The program's compactions and index builds may still hold a log's lock when a test reads it
// (a machine that is busy slows them): the test's reads wait for it, within a bound.
constexpr int kReadWaitMs = 60000;

// Tables, columns (name and declared type, without letter case), indexes (name, uniqueness,
// columns) and triggers (name and text) of a file, one line each, sorted.
inline QStringList schemaOf(const QString& file) {
    QStringList out;
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY, kReadWaitMs);
    QStringList tables;
    {
        SQLite::Statement q(db, "select name from sqlite_master where type='table' order by name");
        while (q.executeStep())
            tables << QString::fromUtf8(q.getColumn(0).getText());
    }
    for (const QString& t : tables) {
        SQLite::Statement cols(db, "PRAGMA table_info(" + t.toStdString() + ")");
        QStringList c;
        while (cols.executeStep())
            c << QString::fromUtf8(cols.getColumn(1).getText()).toLower() + ' ' +
                     QString::fromUtf8(cols.getColumn(2).getText()).toLower() + " pk" +
                     QString::number(cols.getColumn(5).getInt());
        out << "table " + t.toLower() + ": " + c.join(", ");
        SQLite::Statement idx(db, "PRAGMA index_list(" + t.toStdString() + ")");
        while (idx.executeStep()) {
            const QString name = QString::fromUtf8(idx.getColumn(1).getText());
            SQLite::Statement info(db, "PRAGMA index_info(\"" + name.toStdString() + "\")");
            QStringList ic;
            while (info.executeStep())
                ic << QString::fromUtf8(info.getColumn(2).getText()).toLower();
            out << "index " + t.toLower() + "." + name.toLower() + " unique" +
                       QString::number(idx.getColumn(2).getInt()) + " (" + ic.join(",") + ")";
        }
    }
    SQLite::Statement trg(db, "select name, sql from sqlite_master where type='trigger'");
    while (trg.executeStep())
        out << "trigger " + QString::fromUtf8(trg.getColumn(0).getText()) + ": " +
                   QString::fromUtf8(trg.getColumn(1).getText());
    out.sort();
    return out;
}

inline QString scalar(const QString& file, const char* sql) {
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY, kReadWaitMs);
    SQLite::Statement q(db, sql);
    if (!q.executeStep() || q.getColumn(0).isNull()) return QStringLiteral("<null>");
    return QString::fromUtf8(q.getColumn(0).getText());
}

inline QStringList rows(const QString& file, const char* sql) {
    QStringList out;
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY, kReadWaitMs);
    SQLite::Statement q(db, sql);
    while (q.executeStep()) {
        QStringList r;
        for (int i = 0; i < q.getColumnCount(); ++i)
            r << (q.getColumn(i).isNull() ? QStringLiteral("<null>")
                                          : QString::fromUtf8(q.getColumn(i).getText()));
        out << r.join('|');
    }
    return out;
}

} // namespace migtest
