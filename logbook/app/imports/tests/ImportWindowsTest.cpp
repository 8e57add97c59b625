// The import dialogs and the recount window, driven by their controls' design names against a
// real log file.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/Windows.h"
#include "logbook/app/imports/WinADIFImport.h"
#include "logbook/app/imports/WinCabrillo.h"
#include "logbook/app/imports/WinPindralImport.h"
#include "logbook/app/imports/WinRecount.h"
#include "logbook/db/DBModul_Recount.h"
#include "logbook/formats/tests/ChangingFile.h"
#include "logbook/formats/tests/SiblingLogFixture.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/FifoFeeder.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using importtest::ImportTest;

namespace {

bool preference(const char* key, bool fallback) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    return prefs.root->GetBoolean(QString::fromLatin1(key), fallback);
}

// A QSO logged under a wrong key ("VK"), whose country a recount finds again.
QSO underAWrongCountry(const QString& call) {
    QSO q;
    q.Callsign = call;
    q.Band = QStringLiteral("20m");
    q.Mode = QStringLiteral("CW");
    q.DateTime = QStringLiteral("2020-01-01 10:00:00");
    q.dxcc = std::make_shared<Country>();
    q.dxcc->DXCC = QStringLiteral("VK");
    return q;
}

class ImportWindowsTest : public ImportTest {
protected:
    const QByteArray kAdif =
        "<ADIF_VER:5>3.1.0 <eoh>\n"
        "<CALL:6>DL1ABC <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n"
        "<CALL:5>F5ABC <QSO_DATE:8>20200101 <TIME_ON:4>1001 <BAND:3>40m <MODE:3>SSB <eor>\n"
        "<CALL:6>DL2XYZ <TIME_ON:4>1002 <BAND:3>20m <MODE:2>CW <eor>\n";
};

TEST_F(ImportWindowsTest, AdifDialogAsLaidOutPicksItsFileAndImports) {
    session.notifier.files.push_back(writeFile(QStringLiteral("in.adi"), kAdif));
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->SetBoolean(QStringLiteral("AdifImportNoDupes"), false);
        prefs.Save();
    }
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    EXPECT_EQ(w->size(), QSize(645, 375));
    EXPECT_EQ(d.find("PushOkay")->geometry(), QRect(545, 334, 80, 20));
    EXPECT_EQ(d.find("EditError")->geometry(), QRect(20, 27, 605, 192));
    EXPECT_TRUE(w->PushOkay->isDefault());
    EXPECT_FALSE(w->CheckNoDupes->isChecked()); // read at open
    EXPECT_EQ(d.text("PopQSL"), QStringLiteral("When DXCC not Paper cfm"));
    EXPECT_EQ(d.text("ComboPower"), QStringLiteral("High Power"));
    EXPECT_EQ(d.items("ComboPower"),
              (QStringList{"High Power", "Mid Power", "QRP", "2xQRP", "QRPP", "-", "Unknown"}));
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return d.text("StaticCount") == QLatin1String("3 QSOs to import"); }));
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Import"));
    EXPECT_TRUE(w->EditError->toPlainText().startsWith(QStringLiteral("Errors:")));

    d.replace("TextNote", QStringLiteral("imported"));
    d.click("CheckNoDupes");
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 30000));
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("2 QSOs imported"));
    EXPECT_EQ(d.text("PushCancel"), QStringLiteral("Close"));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    const QString text = w->EditError->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Date not found: <CALL:6>DL2XYZ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DL not paper confirmed on 20m in CW")));
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Read 3, imported 2, duplicates 0, rejected 1")));
    EXPECT_EQ(rows(QStringLiteral("select callsign, note, power from logbook order by id")),
              (QStringList{"DL1ABC|imported|High Power", "F5ABC|imported|High Power"}));
    d.click("PushOkay"); // Close
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
    EXPECT_TRUE(preference("AdifImportNoDupes", false)); // written at close
}

TEST_F(ImportWindowsTest, AdifDialogWithoutAFileOffersClose) {
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !session.notifier.dialogs.isEmpty(); }));
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("0 QSOs to import"));
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Close"));
    // The power box beeps when left with a text that is no power.
    d.replace("ComboPower", QStringLiteral("abc"));
    d.key("ComboPower", Qt::Key_Tab);
    EXPECT_GE(session.notifier.beeps, 1);
    d.key("PushCancel", Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
}

