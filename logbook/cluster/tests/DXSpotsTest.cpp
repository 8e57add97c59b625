// The spot store on real files in the test's data folder: creation, saving, the kind marker, and
// the manager and IOTA hints; the saves written beside the window while the disk holds them.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Writer.h"

#include "common/platform/Clock.h"
#include "common/platform/ProgramQuit.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/db/SpotStore_Sync.h"
#include "logbook/search/WinProgress.h"
#include "testing/LogCatcher.h"
#include "testing/SqliteLock.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A disk that holds the store's syncs until the gate opens. A sync held for 20 s goes on and the
// gate records that it gave up, so a window that waits for the sync fails a test instead of hanging.
class SyncGate {
public:
    SyncGate() {
        SpotStoreSync::SetHook([this] { pass(); });
    }
    ~SyncGate() {
        open();
        SpotStoreSync::SetHook({});
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return inside_ == 0; });
    }
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // Opens the gate from another thread as soon as `when` holds (looked at every millisecond, for
    // 20 s at most).
    void openWhen(std::function<bool()> when) {
        opener_ = std::jthread([this, when = std::move(when)] {
            for (int i = 0; i < 20000 && !when(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            open();
        });
    }
    // Looks every millisecond, until the gate opens, whether the window's thread waits for the store.
    void watchWindow() {
        watcher_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested() && !isOpen()) {
                if (DXSpots::WindowWaitsForStore()) windowWaited_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // Ends the watching (before the writer it asks goes away).
    void stopWatching() {
        watcher_.request_stop();
        if (watcher_.joinable()) watcher_.join();
    }
    bool windowWaited() const { return windowWaited_; }
    int held() const {
        std::lock_guard lock(m_);
        return held_;
    }
    bool gaveUp() const {
        std::lock_guard lock(m_);
        return gaveUp_;
    }
    bool isOpen() const {
        std::lock_guard lock(m_);
        return open_;
    }

private:
    void pass() {
        std::unique_lock lock(m_);
        ++held_;
        ++inside_;
        cv_.notify_all();
        if (!cv_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; })) gaveUp_ = true;
        --inside_;
        cv_.notify_all();
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    int held_ = 0, inside_ = 0;
    bool open_ = false, gaveUp_ = false;
    std::atomic<bool> windowWaited_ = false;
    std::jthread opener_, watcher_;
};

class SpotStore : public ::testing::Test {
public:
    TestSession s;
    QString path;
    // The store's writer, as the application object owns it.
    std::unique_ptr<DXSpots::Writer> writer = std::make_unique<DXSpots::Writer>();

    void SetUp() override {
        DXSpots::reset();
        path = DXSpots::StorePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        DXSpots::SaveSpots = true;
    }
    void TearDown() override {
        DXSpots::Flush();
        DXSpots::SaveSpots = false;
        DXSpots::ManagerLimit = DXSpots::IotaLimit = 0;
        DXSpots::reset();
    }

    // A file made by the test, with `setup` run on it (statements separated by ";").
    void makeFile(const char* setup, const QString& file = {}) {
        SQLite::Database db(QFile::encodeName(file.isEmpty() ? path : file).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(setup);
    }
    void makeStore(const char* marker = "Talvor2008-Manager", const QString& file = {}) {
        makeFile(
            "CREATE TABLE dxspot(rowid integer PRIMARY KEY AUTOINCREMENT, dxcall VarChar, manager VarChar, "
            "iota VarChar, datetime VarChar, spot VarChar);"
            "CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry));"
            "CREATE INDEX DxCallIdx ON dxspot(dxcall)",
            file);
        SQLite::Database db(QFile::encodeName(file.isEmpty() ? path : file).toStdString(),
                            SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "INSERT INTO prefs VALUES('appname', ?)");
        q.bind(1, marker);
        q.exec();
    }
    // Rows "call|manager|iota|datetime|spot" into a store file.
    // A second store, "Other.rsd", of `n` spots of calls `prefix`0, `prefix`1, ... by spotter `by`.
    QString otherStoreWith(int n, char prefix, char by) {
        const QString other = s.xdg.path("Other.rsd");
        makeStore("Talvor2008-Manager", other);
        QStringList rows;
        for (int i = 0; i < n; ++i)
            rows << QString("%1%2|||t|DX de %3: %2")
                        .arg(QString(QChar(prefix)), QString::number(i), QString(QChar(by)));
        addRows(other, rows);
        return other;
    }
    static void addRows(const QString& file, const QStringList& rows) {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement q(
            db, "INSERT INTO dxspot(dxcall, manager, iota, datetime, spot) VALUES(?, ?, ?, ?, ?)");
        for (const QString& r : rows) {
            const QStringList v = r.split(u'|');
            for (int i = 0; i < 5; ++i)
                q.bind(i + 1, v.value(i).toStdString());
            q.exec();
            q.reset();
        }
        t.commit();
    }
    // Imports `file` and waits for its end; the messages shown.
    QStringList import(const QString& file) {
        s.notifier.messages.clear();
        DXSpots::ImportDxSpots(file);
        EXPECT_TRUE(QTest::qWaitFor([] { return !DXSpots::ImportRunning(); }, 60000));
        return s.notifier.messages;
    }
    // The rows of the store as "rowid|dxcall|manager|iota|datetime|spot" (NULL as "<null>"), after
    // every save is written; `flushed` false: as the file holds them now.
    QStringList rows(bool flushed = true) {
        if (flushed) DXSpots::Flush();
        QStringList out;
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db,
                            "SELECT rowid, dxcall, manager, iota, datetime, spot FROM dxspot ORDER BY rowid");
        while (q.executeStep()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << (q.getColumn(i).isNull() ? QStringLiteral("<null>")
                                                  : QString::fromStdString(q.getColumn(i).getString()));
            out << cells.join(u'|');
        }
        return out;
    }
    void save(const QString& call, const QString& manager, const QString& iota = {},
              const QString& when = QStringLiteral("2024-06-01 12:00:00")) {
        DXSpots::DxSpotRecord r{call, manager, iota, when, QStringLiteral("DX de X: 14000.0 ") + call};
        DXSpots::SaveDX(r);
    }
    static QByteArray sqliteSchema(const QString& file) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".schema")});
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
};

