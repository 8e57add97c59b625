// What the window's thread reads of a long log after the opening, in the work the operator does
// most: a QSO saved or deleted and the list read again, and the Club Log queue's search for the
// deletions waiting to be sent. Neither may read the log whole: the count of its QSOs stays known
// across the program's own writes, and the queue's deletions are searched through an index.
#include "logbook/app/tests/LogReadsTestSupport.h"

#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_Clublog.h"
#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/media/MediaListIndex.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QLabel>

using LogReads::bytesReadByThisThread;
using LogReads::countOf;
using LogReads::execOn;
using LogReads::hasIndex;

class WinMainKnownCountReadsTest : public LogReadsTest {
protected:
    void SetUp() override {
        LogReadsTest::SetUp();
        w->PopupDate->setCurrentIndex(0); // "Post QSO": date and time typed
        w->setMark(QStringLiteral("LogShowprevQSOs"), false);
    }
    // Opens `log` as the program last closed it: opened once before, its builds ended.
    void openAsLastClosed(const QString& log) {
        for (int i = 0; i < 2; ++i) {
            w->LogInit(log);
            awaitOpening();
            ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000))
                << "the index checks never ended";
            if (i == 0) DBModul::ClearDBase();
        }
    }
    // The bytes the window's thread reads while the operator saves a QSO with Save QSO and the list
    // is read again, as its Log pop-up reads it.
    qint64 saveAndRefreshReads(const QString& call) {
        w->EditCall->setText(call);
        fillFormButCall();
        w->EditLocator->clear();
        const qint64 before = bytesReadByThisThread();
        EXPECT_TRUE(WindowDriver(w.get()).click(QStringLiteral("PushSaveQSO")));
        w->PopLog_Change();
        return bytesReadByThisThread() - before;
    }
    QString countLine() const { return w->StaticStatistic->text(); }
};

// A QSO saved into a log of 5,000 QSOs and one of 40,000, each opened as the last close left it,
// then the list read again: the window's thread reads about as much of either (the save's pages
// and the list's first screen), and the count line says the new number of QSOs without a count of
// the log. A deletion after it is counted as well.
TEST_F(WinMainKnownCountReadsTest, ASaveAndAListRefreshCountNoQsosOfTheLog) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString shortLog = logOf(5000, QStringLiteral("Short")), longLog = logOf(40000, QStringLiteral("Long"));
    qint64 reads[2] = {0, 0};
    int k = 0;
    for (const QString& log : {shortLog, longLog}) {
        SCOPED_TRACE(log.toStdString());
        const int qsos = k == 0 ? 5000 : 40000;
        openAsLastClosed(log);
        EXPECT_TRUE(countLine().startsWith(QStringLiteral("%1 QSOs in log").arg(qsos))) << countLine().toStdString();
        reads[k] = saveAndRefreshReads(k == 0 ? QStringLiteral("DL1ABC") : QStringLiteral("DL2ABC"));
        EXPECT_TRUE(countLine().startsWith(QStringLiteral("%1 QSOs in log").arg(qsos + 1)))
            << countLine().toStdString();
        // The QSO saved last goes again: the count follows.
        const qint64 last = countOf(log, "select max(id) from logbook");
        ASSERT_TRUE(DBModul::DeleteQSOs({last}, {}));
        EXPECT_TRUE(countLine().startsWith(QStringLiteral("%1 QSOs in log").arg(qsos))) << countLine().toStdString();
        DBModul::ClearDBase();
        EXPECT_EQ(countOf(log, "select count(*) from logbook"), qsos);
        ++k;
    }
    RecordProperty("ShortLogReads", int(reads[0]));
    RecordProperty("LongLogReads", int(reads[1]));
    // A count of the long log reads an index of 40,000 entries whole, some hundreds of KB.
    EXPECT_LT(reads[1] - reads[0], 64 * 1024)
        << "read " << reads[0] << " bytes saving into the short log, " << reads[1] << " the long one";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// Another program's write between two of the window's own: the count is no longer vouched for,
// and the next list read counts the log again (the right number, never a carried one).
TEST_F(WinMainKnownCountReadsTest, AnotherProgramsWriteMakesTheCountUnknown) {
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString log = logOf(3000, QStringLiteral("Shared"));
    openAsLastClosed(log);
    saveAndRefreshReads(QStringLiteral("DL1ABC"));
    EXPECT_TRUE(countLine().startsWith(QStringLiteral("3001 QSOs in log"))) << countLine().toStdString();
    execOn(log, "delete from logbook where id in (1, 2, 3)");
    saveAndRefreshReads(QStringLiteral("DL2ABC"));
    EXPECT_TRUE(countLine().startsWith(QStringLiteral("2999 QSOs in log"))) << countLine().toStdString();
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// The Club Log queue of a log of 40,000 QSOs (a row each), three deletions waiting: the search for
// them reads a few pages through the queue's index, not the queue. A log written before that index
// had it searches nothing until the index is built after the first paint, then finds them.
TEST_F(WinMainKnownCountReadsTest, TheSearchForWaitingDeletionsReadsTheQueuesIndexOnly) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString indexed = logOf(40000, QStringLiteral("Indexed")), older = logOf(40000, QStringLiteral("Older"));
    execOn(older, "DROP INDEX IF EXISTS AuxDeletionQueuedIdx");
    for (const QString& log : {indexed, older}) {
        ASSERT_EQ(countOf(log, "select count(*) from aux"), 40000);
        execOn(log, "update aux set clublog = 'D', cladif = 'K1A;20m;2005-01-01 00:05:00' "
                    "where id in (7, 20000, 39999)");
    }
    const auto search = [&](qint64& read) {
        const qint64 before = bytesReadByThisThread();
        const auto rows = DBModul::QueuedDeletions();
        read = bytesReadByThisThread() - before;
        QStringList ids;
        if (rows)
            for (const DBModul::QueueRow& r : *rows)
                ids << QString::number(r.id);
        return ids.join(',');
    };
    openAsLastClosed(indexed);
    qint64 read = 0;
    EXPECT_EQ(search(read), "7,20000,39999");
    RecordProperty("IndexedSearchReads", int(read));
    // The queue of 40,000 rows is some 400 KB.
    EXPECT_LT(read, 32 * 1024) << "read " << read << " bytes searching the waiting deletions";
    DBModul::ClearDBase();

    w->DeferToFirstPaint = true;
    w->LogInit(older);
    awaitOpening();
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), older);
    EXPECT_EQ(search(read), "");
    EXPECT_LT(read, 32 * 1024) << "read " << read << " bytes searching the waiting deletions without the index";
    w->RunAfterFirstPaint();
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return hasIndex(older, "AuxDeletionQueuedIdx") && !buildsRunning(); },
                                          60000))
        << "no index of the waiting deletions built after the first paint";
    EXPECT_EQ(search(read), "7,20000,39999");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}
