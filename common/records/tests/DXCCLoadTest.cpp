// Loading the country tables: missing and damaged files, read-only access, variants.
#include "common/platform/Paths.h"
#include "common/records/tests/RecordsTestSupport.h"
#include "testing/RecordingNotifier.h"

#include "testing/RunLoop.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <future>
#include <thread>

namespace {

using LoadTest = RecordsTest;

TEST_F(LoadTest, MissingFileShowsItsMessageOnceAndCreatesNothing) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DXCC.rsd"));
    DXCC::DXCCInitFrom(path, dir.filePath(QStringLiteral("IOTA.rsd")));
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't connect to database 'DXCC.rsd'!")});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 0);
    EXPECT_EQ(DXCC::prefixcount(), 0);
    // Every call is then unknown, silently.
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("DL1ABC"), QDate(2020, 1, 1)).DXCC, QStringLiteral("??"));
    EXPECT_EQ(note->messages.size(), 1);
}

TEST_F(LoadTest, DamagedFileShowsTheMessageAndEmptiesEarlierTables) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    DXCC::DXCCInitFrom(fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("good.rsd")), QString());
    ASSERT_GT(DXCC::dxcount(), 0);

    const QString bad = dir.filePath(QStringLiteral("DXCC.rsd"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    DXCC::DXCCInitFrom(bad, QString());
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't connect to database 'DXCC.rsd'!")});
    EXPECT_FALSE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 0);
    EXPECT_EQ(DXCC::FullCallCount(), 0);
    EXPECT_EQ(f.size(), 4096); // untouched

    // An SQLite file without any of the country tables is no country data file either.
    note->clear();
    const QString empty = dir.filePath(QStringLiteral("empty.rsd"));
    {
        SQLite::Database db(QFile::encodeName(empty).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table other (x integer)");
    }
    DXCC::DXCCInitFrom(empty, QString());
    EXPECT_EQ(note->messages.size(), 1);
}

TEST_F(LoadTest, MissingIslandFileKeepsTheCountryTables) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    RecordsTexts::current().Msg_CannotopenIOTADataFile = QStringLiteral("keine Inseln");
    DXCC::DXCCInitFrom(fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("DXCC.rsd")),
                       dir.filePath(QStringLiteral("IOTA.rsd")));
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("keine Inseln")});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("IOTA.rsd"))));
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 17);
    EXPECT_TRUE(DXCC::SearchForDXCC(QStringLiteral("KH6")).Iota.isEmpty());
}

TEST_F(LoadTest, EditorVariantTextsAndNoIslands) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    DXCC::SetVariant(DXCC::Variant::Editor);
    DXCC::DXCCInitFrom(dir.filePath(QStringLiteral("DXCC.rsd")), QString());
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't open DXCC Data File!")});

    // A file without a prefix table is still "loaded" for the editor.
    const QString path = dir.filePath(QStringLiteral("noprefix.rsd"));
    {
        SQLite::Database db(QFile::encodeName(path).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, "
                "adif integer, locator varchar)");
    }
    DXCC::DXCCInitFrom(path, QString());
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    DXCC::SetVariant(DXCC::Variant::Logbook);
    DXCC::Reset();
    DXCC::DXCCInitFrom(path, QString());
    EXPECT_FALSE(DXCC::DXCCBaseValid());
}

TEST_F(LoadTest, DefaultPlaceIsTheDataFolderSeededFromTheShippedFiles) {
    TempXdg xdg;
    ScopedRecordingNotifier note;
    DXCC::DXCCInit();
    EXPECT_TRUE(note->messages.isEmpty()) << note->messages.join('|').toStdString();
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    EXPECT_GT(DXCC::dxcount(), 300);
    EXPECT_TRUE(QFileInfo::exists(Paths::dataFile(QStringLiteral("DXCC.rsd"))));
}

