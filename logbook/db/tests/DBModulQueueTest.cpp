// The Club Log change queue on the real triggers of a real log file.
#include "logbook/db/tests/DbTestSupport.h"

#include "logbook/db/DBModul_IndexTry.h"

using namespace dbtest;

namespace {

class QueueTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        makeLog();
        for (const char* call : {"DL1AAA", "DL2BBB", "DL3CCC"})
            ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso(call, "DL", "20m", "CW")));
    }
    QString state(int id) { return scalar(QStringLiteral("select clublog from aux where id=%1").arg(id)); }
    QString triggers() {
        return rows("select name from sqlite_master where type='trigger' order by name").join(',');
    }
    // What the opening of a log does to the triggers, and the index build that follows it.
    void openLikeTheProgram() {
        DBModul::PrepareQueueTriggers();
        DBModul::IndexBuildProgress progress;
        EXPECT_EQ(DBModul::BuildIndexGivingWay(DBModul::DBase()->file(), DBModul::DeletionQueueIndexSpec(), progress, {}),
                  DBModul::IndexMade::There);
    }
    bool sentIndexThere() {
        return scalar("select count(*) from sqlite_master where type='index' and name='AuxDeletionSentIdx'") == "1";
    }
};

TEST_F(QueueTest, ANewFileMarksEveryUpdateAndEveryDeletion) {
    EXPECT_EQ(rows("select * from aux order by id"), (QStringList{"1|W||", "2|W||", "3|W||"}));
    ASSERT_TRUE(DBModul::UpdateField("note", 1, "hello"));
    EXPECT_EQ(state(1), "M"); // unconditional form: any update, also of a new QSO
    exec("delete from logbook where id=2");
    EXPECT_EQ(rows("select * from aux where id=2"), QStringList{"2|D||"});
}

TEST_F(QueueTest, AnOpenedLogMarksOnlyUploadedQsosOnTheWatchedColumns) {
    openLikeTheProgram();
    EXPECT_EQ(triggers(), "QSO_Deleted_2,QSO_Modified,QSO_New");
    exec("update aux set clublog='X' where id in (1, 2)");
    exec("update aux set clublog='R' where id=3");

    ASSERT_TRUE(DBModul::UpdateField("note", 1, "only a note"));
    EXPECT_EQ(state(1), "X");
    ASSERT_TRUE(DBModul::UpdateField("band", 1, "20m")); // same value still names the column
    EXPECT_EQ(state(1), "M");
    ASSERT_TRUE(DBModul::UpdateField("qsl", 2, "R"));
    EXPECT_EQ(state(2), "M");
    ASSERT_TRUE(DBModul::UpdateField("band", 3, "40m"));
    EXPECT_EQ(state(3), "R"); // waiting rows keep their state

    // Deleting keeps call, band and time for the deletion request.
    exec("delete from logbook where id=2");
    EXPECT_EQ(rows("select * from aux where id=2"), QStringList{"2|D|DL2BBB;20m;2011-03-07 14:05:00|"});
}

TEST_F(QueueTest, TheSwitchDropsAndRestoresTheChangeTrigger) {
    openLikeTheProgram();
    exec("update aux set clublog='X'");
    DBModul::DisableModTrigger();
    EXPECT_EQ(triggers(), "QSO_Deleted_2,QSO_New");
    ASSERT_TRUE(DBModul::UpdateField("band", 1, "40m"));
    EXPECT_EQ(state(1), "X");
    DBModul::DisableModTrigger(); // nothing to drop: no message
    DBModul::EnableModTrigger();
    DBModul::EnableModTrigger(); // already there: unchanged
    EXPECT_EQ(triggers(), "QSO_Deleted_2,QSO_Modified,QSO_New");
    ASSERT_TRUE(DBModul::UpdateField("band", 1, "80m"));
    EXPECT_EQ(state(1), "M");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
}

TEST_F(QueueTest, EnableKeepsTheUnconditionalFormOfANewFile) {
    DBModul::EnableModTrigger();
    exec("update aux set clublog='W'");
    ASSERT_TRUE(DBModul::UpdateField("note", 1, "x"));
    EXPECT_EQ(state(1), "M");
}

// A deletion whose answer never came is sent again; an opening that finds everything in place
// changes nothing of the file.
TEST_F(QueueTest, TheOpeningPutsSentDeletionsBackAndRewritesNothingTheSecondTime) {
    openLikeTheProgram();
    exec("insert into aux values(9, 'DS', 'K1A;20m;x', ''), (10, 'D', 'K2A;40m;y', '')");
    exec("update aux set clublog='DS' where id=2");
    auto fileState = [this] {
        return scalar("pragma schema_version") + '/' + rows("select * from aux order by id").join(',');
    };
    openLikeTheProgram();
    EXPECT_EQ(rows("select id, clublog from aux order by id"),
              (QStringList{"1|W", "2|D", "3|W", "9|D", "10|D"}));
    const QString before = fileState();
    openLikeTheProgram();
    EXPECT_EQ(fileState(), before);
    EXPECT_EQ(triggers(), "QSO_Deleted_2,QSO_Modified,QSO_New");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
}

