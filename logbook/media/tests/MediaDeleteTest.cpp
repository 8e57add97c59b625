// Deleting attachments in the media window: the rows go at once and stay gone from the list, the
// window's title tells while the log deletes them and gives their pages back off the window's
// thread, a QSO typed and saved in the main window meanwhile (the deletion holding the log) is
// stored within a short wait, and the log is smaller once that has ended.
#include "logbook/media/tests/MediaWindowFixture.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/texts/Localisations.h"
#include "testing/ShortWait.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The compaction held inside its statements while `hold` is set, until it must give way.
std::atomic<bool> hold{false};
std::atomic<int> held{0};
void holdInside(const QString&, const std::atomic<bool>& stop, int step) {
    if (step > 0 || !hold.load()) return;
    ++held;
    for (int ms = 0; ms < 30000 && hold.load() && !stop.load() && !DBModul::Compaction::GivesWay(); ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class MediaDeleteTest : public MediaWindowFixture {
protected:
    void SetUp() override {
        MediaWindowFixture::SetUp();
        DBModul::Compaction::SetObserver(holdInside);
    }
    void TearDown() override {
        hold = false;
        DBModul::Compaction::program().end();
        DBModul::Compaction::SetObserver(nullptr);
        MediaWindowFixture::TearDown();
    }
};

} // namespace

TEST_F(MediaDeleteTest, TheRowsGoAtOnceAndTheLogShrinksWhileTheWindowAnswersAndSaves) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    {
        // 24 clips of 256 KB.
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) "
                                "values('DL1ABC', 'clip.txt', 'Text', '2026-12-19 10:00:00', ?)");
        for (int n = 0; n < 24; ++n) {
            const QByteArray text = QByteArray("clip ")
                                        .append(QByteArray::number(n))
                                        .append('\n')
                                        .repeated(40000)
                                        .left(256 * 1024);
            q.bind(1, text.constData(), int(text.size()));
            q.exec();
            q.reset();
        }
        t.commit();
        // A log that gives its pages back piece by piece while open (an older one owes its switch
        // to its next opening instead, and keeps its size until then).
        db.exec("PRAGMA auto_vacuum=INCREMENTAL");
        db.exec("VACUUM");
    }
    const qint64 before = QFileInfo(log).size();
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 24);
    clickRow(m, 0);
    for (int n = 0; n < 11; ++n)
        QTest::keyClick(m->ListTable, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(m->ListTable->selectedItems().size(), 12);

    hold = true;
    const int heldBefore = held.load();
    notes->answers = {0};
    TickGapWatch watch(10);
    watch.start();
    ASSERT_TRUE(WindowDriver(m).click("PushDelete"));
    EXPECT_EQ(m->ListTable->rowCount(), 12);
    EXPECT_EQ(m->windowTitle().toStdString(),
              (Localisations::Title_MultiMedia() +
               QStringLiteral(" \u2013 giving the deleted attachments' space back \u2026"))
                  .toStdString());
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return held.load() > heldBefore; }, 60000))
        << "the deletion never began";
    // Listed again while the deletion runs (an attachment stored elsewhere): the rows stay gone.
    DBModul::RefillOpenMediaWindow();
    listed(m);
    EXPECT_EQ(m->ListTable->rowCount(), 12);

    // The operator goes on logging meanwhile.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    fillFormButCall();
    WindowDriver driver(w.get());
    ASSERT_TRUE(driver.type(QStringLiteral("EditCall"), QStringLiteral("DL1DEL")));
    DBModul::LogDatabase::ResetThreadWaits();
    ASSERT_TRUE(driver.click(QStringLiteral("PushSaveQSO")));
    EXPECT_LT(DBModul::LogDatabase::ThreadWaits().longestPauses, kShortWaitPauses) << "the save waited past its slice";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
    hold = false;

    ASSERT_TRUE(WindowDriver::waitTurning([] { return !DBModul::Compaction::program().running(); }, 120000))
        << "the compaction never ended";
    watch.stop();
    EXPECT_GT(watch.ticks(), 5) << "the window's loop stood still";
    EXPECT_EQ(m->windowTitle().toStdString(), Localisations::Title_MultiMedia().toStdString());
    EXPECT_LT(QFileInfo(log).size(), before - 12 * 200 * 1024) << "the file kept the freed pages";
    EXPECT_EQ(DBModul::QueryOnce("select count(*) from logbook where callsign='DL1DEL'")->text(0, 0), "1");
    EXPECT_EQ(DBModul::QueryOnce("select count(*) from data")->text(0, 0), "12");
    EXPECT_EQ(DBModul::QueryOnce("PRAGMA integrity_check")->text(0, 0), "ok");
}