TEST_F(ImportWindowsTest, ClosingTheAdifDialogWhileItReadsSavesNothing) {
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += "<CALL:6>DL1ABC <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n";
    session.notifier.files.push_back(writeFile(QStringLiteral("in.adi"), text));
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return d.text("PushOkay") == QLatin1String("Import"); }));
    d.click("PushOkay");
    QPointer<Imports::ImportRun> run = w->run();
    ASSERT_TRUE(run);
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w && !run; }, 30000));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// 5,000 QSOs are saved a thousand in a transaction, one transaction a turn of the loop. Escape or
// Cancel while they are saved (a thousand or more in the log, not all) closes the window, and the
// run saves every QSO on its own: the ADIF dialog and the sibling log's window alike.
TEST_F(ImportWindowsTest, EscapeOrCancelWhileSavingClosesTheWindowAndEveryQSOIsSaved) {
    constexpr int kQSOs = 5000;
    const struct {
        const char* name;
        bool sibling; // the sibling log's window, else the ADIF dialog
        bool escape;  // Escape, else a click on Cancel
    } cases[] = {{"ADIF dialog, Escape", false, true},
                 {"ADIF dialog, Cancel", false, false},
                 {"sibling log, Escape", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from logbook");
        {
            plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
            prefs.root->SetBoolean(QStringLiteral("AdifImportNoDupes"), false);
            prefs.root->SetBoolean(QStringLiteral("PindralImportNoDupes"), false);
            prefs.Save();
        }
        QPointer<ImportOptionsDialog> w;
        if (c.sibling) {
            const QString sibling = session.xdg.path(QStringLiteral("sibling.db"));
            QFile::remove(sibling);
            WriteSiblingLog(sibling, "Pindral2011", nullptr);
            SQLite::Database db(QFile::encodeName(sibling).toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement insert(
                db, "insert into logbook(callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx) "
                    "select 'DL1ABC', datetime('2010-01-01', '+' || x || ' minutes'), '20m', 'CW', '14025', '', "
                    "'599', '599' from (with recursive c(x) as (select 1 union all select x + 1 from c where x < ?) "
                    "select x from c)");
            insert.bind(1, kQSOs);
            insert.exec();
            session.notifier.files.push_back(sibling);
            w = WinPindralImport::showModal();
        } else {
            session.notifier.files.push_back(
                writeFile(QStringLiteral("many.adi"), "<ADIF_VER:5>3.1.0 <eoh>\n" + importtest::secondsApart(kQSOs)));
            w = WinADIFImport::showModal();
        }
        WindowDriver d(w);
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return d.text("StaticCount") == QStringLiteral("%1 QSOs to import").arg(kQSOs); }, 60000))
            << d.text("StaticCount").toStdString();
        d.click("PushOkay");
        QPointer<Imports::ImportRun> run = w->run();
        ASSERT_TRUE(run);
        // Between two batches the loop turns: the key comes in the middle of the save.
        qint64 seen = 0;
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] {
                if (!run || run->phase() != Imports::ImportRun::Phase::Saving) return false;
                seen = count(QStringLiteral("select count(*) from logbook"));
                if (seen < 1000) return false;
                if (c.escape)
                    d.key("PushCancel", Qt::Key_Escape);
                else
                    d.click("PushCancel");
                return true;
            },
            120000))
            << "the save was never seen between two batches";
        EXPECT_LT(seen, kQSOs);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }, 30000)) << "the window stayed";
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !run; }, 120000)) << "the run did not end";
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), kQSOs);
    }
}

// A named pipe (as /dev/stdin is one) fed 20,000 records by another program: the dialog counts
// them all and imports them all, the pipe read once; the copy it read goes with the run.
TEST_F(ImportWindowsTest, AdifDialogReadsANamedPipeWhole) {
    const QByteArray text = "<ADIF_VER:5>3.1.0 <eoh>\n" + importtest::secondsApart(20000);
    ASSERT_GT(text.size(), 1 << 20);
    const QStringList copies{QStringLiteral("talvor-import-*")};
    const QStringList before = QDir::temp().entryList(copies, QDir::Files);
    FifoFeeder feed(session.xdg.path(QStringLiteral("in.fifo")), text);
    session.notifier.files.push_back(feed.path());
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->SetBoolean(QStringLiteral("AdifImportNoDupes"), false);
        prefs.Save();
    }
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QLatin1String("20000 QSOs to import"); }, 60000))
        << d.text("StaticCount").toStdString() << "\n"
        << w->EditError->toPlainText().toStdString();
    QString why;
    EXPECT_TRUE(feed.finish(&why)) << why.toStdString();
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Import"));
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 240000));
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("20000 QSOs imported"));
    EXPECT_TRUE(w->EditError->toPlainText().trimmed().endsWith(
        QStringLiteral("Read 20000, imported 20000, duplicates 0, rejected 0")))
        << w->EditError->toPlainText().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 20000);
    d.click("PushOkay"); // Close
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
    EXPECT_EQ(QDir::temp().entryList(copies, QDir::Files), before);
}

