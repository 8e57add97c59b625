#pragma once

// What the tests of the window's reads of a log share: the bytes the window's thread reads (from the
// system's own count, not a time), long logs made beside the fixture's, and the waits for what the
// opening leaves to other threads (the check for damage, the index builds).
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/media/MediaListIndex.h"
#include "testing/ProcessReads.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

namespace LogReads {

// The bytes the calling thread has read through the system so far.
inline qint64 bytesReadByThisThread() {
    return ThreadReadBytes();
}

// A build of the window's may hold the log a moment.
inline void execOn(const QString& log, const char* sql) {
    SQLite::Database(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE, 10000).exec(sql);
}

inline qint64 countOf(const QString& log, const char* sql) {
    return SQLite::Database(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 10000)
        .execAndGet(sql)
        .getInt64();
}

inline bool hasIndex(const QString& log, const char* name) {
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 10000);
    SQLite::Statement q(db, "select 1 from sqlite_master where type='index' and name=?");
    q.bind(1, name);
    return q.executeStep();
}

} // namespace LogReads

class LogReadsTest : public WinMainEntryTest {
protected:
    void TearDown() override {
        w->DeferToFirstPaint = false;
        WinMainEntryTest::TearDown();
    }
    // A log of `qsos` generated QSOs (of a few countries, bands and modes, a note each) beside the
    // fixture log, with every index of a log made today and a queue row per QSO.
    QString logOf(int qsos, const QString& name = QStringLiteral("Long")) {
        const QString log = xdg.path(QStringLiteral("%1%2.rsd").arg(name).arg(qsos));
        EXPECT_TRUE(QFile::copy(DBModul::DBase()->file(), log));
        const QByteArray sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, prefix, datetime, "
                           "note) SELECT i, 'DL' || i || 'AB', '20m', 'CW', 'W', 'W', 'DL', 'DL' || (i % 10), "
                           "datetime('2005-01-01', '+' || (i * 5) || ' minutes'), 'generated QSO ' || i FROM n")
                .arg(qsos)
                .toUtf8();
        LogReads::execOn(log, sql.constData());
        return log;
    }
    // A log changed since its last clean close is opened once its check for damage, off the
    // window's thread, has found it sound.
    void awaitOpening() {
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000))
            << "the check for damage never ended";
    }
    // QSOs for K1ABC and K2XYZ saved as the operator saves them (the call typed into the valid
    // form, Save clicked) while the log is not open yet; with `formFreed`, the form is checked
    // empty again after each Save.
    void saveTwoQSOsAtTheForm(bool formFreed) {
        WindowDriver driver(w.get());
        for (const char* call : {"K1ABC", "K2XYZ"}) {
            fillFormButCall();
            ASSERT_TRUE(driver.type(QStringLiteral("EditCall"), QString::fromLatin1(call)));
            ASSERT_TRUE(driver.click(QStringLiteral("PushSaveQSO")));
            if (formFreed) {
                EXPECT_TRUE(w->EditCall->text().isEmpty()) << "the form was kept for " << call;
            }
        }
    }
    bool buildsRunning() {
        return DBModul::StatusIndex::of(w.get()).building() || MediaListIndex::of(w.get()).building() ||
               DBModul::DeletionQueueIndex::of(w.get()).building();
    }
};
