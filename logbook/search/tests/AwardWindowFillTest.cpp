// The award windows' fills on a log of many QSOs, read off the window's thread: the window's loop
// turns while a fill waits for the log, the marks are those the cells' own selects give, and
// closing the window or the program's quit during a fill ends it within its bound, silently.
#include "logbook/db/tests/AwardsFixture.h"

#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/search/WinZones.h"
#include "testing/SqliteLock.h"
#include "testing/TestSession.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The descriptors of this process open on `path`: a fill's own connection holds one while it runs.
int openOn(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == file) ++n;
    return n;
}

class AwardWindowFillTest : public ::testing::Test {
public:
    void SetUp() override {
        app.SetDefaultColours();
        bar.setApplicationTarget(&app);
        QDir().mkpath(s.xdg.dataFolder());
        QFile::copy(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), s.xdg.dataFolder() + "/DXCC.rsd");
        DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
        ASSERT_TRUE(awards::saveFixtureLog(s.xdg.path("Log")));
        // Many QSOs: the fixture's, doubled until the log holds more than 50,000.
        {
            SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(),
                                SQLite::OPEN_READWRITE);
            QStringList columns = DBModul::LogbookColumns();
            columns.removeAll(QStringLiteral("id"));
            const std::string copy = QStringLiteral("insert into logbook (%1) select %1 from logbook")
                                         .arg(columns.join(QLatin1Char(',')))
                                         .toStdString();
            SQLite::Transaction t(db);
            while (db.execAndGet("select count(*) from logbook").getInt64() <= 50000)
                db.exec(copy);
            t.commit();
        }
        ref = std::make_unique<awards::PerCell>(DBModul::DBase()->file());
        s.notifier.clear();
    }
    void TearDown() override { Windows::CloseAll(); }

    WinCQ* open() {
        WinCQ* w = AwardWindow::Show<WinCQ>();
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(
                WindowDriver::waitUntil([w] { return w->fillsDone() > 0 && !w->isFilling(); }, 60000));
        }
        return w;
    }
    // The marks of the CQ window as the cells' own selects give them, for a QSL choice.
    void expectMarks(WinCQ* w, int q) {
        ASSERT_EQ(w->ListCQ->rowCount(), 40);
        for (int z = 1; z <= 40; ++z) {
            const QString cells = ref->zoneCells("cq", z, 0, q);
            QStringList want{QString::number(z), cells.contains('X') ? "X" : " "};
            for (QChar c : cells)
                want << QString(c);
            QStringList got;
            for (int c = 0; c < 12; ++c)
                got << w->ListCQ->cell(z - 1, c);
            EXPECT_EQ(got, want) << z;
        }
    }

    TestSession s;
    MenuBar1 bar;
    App app;
    std::unique_ptr<awards::PerCell> ref;
};

TEST_F(AwardWindowFillTest, TheWindowsLoopTurnsWhileAFillWaitsAndItsMarksAreTheCellsOwn) {
    WinCQ* w = open();
    ASSERT_TRUE(w);
    expectMarks(w, 0);
    // Another program holds the log: the fill started by the pop-up waits for it, off the window's
    // thread, while the window's loop turns.
    SqliteLock lock(DBModul::DBase()->file());
    ASSERT_TRUE(lock.waitLocked()) << "the other program's lock";
    TickGapWatch watch(10);
    watch.start([w] { return w->isFilling(); });
    w->PopQSL->setCurrentIndex(1);
    EXPECT_TRUE(w->isFilling()) << "the pop-up's fill ran on the window's thread";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return watch.ticks() >= 3; }, 30000))
        << "the window's loop stood still during the fill";
    EXPECT_TRUE(w->isFilling());
    lock.release();
    ASSERT_TRUE(WindowDriver::waitUntil([w] { return !w->isFilling(); }, 60000)) << "the fill's end";
    watch.stop();
    expectMarks(w, 1);
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('\n').toStdString();
}

// A fill that waits for the log ends with the window's close and with the quit, each within the
// fill's bound (the wait gives up at once), and shows nothing: the window goes at once; after the
// quit the fill has ended and no marks arrive.
TEST_F(AwardWindowFillTest, ACloseOrAQuitDuringAFillEndsItWithinItsBound) {
    WinCQ* w = open();
    ASSERT_TRUE(w);
    SqliteLock lock(DBModul::DBase()->file());
    ASSERT_TRUE(lock.waitLocked()) << "the other program's lock";
    const QString file = DBModul::DBase()->file();
    const int open = openOn(file);
    QPointer<WinCQ> gone = w;
    w->PopQSL->setCurrentIndex(1);
    ASSERT_TRUE(w->isFilling());
    w->close();
    // The fill's connection is closed once the close returns: its wait gave up at the stop.
    EXPECT_EQ(openOn(file), open) << "the fill still waits after the window's close";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return gone.isNull(); })) << "the window's end";

    QPointer<WinCQ> again = AwardWindow::Show<WinCQ>();
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->isFilling()) << "the first fill waits for the lock";
    const QString before = again->ListCQ->cell(4, 2);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(openOn(file), open) << "the fill still waits after the quit";
    // The quit may take the tool windows with it; one that stays has ended its fill.
    if (again) {
        EXPECT_FALSE(again->isFilling()) << "the fill outlived the quit";
        QCoreApplication::processEvents();
        EXPECT_EQ(again->ListCQ->cell(4, 2), before) << "a fill's marks arrived after the quit";
    }
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('\n').toStdString();
}

} // namespace
