#include "cartelle/tests/CartelleTest.h"
#include "cartelle/CountryLists.h"
#include "cartelle/WinChangeDXCC.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace cartelle;
using namespace cartelle::test;

namespace {

struct Resolution {
    const char* call;
    QDate date;
    const char* key;
};

// The logbook's resolution of every call of the table from `file`.
void expectResolutions(const QString& file, std::initializer_list<Resolution> table) {
    const DXCC::Variant before = DXCC::variant();
    DXCC::SetVariant(DXCC::Variant::Logbook);
    DXCC::DXCCInitFrom(file, QString());
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    for (const Resolution& r : table)
        EXPECT_EQ(DXCC::GetDXCC(QString::fromLatin1(r.call), r.date).DXCC.toStdString(), r.key)
            << r.call << " " << r.date.toString(Qt::ISODate).toStdString();
    DXCC::SetVariant(before);
}

QStringList column(const QString& file, const char* sql) {
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, sql);
    QStringList out;
    while (q.executeStep()) {
        QStringList cells;
        for (int i = 0; i < q.getColumnCount(); ++i)
            cells << QString::fromUtf8(q.getColumn(i).getText());
        out << cells.join('|');
    }
    return out;
}

} // namespace

TEST(CartelleSave, EditsOfEveryKindReachTheLogbooksResolution) {
    Editor e;
    const QDate d2010(2010, 6, 1), d2005(2005, 6, 1);
    expectResolutions(e.dataFile(), {{"DL1ABC", d2010, "F"}, {"DA1XX", d2010, "DL"}, {"OH1AA", d2005, "OH0"},
                                     {"W1AW", d2010, "K"}, {"K1XYZ", d2010, "DL"}, {"F5XX", d2010, "F"}});
    // A cell edit: W becomes a prefix of the country W.
    e.prefix().setData(e.prefix().index(4, 1), "W");
    // Deleted rows: the full call OH1AA, the prefix DA.
    e.win->ListCalls->SetListIndex(2);
    e.session.notifier.answers = {0};
    e.win->PushDeleteCall->click();
    e.win->ListPrefix->SetListIndex(1);
    e.session.notifier.answers = {0};
    e.win->PushDeletePre->click();
    // An added row, typed over.
    e.win->ListCalls->SetListIndex(0);
    e.win->PushAddCall->click();
    for (auto [col, text] : {std::pair{0, "F5XX"}, {1, "DL"}, {2, "2010-01-01"}, {3, "2010-12-31"}})
        e.calls().setData(e.calls().index(0, col), QString::fromLatin1(text));
    // An imported row from a download.
    e.win->ListCallsDLOrg->AddRow({"7", "K9ZZ", "F", "2010-01-01", "2010-12-31", "DL1ABC", "2011-01-01"});
    e.win->InitDlList();
    e.win->PushImport->click();
    // A renamed country: OH0 becomes OHA.
    e.app->_DXCCChangeDXCCPrefix_Action();
    ASSERT_TRUE(e.app->changeDXCC);
    e.app->changeDXCC->PopFrom->setCurrentIndex(5);
    ASSERT_EQ(e.app->changeDXCC->PopFrom->currentText(), "OH0");
    e.app->changeDXCC->EditTo->setText("OHA");
    e.app->changeDXCC->PushRun->click();
    e.session.notifier.messages.clear();
    ASSERT_TRUE(e.app->Datachanged);

    e.win->PushSave->click();
    EXPECT_TRUE(e.session.notifier.messages.isEmpty()) << e.session.notifier.messages.join(" / ").toStdString();
    EXPECT_FALSE(e.app->Datachanged);
    EXPECT_EQ(Backups(e.dataFile()).size(), 1);
    expectResolutions(e.dataFile(), {{"DL1ABC", d2010, "F"}, {"DA1XX", d2010, "??"}, {"OH1AA", d2005, "OH"},
                                     {"OH0X", d2005, "OHA"}, {"W1AW", d2010, "W"}, {"K1XYZ", d2010, "DL"},
                                     {"F5XX", d2010, "DL"}, {"F5XX", QDate(2011, 6, 1), "F"}, {"K9ZZ", d2010, "F"}});
    // The editor's own tables are the new file's too.
    EXPECT_EQ(DXCC::GetDXCC("K9ZZ", d2010).DXCC, "F");
}