// A file changed by another program after the dialog counted it: written over in place while
// the import reads it or before Import is pressed (its times put back or not: a file system of
// whole seconds shows no other time), cut or replaced under its name before Import. Nothing of it
// is saved and the dialog says why; a file renamed over the name while it is read is imported
// whole, from the file opened. A file whose counted bytes stay (touched, its mode changed, the
// same bytes copied over, 1,000 records appended) imports the records counted, without a notice.
// Either way the reader reads. One test a row: each imports a file of 1.6 MB through the window.
enum class ChangedWhen { WhileRead, BeforeImport };
enum class ChangedTo { Second, FirstHalf, Nothing, First, Appended };
struct ChangedAdif {
    const char* name;
    ChangedWhen when;
    ChangingFile::Change change;
    ChangedTo other;
    bool saved;
};
const ChangedAdif kChangedAdif[] = {
    {"WrittenOverWhileRead", ChangedWhen::WhileRead, ChangingFile::Change::Overwrite, ChangedTo::Second,
     false},
    {"WrittenOverWhileReadItsTimesKept", ChangedWhen::WhileRead, ChangingFile::Change::OverwriteKeepingTimes,
     ChangedTo::Second, false},
    {"WrittenOverBeforeImportItsTimesKept", ChangedWhen::BeforeImport,
     ChangingFile::Change::OverwriteKeepingTimes, ChangedTo::Second, false},
    {"CutBeforeImport", ChangedWhen::BeforeImport, ChangingFile::Change::Overwrite, ChangedTo::FirstHalf,
     false},
    {"ReplacedBeforeImport", ChangedWhen::BeforeImport, ChangingFile::Change::RenameOver, ChangedTo::Second,
     false},
    {"RenamedOverWhileRead", ChangedWhen::WhileRead, ChangingFile::Change::RenameOver, ChangedTo::Second,
     true},
    {"TouchedBeforeImport", ChangedWhen::BeforeImport, ChangingFile::Change::Touch, ChangedTo::Nothing, true},
    {"ItsModeChangedBeforeImport", ChangedWhen::BeforeImport, ChangingFile::Change::Chmod, ChangedTo::Nothing,
     true},
    {"TheSameBytesCopiedOverBeforeImport", ChangedWhen::BeforeImport, ChangingFile::Change::Overwrite,
     ChangedTo::First, true},
    {"TheSameBytesCopiedOverWhileRead", ChangedWhen::WhileRead, ChangingFile::Change::Overwrite,
     ChangedTo::First, true},
    {"ThousandRecordsAppendedBeforeImport", ChangedWhen::BeforeImport, ChangingFile::Change::Append,
     ChangedTo::Appended, true},
    {"ThousandRecordsAppendedWhileRead", ChangedWhen::WhileRead, ChangingFile::Change::Append,
     ChangedTo::Appended, true},
};

// A row, read by the reader on threads of its own or in its calls.
struct ChangedAdifRun {
    ChangedAdif change;
    AdifFileReader::Threading threading;
    std::string name() const {
        return std::string(change.name) +
               (threading == AdifFileReader::Threading::ScanAhead ? "_Threads" : "_OneThread");
    }
};
void PrintTo(const ChangedAdifRun& run, std::ostream* out) {
    *out << run.name();
}
std::vector<ChangedAdifRun> changedAdifRuns() {
    std::vector<ChangedAdifRun> runs;
    for (const auto threading : {AdifFileReader::Threading::ScanAhead, AdifFileReader::Threading::OneThread})
        for (const ChangedAdif& c : kChangedAdif)
            runs.push_back({c, threading});
    return runs;
}

class AdifDialogChangedFile : public ImportWindowsTest,
                              public ::testing::WithParamInterface<ChangedAdifRun> {};