// A load on a worker held until the test lets it go (bounded, so a use that waits cannot hang).
struct HeldLoad {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::thread::id worker;
    std::thread::id doneOn;
    int doneRuns = 0;
    void start(const QString& dxccFile) {
        DXCC::DXCCInitInBackground(
            [this, dxccFile, open = open] {
                open.wait_for(std::chrono::seconds(10));
                worker = std::this_thread::get_id();
                return DXCC::LoadTables(dxccFile, QString());
            },
            [this] {
                doneOn = std::this_thread::get_id();
                ++doneRuns;
            });
    }
};

// Either way in (the worker's event first, or a use of the tables first, which waits for the worker),
// the tables are installed on the thread that asked, the load's message is shown from its event
// loop only, and `done` runs there once.
TEST_F(LoadTest, BackgroundLoadIsInstalledOnTheAskingThreadAndSpeaksFromItsEventLoop) {
    QTemporaryDir dir;
    const QString good = fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("good.rsd"));
    const QString missing = dir.filePath(QStringLiteral("DXCC.rsd"));
    const struct {
        const char* name;
        QString file;
        bool useFirst;
        int entries;
        QStringList messages;
    } cases[] = {
        {"good, event first", good, false, 17, {}},
        {"good, used first", good, true, 17, {}},
        {"missing, used first", missing, true, 0, {QStringLiteral("Can't connect to database 'DXCC.rsd'!")}},
        {"missing, event first", missing, false, 0, {QStringLiteral("Can't connect to database 'DXCC.rsd'!")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRecordingNotifier note;
        DXCC::Reset();
        HeldLoad load;
        load.start(c.file);
        EXPECT_TRUE(DXCC::DXCCLoading());
        load.gate.set_value();
        if (c.useFirst) {
            // The use waits for the worker and installs its tables, but says nothing yet.
            EXPECT_EQ(DXCC::dxcount(), c.entries);
            EXPECT_FALSE(DXCC::DXCCLoading());
            EXPECT_TRUE(note->messages.isEmpty());
            EXPECT_EQ(load.doneRuns, 0);
        }
        ASSERT_TRUE(RunLoop::until([&] { return load.doneRuns > 0; }, 5000));
        EXPECT_FALSE(DXCC::DXCCLoading());
        EXPECT_EQ(DXCC::dxcount(), c.entries);
        EXPECT_EQ(DXCC::DXCCBaseValid(), c.entries > 0);
        EXPECT_EQ(note->messages, c.messages);
        EXPECT_NE(load.worker, std::this_thread::get_id());
        EXPECT_EQ(load.doneOn, std::this_thread::get_id());
        // Nothing more arrives later.
        bool later = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { later = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(RunLoop::until([&] { return later; }, 5000));
        EXPECT_EQ(load.doneRuns, 1);
        EXPECT_EQ(note->messages, c.messages);
    }
}

// A load dropped while its worker runs leaves nothing behind: Reset() drops it whole; a load from
// the files meanwhile wins and still runs what the dropped one was to run.
TEST_F(LoadTest, ALaterLoadOrResetDropsTheBackgroundLoad) {
    QTemporaryDir dir;
    const QString good = fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("good.rsd"));
    ScopedRecordingNotifier note;
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "load from the files");
        DXCC::Reset();
        HeldLoad load;
        load.start(dir.filePath(QStringLiteral("DXCC.rsd"))); // missing: its message would show
        load.gate.set_value();
        if (reset)
            DXCC::Reset();
        else
            DXCC::DXCCInitFrom(good, QString());
        EXPECT_FALSE(DXCC::DXCCLoading());
        EXPECT_EQ(load.doneRuns, reset ? 0 : 1);
        bool later = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { later = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(RunLoop::until([&] { return later; }, 5000));
        EXPECT_TRUE(note->messages.isEmpty());
        EXPECT_EQ(load.doneRuns, reset ? 0 : 1);
        EXPECT_EQ(DXCC::dxcount(), reset ? 0 : 17);
    }
}

} // namespace
