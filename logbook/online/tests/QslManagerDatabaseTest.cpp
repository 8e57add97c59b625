// The QSL-manager feed imported into its database and the country data, and the look-up of a call.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/LogDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QTimeZone>

namespace {

// Gives each test a small country database of its own, with one full call already in it, and no
// QSL-manager database. The helpers read the files directly, so the tests check what was stored
// and not what the program holds in memory.
class QslManagers : public OnlineTest {
protected:
    QString dxccFile;

    void SetUp() override {
        OnlineTest::SetUp();
        dxccFile = Paths::dataFile(QStringLiteral("DXCC.rsd"));
        QFile::remove(dxccFile);
        QFile::remove(UCSDB::DatabaseFile());
        {
            // The enclosing block closes this connection before the country tables are loaded from
            // the file.
            SQLite::Database db(QFile::encodeName(dxccFile).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("create table dxcc(dxcc text, cntry text, cnt text, itu integer, zone integer, adif integer,"
                    " locator text)");
            db.exec("create table prefix(prefix text, DXCC text, fromdate text, todate text)");
            db.exec("create table fullcalls(prefix text, dxcc text, fromdate text, todate text, privat boolean)");
            db.exec("insert into dxcc values('T2','Tuvalu','Oc',65,31,282,'RH87'),('K','United States','NA',8,5,291,'EM79'),"
                    "('KH6','Hawaii','Oc',61,31,110,'BL11')");
            db.exec("insert into prefix values('T2','T2','1900-01-01','2099-12-31'),('K','K','1900-01-01','2099-12-31'),"
                    "('W','K','1900-01-01','2099-12-31'),('KH6','KH6','1900-01-01','2099-12-31')");
            // The existing period that the W1OLD entry of the feed touches on its last day,
            // 2023-06-30.
            db.exec("insert into fullcalls values('W1OLD','KH6','2023-01-01','2023-06-30',0)");
        }
        DXCC::DXCCInitFrom(dxccFile, QString());
    }
    // The country tables and record settings are shared by the whole process; without the resets
    // the small database and a test's date format would reach the next test.
    void TearDown() override {
        DXCC::Reset();
        RecordsSettings::reset();
        OnlineTest::TearDown();
    }
    // Rows come in the order they were added, so the expected text also checks the order of the
    // import.
    static QString fullcalls() {
        SQLite::Database db(QFile::encodeName(Paths::dataFile(QStringLiteral("DXCC.rsd"))).toStdString());
        SQLite::Statement st(db, "select prefix, dxcc, fromdate, todate from fullcalls order by rowid");
        QStringList out;
        while (st.executeStep())
            out << QStringLiteral("%1 %2 %3..%4")
                       .arg(QString::fromStdString(st.getColumn(0).getString()),
                            QString::fromStdString(st.getColumn(1).getString()),
                            QString::fromStdString(st.getColumn(2).getString()),
                            QString::fromStdString(st.getColumn(3).getString()));
        return out.join(QStringLiteral("; "));
    }
    static QString rows() {
        SQLite::Database db(QFile::encodeName(UCSDB::DatabaseFile()).toStdString());
        // The file's compaction after an import may hold it a moment, off the window's thread.
        db.setBusyTimeout(20000);
        SQLite::Statement st(db, "select callsign, manager, iota, startdate, enddate, adif from data order by rowid");
        QStringList out;
        while (st.executeStep()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << QString::fromStdString(st.getColumn(c).getString());
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QStringLiteral("; "));
    }
    // The date of the last list taken, as saved in the preferences; the tests expect it with a
    // trailing space.
    static QString stored() {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        return p.root->GetString(QStringLiteral("UCSDBlastUpdate"), QStringLiteral("<none>"));
    }
    // Only the call is filled in. The answer comes back in the QSO: the manager, id 1 when the
    // call is active today, and the period in the note.
    QSO query(const QString& call) {
        QSO q;
        q.Callsign = call;
        return UCSDB::Query(q);
    }
};

// The fields are call, manager text, ADIF country number, IOTA, end date and start date: the end
// comes before the start. The last entry stops after the manager.
const QList<QStringList> kFirst = {
    {"T2AB", "W3HNK via bureau", "282", "OC-015", "2024-12-31", "2024-01-01"},
    {"tbd", "X", "282", "", "2024-12-31", "2024-01-01"},
    {"W1AW", "LotW only", "110", "", "2024-03-31", "2024-03-01"},   // Hawaii by the list: a full call
    {"W1AW", "K1ABC", "110", "", "2024-03-31", "2024-03-15"},       // overlaps the first: nothing more
    {"W1OLD", "A&B x", "282", "", "2023-07-31", "2023-06-30"},      // touches the existing row: nothing
    {"W1NEW", "", "110", "", "2024-02-01", "2024-01-01"},
    {"W1NEW", "", "999", "", "2024-04-30", "2024-04-01"},           // no country has 999: empty dxcc
    {"K2SHORT", "M0X"},                                             // no country given: no full call
};

// Of the eight entries seven are stored, as "tbd" is no call. The manager text is reduced: "W3HNK
// via bureau" gives W3HNK, "LotW only" gives nothing, "A&B x" gives A+B. Three full calls are
// added: W1AW once and W1NEW for its two separate periods.
TEST_F(QslManagers, AnImportFillsTheDatabaseAndAddsFullCallsOnce) {
    UCSDB::DataArrived(QString::fromUtf8(FakeServices::feedOf("2024-05-01", kFirst)));
    EXPECT_EQ(rows(), "T2AB|W3HNK|OC-015|2024-01-01|2024-12-31|282; W1AW|||2024-03-01|2024-03-31|110; "
                      "W1AW|K1ABC||2024-03-15|2024-03-31|110; W1OLD|A+B||2023-06-30|2023-07-31|282; "
                      "W1NEW|||2024-01-01|2024-02-01|110; W1NEW|||2024-04-01|2024-04-30|999; K2SHORT|M0X||||0");
    // The second W1AW period, 15 to 31 March, lies inside the first, and W1OLD shares one day with
    // the existing row, so neither adds a line.
    EXPECT_EQ(fullcalls(), "W1OLD KH6 2023-01-01..2023-06-30; W1AW KH6 2024-03-01..2024-03-31; "
                           "W1NEW KH6 2024-01-01..2024-02-01; W1NEW  2024-04-01..2024-04-30");
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo2")->text(), "3 records added to the DXCC.rsd database");
    EXPECT_EQ(stored(), "2024-05-01 ");
    // The country tables were reloaded: the list's call now resolves to its own country.
    EXPECT_EQ(DXCC::GetDXCC("W1AW", QDate(2024, 3, 10)).ADIF, 110);

    // The same list again: nothing changes.
    UCSDB::DataArrived(QString::fromUtf8(FakeServices::feedOf("2024-05-01", {{"X1X", "Y"}})));
    // The feed held a different entry, X1X, under the date already stored, so it is the date that
    // decides, not the content.
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo2")->text(), "Tolvik: No new data");
    EXPECT_TRUE(rows().startsWith("T2AB|"));
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('\n').toStdString();
}

// A feed cut short must leave both the rows and the stored date alone; otherwise the complete list
// of the same date would later be turned down as nothing new.
TEST_F(QslManagers, ANewListReplacesTheOldOnlyWhenItIsWhole) {
    UCSDB::DataArrived(QString::fromUtf8(FakeServices::feedOf("2024-05-01", kFirst)));
    const QString before = rows();
    QByteArray cut = FakeServices::feedOf("2024-06-01", {{"T2XY", "G0ABC", "282", "", "2024-12-31", "2024-01-01"}});
    // Takes the end off the document, as a broken transfer would.
    cut.chop(40);
    UCSDB::DataArrived(QString::fromUtf8(cut));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(stored(), "2024-05-01 ");
    UCSDB::DataArrived(
        QString::fromUtf8(FakeServices::feedOf("2024-06-01", {{"T2XY", "G0ABC", "282", "", "2024-12-31", "2024-01-01"}})));
    // The new list replaces the old one entirely: none of the seven earlier rows is left.
    EXPECT_EQ(rows(), "T2XY|G0ABC||2024-01-01|2024-12-31|282");
    // T2XY is already Tuvalu by its prefix T2, so no full call is added and the label counts the
    // entries read instead.
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo2")->text(), "1 entries read for the Tolvik database");
    EXPECT_EQ(stored(), "2024-06-01 ");
}

// Several entries of the feed would need the country file, but the operator gets one message, and
// the manager database is filled all the same.
TEST_F(QslManagers, AMissingCountryFileIsSaidOncePerImport) {
    QFile::remove(dxccFile);
    UCSDB::DataArrived(QString::fromUtf8(FakeServices::feedOf("2024-05-01", kFirst)));
    EXPECT_EQ(s.notifier.messages, QStringList{"Can't connect to 'DXCC.rsd'"});
    EXPECT_TRUE(rows().startsWith("T2AB|"));
}

// The first stored row of a call decides, even when a later one fits the day better. W1AW gets the
// first row's empty manager and not K1ABC, and W1NEW is inactive on 10 April although its second
// period covers that day. Both the first and the last day of a period count as active.
TEST_F(QslManagers, QueryTakesTheFirstRowAndTodayInclusive) {
    UCSDB::DataArrived(QString::fromUtf8(FakeServices::feedOf("2024-05-01", kFirst)));
    struct Case {
        const char* call;
        const char* today;
        const char* manager;
        bool active;
        const char* note;
    };
    const Case cases[] = {
        {"W1AW", "2024-03-01", "", true, "QRV: 01-03-2024  -  31-03-2024"},
        {"W1AW", "2024-03-31", "", true, "QRV: 01-03-2024  -  31-03-2024"},
        {"W1AW", "2024-04-01", "", false, "QRV: 01-03-2024  -  31-03-2024"},
        {"W1NEW", "2024-04-10", "", false, "QRV: 01-01-2024  -  01-02-2024"},
        {"T2AB", "2024-06-01", "W3HNK", true, "QRV: 01-01-2024  -  31-12-2024"},
        {"N0NE", "2024-06-01", "", false, ""},
    };
    // Sets the day order of the note: 2024-03-01 reads 01-03-2024.
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    for (const Case& c : cases) {
        UCSDB::today = QLatin1String(c.today);
        const QSO q = query(QLatin1String(c.call));
        EXPECT_EQ(q.Manager, c.manager) << c.call << c.today;
        // An id of 1 marks the call as active; here it is not a log id.
        EXPECT_EQ(q.id == 1, c.active) << c.call << c.today;
        EXPECT_EQ(q.note, c.note) << c.call << c.today;
    }
    // Without a day set, today is the main window's UTC day.
    UCSDB::today.clear();
    // Half an hour before midnight UTC on the last active day: a local date east of Greenwich
    // would already be 1 April, and the call inactive.
    s.fixClock(QDateTime(QDate(2024, 3, 31), QTime(23, 30), QTimeZone::utc()));
    EXPECT_EQ(query("W1AW").id, 1);
}

// Runs the whole path once, from the request through the import to the look-up, with the feed the
// local server gives by default.
TEST_F(QslManagers, TheFeedArrivesFromItsServer) {
    UCSDB::TolvikDLallowed = true;
    UCSDB::Init();
    ASSERT_TRUE(
        waitUntil([&] { return control<FormLabel>("StaticDXCCInfo2")->text().contains("Tolvik database"); }));
    EXPECT_EQ(query("T2AB").Manager, "W3HNK");
}

} // namespace
