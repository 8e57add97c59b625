// The result list: numeric and date sorting, stripes, the column menu, removing rows, and a large
// result read as it is shown.
#include "logbook/formats/AdifFile.h"
#include "logbook/search/tests/SearchTestSupport.h"

#include <QDeadlineTimer>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(SearchWindowTest, TheListSortsBandsByNumberAndDatesByTime) {
    standardLog();
    ASSERT_TRUE(open());
    ASSERT_TRUE(WindowDriver(w).click("PushSearch2"));
    w->ListLog->SortByHeading(4);
    EXPECT_EQ(column(4), (QStringList{"2m", "2.2km", "6m", "20m", "70cm", "160m"}));
    w->ListLog->SortByHeading(4);
    EXPECT_EQ(column(4), (QStringList{"160m", "70cm", "20m", "6m", "2.2km", "2m"}));
    // "Date" (day-month-year) sorts in time order: 31-12-2019 before 01-01-2020.
    w->ListLog->SortByHeading(1);
    EXPECT_EQ(column(1).mid(0, 2), (QStringList{"31-12-2019", "01-01-2020"}));
    EXPECT_EQ(w->ListLog->ColumnSortDirection(1), 1);
    w->ListLog->SortByHeading(1);
    EXPECT_EQ(column(1).last(), "31-12-2019");
}

TEST_F(SearchWindowTest, TheColumnMenuHidesAndShowsColumnsAndClosingKeepsThat) {
    standardLog();
    ASSERT_TRUE(open());
    ASSERT_TRUE(WindowDriver(w).click("PushSearch2"));
    w->ListLog->selectAll();
    const auto items = w->ListLog_ConstructContextualMenu();
    EXPECT_EQ(w->ListLog->SelCount(), 0);
    ASSERT_EQ(items.size(), 33);
    QStringList unchecked;
    for (const auto& [heading, checked] : items)
        if (!checked) unchecked << heading;
    EXPECT_EQ(unchecked, (QStringList{"id", "Cnt", "QSLin", "QSLout", "DateTime", "Sat.", "S. Md", "S. RX", "ADIF",
                                      "Prefix", "County"}));
    w->ListLog_ContextualMenuAction("Callsign", true);
    EXPECT_TRUE(w->ListLog->header()->isSectionHidden(3));
    w->ListLog_ContextualMenuAction("callsign", false);
    EXPECT_EQ(w->ListLog->header()->sectionSize(3), 88);
    w->ListLog_ContextualMenuAction("id", false);
    EXPECT_EQ(w->ListLog->ColumnWidths().split(',').first(), "45");
    w->ListLog_ContextualMenuAction("Note", true);
    w->ListLog_ContextualMenuAction("nothing", true);
    w->_WindowsClose_Action();
    EXPECT_EQ(storedWidths().split(',').value(17), "0");
    WindowDriver::waitUntil([] { return WinSearch::instance() == nullptr; });
    ASSERT_TRUE(open());
    EXPECT_TRUE(w->ListLog->header()->isSectionHidden(17));
}

TEST_F(SearchWindowTest, RemovingSelectedRowsLeavesTheLogAlone) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushSearch2"));
    ASSERT_TRUE(d.click("PushRemoveQSOs"));
    EXPECT_EQ(d.text("Static3"), "6 QSOs found");
    for (int r : {0, 2, 5})
        w->ListLog->selectionModel()->select(w->ListLog->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(d.click("PushRemoveQSOs"));
    EXPECT_EQ(column(3), (QStringList{"K1AB", "JA1ZZ", "G4ABC"}));
    EXPECT_EQ(d.text("Static3"), "3 QSOs found");
    EXPECT_EQ(DBModul::CountQSOs(), 6);
}