TEST_P(AdifDialogChangedFile, SavesNothingOfAFileThatChangedAfterItsCount) {
    const ChangedAdif& c = GetParam().change;
    const AdifFileReader::Threading threading = GetParam().threading;
    constexpr int kRecords = 8000; // 1.6 MB: read in more than one chunk
    const QByteArray first = importtest::paddedRecords(kRecords, "DL1ABC");
    QByteArray other;
    switch (c.other) {
    case ChangedTo::Second:
        other = importtest::paddedRecords(kRecords, "DL9XYZ");
        break;
    case ChangedTo::FirstHalf:
        other = first.left(first.size() / 2);
        break;
    case ChangedTo::Nothing:
        break;
    case ChangedTo::First:
        other = first;
        break;
    case ChangedTo::Appended:
        other = importtest::paddedRecords(1000, "DL9XYZ");
        break;
    }
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->SetBoolean(QStringLiteral("AdifImportNoDupes"), false);
        prefs.Save();
    }
    const QString file = session.xdg.path(QStringLiteral("in.adi"));
    importtest::writeOld(file, first);
    session.notifier.files.push_back(file);
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    w->readerThreading = threading;
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QStringLiteral("%1 QSOs to import").arg(kRecords); }, 60000))
        << d.text("StaticCount").toStdString();
    std::optional<ChangingFile> changing;
    if (c.when == ChangedWhen::BeforeImport) {
        ASSERT_TRUE(ChangingFile::Make(file, c.change, other));
    } else {
        changing.emplace(file, first.size() * 3 / 4, c.change, other); // past the first chunk
    }
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 240000));
    if (changing) {
        EXPECT_TRUE(changing->changed());
    }
    changing.reset();
    const QString text = w->EditError->toPlainText();
    const QString message = QStringLiteral("The file changed while it was imported: nothing was saved.");
    EXPECT_EQ(text.contains(message), !c.saved) << text.toStdString();
    if (c.saved) {
        EXPECT_TRUE(text.trimmed().endsWith(
            QStringLiteral("Read %1, imported %1, duplicates 0, rejected 0").arg(kRecords)))
            << text.toStdString();
    }
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("%1 QSOs imported").arg(c.saved ? kRecords : 0));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign = 'DL1ABC'")),
              c.saved ? kRecords : 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign <> 'DL1ABC'")), 0);
    d.click("PushOkay"); // Close
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
}

INSTANTIATE_TEST_SUITE_P(Rows, AdifDialogChangedFile, ::testing::ValuesIn(changedAdifRuns()),
                         [](const ::testing::TestParamInfo<ChangedAdifRun>& info) {
                             return info.param.name();
                         });

// While a pipe is copied the window says that it reads and how much it has (not "0 QSOs to
// import"), and offers no import; once the pipe ends, the count.
TEST_F(ImportWindowsTest, AdifDialogSaysHowMuchOfAPipeItHasRead) {
    const QByteArray text = "<ADIF_VER:5>3.1.0 <eoh>\n" + importtest::secondsApart(40000);
    const QString reading = QStringLiteral("Reading … %1 MB").arg(double(text.size()) / 1e6, 0, 'f', 1);
    ASSERT_EQ(reading, QStringLiteral("Reading … 3.3 MB"));
    FifoFeeder feed(session.xdg.path(QStringLiteral("in.fifo")), text, 60000, FifoFeeder::End::Hold);
    session.notifier.files.push_back(feed.path());
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    // The writer holds the pipe open after its bytes: the window has read them all, and waits.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return d.text("StaticCount") == reading; }, 60000))
        << d.text("StaticCount").toStdString() << "\n"
        << w->EditError->toPlainText().toStdString();
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Close"));
    feed.release();
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QLatin1String("40000 QSOs to import"); }, 60000))
        << d.text("StaticCount").toStdString();
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Import"));
    EXPECT_TRUE(feed.finish());
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
}

