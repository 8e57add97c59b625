/*
 * Tests writing QSOs from the open log into a separate, newly created log file. Each test starts
 * from an open log with three seeded QSOs. A target is made either from a name given to the save
 * dialog or from a path passed in directly, QSOs are then saved to it by file name, and the status
 * cache is built last, from the rows saved. The results are read straight from the files, so they
 * show what is on disk.
 */
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Export.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "logbook/db/tests/WatchingNotifier.h"
#include "testing/RecordingNotifier.h"
#include "common/records/FileTypes.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace migtest;

namespace {

struct ExportEnv : NewLogEnv {
    void SetUp() override {
        makeNewLog("main");
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        // Three QSOs far apart in the open log, each in another queue state, and the password rows
        // an older log file still carries.
        db.exec("insert into logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, dxccadif, datetime) values"
                "(17, 'DL1A', '40m', 'CW', 'X', 'N', 'DL', 230, '2010-05-01 13:45:00'),"
                "(230, 'DL2B', '20m', 'SSB', 'N', 'X', 'DL', 230, '2010-05-02 10:00:00'),"
                "(4711, 'EA8C', '23cm', 'CW', 'R', 'X', 'EA8', 29, '2010-05-03 09:30:00')");
        // Nothing here inserts aux rows: the logbook insert creates them through the trigger
        // QSO_New. QSO 4711 is left out of these updates, so it keeps the state a new row gets,
        // which the export shows as W.
        db.exec(
            "update aux set clublog='X', cladif='' where id=17; update aux set clublog='R', cladif='<adif>' "
            "where id=230");
        db.exec(
            "insert into prefs values('lotwpassword','bG90dy1TZWNyZXQhMQ=='); "
            "insert into prefs values('ClublogPassword','Y2x1YiNsb2c='); "
            "insert into prefs values('lotwuser','dl1abc'); insert into prefs values('excall-0','DL9OLD'); "
            "update prefs set value='DL1ABC' where entry='mycall'");
        // Drops what was recorded while the log was being created, so a test sees messages of its
        // own steps only.
        rec->clear();
    }

    // The search window's export: a QSO from each row with its queue state, then the cache.
    QString exportQsos(const QList<int>& ids) {
        // The recorder answers the save dialog with this queued name; with nothing queued, the
        // dialog counts as cancelled.
        rec->files.push_back(xdg.path("Export"));
        const auto file = DBModul::CreateNewDB();
        EXPECT_TRUE(file.has_value());
        if (!file) return {};
        for (int id : ids) {
            // The left join still returns a QSO that has no aux row. Both tables have an id
            // column, so the QSO's id is taken from the loop and not from the result.
            const auto r = DBModul::Query(
                "select * from logbook left join aux on logbook.id=aux.id where logbook.id=?", {id});
            EXPECT_TRUE(r && r->rowCount() == 1);
            QSO q;
            q.dxcc = std::make_shared<Country>();
            q.id = id;
            q.Callsign = r->text(0, "callsign");
            q.Band = r->text(0, "band");
            q.Mode = r->text(0, "mode");
            q.QSL = r->text(0, "qsl");
            q.LotWQSL = r->text(0, "lotwqsl");
            q.DateTime = r->text(0, "datetime");
            q.dxcc->DXCC = r->text(0, "dxcc");
            q.dxcc->ADIF = int(r->integer(0, "dxccadif"));
            q.Clublog = r->text(0, "clublog");
            q.ClAdif = r->text(0, "cladif");
            DBModul::SaveQSOToLog(*file, q);
        }
        // Close() leaves this log as the program's log: DBase()->file() still names it afterwards.
        // The cache is built after the loop because it has to cover every QSO saved.
        DBModul::DBase()->Close();
        DBModul::MakeNewDx(*file);
        return *file;
    }
};

} // namespace