TEST_F(SearchWindowTest, RowsAreStripedUnderTheSelection) {
    standardLog();
    ASSERT_TRUE(open());
    ASSERT_TRUE(WindowDriver(w).click("PushSearch2"));
    w->show();
    w->ListLog->selectionModel()->select(w->ListLog->model()->index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QImage img = w->ListLog->viewport()->grab().toImage();
    const auto colourOf = [&](int row) {
        const QRect r = w->ListLog->visualRect(w->ListLog->model()->index(row, 0));
        // A cell of the hidden id column is not drawn: take the date column's left edge.
        const QRect date = w->ListLog->visualRect(w->ListLog->model()->index(row, 1));
        Q_UNUSED(r);
        return img.pixelColor(date.left() + 1, date.center().y());
    };
    EXPECT_EQ(colourOf(0), searchListColour2());
    EXPECT_EQ(colourOf(1), searchListColour1());
    EXPECT_NE(colourOf(2), searchListColour2());
    EXPECT_EQ(colourOf(3), searchListColour1());
}

TEST_F(SearchWindowTest, OnlyTheResultListGrowsWithTheWindow) {
    standardLog();
    ASSERT_TRUE(open());
    w->show();
    QWidget* content = w->centralWidget();
    const QRect tab = w->TabPanel1->geometry(), save = w->PushSave->geometry();
    w->resize(w->width(), w->height() - 150);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return content->height() == 450; }));
    EXPECT_EQ(w->ListLog->geometry(), QRect(9, 326, 930, 96));
    EXPECT_EQ(w->PushSQL->geometry().top(), 326 + 96 + 2);
    EXPECT_EQ(w->PushRemoveQSOs->geometry().top(), 326 + 96 + 2);
    w->resize(w->width() + 100, w->height() + 250);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return content->height() == 700; }));
    EXPECT_EQ(w->ListLog->geometry(), QRect(9, 326, 1030, 346));
    EXPECT_EQ(w->PushSQL->geometry(), QRect(515, 674, 120, 20));
    EXPECT_EQ(w->TabPanel1->geometry(), tab);
    EXPECT_EQ(w->PushSave->geometry(), save);
    // The window never gets smaller than its minimum.
    w->resize(600, 300);
    QApplication::processEvents();
    EXPECT_GE(content->width(), 950);
    EXPECT_GE(content->height(), 450);
}