// A temporary folder that cannot take the copy is named as the fault, not the file.
TEST_F(ImportWindowsTest, AdifDialogNamesATemporaryFolderThatCannotHoldTheCopy) {
    const QString missing = session.xdg.path(QStringLiteral("no-such-folder"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    FifoFeeder feed(session.xdg.path(QStringLiteral("in.fifo")), kAdif, 5000);
    session.notifier.files.push_back(feed.path());
    QPointer<WinADIFImport> w = WinADIFImport::showModal();
    WindowDriver d(w);
    const bool told =
        WindowDriver::waitUntil([&] { return d.text("StaticCount") == QLatin1String("No QSO found"); });
    if (hadTmpdir)
        qputenv("TMPDIR", tmpdir);
    else
        qunsetenv("TMPDIR");
    ASSERT_TRUE(told) << d.text("StaticCount").toStdString();
    EXPECT_EQ(
        w->EditError->toPlainText().toStdString(),
        QStringLiteral(
            "Errors:\n\nThe temporary folder %1 cannot hold a copy of the file: No such file or directory\n")
            .arg(missing)
            .toStdString());
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Close"));
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
}

TEST_F(ImportWindowsTest, CabrilloWindowStoresTheLines) {
    session.notifier.files.push_back(
        writeFile(QStringLiteral("log.cbr"),
                  "START-OF-LOG: 3.0\n"
                  "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     f5abc         599 14\n"
                  "QSO: 14025 CW 2011-11-26 0002 DL1ABC        599 14     ZZ9ZZ         599 14\n"
                  "END-OF-LOG:\n"));
    QPointer<WinCabrillo> w = WinCabrillo::showModal();
    WindowDriver d(w);
    EXPECT_EQ(w->size(), QSize(691, 287));
    EXPECT_EQ(d.find("PopQSL")->geometry(), QRect(291, 252, 193, 20));
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return d.text("StaticCount") == QLatin1String("2 QSOs to import"); }));
    d.select("PopQSL", QStringLiteral("Always"));
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 30000));
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("2 QSOs imported"));
    EXPECT_TRUE(w->EditOut->toPlainText().contains(QStringLiteral("ZZ9ZZ")));
    EXPECT_EQ(rows(QStringLiteral("select callsign, qsl from logbook order by id")),
              (QStringList{"F5ABC|W", "ZZ9ZZ|W"}));
    d.click("PushCancel");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
}

// Another program's write holds the log (its exclusive lock) when Import is pressed: the window
// answers at once and its count label says the import prepares; once the lock goes, the file is
// imported and the label says how many QSOs were. The ADIF dialog and the Cabrillo window alike.
TEST_F(ImportWindowsTest, TheWindowsSayTheyPrepareWhileAnotherWriteHoldsTheLog) {
    const QString adif = writeFile(QStringLiteral("in.adi"), kAdif);
    const QString cabrillo =
        writeFile(QStringLiteral("log.cbr"),
                  "START-OF-LOG: 3.0\n"
                  "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     f5abc         599 14\n"
                  "END-OF-LOG:\n");
    const struct {
        const char* name;
        QString file;
        std::function<QWidget*()> open;
        const char* ready;
        const char* done;
    } cases[] = {
        {"ADIF dialog", adif, [] { return static_cast<QWidget*>(WinADIFImport::showModal()); },
         "3 QSOs to import", "2 QSOs imported"},
        {"Cabrillo window", cabrillo, [] { return static_cast<QWidget*>(WinCabrillo::showModal()); },
         "1 QSOs to import", "1 QSOs imported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.notifier.files.push_back(c.file);
        QPointer<QWidget> w = c.open();
        WindowDriver d(w);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return d.text("StaticCount") == QLatin1String(c.ready); }));
        {
            SQLite::Database other(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
            other.exec("BEGIN EXCLUSIVE");
            d.click("PushOkay");
            EXPECT_EQ(d.text("StaticCount"), QStringLiteral("Preparing the import"));
            other.exec("COMMIT");
        }
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return d.text("PushOkay") == QLatin1String("Close") && d.find("PushOkay")->isVisible(); },
            30000));
        EXPECT_EQ(d.text("StaticCount"), QLatin1String(c.done));
        d.click("PushOkay"); // Close
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
        exec("delete from logbook");
    }
}

