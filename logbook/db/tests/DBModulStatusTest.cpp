// The country status strings, the cache in `dxlist` and the recount, against a real log file.
#include "logbook/db/DBModul_Recount.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/db/DBModul_StatusRenewal.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/db/tests/DbTestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "testing/RunLoop.h"
#include "testing/ShortWait.h"
#include "testing/TickGapWatch.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace dbtest;

namespace {

class StatusTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        loadCountries();
        makeLog();
    }
    void save(const QString& call, const QString& key, const QString& band, const QString& mode,
              const QString& qsl = {}, const QString& lotw = {}, const QString& eqsl = {}) {
        QSO q = makeQso(call, key, band, mode);
        q.QSL = qsl;
        q.LotWQSL = lotw;
        q.eQSL = eqsl;
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
        DBModul::UpdateDX(key);
    }
    void TearDown() override {
        DBModul::Recount::SetObserver(nullptr);
        DBModul::StatusRenewal::SetCountryObserver(nullptr);
        DbTest::TearDown();
    }
    // How many operations left the country status cache marked unsure on the log.
    QString marks() { return scalar("select count(*) from prefs where entry like 'statuscacheunsure-%'"); }
    // A recount as the recount window starts it, waited for on the event loop (at most 60 s)
    // until its changes are listed.
    bool recount(bool keepZones, DBModul::RecountView* view) {
        bool ended = false;
        if (!DBModul::ReCalcAllDXCCs(keepZones, view, &owner, [&] { ended = true; })) return false;
        return RunLoop::until([&] { return ended && !DBModul::Recount::of(&owner).running(); }, 60000);
    }
    // Holds the recount's thread at `step` until `until` holds or its stop is asked (at most 10 s);
    // `reached` counts the times it got there.
    void holdAt(DBModul::Recount::Step step, std::function<bool()> until = {}) {
        DBModul::Recount::SetObserver(
            [this, step, until](DBModul::Recount::Step s, std::size_t, const std::atomic<bool>& stopping) {
                if (s != step) return;
                ++reached;
                offThread = offThread && QThread::currentThread() != qApp->thread();
                for (int ms = 0; ms < 10000 && !stopping && !(until && until()); ms += 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            });
    }
    // A log of a few thousand QSOs under wrong countries, the zones of some changed by hand.
    static void fillWrongly(std::vector<QSO>& qsos) {
        const char* calls[] = {"DL1AAA", "F5ABC", "G4XYZ", "W1AW", "JA1XYZ", "VK2ABC", "XX9XX"};
        const char* keys[] = {"F", "DL", "VK", "K", "JA", "G"};
        const char* bands[] = {"20m", "40m", "6m", "2m", "11m"};
        for (int i = 0; i < 3 * DBModul::Recount::kSliceRows / 2; ++i) {
            QSO q = makeQso(calls[i % 7], keys[i % 6], bands[i % 5], i % 4 ? "CW" : "SSB",
                            QStringLiteral("2011-03-%1 14:05:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
            q.QSL = i % 9 ? "" : "R";
            q.LotWQSL = i % 11 ? "" : "X";
            qsos.push_back(q);
        }
    }
    QObject owner; // the recount window, as far as the recount sees it
    std::atomic<int> reached{0};
    std::atomic<bool> offThread{true};

    static QString cells(const QString& s, const QList<int>& positions) {
        QString out;
        for (int p : positions)
            out += s.mid(p - 1, 1);
        return out;
    }
};

// One row of the recount sheet's state, as a test reads it.
class Sheet : public DBModul::RecountView {
public:
    QStringList labels;
    int maximum = 1, value = 0;
    bool progressVisible = true, hint = false, startEnabled = true, breakSet = false;
    QString caption = "Start";
    QStringList changes;
    std::function<void(Sheet&)> onValue;

    void SetLabel(const QString& t) override { labels << t; }
    void SetProgressMaximum(int m) override { maximum = m; }
    void SetProgressValue(int v) override {
        value = v;
        if (onValue) onValue(*this);
    }
    int ProgressValue() const override { return value; }
    void SetProgressVisible(bool v) override { progressVisible = v; }
    void SetCancelHintVisible(bool v) override { hint = v; }
    void SetStartEnabled(bool e) override { startEnabled = e; }
    void SetStartCaption(const QString& c) override { caption = c; }
    void AddChange(const QString& call, const QString& o, const QString& n) override {
        changes << call + '|' + o + '|' + n;
    }
    bool BreakSet() const override { return breakSet; }
    void ClearBreak() override { breakSet = false; }
};

TEST_F(StatusTest, TheStatusStringOfTheExampleCountry) {
    save("DL1AAA", "DL", "40m", "CW", "S", "W");
    save("DL1AAA", "DL", "40m", "RTTY", "X", "X");
    save("DL2BBB", "DL", "20m", "SSB", "R");
    save("DL3CCC", "DL", "20m", "USB", "", "X");
    save("DL4DDD", "DL", "6m", "PSK31", "", "X");
    save("DL5EEE", "DL", "2m", "FM");
    save("DL6FFF", "DL", "23cm", "CW", "R");
    const QString s = DBModul::GetDXCCInfoString("DL");
    ASSERT_EQ(s.size(), 48);
    QString expected;
    for (int p = 1; p <= 48; ++p) {
        const QMap<int, char> set{{9, 'W'}, {10, 'X'}, {19, 'X'}, {38, 'L'}, {43, 'W'}};
        expected += p % 4 == 0 ? QChar(' ') : QChar(set.value(p, '.'));
    }
    EXPECT_EQ(s, expected);
    EXPECT_EQ(DBModul::GetDXCCInfo("DL"), expected);
    EXPECT_EQ(scalar("select dxccadif from dxlist where dxcc='DL'"), "230");
    EXPECT_EQ(DBModul::GetCallInfoString("DL1AAA"), QString("... ... WX. ") + QString("... ").repeated(9));
}

TEST_F(StatusTest, LettersModesAndBandsAsTheCellsCountThem) {
    struct Case {
        const char *band, *mode, *qsl, *lotw, *eqsl;
        int position;
        char letter;
    } cases[] = {
        {"20m", "CW", "x", "", "", 17, 'P'},  // lower-case paper letter
        {"20m", "usb", "", "", "", 19, 'W'},  // lower-case phone mode
        {"15m", "", "r", "", "", 26, 'P'},    // empty mode is digital
        {"10m", "SSB", "", "", "X", 35, 'W'}, // eQSL does not confirm
        {"80m", "CW", "", "x", "", 5, 'L'},   // LoTW letter in any case
    };
    for (const Case& c : cases)
        save("F1ABC", "F", c.band, c.mode, c.qsl, c.lotw, c.eqsl);
    save("F1ABC", "F", "11m", "CW", "X", "X"); // no band: left out
    const QString s = DBModul::GetDXCCInfo("F");
    ASSERT_EQ(s.size(), 48);
    for (const Case& c : cases)
        EXPECT_EQ(s[c.position - 1], QChar(c.letter)) << c.band << ' ' << c.mode;
    EXPECT_EQ(s.count('.'), 36 - 5);
}

TEST_F(StatusTest, CountriesWithoutCountingQsosAndKeysThatGetNoRow) {
    save("G1ABC", "G", "23cm", "CW", "R");
    EXPECT_EQ(DBModul::GetDXCCInfo("G"), QString("... ").repeated(12));
    EXPECT_EQ(DBModul::GetDXCCInfo("JA"), "");
    EXPECT_EQ(DBModul::GetDXCCInfoString("JA"), "");
    EXPECT_EQ(DBModul::GetCallInfoString("NOBODY"), "");
    save("XX1X", "??", "20m", "CW");
    save("ZZ1Z", "", "20m", "CW");
    save("QQ1Q", "QQ", "20m", "CW"); // unknown to the country list
    EXPECT_EQ(rows("select dxcc, dxccadif from dxlist order by dxcc"), (QStringList{"G|223", "QQ|0"}));
}

TEST_F(StatusTest, SavesEditsAndDeletionsKeepTheCacheEqualToARebuild) {
    save("DL1AAA", "DL", "20m", "CW");
    save("DL2BBB", "DL", "40m", "SSB", "R");
    save("F1ABC", "F", "20m", "CW", "", "X");
    EXPECT_EQ(cache(), rebuiltCache());

    // Edits of call (and with it country), band, mode and only the note.
    QSO e = makeQso("F5XYZ", "F", "20m", "CW");
    e.dxcc->ADIF = 227;
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(cache(), rebuiltCache());
    e.Band = "15m";
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(cache(), rebuiltCache());
    e.Mode = "RTTY";
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(cache(), rebuiltCache());
    e.note = "just a note";
    ASSERT_TRUE(DBModul::UpdateQSOinLog(1, e));
    EXPECT_EQ(cache(), rebuiltCache());

    // The last QSO of DL goes with its row.
    ASSERT_TRUE(DBModul::DeleteQSO(2));
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(DBModul::GetDXCCInfo("DL"), "");
    ASSERT_TRUE(DBModul::DeleteQSOs({1}, {}));
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(cache().size(), 1);
}

// An edit merges the changed row into the cached status when it only adds to what the row
// counted, and decides the cells it took something from anew from the rows left there: either way
// the cache is what a full count gives, with the status index of an opened log and without it.
class EditStatusTest : public StatusTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        if (GetParam()) DBModul::PrepareStatusIndex();
        ASSERT_EQ(scalar("select count(*) from sqlite_master where name='StatusIdx'"), GetParam() ? "1" : "0");
    }
};

