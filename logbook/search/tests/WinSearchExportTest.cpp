// The search window's Save: the country list, the column chooser and its CSV, fixed-width and
// clipboard exports, the SOTA and ADIF files and the new log file, from a real log file, checked
// against small golden files and read back by other readers.
#include "logbook/search/tests/SearchTestSupport.h"

#include "common/platform/ExternalActions.h"
#include "logbook/db/DBModul_Export.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/SearchExport.h"
#include "logbook/search/WinSave.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <map>
#include <set>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString fixture(const QString& name) {
    return QStringLiteral(TALVOR_SEARCH_FIXTURES "/export/") + name;
}

// Byte-exact against a golden file; on a difference the bytes are left beside the temp folder's
// other files for a look.
void expectGolden(const QByteArray& bytes, const QString& name) {
    const QByteArray golden = readAll(fixture(name));
    if (golden != bytes) {
        QFile out(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".actual"));
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    EXPECT_EQ(bytes.toStdString(), golden.toStdString())
        << "differs from fixtures/export/" << name.toStdString();
}

// sqlite3's answer to one select, rows as lines, fields joined by "|".
QString sqlite(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

struct Fields {
    const char *call, *when, *band, *qrg, *mode, *tx, *rx, *qsl, *lotw, *eqsl, *key, *cnt, *note, *locator,
        *manager, *power, *name, *qth;
    int cq, itu, adif;
};

// Oldest first, as the search lists them: the SOTA case first, a note with ";" and quotes, the
// third row on 20m CW, a note with a line break, an eight-digit QRG last.
const Fields kLog[] = {
    {"DL1AA", "2010-03-15 14:25:00",   "20m",  "14062", "CW", "599",  "579",      "X", "W", "W", "DL",
     "Eu",    "Summit DL/AM-001, QRP", "JN58", "",      "5",  "Hans", "Muenchen", 14,  28,  230},
    {"K1AB", "2019-12-31 10:00:00", "40m",  "7032",  "CW",  "579", "559",    "R", "X", "W", "K",
     "NA",   "Nice; \"quoted\"",    "FN42", "W1XYZ", "100", "Bob", "Boston", 5,   8,   291},
    {"DL2BB", "2020-01-01 11:00:00",
     "20m",   "14025",
     "CW",    "599",
     "599",   "W",
     "W",     "W",
     "DL",    "Eu",
     "",      "JO31",
     "",      "",
     "",      "",
     14,      28,
     230},
    {"VE3XY", "2020-02-01 12:00:00", "160m", "1834.5", "FT8", "-10", "-12",     "W", "S", "S", "VE",
     "NA",    "line one\nline two",  "FN03", "",       "",    "Ann", "Toronto", 4,   4,   1},
    {"JA1ZZ", "2020-03-01 13:00:00",
     "2m",    "144200",
     "SSB",   "59",
     "59",    "S",
     "W",     "X",
     "JA",    "As",
     "",      "PM95",
     "",      "",
     "",      "",
     25,      45,
     339},
    {"G4ABC", "2020-04-01 14:00:00",
     "70cm",  "432100",
     "FM",    "59",
     "57",    "-",
     "-",     "-",
     "G",     "Eu",
     "",      "IO91",
     "",      "",
     "",      "",
     14,      27,
     223},
    {"OH2XX", "2021-05-01 15:00:00",
     "3cm",   "10368100",
     "CW",    "599",
     "599",   "W",
     "W",     "W",
     "OH",    "Eu",
     "",      "KP20",
     "",      "",
     "",      "",
     15,      18,
     224},
};
constexpr int kRows = int(std::size(kLog));

class SearchExportTest : public SearchWindowTest {
protected:
    std::unique_ptr<WindowDriver> d;
    // A test that writes in another locale leaves the next test the locale it found.
    const QLocale locale_;

    void SetUp() override {
        SearchWindowTest::SetUp();
        AdifSettings::current().MyCall = QStringLiteral("DL0XYZ/P");
        ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path("Log")).has_value());
        std::vector<QSO> list;
        for (const Fields& f : kLog) {
            QSO q;
            q.Callsign = f.call;
            q.DateTime = f.when;
            q.Band = f.band;
            q.QRG = f.qrg;
            q.Mode = f.mode;
            q.rstTX = f.tx;
            q.rstRX = f.rx;
            q.QSL = f.qsl;
            q.LotWQSL = f.lotw;
            q.eQSL = f.eqsl;
            q.note = f.note;
            q.Locator = f.locator;
            q.Manager = f.manager;
            q.Power = f.power;
            q.Name = f.name;
            q.QTH = f.qth;
            q.dxcc = std::make_shared<Country>();
            q.dxcc->DXCC = f.key;
            q.dxcc->Cnt = f.cnt;
            q.dxcc->Zone = f.cq;
            q.dxcc->ITU = f.itu;
            q.dxcc->ADIF = f.adif;
            q.SetPrefix();
            list.push_back(q);
        }
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(list));
        ASSERT_TRUE(open());
        d = std::make_unique<WindowDriver>(w);
        d->click("PushSearch2");
        ASSERT_EQ(w->ListLog->RowCount(), kRows);
        ASSERT_EQ(w->ListLog->Cell(0, 3), "DL1AA");
        s.notifier.clear();
        s.actions.clear();
    }
    void TearDown() override {
        if (WinSave* dlg = WinSave::instance()) delete dlg;
        d.reset();
        QLocale::setDefault(locale_);
        SearchWindowTest::TearDown();
    }

    void selectRows(std::initializer_list<int> rows) {
        w->ListLog->clearSelection();
        for (int r : rows)
            w->ListLog->selectionModel()->select(w->ListLog->model()->index(r, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Save on the page shown with output `out`; the file dialog answers `path` ("" cancels).
    void save(const QString& out, const QString& path = {}) {
        ASSERT_TRUE(d->select("PopOut", out));
        if (!path.isEmpty()) s.notifier.files.push_back(path);
        ASSERT_TRUE(d->click("PushSave"));
        waitForTheExport();
    }
    // The exports write off the window's thread.
    void waitForTheExport() {
        ASSERT_TRUE(WindowDriver::waitUntil([this] { return !w->Exporting(); }, 60000))
            << "the export never ended";
    }
    // The column chooser for the clipboard or a text file, ticked as `columns` say, "Save as CSV"
    // as `csv`, saved.
    void choose(const std::set<int>& columns, bool csv, const QString& path = {}) {
        save(path.isEmpty() ? QStringLiteral("Clipboard") : QStringLiteral("Text File"), path);
        WinSave* dlg = WinSave::instance();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->SaveToText, !path.isEmpty());
        WindowDriver c(dlg);
        for (int i = 0; i < SearchExport::kColumns; ++i)
            if (dlg->CheckSave[std::size_t(i)]->isChecked() != bool(columns.count(i)))
                c.key("CheckSave", Qt::Key_Space, Qt::NoModifier, i);
        if (csv) c.key("CheckCSV", Qt::Key_Space);
        c.click("PushSave");
        ASSERT_TRUE(WindowDriver::waitUntil([] { return WinSave::instance() == nullptr; }));
        waitForTheExport();
    }
    // The file manager was asked to show the file (or, without one, its folder was opened).
    bool shown(const QString& path) const {
        const QString file = QUrl::fromLocalFile(path).toString();
        const QString folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString();
        for (const ExternalActions::Launch& l : s.actions.launches)
            if ((l.action == "ShowInFinder" && l.arguments.contains(file)) ||
                (l.action == "openUrl" && l.program == folder))
                return true;
        return false;
    }
    std::set<int> all() const {
        std::set<int> c;
        for (int i = 0; i < SearchExport::kColumns; ++i)
            c.insert(i);
        return c;
    }
};

// --- The text builders alone ------------------------------------------------------------------------

TEST(SearchExportText, FixedWidthCutsTextsButWritesLongNumbersWhole) {
    struct Case {
        int row;
        std::set<int> columns;
        std::map<int, QString> cells;
        QString line;
    };
    const Case cases[] = {
        {9999, {0}, {}, "10000 \n"},                                                // a fifth digit stays
        {0, {3}, {{3, "DL/PA3XYZABCDEF/P"}}, "DL/PA3XYZABCDE\n"},                   // a call cut to 14
        {0, {3, 4}, {{3, "DL1ABCDEFGHIJK"}, {4, "20m"}}, "DL1ABCDEFGHIJK  20m \n"}, // 14 touch the next
        {0, {5}, {{5, "ABCDEFGHIJ"}}, "DEFGHIJ \n"},                                // a text keeps its last 7
        {0, {5}, {{5, "10368100.5"}}, "10368100.5 \n"},                             // a number stays whole
        {0, {13, 14}, {{13, "123"}, {14, ""}}, "123    \n"},
        {0, {1, 9, 17}, {{1, ""}, {9, "X"}, {17, "a note"}}, " X a note\n"},
    };
    for (const Case& c : cases) {
        SearchExport::Choice chosen{};
        for (int col : c.columns)
            chosen[std::size_t(col)] = true;
        const auto cell = [&c](int col) { return c.cells.count(col) ? c.cells.at(col) : QString(); };
        EXPECT_EQ(SearchExport::FixedLine(c.row, chosen, cell), c.line) << c.line.toStdString();
    }
    EXPECT_EQ(SearchExport::CSVField("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(SearchExport::CSVField("a,b", ';'), "a,b");
    EXPECT_EQ(SearchExport::CSVField("a,b", ','), "\"a,b\"");
    EXPECT_EQ(SearchExport::ProposedName(QStringLiteral("DL/PA3\tX\\Y"), ".adif"), "DL_PA3_X_Y.adif");
}

TEST(SearchExportText, TheSelectedRowsOrEveryRowInListOrder) {
    struct Fake final : SearchExport::Rows {
        SearchExport::RowRanges ranges;
        int RowCount() const override { return 200; }
        QString Cell(int, int) const override { return {}; }
        SearchExport::RowRanges SelectedRows() const override { return ranges; }
    } rows;
    auto taken = [&rows] {
        std::vector<int> out;
        SearchExport::ForEachExportedRow(rows, [&out](int r) {
            out.push_back(r);
            return true;
        });
        return out;
    };
    EXPECT_EQ(taken().size(), 200u);
    rows.ranges = {{1, 2}, {4, 4}, {150, 199}};
    std::vector<int> want{1, 2, 4};
    for (int r = 150; r < 200; ++r)
        want.push_back(r);
    EXPECT_EQ(taken(), want);
}

// --- Country list -----------------------------------------------------------------------------------

TEST_F(SearchExportTest, TheCountryListMatchesItsGoldenFilesOnClipboardAndFile) {
    struct Case {
        const char* format;
        int kind; // PopSearchfor
        bool empty, longPrefix;
        const char* golden;
    };
    const Case cases[] = {
        {"DMY", 0, false, false, "countries.worked.dmy.txt"},
        {"YMD", 1, false, true, "countries.confirmed.ymd.txt"},
        {"DMY", 0, true, false, "countries.empty.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        RecordsSettings::current().DateFormat = c.format;
        w->TabPanel1->setCurrentPage(1);
        w->PopSearchfor->setCurrentIndex(c.kind);
        d->click("PushSearch");
        if (c.empty) w->ListSelDXCC->DeleteAllRows();
        if (c.longPrefix) w->ListSelDXCC->AddRow("ABCDEFGHIJ", "Long Prefix Land");
        s.notifier.clear();
        const QString path = s.xdg.path(QString::fromLatin1(c.golden));
        save("Text File", path);
        expectGolden(readAll(path), c.golden);
        save("Clipboard");
        EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), readAll(path));
        EXPECT_EQ(s.notifier.beeps, 2);
        EXPECT_TRUE(s.notifier.messages.isEmpty());
    }
}

// --- The column chooser ------------------------------------------------------------------------------

TEST_F(SearchExportTest, TheChooserRemembersItsTicksButNeverTheCSVChoice) {
    auto stored = [] {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        QString bits;
        for (int i = 0; i < 33; ++i) {
            const QString key = QStringLiteral("CheckToSave") + QString::number(i);
            bits += !prefs.root->Exists(key) ? '?' : prefs.root->GetBoolean(key, true) ? '1' : '0';
        }
        return bits;
    };
    // First use: every box ticked, captioned with its column's heading; nothing stored by opening.
    save("Clipboard");
    WinSave* dlg = WinSave::instance();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dlg->size(), QSize(524, 355));
    for (int i = 0; i < 33; ++i) {
        EXPECT_TRUE(dlg->CheckSave[std::size_t(i)]->isChecked()) << i;
        EXPECT_EQ(dlg->CheckSave[std::size_t(i)]->text(), SearchResultModel::headings()[i]);
    }
    EXPECT_FALSE(dlg->CheckCSV->isChecked());
    // The keyboard order: down two columns, Cancel, Save, box 21, column three with 26, 25, 24 bottom-up.
    QStringList order;
    QWidget* at = dlg->CheckSave[0];
    do {
        if (at->focusPolicy() & Qt::TabFocus) order << at->objectName();
        at = at->nextInFocusChain();
    } while (at != dlg->CheckSave[0] && order.size() < 40);
    QStringList want;
    for (int i = 0; i <= 20; ++i)
        want << QStringLiteral("CheckSave(%1)").arg(i);
    want << "PushCancel"
         << "PushSave"
         << "CheckSave(21)"
         << "CheckSave(22)"
         << "CheckSave(23)"
         << "CheckSave(26)"
         << "CheckSave(25)"
         << "CheckSave(24)";
    for (int i = 27; i <= 32; ++i)
        want << QStringLiteral("CheckSave(%1)").arg(i);
    want << "CheckCSV";
    EXPECT_EQ(order, want);
    // Escape changes nothing.
    WindowDriver(dlg).key("CheckSave", Qt::Key_Space, Qt::NoModifier, 7);
    QTest::keyClick(dlg, Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinSave::instance() == nullptr; }));
    waitForTheExport();
    EXPECT_EQ(stored(), QString(33, '?'));
    EXPECT_EQ(s.notifier.beeps, 0);

    // Boxes 5 and 32 cleared, CSV ticked, Return: stored, handed over, exported once.
    std::set<int> most = all();
    most.erase(5);
    most.erase(32);
    choose(most, true);
    EXPECT_EQ(stored(), QString(5, '1') + '0' + QString(26, '1') + '0');
    EXPECT_FALSE(w->ToSave[5]);
    EXPECT_FALSE(w->ToSave[32]);
    EXPECT_TRUE(w->ToSave[0]);
    EXPECT_TRUE(w->SaveAsCSV);
    EXPECT_EQ(s.notifier.beeps, 1);

    // The next opening shows the stored ticks and "Save as CSV" cleared; Return saves as fixed width.
    save("Clipboard");
    dlg = WinSave::instance();
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->CheckSave[5]->isChecked());
    EXPECT_FALSE(dlg->CheckSave[32]->isChecked());
    EXPECT_TRUE(dlg->CheckSave[6]->isChecked());
    EXPECT_FALSE(dlg->CheckCSV->isChecked());
    QTest::keyClick(dlg->CheckSave[3], Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinSave::instance() == nullptr; }));
    waitForTheExport();
    EXPECT_FALSE(w->SaveAsCSV);
    EXPECT_EQ(s.notifier.beeps, 2);

    // No box ticked: 33 false values and the export still runs.
    choose({}, false);
    EXPECT_EQ(stored(), QString(33, '0'));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(kRows, '\n'));
}

