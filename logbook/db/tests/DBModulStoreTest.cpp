// Saving, updating, deleting and field updates of QSOs in a real log file.
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/tests/WatchingNotifier.h"
#include "logbook/db/DBModul_StatusCache.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace dbtest;

namespace {

class RecordingClublog : public DBModul::ClublogLink {
public:
    bool realTime = true;
    QStringList calls;
    QSO before, after;
    bool RealTime() const override { return realTime; }
    void NewFileUploadInit() override { calls << "NewFileUploadInit"; }
    void ModifyInit(const QSO& b, QSO& a) override {
        calls << "ModifyInit";
        before = b;
        after = a;
    }
    void DeletedUploadInit() override { calls << "DeletedUploadInit"; }
};

// Tells whether a message box came up while the log had a transaction open (a modal box runs a
// nested event loop, in which another handler could commit or close the connection).
class TransactionWatch : public WatchingNotifier {
public:
    int insideTransaction = 0;

protected:
    void watch() override {
        if (DBModul::DBase() && DBModul::DBase()->InTransaction()) ++insideTransaction;
    }
};

class StoreTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        loadCountries();
        makeLog();
        DBModul::SetMainWindow(&window);
    }
    QSO full() {
        QSO q = makeQso("DL1ABC", "DL", "20m", "CW", "2011-03-07 14:05:09");
        q.QRG = "14025.5";
        q.QSL = "W";
        q.LotWQSL = "S";
        q.eQSL = "R";
        q.State = "BY";
        q.note = "note";
        q.Locator = "JO62";
        q.Manager = "DL0MGR";
        q.QSLInDate = "2011-04-01";
        q.QSLOutDate = "2011-03-20";
        q.Iota = "EU-001";
        q.SatName = "AO-7";
        q.SatMode = "B";
        q.SatRxBand = "2m";
        q.Power = "100";
        q.Name = "Hans";
        q.QTH = "Berlin";
        q.County = "Mitte";
        q.QSLmsg = "tnx";
        q.Clublog = "X";
        q.ClAdif = "<eor>";
        q.dxcc->Cntry = "Germany";
        q.dxcc->Locator = "JO51";
        q.dxcc->Iota = "EU-042";
        return q;
    }
    FakeMainWindow window;
};

TEST_F(StoreTest, ASavedRowHoldsTheQsoColumnByColumn) {
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    EXPECT_EQ(
        rows("select * from logbook"),
        QStringList{
            "1|07-03-2011|1405|DL1ABC|20m|14025.5|CW|599|599|W|S|R|DL|14|28|Eu|BY|note|JO62|DL0MGR|"
            "2011-04-01|2011-03-20|2011-03-07 14:05:09|EU-001|AO-7|B|2m|100|230|Hans|Berlin|DL1|Mitte"});
    EXPECT_EQ(scalar("select typeof(cq) || typeof(dxccadif) from logbook"), "textinteger");
    RecordsSettings::current().DateFormat = "YMD";
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    EXPECT_EQ(scalar("select date from logbook where id=2"), "2011-03-07");
    // Empty fields, and a QSO without a country, are stored as empty text, never as NULL.
    QSO bare;
    bare.DateTime = "2011-03-08 10:00:00";
    ASSERT_TRUE(DBModul::SaveQSOtoLog(bare));
    QStringList nulls;
    for (const QString& c : DBModul::LogbookColumns())
        if (scalar("select " + c + " is null from logbook where datetime='2011-03-08 10:00:00'") != "0")
            nulls << c;
    EXPECT_TRUE(nulls.isEmpty()) << nulls.join(',').toStdString();
    EXPECT_EQ(scalar("select cq || '|' || itu || '|' || dxccadif || '|' || dxcc || '|' || note from logbook "
                     "where datetime='2011-03-08 10:00:00'"),
              "0|0|0||");
}