// A Cabrillo file written over by another program between the window's count and Import (its
// times put back or not): no line of it is stored, and the window says why. Touched, or with
// lines appended, the lines counted are stored, without a notice.
TEST_F(ImportWindowsTest, CabrilloWindowStoresNothingOfAFileChangedAfterItsCount) {
    const QByteArray first = "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     F5ABC         599 14\n"
                             "QSO: 14025 CW 2011-11-26 0002 DL1ABC        599 14     F5ABD         599 14\n";
    QByteArray second = first;
    second.replace("F5AB", "G4XY");
    const struct {
        const char* name;
        ChangingFile::Change change;
        QByteArray other;
        bool stored;
    } cases[] = {
        {"written over", ChangingFile::Change::Overwrite, second, false},
        {"written over, its times kept", ChangingFile::Change::OverwriteKeepingTimes, second, false},
        {"touched", ChangingFile::Change::Touch, {}, true},
        {"lines appended", ChangingFile::Change::Append, second, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from logbook");
        const QString file = session.xdg.path(QStringLiteral("log.cbr"));
        importtest::writeOld(file, first);
        session.notifier.files.push_back(file);
        QPointer<WinCabrillo> w = WinCabrillo::showModal();
        WindowDriver d(w);
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return d.text("StaticCount") == QLatin1String("2 QSOs to import"); }));
        ASSERT_TRUE(ChangingFile::Make(file, c.change, c.other));
        d.click("PushOkay");
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 30000));
        EXPECT_EQ(d.text("StaticCount"), QStringLiteral("%1 QSOs imported").arg(c.stored ? 2 : 0));
        EXPECT_EQ(w->EditOut->toPlainText().contains(
                      QStringLiteral("The file changed while it was imported: nothing was saved.")),
                  !c.stored)
            << w->EditOut->toPlainText().toStdString();
        EXPECT_EQ(rows(QStringLiteral("select callsign from logbook order by id")),
                  c.stored ? (QStringList{"F5ABC", "F5ABD"}) : QStringList());
        d.click("PushCancel");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
        delete w.data(); // the next case opens its own window
    }
}

TEST_F(ImportWindowsTest, SiblingImportRefusesTheOwnLogThenImportsTheSiblings) {
    const QString sibling = session.xdg.path(QStringLiteral("sibling.db"));
    WriteSiblingLog(sibling, "Pindral2011",
                    "('G4XYZ','2011-03-05 14:25:37','20m','CW','14025.5','','579','599')");
    QFile f(sibling);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    f.close();

    session.notifier.files.push_back(log);
    QPointer<WinPindralImport> w = WinPindralImport::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !session.notifier.messages.isEmpty(); }));
    EXPECT_EQ(session.notifier.messages, QStringList{QStringLiteral("No Pindral Logfile!")});
    EXPECT_EQ(d.text("PushOkay"), QStringLiteral("Close"));
    EXPECT_TRUE(w->PushSelect->isVisible());

    session.notifier.files.push_back(sibling);
    d.click("PushSelect");
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        return d.text("StaticCount") == QLatin1String("1 QSOs to import");
    })) << d.text("StaticCount").toStdString();
    EXPECT_FALSE(w->PushSelect->isVisible());
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("PushOkay") == QLatin1String("Close") && w->PushOkay->isVisible(); }, 30000));
    EXPECT_EQ(d.text("StaticCount"), QStringLiteral("1 QSOs imported"));
    EXPECT_EQ(rows(QStringLiteral("select callsign, datetime, qrg from logbook")),
              QStringList{"G4XYZ|2011-03-05 14:25:00|14025.5"});
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
}

TEST_F(ImportWindowsTest, RecountWindowListsTheChangesInAlternatingRows) {
    // Three QSOs logged under a wrong key: the recount finds their countries again.
    std::vector<QSO> qsos;
    for (const char* call : {"DL1ABC", "F5ABC", "G4XYZ"})
        qsos.push_back(underAWrongCountry(QString::fromLatin1(call)));
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    QPointer<WinRecount> w = WinRecount::showWindow();
    WindowDriver d(w);
    EXPECT_EQ(w->size(), QSize(440, 397));
    EXPECT_EQ(d.text("StaticText1"), QStringLiteral("Do you really want to recalculate all QSOs?"));
    EXPECT_EQ(d.text("PushClose"), QStringLiteral("Start"));
    EXPECT_EQ(w->ProgBar->maximum(), 1);
    d.click("PushClose");
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return d.text("PushClose") == QLatin1String("Close"); }, 30000));
    EXPECT_EQ(d.text("StaticText1"), QStringLiteral("Done"));
    EXPECT_FALSE(w->StaticCancel->isVisible());
    ASSERT_EQ(w->ListError->topLevelItemCount(), 3);
    EXPECT_EQ(w->ListError->topLevelItem(1)->text(0), QStringLiteral("F5ABC"));
    EXPECT_EQ(w->ListError->topLevelItem(1)->text(1), QStringLiteral("VK"));
    EXPECT_EQ(w->ListError->topLevelItem(1)->text(2), QStringLiteral("F"));
    EXPECT_EQ(w->ListError->topLevelItem(0)->background(0).color(), QColor(240, 240, 240));
    EXPECT_EQ(w->ListError->topLevelItem(1)->background(0).color(), QColor(206, 220, 185));
    EXPECT_EQ(rows(QStringLiteral("select dxcc from logbook order by id")), (QStringList{"DL", "F", "G"}));
    // Three countries: Cancel only asks to stop; Close closes.
    d.click("PushCancel");
    EXPECT_TRUE(w->isVisible());
    d.click("PushClose");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
}