// --- CSV, fixed width and the clipboard ---------------------------------------------------------------

TEST_F(SearchExportTest, TextFilesMatchTheirGoldenFilesAndTheClipboardTheirRows) {
    struct Case {
        bool csv;
        std::set<int> columns;
        std::vector<int> selected;
        const char* golden;
    };
    std::set<int> every;
    for (int i = 0; i < 33; ++i)
        every.insert(i);
    const Case cases[] = {
        {true, every, {}, "all.csv"},
        {true, {}, {}, "none.csv"},
        {true, {17, 18}, {}, "note-locator.csv"},
        {true, every, {2, 5}, "rows-2-5.csv"},
        {false, every, {}, "all.txt"},
        {false, {}, {}, "none.txt"},
        {false, {17, 18}, {}, "note-locator.txt"},
        {false, every, {2, 5}, "rows-2-5.txt"},
        {false, {0, 4, 6}, {2}, "id-band-mode.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        selectRows({});
        for (int r : c.selected)
            w->ListLog->selectionModel()->select(w->ListLog->model()->index(r, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        s.actions.clear();
        const QString path = s.xdg.path(QString::fromLatin1(c.golden));
        choose(c.columns, c.csv, path);
        const QByteArray file = readAll(path);
        expectGolden(file, c.golden);
        EXPECT_TRUE(shown(path));
        EXPECT_FALSE(file.startsWith("\xEF\xBB\xBF"));
        // The clipboard holds the same rows; the fixed-width form without the seven header lines.
        choose(c.columns, c.csv);
        QByteArray rows = file;
        if (!c.csv)
            for (int i = 0; i < 7; ++i)
                rows = rows.mid(rows.indexOf('\n') + 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), rows);
    }
    // The 17 characters of row 3 with id, Band and Mode.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "   3   20m CW    \n");
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
}

TEST_F(SearchExportTest, PythonsCSVReaderFindsEveryCellWhereItStood) {
    const QString path = s.xdg.path("Talvor.csv");
    choose(all(), true, path);
    QProcess py;
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import csv, json, sys\n"
                             "rows = list(csv.reader(open(sys.argv[1], newline='', "
                             "encoding='utf-8'), delimiter=';'))\n"
                             "print(json.dumps(rows))"),
              path});
    ASSERT_TRUE(py.waitForFinished(20000));
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), kRows + 1);
    const auto& order = SearchExport::ExportOrder();
    for (int r = 0; r < kRows; ++r) {
        const QJsonArray cells = rows[r + 1].toArray();
        ASSERT_EQ(cells.size(), 34) << r; // the trailing ";" leaves an empty last field
        for (int k = 0; k < 33; ++k) {
            const int c = order[std::size_t(k)];
            EXPECT_EQ(cells[k].toString(), c == 0 ? QString::number(r + 1) : w->ListLog->Cell(r, c))
                << r << " " << c;
        }
    }
}