INSTANTIATE_TEST_SUITE_P(Index, EditStatusTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithIndex" : "WithoutIndex"; });

TEST_P(EditStatusTest, EditsKeepTheCacheEqualToAFullCount) {
    std::map<qint64, QSO> log;
    auto add = [&](qint64 id, const char* call, const char* key, const char* band, const char* mode,
                   const char* qsl = "", const char* lotw = "") {
        QSO q = makeQso(call, key, band, mode);
        q.QSL = qsl;
        q.LotWQSL = lotw;
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
        log[id] = q;
    };
    add(1, "DL1AAA", "DL", "20m", "CW");
    add(2, "DL2BBB", "DL", "20m", "CW", "R");
    add(3, "DL3CCC", "DL", "40m", "SSB");
    add(4, "F1ABC", "F", "20m", "CW", "", "X");
    add(5, "DL4DDD", "DL", "11m", "CW");
    add(6, "DL5EEE", "DL", "10m", "CW", "R", "X");
    add(7, "DL6FFF", "DL", "10m", "CW", "x");
    add(8, "G1ABC", "G", "80m", "RTTY", "", "X");
    add(9, "G2ABC", "G", "80m", "PSK31");
    add(10, "G3ABC", "G", "80m", "PSK31", "R");
    ASSERT_EQ(cache(), rebuiltCache());
    const struct {
        const char* what;
        qint64 id;
        std::function<void(QSO&)> edit;
        const char* before; // run on the file first, or nullptr
    } edits[] = {
        {"a LoTW confirmation added", 1, [](QSO& q) { q.LotWQSL = "X"; }, nullptr},
        {"a LoTW confirmation taken away", 1, [](QSO& q) { q.LotWQSL = ""; }, nullptr},
        {"the cell's only paper confirmation taken away", 2, [](QSO& q) { q.QSL = ""; }, nullptr},
        {"lower-case letters added", 2, [](QSO& q) { q.QSL = "r", q.LotWQSL = "x"; }, nullptr},
        {"a letter that confirms nothing", 2, [](QSO& q) { q.QSL = "S"; }, nullptr},
        {"the band's letter case only", 3, [](QSO& q) { q.Band = "40M"; }, nullptr},
        {"the band changed", 3, [](QSO& q) { q.Band = "15m"; }, nullptr},
        {"a mode of the same class", 3, [](QSO& q) { q.Mode = "USB"; }, nullptr},
        {"a mode of another class", 3, [](QSO& q) { q.Mode = "RTTY"; }, nullptr},
        {"from a band off the table onto it", 5, [](QSO& q) { q.Band = "6m", q.QSL = "R"; }, nullptr},
        {"onto a band off the table", 5, [](QSO& q) { q.Band = "11m"; }, nullptr},
        {"the country changed", 1, [](QSO& q) { q.dxcc->DXCC = "F", q.LotWQSL = "X"; }, nullptr},
        {"the country changed back", 1, [](QSO& q) { q.dxcc->DXCC = "DL"; }, nullptr},
        {"only the note", 4, [](QSO& q) { q.note = "a note"; }, nullptr},
        {"an addition to a cached text that is no status",
         4,
         [](QSO& q) { q.QSL = "X"; },
         "update dxlist set info='junk' where dxcc='F'"},
        {"an addition to a missing cached status",
         3,
         [](QSO& q) { q.QSL = "X"; },
         "delete from dxlist where dxcc='DL'"},
        {"paper taken from one of two confirming QSOs", 6, [](QSO& q) { q.QSL = ""; }, nullptr},
        {"LoTW taken from the cell's only LoTW QSO", 6, [](QSO& q) { q.LotWQSL = "W"; }, nullptr},
        {"a band changed away from a cell another QSO keeps", 7, [](QSO& q) { q.Band = "12m"; }, nullptr},
        {"a mode class changed away from a cell a NULL mode keeps",
         9,
         [](QSO& q) { q.Mode = "CW"; },
         "update logbook set mode=null where id=8"},
        {"the NULL mode's cell emptied", 8, [](QSO& q) { q.Band = "30m"; }, nullptr},
        {"a removal from a cached text that is no status",
         10,
         [](QSO& q) { q.QSL = ""; },
         "update dxlist set info='junk' where dxcc='G'"},
        {"a removal from a missing cached status", 7, [](QSO& q) { q.QSL = ""; },
         "delete from dxlist where dxcc='DL'"},
        {"into a country without QSOs", 10, [](QSO& q) { q.dxcc->DXCC = "JA"; }, nullptr},
        {"into a country with QSOs but no cached status", 9, [](QSO& q) { q.dxcc->DXCC = "F"; },
         "delete from dxlist where dxcc='F'"},
        {"a country's last counted QSO off the table", 10, [](QSO& q) { q.Band = "11m"; }, nullptr},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        if (e.before) exec(e.before);
        QSO& q = log[e.id];
        e.edit(q);
        ASSERT_TRUE(DBModul::UpdateQSOinLog(e.id, q));
        EXPECT_EQ(cache(), rebuiltCache());
        EXPECT_EQ(countedByStore(), rebuiltCache());
    }
    EXPECT_EQ(DBModul::GetDXCCInfo("DL").mid(16, 3), "L..");
    // The deletion of one of two QSOs of a cell, then of the other.
    ASSERT_TRUE(DBModul::DeleteQSO(2));
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(DBModul::GetDXCCInfo("DL").mid(16, 3), "L..");
    ASSERT_TRUE(DBModul::DeleteQSO(1));
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(DBModul::GetDXCCInfo("DL").mid(16, 3), "...");

    // Changes and deletions by the other ways into the log.
    const struct {
        const char* what;
        std::function<bool()> run;
        const char* before;
    } others[] = {
        {"one column, a confirmation taken away", [] { return DBModul::UpdateField("lotwqsl", 6, ""); }, nullptr},
        {"one column, the band off the table", [] { return DBModul::UpdateField("band", 7, "11m"); }, nullptr},
        {"one column, the mode", [] { return DBModul::UpdateField("mode", 8, "SSB"); }, nullptr},
        {"the country resolved again",
         [] {
             DBModul::UpdateDXCC(6, false);
             return true;
         },
         "update logbook set callsign='F6ABC' where id=6"},
        {"a deletion over several countries and cells", [] { return DBModul::DeleteQSOs({3, 7, 8}, {"DL"}); },
         nullptr},
        {"a deletion whose country has no usable cached status", [] { return DBModul::DeleteQSOs({4}, {}); },
         "update dxlist set info='junk' where dxcc='F'"},
        {"the last QSOs of their countries", [] { return DBModul::DeleteQSOs({5, 6, 9, 10}, {}); }, nullptr},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        if (o.before) exec(o.before);
        ASSERT_TRUE(o.run());
        EXPECT_EQ(cache(), rebuiltCache());
        EXPECT_EQ(countedByStore(), rebuiltCache());
    }
    EXPECT_TRUE(cache().isEmpty());
}

// A save merges its QSOs into the cached status of their countries; the result is what counting
// the country's QSOs gives, for single and bulk saves, lower-case letters, bands outside the
// table, and countries whose cached status is missing or is no status text.
TEST_F(StatusTest, SavesMergeIntoTheCachedStatusAsACountGivesIt) {
    struct Step {
        const char* what;
        std::vector<QSO> qsos;
        const char* before; // run on the file first, or nullptr
    };
    auto q = [](const char* call, const char* key, const char* band, const char* mode, const char* qsl = "",
                const char* lotw = "") {
        QSO x = makeQso(call, key, band, mode);
        x.QSL = qsl;
        x.LotWQSL = lotw;
        return x;
    };
    const Step steps[] = {
        {"first QSO of a country", {q("DL1A", "DL", "20m", "CW")}, nullptr},
        {"paper confirmation in lower case", {q("DL1A", "DL", "20m", "CW", "r")}, nullptr},
        {"LoTW beside paper", {q("DL2B", "DL", "20m", "CW", "", "x")}, nullptr},
        {"band outside the table first", {q("G1A", "G", "23cm", "CW", "R")}, nullptr},
        {"then one inside", {q("G1A", "G", "40m", "SSB")}, nullptr},
        {"bulk over several countries",
         {q("F1A", "F", "80m", "RTTY"), q("DL3C", "DL", "40m", "FT8", "X"), q("F2B", "F", "80m", "CW", "", "X"),
          q("G2B", "G", "40m", "SSB", "", "X")},
         nullptr},
        {"a country whose cached row went", {q("DL4D", "DL", "6m", "CW")}, "delete from dxlist where dxcc='DL'"},
        {"a cached text that is no status", {q("F3C", "F", "10m", "SSB")},
         "update dxlist set info='garbage' where dxcc='F'"},
        {"bulk into a country with QSOs but no row",
         {q("G3C", "G", "2m", "FM"), q("G4D", "G", "2m", "FM", "X")},
         "delete from dxlist where dxcc='G'"},
    };
    for (const Step& step : steps) {
        if (step.before) exec(step.before);
        if (step.qsos.size() == 1)
            ASSERT_TRUE(DBModul::SaveQSOtoLog(step.qsos.front())) << step.what;
        else
            ASSERT_TRUE(DBModul::SaveAllQSOsToLog(step.qsos)) << step.what;
        EXPECT_EQ(cache(), rebuiltCache()) << step.what;
    }
    EXPECT_EQ(rows("select dxcc, dxccadif from dxlist order by dxcc"), (QStringList{"DL|230", "F|227", "G|223"}));
}

TEST_F(StatusTest, UpdateDXCCRewritesOnlyWhatDiffers) {
    DBModul::PrepareQueueTriggers();
    save("DL1AAA", "DL", "20m", "CW");
    exec("update logbook set cq='99'");
    exec("update aux set clublog='X'");
    DBModul::UpdateDXCC(1, false); // differs only in the zone: left alone
    EXPECT_EQ(scalar("select cq from logbook"), "99");
    DBModul::UpdateDXCC(1, true);
    EXPECT_EQ(scalar("select cq || '/' || itu from logbook"), "14/28");

    // A wrong country is resolved again; both countries are refreshed; the queue is not touched.
    exec("update logbook set dxcc='F', dxccadif=227");
    exec("insert into dxlist values('F', 'stale', 227)");
    exec("update aux set clublog='X'");
    DBModul::UpdateDXCC(1, false);
    EXPECT_EQ(scalar("select dxcc || '/' || dxccadif from logbook"), "DL/230");
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(scalar("select clublog from aux"), "X");
    EXPECT_EQ(rows("select name from sqlite_master where name='QSO_Modified'"), QStringList{"QSO_Modified"});
}

TEST_F(StatusTest, RecountRebuildsCountriesAndTheWholeCache) {
    DBModul::PrepareQueueTriggers();
    save("DL1AAA", "F", "20m", "CW"); // stored under a wrong country
    save("W1AW", "K", "40m", "SSB", "R");
    save("JA1XYZ", "JA", "20m", "CW");
    exec("update logbook set cq='1', itu='2', cnt='zz' where callsign='JA1XYZ'");
    exec("update aux set clublog='X'");
    exec("insert into dxlist values('VK', 'stale', 150)");

    Sheet sheet;
    ASSERT_TRUE(recount(true, &sheet));
    EXPECT_EQ(sheet.changes, QStringList{"DL1AAA|F|DL"});
    EXPECT_EQ(scalar("select dxcc || dxccadif || cnt || cq from logbook where id=1"), "DL230Eu14");
    EXPECT_EQ(scalar("select cnt || cq || itu from logbook where id=3"), "As12"); // zones kept
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(sheet.labels.first(), "3 QSOs to process...");
    EXPECT_EQ(sheet.labels.last(), "Done");
    EXPECT_FALSE(sheet.progressVisible);
    EXPECT_FALSE(sheet.hint);
    EXPECT_TRUE(sheet.startEnabled);
    EXPECT_EQ(sheet.caption, "Close");
    EXPECT_EQ(scalar("select group_concat(distinct clublog) from aux"), "X");

    ASSERT_TRUE(recount(false, nullptr));
    EXPECT_EQ(scalar("select cq || itu from logbook where id=3"), "2545");
    EXPECT_EQ(rows("select name from sqlite_master where name='QSO_Modified'"), QStringList{"QSO_Modified"});
}

// A cancel while the recount's thread is held after its first slice (more QSOs to read: the
// sheet's cancel request, read when the first progress arrives) and inside its write (the QSOs
// rewritten, the cache not yet: the window's cancel): either way the log and the cache stay as
// they were.
TEST_F(StatusTest, ACancelledRecountLeavesLogAndCacheAsTheyWere) {
    std::vector<QSO> qsos;
    for (int i = 0; i < DBModul::Recount::kSliceRows + 10; ++i)
        qsos.push_back(makeQso(i % 2 ? "DL1AAA" : "DL2BBB", "F", i % 3 ? "20m" : "40m", "CW"));
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    const QStringList before = cache();
    for (const DBModul::Recount::Step step :
         {DBModul::Recount::Step::Resolved, DBModul::Recount::Step::Writing}) {
        SCOPED_TRACE(int(step));
        reached = 0;
        holdAt(step);
        Sheet sheet;
        QTimer poll;
        if (step == DBModul::Recount::Step::Resolved) {
            sheet.onValue = [](Sheet& s) { s.breakSet = true; };
        } else {
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (reached) DBModul::Recount::of(&owner).cancel();
            });
            poll.start(1);
        }
        ASSERT_TRUE(recount(false, &sheet));
        EXPECT_EQ(reached, 1);
        EXPECT_EQ(sheet.labels.last(), "Terminated");
        EXPECT_EQ(sheet.maximum, 1);
        EXPECT_EQ(sheet.caption, "Close");
        EXPECT_TRUE(sheet.changes.isEmpty());
        EXPECT_EQ(cache(), before);
        EXPECT_EQ(scalar("select group_concat(distinct dxcc) from logbook"), "F");
        EXPECT_EQ(rows("select name from sqlite_master where name='QSO_Modified'"),
                  QStringList{"QSO_Modified"});
    }
}