TEST(CartelleSave, TheFileHoldsTheListsInDisplayOrderWithTheTemplateAndPrivateMarks) {
    Editor e;
    e.win->ListPrefix->sortByColumn(0, Qt::AscendingOrder);
    e.area().SetCell(0, 2, "14x");
    e.area().SetCell(1, 2, "");
    e.win->PushSave->click();
    const QString f = e.dataFile();
    EXPECT_EQ(column(f, "select prefix from prefix"), (QStringList{"DA", "DL", "F", "K", "OH", "OH0", "W"}));
    EXPECT_EQ(column(f, "select prefix, privat from fullcalls"), (QStringList{"DL1ABC|0", "K1XYZ|1", "OH1AA|0"}));
    EXPECT_EQ(column(f, "select zone, typeof(zone) from area"), (QStringList{"14|integer", "0|integer"}));
    EXPECT_EQ(column(f, "select adif, typeof(adif) from dxcc limit 1"), (QStringList{"230|integer"}));
    EXPECT_EQ(column(f, "select entry from template"), (QStringList{"first entry", "second entry"}));
    EXPECT_EQ(column(f, "select name from sqlite_master where type = 'index' order by name"),
              (QStringList{"dxccidx", "prefixidx"}));

    // Without template rows there is no template table; each save adds a backup.
    e.win->template_.clear();
    e.win->PushSave->click();
    EXPECT_TRUE(column(f, "select name from sqlite_master where name = 'template'").isEmpty());
    const QStringList backups = Backups(f);
    ASSERT_EQ(backups.size(), 2);
    // The first backup is the file as it was before the first save.
    EXPECT_EQ(column(backups[0], "select count(*) from template"), QStringList{"2"});
    EXPECT_EQ(column(backups[1], "select count(*) from template"), QStringList{"2"});
}

TEST(CartelleSave, AFailedCheckShowsTheListScrolledAboveItsLastMarkedRow) {
    Editor e(QStringLiteral("small.sql"), false);
    e.win->show();
    ListModel& p = e.prefix();
    p.DeleteAllRows();
    for (int i = 0; i < 60; ++i)
        p.AddRow({QStringLiteral("P%1").arg(i), (i == 3 || i == 10 || i == 25) ? "XX" : "DL", "1978-01-01", "2030-12-31"});
    const QByteArray before = fileBytes(e.dataFile());
    e.app->Datachanged = true;
    e.win->PushSave->click();
    EXPECT_EQ(e.session.notifier.messages, QStringList{"Red coloured DXCCs (Prefix table) were not found in the DXCC table!"});
    EXPECT_EQ(e.win->TabPanel1->currentPage(), 1);
    EXPECT_EQ(e.win->ListPrefix->ScrollPosition(), 24);
    for (int r : {3, 10, 25})
        EXPECT_TRUE(p.IsMarked(r)) << r;
    EXPECT_FALSE(p.IsMarked(4));
    EXPECT_EQ(p.RowColour(3), QColor(240, 16, 16));
    EXPECT_EQ(p.RowColour(4), ListModel::kEvenRow);
    EXPECT_EQ(e.win->StaticStatus->text(), "");
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_EQ(fileBytes(e.dataFile()), before);
    EXPECT_TRUE(Backups(e.dataFile()).isEmpty());
}

TEST(CartelleSave, AFailingSaveLeavesTheFileAsItWas) {
    Editor e;
    const QByteArray before = fileBytes(e.dataFile());
    e.app->Datachanged = true;
    // Writing stops when the new file grows past a small limit: the inserts fail.
    for (int i = 0; i < 3000; ++i)
        e.calls().AddRow({QStringLiteral("DL%1ZZ").arg(i), "DL", "2000-01-01", "2000-01-02"});
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    e.win->PushSave->click();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(e.session.notifier.messages.size(), 1);
    EXPECT_TRUE(e.session.notifier.messages[0].startsWith("Can't create Database")) << e.session.notifier.messages[0].toStdString();
    EXPECT_EQ(fileBytes(e.dataFile()), before);
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_EQ(QDir(QFileInfo(e.dataFile()).absolutePath()).entryList(QDir::Hidden | QDir::Files).filter(".new-"), QStringList{});
}