// --- SOTA and ADIF ------------------------------------------------------------------------------------

TEST_F(SearchExportTest, TheSOTAFileMatchesItsGoldenFileInAGermanLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString path = s.xdg.path("sota.csv");
    save("SOTA File", path);
    const QByteArray bytes = readAll(path);
    expectGolden(bytes, "sota.csv");
    EXPECT_TRUE(bytes.startsWith("DL0XYZ/P,15/03/10,1425,\"Summit DL/AM-001, QRP\",14.1MHz,CW,DL1AA\r\n"));
    EXPECT_TRUE(shown(path));
    // The own call names the proposed file, its "/" made harmless.
    EXPECT_EQ(SearchExport::ProposedName("DL0XYZ/P", ".csv"), "DL0XYZ_P.csv");
    for (const auto& [qrg, text] : std::vector<std::pair<QString, QString>>{{"7032", "7.0MHz"},
                                                                            {"144200", "144.2MHz"},
                                                                            {"475", ".5MHz"},
                                                                            {"", ".0MHz"},
                                                                            {"14062", "14.1MHz"}})
        EXPECT_EQ(SearchExport::SOTAFrequency(qrg), text) << qrg.toStdString();

    // Two selected rows only.
    selectRows({1, 4});
    save("SOTA File", path);
    EXPECT_EQ(readAll(path).count("\r\n"), 2);
}

