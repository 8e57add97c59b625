#include "cartelle/ADIF.h"
#include "cartelle/tests/CartelleTest.h"
#include "cartelle/FileTypes.h"
#include "cartelle/WinADIFImport.h"
#include "testing/WindowDriver.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cartelle;
using namespace cartelle::test;

TEST(CartelleAdifReader, FieldsAreFoundByTheirWholeTagInsideTheRecord) {
    Editor e(QStringLiteral("small.sql"), false);
    const struct Case {
        const char* record;
        int id;
        const char* date;
        const char* call;
        const char* key;
        int zone;
        const char* cnt;
    } cases[] = {
        {"<QSO_DATE:8>20130302<call:5>dl1ab<dxcc:3>227<eor>", 0, "2013-03-02", "DL1AB", "F", 14, "EU"},
        {"<qso_date:8:d>20130302 <CALL:6:S>K1ABCD <eor>", 0, "2013-03-02", "K1ABCD", "", 0, ""},
        {"<station_callsign:5>DL1AB<qso_date:8>20130302<my_dxcc:3>230<eor>", -1, "2013-03-02", "", "", 0, ""},
        {"<call:5>DL1AB<dxcc:3>227<eor>", -1, "", "", "", 0, ""},
        {"<qso_date:8>20130302<call:4>F5XX<dxcc:1>0<cqz:2>14<cont:2>eu<eor>", 0, "2013-03-02", "F5XX", "##", 14, "eu"},
        {"<qso_date:8>20130302<call:4>F5XX<cqz:2>14<eor>", 0, "2013-03-02", "F5XX", "", 14, ""},
        {"<qso_date:8>20131302<call:4>F5XX<eor>", 0, "2014-01-02", "F5XX", "", 0, ""},
        {"<qso_date:8>20130431<call:4>F5XX<eor>", 0, "2013-05-01", "F5XX", "", 0, ""},
        {"<qso_date:8>20130300<call:4>F5XX<eor>", 0, "2013-02-28", "F5XX", "", 0, ""},
        {"<qso_date:8>20130302<call:40>F5XX", 0, "2013-03-02", "F5XX", "", 0, ""},
        {"<qso_date:8>20130302<call:", 0, "2013-03-02", "", "", 0, ""},
    };
    for (const Case& c : cases) {
        const QSO q = ADIF::GetADIFQSO(QString::fromLatin1(c.record));
        EXPECT_EQ(q.id, c.id) << c.record;
        if (*c.date) {
            EXPECT_EQ(q.DateTime.left(10).toStdString(), c.date) << c.record;
        }
        if (q.id == -1) continue;
        EXPECT_EQ(q.Callsign.toStdString(), c.call) << c.record;
        ASSERT_TRUE(q.dxcc) << c.record;
        EXPECT_EQ(q.dxcc->DXCC.toStdString(), c.key) << c.record;
        EXPECT_EQ(q.dxcc->Zone, c.zone) << c.record;
        EXPECT_EQ(q.dxcc->Cnt.toStdString(), c.cnt) << c.record;
    }
}

TEST(CartelleAdifReader, TextIsUtf8WhenValidElseLatin1) {
    EXPECT_EQ(WinADIFImport::DecodeText("M\xc3\xbcller"), QString::fromUtf8("M\xc3\xbcller"));
    EXPECT_EQ(WinADIFImport::DecodeText("M\xfcller"), QString::fromUtf8("M\xc3\xbcller"));
    EXPECT_TRUE(FileTypes::pAdif().matches("log.ADI"));
    EXPECT_TRUE(FileTypes::pAdif().matches("log.adif"));
    EXPECT_FALSE(FileTypes::pAdif().matches("DXCC.rsd"));
    EXPECT_EQ(FileTypes::pAdif().filter(), "adif (*.adf *.adif *.adi)");
}

namespace {

QString writeAdif(QTemporaryDir& dir, const QByteArray& text, const QString& name = QStringLiteral("log.adi")) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

QByteArray record(const char* date, const char* call, int dxcc) {
    return QByteArray("<qso_date:8>") + date + "<call:" + QByteArray::number(qstrlen(call)) + ">" + call + "<dxcc:" +
           QByteArray::number(QByteArray::number(dxcc).size()) + ">" + QByteArray::number(dxcc) + "<EoR>\n";
}

} // namespace

