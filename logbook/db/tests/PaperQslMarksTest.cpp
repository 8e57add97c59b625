// The paper QSL queue and its marks after a print, on a real log file with its real triggers.
#include "logbook/db/DBModul_QslMarks.h"
#include "logbook/db/tests/DbTestSupport.h"

using namespace dbtest;

namespace {

class PaperQslTest : public DbTest {
protected:
    // The log must exist before the triggers are made, because SQLite keeps triggers inside the
    // database file itself.
    void SetUp() override {
        DbTest::SetUp();
        makeLog();
        DBModul::PrepareQueueTriggers();
    }
    void add(const char* call, const char* qsl, const char* when) {
        QSO q = makeQso(call, "DL", "20m", "CW", when);
        q.QSL = qsl;
        // A failing ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    }
};

} // namespace

TEST_F(PaperQslTest, theQueueHoldsDueCardsOldestFirst) {
    add("DL1AAA", "W", "2012-01-02 10:00:00");
    add("DL2BBB", "R", "2011-05-06 08:00:00");
    add("DL3CCC", "S", "2010-01-01 00:00:00");
    add("DL4DDD", "X", "2010-01-01 00:00:00");
    exec("update logbook set manager=char(0), satname='AO-7' where callsign='DL1AAA'");
    const auto queue = DBModul::PaperQslQueue();
    ASSERT_TRUE(queue);
    // Only W and R are due. The S and X cards stay out although their 2010 dates are the oldest,
    // and the R card of 2011 comes before the W card of 2012 although it was saved later.
    ASSERT_EQ(queue->size(), 2u);
    EXPECT_EQ((*queue)[0].callsign, "DL2BBB");
    EXPECT_EQ((*queue)[1].callsign, "DL1AAA");
    EXPECT_EQ((*queue)[1].manager, "") << "a single NUL reads as empty";
    EXPECT_EQ((*queue)[1].satname, "AO-7");
    EXPECT_EQ((*queue)[1].qsl, "W");
    EXPECT_EQ((*queue)[1].dxcc, "DL");
    EXPECT_TRUE((*queue)[1].datetime.startsWith("2012-01-02"));
}

TEST_F(PaperQslTest, marksKeepReceivedCardsAndQueueNothingForClubLog) {
    const char* letters[] = {"R", "r", "W", "", "X", "-"};
    for (const char* l : letters)
        add("DL1AAA", l, "2012-01-02 10:00:00");
    // No row may hold M beforehand, or the check below could not tell a fresh mark from an old
    // one.
    exec("update aux set clublog='X'");
    // The ids follow the order of saving, so 1 to 6 stand for the six letters in turn; 99 belongs
    // to no QSO.
    QList<qint64> ids = {1, 2, 3, 4, 5, 6, 99};
    const auto marked = DBModul::MarkPaperQSLsSent(ids, QDate(2024, 5, 31));
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, 6) << "a QSO no longer in the log is passed over";
    // R and r become X, so a received card stays on record. W, the empty text and - become S, and
    // X stays as it is.
    EXPECT_EQ(rows("select qsl from logbook order by id"), (QStringList{"X", "X", "S", "S", "X", "S"}));
    EXPECT_EQ(rows("select distinct qsloutdate from logbook"), QStringList{"2024-05-31"});
    EXPECT_EQ(rows("select distinct clublog from aux"), QStringList{"X"}) << "no row turned M";
    EXPECT_EQ(scalar("select count(*) from sqlite_master where name='QSO_Modified'"), "1");
    // The trigger is back: a later edit is queued again.
    exec("update logbook set band='40m' where id=1");
    EXPECT_EQ(scalar("select clublog from aux where id=1"), "M");
    // Nothing to mark writes nothing.
    EXPECT_EQ(DBModul::MarkPaperQSLsSent({}, QDate(2024, 5, 31)), 0);
}