TEST_F(ExportEnv, ExportedLogHoldsTheQsosWithNewIdsItsOwnCacheAndNoPasswords) {
    // In the DL cache row, QSO 17 (qsl X, 40m CW) puts P in the first place of the third group,
    // and QSO 230 (lotwqsl X, 20m SSB) puts L in the last place of the fifth. QSO 4711 also has
    // lotwqsl X, but 23cm marks none of the twelve groups, so EA8 has dots only.
    const QString file = exportQsos({17, 230, 4711});
    ASSERT_EQ(file, xdg.path("Export.rsd"));
    EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join('|').toStdString();
    EXPECT_EQ(modeOf(file), 0600);

    EXPECT_EQ(schemaOf(file), schemaOf(log));
    // Ids 17, 230 and 4711 become 1, 2 and 3 in the order of saving, so the aux rows read next
    // must be found under the new ids.
    EXPECT_EQ(rows(file, "select id, callsign, datetime, dxcc, dxccadif from logbook order by id"),
              QStringList({"1|DL1A|2010-05-01 13:45:00|DL|230", "2|DL2B|2010-05-02 10:00:00|DL|230",
                           "3|EA8C|2010-05-03 09:30:00|EA8|29"}));
    // An uploaded QSO stays uploaded, a prepared one keeps its payload, a new one stays new.
    EXPECT_EQ(rows(file, "select id, clublog, cladif, arrl from aux order by id"),
              QStringList({"1|X||", "2|R|<adif>|", "3|W||"}));
    // Paper on 40m CW, LoTW on 20m phone; a QSO on 23cm only still gives its country a row.
    EXPECT_EQ(rows(file, "select dxcc, info, dxccadif from dxlist order by dxcc"),
              QStringList({"DL|... ... P.. ... ..L ... ... ... ... ... ... ... |230",
                           "EA8|... ... ... ... ... ... ... ... ... ... ... ... |29"}));

    // The open log's settings rows without any password.
    EXPECT_EQ(
        rows(file, "select entry, value from prefs order by entry"),
        QStringList({"appname|Talvor2008", "dbversion|8", "excall-0|DL9OLD", "lotwuser|dl1abc",
                     "mycall|DL1ABC", "mylocator|" + DBModul::Settings().DefaultLocator, "myname|NoName"}));
    // The raw bytes are searched because SQLite can leave the text of a deleted row in unused
    // space, where no select would show it.
    const QByteArray bytes = readAll(file);
    EXPECT_FALSE(bytes.contains("bG90dy1TZWNyZXQhMQ=="));
    EXPECT_FALSE(bytes.contains("lotwpassword"));

    // The open log is still the program's log and unchanged.
    EXPECT_EQ(DBModul::DBase()->file(), log);
    EXPECT_EQ(scalar(log, "select count(*) from logbook"), "3");
}

TEST_F(ExportEnv, AnExistingLogIsNeverAnExportTarget) {
    const QByteArray before = readAll(log);
    rec->files.push_back(log.chopped(4)); // the name of the open log, without ".rsd"
    EXPECT_FALSE(DBModul::CreateNewDB().has_value());
    EXPECT_EQ(rec->beeps, 1);
    ASSERT_FALSE(rec->messages.isEmpty());
    EXPECT_TRUE(rec->messages.first().startsWith("Database error:"));
    // Comparing the bytes catches any write to the log, including one to its schema or settings
    // that a row count would miss.
    EXPECT_EQ(readAll(log), before);
}

TEST_F(ExportEnv, CancellingTheDialogCreatesNothing) {
    EXPECT_FALSE(DBModul::CreateNewDB().has_value());
    EXPECT_FALSE(QFile::exists(xdg.path("Export.rsd")));
}

TEST_F(ExportEnv, WithoutAnOpenLogTheExportIsStillALog) {
    DBModul::ClearDBase();
    const auto file = DBModul::CreateNewDBFile(xdg.path("lonely"));
    ASSERT_TRUE(file.has_value());
    // With no open log there are no settings to copy. That gives a message but still a file, and
    // its dbversion comes from the creation itself.
    EXPECT_EQ(rec->messages, QStringList({"Can't copy preferences!"}));
    EXPECT_EQ(scalar(*file, "select value from prefs where entry='dbversion'"), "8");
}

