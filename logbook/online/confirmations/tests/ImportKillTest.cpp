// The country status cache after a long confirmation import is killed at a random moment.
//
// The test runs itself again as a child that imports a report of 5,000 confirmations (LoTW) or an
// inbox of 5,000 cards (eQSL) into a log of 5,000 QSOs slice by slice, as the windows do, and
// kills it with SIGKILL somewhere in the import (ten slices of 500, so a kill lands before, between
// or inside them). After the next opening of the log the cache must
// be what a full rebuild from the QSOs gives, every time. The kills go on for a time budget of
// their own, not a fixed count: on a busy machine each child takes longer, and fewer kills (never
// fewer than a small minimum) keep the test inside ctest's bound; the count that ran is recorded.
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/online/confirmations/EqslInbox.h"
#include "logbook/online/confirmations/LotwImport.h"
#include "testing/ChildTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimeZone>

#include <chrono>
#include <random>
#include <thread>

namespace {

constexpr const char* kLogVar = "TALVOR_IMPORTKILL_LOG";
constexpr const char* kPageVar = "TALVOR_IMPORTKILL_PAGE";
constexpr const char* kKindVar = "TALVOR_IMPORTKILL_KIND";
constexpr const char* kCountriesVar = "TALVOR_IMPORTKILL_COUNTRIES";
constexpr int kQsos = 5000;
// At most this many kills, at least kMinKills, and no new one once kKillBudgetMs have gone by.
constexpr int kKills = 20;
constexpr int kMinKills = 4;
constexpr qint64 kKillBudgetMs = 60000;

struct Target {
    const char* prefix;
    const char* key;
};
constexpr Target kTargets[] = {{"DL", "DL"}, {"F", "F"}, {"G", "G"}, {"JA", "JA"}, {"K", "K"}, {"VK", "VK"}};
constexpr const char* kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
constexpr const char* kModes[] = {"CW", "SSB", "RTTY"};

QString adifField(const char* name, const QString& v) {
    return QStringLiteral("<%1:%2>%3").arg(QLatin1String(name)).arg(v.size()).arg(v);
}

QDateTime qsoTime(int n) {
    return QDateTime(QDate(2014, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(qint64(n) * 60);
}
QString qsoCall(int n) {
    return QString::fromLatin1(kTargets[n % 6].prefix) + QString::number(n % 9 + 1) + QStringLiteral("X") +
           QString::number(n);
}

class ImportKill : public dbtest::DbTest {
protected:
    // The QSOs, none confirmed; their note keeps the entity they were logged with.
    void makeBigLog() {
        loadCountries();
        makeLog();
        SQLite::Database db(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction tx(db);
        SQLite::Statement ins(db, "insert into logbook(datetime,callsign,band,mode,dxcc,dxccadif,qsl,lotwqsl,eqsl,"
                                  "note) values(?,?,?,?,?,?,?,'','W',?)");
        for (int n = 0; n < kQsos; ++n) {
            const QString key = QString::fromLatin1(kTargets[n % 6].key);
            ins.bind(1, qsoTime(n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
            ins.bind(2, qsoCall(n).toStdString());
            ins.bind(3, kBands[(n / 6) % 6]);
            ins.bind(4, kModes[(n / 36) % 3]);
            ins.bind(5, key.toStdString());
            ins.bind(6, DXCC::GetAdifNumber(key));
            ins.bind(7, n % 11 == 0 ? "R" : "");
            ins.bind(8, key.toStdString());
            ins.exec();
            ins.reset();
        }
        tx.commit();
    }
    // Back to the log as made, with a true cache: nothing confirmed, every entity as logged.
    void resetLog() {
        exec("update logbook set lotwqsl='', eqsl='W', dxcc=note");
        exec("insert or replace into prefs(entry, value) values('statuscacheunsure-test', '1')");
        ASSERT_TRUE(DBModul::RepairStatusCache());
        ASSERT_EQ(cache(), rebuiltCache());
    }
    // Every QSO confirmed; with the QSO details, every seventh DL QSO's entity corrected to France.
    QString lotwReport() {
        QString t = QStringLiteral("ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                                   "<APP_LoTW_LASTQSL:19>2014-03-01 10:00:00\n<eoh>\n");
        for (int n = 0; n < kQsos; ++n) {
            const QDateTime at = qsoTime(n).addSecs(17);
            t += adifField("CALL", qsoCall(n)) + adifField("BAND", QString::fromLatin1(kBands[(n / 6) % 6]).toUpper()) +
                 adifField("MODE", QString::fromLatin1(kModes[(n / 36) % 3])) +
                 adifField("QSO_DATE", at.toString(QStringLiteral("yyyyMMdd"))) +
                 adifField("TIME_ON", at.toString(QStringLiteral("HHmmss"))) + adifField("QSL_RCVD", QStringLiteral("Y"));
            if (n % 6 == 0 && n % 7 == 0) t += adifField("DXCC", QStringLiteral("227"));
            t += QStringLiteral("<eor>\n");
        }
        return t + QStringLiteral("<APP_LoTW_EOF>\n");
    }
    QString eqslInbox() {
        QString t = QStringLiteral("eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n");
        for (int n = 0; n < kQsos; ++n) {
            const QDateTime at = qsoTime(n);
            t += adifField("CALL", qsoCall(n)) + adifField("QSO_DATE", at.toString(QStringLiteral("yyyyMMdd"))) +
                 adifField("TIME_ON", at.toString(QStringLiteral("HHmm"))) +
                 adifField("BAND", QString::fromLatin1(kBands[(n / 6) % 6]).toUpper()) +
                 adifField("MODE", QString::fromLatin1(kModes[(n / 36) % 3])) + QStringLiteral("<EOR>\r\n");
        }
        return t;
    }
    // Runs the child; kills it `afterMs` after it began to write, or lets it end when negative.
    // Returns how long the import ran.
    qint64 runChild(const QString& kind, const QString& page, qint64 afterMs) {
        ChildTest child(QStringLiteral("ImportKill.ChildImporting"));
        child.set(kLogVar, DBModul::DBase()->file());
        child.set(kPageVar, page);
        child.set(kKindVar, kind);
        child.set(kCountriesVar, xdg.path(QStringLiteral("DXCC.rsd")));
        EXPECT_TRUE(child.start(20000));
        if (const ::testing::AssertionResult began = child.says("importing", 120000, "the import's start"); !began) {
            ADD_FAILURE() << began.message();
            return 0;
        }
        QElapsedTimer t;
        t.start();
        if (afterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            child.process().kill();
        }
        EXPECT_TRUE(child.endsWithin(120000));
        if (afterMs < 0) {
            EXPECT_TRUE(child.out.contains("done")) << child.said();
        }
        return t.elapsed();
    }
    // The next opening of the log, as far as the cache goes; true when the import was cut off.
    bool reopen() {
        const QString file = DBModul::DBase()->file();
        DBModul::ClearDBase();
        DBModul::SetDBase(file);
        // The next writer puts the file back together from the journal the kill left.
        exec("select count(*) from sqlite_master");
        const bool cutOff = scalar("select count(*) from prefs where entry like 'statuscacheunsure-%'") != "0";
        DBModul::RepairStatusCache();
        return cutOff;
    }
    void killRepeatedly(const QString& kind, const QString& text) {
        const QString page = xdg.path(kind + QStringLiteral(".txt"));
        {
            QFile f(page);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        resetLog();
        // A whole run first: it leaves the cache true by itself, and tells how long a run takes.
        const qint64 whole = runChild(kind, page, -1);
        EXPECT_FALSE(reopen()) << "a finished import leaves no mark";
        EXPECT_EQ(cache(), rebuiltCache());
        const unsigned seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        int cutOff = 0, kills = 0;
        QElapsedTimer budget;
        budget.start();
        // Past the budget the LoTW kills go on (up to the most) while none has cut an import off.
        const bool marks = kind == QLatin1String("lotw");
        const auto more = [&] {
            if (kills >= kKills) return false;
            return kills < kMinKills || budget.elapsed() < kKillBudgetMs || (marks && cutOff == 0);
        };
        while (more()) {
            const int kill = kills++;
            SCOPED_TRACE("kill " + std::to_string(kill));
            resetLog();
            runChild(kind, page, std::uniform_int_distribution<qint64>(0, std::max<qint64>(whole, 1))(rng));
            if (reopen()) ++cutOff;
            ASSERT_EQ(scalar("pragma integrity_check"), "ok");
            ASSERT_EQ(cache(), rebuiltCache());
        }
        std::printf("%d kills of the %s import in %lld ms, %d cut off\n", kills, qPrintable(kind),
                    budget.elapsed(), cutOff);
        RecordProperty("kills", kills);
        RecordProperty("cutOff", cutOff);
        // The LoTW import marks the cache while it runs; the eQSL cards never touch it.
        if (marks) {
            EXPECT_GT(cutOff, 0);
        }
    }
};

} // namespace

// The child: imports the page in slices of 500 rows, as the window's steps do, to the end.
TEST_F(ImportKill, ChildImporting) {
    const QString file = qEnvironmentVariable(kLogVar);
    if (file.isEmpty()) GTEST_SKIP() << "only run as the child of the kill tests";
    DXCC::DXCCInitFrom(qEnvironmentVariable(kCountriesVar), QString());
    DBModul::SetDBase(file);
    QFile f(qEnvironmentVariable(kPageVar));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    bool told = false;
    auto tell = [&] {
        if (told) return;
        std::printf("importing\n");
        std::fflush(stdout);
        told = true;
    };
    if (qEnvironmentVariable(kKindVar) == QLatin1String("lotw")) {
        Lotw::Import imp([] { return true; });
        ASSERT_TRUE(imp.Begin(page));
        while (imp.Step(500))
            if (imp.state() == Lotw::Import::State::Matching) tell();
        ASSERT_FALSE(imp.failed());
    } else {
        Eqsl::Import imp;
        ASSERT_TRUE(imp.Begin(page, true));
        while (imp.Step(500))
            if (!imp.listing()) tell();
        ASSERT_FALSE(imp.failed());
    }
    tell();
    std::printf("done\n");
    std::fflush(stdout);
    _exit(0);
}

TEST_F(ImportKill, ACutOffLotwImportLeavesATrueCacheAfterTheNextOpening) {
    makeBigLog();
    killRepeatedly(QStringLiteral("lotw"), lotwReport());
}

TEST_F(ImportKill, ACutOffEqslImportLeavesATrueCacheAfterTheNextOpening) {
    makeBigLog();
    killRepeatedly(QStringLiteral("eqsl"), eqslInbox());
}
