#include "cartelle/ADIF.h"
#include "cartelle/ADIFFile.h"
#include "cartelle/tests/CartelleTest.h"
#include "cartelle/FileTypes.h"
#include "cartelle/WinADIFImport.h"
#include "testing/FifoFeeder.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include <fcntl.h>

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

// A count on a busy machine may take long: the bound of waiting for it.
constexpr int kCountMs = 120000;
// A count told to stop ends within a piece of the file: the bound of waiting for that, well within
// the time a pipe's writer in these tests holds it open.
constexpr int kEndMs = 30000;
constexpr int kHoldMs = 4 * kCountMs;

// The count runs on a thread of its own; its result comes to the window through its loop.
// The file is asked for once the window has the keyboard, from its loop too.
void waitForTheCount(WinADIFImport* w) {
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->fileAsked(); })) << "the file asked for";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->counting(); }, kCountMs)) << "the count";
}

// So does the read's.
void waitForTheRead(WinADIFImport* w) {
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->running(); }, kCountMs)) << "the read";
}

// Whether this process holds `path` open for reading (a pipe's writer in this test holds it too).
bool readsFrom(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() != target) continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
        if (!info.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) != O_WRONLY) return true;
    }
    return false;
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
    waitForTheCount(w);
    EXPECT_EQ(e.session.notifier.dialogs.size(), 1);
    EXPECT_EQ(w->StaticCount->text(), "7 QSOs to read");
    // A second use while it is open shows the same dialog without a new file choice.
    e.win->_FileImportfromADIF_Action();
    EXPECT_EQ(e.win->adifImport.data(), w);
    EXPECT_EQ(e.session.notifier.dialogs.size(), 1);

    w->PushOkay->click();
    waitForTheRead(w);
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

