// The ADIF export of the log list: byte for byte against a golden file, read back by a reader of
// its own, only the selected rows when there are any, and a clear message when the file cannot be
// written.
#include "logbook/app/tests/WinMainLogFileTestSupport.h"

#include "logbook/app/LogListModel.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifSettings.h"
#include "testing/WindowDriver.h"

#include <QItemSelectionModel>
#include <QProcess>
#include <QUrl>

namespace {

// Drives the ADIF export through the window's menu handler and checks the bytes it writes. SetUp
// loads the rows of a tab-separated fixture into the list model, and exportTo queues a target
// path, runs the handler, waits for the export to end and returns the file's content. The tests
// compare those bytes with the golden file or hand the path to readBack, whose Python output must
// match lines that expected() builds from the same rows. The ADIF settings are shared by the whole
// process, so SetUp sets them before an export and TearDown puts them back. The file-name test at
// the end needs no window.
QString fixture(const QString& name) {
    QString dir = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath();
    if (!QFileInfo(QString::fromUtf8(__FILE__)).isAbsolute()) dir = sourceDir() + "/logbook/app/tests";
    return dir + "/fixtures/logfile/" + name;
}

// A reader that shares nothing with the program's: each field's value is cut by its declared length
// (in bytes, as the file holds UTF-8), records end at <eor>. Prints call, date and name of every
// record, one per line.
const char* const kReader = R"PY(
import re, sys
text = open(sys.argv[1], 'rb').read()
pos = text.lower().index(b'<eoh>') + 5
tag = re.compile(rb'<([A-Za-z0-9_]+)(?::(\d+)(?::[A-Za-z])?)?>')
record = {}
while True:
    m = tag.search(text, pos)
    if not m:
        break
    name = m.group(1).decode().lower()
    if name == 'eor':
        print('\t'.join([record.get('call', ''), record.get('qso_date', ''), record.get('name', '')]))
        record = {}
        pos = m.end()
        continue
    n = int(m.group(2) or 0)
    record[name] = text[m.end():m.end() + n].decode('utf-8')
    pos = m.end() + n
if record:
    print('unterminated record', file=sys.stderr)
    sys.exit(2)
)PY";

} // namespace

class WinMainLogFileExportTest : public WinMainLogFileTest {
protected:
    // Kept in the order they enter the model, so rows[r] is the list's row r. The row numbers
    // given to select() and expected() rely on this.
    QList<QStringList> rows;