TEST_F(StoreTest, BulkSaveIsOneTransactionAndRollsBackWhole) {
    RecordingClublog clublog;
    DBModul::SetClublog(&clublog);
    EXPECT_TRUE(DBModul::SaveAllQSOsToLog({}));
    EXPECT_TRUE(clublog.calls.isEmpty());

    std::vector<QSO> qsos(3, full());
    qsos[1].Callsign = "DL2XYZ";
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(rows("select id, callsign from logbook order by id"),
              (QStringList{"1|DL1ABC", "2|DL2XYZ", "3|DL1ABC"}));
    EXPECT_EQ(rows("select * from aux"), (QStringList{"1|W||", "2|W||", "3|W||"}));
    EXPECT_EQ(clublog.calls, QStringList{"NewFileUploadInit"});

    // A QSO that cannot be inserted takes the whole import back with it.
    exec("create trigger NoSuchCall before insert on logbook when new.callsign='BAD' "
         "begin select raise(abort, 'refused'); end");
    qsos[2].Callsign = "BAD";
    EXPECT_FALSE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(scalar("select count(*) from logbook"), "3");
    EXPECT_EQ(scalar("select count(*) from aux"), "3");
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(notes->messages, QStringList{"Database error:\nrefused"});
    EXPECT_EQ(clublog.calls.size(), 1);
}

// A bulk save fills the change queue itself rather than through the insert trigger: the same rows,
// the trigger in place afterwards as it was, and no queue rows for a log without the trigger.
TEST_F(StoreTest, ABulkSaveQueuesItsRowsAsTheInsertTriggerDoes) {
    const QString trigger = "select sql from sqlite_master where name='QSO_New'";
    const QString before = scalar(trigger);
    ASSERT_NE(before, "<none>");
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    exec("insert into aux values(7, 'D', 'K1XX;20m;2010-01-01 00:00:00', '')"); // a queued deletion
    std::vector<QSO> qsos(3, full());
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(scalar(trigger), before);
    EXPECT_EQ(rows("select * from aux order by id"),
              (QStringList{"1|W||", "7|D|K1XX;20m;2010-01-01 00:00:00|", "8|W||", "9|W||", "10|W||"}));
    // The trigger still queues a single save.
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    EXPECT_EQ(scalar("select clublog from aux where id=11"), "W");

    exec("drop trigger QSO_New");
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(scalar("select count(*) from logbook"), "8");
    EXPECT_EQ(scalar("select count(*) from aux"), "6");
    EXPECT_EQ(scalar(trigger), "<none>");

    // A trigger of another text is left to do its own work.
    exec("create trigger QSO_New after insert on logbook begin insert into aux values(new.id,'N','',''); end");
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(rows("select clublog from aux where id > 14"), (QStringList{"N", "N", "N"}));
}

// A bulk save writes many rows per statement: over several full statements and a shorter last one,
// the rows, their types, the queue and the status cache are those of the QSOs saved one by one.
TEST_F(StoreTest, ABulkSaveOfManyRowsWritesWhatSingleSavesWrite) {
    const char* const bands[] = {"20m", "40m", "15m", "2m"};
    const char* const modes[] = {"CW", "SSB", "FT8"};
    std::vector<QSO> qsos;
    for (int i = 0; i < 437; ++i) {
        QSO q = full();
        q.Callsign = QStringLiteral("DL%1X%2").arg(i % 10).arg(i);
        q.Band = QString::fromLatin1(bands[i % 4]);
        q.Mode = QString::fromLatin1(modes[i % 3]);
        q.QSL = i % 5 ? QStringLiteral("R") : QStringLiteral("-");
        q.Name = i % 7 ? QStringLiteral("Jürgen %1").arg(i) : QString();
        q.State = i % 3 ? QString() : QStringLiteral("BY");
        q.dxcc->DXCC = i % 11 ? QStringLiteral("DL") : QStringLiteral("F");
        qsos.push_back(q);
    }
    const auto content = [&] {
        return rows("select *, typeof(cq), typeof(dxccadif), typeof(name) from logbook order by id") +
               rows("select * from aux order by id") + rows("select * from dxlist order by dxcc");
    };
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full())); // an earlier QSO: the new ids follow it
    const auto cacheSize = [] {
        EXPECT_TRUE(DBModul::OpenDB());
        const int pages = DBModul::DBase()->handle()->execAndGet("PRAGMA cache_size").getInt();
        DBModul::DBase()->Close();
        return pages;
    };
    const int cacheBefore = cacheSize();
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(cacheSize(), cacheBefore); // the save's larger page cache is given back
    const QStringList bulk = content();
    makeLog(QStringLiteral("OneByOne"));
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    for (const QSO& q : qsos)
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    EXPECT_EQ(bulk, content());
    EXPECT_EQ(scalar("select count(*) from logbook"), "438");
}