// A prefix whose country the lists lack, met by calls of the file: the operator hears of it once,
// from the window, as a lookup there tells it, and its calls are listed as any other disagreement.
TEST(CartelleAdifImport, ACountryTheListsLackIsToldOnceByTheWindow) {
    Editor e;
    {
        SQLite::Database db(QFile::encodeName(e.dataFile()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("insert into prefix values ('ZZ', 'NOPE', '1978-01-01', '2030-12-31')");
    }
    QTemporaryDir dir;
    const QByteArray text =
        record("20130302", "ZZ1AB", 230) + record("20130303", "ZZ2CD", 230) + record("20130304", "F5AA", 230);
    e.session.notifier.files = {writeAdif(dir, text)};
    e.win->_FileImportfromADIF_Action();
    WinADIFImport* w = e.win->adifImport;
    ASSERT_TRUE(w);
    waitForTheCount(w);
    const QStringList messagesBefore = e.session.notifier.messages;
    const int beepsBefore = e.session.notifier.beeps;
    w->PushOkay->click();
    waitForTheRead(w);
    EXPECT_EQ(w->StaticCount->text(), "3 QSOs read");
    EXPECT_EQ(e.session.notifier.messages,
              messagesBefore + QStringList{QStringLiteral("Can't find DXCC NOPE!")});
    EXPECT_EQ(e.session.notifier.beeps, beepsBefore + 1);
    const ListModel& out = *w->ListOut->rows();
    ASSERT_EQ(out.RowCount(), 3);
    EXPECT_EQ(rowCells(out, 0, 2), (QStringList{"2013-03-02", "ZZ1AB"}));
    EXPECT_EQ(rowCells(out, 1, 2), (QStringList{"2013-03-03", "ZZ2CD"}));
    EXPECT_EQ(rowCells(out, 2, 5), (QStringList{"2013-03-04", "F5AA", "DL", "", "F"}));
    EXPECT_EQ(out.Cell(0, 4), out.Cell(1, 4));
}

TEST(CartelleAdifImport, NothingToReadOffersOnlyClose) {
    Editor e;
    QTemporaryDir dir;
    const struct {
        QString file;
        const char* count;
    } cases[] = {{QString(), "0 QSOs to read"}, {writeAdif(dir, "", "empty.adi"), "No QSO found"}, {writeAdif(dir, "<call:4>F5AA", "noend.adif"), "0 QSOs to read"},
                   {dir.path(), "The file cannot be read: Is a directory"}};
    for (const auto& c : cases) {
        e.session.notifier.files = {c.file};
        e.win->_FileImportfromADIF_Action();
        ASSERT_TRUE(e.win->adifImport);
        waitForTheCount(e.win->adifImport);
        EXPECT_EQ(e.win->adifImport->StaticCount->text().toStdString(), c.count);
        EXPECT_EQ(e.win->adifImport->PushOkay->text(), "Close");
        e.win->adifImport->PushOkay->click();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
    }
}

// A file of this many records takes the read long enough that the operator's Escape, or a quit,
// comes while it runs however busy the machine: each record is a call resolved.
constexpr int kLargeRecords = 200000;

TEST(CartelleAdifImport, CancelStopsTheReadBetweenRecords) {
    Editor e;
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < kLargeRecords; ++i)
        text += record("20130302", "F5AA", 230);
    e.session.notifier.files = {writeAdif(dir, text)};
    e.win->_FileImportfromADIF_Action();
    WinADIFImport* w = e.win->adifImport;
    ASSERT_TRUE(w);
    waitForTheCount(w);
    // The operator presses Escape while the read runs.
    WindowDriver driver(w);
    ASSERT_TRUE(driver.click(QStringLiteral("PushOkay")));
    ASSERT_TRUE(w->running());
    QTest::keyClick(w, Qt::Key_Escape);
    waitForTheRead(w);
    const int listed = w->ListOut->rows()->RowCount();
    EXPECT_LT(listed, kLargeRecords);
    EXPECT_EQ(w->StaticCount->text(), QString::number(listed) + " QSOs read");
    EXPECT_EQ(w->PushOkay->text(), "Write");
    EXPECT_TRUE(w->isVisible()) << "Escape during the read closed the window";
    // Cancel now closes without writing.
    const int before = e.calls().RowCount();
    w->PushCancel->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
    EXPECT_EQ(e.calls().RowCount(), before);
}

// The read of a large file runs off the window's thread: the window's loop turns while it runs,
// and the lists saved meanwhile (which reload the country tables) change nothing of what it
// resolves; its rows are every disagreement of the file, and Write makes them one full-call row.
// A quit during the read ends it and lets go of the file, and leaves the main window's lists and
// the file as they were: nothing reaches the lists before Write.
TEST(CartelleAdifImport, ALargeReadRunsOffTheWindowAndAQuitDuringItLosesNothing) {
    Editor e;
    QTemporaryDir dir;
    // Every tenth QSO is logged as DL while its call is F's; the last record's date is another.
    QByteArray text = "Log <EOH>\n";
    for (int i = 0; i < kLargeRecords - 1; ++i)
        text += record("20130302", i % 10 == 0 ? "F5AA" : "DL1XY", 230);
    text += record("20130320", "F5AB", 230);
    const QString path = writeAdif(dir, text);
    const QByteArray dataBefore = fileBytes(e.dataFile());
    enum class End { Read, Quit };
    for (End end : {End::Quit, End::Read}) {
        SCOPED_TRACE(end == End::Quit ? "a quit during the read" : "the whole read");
        const int callsBefore = e.calls().RowCount();
        e.app->Datachanged = false;
        e.session.notifier.files = {path};
        e.win->_FileImportfromADIF_Action();
        QPointer<WinADIFImport> w = e.win->adifImport;
        ASSERT_TRUE(w);
        waitForTheCount(w);
        ASSERT_EQ(w->PushOkay->text(), "Read");
        WindowDriver driver(w);
        TickGapWatch watch(10);
        watch.start([&] { return w && w->running(); });
        // The lists saved while the read runs: the country tables are loaded again each time.
        QTimer reload;
        reload.setInterval(20);
        QObject::connect(&reload, &QTimer::timeout, [&] { DXCC::DXCCInitFrom(e.dataFile(), QString()); });
        reload.start();
        ASSERT_TRUE(driver.click(QStringLiteral("PushOkay")));
        ASSERT_TRUE(w->running()) << "the click waited for the read";
        if (end == End::Quit) {
            // The program's loop ends (a quit), which deletes no window.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
            reload.stop();
            ASSERT_TRUE(w);
            // The quit's end has returned: the read has ended, so it gets no further.
            const qint32 atTheQuit = w->recordsThrough();
            EXPECT_FALSE(WindowDriver::waitUntil([&] { return w->recordsThrough() != atTheQuit; }, 1000))
                << "the read goes on after the quit";
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return !readsFrom(path); }, kEndMs))
                << "the read holds the file after the quit";
            EXPECT_LT(w->recordsThrough(), kLargeRecords) << "the read ran to its end after the quit";
            EXPECT_EQ(w->ListOut->rows()->RowCount(), 0) << "rows of a read the quit ended";
            EXPECT_EQ(e.calls().RowCount(), callsBefore);
            EXPECT_FALSE(e.app->Datachanged);
            EXPECT_EQ(fileBytes(path), text);
            EXPECT_EQ(fileBytes(e.dataFile()), dataBefore);
            w->close();
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
            continue;
        }
        waitForTheRead(w);
        reload.stop();
        EXPECT_GE(watch.ticks(), 1) << "the loop stood still during the read";
        EXPECT_EQ(w->StaticCount->text(), QString::number(kLargeRecords) + " QSOs read");
        const ListModel& out = *w->ListOut->rows();
        ASSERT_EQ(out.RowCount(), (kLargeRecords - 1 + 9) / 10 + 1);
        EXPECT_EQ(rowCells(out, 0, 5), (QStringList{"2013-03-02", "F5AA", "DL", "", "F"}));
        EXPECT_EQ(rowCells(out, out.RowCount() - 1, 5), (QStringList{"2013-03-20", "F5AB", "DL", "", "F"}));
        int ticked = 0;
        for (int r = 0; r < out.RowCount(); ++r)
            ticked += out.CellCheck(r, 3) ? 1 : 0;
        EXPECT_EQ(ticked, out.RowCount());
        ASSERT_TRUE(driver.click(QStringLiteral("PushOkay")));
        ASSERT_EQ(e.calls().RowCount(), callsBefore + 2);
        EXPECT_EQ(rowCells(e.calls(), callsBefore, 4),
                  (QStringList{"F5AA", "DL", "2013-02-23", "2013-03-09"}));
        EXPECT_EQ(rowCells(e.calls(), callsBefore + 1, 4),
                  (QStringList{"F5AB", "DL", "2013-03-13", "2013-03-27"}));
        EXPECT_TRUE(e.app->Datachanged);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
    }
}