TEST_F(SpotStore, SavingOffStoresNothingButCleansTheRecord) {
    DXSpots::SaveSpots = false;
    DXSpots::DxSpotRecord r{"E7'Q", "DL'1ZZ", "EU-0'05", {}, "it's"};
    DXSpots::SaveDX(r);
    DXSpots::Flush();
    EXPECT_EQ(r.dxcall, "E7Q");
    EXPECT_EQ(r.manager, "DL1ZZ");
    EXPECT_EQ(r.iota, "EU-0'05");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(SpotStore, FirstSaveCreatesTheStoreWhole) {
    DXSpots::DxSpotRecord r{"E7'Q", "DL'1ZZ", "EU-005", "2024-06-01 12:00:00", "it's a spot"};
    DXSpots::SaveDX(r);
    EXPECT_EQ(rows(), QStringList{"1|E7Q|DL1ZZ|EU-005|2024-06-01 12:00:00|it's a spot"});
    // Mode 0600: only the owner reads and writes it.
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & all, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The schema as the engine's own shell shows it, equal to the three statements run by it.
    const QString reference = s.xdg.path("reference.db");
    QProcess p;
    p.start("sqlite3",
            {reference, "CREATE TABLE dxspot(rowid integer PRIMARY KEY AUTOINCREMENT, dxcall VarChar, "
                        "manager VarChar, iota VarChar, datetime VarChar, spot VarChar);"
                        "CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry));"
                        "CREATE INDEX DxCallIdx ON dxspot(dxcall);"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QByteArray schema = sqliteSchema(path);
    EXPECT_FALSE(schema.isEmpty());
    EXPECT_EQ(schema, sqliteSchema(reference));
    SQLite::Database db(QFile::encodeName(path).toStdString());
    SQLite::Statement q(db, "SELECT entry, value FROM prefs ORDER BY entry");
    QStringList prefs;
    while (q.executeStep())
        prefs << QString::fromStdString(q.getColumn(0).getString() + "=" + q.getColumn(1).getString());
    EXPECT_EQ(prefs, (QStringList{"appname=Talvor2008-Manager", "dbversion=1"}));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({"Cluster.rsd*"}, QDir::Files),
              QStringList{"Cluster.rsd"});
    // Unset values are NULL; call and manager are always text.
    DXSpots::DxSpotRecord bare;
    bare.dxcall = "T2AB";
    DXSpots::SaveDX(bare);
    EXPECT_EQ(rows().value(1), "2|T2AB||<null>|<null>|<null>");
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

// A file that is no store refuses every save, shows its failure once and stays as it was.
TEST_F(SpotStore, ForeignFilesRefuseSavesOnce) {
    const struct {
        const char* name;
        std::function<void(SpotStore&)> make;
        QStringList messages;
    } cases[] = {
        {"no appname row",
         [](SpotStore& t) {
             t.makeFile("CREATE TABLE prefs(entry VarChar, value VarChar); CREATE TABLE dxspot(x)");
         },
         {"DX-Spots Database Error 2"}},
        {"another marker", [](SpotStore& t) { t.makeStore("SomethingElse"); }, {"DX-Spots Database Error 1"}},
        // One failure, one notice: the engine's message is its second line.
        {"no prefs table",
         [](SpotStore& t) { t.makeFile("CREATE TABLE dxspot(x)"); },
         {"DX-Spots Database Error 3\nno such table: prefs"}},
        {"not a database",
         [](SpotStore& t) {
             QFile f(t.path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         {"DX-Spots Database Error 3\nfile is not a database"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        s.notifier.clear();
        DXSpots::reset();
        c.make(*this);
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        LogCatcher log;
        for (int i = 0; i < 200; ++i)
            save("E79Q", "DL1ZZZ");
        DXSpots::Flush();
        save("E79Q", "DL1ZZZ");
        DXSpots::Flush();
        EXPECT_EQ(s.notifier.messages, c.messages);
        EXPECT_EQ(s.notifier.notices, c.messages) << "raised at a spot's arrival: notices";
        // The spots the failure costs after its notice add no line to the log's warnings.
        EXPECT_EQ(log.warnings().filter("spot not saved"), QStringList{});
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
}

TEST_F(SpotStore, MarkerCaseIsIgnoredAndSavesOfOneTurnGoTogether) {
    makeStore("TALVOR2008-manager");
    int batches = 0;
    DXSpots::setSavedHandler([&] { ++batches; });
    save("E79Q", "DL1ZZZ");
    save("T2AB", "", "OC-015");
    save("E79Q", "DL1ZZZ");
    EXPECT_EQ(batches, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return batches > 0; }, 10000)) << "the saves' refresh";
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(batches, 1);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    DXSpots::setSavedHandler({});
}

// A failure shown once is shown again after a save succeeded in between.
TEST_F(SpotStore, AFailureIsShownAgainAfterASuccess) {
    makeFile("CREATE TABLE dxspot(x)");
    save("E79Q", "DL1ZZZ");
    DXSpots::Flush();
    save("E79Q", "DL1ZZZ");
    DXSpots::Flush();
    EXPECT_EQ(s.notifier.messages.size(), 1);
    QFile::remove(path);
    save("E79Q", "DL1ZZZ");
    DXSpots::Flush();
    EXPECT_EQ(rows().size(), 1);
    QFile::remove(path);
    makeFile("CREATE TABLE dxspot(x)");
    save("E79Q", "DL1ZZZ");
    DXSpots::Flush();
    EXPECT_EQ(s.notifier.messages.size(), 2);
}

TEST_F(SpotStore, HintsCountOrderAndMark) {
    auto times = [&](int n, const QString& call, const QString& manager, const QString& iota = {}) {
        for (int i = 0; i < n; ++i)
            save(call, manager, iota);
    };
    times(5, "E79Q", "DL1ZZZ");
    times(2, "E79Q", "W1AW");
    times(100, "T2AB", "ZL1AA", "OC-015");
    times(99, "T2AB", "ZL2BB");
    times(1, "VP6R", "k1abc", "oc-044");
    times(2, "VP6R", "K1ABC", "OC-044");
    times(1, "VP6R", "", "");
    times(3, "4U1", "HB9XX", "EU-001");
    times(3, "K1", "W1XX");
    EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("E79Q"), (QStringList{"W1AW (2)", "DL1ZZZ (5)"}));
    EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("T2AB"), (QStringList{"ZL2BB (99)", "ZL1AA (>99)"}));
    EXPECT_EQ(DXSpots::SearchForIotaInfoInSpots("T2AB"), QStringList{"OC-015 (>99)"});
    EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("VP6R"), QStringList{"k1abc (3)"});
    EXPECT_EQ(DXSpots::SearchForIotaInfoInSpots("VP6R"), QStringList{"oc-044 (3)"});
    EXPECT_TRUE(DXSpots::SearchForIotaInfoInSpots("E79Q").isEmpty());
    EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("4U1"), QStringList{"HB9XX (3)"});
    EXPECT_TRUE(DXSpots::SearchForQSLInfoInSpots("K1").isEmpty());
    EXPECT_TRUE(DXSpots::SearchForQSLInfoInSpots("e79q").isEmpty());
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(SpotStore, HintDayLimitsStartAtUtcMidnight) {
    s.fixClock(QDateTime(QDate(2024, 6, 29), QTime(0, 30), QTimeZone::utc()));
    save("E79Q", "DL1OLD", "EU-001", "2024-05-31 23:59:59");
    save("E79Q", "DL1NEW", "EU-002", "2024-06-01 00:00:00");
    EXPECT_EQ(DXSpots::CutOff(28, Clock::nowUtc()), "2024-06-01 00:00:00");
    EXPECT_EQ(DXSpots::CutOff(0, Clock::nowUtc()), "");
    DXSpots::ManagerLimit = 28;
    EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("E79Q"), QStringList{"DL1NEW (1)"});
    EXPECT_EQ(DXSpots::SearchForIotaInfoInSpots("E79Q"), (QStringList{"EU-001 (1)", "EU-002 (1)"}));
    DXSpots::IotaLimit = 7;
    EXPECT_TRUE(DXSpots::SearchForIotaInfoInSpots("E79Q").isEmpty());
    DXSpots::ManagerLimit = 0;
    EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("E79Q"), (QStringList{"DL1NEW (1)", "DL1OLD (1)"}));
}

TEST_F(SpotStore, HintsWithoutAStoreOrOnAForeignFile) {
    EXPECT_TRUE(DXSpots::SearchForQSLInfoInSpots("E79Q").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    makeFile("CREATE TABLE dxspot(x)");
    EXPECT_TRUE(DXSpots::SearchForIotaInfoInSpots("E79Q").isEmpty());
    EXPECT_EQ(s.notifier.messages, QStringList{"Cluster.rsd: no such table: prefs"});
}

TEST_F(SpotStore, ImportAddsWhatTheStoreLacked) {
    const QString other = s.xdg.path("Other.rsd");
    const QString longLine = "DX de W3LPL: 14025.0 E79Q " + QString(40, u'x');
    const struct {
        const char* name;
        QStringList own, theirs;
        int imported;
    } cases[] = {
        {"equal stores", {"E79Q|DL1ZZZ||t1|DX de A: 7001 E79Q"}, {"E79Q|DL1ZZZ||t1|DX de A: 7001 E79Q"}, 0},
        {"first 60 characters equal",
         {"E79Q|||t1|" + longLine + "aaa"},
         {"E79Q|||t2|" + longLine + "bbb"},
         0},
        {"a longer stored line", {"E79Q|||t1|DX de A: 7001 E79Q up"}, {"E79Q|||t2|DX de A: 7001 E79Q"}, 0},
        {"ASCII case", {"E79Q|||t1|DX de A: 7001 E79Q"}, {"e79q|||t2|dx DE a: 7001 e79q"}, 0},
        {"only ASCII case", {"E79Q|||t1|DX de Ä: 7001"}, {"E79Q|||t1|DX de ä: 7001"}, 1},
        {"among neighbouring lines",
         {"E79Q|||t1|DX de A: 7001 E79P", "E79Q|||t1|dx de a: 7001 e79q up", "E79Q|||t1|DX de A: 7001 E79R"},
         {"E79Q|||t2|DX de A: 7001 E79Q", "E79Q|||t2|DX de A: 7001 E79Qa", "E79Q|||t2|DX de A: 7001 E79"},
         1},
        {"% and _ taken literally",
         {"E79Q|||t1|DX de A: 7001 E79Q"},
         {"E79Q|||t1|DX de A: 7001 E_9Q", "E79Q|||t1|DX de %"},
         2},
        {"an equal operator row",
         {"T2AB|DL1|OC-015|t1|Added by operator"},
         {"T2AB|DL1|OC-015|t1|Added by operator"},
         0},
        {"operator rows of other values",
         {"T2AB|DL1|OC-015|t1|Added by operator", "E79Q|||t1|DX de A"},
         {"T2AB|DL1|OC-015|t2|Added by operator", "T2AB|DL1|OC-015|t1|", "W1AW|||t1|"},
         2},
        {"repeats in the chosen file", {"E79Q|||t1|DX de A"}, {"VP6R|||t1|DX de B", "VP6R|||t1|DX de B"}, 2},
        {"into an empty store", {}, {"VP6R|||t1|DX de B", "E79Q|||t1|DX de A"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(other);
        makeStore();
        addRows(path, c.own);
        makeStore("talvor2008-MANAGER", other);
        addRows(other, c.theirs);
        EXPECT_EQ(import(other), QStringList{QString::number(c.imported) + " spots imported"});
        EXPECT_EQ(rows().size(), c.own.size() + c.imported);
    }
    // The store itself: every row finds itself.
    EXPECT_EQ(import(path), QStringList{"0 spots imported"});
}

TEST_F(SpotStore, ImportRefusesFilesThatAreNoStores) {
    const QString other = s.xdg.path("Other.rsd");
    EXPECT_EQ(import(other), QStringList{"DX-Spots Database Error 8"});
    EXPECT_FALSE(QFileInfo::exists(path));
    const struct {
        const char* name;
        std::function<void(SpotStore&)> own, theirs;
        QStringList messages;
    } cases[] = {
        {"own: no marker row",
         [](SpotStore& t) { t.makeFile("CREATE TABLE prefs(entry, value)"); },
         {},
         {"DX-Spots Database Error 6"}},
        {"own: another marker",
         [](SpotStore& t) { t.makeStore("Talvor2008-Log"); },
         {},
         {"DX-Spots Database Error 5"}},
        {"own: no prefs",
         [](SpotStore& t) { t.makeFile("CREATE TABLE dxspot(x)"); },
         {},
         {"DX-Spots Database Error 7", "no such table: prefs"}},
        {"chosen: missing", [](SpotStore& t) { t.makeStore(); }, {}, {"DX-Spots Database Error 12"}},
        {"chosen: no prefs",
         [](SpotStore& t) { t.makeStore(); },
         [](SpotStore& t) { t.makeFile("CREATE TABLE dxspot(x)", t.s.xdg.path("Other.rsd")); },
         {"DX-Spots Database Error 11", "no such table: prefs", "0 spots imported"}},
        {"chosen: no marker row",
         [](SpotStore& t) { t.makeStore(); },
         [](SpotStore& t) { t.makeFile("CREATE TABLE prefs(entry, value)", t.s.xdg.path("Other.rsd")); },
         {"DX-Spots Database Error 10", "0 spots imported"}},
        {"chosen: a log file",
         [](SpotStore& t) { t.makeStore(); },
         [](SpotStore& t) { t.makeStore("Talvor2008-Log", t.s.xdg.path("Other.rsd")); },
         {"DX-Spots Database Error 9", "0 spots imported"}},
        {"chosen: no spot table",
         [](SpotStore& t) { t.makeStore(); },
         [](SpotStore& t) {
             t.makeFile("CREATE TABLE prefs(entry, value); INSERT INTO prefs VALUES('appname', "
                        "'Talvor2008-Manager')",
                        t.s.xdg.path("Other.rsd"));
         },
         {"Database Error: no such table: dxspot", "Database Error: no such table: dxspot",
          "0 spots imported"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(other);
        c.own(*this);
        if (c.theirs) c.theirs(*this);
        EXPECT_EQ(import(other), c.messages);
    }
}

// The walk shows its progress every ten rows, and spots saved meanwhile are all stored.
TEST_F(SpotStore, ImportProgressAndSavesMeanwhile) {
    makeStore();
    const QString other = otherStoreWith(95, 'K', 'A');
    QStringList shown;
    WinProgress::InstallRecorder([&](const QString& what) {
        if (what.startsWith("value") || what == "close") shown << what;
    });
    EXPECT_EQ(import(other), QStringList{"95 spots imported"});
    QStringList expected;
    for (int v = 10; v <= 90; v += 10)
        expected << QString("value %1").arg(v);
    expected << "close";
    EXPECT_EQ(shown, expected);
    WinProgress::InstallRecorder({});

    QStringList theirs;
    for (int i = 0; i < 20000; ++i)
        theirs << QString("W%1|||t|DX de B: %1").arg(i);
    addRows(other, theirs);
    int saves = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (saves < 30) save(QString("E7%1Q").arg(saves++), "DL1ZZZ");
    });
    timer.start(1);
    DXSpots::ImportDxSpots(other);
    EXPECT_TRUE(DXSpots::ImportRunning());
    s.notifier.messages.clear();
    DXSpots::ImportDxSpots(other);
    EXPECT_EQ(s.notifier.messages, QStringList{"An import of spots is running already."});
    ASSERT_TRUE(QTest::qWaitFor([] { return !DXSpots::ImportRunning(); }, 120000));
    timer.stop();
    DXSpots::Flush();
    EXPECT_GT(saves, 0);
    EXPECT_EQ(s.notifier.messages.value(1), "20000 spots imported");
    EXPECT_EQ(rows().size(), 95 + 20000 + saves);
}

// The calls of the store's rows, in their order.
QStringList callsOf(const QStringList& rows) {
    QStringList calls;
    for (const QString& r : rows)
        calls << r.section(u'|', 1, 1);
    return calls;
}

// A disk that does not finish a sync holds neither the window nor the saves that come meanwhile:
// the event loop turns, every spot is taken, and once the disk answers all are stored in order.
TEST_F(SpotStore, ASyncThatDoesNotEndHoldsNoWindowAndLosesNoSpot) {
    makeStore();
    SyncGate gate;
    QStringList saved{"K0AA"};
    save(saved[0], "DL1ZZZ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.held() > 0; }, 10000)) << "the first write's sync";
    gate.watchWindow();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        saved << QStringLiteral("K%1AA").arg(saved.size());
        save(saved.last(), "DL1ZZZ");
    });
    timer.start(1);
    // Each tick is a turn of the window's event loop with a save in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() >= 30; }, 15000)) << "30 turns of the event loop";
    timer.stop();
    EXPECT_FALSE(gate.gaveUp()) << "the window waited for the sync";
    EXPECT_FALSE(gate.windowWaited());
    EXPECT_EQ(gate.held(), 1);
    EXPECT_EQ(DXSpots::Unwritten(), size_t(saved.size())) << "every save taken, none written yet";
    gate.open();
    EXPECT_EQ(callsOf(rows()), saved);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

// A read of the spot history right after a save sees it. The stored spots wait for the saves
// before them, also for one whose write the disk holds; the hints of the entry form count the
// stored spots and, once each, the saves not written yet.
TEST_F(SpotStore, AReadRightAfterASaveSeesIt) {
    makeStore();
    save("E79Q", "DL1ZZZ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return DXSpots::Unwritten() == 0; }, 10000)) << "the first write";
    {
        SyncGate gate;
        save("T2AB", "ZL2BB", "OC-015");
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.held() > 0; }, 10000)) << "the second write's sync";
        gate.openWhen([] { return DXSpots::WindowWaitsForStore(); });
        // In the same turn as the read: it has not even reached the writer yet.
        save("T2AB", "ZL2BB", "OC-015");
        QStringList calls;
        for (const DXSpots::StoredSpot& spot : DXSpots::Spots())
            calls << spot.record.dxcall;
        EXPECT_EQ(calls, (QStringList{"E79Q", "T2AB", "T2AB"}));
        EXPECT_FALSE(gate.gaveUp());
    }
    // One stored spot of the call and two saves in this turn; then the same once all are written.
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "written" : "not written yet");
        save("T2AB", "ZL2BB", "OC-015");
        save("T2AB", "ZL1AA");
        if (written) DXSpots::Flush();
        EXPECT_EQ(DXSpots::SearchForQSLInfoInSpots("T2AB"), written
                                                                ? (QStringList{"ZL1AA (2)", "ZL2BB (4)"})
                                                                : (QStringList{"ZL1AA (1)", "ZL2BB (3)"}));
        EXPECT_EQ(DXSpots::SearchForIotaInfoInSpots("T2AB"),
                  QStringList{written ? "OC-015 (4)" : "OC-015 (3)"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return DXSpots::Unwritten() == 0; }, 10000)) << "the writes";
    }
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