// The recount of a few thousand QSOs runs while the window answers: the press of Start returns
// while the recount's thread is held after its first slice, the window shows its progress, and a
// QSO saved meanwhile is stored at once. The recount's Cancel, and the window's close box, end it
// with the log as it was (the saved QSO kept); after a Cancel, Cancel closes the window.
TEST_F(ImportWindowsTest, TheRecountWindowAnswersWhileItCountsAndACancelOrCloseLeavesTheLog) {
    std::vector<QSO> qsos;
    for (int i = 0; i < 3000; ++i)
        qsos.push_back(underAWrongCountry(QString::fromLatin1(i % 2 ? "DL1ABC" : "F5ABC")));
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    std::atomic<int> reached{0};
    DBModul::Recount::SetObserver(
        [&](DBModul::Recount::Step step, std::size_t, const std::atomic<bool>& stop) {
            if (step != DBModul::Recount::Step::Resolved || reached++) return;
            for (int ms = 0; ms < 10000 && !stop; ms += 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        reached = 0;
        QPointer<WinRecount> w = WinRecount::showWindow();
        WindowDriver d(w);
        d.click("PushClose");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return reached == 1; }));
        const int inLog = closeBox ? 3001 : 3000; // with the QSO the first round saved
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return d.text("StaticText1") == QStringLiteral("%1 QSOs to process...").arg(inLog); }));
        EXPECT_FALSE(w->PushClose->isEnabled());
        EXPECT_TRUE(w->StaticCancel->isVisible());
        EXPECT_EQ(w->ProgBar->maximum(), inLog);
        QSO saved = qsos.front();
        saved.Callsign = closeBox ? QStringLiteral("G4XYZ") : QStringLiteral("G4ABC");
        ASSERT_TRUE(DBModul::SaveQSOtoLog(saved));
        if (closeBox) {
            w->close();
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w; }));
        } else {
            d.click("PushCancel");
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return d.text("PushClose") == QLatin1String("Close"); },
                                                30000));
            EXPECT_EQ(d.text("StaticText1"), QStringLiteral("Terminated"));
            EXPECT_EQ(w->ListError->topLevelItemCount(), 0);
            d.click("PushCancel");
            ASSERT_TRUE(
                WindowDriver::waitUntil([&] { return !w; })); // gone: the next opening is a new window
        }
        EXPECT_EQ(rows(QStringLiteral("select dxcc, count(*) from logbook group by dxcc")),
                  QStringList{QStringLiteral("VK|%1").arg(closeBox ? 3002 : 3001)});
    }
    DBModul::Recount::SetObserver(nullptr);
}

TEST_F(ImportWindowsTest, TheCommandsOpenTheWindowsByName) {
    for (const char* name : {"WinADIFImport", "WinCabrillo", "WinPindralImport"}) {
        SCOPED_TRACE(name);
        Windows::ShowModal(QString::fromLatin1(name));
        EXPECT_TRUE(Windows::IsOpen(QString::fromLatin1(name)));
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        EXPECT_TRUE(w->isModal());
        Windows::ShowModal(QString::fromLatin1(name)); // the open one again, not a second
        EXPECT_EQ(QApplication::activeModalWidget(), w);
    }
    Windows::Show(QStringLiteral("WinRecount"));
    EXPECT_TRUE(Windows::IsOpen(QStringLiteral("WinRecount")));
    Windows::CloseAll();
    for (const char* name : {"WinADIFImport", "WinCabrillo", "WinPindralImport", "WinRecount"})
        EXPECT_FALSE(Windows::IsOpen(QString::fromLatin1(name))) << name;
}

TEST_F(ImportWindowsTest, EscapeBeforeTheRecountClosesTheWindow) {
    QPointer<WinRecount> w = WinRecount::showWindow();
    WindowDriver d(w);
    d.key("PushClose", Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); }));
}

} // namespace