// A large file, and a named pipe whose writer holds it open after its records, are counted while
// the window's loop turns and says how many it has found; the count matches the file and the read
// takes every record (the pipe's from what the count kept of it). Escape during a count closes the
// window and ends the count, and so does a quit: the file is let go.
TEST(CartelleAdifImport, ALargeFileIsCountedWhileTheWindowAnswers) {
    Editor e;
    QTemporaryDir dir;
    const struct Case {
        bool pipe;
        int records;
        bool read; // a read of every record turns the loop once a record: a short file
    } cases[] = {{false, 300000, false}, {true, 2000, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe ? "a named pipe" : "a file");
        // Every tenth QSO is logged as DL while its call is F's.
        QByteArray text = "Log <EOH>\n";
        for (int i = 0; i < c.records; ++i)
            text += record("20130302", i % 10 == 0 ? "F5AA" : "DL1XY", 230);
        text += "<call:4>F5AA"; // after the last record: no record
        const QString expected = QString::number(c.records) + " QSOs to read";
        enum class End { Read, Close, Quit };
        for (End end : {End::Read, End::Close, End::Quit}) {
            const QString name = QStringLiteral("log-%1.adi").arg(++n);
            std::unique_ptr<FifoFeeder> feeder;
            if (c.pipe) feeder = std::make_unique<FifoFeeder>(dir.filePath(name), text, kHoldMs, FifoFeeder::End::Hold);
            const QString path = c.pipe ? feeder->path() : writeAdif(dir, text, name);
            e.session.notifier.files = {path};
            QPointer<WinADIFImport> w;
            TickGapWatch watch(10);
            watch.start([&] { return w && w->counting(); });
            e.win->_FileImportfromADIF_Action();
            w = e.win->adifImport;
            ASSERT_TRUE(w);
            std::optional<bool> countingAtTheChoice;
            QObject::connect(w, &WinADIFImport::fileChosen, w, [&] { countingAtTheChoice = w->counting(); });
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->fileAsked(); })) << "the file asked for";
            EXPECT_EQ(countingAtTheChoice, std::optional<bool>(true)) << "the file's choice waited for the count";
            EXPECT_EQ(w->PushOkay->text(), "Close");
            if (c.pipe) {
                // The writer holds the pipe open: the count goes on, and the window answers and says
                // what it has counted.
                ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->StaticCount->text() == expected; }, kCountMs))
                    << w->StaticCount->text().toStdString();
                EXPECT_TRUE(w->counting());
                EXPECT_GE(watch.ticks(), 1) << "the loop stood still during the count";
                ASSERT_TRUE(readsFrom(path));
            }
            if (end == End::Close) {
                QTest::keyClick(w, Qt::Key_Escape);
                ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
                EXPECT_TRUE(WindowDriver::waitUntil([&] { return !readsFrom(path); }, kEndMs)) << "the count goes on";
                continue;
            }
            if (end == End::Quit) {
                // The program's loop ends (a quit), which deletes no window.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                QCoreApplication::exec();
                EXPECT_TRUE(WindowDriver::waitUntil([&] { return !readsFrom(path); }, kEndMs))
                    << "the count goes on after the quit";
                ASSERT_TRUE(w);
                w->close();
                ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
                continue;
            }
            if (feeder) feeder->release();
            waitForTheCount(w);
            EXPECT_EQ(w->StaticCount->text(), expected);
            ASSERT_EQ(w->PushOkay->text(), "Read");
            if (c.read) {
                w->PushOkay->click();
                waitForTheRead(w);
                EXPECT_EQ(w->StaticCount->text(), QString::number(c.records) + " QSOs read");
                EXPECT_EQ(w->ListOut->rows()->RowCount(), c.records / 10);
            }
            w->PushCancel->click();
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !e.win->adifImport; }));
        }
    }
}