// The writer's end at the quit writes every spot saved before it, in order, while the disk is slow,
// and the window keeps turning meanwhile: the file, opened again after the end, holds them all.
TEST_F(SpotStore, EverySpotSavedBeforeTheQuitIsInTheStoreAfterIt) {
    makeStore();
    SyncGate gate;
    QStringList saved{"K0AA"};
    save(saved[0], "DL1ZZZ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.held() > 0; }, 10000)) << "the first write's sync";
    for (int i = 1; i <= 30; ++i) {
        saved << QStringLiteral("K%1AA").arg(i);
        save(saved.last(), "DL1ZZZ");
        if (i == 20) QCoreApplication::processEvents();
    }
    gate.watchWindow();
    std::atomic<bool> ending{false};
    int done = 0;
    // The disk answers once the end waits for it.
    gate.openWhen([&] { return ending.load(); });
    writer->End([&] { ++done; });
    ending = true;
    // Saves that still come during the end are written with the others.
    saved << "K31AA";
    save(saved.last(), "DL1ZZZ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 15000)) << "the end of the writer";
    EXPECT_EQ(done, 1);
    gate.stopWatching();
    EXPECT_FALSE(gate.windowWaited());
    writer.reset();
    EXPECT_EQ(callsOf(rows(false)), saved);
    EXPECT_FALSE(gate.gaveUp());
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

// Another program holds the store's lock while spots come: the writes wait, in order, and none is
// lost, whether the lock clears while the program runs or during the quit's end; a lock that
// outlasts the end's bound is told once, with the number of spots and why.
TEST_F(SpotStore, ALockHeldByAnotherProgramLosesNoSpot) {
    enum class Release { WhileRunning, DuringTheEnd, Never };
    const struct {
        const char* name;
        Release release;
    } cases[] = {{"released while running", Release::WhileRunning},
                 {"released during the end", Release::DuringTheEnd},
                 {"held past the end", Release::Never}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writer = std::make_unique<DXSpots::Writer>();
        QFile::remove(path);
        s.notifier.messages.clear();
        makeStore();
        QStringList saved{"K0AA"};
        save(saved[0], "DL1ZZZ");
        DXSpots::Flush();
        ASSERT_EQ(rows(false).size(), 1);
        auto lock = std::make_unique<SqliteLock>(path);
        ASSERT_TRUE(lock->waitLocked()) << "the other program's lock";
        // Saves in several turns; the writer is refused (longer than the engine's own wait) and
        // keeps them.
        const auto saveSome = [&](int n) {
            for (int i = 0; i < n; ++i) {
                saved << QStringLiteral("K%1AA").arg(saved.size());
                save(saved.last(), "DL1ZZZ");
                if (i % 5 == 4) QCoreApplication::processEvents();
            }
        };
        saveSome(20);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !writer->refusal().isEmpty(); }, 10000))
            << "a refused write";
        EXPECT_EQ(writer->refusal(), "Cluster.rsd: database is locked");
        saveSome(20);
        EXPECT_EQ(DXSpots::Unwritten(), size_t(saved.size() - 1)) << "every save kept";
        if (c.release == Release::WhileRunning) {
            // Refused again after the saves of the later turns joined the queue.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return DXSpots::Unwritten() == size_t(saved.size() - 1) && !writer->refusal().isEmpty();
                },
                10000));
            lock->release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return DXSpots::Unwritten() == 0; }, 10000)) << "the writes";
            EXPECT_EQ(callsOf(rows()), saved);
            EXPECT_TRUE(s.notifier.messages.isEmpty());
            continue;
        }
        int done = 0;
        writer->End([&] { ++done; }, c.release == Release::Never ? 1500 : DXSpots::Writer::kEndMs);
        EXPECT_EQ(done, 0);
        if (c.release == Release::DuringTheEnd) lock->release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 15000)) << "the end of the writer";
        lock.reset();
        writer.reset();
        EXPECT_EQ(done, 1);
        if (c.release == Release::DuringTheEnd) {
            EXPECT_EQ(callsOf(rows(false)), saved);
            EXPECT_TRUE(s.notifier.messages.isEmpty());
        } else {
            EXPECT_EQ(callsOf(rows(false)), QStringList{"K0AA"});
            EXPECT_EQ(s.notifier.messages,
                      QStringList{"40 spot(s) could not be saved in Cluster.rsd: database is locked"});
        }
    }
}