// A QSO saved while the recount writes, its first slice holding the log's write lock: the slice
// commits as soon as the window waits, so the save is stored within a short wait and the window's
// loop turns while the write goes on. Then either the recount ends (the cache a count of the rows,
// its mark gone), or a cancel inside its next slice cuts it: the slice committed keeps its QSO's
// new country, the one cut off is rolled back, and the program's renewal counts the cache again
// at once, the mark left for the next opening to count every status again.
TEST_F(StatusTest, AQSOSavedDuringTheRecountsWriteIsStoredAtOnce) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled in its next slice" : "ended");
        makeLog(cancel ? "Cancelled" : "Ended");
        std::vector<QSO> qsos;
        fillWrongly(qsos);
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        std::atomic<bool> saved{false}, inNext{false};
        reached = 0;
        DBModul::Recount::SetObserver(
            [&](DBModul::Recount::Step s, std::size_t written, const std::atomic<bool>& stopping) {
                if (s != DBModul::Recount::Step::Writing) return;
                if (written == 1) {
                    ++reached;
                    for (int ms = 0; ms < 10000 && !stopping && !DBModul::LogDatabase::SomeoneWaited(50); ++ms)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                } else if (cancel && saved && !inNext.exchange(true)) {
                    for (int ms = 0; ms < 10000 && !stopping; ms += 2)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);
        Sheet sheet;
        bool ended = false;
        ASSERT_TRUE(DBModul::ReCalcAllDXCCs(false, &sheet, &owner, [&] { ended = true; }));
        ASSERT_TRUE(RunLoop::until([&] { return reached.load() > 0; }, 60000)) << "no write began";
        DBModul::LogDatabase::ResetThreadWaits();
        const bool stored = DBModul::SaveQSOtoLog(makeQso("VK2ZZZ", "DL", "20m", "SSB"));
        const DBModul::LogDatabase::Waits waits = DBModul::LogDatabase::ThreadWaits();
        saved = true;
        EXPECT_TRUE(stored);
        EXPECT_GE(waits.begun, 1) << "the save met no lock of the write's";
        EXPECT_LT(waits.longestPauses, kShortWaitPauses);
        const int before = ticks;
        EXPECT_TRUE(RunLoop::until([&] { return ticks >= before + 3; }, 20000))
            << "the window's loop stood still while the recount wrote";
        if (cancel) {
            ASSERT_TRUE(RunLoop::until([&] { return inNext.load(); }, 60000)) << "no next slice";
            DBModul::Recount::of(&owner).cancel();
        }
        ASSERT_TRUE(RunLoop::until([&] { return ended && !DBModul::Recount::of(&owner).running(); }, 60000));
        ASSERT_TRUE(RunLoop::until(
            [] { return !DBModul::StatusRenewal::of(QCoreApplication::instance()).running(); }, 60000));
        EXPECT_EQ(scalar("select count(*) from logbook where callsign='VK2ZZZ'"), "1");
        EXPECT_EQ(scalar("select dxcc from logbook where id=1"), "DL"); // the first slice's QSO
        EXPECT_EQ(rows("select name from sqlite_master where name='QSO_Modified'"), QStringList{"QSO_Modified"});
        EXPECT_EQ(cache(), rebuiltCache());
        if (!cancel) {
            EXPECT_EQ(sheet.labels.last(), "Done");
            EXPECT_EQ(marks(), "0");
            EXPECT_EQ(scalar("select count(*) from logbook where callsign='W1AW' and dxcc<>'K'"), "0");
            continue;
        }
        EXPECT_EQ(sheet.labels.last(), "Terminated");
        EXPECT_NE(scalar("select count(*) from logbook where callsign='W1AW' and dxcc<>'K'"), "0")
            << "the slice cut off was kept";
        EXPECT_EQ(marks(), "1");
        EXPECT_TRUE(DBModul::RepairStatusCache());
        EXPECT_EQ(marks(), "0");
        EXPECT_EQ(cache(), rebuiltCache());
    }
}

