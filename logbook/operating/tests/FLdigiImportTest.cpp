// The import of fldigi's ADIF log into the open log.
#include "logbook/operating/tests/FLdigiTestSupport.h"

#include "logbook/app/LogListModel.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

namespace {

QString record(const char* call, const char* date, const char* time, const char* extra = "", const char* eor = "<EOR>") {
    return QStringLiteral("<CALL:%1>%2<MODE:5>PSK31<QSO_DATE:8>%3<TIME_ON:6>%4<BAND:3>20m<FREQ:9>14.071500%5%6\n")
        .arg(qstrlen(call))
        .arg(QString::fromLatin1(call), QString::fromLatin1(date), QString::fromLatin1(time),
             QString::fromLatin1(extra), QString::fromLatin1(eor));
}

const char* kHeader = "<ADIF_VER:5>2.2.7\n<PROGRAMID:6>fldigi\n<EOH>\n";

} // namespace

class FLdigiImportTest : public FLdigiTest {
protected:
    QString log;
    QString fldigiLog;
    void SetUp() override {
        FLdigiTest::SetUp();
        log = makeLog();
        fldigiLog = session->xdg.path("logbook.adif");
        writePrefs([&](plistDict& d) { d.SetString("FldLogPath", fldigiLog); });
        FLdigi::FldInit(face());
    }
    // Writes fldigi's log; `secondsLater` moves its modification time on.
    void writeFldigiLog(const QString& records, int secondsLater = 0) {
        QFile f(fldigiLog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kHeader + records.toUtf8());
        f.close();
        touch(secondsLater);
    }
    void touch(int secondsLater) {
        QFile f(fldigiLog);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        static qint64 step = 0;
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsLater + (++step)),
                                  QFileDevice::FileModificationTime));
    }
    // The log's QSOs in insertion order: "call datetime qsl lotw eqsl dxcc cnt cq itu adif".
    QStringList rows() const {
        QStringList out;
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "select callsign, datetime, qsl, lotwqsl, eqsl, dxcc, cnt, cq, itu, dxccadif "
                                "from logbook order by id");
        while (q.executeStep()) {
            QStringList f;
            for (int i = 0; i < 10; ++i)
                f << QString::fromUtf8(q.getColumn(i).getText());
            out << f.join(' ');
        }
        return out;
    }
    // One look at fldigi's log, to the import's end (it runs off the window's thread).
    void check() {
        FLdigi::CheckForNewQso();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !FLdigi::ImportRunning(); }, 60000)) << "the import's end";
    }
    void exec(const char* sql) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE, 30000);
        db.exec(sql);
    }
};