TEST_F(ExportEnv, AnExportedQsoHoldsTheSameRowAsTheLogsOwnSave) {
    QSO q;
    q.dxcc = std::make_shared<Country>();
    q.dxcc->DXCC = "EA8";
    q.dxcc->Cnt = "Af";
    q.dxcc->Zone = 33;
    q.dxcc->ITU = 36;
    q.dxcc->ADIF = 29;
    q.DateTime = "2011-06-07 08:09:10";
    // No two entries share a value, so fields swapped in just one of the two saves make the rows
    // differ. The quotes in the note would break SQL that had the text pasted in unescaped.
    const struct {
        QString QSO::*field;
        const char* value;
    } texts[] = {{&QSO::Callsign, "EA8ZZ"},
                 {&QSO::Band, "15m"},
                 {&QSO::QRG, "21025.5"},
                 {&QSO::Mode, "CW"},
                 {&QSO::rstTX, "599"},
                 {&QSO::rstRX, "579"},
                 {&QSO::QSL, "R"},
                 {&QSO::LotWQSL, "S"},
                 {&QSO::eQSL, "X"},
                 {&QSO::State, "GC"},
                 {&QSO::note, "note 'q'"},
                 {&QSO::Locator, "IL18"},
                 {&QSO::Manager, "EA8MGR"},
                 {&QSO::QSLInDate, "2011-07-01"},
                 {&QSO::QSLOutDate, "2011-06-30"},
                 {&QSO::Iota, "AF-004"},
                 {&QSO::SatName, "AO-7"},
                 {&QSO::SatMode, "A"},
                 {&QSO::SatRxBand, "10m"},
                 {&QSO::Power, "100"},
                 {&QSO::Name, "Ana"},
                 {&QSO::QTH, "Las Palmas"},
                 {&QSO::Prefix, "EA8"},
                 {&QSO::County, "Gran Canaria"}};
    for (const auto& t : texts)
        q.*t.field = t.value;
    // Two functions differ only in the case of one letter: SaveQSOtoLog writes to the open log,
    // SaveQSOToLog to the file named.
    ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    const auto file = DBModul::CreateNewDBFile(xdg.path("same"));
    ASSERT_TRUE(file.has_value());
    DBModul::SaveQSOToLog(*file, q);

    // Every column but the id, in the table's own order.
    QString columns;
    // In SQL, joining text with null gives null, so without ifnull one null column would wipe out
    // the whole line. The id is skipped because each file numbers its own rows.
    for (const QString& c : DBModul::LogbookColumns())
        if (c != "id")
            columns += (columns.isEmpty() ? "" : "||'|'||") + QString("ifnull(%1,'<null>')").arg(c);
    const QByteArray sql = ("select " + columns + " from logbook where callsign='EA8ZZ'").toUtf8();
    const QStringList saved = rows(log, sql.constData());
    // Needed before the comparison, since two empty results would be equal too.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(rows(*file, sql.constData()), saved);
    // Fixed values are checked as well, because the rows would also match if both saves lost the
    // same column.
    EXPECT_TRUE(saved.first().contains("|EA8|33|36|Af|GC|note 'q'|IL18|EA8MGR|2011-07-01|2011-06-30|"))
        << saved.first().toStdString();
    EXPECT_TRUE(saved.first().endsWith("|100|29|Ana|Las Palmas|EA8|Gran Canaria"))
        << saved.first().toStdString();
}

namespace {

// Records whether the export file was still locked by a write when a message came up.
class ExportLockWatch : public WatchingNotifier {
public:
    QString file;
    int whileLocked = 0;

protected:
    // BEGIN IMMEDIATE asks for the write lock at once, so it fails while another connection is
    // writing. tryExec returns the error code where exec would throw. A lock obtained here is
    // given back by the rollback.
    void watch() override {
        SQLite::Database other(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        if (other.tryExec("BEGIN IMMEDIATE") != SQLITE_OK)
            ++whileLocked;
        else
            other.exec("ROLLBACK");
    }
};

} // namespace

TEST_F(ExportEnv, AQsoWithoutAQueueRowIsToldAfterTheExportFileIsFree) {
    const auto file = DBModul::CreateNewDBFile(xdg.path("noqueue"));
    ASSERT_TRUE(file.has_value());
    {
        // The inner block closes this connection before the save. Without the trigger the new QSO
        // gets no aux row, so its Clublog state has no row to go to.
        SQLite::Database db(QFile::encodeName(*file).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER QSO_New");
    }
    ExportLockWatch watch;
    watch.file = *file;
    Notifier::install(&watch);
    QSO q;
    q.dxcc = std::make_shared<Country>();
    q.Callsign = "DL7ZZ";
    q.DateTime = "2012-01-01 00:00:00";
    q.Clublog = "X";
    DBModul::SaveQSOToLog(*file, q);
    // The watch is a local object, so the recorder must be back in place before the test returns.
    Notifier::install(&rec.notifier);
    EXPECT_EQ(watch.messages, QStringList({"Clublog Database Error 4"}));
    // Zero means something only together with the one message checked above: the watch did run,
    // and it found the file free.
    EXPECT_EQ(watch.whileLocked, 0);
    // The QSO itself is kept.
    EXPECT_EQ(scalar(*file, "select callsign from logbook"), "DL7ZZ");
}

// A name chosen with the log's extension keeps one; the dialog lists logs.
TEST_F(ExportEnv, TheExportsNameGetsTheLogsExtensionOnce) {
    for (const char* name : {"newlog.rsd", "newlog.RSD", "plain"}) {
        // The recorder collects filters, so without this the second round would compare two
        // entries with one.
        rec->saveFilters.clear();
        rec->files.push_back(xdg.path(name));
        const auto file = DBModul::CreateNewDB();
        ASSERT_TRUE(file.has_value()) << name;
        // Both newlog.rsd and newlog.RSD stay as typed, while plain becomes plain.rsd.
        const QString want = QString::fromLatin1(name).endsWith(".rsd", Qt::CaseInsensitive)
                                 ? xdg.path(name)
                                 : xdg.path(name) + QStringLiteral(".rsd");
        EXPECT_EQ(QFileInfo(*file).absoluteFilePath(), QFileInfo(want).absoluteFilePath()) << name;
        EXPECT_TRUE(QFile::exists(want)) << name;
        EXPECT_FALSE(QFile::exists(want + QStringLiteral(".rsd"))) << name;
        EXPECT_EQ(rec->saveFilters, QStringList{FileTypes::pLogFile.dialogFilter()});
    }
}