// A disk that does not finish the syncs of a new store: the end waits its one bound, tells the
// operator once, and leaves nothing half built in the data folder; the writer's own end after it
// waits no second time.
TEST_F(SpotStore, TheEndWaitsOneBoundAndLeavesNoHalfBuiltStore) {
    const QDir folder(QFileInfo(path).absolutePath());
    SyncGate gate;
    QStringList saved;
    for (int i = 0; i < 50; ++i) {
        saved << QStringLiteral("K%1AA").arg(i);
        save(saved.last(), "DL1ZZZ");
        if (i == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate.held() > 0; }, 10000)) << "the new store's sync";
        }
    }
    EXPECT_FALSE(folder.entryList({"Cluster.rsd.*"}, QDir::Files).isEmpty()) << "the store being built aside";
    gate.watchWindow();
    int done = 0;
    writer->End([&] { ++done; }, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 15000)) << "the end of the writer";
    EXPECT_EQ(
        s.notifier.messages,
        QStringList{
            "50 spot(s) could not be saved in Cluster.rsd: the disk did not finish writing within 1 s"});
    EXPECT_EQ(folder.entryList({"Cluster.rsd*"}, QDir::Files), QStringList{});
    // The watcher asks the writer from its own thread, so it ends before the writer does; a wait
    // of the writer's own end for the held sync shows as a gate given up.
    gate.stopWatching();
    // The object's end: the sync is still held, and it does not wait for it.
    writer.reset();
    EXPECT_EQ(gate.held(), 1);
    EXPECT_FALSE(gate.gaveUp());
    EXPECT_FALSE(gate.windowWaited());
    gate.open();
    EXPECT_EQ(folder.entryList({"Cluster.rsd*"}, QDir::Files), QStringList{});
    EXPECT_EQ(s.notifier.messages.size(), 1);
}