    void SetUp() override {
        WinMainLogFileTest::SetUp();
        ADIF::subModes = {"CW,PCW", "SSB,LSB,USB", "RTTY,ASCI", "PSK,PSK31,PSK63"};
        AdifSettings::current().VersionMajor = 2;
        AdifSettings::current().VersionMinor = 5;
        AdifSettings::current().VersionPatch = 1;
        AdifSettings::current().MyCall = "DL0TST";
        AdifSettings::current().MyName = "Test Station";
        QFile f(fixture("list.tsv"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The text after the last line feed is an empty piece and is skipped with the blank lines.
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
            if (line.isEmpty() || line.startsWith('#')) continue;
            rows << line.split('\t');
            // The fill loop below reads cells 0 to 32 without a check of its own. A failure here
            // ends SetUp, and the test body does not run.
            ASSERT_EQ(rows.back().size(), 33);
        }
        LogListModel* m = logList()->listModel();
        m->DeleteAllRows();
        for (const QStringList& r : rows) {
            const int row = m->AddRow();
            for (int c = 0; c < 33; ++c)
                m->SetCell(row, c, r[c]);
        }
        m->Flush();
    }
    void TearDown() override {
        ADIF::subModes.clear();
        AdifSettings::reset();
        WinMainLogFileTest::TearDown();
    }

    QByteArray exportTo(const QString& path) {
        // The path has to be queued before the handler runs, because the handler takes it as the
        // file chosen by the user.
        notes->files.push_back(path);
        winmain::Run(window(), winmain::Handler::LogExportADIF);
        // Run returns while the file may still be being written, so reading it before this wait
        // could give partial content.
        EXPECT_TRUE(WindowDriver::waitUntil([this] { return !winmain::LogExportRunning(window()); }, 60000));
        return migtest::readAll(path);
    }
    // Adds to the selection without clearing it, so repeated calls accumulate.
    void select(std::initializer_list<int> list) {
        LogListView* l = logList();
        for (int r : list)
            l->selectionModel()->select(l->listModel()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Needs python3 on the search path. A file without <eoh> or with an unfinished last record
    // makes the script exit with a non-zero code.
    static QStringList readBack(const QString& path) {
        QProcess p;
        p.start("python3", {"-c", kReader, path});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        // Drops the piece after the final line feed. A record with three empty fields still prints
        // two tabs and so is kept.
        out.removeAll(QString());
        return out;
    }
    // Column 3 is the call, 22 the date and time, 29 the name. "2023-05-01 10:00:00" is cut to
    // "2023-05-01" and becomes "20230501", the form ADIF dates take.
    QString expected(int row) const {
        return rows[row][3] + '\t' + QString(rows[row][22]).left(10).remove('-') + '\t' + rows[row][29];
    }
};

TEST_F(WinMainLogFileExportTest, TheWholeListEqualsTheGoldenFileAndReadsBack) {
    const QString path = xdg.path("all.adif");
    const QByteArray bytes = exportTo(path);
    const QByteArray golden = migtest::readAll(fixture("export.golden.adif"));
    if (golden != bytes) {
        // On a mismatch the actual bytes are kept in the temporary folder, where they can be
        // compared with the golden file.
        QFile out(QDir::tempPath() + "/export.golden.adif.actual");
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    EXPECT_EQ(bytes, golden) << "differs from fixtures/logfile/export.golden.adif";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();

    // Every line ends with CR LF; one empty line after the header and after every record.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count("<eoh>\r\n\r\n"), 1);
    EXPECT_EQ(bytes.count("<eor>\r\n\r\n"), rows.size());
    EXPECT_TRUE(bytes.endsWith("<eor>\r\n\r\n"));

    QStringList want;
    for (int r = 0; r < rows.size(); ++r)
        want << expected(r);
    // Comparing whole lists checks the number and the order of the records too.
    EXPECT_EQ(readBack(path), want);

    // The file manager is asked to show the file; the log is not touched, so a second export is equal.
    bool shown = false;
    // Either launch will do: one that names the exported file itself, or one that opens the folder
    // holding it.
    for (const ExternalActions::Launch& l : launches.launches)
        shown = shown ||
                (l.action == "ShowInFinder" && l.arguments.contains(QUrl::fromLocalFile(path).toString())) ||
                (l.action == "openUrl" && l.program == QUrl::fromLocalFile(xdg.root()).toString());
    EXPECT_TRUE(shown);
    EXPECT_EQ(exportTo(xdg.path("again.adif")), bytes);
}

TEST_F(WinMainLogFileExportTest, SelectedRowsOnlyInListOrderAndAnEmptyListGivesTheHeader) {
    // Selected as 3, then 1, yet expected back as 1, then 3: the order of the list counts, not
    // that of the selection.
    select({3, 1});
    const QString path = xdg.path("some.adif");
    exportTo(path);
    EXPECT_EQ(readBack(path), (QStringList{expected(1), expected(3)}));

    logList()->listModel()->DeleteAllRows();
    logList()->listModel()->Flush();
    const QByteArray empty = exportTo(xdg.path("empty.adif"));
    EXPECT_TRUE(empty.endsWith("<eoh>\r\n\r\n"));
    EXPECT_FALSE(empty.contains("<eor>"));
}

TEST_F(WinMainLogFileExportTest, AFileThatCannotBeWrittenIsReportedAndCancelWritesNothing) {
    const QString path = xdg.path("no/such/folder/x.adif");
    exportTo(path);
    // Stops the test here if there is no message, as messages[0] is read next.
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("The ADIF file could not be written:"));
    EXPECT_TRUE(notes->messages[0].contains(path));
    EXPECT_GE(notes->beeps, 1);
    EXPECT_TRUE(launches.launches.isEmpty());

    // Drops the first export's message, so the check below sees just what the cancelled run
    // reports.
    notes->clear();
    winmain::Run(window(), winmain::Handler::LogExportADIF); // cancelled
    EXPECT_TRUE(notes->messages.isEmpty());
    EXPECT_TRUE(launches.launches.isEmpty());
}

// Slash, backslash and line feed each turn into one underscore, so "EA8/DL1ABC/P" gives
// "EA8_DL1ABC_P.adif" and cannot name a subfolder. An empty call leaves the bare extension.
TEST(WinMainExportName, ACallIsAlwaysOnePlainFileName) {
    const std::vector<std::pair<QString, QString>> cases{
        {"DL1ABC", "DL1ABC.adif"}, {"EA8/DL1ABC/P", "EA8_DL1ABC_P.adif"}, {"", ".adif"},
        {"A\\B", "A_B.adif"},      {QString("A\nB"), "A_B.adif"},
    };
    for (const auto& [call, name] : cases) {
        EXPECT_EQ(winmain::ExportFileName(call), name) << call.toStdString();
        EXPECT_FALSE(winmain::ExportFileName(call).contains('/'));
    }
}
