// The record of a clean close: only a log the opening found sound and that closed without a
// transaction cut off is recorded, and any change to the file since makes it unknown again.
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/tests/DbTestSupport.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dbtest;

namespace {

class CleanCloseTest : public DbTest {
protected:
    // A log of a few QSOs, opened as the program opens one it found sound, then closed.
    QString closedLog() {
        const QString f = makeLog();
        for (const char* call : {"DL1AAA", "DL2BBB", "DL3CCC"})
            EXPECT_TRUE(DBModul::SaveQSOtoLog(makeQso(call, "DL", "20m", "CW")));
        DBModul::SetDBase(f);
        DBModul::DBase()->MarkFoundSound();
        EXPECT_GT(DBModul::CountQSOs(), 0);
        DBModul::ClearDBase();
        return f;
    }
    static void overwrite(const QString& file, qint64 at, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

TEST_F(CleanCloseTest, AnUntouchedLogIsKnownAndAnyChangeSinceIsNot) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
    };
    const std::vector<Case> cases{
        {"a page overwritten", [](const QString& f) { overwrite(f, 2 * 4096 + 100, QByteArray(64, '\xA5')); }},
        {"a page overwritten, its times put back",
         [](const QString& f) {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
             overwrite(f, 2 * 4096 + 100, QByteArray(64, '\x5A'));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), times, 0), 0);
         }},
        {"cut short", [](const QString& f) { ASSERT_TRUE(QFile::resize(f, 2 * 4096)); }},
        {"a copy in its place",
         [](const QString& f) {
             ASSERT_TRUE(QFile::copy(f, f + ".copy"));
             ASSERT_TRUE(QFile::remove(f));
             ASSERT_TRUE(QFile::rename(f + ".copy", f));
         }},
        {"a journal beside it", [](const QString& f) { overwrite(f + "-journal", 0, QByteArray(512, '\0')); }},
        {"a write-ahead log beside it", [](const QString& f) { overwrite(f + "-wal", 0, QByteArray(32, '\0')); }},
        {"written by SQLite",
         [](const QString& f) {
             SQLite::Database db(QFile::encodeName(f).toStdString(), SQLite::OPEN_READWRITE);
             db.exec("update logbook set note='x' where id=1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString f = closedLog();
        EXPECT_TRUE(DBModul::UnchangedSinceCleanClose(f));
        c.change(f);
        EXPECT_FALSE(DBModul::UnchangedSinceCleanClose(f));
        QFile::remove(f);
        QFile::remove(f + "-journal");
        QFile::remove(f + "-wal");
    }
}

TEST_F(CleanCloseTest, OnlyALogFoundSoundAndClosedWithoutACutOffTransactionIsRecorded) {
    const QString f = closedLog();
    ASSERT_TRUE(DBModul::UnchangedSinceCleanClose(f));

    // Not found sound by an opening (a file set by other code).
    DBModul::SetDBase(f);
    ASSERT_TRUE(DBModul::OpenDB());
    ASSERT_TRUE(DBModul::DBase()->SQLExecute("update logbook set note='a' where id=1"));
    ASSERT_TRUE(DBModul::DBase()->Commit());
    DBModul::ClearDBase();
    EXPECT_FALSE(DBModul::UnchangedSinceCleanClose(f));

    // A transaction open at the close.
    DBModul::SetDBase(f);
    DBModul::DBase()->MarkFoundSound();
    ASSERT_TRUE(DBModul::OpenDB());
    ASSERT_TRUE(DBModul::DBase()->SQLExecute("update logbook set note='b' where id=1"));
    DBModul::ClearDBase();
    EXPECT_FALSE(DBModul::UnchangedSinceCleanClose(f));
    EXPECT_EQ(DBModul::CountQSOs(), 0); // no log set
    DBModul::SetDBase(f);
    EXPECT_EQ(scalar("select note from logbook where id=1"), "a");

    // Replaced by another file while it was open: that file was never checked.
    DBModul::DBase()->MarkFoundSound();
    ASSERT_GT(DBModul::CountQSOs(), 0);
    ASSERT_TRUE(QFile::copy(f, f + ".copy"));
    ASSERT_TRUE(QFile::remove(f));
    ASSERT_TRUE(QFile::rename(f + ".copy", f));
    ASSERT_GT(DBModul::CountQSOs(), 0);
    DBModul::ClearDBase();
    EXPECT_FALSE(DBModul::UnchangedSinceCleanClose(f));

    // Found sound and closed cleanly, after writes of its own.
    DBModul::SetDBase(f);
    DBModul::DBase()->MarkFoundSound();
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL4DDD", "DL", "20m", "CW")));
    DBModul::SetDBase(xdg.path("Other.rsd")); // another log set closes this one
    EXPECT_TRUE(DBModul::UnchangedSinceCleanClose(f));
}

} // namespace