// The quit's end gives up on a disk that does not finish its syncs: the operator is told where they
// look. A quit from the menu shows it in a box then; a quit at the desktop's signal, which nobody
// may be there to answer, says it on standard error, and the next start shows it, once.
TEST_F(SpotStore, TheGiveUpAtTheQuitIsShownThenOrAtTheNextStartOnce) {
    const QString text = "50 spot(s) could not be saved in Cluster.rsd: the disk did not finish writing within 1 s";
    for (const bool signalled : {false, true}) {
        SCOPED_TRACE(signalled ? "signalled" : "from the menu");
        writer = std::make_unique<DXSpots::Writer>();
        s.notifier.messages.clear();
        s.notifier.notices.clear();
        {
            SyncGate gate;
            for (int i = 0; i < 50; ++i) {
                save(QStringLiteral("K%1AA").arg(i), "DL1ZZZ");
                if (i == 0) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.held() > 0; }, 10000)) << "the new store's sync";
                }
            }
            if (signalled) ProgramQuit::signalled();
            int done = 0;
            writer->End([&] { ++done; }, 1000);
            ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 15000)) << "the end of the writer";
            writer.reset();
        }
        EXPECT_EQ(s.notifier.messages, signalled ? QStringList{} : QStringList{text});
        // The next start, once the program has ended.
        ProgramQuit::reset();
        s.notifier.messages.clear();
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            DXSpots::TellWhatTheLastQuitLost();
            EXPECT_EQ(s.notifier.notices, signalled ? QStringList{"At the last quit: " + text} : QStringList{});
        }
        EXPECT_EQ(s.notifier.messages, s.notifier.notices);
        QFile::remove(path);
    }
}