TEST_F(SearchExportTest, TheADIFFileMatchesItsGoldenFileAndReadsBack) {
    const QString path = s.xdg.path("result.adif");
    save("ADIF File", path);
    const QByteArray bytes = readAll(path);
    expectGolden(bytes, "result.adif");
    // Every line ends with CR LF; the line break inside a note stays as it is, its length counted.
    EXPECT_EQ(bytes.count("\n") - 1, bytes.count("\r\n"));
    EXPECT_TRUE(bytes.contains("<comment:17>line one\nline two") || bytes.contains(":17>line one\nline two"));
    EXPECT_EQ(bytes.count("<eor>\r\n\r\n"), kRows);
    EXPECT_TRUE(shown(path));

    AdifFileReader in(path);
    ASSERT_TRUE(in.open());
    QSO q;
    for (int r = 0; r < kRows; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(in.next(q));
        const Fields& f = kLog[r];
        EXPECT_EQ(q.Callsign, f.call);
        EXPECT_EQ(q.Band, f.band);
        EXPECT_EQ(q.Mode, f.mode);
        EXPECT_EQ(q.DateTime, f.when);
        EXPECT_DOUBLE_EQ(q.QRG.toDouble(), QString(f.qrg).toDouble());
        EXPECT_EQ(q.QSL, f.qsl);
        EXPECT_EQ(q.note, f.note);
    }
    EXPECT_FALSE(in.next(q));
}