TEST_F(StatusTest, WritesWhileTheRecountRunsAreNotUndone) {
    save("DL1AAA", "F", "20m", "CW");
    save("DL2BBB", "F", "40m", "CW");
    Sheet sheet;
    std::atomic<bool> written{false};
    holdAt(DBModul::Recount::Step::Resolved, [&] { return written.load(); });
    sheet.onValue = [&](Sheet&) {
        if (written) return;
        // What the window may do while the recount runs: log a QSO, edit another.
        ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("VK2ABC", "VK", "20m", "SSB")));
        ASSERT_TRUE(DBModul::UpdateField("callsign", 2, "G4XYZ"));
        written = true;
    };
    ASSERT_TRUE(recount(false, &sheet));
    EXPECT_TRUE(written.load());
    EXPECT_EQ(sheet.labels.last(), "Done");
    EXPECT_EQ(rows("select callsign, dxcc from logbook order by id"),
              (QStringList{"DL1AAA|DL", "G4XYZ|F", "VK2ABC|VK"}));
    EXPECT_EQ(cache(), rebuiltCache());
}

// A QSO saved while the recount counts the log's QSOs, the start of its first pass: the count is
// read in slices as the rows after it are, holding no read of the whole table, so the save meets
// no wait of the recount's and is stored at once; the count takes it in, and the recount writes it
// under the country it resolves to.
TEST_F(StatusTest, AQSOSavedWhileTheRecountCountsIsStoredAtOnce) {
    std::vector<QSO> qsos;
    fillWrongly(qsos); // more than one slice
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    Sheet sheet;
    std::atomic<bool> saved{false};
    holdAt(DBModul::Recount::Step::Counted, [&] { return saved.load(); });
    bool ended = false;
    ASSERT_TRUE(DBModul::ReCalcAllDXCCs(false, &sheet, &owner, [&] { ended = true; }));
    ASSERT_TRUE(RunLoop::until([&] { return reached.load() > 0; }, 20000)) << "no slice of the count";
    DBModul::LogDatabase::ResetThreadWaits();
    const bool stored = DBModul::SaveQSOtoLog(makeQso("VK2ABC", "DL", "20m", "SSB"));
    const DBModul::LogDatabase::Waits waits = DBModul::LogDatabase::ThreadWaits();
    saved = true;
    EXPECT_TRUE(stored);
    EXPECT_EQ(waits.begun, 0) << "the save waited " << waits.longestPauses << " pauses for the log";
    ASSERT_TRUE(RunLoop::until([&] { return ended && !DBModul::Recount::of(&owner).running(); }, 60000));
    EXPECT_GE(reached.load(), 2);
    EXPECT_TRUE(offThread.load());
    EXPECT_EQ(sheet.labels.value(0), QString::number(qsos.size() + 1) + " QSOs to process...");
    EXPECT_EQ(sheet.labels.last(), "Done");
    EXPECT_EQ(scalar("select dxcc from logbook where callsign='VK2ABC'"), "VK");
    EXPECT_EQ(cache(), rebuiltCache());
}

