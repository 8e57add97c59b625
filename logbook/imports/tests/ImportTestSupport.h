#pragma once

// What the import tests share: a real log file in temporary folders with the small country list,
// a run driven to its end on the event loop, and direct reads of the log file.

#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/tests/ImportTestCountries.h"
#include "logbook/imports/ImportRun.h"
#include "testing/TestSession.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace importtest {

// `count` records of one call, one second apart from midnight on (none a duplicate of another),
// each on a line of its own.
inline QByteArray secondsApart(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral(
                   "<CALL:6>DL1ABC <QSO_DATE:8>20200101 <TIME_ON:6>%1%2%3 <BAND:3>20m <MODE:2>CW <eor>\n")
                   .arg(i / 3600, 2, 10, QLatin1Char('0'))
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .toLatin1();
    return out;
}

// `count` records of `call` (six letters), each with a comment that makes it about 200 bytes.
inline QByteArray paddedRecords(int count, const char* call) {
    QByteArray text = secondsApart(count);
    text.replace("<eor>", "<COMMENT:120>" + QByteArray(120, 'x') + " <eor>");
    return text.replace("DL1ABC", call);
}

// Writes `bytes` to `path` and dates the file back a day, as a file written before the import
// is: a change made now differs from it however coarse the file system's clock.
inline void writeOld(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 86400;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A contest log of `count` QSO lines a minute apart, each with a call of its own, of four
// countries in turn (the fourth resolves to none).
inline QString contestCall(int k) {
    static const char* const prefixes[] = {"F5", "G4", "DL2", "ZZ9"};
    QString call = QLatin1String(prefixes[k % 4]);
    for (int n = k, i = 0; i < 4; ++i, n /= 26)
        call.insert(qsizetype(strlen(prefixes[k % 4])), QLatin1Char(char('A' + n % 26)));
    return call;
}
// The QSO line `k` of such a log, with `call` when given.
inline QByteArray contestLine(int k, const QString& call = QString()) {
    return QStringLiteral("QSO: 14025 CW 2011-11-%1 %2%3 DL1ABC        599 14     %4 599 14\n")
        .arg(26 + k / 1440)
        .arg(k / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(k % 60, 2, 10, QLatin1Char('0'))
        .arg((call.isEmpty() ? contestCall(k) : call).leftJustified(13))
        .toLatin1();
}
inline QByteArray contestLines(int count) {
    QByteArray text = "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\n";
    for (int k = 0; k < count; ++k)
        text += contestLine(k);
    return text + "END-OF-LOG:\n";
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        const auto f = DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Log")));
        ASSERT_TRUE(f.has_value());
        log = *f;
        session.notifier.messages.clear();
    }
    void TearDown() override { DBModul::Reset(); }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = session.xdg.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Starts the run and lets the event loop run until it is done.
    static constexpr int kLockWaitMs = 30000;
    static void runToEnd(Imports::ImportRun& run, int timeoutMs = 240000) {
        QEventLoop loop;
        QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        ASSERT_TRUE(run.start());
        if (run.phase() != Imports::ImportRun::Phase::Done) loop.exec();
        ASSERT_EQ(run.phase(), Imports::ImportRun::Phase::Done);
    }

    // A reading connection of the test's own: it waits for the lock of a batch the import's writer
    // commits meanwhile.
    qint64 count(const QString& sql) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, kLockWaitMs);
        return db.execAndGet(sql.toStdString()).getInt64();
    }
    // Rows of a select as texts, columns joined by "|".
    QStringList rows(const QString& sql) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, kLockWaitMs);
        SQLite::Statement q(db, sql.toStdString());
        QStringList out;
        while (q.executeStep()) {
            QStringList cells;
            for (int c = 0; c < q.getColumnCount(); ++c)
                cells << QString::fromUtf8(q.getColumn(c).getText());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    std::map<QString, QString> cache() {
        std::map<QString, QString> out;
        for (const QString& r : rows(QStringLiteral("select dxcc, info from dxlist")))
            out[r.section(QLatin1Char('|'), 0, 0)] = r.section(QLatin1Char('|'), 1);
        return out;
    }
    void exec(const char* sql) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    static QStringList texts(const Imports::ImportRun& run, Imports::Entry::Kind kind) {
        QStringList out;
        for (const Imports::Entry& e : run.entries())
            if (e.kind == kind)
                out << (e.reason.isEmpty() ? e.text : e.reason + QStringLiteral(": ") + e.text);
        return out;
    }

    TestSession session;
    ImportCountryList countries;
    QString log;
};

} // namespace importtest