TEST_F(SearchExportTest, ASecondADIFReaderFindsTheFieldsOfEveryRow) {
    const QString dir = QStringLiteral(TALVOR_ADIF_READER_DIR);
    ASSERT_FALSE(QStandardPaths::findExecutable("node").isEmpty()) << "node (Debian nodejs) is needed";
    // Installed by the set-up, never fetched here: the tests need no network.
    ASSERT_TRUE(QFile::exists(dir + "/node_modules/adif-parser-ts/package.json"))
        << "the second ADIF reader (npm adif-parser-ts) is not installed in " << dir.toStdString()
        << "/node_modules: run the tests' set-up, tools/install-deps.sh --tests (make test-deps)";
    const QString path = s.xdg.path("result.adif");
    save("ADIF File", path);
    QProcess node;
    node.start(QStringLiteral("node"), {dir + "/read-adif.js", path});
    ASSERT_TRUE(node.waitForFinished(30000));
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    const QJsonArray records = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    ASSERT_EQ(records.size(), kRows);
    auto yesNo = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    for (int r = 0; r < kRows; ++r) {
        SCOPED_TRACE(r);
        const QJsonObject rec = records[r].toObject();
        const Fields& f = kLog[r];
        const QString when = f.when;
        EXPECT_EQ(rec["call"].toString(), f.call);
        EXPECT_EQ(rec["band"].toString(), f.band);
        EXPECT_EQ(rec["mode"].toString(), f.mode);
        EXPECT_EQ(rec["qso_date"].toString(), QString(when.left(10)).remove('-'));
        EXPECT_EQ(rec["time_on"].toString(), QString(when.mid(11)).remove(':'));
        EXPECT_DOUBLE_EQ(rec["freq"].toString().toDouble(), QString(f.qrg).toDouble() / 1000);
        EXPECT_EQ(rec["app_talvor_qsl"].toString(), f.qsl);
        EXPECT_EQ(rec["qsl_rcvd"].toString(), yesNo(QString(f.qsl) == "X" || QString(f.qsl) == "R"));
        EXPECT_EQ(rec["lotw_qsl_rcvd"].toString(), yesNo(QString(f.lotw) == "X"));
        EXPECT_EQ(rec["eqsl_qsl_rcvd"].toString(), yesNo(QString(f.eqsl) == "X" || QString(f.eqsl) == "R"));
        EXPECT_EQ(rec["comment"].toString(), f.note);
    }
}