// A disk whose syncs do not end while spots keep coming, 100 a second, through the quit: the end
// gives up at its bound and says so once; the spots that come after it until the program ends add
// nothing, neither a message nor a line in the log's warnings.
TEST_F(SpotStore, TheGiveUpAtTheQuitIsSaidOnceWhateverSpotsComeAfterIt) {
    makeStore();
    SyncGate gate;
    LogCatcher log;
    int sent = 0;
    QTimer spots;
    QObject::connect(&spots, &QTimer::timeout, [&] { save(QStringLiteral("K%1AA").arg(sent++), "DL1ZZZ"); });
    spots.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.held() > 0; }, 10000)) << "the first write's sync";
    int done = 0;
    writer->End([&] { ++done; }, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 15000)) << "the end of the writer";
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].contains("could not be saved in Cluster.rsd"))
        << s.notifier.messages[0].toStdString();
    const int atTheGiveUp = sent;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent >= atTheGiveUp + 100; }, 15000)) << "a hundred spots more";
    spots.stop();
    EXPECT_EQ(s.notifier.messages.size(), 1);
    EXPECT_EQ(log.warnings().filter("not saved").size(), 1) << log.warnings().join('\n').toStdString();
    gate.open();
}

// Another program takes the store's lock in the middle of the store's own import while spots come,
// and keeps it longer than the engine's own wait: the import waits for it between other events and
// goes on, reporting its count alone, and every live spot is stored in order.
TEST_F(SpotStore, AnImportMeetingAnotherProgramsLockWaitsForIt) {
    makeStore();
    const QString other = otherStoreWith(50000, 'W', 'B');
    QStringList saved;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (saved.size() >= 40) return;
        saved << QString("E7%1Q").arg(saved.size());
        save(saved.last(), "DL1ZZZ");
    });
    timer.start(5);
    s.notifier.messages.clear();
    DXSpots::ImportDxSpots(other);
    SqliteLock lock(path);
    ASSERT_TRUE(lock.waitLocked()) << "the other program's lock";
    ASSERT_TRUE(DXSpots::ImportRunning()) << "the lock came after the import's end";
    lock.releaseAfter(2500);
    const bool ended = QTest::qWaitFor([] { return !DXSpots::ImportRunning(); }, 120000);
    timer.stop();
    DXSpots::Flush();
    ASSERT_TRUE(ended) << "the import's end";
    EXPECT_EQ(s.notifier.messages, QStringList{"50000 spots imported"});
    QStringList calls = callsOf(rows());
    EXPECT_EQ(calls.size(), 50000 + saved.size());
    calls.removeIf([](const QString& c) { return c.startsWith(u'W'); });
    EXPECT_EQ(calls, saved);
    EXPECT_FALSE(saved.isEmpty());
}