// The records of a file as cutting its whole text gives them: a mark or a letter of two bytes that
// falls on the border of two pieces is found as anywhere else, and one byte that is no UTF-8 makes
// the whole file Latin-1.
TEST(CartelleAdifFile, PiecesCutTheFileAsItsWholeTextIsCut) {
    QTemporaryDir dir;
    const auto wholeText = [](const QByteArray& bytes, qsizetype* ends) {
        QString text = WinADIFImport::DecodeText(bytes);
        *ends = text.count(QStringLiteral("<eor>"), Qt::CaseInsensitive);
        const qsizetype header = text.indexOf(QStringLiteral("<eoh>"), 0, Qt::CaseInsensitive);
        if (header >= 0) text = text.mid(header + 5);
        QStringList records;
        for (qsizetype at = 0, end; (end = text.indexOf(QStringLiteral("<eor>"), at, Qt::CaseInsensitive)) >= 0; at = end + 5)
            records << text.mid(at, end + 5 - at);
        return records;
    };
    for (const QByteArray& letter : {QByteArray("\xc3\xbc"), QByteArray("\xfc")}) {
        for (int shift = 0; shift < 6; ++shift) {
            SCOPED_TRACE(QStringLiteral("%1 bytes before the border, %2").arg(shift).arg(letter.size()).toStdString());
            // An end before the header is counted but not read; the second record's end, and then a
            // letter, lie across the borders of the first pieces.
            QByteArray text = "<eor> head <eOh>" + record("20130302", "F5AA", 230);
            text += QByteArray(ADIF::kPiece - shift - text.size(), ' ') + "<EoR>";
            text += QByteArray(2 * ADIF::kPiece - shift - text.size(), 'x') + letter + "<call:2>" + letter + "<eor>";
            text += record("20130303", "DL1XY", 230) + "<eoh> <eor" + "<qso_date:8>20130304";
            const QString path = writeAdif(dir, text, QStringLiteral("pieces-%1-%2.adi").arg(shift).arg(letter.size()));
            const std::atomic<bool> never{false};
            ADIF::CountProgress progress;
            QString why;
            const std::optional<ADIF::FileCount> count = ADIF::CountFile(path, never, progress, &why);
            ASSERT_TRUE(count) << why.toStdString();
            qsizetype ends = 0;
            const QStringList expected = wholeText(text, &ends);
            EXPECT_EQ(count->recordEnds, ends);
            EXPECT_EQ(count->bytes, text.size());
            EXPECT_EQ(count->utf8, letter.size() == 2);
            ADIF::RecordReader reader(path, *count);
            QStringList records;
            for (QByteArray r; reader.next(r);)
                records << (count->utf8 ? WinADIFImport::DecodeText(r) : QString::fromLatin1(r));
            EXPECT_EQ(records, expected);
        }
    }
}
