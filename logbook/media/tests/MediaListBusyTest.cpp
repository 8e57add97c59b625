// The Multimedia window opened while another program holds the log: its list is filled once the log
// can be read, and the operator is told when it never can be within the bound, never left with a
// silently empty list. Meanwhile the window answers: the list is read on a connection of its own,
// off the window's thread, so none of the window's connections waits for the lock.
#include "logbook/media/tests/MediaWindowFixture.h"

#include "logbook/db/DBModul.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

namespace {

class MediaListBusyTest : public MediaWindowFixture {};

} // namespace

TEST_F(MediaListBusyTest, TheListIsFilledOnceTheLogCanBeReadAndToldWhenItNeverCan) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        for (int n = 1; n <= 3; ++n)
            db.exec("insert into data(callsign, name, type, datetime, data) values('DL1ABC', 'clip" +
                    std::to_string(n) + ".txt', 'Text', '2026-12-19 10:00:00', 'text')");
    }
    const struct {
        const char* what;
        bool released; // the other program lets the log go after the window's first read
        int rows;
        bool told;
    } cases[] = {{"let go", true, 3, false}, {"held throughout", false, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notes->clear();
        // Another program writes the log: no reader gets in until it commits.
        auto other =
            std::make_unique<SQLite::Database>(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        other->exec("BEGIN EXCLUSIVE");
        DBModul::LogDatabase::ResetThreadWaits();
        WinMedia* m = WinMedia::Show();
        ASSERT_TRUE(m && QTest::qWaitForWindowExposed(m));
        EXPECT_EQ(m->ListTable->rowCount(), 0);
        EXPECT_TRUE(DBModul::FillingMediaBox(*m->ListTable));
        if (c.released) {
            other->exec("COMMIT");
            other.reset();
            EXPECT_TRUE(WindowDriver::waitTurning([&] { return m->ListTable->rowCount() == 3; }, 30000))
                << "the list was never filled";
        } else {
            EXPECT_TRUE(WindowDriver::waitTurning([&] { return !notes->notices.isEmpty(); }, 60000))
                << "never told";
            other->exec("COMMIT");
            other.reset();
        }
        EXPECT_EQ(m->ListTable->rowCount(), c.rows);
        // Every turn of the window's loop meanwhile was its own: not one began a wait for the lock.
        EXPECT_EQ(DBModul::LogDatabase::ThreadWaits().begun, 0)
            << "the window's connection waited up to " << DBModul::LogDatabase::ThreadWaits().longestPauses
            << " pauses for the lock";
        ASSERT_EQ(notes->notices.size(), c.told ? 1 : 0) << notes->notices.join(" | ").toStdString();
        if (c.told) {
            EXPECT_EQ(notes->notices.first().toStdString(),
                      QStringLiteral("The attachments of %1 could not be read: the log stayed locked. Open "
                                     "the Multimedia window again to list them.")
                          .arg(log)
                          .toStdString());
        }
        EXPECT_EQ(notes->messages, notes->notices) << notes->messages.join(" | ").toStdString();
        WinMedia::CloseInstance();
    }
}