// A result too large to keep whole is read from the log by id as it is shown, its ids read off the
// window's thread after the first ones: sorted by a heading click while they are still coming in,
// two rows removed through a real selection and exported to ADIF, it gives the count and the file of
// the same steps on the same result read whole.
TEST_F(SearchWindowTest, ALargeResultReadAsShownSortsRemovesAndExportsAsTheWholeResult) {
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path("Log")).has_value());
    {
        // 40,000 QSOs, five times the rows the list keeps read at a time: the first half two to a
        // minute in id order, the second half's times shuffled against their ids; five bands, so
        // the sort keeps the order of many equal rows; empty cells stored as the NUL character, and
        // a few notes that ADIF must quote by length.
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                "INSERT INTO logbook(callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, eqsl, dxcc, cq, itu, "
                "cnt, note, locator, manager, datetime, power, dxccadif, name) "
                "SELECT 'DL' || (i % 997) || 'AB', "
                "CASE i % 5 WHEN 0 THEN '20m' WHEN 1 THEN '2m' WHEN 2 THEN '160m' WHEN 3 THEN '70cm' "
                "ELSE '2.2km' END, '14025', CASE i % 3 WHEN 0 THEN 'CW' WHEN 1 THEN 'SSB' ELSE 'FT8' END, "
                "'599', '579', CASE i % 4 WHEN 0 THEN 'X' ELSE 'W' END, 'W', '-', 'DL', 14, 28, 'EU', "
                "CASE WHEN i % 1000 = 0 THEN 'note; \"' || i || '\"' ELSE char(0) END, 'JO31', char(0), "
                "datetime('2000-01-01', '+' || (CASE WHEN i <= 20000 THEN i / 2 "
                "ELSE 20000 + (i * 7919) % 20000 END) || ' minutes'), '100', 230, 'Name ' || i FROM n");
    }
    const auto run = [&](const QString& path, bool byId) {
        ASSERT_TRUE(open());
        w->show();
        WindowDriver d(w);
        ASSERT_TRUE(d.click("PushSearch2"));
        ASSERT_EQ(w->ListLog->model()->readsById(), byId);
        // The first rows are there at once.
        EXPECT_GE(w->ListLog->model()->rowCount(), byId ? int(DBModul::kIdsPerLook) : 40000);
        QHeaderView* h = w->ListLog->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(4) + h->sectionSize(4) / 2, h->height() / 2));
        ASSERT_EQ(w->ListLog->ColumnSortDirection(4), 1);
        EXPECT_EQ(d.text("Static3"), "40000 QSOs found");
        EXPECT_EQ(w->ListLog->Cell(0, 4), "2m");
        EXPECT_EQ(w->ListLog->Cell(39999, 4), "160m");
        const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
            const QModelIndex at = w->ListLog->model()->index(row, 3);
            w->ListLog->scrollTo(at);
            QTest::mouseClick(w->ListLog->viewport(), Qt::LeftButton, modifiers, w->ListLog->visualRect(at).center());
        };
        clickRow(10, Qt::NoModifier);
        clickRow(30000, Qt::ControlModifier);
        ASSERT_EQ(w->ListLog->SelCount(), 2);
        const QString gone1 = w->ListLog->Cell(10, 0), gone2 = w->ListLog->Cell(30000, 0),
                      stays = w->ListLog->Cell(30001, 0);
        ASSERT_TRUE(d.click("PushRemoveQSOs"));
        EXPECT_EQ(d.text("Static3"), "39998 QSOs found");
        EXPECT_NE(w->ListLog->Cell(10, 0), gone1);
        EXPECT_EQ(w->ListLog->Cell(29999, 0), stays);
        EXPECT_NE(gone1, gone2);
        ASSERT_TRUE(d.select("PopOut", "ADIF File"));
        s.notifier.files.push_back(path);
        ASSERT_TRUE(d.click("PushSave"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->Exporting(); }, 60000))
            << "the export never ended";
        delete w.data();
    };
    const size_t whole = DBModul::WholeResultRows();
    DBModul::WholeResultRows() = size_t(-1);
    run(s.xdg.path("whole.adif"), false);
    DBModul::WholeResultRows() = whole;
    // No time for the search's own pass: every id after the first few thousand follows.
    const int firstRows = std::exchange(WinSearch::FirstRowsMs(), 0);
    run(s.xdg.path("paged.adif"), true);
    WinSearch::FirstRowsMs() = firstRows;
    QFile a(s.xdg.path("whole.adif")), b(s.xdg.path("paged.adif"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray wholeFile = a.readAll();
    EXPECT_EQ(wholeFile.count("<eor>"), 39998);
    EXPECT_TRUE(wholeFile == b.readAll()) << "the files differ";
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
}

// The commands taken while a large result's ids are still coming in act on the whole result: an
// export at once writes every QSO, and a row clicked at once and removed is that QSO, every other
// row staying in its place.
TEST_F(SearchWindowTest, CommandsTakenWhileTheIdsComeInActOnTheWholeResult) {
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path("Log")).has_value());
    constexpr int kQsos = 20000;
    {
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                "INSERT INTO logbook(callsign, band, mode, qsl, lotwqsl, eqsl, dxcc, datetime) "
                "SELECT 'DL' || i || 'X', '20m', 'CW', 'X', 'W', '-', 'DL', "
                "datetime('2000-01-01', '+' || i || ' minutes') FROM n");
    }
    const int firstRows = std::exchange(WinSearch::FirstRowsMs(), 0);
    struct Restore {
        int ms;
        ~Restore() { WinSearch::FirstRowsMs() = ms; }
    } restore{firstRows};
    ASSERT_TRUE(open());
    w->show();
    WindowDriver d(w);
    // Oldest first, as the list shows the newest-first select: ids 1 to 20000.
    QStringList all;
    for (int id = 1; id <= kQsos; ++id)
        all << QString::number(id);

    ASSERT_TRUE(d.click("PushSearch2"));
    ASSERT_TRUE(w->ListLog->model()->readsById());
    const QByteArray written = savedAdif(d, "all.adif");
    EXPECT_EQ(written.count("<eor>"), kQsos);
    EXPECT_LT(written.indexOf("DL1X"), written.indexOf("DL20000X"));
    EXPECT_EQ(d.text("Static3"), "20000 QSOs found");

    ASSERT_TRUE(d.click("PushSearch2"));
    const QModelIndex top = w->ListLog->model()->index(0, 0);
    const QString clicked = w->ListLog->model()->data(top, Qt::DisplayRole).toString();
    QTest::mouseClick(w->ListLog->viewport(), Qt::LeftButton, {},
                      w->ListLog->visualRect(w->ListLog->model()->index(0, 3)).center());
    ASSERT_TRUE(d.click("PushRemoveQSOs"));
    all.removeOne(clicked);
    EXPECT_EQ(column(0), all);
    EXPECT_EQ(d.text("Static3"), "19999 QSOs found");
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
}