// --- The new log file ---------------------------------------------------------------------------------

TEST_F(SearchExportTest, TheNewLogFileHoldsTheRowsWithTheirClubLogStateAndAFreshCountryCache) {
    const QString log = DBModul::DBase()->file();
    // The second row was sent to Club Log; the fourth has no queue row; a password row from an old log.
    const QString id1 = w->ListLog->Cell(1, 0), id3 = w->ListLog->Cell(3, 0);
    sqlite(log, QStringLiteral("update aux set clublog='X', cladif='<call:4>K1AB' where id=%1").arg(id1));
    sqlite(log, QStringLiteral("delete from aux where id=%1").arg(id3));
    QString password;
    for (int pos = 1; pos < DBModul::kMyInfoSize; ++pos)
        if (DBModul::IsPasswordPosition(pos)) password = DBModul::MyInfoEntries()[pos];
    sqlite(log,
           QStringLiteral("insert or replace into prefs(entry, value) values('%1', 'secret')").arg(password));
    sqlite(log, QStringLiteral("update aux set clublog='Y' where id=%1").arg(w->ListLog->Cell(2, 0)));
    RecordsSettings::current().DateFormat = QStringLiteral("YMD");

    const QString base = s.xdg.path("Export");
    save("Talvor File", base);
    const QString file = base + ".rsd";
    EXPECT_EQ(s.notifier.messages, QStringList{QString::number(kRows) + " QSOs saved"});
    // Ids 1 to n in list order, the date in the current format.
    QStringList want;
    for (int r = 0; r < kRows; ++r)
        want << QStringLiteral("%1|%2|%3").arg(r + 1).arg(kLog[r].call).arg(QString(kLog[r].when).left(10));
    EXPECT_EQ(sqlite(file, "select id, callsign, date from logbook order by id"), want.join('\n'));
    EXPECT_EQ(sqlite(file, "select id, clublog, cladif from aux where id in (2, 3, 4) order by id"),
              "2|X|<call:4>K1AB\n3|Y|\n4||");
    EXPECT_EQ(sqlite(file, QStringLiteral("select count(*) from prefs where entry='%1'").arg(password)), "0");
    EXPECT_EQ(sqlite(file, "select count(*) from data"), "0");
    // The cache equals the open log's, whose QSOs are the same.
    EXPECT_EQ(sqlite(file, "select dxcc, info, dxccadif from dxlist order by dxcc"),
              sqlite(log, "select dxcc, info, dxccadif from dxlist order by dxcc"));
    EXPECT_EQ(DBModul::ReadLogVersion(file).kind, DBModul::LogFileKind::Log);
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Two selected rows: ids 1 and 2, and the cache of their countries only.
    selectRows({4, 6});
    s.notifier.clear();
    save("Talvor File", s.xdg.path("Two"));
    EXPECT_EQ(s.notifier.messages, QStringList{"2 QSOs saved"});
    const QString two = s.xdg.path("Two.rsd");
    EXPECT_EQ(sqlite(two, "select id, callsign from logbook order by id"), "1|JA1ZZ\n2|OH2XX");
    EXPECT_EQ(sqlite(two, "select dxcc from dxlist order by dxcc"), "JA\nOH");
    // The open log is as it was.
    EXPECT_EQ(DBModul::CountQSOs(), kRows);
}