// A bulk save into a log without QSOs takes its status index down for the rows and builds it again
// after them, in the same transaction: the index stands afterwards with the file's own statement and
// answers the status probes; a save that fails leaves the index as it was; a log holding QSOs keeps
// its index throughout.
TEST_F(StoreTest, ABulkSaveIntoAnEmptyLogLeavesTheStatusIndexAsTheFileHadIt) {
    DBModul::PrepareStatusIndex();
    const QString index = "select sql from sqlite_master where name='StatusIdx'";
    const QString before = scalar(index);
    ASSERT_NE(before, "<none>");
    std::vector<QSO> qsos;
    for (const char* band : {"20m", "40m", "15m"}) {
        QSO q = full();
        q.Band = QString::fromLatin1(band);
        q.QSL = q.Band == "40m" ? QStringLiteral("R") : QStringLiteral("-");
        q.LotWQSL = q.Band == "15m" ? QStringLiteral("X") : QString();
        qsos.push_back(q);
    }

    exec("create trigger NoSuchCall before insert on logbook when new.band='15m' "
         "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(scalar(index), before);
    EXPECT_EQ(scalar("select count(*) from logbook"), "0");
    exec("drop trigger NoSuchCall");

    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(scalar(index), before);
    EXPECT_EQ(scalar("pragma integrity_check"), "ok");
    const QString status = DBModul::GetDXCCInfoString("DL");
    EXPECT_EQ(status, DBModul::GetDXCCInfo("DL"));
    EXPECT_EQ(status.count('W') + status.count('P') + status.count('L'), 3) << status.toStdString();
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(scalar(index), before);
    EXPECT_EQ(scalar("select count(*) from logbook indexed by StatusIdx where dxcc='DL'"), "6");
    EXPECT_TRUE(notes->messages.size() == 1 && notes->messages[0].endsWith("refused"))
        << notes->messages.join('|').toStdString();
}

// The status index of a bulk save into an empty log is sorted in several runs, on worker threads:
// it holds every row in the index's order, and the connection gets back its page cache, its
// spilling, its threads and its temporary storage as they were before the save.
TEST_F(StoreTest, AStatusIndexBuiltInSortedRunsHoldsEveryRowAndTheConnectionKeepsItsSettings) {
    DBModul::PrepareStatusIndex();
    const char* const keys[] = {"DL", "F", "G", "JA", "W", "VK", "EA"};
    const char* const bands[] = {"20m", "40m", "15m", "2m", "80m"};
    const char* const modes[] = {"CW", "SSB", "FT8"};
    const char* const letters[] = {"W", "S", "R", "X", "-"};
    std::vector<QSO> qsos;
    std::uint32_t mix = 12345;
    const auto pick = [&mix](auto& from) {
        mix = mix * 1103515245u + 12345u;
        return QString::fromLatin1(from[(mix >> 16) % std::size(from)]);
    };
    // Enough rows for several runs of SQLite's sort (a run holds at least 1 MiB), in an order that is not the index's.
    for (int i = 0; i < 40000; ++i) {
        QSO q = full();
        q.Callsign = QStringLiteral("DL%1X%2").arg(i % 10).arg(i);
        q.dxcc->DXCC = pick(keys);
        q.Band = pick(bands);
        q.Mode = pick(modes);
        q.QSL = pick(letters);
        q.LotWQSL = pick(letters);
        qsos.push_back(q);
    }
    const auto settings = [] {
        EXPECT_TRUE(DBModul::OpenDB());
        QStringList out;
        for (const char* pragma : {"PRAGMA cache_size", "PRAGMA cache_spill", "PRAGMA threads", "PRAGMA temp_store"})
            out << QString::fromUtf8(DBModul::DBase()->handle()->execAndGet(pragma).getText());
        DBModul::DBase()->Close();
        return out;
    };
    const QStringList before = settings();
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(scalar("pragma integrity_check"), "ok");
    const QStringList indexed =
        rows("select id from logbook indexed by StatusIdx where dxcc >= '' order by dxcc, band, mode, qsl, lotwqsl");
    EXPECT_EQ(indexed.size(), 40000);
    EXPECT_EQ(indexed, rows("select id from logbook not indexed order by dxcc, band, mode, qsl, lotwqsl, id"));
    EXPECT_EQ(notes->messages, QStringList());
}

// A long batch written through a connection of another thread's (an import's writer): when the
// window's connection waits for the log meanwhile (a QSO the operator saves), the batch commits
// after its first portion, and the window's save gets in, whole. The writer waits in its check
// until the window waits, so the window's save meets the batch in its transaction.
TEST_F(StoreTest, ABatchOfAnotherThreadEndsItsTransactionWhenTheWindowWaitsForTheLog) {
    std::vector<QSO> qsos;
    for (int i = 0; i < 3 * int(DBModul::kPortionQSOs); ++i)
        qsos.push_back(makeQso(QStringLiteral("DL%1ABC").arg(i % 10), "DL", "20m", "CW",
                               QDateTime(QDate(2012, 1, 1), QTime(0, 0)).addSecs(i).toString("yyyy-MM-dd hh:mm:ss")));
    const DBModul::SaveState snapshot = DBModul::SaveState::snapshot();
    const QString file = DBModul::DBase()->file();
    std::atomic<bool> inside{false};
    int asked = 0;
    DBModul::BatchSave r;
    std::thread writer([&] {
        DBModul::LogDatabase own(file);
        r = DBModul::SaveQSOBatch(own, qsos.data(), qsos.size(), snapshot, [&] {
            ++asked;
            inside = true;
            for (int k = 0; k < 2000 && !DBModul::LogDatabase::SomeoneWaited(50); ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return DBModul::LogDatabase::SomeoneWaited(50);
        });
    });
    for (int k = 0; k < 2000 && !inside; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool saved = DBModul::SaveQSOtoLog(makeQso("DL9WIN", "DL", "40m", "SSB", "2013-01-01 10:00:00"));
    writer.join();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(r.logFailed);
    EXPECT_EQ(r.handled, DBModul::kPortionQSOs);
    EXPECT_EQ(r.stored, DBModul::kPortionQSOs);
    EXPECT_EQ(scalar("select count(*) from logbook"), QString::number(DBModul::kPortionQSOs + 1));
    EXPECT_EQ(scalar("select callsign from logbook order by id desc limit 1"), "DL9WIN");
    // The batch's countries and the window's QSO are both in the status.
    EXPECT_EQ(scalar("select count(*) from logbook where dxcc = 'DL'"), QString::number(DBModul::kPortionQSOs + 1));
    const auto before = cache();
    DBModul::RenewDX();
    EXPECT_EQ(cache(), before);
}

// Another connection writing as an import's batch writes, beside the window's save: it holds the
// log's write lock, lets it go when the window waits for it, and asks for it again at once, without
// a pause between its tries, so that it has it the moment the window's save lets it go, and holds
// it 100 ms. Five rounds: the save waits for the lock and is stored, with no message, and the
// writer's rows are stored too.
TEST_F(StoreTest, TheWindowsSaveWaitsForAnotherWritersLock) {
    using namespace std::chrono_literals;
    const std::string file = QFile::encodeName(DBModul::DBase()->file()).toStdString();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> holding{false}, saveEnded{false};
        int retaken = 0;
        std::thread writer([&] {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(h);
                holding = true;
                return;
            }
            const auto exec = [&](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
            const auto write = [&] {
                return exec("BEGIN IMMEDIATE") == SQLITE_OK &&
                       exec("insert into logbook(callsign, datetime) values('DL7BAT', '2014-01-01 00:00:00')") ==
                           SQLITE_OK;
            };
            // At most 10 s, a look every `pause`.
            const auto until = [](std::chrono::microseconds pause, const std::function<bool()>& done) {
                for (auto k = 10s / pause; k > 0 && !done(); --k)
                    std::this_thread::sleep_for(pause);
            };
            const bool first = write();
            holding = true;
            if (first) {
                until(1ms, [] { return DBModul::LogDatabase::SomeoneWaited(50); });
                sqlite3_busy_timeout(h, 2000);
                exec("COMMIT");
                sqlite3_busy_timeout(h, 0);
            }
            // As soon as the window holds the lock, the writer asks for it again without a pause
            // between its tries, and so has it the moment the window lets it go.
            until(20us, [&] {
                if (saveEnded) return true;
                if (exec("BEGIN IMMEDIATE") != SQLITE_OK) return true;
                exec("ROLLBACK");
                return false;
            });
            sqlite3_busy_handler(
                h, [](void*, int tries) { return tries < 10000000 ? (std::this_thread::yield(), 1) : 0; }, nullptr);
            if (write()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (exec("COMMIT") == SQLITE_OK) ++retaken;
            }
            sqlite3_close(h);
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool saved = DBModul::SaveQSOtoLog(makeQso("DL9WIN", "DL", "40m", "SSB", "2013-01-01 10:00:00"));
        saveEnded = true;
        writer.join();
        EXPECT_TRUE(saved);
        EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
        EXPECT_EQ(retaken, 1);
        EXPECT_EQ(scalar("select count(*) from logbook where callsign = 'DL9WIN'"), QString::number(round + 1));
        EXPECT_EQ(scalar("select count(*) from logbook where callsign = 'DL7BAT'"), QString::number(2 * round + 2));
        if (HasFailure()) break;
    }
}

TEST_F(StoreTest, AFailedSaveIsReportedToTheCaller) {
    exec("create trigger Refuse before insert on logbook begin select raise(abort, 'disk says no'); end");
    EXPECT_FALSE(DBModul::SaveQSOtoLog(full()));
    EXPECT_EQ(notes->messages, QStringList{"Database error:\ndisk says no"});
    EXPECT_EQ(scalar("select count(*) from logbook"), "0");
}

TEST_F(StoreTest, TheUpdateKeepsQslDatesAndLetterCaseOfTheConditionalColumns) {
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    QSO e = full();
    e.Callsign = "dl1abc";
    e.Band = "20M";
    e.Mode = "cw";
    e.QSL = "w";
    e.LotWQSL = "s";
    e.note = "NOTE";
    e.Name = "HANS";
    e.QSLInDate = "";
    e.QSLOutDate = "2099-01-01";
    e.dxcc->ITU = 29;
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(
        rows(
            "select callsign, band, mode, qsl, lotwqsl, note, name, qslindate, qsloutdate, itu from logbook"),
        QStringList{"DL1ABC|20m|CW|W|S|NOTE|HANS|2011-04-01|2011-03-20|29"});

    // An edit of an uploaded QSO always leaves it modified: datetime and dxccadif are always written.
    DBModul::PrepareQueueTriggers();
    exec("update aux set clublog='X'");
    e.note = "only the note";
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(scalar("select clublog from aux"), "M");

    EXPECT_FALSE(DBModul::UpdateQSOinLog(42, e)); // no such row: nothing written, nothing shown
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(StoreTest, TheUpdateReportsItsFormerAndNewStateToClublog) {
    RecordingClublog clublog;
    DBModul::SetClublog(&clublog);
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    QSO e = full();
    e.Callsign = "F5ABC";
    e.dxcc->DXCC = "F";
    e.dxcc->ADIF = 227;
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(clublog.calls, QStringList{"ModifyInit"});
    EXPECT_EQ(clublog.before.Callsign, "DL1ABC");
    EXPECT_EQ(clublog.before.DateTime, "2011-03-07 14:05:09");
    EXPECT_EQ(clublog.before.dxcc->ADIF, 230);
    EXPECT_EQ(clublog.after.id, 1);
    EXPECT_EQ(e.note, "");
    EXPECT_EQ(e.id, 1);
}

TEST_F(StoreTest, DeletingAsksAndRefreshesCountryAndList) {
    RecordingClublog clublog;
    DBModul::SetClublog(&clublog);
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    DBModul::UpdateDX("DL");

    notes->answers.push_back(1); // Cancel
    EXPECT_FALSE(DBModul::DeleteQSO(1));
    EXPECT_EQ(scalar("select count(*) from logbook"), "1");
    EXPECT_TRUE(clublog.calls.isEmpty());
    ASSERT_EQ(notes->questions.size(), 1u);
    EXPECT_EQ(notes->questions[0].text, "Do you really want to delete the selected QSO?");
    EXPECT_EQ(notes->questions[0].buttons, (QStringList{"OK", "Cancel"}));

    EXPECT_TRUE(DBModul::DeleteQSO(1));
    EXPECT_EQ(scalar("select count(*) from logbook"), "0");
    EXPECT_EQ(cache(), QStringList{});
    EXPECT_EQ(window.statistic, "0 QSOs in log, 0 are shown");
    EXPECT_EQ(clublog.calls, QStringList{"DeletedUploadInit"});
}

TEST_F(StoreTest, AListDeletionIsAllOrNothing) {
    for (const char* call : {"DL1AAA", "F1BBB", "DL3CCC"}) {
        QSO q = makeQso(call, call[0] == 'F' ? "F" : "DL", "20m", "CW");
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
        DBModul::UpdateDX(q.dxcc->DXCC);
    }
    exec("create trigger KeepThird before delete on logbook when old.id=3 begin select raise(abort, 'kept'); "
         "end");
    EXPECT_FALSE(DBModul::DeleteQSOs({1, 2, 3}, {"DL", "F"}));
    EXPECT_EQ(scalar("select count(*) from logbook"), "3");
    EXPECT_EQ(window.statistic, "3 QSOs in log, 3 are shown");
    EXPECT_EQ(cache(), rebuiltCache());

    exec("drop trigger KeepThird");
    // The caller forgot F: the store refreshes the countries of what it deleted all the same.
    EXPECT_TRUE(DBModul::DeleteQSOs({1, 2, 99}, {"DL"}));
    EXPECT_EQ(rows("select id from logbook"), QStringList{"3"});
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_TRUE(DBModul::DeleteQSOs({}, {}));
}

TEST_F(StoreTest, NoMessageWaitsInsideAnOpenTransaction) {
    TransactionWatch watch;
    Notifier::install(&watch);
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    exec("create trigger NoWrites before update on logbook begin select raise(abort, 'no'); end");
    exec("create trigger NoDeletes before delete on logbook begin select raise(abort, 'no'); end");
    exec("create trigger NoInserts before insert on logbook begin select raise(abort, 'no'); end");
    QSO e = full();
    EXPECT_FALSE(DBModul::SaveQSOtoLog(e));
    EXPECT_FALSE(DBModul::SaveAllQSOsToLog({e, e}));
    EXPECT_FALSE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_FALSE(DBModul::UpdateField("note", 1, "x"));
    EXPECT_FALSE(DBModul::DeleteQSO(1));
    EXPECT_FALSE(DBModul::DeleteQSOs({1}, {}));
    DBModul::ReNewDate();
    EXPECT_EQ(watch.messages.size(), 7);
    EXPECT_EQ(watch.insideTransaction, 0);
    Notifier::install(&notes.notifier);
}

TEST_F(StoreTest, UpdateFieldTakesOnlyColumnsOfTheTable) {
    ASSERT_TRUE(DBModul::SaveQSOtoLog(full()));
    EXPECT_TRUE(DBModul::UpdateField("qslindate", 1, "2012-01-01"));
    EXPECT_TRUE(DBModul::UpdateField("NOTE", 1, "it's fine"));
    EXPECT_EQ(scalar("select qslindate || '/' || note from logbook"), "2012-01-01/it's fine");
    for (const char* column : {"id", "note=1, qsl", "nosuchcolumn", ""})
        EXPECT_FALSE(DBModul::UpdateField(column, 1, "x")) << column;
    EXPECT_FALSE(DBModul::UpdateField("note", 77, "x"));
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(StoreTest, LastBandComesFromTheLatestQsoAndDatesFollowTheFormat) {
    DBModul::SetLastBand(); // empty log: the form stays
    EXPECT_TRUE(window.fieldWrites.empty());
    QSO a = makeQso("DL1AAA", "DL", "20m", "CW", "2011-03-07 14:05:00");
    a.QRG = "14010";
    QSO b = makeQso("DL2BBB", "DL", "40m", "SSB", "2010-01-01 00:00:00");
    b.QRG = "7080";
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog({a, b}));
    DBModul::SetLastBand();
    using F = FakeMainWindow::Field;
    ASSERT_EQ(window.fieldWrites.size(), 2u);
    EXPECT_EQ(window.fieldWrites[0], std::make_pair(F::EditQRG, QString("14010")));
    EXPECT_EQ(window.fieldWrites[1], std::make_pair(F::EditMode, QString("CW")));

    RecordsSettings::current().DateFormat = "YMD";
    DBModul::ReNewDate();
    EXPECT_EQ(rows("select date, time from logbook order by id"),
              (QStringList{"2011-03-07|1405", "2010-01-01|0000"}));
    EXPECT_EQ(window.statistic, "2 QSOs in log, 2 are shown");

    DBModul::ClearDBase();
    window.statistic.clear();
    DBModul::ReNewDate(); // without a log it still refreshes the list
    EXPECT_EQ(window.statistic, "0 QSOs in log, 2 are shown");
}

} // namespace