// A result whose ids cannot be read on (a log file that does not answer: here a named pipe that
// nobody writes): the list's end waits for the reading only its bound, and the reading, let go once
// the file answers, touches nothing of the list's.
TEST(SearchResultModelEnd, TheListsEndWaitsForIdsThatDoNotComeOnlyItsBound) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("log"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    std::atomic<bool> ended{false}, answered{false};
    // The file answers (its end) once the list has gone, or after 20 s.
    std::thread file([&] {
        const QDeadlineTimer until(20000);
        int fd = -1;
        while (!(ended && (fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) >= 0) && !until.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fd < 0) fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        answered = true;
        if (fd >= 0) ::close(fd);
    });
    {
        SearchResultModel list;
        DBModul::SearchResult r;
        r.byId = true;
        r.ids = {3, 2, 1};
        r.logFile = dir.filePath("log");
        r.idsToFollow = true;
        list.setResult(std::move(r));
        ASSERT_TRUE(list.fetching());
        EXPECT_EQ(list.rowCount(), 3);
    }
    EXPECT_FALSE(answered.load()) << "the list's end waited for the reading";
    ended = true;
    file.join();
    // Time for the reading let go to end while the test still runs, so that the sanitizer sees what
    // it touches (no assertion: it may take longer).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

namespace {

// A disk that takes no buffer until the test lets it (30 s at most).
std::atomic<bool> diskEntered{false}, diskReleased{false};

ssize_t heldWrite(int fd, const char* data, size_t size) {
    diskEntered = true;
    for (int i = 0; i < 30000 && !diskReleased; ++i)
        ::usleep(1000);
    return ::write(fd, data, size);
}

} // namespace

// A file export runs off the window's thread: while its disk is held, a second Save is refused and
// the window closes at once; the export still ends whole and the file is shown.
TEST_F(SearchWindowTest, AnExportRefusesASecondOneAndEndsWholeAfterTheWindowCloses) {
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path("Log")).has_value());
    constexpr int kQsos = 20000;
    {
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(),
                            SQLite::OPEN_READWRITE);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                "INSERT INTO logbook(callsign, band, mode, qsl, lotwqsl, eqsl, dxcc, datetime) "
                "SELECT 'DL' || i || 'X', '20m', 'CW', 'X', 'W', '-', 'DL', "
                "datetime('2000-01-01', '+' || i || ' minutes') FROM n");
    }
    diskEntered = false;
    diskReleased = false;
    AdifFileWriter::SetWriteFunction(&heldWrite);
    struct Restore {
        ~Restore() {
            diskReleased = true;
            AdifFileWriter::SetWriteFunction(nullptr);
        }
    } restore;
    ASSERT_TRUE(open());
    w->show();
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushSearch2"));
    const QString path = s.xdg.path("held.adif");
    ASSERT_TRUE(d.select("PopOut", "ADIF File"));
    s.notifier.files.push_back(path);
    ASSERT_TRUE(d.click("PushSave"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return diskEntered.load(); }, 60000))
        << "the export never wrote";
    EXPECT_TRUE(w->Exporting());

    s.notifier.files.push_back(s.xdg.path("second.adif"));
    const int beeps = s.notifier.beeps;
    ASSERT_TRUE(d.click("PushSave"));
    EXPECT_GT(s.notifier.beeps, beeps);
    EXPECT_EQ(s.notifier.files.size(), 1u) << "the refused export asked for a file";

    w->close();
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return w.isNull(); })) << "the window did not close";
    EXPECT_FALSE(QFileInfo::exists(path));
    diskReleased = true;
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !s.actions.launches.isEmpty(); }, 60000))
        << "never shown";
    QFile adif(path);
    ASSERT_TRUE(adif.open(QIODevice::ReadOnly));
    const QByteArray written = adif.readAll();
    EXPECT_EQ(written.count("<eor>"), kQsos);
    EXPECT_TRUE(written.endsWith("<eor>\r\n\r\n"));
    EXPECT_FALSE(QFileInfo::exists(s.xdg.path("second.adif")));
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
}