TEST(CartelleSave, AReadOnlyFolderLeavesTheFileAsItWas) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Editor e;
    const QString folder = QFileInfo(e.dataFile()).absolutePath();
    const QByteArray before = fileBytes(e.dataFile());
    e.app->Datachanged = true;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    e.win->PushSave->click();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(e.session.notifier.messages.size(), 1);
    EXPECT_TRUE(e.session.notifier.messages[0].startsWith("Can't create Database"));
    EXPECT_EQ(fileBytes(e.dataFile()), before);
    EXPECT_TRUE(e.app->Datachanged);
}

TEST(CartelleSave, NoDataFileYetMeansNoBackup) {
    QTemporaryDir dir;
    std::unique_ptr<ListModel> d(newListDXCC(nullptr)), p(newListPrefix(nullptr)), c(newListCalls(nullptr)),
        a(newListArea(nullptr));
    d->AddRow({"DL", "Germany", "14", "28", "EU", "230", "JO51IJ"});
    const QString f = dir.filePath("DXCC.rsd");
    const WriteResult r = WriteCountryFile(f, {d.get(), p.get(), c.get(), a.get(), {}});
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.backup.isEmpty());
    EXPECT_TRUE(Backups(f).isEmpty());
    EXPECT_EQ(column(f, "select * from dxcc"), QStringList{"DL|Germany|14|28|EU|230|JO51IJ"});
    EXPECT_EQ(WriteCountryFile(dir.filePath("no/such/DXCC.rsd"), {d.get(), p.get(), c.get(), a.get(), {}}).message,
              "Failed Folder item");
}

// Hundreds of saves in a row: each succeeds and the folder keeps only the newest backups, in order.
TEST(CartelleSave, ManySavesKeepABoundedSetOfBackups) {
    Editor e;
    const QString f = e.dataFile();
    CountryLists lists = e.win->Lists();
    for (int n = 0; n < 300; ++n) {
        lists.dxcc->SetCell(0, 1, QStringLiteral("Name %1").arg(n));
        const WriteResult r = WriteCountryFile(f, lists);
        ASSERT_TRUE(r.ok) << n << ": " << r.message.toStdString();
        ASSERT_EQ(Backups(f).last(), r.backup) << n;
    }
    const QStringList backups = Backups(f);
    ASSERT_EQ(backups.size(), kBackupsKept);
    // Oldest first: each holds the name the save before it wrote.
    for (int i = 0; i < kBackupsKept; ++i)
        EXPECT_EQ(column(backups[i], "select cntry from dxcc limit 1"),
                  QStringList{QStringLiteral("Name %1").arg(300 - kBackupsKept - 1 + i)});
    EXPECT_EQ(column(f, "select cntry from dxcc limit 1"), QStringList{"Name 299"});
    EXPECT_EQ(QDir(QFileInfo(f).absolutePath()).entryList({"DXCC.rsd*", ".DXCC.rsd*"}, QDir::Files | QDir::Hidden).size(),
              kBackupsKept + 1);
}

// A save that was killed left its half-built file and journal; the next start removes them.
TEST(CartelleSave, TheNextStartRemovesWhatAKilledSaveLeft) {
    QStringList stale, kept;
    Editor e(QStringLiteral("small.sql"), true, [&] {
        QProcess gone;
        gone.start(QStringLiteral("true"));
        gone.waitForFinished(10000);
        const QString folder = QFileInfo(Paths::dataFile(QStringLiteral("DXCC.rsd"))).absolutePath();
        QDir().mkpath(folder);
        const QString work = folder + QStringLiteral("/.DXCC.rsd.new-");
        stale = {work + QString::number(gone.processId()) + "-77", work + QString::number(gone.processId()) + "-77-journal",
                 work + "a1b2c3d4e5f6", work + "a1b2c3d4e5f6-journal"};
        kept = {work + "1-88"}; // a save of a program that still runs
        for (const QString& f : stale + kept) {
            QFile out(f);
            out.open(QIODevice::WriteOnly);
            out.write("half");
        }
    });
    for (const QString& f : stale)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
}