TEST_F(SearchExportTest, ANewLogFileThatCannotTakeTheRowsIsReportedWithoutTheAlert) {
    struct ListRows final : SearchExport::Rows {
        const ResultListView& list;
        explicit ListRows(const ResultListView& l)
            : list(l) {}
        int RowCount() const override { return list.RowCount(); }
        QString Cell(int row, int column) const override { return list.Cell(row, column); }
        SearchExport::RowRanges SelectedRows() const override { return {}; }
    } rows(*w->ListLog);
    const auto file = DBModul::CreateNewDBFile(s.xdg.path("Broken"));
    ASSERT_TRUE(file.has_value());
    sqlite(*file, "drop table logbook");
    s.notifier.clear();
    QSO q;
    q.dxcc = std::make_shared<Country>();
    EXPECT_FALSE(SearchExport::WriteLogFile(*file, rows, q).has_value());
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].startsWith("Can't write " + *file));
    EXPECT_EQ(s.notifier.beeps, 0);
    EXPECT_EQ(sqlite(*file, "select count(*) from aux"), "0");
}

// --- Failures -----------------------------------------------------------------------------------------

TEST_F(SearchExportTest, CancelWritesNothingAndAFileThatCannotBeWrittenIsReportedKeepingTheOldOne) {
    // Each export by its output item; the text exports through the chooser.
    const std::vector<std::pair<QString, bool>> outs = {
        {"Text File", true}, {"ADIF File", false}, {"SOTA File", false}, {"Talvor File", false}};
    auto run = [&](const QString& out, bool chooser, const QString& path) {
        if (chooser) {
            save(out, path);
            WinSave* dlg = WinSave::instance();
            ASSERT_TRUE(dlg);
            WindowDriver(dlg).click("PushSave");
            ASSERT_TRUE(WindowDriver::waitUntil([] { return WinSave::instance() == nullptr; }));
            waitForTheExport();
        } else {
            save(out, path);
        }
    };
    const QString blocker = s.xdg.path("afile");
    writeFile(blocker, "not a folder");
    for (const auto& [out, chooser] : outs) {
        SCOPED_TRACE(out.toStdString());
        s.notifier.clear();
        s.actions.clear();
        run(out, chooser, {});
        EXPECT_EQ(s.notifier.dialogs.size(), 1);
        EXPECT_TRUE(s.actions.launches.isEmpty());
        EXPECT_EQ(s.notifier.beeps, 0);
        EXPECT_EQ(s.notifier.messages.size(), out == "Talvor File" ? 1 : 0);

        // A target inside a file: said so, nothing shown, no alert.
        s.notifier.clear();
        run(out, chooser, blocker + "/x");
        ASSERT_FALSE(s.notifier.messages.isEmpty());
        if (out == "Talvor File")
            EXPECT_EQ(s.notifier.messages.last(), "No QSOs exported!");
        else
            EXPECT_TRUE(s.notifier.messages.last().startsWith("Can't write " + blocker + "/x"))
                << s.notifier.messages.join('|').toStdString();
        EXPECT_TRUE(s.actions.launches.isEmpty());
        EXPECT_EQ(s.notifier.beeps, 0);
    }

    // The country list's file the same way: cancelled, nothing; inside a file, said so without the alert.
    w->TabPanel1->setCurrentPage(1);
    d->click("PushSearch");
    s.notifier.clear();
    save("Text File");
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    EXPECT_EQ(s.notifier.beeps, 0);
    save("Text File", blocker + "/x");
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].startsWith("Can't write " + blocker + "/x"));
    EXPECT_EQ(s.notifier.beeps, 0);
    w->TabPanel1->setCurrentPage(0);

    // A write that fails midway (a file-size limit) leaves the earlier file as it was.
    for (const auto& [out, chooser] : outs) {
        if (out == "Talvor File") continue;
        SCOPED_TRACE(out.toStdString());
        const QString path = s.xdg.path("old.out");
        writeFile(path, "the earlier file\n");
        s.notifier.clear();
        s.actions.clear();
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 300;
        setrlimit(RLIMIT_FSIZE, &small);
        run(out, chooser, path);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(readAll(path), "the earlier file\n");
        ASSERT_EQ(s.notifier.messages.size(), 1);
        EXPECT_TRUE(s.notifier.messages[0].startsWith("Can't write " + path));
        EXPECT_EQ(readAll(path), "the earlier file\n");
        EXPECT_TRUE(s.actions.launches.isEmpty());
        EXPECT_EQ(s.notifier.beeps, 0);
    }
}

} // namespace