TEST(CartelleAdifImport, DisagreementsBecomeDatedFullCallRows) {
    Editor e;
    QTemporaryDir dir;
    // F5AA is F by its prefix but logged as DL twice, and once as K; DL1XY agrees; a record without
    // an entity is read, not listed; one without a call is not read.
    const QByteArray text = "header <EOH>\n" + record("20130310", "F5AA", 230) + record("20130305", "F5AA", 230) +
                            record("20130302", "F5AA", 291) + record("20130302", "DL1XY", 230) +
                            "<qso_date:8>20130302<call:4>F5BB<eor>\n<qso_date:8>20130302<eor>\n" +
                            record("20130302", "G4AA", 999) + "trailing <call:4>XXXX";
    e.session.notifier.files = {writeAdif(dir, text)};
    e.win->_FileImportfromADIF_Action();
    WinADIFImport* w = e.win->adifImport;
    ASSERT_TRUE(w);
    EXPECT_EQ(e.session.notifier.dialogs.size(), 1);
    EXPECT_EQ(w->StaticCount->text(), "7 QSOs to read");
    // A second use while it is open shows the same dialog without a new file choice.
    e.win->_FileImportfromADIF_Action();
    EXPECT_EQ(e.win->adifImport.data(), w);
    EXPECT_EQ(e.session.notifier.dialogs.size(), 1);

    w->PushOkay->click();
    // The record without a call is counted apart, so the counts add up to the file's records.
    EXPECT_EQ(w->StaticCount->text(), "6 QSOs read, 1 not read");
    EXPECT_EQ(w->PushOkay->text(), "Write");
    const ListModel& out = *w->ListOut->rows();
    ASSERT_EQ(out.RowCount(), 4);
    EXPECT_EQ(rowCells(out, 0, 5), (QStringList{"2013-03-10", "F5AA", "DL", "", "F"}));
    EXPECT_TRUE(out.CellCheck(0, 3));
    EXPECT_EQ(rowCells(out, 2, 5), (QStringList{"2013-03-02", "F5AA", "K", "", "F"}));
    EXPECT_EQ(rowCells(out, 3, 5), (QStringList{"2013-03-02", "G4AA", "##", "", "??"}));
    w->ListOut->rows()->SetCellCheck(3, 3, false);

    const int before = e.calls().RowCount();
    e.app->Datachanged = false;
    w->PushOkay->click();
    ASSERT_EQ(e.calls().RowCount(), before + 2);
    // Row order counts: 03-10 first, then 03-05 widens the period by a week before it.
    EXPECT_EQ(rowCells(e.calls(), before, 5), (QStringList{"F5AA", "DL", "2013-03-03", "2013-03-17", ""}));
    EXPECT_EQ(rowCells(e.calls(), before + 1, 4), (QStringList{"F5AA", "K", "2013-02-23", "2013-03-09"}));
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_EQ(e.win->TabPanel1->currentPage(), 2);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
}

TEST(CartelleAdifImport, NothingToReadOffersOnlyClose) {
    Editor e;
    QTemporaryDir dir;
    const struct {
        QString file;
        const char* count;
    } cases[] = {{QString(), "0 QSOs to read"}, {writeAdif(dir, "", "empty.adi"), "No QSO found"}, {writeAdif(dir, "<call:4>F5AA", "noend.adif"), "0 QSOs to read"}};
    for (const auto& c : cases) {
        e.session.notifier.files = {c.file};
        e.win->_FileImportfromADIF_Action();
        ASSERT_TRUE(e.win->adifImport);
        EXPECT_EQ(e.win->adifImport->StaticCount->text().toStdString(), c.count);
        EXPECT_EQ(e.win->adifImport->PushOkay->text(), "Close");
        e.win->adifImport->PushOkay->click();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
    }
}

TEST(CartelleAdifImport, CancelStopsTheReadBetweenRecords) {
    Editor e;
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += record("20130302", "F5AA", 230);
    e.session.notifier.files = {writeAdif(dir, text)};
    e.win->_FileImportfromADIF_Action();
    WinADIFImport* w = e.win->adifImport;
    ASSERT_TRUE(w);
    int seen = 0;
    // The operator presses Escape while the read runs.
    QTimer::singleShot(0, w, [w, &seen] {
        seen = w->ListOut->rows()->RowCount();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    w->PushOkay->click();
    const int listed = w->ListOut->rows()->RowCount();
    EXPECT_GE(listed, seen);
    EXPECT_LT(listed, 400);
    EXPECT_EQ(w->StaticCount->text(), QString::number(listed) + " QSOs read");
    EXPECT_EQ(w->PushOkay->text(), "Write");
    // Cancel now closes without writing.
    const int before = e.calls().RowCount();
    w->PushCancel->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
    EXPECT_EQ(e.calls().RowCount(), before);
}