// A QSO saved while the recount reads the statuses again (the log changed after its first pass,
// a QSO saved then): that read is sliced too and outside the write, so the save meets no wait of
// the recount's and is stored at once; the recount reads again, writes the one it read under the country it
// resolves to, keeps the other as saved, and writes the cache as a count of the rows makes it.
TEST_F(StatusTest, AQSOSavedWhileTheRecountReadsTheStatusesAgainIsStoredAtOnce) {
    std::vector<QSO> qsos;
    fillWrongly(qsos); // more than one slice
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    std::atomic<bool> changed{false}, saved{false};
    std::atomic<int> statusSlices{0};
    DBModul::Recount::SetObserver(
        [&](DBModul::Recount::Step s, std::size_t, const std::atomic<bool>& stopping) {
            std::atomic<bool>* until = s == DBModul::Recount::Step::Resolved       ? &changed
                                       : s == DBModul::Recount::Step::StatusesRead ? &saved
                                                                                   : nullptr;
            if (!until) return;
            if (s == DBModul::Recount::Step::StatusesRead) ++statusSlices;
            ++reached;
            for (int ms = 0; ms < 10000 && !stopping && !*until; ms += 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    Sheet sheet;
    bool ended = false;
    ASSERT_TRUE(DBModul::ReCalcAllDXCCs(false, &sheet, &owner, [&] { ended = true; }));
    ASSERT_TRUE(RunLoop::until([&] { return reached.load() > 0; }, 20000)) << "no slice resolved";
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("JA1ZZZ", "DL", "40m", "CW")));
    changed = true;
    ASSERT_TRUE(RunLoop::until([&] { return statusSlices.load() > 0; }, 20000))
        << "the statuses were not read again";
    DBModul::LogDatabase::ResetThreadWaits();
    const bool stored = DBModul::SaveQSOtoLog(makeQso("VK2ZZZ", "DL", "20m", "SSB"));
    const DBModul::LogDatabase::Waits waits = DBModul::LogDatabase::ThreadWaits();
    saved = true;
    EXPECT_TRUE(stored);
    EXPECT_EQ(waits.begun, 0) << "the save waited " << waits.longestPauses << " pauses for the log";
    ASSERT_TRUE(RunLoop::until([&] { return ended && !DBModul::Recount::of(&owner).running(); }, 60000));
    EXPECT_EQ(sheet.labels.last(), "Done");
    EXPECT_EQ(rows("select dxcc from logbook where callsign in ('JA1ZZZ', 'VK2ZZZ') order by rowid"),
              (QStringList{"JA", "DL"}));
    EXPECT_EQ(cache(), rebuiltCache());
}

// The recount belongs to the log it began with: another log opened meanwhile gets nothing of it,
// and the first one is recounted whole.
TEST_F(StatusTest, ALogOpenedWhileTheRecountRunsIsLeftAlone) {
    save("DL1AAA", "F", "20m", "CW");
    const QString first = DBModul::DBase()->file();
    Sheet sheet;
    std::atomic<bool> opened{false};
    holdAt(DBModul::Recount::Step::Resolved, [&] { return opened.load(); });
    sheet.onValue = [&](Sheet&) {
        if (!opened.exchange(true)) makeLog("Other");
    };
    ASSERT_TRUE(recount(false, &sheet));
    EXPECT_TRUE(opened.load());
    EXPECT_EQ(sheet.labels.last(), "Done");
    EXPECT_EQ(sheet.caption, "Close");
    EXPECT_EQ(scalar("select count(*) from logbook") + scalar("select count(*) from dxlist"), "00");
    SQLite::Database db(first.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("select group_concat(dxcc) from logbook").getString(), "DL");
    EXPECT_EQ(db.execAndGet("select group_concat(dxcc) from dxlist").getString(), "DL");
}

// The recount runs on a thread of its own while the window's loop turns (its thread is held after
// a slice until the loop has turned three times, and a QSO saved meanwhile is kept and counted),
// and what it writes is what resolving each QSO on the window's thread gives (DXCC::GetDXCC), with
// the cache as a count of the rows makes it.
TEST_F(StatusTest, TheRecountRunsOffTheWindowsThreadAndGivesWhatEachQsoResolvesTo) {
    std::vector<QSO> qsos;
    fillWrongly(qsos);
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    exec("update logbook set cq=cq+1, itu=itu+1 where id % 5 = 0");
    exec("update logbook set dxcc=lower(dxcc) where callsign='F5ABC' and id % 2 = 0");
    // Each QSO as the window's thread resolves it, and the rows whose key changes.
    QStringList expected, changes;
    for (const QString& row : rows("select id, callsign, datetime, dxcc from logbook order by rowid")) {
        const QStringList f = row.split('|');
        const Country c = DXCC::GetDXCC(f[1], QDate::fromString(f[2].left(10), "yyyy-MM-dd"));
        expected << f[0] + '|' + c.DXCC + '|' + c.Cnt + '|' + QString::number(c.Zone) + '|' +
                        QString::number(c.ITU) + '|' + QString::number(c.ADIF);
        if (c.DXCC.compare(f[3], Qt::CaseInsensitive) != 0) changes << f[1] + '|' + f[3] + '|' + c.DXCC;
    }
    ASSERT_FALSE(changes.isEmpty());

    TickGapWatch watch(5);
    watch.start();
    std::atomic<bool> turned{false}, saved{false};
    DBModul::Recount::SetObserver([&](DBModul::Recount::Step step, std::size_t, const std::atomic<bool>&) {
        if (step != DBModul::Recount::Step::Resolved || reached++) return;
        offThread = QThread::currentThread() != qApp->thread();
        turned = watch.waitForTurns(3, 10000);
        for (int ms = 0; ms < 10000 && !saved; ms += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    Sheet sheet;
    sheet.onValue = [&](Sheet&) {
        if (saved) return;
        ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("VK2ZZZ", "VK", "10m", "FM")));
        saved = true;
    };
    ASSERT_TRUE(recount(false, &sheet));
    watch.stop();
    EXPECT_TRUE(offThread.load());
    EXPECT_TRUE(turned.load()) << "the window's loop stood still while the recount ran";
    EXPECT_TRUE(saved.load());
    EXPECT_EQ(sheet.labels.first(), QString::number(qsos.size()) + " QSOs to process...");
    EXPECT_EQ(sheet.labels.last(), "Done");
    EXPECT_EQ(sheet.changes, changes);
    const QStringList written = rows("select id, dxcc, cnt, cq, itu, dxccadif from logbook order by rowid");
    // Saved after the first slice was read, it is read with the next one and resolved as the rest.
    const Country vk = DXCC::GetDXCC("VK2ZZZ", QDate(2011, 3, 7));
    expected << QString::number(qsos.size() + 1) + "|VK|" + vk.Cnt + '|' + QString::number(vk.Zone) + '|' +
                    QString::number(vk.ITU) + '|' + QString::number(vk.ADIF);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_TRUE(cache().contains("VK|" + countedStatus(DBModul::DBase()->file(), "VK")));
}

// The window goes while the recount lists its many changes, the log already rewritten: the lists
// were read again as the log was written, and nothing reaches the window after it went.
TEST_F(StatusTest, TheListsAreReadAgainOnceTheLogIsWrittenThoughTheWindowGoesWhileItLists) {
    std::vector<QSO> qsos;
    fillWrongly(qsos);
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    Sheet sheet;
    auto* window = new QObject;
    int refreshed = 0;
    ASSERT_TRUE(DBModul::ReCalcAllDXCCs(false, &sheet, window, [&] { ++refreshed; }));
    ASSERT_TRUE(RunLoop::until([&] { return !sheet.changes.isEmpty(); }, 60000)) << "no change listed";
    EXPECT_EQ(refreshed, 1) << "the lists wait for the changes to be listed";
    const qsizetype listed = sheet.changes.size();
    ASSERT_LT(listed, qsizetype(qsos.size()) / 2) << "the changes were listed at once";
    delete window;
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(sheet.changes.size(), listed);
    EXPECT_EQ(scalar("select count(*) from logbook where callsign='DL1AAA' and dxcc<>'DL'"), "0");
}

// A quit (the program's event loop ends) while the recount's thread is held after a slice and
// inside its write: the quit stops it, the end waits for it within its bound, and the log is as it
// was, with no transaction left open (another writer gets the log's write lock at once).
TEST_F(StatusTest, AQuitDuringTheRecountEndsItAndWritesNothing) {
    std::vector<QSO> qsos;
    fillWrongly(qsos);
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    const QStringList before = rows("select * from logbook order by rowid") + cache();
    for (const DBModul::Recount::Step step :
         {DBModul::Recount::Step::Resolved, DBModul::Recount::Step::Writing}) {
        SCOPED_TRACE(int(step));
        std::atomic<bool> heardStop{false};
        reached = 0;
        DBModul::Recount::SetObserver(
            [&, step](DBModul::Recount::Step s, std::size_t, const std::atomic<bool>& stop) {
                if (s != step || reached++) return;
                QMetaObject::invokeMethod(
                    qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
                for (int ms = 0; ms < 10000 && !stop; ms += 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                heardStop = stop.load();
            });
        Sheet sheet;
        bool ended = false;
        ASSERT_TRUE(DBModul::ReCalcAllDXCCs(false, &sheet, &owner, [&] { ended = true; }));
        QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        EXPECT_EQ(reached, 1);
        EXPECT_TRUE(heardStop.load());
        EXPECT_FALSE(ended); // nothing is handed back after the owner's end
        EXPECT_FALSE(DBModul::Recount::of(&owner).running());
        SQLite::Database other(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_NO_THROW(other.exec("BEGIN IMMEDIATE; ROLLBACK;"));
        EXPECT_FALSE(QFile::exists(DBModul::DBase()->file() + "-journal"));
        EXPECT_EQ(rows("select * from logbook order by rowid") + cache(), before);
        EXPECT_EQ(rows("select name from sqlite_master where name='QSO_Modified'"),
                  QStringList{"QSO_Modified"});
    }
}

TEST_F(StatusTest, RecountOfAnEmptyLogAndWithoutALog) {
    Sheet sheet;
    ASSERT_TRUE(recount(false, &sheet));
    EXPECT_EQ(sheet.labels, (QStringList{"0 QSOs to process...", "0 DXCCs to update...", "Done"}));
    EXPECT_EQ(cache(), QStringList{});

    QFile::remove(DBModul::DBase()->file());
    Sheet failed;
    ASSERT_TRUE(recount(false, &failed));
    EXPECT_TRUE(failed.labels.isEmpty());
    EXPECT_TRUE(failed.progressVisible);
    EXPECT_EQ(failed.caption, "Close");
    EXPECT_TRUE(notes->messages.contains("Can't connect to Database"));
}

// The program's renewal of every country's status runs on a thread of its own: the call returns
// before any country is renewed (the window's connection holds the log's write lock meanwhile), a
// QSO saved on the window's connection during it is counted, and its end is handed back to the
// owner's thread. A renewal asked for again while one runs takes its place; the owner's end ends
// it, and nothing is handed back.
TEST_F(StatusTest, TheStatusRenewalRunsOffTheWindowsThread) {
    save("DL1AAA", "DL", "20m", "CW");
    save("F1AAA", "F", "40m", "SSB", "R");
    exec("update dxlist set info='stale'");
    exec("insert into dxlist values('JA', 'stale', 339)");
    DBModul::LogDatabase& window = *DBModul::DBase();
    const QString file = window.file();
    QObject owner;
    DBModul::StatusRenewal& renewal = DBModul::StatusRenewal::of(&owner);
    int done = 0;
    QThread* doneOn = nullptr;
    ASSERT_TRUE(window.Connect());
    window.Begin();
    renewal.renew(file, [&] { ++done; });
    renewal.renew(file, [&] {
        ++done;
        doneOn = QThread::currentThread();
    });
    EXPECT_EQ(done, 0) << "renewed inside the call";
    EXPECT_TRUE(renewal.running());
    EXPECT_EQ(scalar("select info from dxlist where dxcc='DL'"), "stale");
    // The save commits the transaction begun above and lets the renewal in.
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("G4ABC", "G", "20m", "CW")));
    // Its end arrives through the event loop after the work counts as ended.
    ASSERT_TRUE(RunLoop::until([&] { return done > 0 && !renewal.running(); }, 60000)) << "never ended";
    RunLoop::until([] { return false; }, 100);
    EXPECT_EQ(done, 1) << "only the newest renewal hands its end back";
    EXPECT_EQ(doneOn, QThread::currentThread());
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(marks(), "0");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();

    // The owner goes while a renewal runs (held by the window's lock before any country, then held
    // at its first country): it ends within its bound, nothing is handed back, and what it began
    // is finished at the log's next opening.
    exec("update dxlist set info='stale'");
    ASSERT_TRUE(window.Connect());
    window.Begin();
    {
        QObject gone;
        DBModul::StatusRenewal::of(&gone).renew(file, [&] { ++done; });
    }
    window.Commit();
    window.Close();
    RunLoop::until([] { return false; }, 50);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(marks(), "0") << "nothing of it began";
    static std::atomic<int> atCountry;
    atCountry = 0;
    DBModul::StatusRenewal::SetCountryObserver([](const std::atomic<bool>& stopping) {
        ++atCountry;
        for (int ms = 0; ms < 10000 && !stopping; ms += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    {
        QObject gone;
        DBModul::StatusRenewal::of(&gone).renew(file, [&] { ++done; });
        ASSERT_TRUE(RunLoop::until([] { return atCountry > 0; }, 10000));
    }
    DBModul::StatusRenewal::SetCountryObserver(nullptr);
    EXPECT_EQ(atCountry, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(marks(), "1");
    EXPECT_TRUE(DBModul::RepairStatusCache());
    EXPECT_EQ(cache(), rebuiltCache());
    EXPECT_EQ(marks(), "0");
}

TEST_F(StatusTest, RenewDXRefreshesTheCountriesOfTheList) {
    save("DL1AAA", "DL", "20m", "CW");
    exec("update dxlist set info='stale'");
    exec("insert into dxlist values('JA', 'stale', 339)");
    DBModul::RenewDX();
    EXPECT_EQ(cache(), rebuiltCache());
}

} // namespace