// A log written before the queue had its index of sent deletions: the opening leaves them (it
// would read the whole queue for them) and makes no index; the build makes it and puts them back.
TEST_F(QueueTest, ALogWithoutTheSentIndexHasItsSentDeletionsPutBackByTheBuild) {
    openLikeTheProgram();
    exec("DROP INDEX AuxDeletionSentIdx");
    exec("insert into aux values(9, 'DS', 'K1A;20m;x', '')");
    DBModul::PrepareQueueTriggers();
    EXPECT_FALSE(sentIndexThere());
    EXPECT_EQ(state(9), "DS");
    // The queue stays right without it: a deletion is queued, a sent one found.
    exec("delete from logbook where id=2");
    EXPECT_EQ(state(2), "D");
    EXPECT_EQ(scalar("select group_concat(id) from aux where clublog = 'DS'"), "9");
    DBModul::IndexBuildProgress progress;
    ASSERT_EQ(DBModul::BuildIndexGivingWay(DBModul::DBase()->file(), DBModul::DeletionQueueIndexSpec(), progress, {}),
              DBModul::IndexMade::There);
    EXPECT_TRUE(sentIndexThere());
    EXPECT_EQ(rows("select id, clublog from aux where id in (2, 9) order by id"), (QStringList{"2|D", "9|D"}));
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();
}

TEST_F(QueueTest, AQueuedDeletionKeepsItsRowAndItsIdIsNotGivenAgain) {
    openLikeTheProgram();
    ASSERT_TRUE(DBModul::DeleteQSO(3)); // the last QSO
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL4DDD", "DL", "20m", "CW")));
    // The deletion still waits to be sent; the new QSO gets a fresh id and its own row.
    EXPECT_EQ(rows("select * from aux where id>=3 order by id"),
              (QStringList{"3|D|DL3CCC;20m;2011-03-07 14:05:00|", "4|W||"}));
    EXPECT_EQ(scalar("select callsign from logbook where id=4"), "DL4DDD");

    // Once the deletion has been answered, the row goes and the id is free again.
    exec("delete from aux where id=3");
    ASSERT_TRUE(DBModul::DeleteQSO(4));
    exec("delete from aux where id=4");
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL5EEE", "DL", "20m", "CW")));
    EXPECT_EQ(scalar("select max(id) from logbook"), "3");
    EXPECT_EQ(state(3), "W");
}

TEST_F(QueueTest, CheckAuxTableRemovesOnlyRowsThatWaitForNothing) {
    exec("insert into aux values(7, 'W', '', ''), (8, 'X', '', ''), (9, 'D', 'K1A;20m;x', ''), (10, 'DS', "
         "'', ''), "
         "(11, NULL, NULL, NULL)");
    exec("delete from aux where id=2"); // a QSO below the largest id keeps whatever it has
    DBModul::CheckAuxTable();
    EXPECT_EQ(rows("select id from aux order by id"), (QStringList{"1", "3", "9", "10"}));

    exec("delete from logbook");
    exec("update aux set clublog='X' where id in (1, 3)");
    DBModul::CheckAuxTable();
    EXPECT_EQ(rows("select id from aux order by id"), (QStringList{"9", "10"}));
}

TEST_F(QueueTest, UpdateFieldInAuxChecksItsColumnAndRow) {
    ASSERT_TRUE(DBModul::UpdateFieldInAux("clublog", "2", "R"));
    ASSERT_TRUE(DBModul::UpdateFieldInAux("cladif", "2", "<call:6>DL2BBB<eor>"));
    EXPECT_EQ(rows("select * from aux where id=2"), QStringList{"2|R|<call:6>DL2BBB<eor>|"});
    EXPECT_TRUE(DBModul::DBase()->IsConnected()); // callers loop over record sets on it

    EXPECT_FALSE(DBModul::UpdateFieldInAux("clublog='X' where 1=1 --", "2", "R"));
    EXPECT_FALSE(DBModul::UpdateFieldInAux("id", "2", "5"));
    EXPECT_TRUE(notes->messages.isEmpty());
    EXPECT_FALSE(DBModul::UpdateFieldInAux("clublog", "99", "R"));
    EXPECT_EQ(notes->messages, QStringList{"Clublogerror 3"});
    EXPECT_EQ(state(2), "R");
}

TEST_F(QueueTest, AFailingTriggerFailsTheInsertAndTheSaveSaysSo) {
    // A queue row in the way of the id the next QSO would get.
    exec("drop trigger QSO_New");
    exec("create trigger QSO_New after insert on logbook begin insert into aux values(1,'W','',''); end");
    EXPECT_FALSE(DBModul::SaveQSOtoLog(makeQso("DL4DDD", "DL", "20m", "CW")));
    EXPECT_EQ(notes->beeps, 1);
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("Database error:\n"));
    EXPECT_EQ(scalar("select count(*) from logbook"), "3");
}

} // namespace