// The shipped file, read into the lists and written again, resolves every call as before.
TEST(CartelleSave, TheShippedFileSavedUnchangedResolvesAsBefore) {
    TestSession s;
    DXCC::SetVariant(DXCC::Variant::Editor);
    const QString shipped = Paths::resourceFolder() + "/DXCC.rsd";
    ASSERT_TRUE(QFile::exists(shipped));
    QObject owner;
    CountryLists lists{newListDXCC(&owner), newListPrefix(&owner), newListCalls(&owner), newListArea(&owner),
                       LoadTemplate(shipped)};
    const struct {
        ListModel* list;
        const char* table;
        int fields;
    } tables[] = {{lists.dxcc, "dxcc", 7}, {lists.prefix, "prefix", 4}, {lists.calls, "fullcalls", 4}, {lists.area, "area", 6}};
    for (const auto& t : tables) {
        std::vector<ListRow> rows;
        ASSERT_EQ(LoadTable(shipped, t.table, t.fields, rows, t.list == lists.calls ? kCallsPrivate : -1), LoadResult::Loaded);
        t.list->SetRows(std::move(rows));
    }
    ASSERT_GT(lists.calls->RowCount(), 10000);
    // The checks pass, or fail only on full-call rows that stand in the file twice, word for word.
    const SaveCheckResult check = RunSaveChecks(lists);
    if (check.failed) {
        EXPECT_EQ(check.failed, 7);
        QHash<QString, int> seen;
        for (int r = 0; r < lists.calls->RowCount(); ++r)
            ++seen[rowCells(*lists.calls, r, 4).join('|').toUpper()];
        for (int r = 0; r < lists.calls->RowCount(); ++r)
            if (lists.calls->IsMarked(r)) {
                EXPECT_GT(seen[rowCells(*lists.calls, r, 4).join('|').toUpper()], 1) << r;
            }
    }
    QTemporaryDir dir;
    const QString copy = dir.filePath("DXCC.rsd");
    ASSERT_TRUE(WriteCountryFile(copy, lists).ok);

    DXCC::SetVariant(DXCC::Variant::Logbook);
    const QList<QDate> dates = {QDate(1990, 1, 1), QDate(2005, 7, 1), QDate(2024, 6, 1)};
    QStringList calls;
    for (int r = 0; r < lists.calls->RowCount(); r += 7)
        calls << lists.calls->Cell(r, 0);
    for (int r = 0; r < lists.prefix->RowCount(); r += 3)
        calls << lists.prefix->Cell(r, 0) + "1AB";
    auto resolve = [&](const QString& file) {
        DXCC::DXCCInitFrom(file, QString());
        QStringList out;
        for (const QString& call : calls)
            for (const QDate& d : dates)
                out << DXCC::GetDXCC(call, d).DXCC;
        return out;
    };
    const QStringList before = resolve(shipped);
    const QStringList after = resolve(copy);
    ASSERT_EQ(before.size(), after.size());
    int differ = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && differ++ < 5) ADD_FAILURE() << calls[i / dates.size()].toStdString();
    EXPECT_EQ(differ, 0);
}

TEST(CartelleSave, TheUntouchedAreaPlaceholderIsNeitherCheckedNorWritten) {
    Editor e(QStringLiteral("old.sql"));
    ASSERT_EQ(e.area().RowCount(), 1);
    e.win->PushSave->click();
    EXPECT_TRUE(e.session.notifier.messages.isEmpty()) << e.session.notifier.messages.join('/').toStdString();
    EXPECT_EQ(column(e.dataFile(), "select count(*) from area"), QStringList{"0"});
    ASSERT_EQ(e.area().RowCount(), 1);
    EXPECT_EQ(e.area().Cell(0, 0), "??");
    // Once edited it is an area like any other, and "??" names no country.
    e.area().setData(e.area().index(0, 1), "Somewhere");
    e.win->PushSave->click();
    EXPECT_EQ(e.session.notifier.messages, QStringList{"Red coloured DXCCs (Areas table) were not found in the DXCC table!"});
    EXPECT_EQ(e.win->TabPanel1->currentPage(), 3);
}