// Spots from a node on 127.0.0.1 while the disk holds the store: the terminal keeps reading and
// the DX spot window lists every one; once the disk answers, the store holds them in order.
class SpotStoreBehindATerminal : public ClusterWindowTest {
protected:
    void SetUp() override {
        ClusterWindowTest::SetUp();
        analyseSpots({});
    }
    void TearDown() override {
        DXSpots::Flush();
        DXSpots::SaveSpots = false;
        ClusterWindowTest::TearDown();
        DXCC::Reset();
    }
};

TEST_F(SpotStoreBehindATerminal, SpotsAreShownWhileTheDiskHoldsTheStore) {
    DXSpots::SaveSpots = true;
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    SyncGate gate;
    const auto line = [](int i) {
        return QStringLiteral("DX de SQ5AM:      %1  E7%2Q         up 2 qsl via DL1ZZZ           1117Z")
            .arg(7010.5 + i, 0, 'f', 1)
            .arg(i)
            .toLatin1();
    };
    node.push(line(0));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return gate.held() > 0; }, 10000)) << "the first write's sync";
    gate.watchWindow();
    for (int i = 1; i < 10; ++i)
        node.push(line(i));
    ASSERT_TRUE(WindowDriver::waitUntil(
        [] { return WinAnnDx::Exists() && WinAnnDx::Get().ListCollector.ListCount() == 10; }, 15000))
        << "the ten spots in the DX spot window";
    // A turn more, in which the saves of the spots' turns have gone to the writer.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return turned; }, 15000)) << "a turn of the event loop";
    EXPECT_EQ(DXSpots::Unwritten(), 10u);
    EXPECT_FALSE(gate.gaveUp()) << "the window waited for the sync";
    EXPECT_FALSE(gate.windowWaited());
    gate.open();
    QStringList calls;
    for (const DXSpots::StoredSpot& spot : DXSpots::Spots())
        calls << spot.record.dxcall;
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("E7%1Q").arg(i);
    EXPECT_EQ(calls, expected);
}

} // namespace
