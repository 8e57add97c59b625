// The QSOs and the country status cache after the program is killed while it writes the log.
//
// The test runs itself again as a child that writes QSOs in a loop the way the program's callers
// do (a save followed by the callers' own refresh of the country), and kills it with SIGKILL at a
// random moment, many times over the same file. After every kill the cache must be what a full
// rebuild from the QSOs gives, and every batch of QSOs must be in the file whole or not at all.
#include "logbook/db/tests/DbTestSupport.h"
#include "testing/ChildTest.h"

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <random>
#include <thread>

using namespace dbtest;

namespace {

constexpr const char* kLogVar = "TALVOR_STOREKILL_LOG";
constexpr const char* kModeVar = "TALVOR_STOREKILL_MODE";
constexpr const char* kSeedVar = "TALVOR_STOREKILL_SEED";

struct Target {
    const char* call;
    const char* key;
};
constexpr Target kTargets[] = {{"DL1ABC", "DL"}, {"F5XYZ", "F"}, {"G4AAA", "G"},
                               {"JA1QQQ", "JA"}, {"K1ZZ", "K"},  {"VK2BB", "VK"}};
constexpr const char* kBands[] = {"160m", "40m", "20m", "15m", "10m", "6m", "2m", "23cm"};
constexpr const char* kModes[] = {"CW", "RTTY", "SSB", "FM", "PSK31"};
constexpr const char* kLetters[] = {"W", "R", "X", "S", ""};

class StoreKill : public DbTest {
protected:
    // A QSO of batch `batch` (of `size` QSOs); its note names both, so a check finds half batches.
    static QSO randomQso(std::mt19937& rng, qint64 batch, int size) {
        auto pick = [&rng](const auto& list) {
            return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(rng)];
        };
        const Target& t = pick(kTargets);
        QSO q = makeQso(QString::fromLatin1(t.call), QString::fromLatin1(t.key),
                        QString::fromLatin1(pick(kBands)), QString::fromLatin1(pick(kModes)));
        q.QSL = QString::fromLatin1(pick(kLetters));
        q.LotWQSL = QString::fromLatin1(pick(kLetters));
        q.note = QStringLiteral("batch %1 of %2").arg(batch).arg(size);
        return q;
    }
};

} // namespace

// The child: writes until it is killed (or, should the parent be gone, for 60 s).
TEST_F(StoreKill, ChildWritingUntilKilled) {
    const QString file = qEnvironmentVariable(kLogVar);
    if (file.isEmpty()) GTEST_SKIP() << "only run as the child of KillingAWriterKeepsTheCacheTrue";
    const QByteArray mode = qgetenv(kModeVar);
    std::mt19937 rng(qEnvironmentVariableIntValue(kSeedVar));
    DBModul::SetDBase(file);
    qint64 batch = qint64(qEnvironmentVariableIntValue(kSeedVar)) * 100000;
    bool told = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        ++batch;
        const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
        if (mode == "single" || (mode == "change" && roll < 5)) {
            // The main window's save: the QSO, then its country.
            const QSO q = randomQso(rng, batch, 1);
            ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
            DBModul::UpdateDX(q.dxcc->DXCC);
        } else if (mode == "bulk") {
            // An import: all QSOs at once, then each of their countries.
            std::vector<QSO> qsos;
            const int n = std::uniform_int_distribution<int>(2, 25)(rng);
            for (int i = 0; i < n; ++i)
                qsos.push_back(randomQso(rng, batch, n));
            ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
            QStringList keys;
            for (const QSO& q : qsos)
                if (!keys.contains(q.dxcc->DXCC)) keys << q.dxcc->DXCC;
            for (const QString& k : keys)
                DBModul::UpdateDX(k);
        } else if (mode == "fields") {
            // The edit of several QSOs at once: one column after the other, the countries
            // refreshed only after the last (as the multiple edit does).
            const auto rs = DBModul::Query(QStringLiteral("select id from logbook order by random() limit 8"));
            DBModul::DBase()->Close();
            if (!rs || rs->empty()) continue;
            for (int r = 0; r < rs->rowCount(); ++r)
                for (const char* column : {"qsl", "lotwqsl", "band"}) {
                    const char* value = QByteArray(column) == "band" ? kBands[std::uniform_int_distribution<std::size_t>(0, 7)(rng)]
                                                                     : kLetters[std::uniform_int_distribution<std::size_t>(0, 4)(rng)];
                    if (*value) {
                        ASSERT_TRUE(DBModul::UpdateField(QString::fromLatin1(column), rs->integer(r, 0),
                                                         QString::fromLatin1(value)));
                    }
                }
        } else {
            // Edits and deletions of a QSO already in the log.
            const auto rs =
                DBModul::Query(QStringLiteral("select id, note from logbook order by random() limit 1"));
            DBModul::DBase()->Close();
            if (!rs || rs->empty()) continue;
            const qint64 id = rs->integer(0, 0);
            if (roll < 8) {
                QSO q = randomQso(rng, batch, 1);
                q.note = rs->text(0, 1); // the batch it belongs to stays the same
                ASSERT_TRUE(DBModul::UpdateQSOinLog(id, q));
            } else {
                ASSERT_TRUE(DBModul::DeleteQSOs({id}, {}));
            }
        }
        if (!told) {
            std::printf("writing\n");
            std::fflush(stdout);
            told = true;
        }
    }
    _exit(0);
}

TEST_F(StoreKill, KillingAWriterKeepsTheCacheTrue) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (const char* mode : {"single", "bulk", "change", "fields"}) {
        SCOPED_TRACE(mode);
        const QString file = makeLog(QStringLiteral("kill-%1").arg(QLatin1String(mode)));
        if (QByteArray(mode) == "change" || QByteArray(mode) == "fields") {
            // Something to edit and delete from the start.
            std::vector<QSO> qsos;
            for (int i = 0; i < 40; ++i)
                qsos.push_back(randomQso(rng, i, 1));
            ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        }
        constexpr int kKills = 30;
        for (int kill = 0; kill < kKills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            ChildTest child(QStringLiteral("StoreKill.ChildWritingUntilKilled"));
            child.set(kLogVar, file);
            child.set(kModeVar, QString::fromLatin1(mode));
            child.set(kSeedVar, QString::number(kill + 1));
            ASSERT_TRUE(child.start(20000));
            // It has written once; the kill lands anywhere in what follows.
            ASSERT_TRUE(child.says("writing", 30000, "the first write"));
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 120)(rng)));
            ASSERT_TRUE(child.kill(20000));
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.said();

            // The next writer puts the file back together from the journal the kill left.
            exec("select count(*) from sqlite_master");
            ASSERT_EQ(scalar("pragma integrity_check"), "ok");
            ASSERT_EQ(cache(), rebuiltCache());
            // Every batch whole: as many QSOs of it as its note says.
            for (const QString& r :
                 rows("select note, count(*) from logbook group by note having count(*) <> "
                      "cast(substr(note, instr(note, ' of ') + 4) as integer)"))
                ADD_FAILURE() << "half a batch in the file: " << r.toStdString();
            // Every QSO queued for Club Log with it.
            EXPECT_EQ(scalar("select count(*) from logbook where id not in (select id from aux)"), "0");
        }
        EXPECT_GT(scalar("select count(*) from logbook").toInt(), kKills / 2);
    }
}