// The log's count is known from its last clean close while the file is still as that close left
// it, and from the last count while it is as it was then; any write since, even one in the same
// clock tick, makes it unknown, and the log is counted again.
TEST_F(CleanCloseTest, TheLogsCountIsKnownOnlyWhileTheFileIsAsItWasCounted) {
    const QString f = closedLog();
    DBModul::ForgetKnownQSOCount(); // the next start of the program
    EXPECT_EQ(DBModul::KnownQSOCount(f), 3);
    DBModul::SetDBase(f);
    EXPECT_EQ(DBModul::CountQSOs(), 3);
    // Our own save is counted as it goes; a write by anything else makes the log be counted again.
    ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso("DL4DDD", "DL", "20m", "CW")));
    EXPECT_EQ(DBModul::KnownQSOCount(f), 4);
    EXPECT_EQ(DBModul::CountQSOs(), 4);
    {
        SQLite::Database db(QFile::encodeName(f).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("delete from logbook where callsign='DL1AAA'");
    }
    EXPECT_EQ(DBModul::KnownQSOCount(f), -1);
    EXPECT_EQ(DBModul::CountQSOs(), 3);
    DBModul::DBase()->MarkFoundSound();
    DBModul::ClearDBase();
    // Changed after the close the record is not this file's any more.
    DBModul::ForgetKnownQSOCount();
    EXPECT_EQ(DBModul::KnownQSOCount(f), 3);
    {
        SQLite::Database db(QFile::encodeName(f).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("delete from logbook where callsign='DL2BBB'");
    }
    DBModul::ForgetKnownQSOCount();
    EXPECT_EQ(DBModul::KnownQSOCount(f), -1);
    DBModul::SetDBase(f);
    EXPECT_EQ(DBModul::CountQSOs(), 2);
    // A copy of a log closed cleanly is another file: its count is not known by the record.
    DBModul::DBase()->MarkFoundSound();
    DBModul::ClearDBase();
    ASSERT_TRUE(QFile::copy(f, f + ".copy"));
    DBModul::ForgetKnownQSOCount();
    EXPECT_EQ(DBModul::KnownQSOCount(f), 2);
    EXPECT_EQ(DBModul::KnownQSOCount(f + ".copy"), -1);
    QFile::remove(f + ".copy");
    // A program that records clean closes without counts (an older one) leaves the count
    // standing when it changes the log: the count vouches only for the file it was recorded with.
    {
        SQLite::Database db(QFile::encodeName(f).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("delete from logbook where callsign='DL3CCC'");
    }
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString(QStringLiteral("LogCleanClose"), DBModul::Fingerprint(f));
        p.Save();
    }
    ASSERT_TRUE(DBModul::UnchangedSinceCleanClose(f));
    DBModul::ForgetKnownQSOCount();
    EXPECT_EQ(DBModul::KnownQSOCount(f), -1);
    DBModul::SetDBase(f);
    EXPECT_EQ(DBModul::CountQSOs(), 1);
    // Values of another type under the record's names (numbers, as a hand-edited file may have
    // them) vouch for nothing and do not stop the next clean close from recording.
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        for (const QString& key : {QStringLiteral("LogCleanClose"), QStringLiteral("LogCleanCloseQSOs")}) {
            p.root->Remove(key);
            p.root->SetInteger(key, 1);
        }
        p.Save();
    }
    DBModul::ForgetKnownQSOCount();
    EXPECT_FALSE(DBModul::UnchangedSinceCleanClose(f));
    EXPECT_EQ(DBModul::KnownQSOCount(f), -1);
    DBModul::SetDBase(f);
    EXPECT_EQ(DBModul::CountQSOs(), 1);
    DBModul::DBase()->MarkFoundSound();
    DBModul::ClearDBase();
    DBModul::ForgetKnownQSOCount();
    EXPECT_TRUE(DBModul::UnchangedSinceCleanClose(f));
    EXPECT_EQ(DBModul::KnownQSOCount(f), 1);
}