TEST_F(FLdigiImportTest, NewQsosAreSavedNewestFirstAndTheMarkMoves) {
    writeFldigiLog(record("DL1AAA", "20240601", "100000") + record("DL2BBB", "20240601", "100500") +
                   record("DL3CCC", "20240601", "101000"));
    check();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].startsWith("DL3CCC 2024-06-01 10:10:00")) << r[0].toStdString();
    EXPECT_TRUE(r[2].startsWith("DL1AAA 2024-06-01 10:00:00"));
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(2024, 6, 1), QTime(10, 10), QTimeZone::utc()));
    EXPECT_EQ(prefString("FldLastQSO"), "2024-06-01 10:10:00");
    EXPECT_EQ(dynamic_cast<LogListView&>(*MainWindowKit::Control(*w, "ListLog")).rowCountShown(), 3);
    EXPECT_TRUE(session->notifier.messages.isEmpty());

    // Unchanged file: no import (the deleted QSO does not come back).
    exec("delete from logbook where callsign = 'DL3CCC'");
    check();
    EXPECT_EQ(rows().size(), 2);
    // Touched: the QSO at the mark comes back, one before it does not, the mark is not rewritten.
    exec("delete from logbook where callsign = 'DL2BBB'");
    touch(10);
    check();
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(rows().join('|').contains("DL3CCC"));
    EXPECT_FALSE(rows().join('|').contains("DL2BBB"));
    EXPECT_EQ(prefString("FldLastQSO"), "2024-06-01 10:10:00");
    // A second look and a fresh start add nothing.
    touch(20);
    check();
    FLdigi::FldInit(face());
    check();
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(FLdigiImportTest, RecordsAreCompletedAsTheLogKeepsThem) {
    writeFldigiLog(record("DL1AAA", "20240601", "100000", "", "<eor>") +
                   record("DL2BBB", "20240601", "100500", "<DXCC:3>230<CQZ:2>14<ITUZ:2>28<QSL_RCVD:1>Y<EQSL_QSL_RCVD:1>R") +
                   record("DL4DDD", "20240601", "101500", "", "<eor>") + "<CALL:6>DL5EEE<MODE:2>CW<BAND:3>20m" +
                   record("XX9XX", "notadate", "101000"));
    check();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 3) << r.join('\n').toStdString();
    // Lower-case end marks split the same way; the fields after the last one are no record.
    EXPECT_TRUE(r[0].startsWith("DL4DDD"));
    EXPECT_TRUE(r[2].startsWith("DL1AAA"));
    // No country data: resolved at the QSO's date; no QSL letters: "W" for paper and LoTW.
    EXPECT_EQ(r[2], "DL1AAA 2024-06-01 10:00:00 W W W DL EU 14 28 230");
    EXPECT_EQ(r[1], "DL2BBB 2024-06-01 10:05:00 R W W DL EU 14 28 230");
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(2024, 6, 1), QTime(10, 15), QTimeZone::utc()));
    EXPECT_FALSE(DBModul::GetDXCCInfo("DL").isEmpty());

    // Zones of records that name their entity: where it is the call's own, a zone the record
    // leaves out is the call area's, as for a record that names none; a zone it gives stays, and
    // so do the entity's zones for a call of another entity.
    struct Case {
        const char* call;
        const char* fields;
        const char* stored; // "call dxcc cq itu"
    } cases[] = {
        {"W9DUI", "<DXCC:3>291", "W9DUI K 4 8"},
        {"W6ABC", "<DXCC:3>291<CONT:2>NA", "W6ABC K 3 6"},
        {"W6ABD", "<DXCC:3>291<CQZ:1>5", "W6ABD K 5 6"},
        {"W6ABE", "<DXCC:3>291<ITUZ:1>8", "W6ABE K 3 8"},
        {"W6ABF", "<DXCC:3>291<CQZ:1>5<ITUZ:1>8", "W6ABF K 5 8"},
        {"W6ABG", "<DXCC:3>291<CQZ:1>0<ITUZ:2>99", "W6ABG K 3 6"}, // zones out of range are none
        {"W6ABH", "", "W6ABH K 3 6"},
        {"W6ABI", "<DXCC:3>230", "W6ABI DL 14 28"},  // the record's entity, not the call's
        {"DL1ABC", "<DXCC:3>291", "DL1ABC K 5 8"},
    };
    QString zoned;
    QStringList want;
    int hour = 10;
    for (const Case& c : cases) {
        zoned += record(c.call, "20240602", QByteArray::number(hour++).append("0000").constData(), c.fields);
        want.prepend(QString::fromLatin1(c.stored)); // saved newest first
    }
    writeFldigiLog(zoned, 10);
    check();
    QStringList got;
    for (const QString& row : rows().mid(3)) {
        const QStringList f = row.split(' ');
        got << QStringList{f[0], f[6], f[8], f[9]}.join(' ');
    }
    EXPECT_EQ(got, want);
}

TEST_F(FLdigiImportTest, NoFileNoLogOrAFailedStepLeaveTheMarks) {
    writeFldigiLog(record("DL1AAA", "20240601", "100000"));
    // "Nil" in any letter case, a relative path, a folder: no file.
    for (const QString& path : {QStringLiteral("nil"), QStringLiteral("logbook.adif"), session->xdg.root()}) {
        FLdigi::FlDigiPath = path;
        check();
        EXPECT_EQ(FLdigi::LastChange, QDateTime(QDate(1978, 1, 1), QTime(0, 0), QTimeZone::utc())) << path.toStdString();
    }
    FLdigi::FlDigiPath = fldigiLog;

    // No open log: told once per change of the file, the QSOs wait for a later check.
    DBModul::ClearDBase();
    check();
    check();
    EXPECT_EQ(session->notifier.messages, QStringList{"There is no open Log file!"});
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(1978, 1, 1), QTime(0, 0), QTimeZone::utc()));
    DBModul::SetDBase(log);

    // A save the log refuses: nothing moves, the next check tries again.
    exec("create trigger refuse before insert on logbook begin select raise(abort, 'refused'); end");
    touch(10);
    check();
    const QDateTime heldChange = FLdigi::LastChange;
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(1978, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(prefString("FldLastQSO"), "<missing>");
    // A log that cannot be asked for duplicates: nothing moves either.
    exec("drop trigger refuse");
    DBModul::ClearDBase();
    const QString broken = session->xdg.path("broken.rsd");
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(4096, 'x'));
    b.close();
    DBModul::SetDBase(broken);
    check();
    EXPECT_EQ(FLdigi::LastChange, heldChange);
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(1978, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // Back on a good log, the same file is imported without a new change.
    DBModul::SetDBase(log);
    session->notifier.messages.clear();
    check();
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(prefString("FldLastQSO"), "2024-06-01 10:00:00");
}
