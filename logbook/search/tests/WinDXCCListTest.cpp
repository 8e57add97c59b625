// The DXCC statistics window on a real log: counts against what sqlite3 computes from the QSOs,
// the list, the layout, the rule pop-up, type-ahead, colours, the menu commands and the summary.
#include "logbook/search/tests/DXCCListTestSupport.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/Windows.h"
#include "logbook/search/DXCCStatistics.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimeZone>

using namespace dxcclist;

namespace {

// The QSOs of the log with band index, mode class and confirmation flags, straight from `logbook`.
const char kQsos[] =
    "with q as (select dxcc k,"
    " case band when '160m' then 1 when '80m' then 2 when '40m' then 3 when '30m' then 4"
    " when '20m' then 5 when '17m' then 6 when '15m' then 7 when '12m' then 8 when '10m' then 9"
    " when '6m' then 10 when '2m' then 11 when '70cm' then 12 else 0 end b,"
    " case when upper(mode)='CW' then 1 when upper(mode) in ('SSB','FM','AM','LSB','USB') then 3 else 2 end "
    "c,"
    " upper(qsl) in ('X','R') p, upper(lotwqsl)='X' l from logbook where dxcc not in ('', '\?\?')) ";
// The confirmation condition of each rule, by the pop-up's index.
const char* const kConfirms[] = {"p", "l", "(p or l)"};

// worked(column, row) and confirmed(column, row) under `rule` as countries in `logbook`.
std::map<std::pair<int, int>, std::pair<int, int>> goldenGrid(const QString& file, int rule) {
    const QString cover =
        QStringLiteral("b between 1 and 12 and (x.n = 0 or b = x.n) and (y.n = 0 or c = y.n)");
    const QString sql =
        QString::fromLatin1(kQsos) +
        QStringLiteral(", cols(n) as (select 0 union all select n + 1 from cols where n < 12),"
                       " rws(n) as (select 0 union all select n + 1 from rws where n < 3)"
                       " select x.n, y.n, (select count(distinct k) from q where %1),"
                       " (select count(distinct k) from q where %1 and %2) from cols x, rws y;")
            .arg(cover, QLatin1String(kConfirms[rule]));
    std::map<std::pair<int, int>, std::pair<int, int>> grid;
    for (const QString& line : runSqlite3(file, sql)) {
        const QStringList f = line.split('|');
        grid[{f[0].toInt(), f[1].toInt()}] = {f[2].toInt(), f[3].toInt()};
    }
    EXPECT_EQ(grid.size(), 52u);
    return grid;
}

// The twelve award totals as band-countries and slot-countries in `logbook`.
std::array<int, 12> goldenAwards(const QString& file, int rule) {
    const char* const sets[] = {"b in (2,3,5,7,9)", "b in (1,2,3,5,7,9)", "b between 1 and 9",
                                "b between 1 and 10", "b in (4,6,8)"};
    QStringList parts;
    for (const char* set : sets)
        for (const char* confirm : {"1", kConfirms[rule]})
            parts << QStringLiteral("(select count(distinct k || '|' || b) from q where %1 and %2)")
                         .arg(QLatin1String(set), QLatin1String(confirm));
    for (const char* confirm : {"1", kConfirms[rule]})
        parts << QStringLiteral(
                     "(select count(distinct k || '|' || b || '|' || c) from q where b between 1 and 9 "
                     "and %1)")
                     .arg(QLatin1String(confirm));
    const QStringList line =
        runSqlite3(file, QString::fromLatin1(kQsos) + "select " + parts.join(", ") + ";");
    std::array<int, 12> out{};
    if (line.size() != 1) return out;
    const QStringList f = line[0].split('|');
    for (int i = 0; i < 12 && i < f.size(); ++i)
        out[std::size_t(i)] = f[i].toInt();
    return out;
}

std::array<int, 12> shownAwards(const WinDXCCList* w) {
    std::array<int, 12> out{};
    const auto fields = w->AwardFields();
    for (std::size_t k = 0; k < fields.size(); ++k)
        out[k] = fields[k]->text().toInt();
    return out;
}

QString golden(const QString& name) {
    return sourceDir() + QStringLiteral("/logbook/search/tests/fixtures/") + name;
}

// Compares with a golden file; TALVOR_WRITE_GOLDEN=1 rewrites it from what the program wrote.
void expectGolden(const QString& written, const QString& name) {
    if (qEnvironmentVariableIsSet("TALVOR_WRITE_GOLDEN")) {
        QFile::remove(golden(name));
        QFile::copy(written, golden(name));
    }
    EXPECT_EQ(readFile(written), readFile(golden(name))) << name.toStdString();
}

} // namespace

TEST_F(WinDXCCListTest, EveryCellAndTotalUnderEachRuleEqualsWhatTheLogHolds) {
    loadCountries();
    makeLog();
    ASSERT_EQ(fixtureQsos().size(), 62u);
    WinDXCCList* w = open();
    WindowDriver d(w);
    // Opening counts under "Either".
    EXPECT_EQ(d.text("PopQSL"), "Either (P or L or X)");
    const QString file = DBModul::DBase()->file();
    const char* const items[] = {"Paper only (P or X)", "LotW only (L or X)", "Either (P or L or X)"};
    for (int rule : {2, 0, 1, 2}) {
        SCOPED_TRACE(items[rule]);
        ASSERT_TRUE(d.select("PopQSL", items[rule]));
        const auto grid = goldenGrid(file, rule);
        for (const auto& [cell, counts] : grid) {
            const int i = 4 * cell.first + cell.second;
            EXPECT_EQ(d.text("Staticwkd", i), QString::number(counts.first)) << "worked " << i;
            EXPECT_EQ(d.text("Staticcfm", i), QString::number(counts.second)) << "confirmed " << i;
        }
        EXPECT_EQ(shownAwards(w), goldenAwards(file, rule));
    }
    // Spot checks of the fixture's corners: 13 countries, ZL only on 60m counts nowhere, JA's 30m
    // phone is a slot, VK only on 2m.
    EXPECT_EQ(d.text("Staticwkd", 0), "12");
    EXPECT_EQ(d.text("Staticwkd", 4 * 4 + 3), "1");
    EXPECT_EQ(d.text("Staticwkd", 4 * 11 + 0), "2");
}

TEST_F(WinDXCCListTest, TheListHoldsEveryCountryWithItsStatusCell) {
    loadCountries();
    makeLog();
    WinDXCCList* w = open();
    WindowDriver d(w);
    const QStringList rows = d.items("ListDXList");
    const auto& countries = fixtureCountries();
    ASSERT_EQ(rows.size(), int(countries.size()) - 1);
    for (int i = 0; i < rows.size(); ++i) {
        const Entity& e = countries[std::size_t(i) + 1];
        const QString key = QString::fromUtf8(e.key);
        // The one read of the cache gives what the look-up by key gives.
        EXPECT_EQ(rows[i], key + '\t' + e.name + '\t' + DXCCStatistics::Cell(DBModul::GetDXCCInfo(key)));
    }
    EXPECT_EQ(rows[0],
              "VE\tCanada\t X.P  X..  L..  " + QStringLiteral("...  ").repeated(7) + "..P  ...  ..W  ");
    EXPECT_EQ(rows.last(), "ZS\tSouth Africa\t" + QString(9, ' '));
    // K: "L" on 20m CW and "P" on 15m CW make "X".
    EXPECT_TRUE(rows[2].startsWith("K\tUnited States of America\t XWX  ")) << rows[2].toStdString();
    // ZL, worked only on 60m, has a string of dots.
    EXPECT_EQ(rows[5], "ZL\tNew Zealand\t" + QString(9, ' ') + QStringLiteral("...  ").repeated(12));
    EXPECT_EQ(d.text("EditTotal"), "15 total");
    EXPECT_EQ(w->ListDXList->headerItem()->text(2).size(), 64);
    EXPECT_EQ(w->windowTitle(), "DL1ABC");
}

TEST_F(WinDXCCListTest, TheShippedCountryFileIsListedFromCanadaOn) {
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    ASSERT_GT(DXCC::dxcount(), 300);
    ASSERT_EQ(DXCC::DXEntry(1).ADIF, 0);
    WinDXCCList* w = open();
    const QStringList rows = WindowDriver(w).items("ListDXList");
    ASSERT_EQ(rows.size(), DXCC::dxcount() - 1);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].startsWith(DXCC::DXEntry(i + 2).DXCC + '\t' + DXCC::DXEntry(i + 2).Cntry + '\t'));
    EXPECT_TRUE(rows[0].startsWith("VE\tCanada\t"));
    EXPECT_EQ(WindowDriver(w).text("EditTotal"), QString::number(rows.size()) + " total");
}

TEST_F(WinDXCCListTest, AFileThatBeginsWithARealCountryListsIt) {
    std::vector<Entity> countries(fixtureCountries().begin() + 1, fixtureCountries().end());
    loadCountries(countries);
    makeLog();
    WinDXCCList* w = open();
    const QStringList rows = WindowDriver(w).items("ListDXList");
    ASSERT_EQ(rows.size(), int(countries.size()));
    EXPECT_TRUE(rows[0].startsWith("VE\tCanada\t X"));
    EXPECT_EQ(WindowDriver(w).text("EditTotal"), "15 total");
    EXPECT_EQ(WindowDriver(w).text("Staticwkd", 0), "12");
}

TEST_F(WinDXCCListTest, LayoutOfTheGridAndTheAwardFields) {
    loadCountries();
    WinDXCCList* w = open();
    WindowDriver d(w);
    const int left[13] = {166, 220, 265, 304, 345, 385, 425, 465, 505, 545, 585, 625, 665};
    for (int i = 0; i < 52; ++i) {
        const int column = i / 4, row = i % 4;
        SCOPED_TRACE(i);
        const int wkdTop[4] = {column <= 2 ? 593 : 594, column <= 1 ? 488 : 489, 524, 559};
        const int cfdTop[4] = {608, 503, 539, 574};
        const QColor worked = row == 0      ? QColor(0x1C0EB5)
                              : column == 0 ? QColor(0x130A7C)
                                            : QColor(Qt::black);
        const QColor confirmed = row == 0      ? QColor(0xFF1E2D)
                                 : column == 0 ? QColor(0x130A7C)
                                               : QColor(Qt::black);
        for (const bool cfd : {false, true}) {
            auto* label = d.find<FormLabel>(cfd ? "Staticcfm" : "Staticwkd", i);
            ASSERT_TRUE(label);
            EXPECT_EQ(label, cfd ? w->Staticcfm(i) : w->Staticwkd(i));
            EXPECT_EQ(label->geometry(),
                      QRect(left[column], cfd ? cfdTop[row] : wkdTop[row], 30, cfd ? 16 : 12));
            EXPECT_EQ(label->textColour(), cfd ? confirmed : worked);
            EXPECT_EQ(label->font().bold(), column == 0);
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            EXPECT_STREQ(w->form()->row(cfd ? "Staticcfm" : "Staticwkd", i)->text, "Zahl");
        }
    }
    EXPECT_EQ(w->Staticwkd.count(), 52);
    EXPECT_EQ(w->Staticcfm.count(), 52);
    EXPECT_FALSE(d.find("Staticcfm", 52));
    const struct {
        const char* name;
        QRect rect;
    } fields[] = {{"StaticFBW", {89, 649, 40, 16}},      {"StaticFBC", {89, 667, 40, 16}},
                  {"StaticSBW", {212, 649, 40, 16}},     {"StaticTBC", {462, 667, 40, 16}},
                  {"StaticWARCW", {584, 649, 40, 16}},   {"StaticSlotCfd", {704, 667, 40, 16}},
                  {"StaticText281", {631, 649, 77, 16}}, {"Rectangle4", {0, 640, 745, 48}},
                  {"Rectangle3", {40, 487, 668, 103}},   {"Rectangle1", {128, 463, 580, 25}},
                  {"ListDXList", {10, 31, 725, 380}},    {"PopQSL", {41, 434, 179, 20}},
                  {"PushSave", {419, 420, 140, 20}},     {"EditTotal", {40, 463, 88, 25}}};
    for (const auto& f : fields)
        EXPECT_EQ(d.find(f.name)->geometry(), f.rect) << f.name;
    // Fixed size, the content at its design size under the menu bar; only a close button.
    EXPECT_EQ(w->centralWidget()->size(), QSize(745, 688));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->menuBar()->isVisible());
    // The keyboard order of the fields, the list, the pop-up and the button.
    QStringList focus;
    QWidget* f = w->EditHead1;
    for (int k = 0; k < 6; ++k, f = f->nextInFocusChain()) {
        while (f->focusPolicy() == Qt::NoFocus || !f->parentWidget() ||
               f->parentWidget() != w->centralWidget())
            f = f->nextInFocusChain();
        focus << f->objectName();
    }
    EXPECT_EQ(focus,
              (QStringList{"EditHead1", "EditTotal", "ListDXList", "PopQSL", "EditHead11", "PushSave"}));
}

TEST_F(WinDXCCListTest, TheRuleChangesOnlyTheConfirmedCounts) {
    loadCountries();
    makeLog();
    WinDXCCList* w = open();
    WindowDriver d(w);
    QStringList worked;
    for (int i = 0; i < 52; ++i)
        worked << d.text("Staticwkd", i);
    const QString eitherConfirmed = d.text("Staticcfm", 0);
    ASSERT_TRUE(d.select("PopQSL", "Paper only (P or X)"));
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(d.text("Staticwkd", i), worked[i]);
    EXPECT_LT(d.text("Staticcfm", 0).toInt(), eitherConfirmed.toInt());
}

TEST_F(WinDXCCListTest, HideKeepsTheCountsCloseDiscardsThemResetMoves) {
    loadCountries();
    makeLog();
    WinDXCCList* w = open();
    ASSERT_EQ(WindowDriver(w).text("Staticwkd", 0), "12");
    // A QSO with South Africa after the count: a snapshot until the next count.
    QSO q;
    q.Callsign = "ZS1AB";
    q.DateTime = "2023-06-01 10:00:00";
    q.Band = "20m";
    q.Mode = "CW";
    q.dxcc = std::make_shared<Country>(DXCC::SearchForDXCC("ZS"));
    ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    DBModul::UpdateDX("ZS");
    // The commands come through the one menu bar, the window in front.
    bar.setFrontWindowProvider([w] { return w; });
    EXPECT_TRUE(bar.choose("WindowsHide"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(WinDXCCList::Show(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(WindowDriver(w).text("Staticwkd", 0), "12");
    ASSERT_TRUE(bar.choose("WindowResetPosition"));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    EXPECT_FALSE(w->hasMenuHandler("WindowsDXCCList"));
    ASSERT_TRUE(bar.choose("WindowsClose"));
    bar.setFrontWindowProvider({});
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinDXCCList::instance() == nullptr; }));
    WinDXCCList* again = open();
    EXPECT_EQ(WindowDriver(again).text("Staticwkd", 0), "13");
}

TEST_F(WinDXCCListTest, TypingScrollsToTheFirstRowFromThatLetterOn) {
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    WinDXCCList* w = open();
    StatisticsList* list = w->ListDXList;
    auto firstFrom = [list](int column, QChar c) {
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (!list->cell(r, column).isEmpty() && list->cell(r, column)[0].toUpper() >= c) return r;
        return -1;
    };
    QHeaderView* header = list->header();
    auto clickHeading = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 20, 5));
    };
    // In table order the first row, Canada ("VE"), already sorts after "T".
    QTest::keyClicks(list, "t");
    EXPECT_EQ(list->topRow(), 0);
    // Sorted by prefix: the first prefix from "T" on.
    clickHeading(0);
    ASSERT_EQ(list->sortedColumn(), 0);
    const int row = firstFrom(0, 'T');
    ASSERT_GT(row, 10);
    QTest::keyClicks(list, "t");
    EXPECT_EQ(list->topRow(), row);
    EXPECT_TRUE(list->cell(row, 0).startsWith('T'));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // A character after every row's first one leaves the list where it is; so does an arrow key's
    // text (none).
    QTest::keyClicks(list, "~");
    EXPECT_EQ(list->topRow(), row);
    // Sorted by name, the names are searched in the shown order.
    clickHeading(1);
    ASSERT_EQ(list->sortedColumn(), 1);
    EXPECT_LE(list->cell(0, 1), list->cell(1, 1));
    QTest::keyClicks(list, "S");
    EXPECT_EQ(list->topRow(), firstFrom(1, 'S'));
    EXPECT_TRUE(list->cell(list->topRow(), 1).startsWith('S'));
    // A key that no control takes reaches the window's own handler just the same.
    w->PushSave->setFocus();
    QTest::keyClicks(w->PushSave, "b");
    EXPECT_EQ(list->topRow(), firstFrom(1, 'B'));
    // A recount brings the table order back.
    WindowDriver(w).select("PopQSL", "Paper only (P or X)");
    EXPECT_TRUE(list->cell(0, 0) == "VE");
}

TEST_F(WinDXCCListTest, RowsAlternateTheSchemeColoursAndTheAwardPanelTakesTheInfoBoxColours) {
    app.LBColour1 = QColor(0x20, 0x80, 0x20);
    app.LBColour2 = QColor(0xE0, 0x20, 0x20);
    app.InfoBoxBGColour = QColor(0x10, 0x20, 0x30);
    app.InfoBoxTopColour = QColor(0x40, 0x50, 0x60);
    app.InfoBoxBottomColour = QColor(0x70, 0x80, 0x90);
    app.InfoBoxBorderWidth = 3;
    loadCountries();
    makeLog();
    WinDXCCList* w = open();
    const QImage shot = w->ListDXList->viewport()->grab().toImage();
    const int rowHeight = w->ListDXList->visualItemRect(w->ListDXList->topLevelItem(0)).height();
    // Right of the text, in the middle of the first and the second row.
    const int x = shot.width() - 5;
    EXPECT_EQ(QColor(shot.pixel(x, rowHeight / 2)), app.LBColour2);
    EXPECT_EQ(QColor(shot.pixel(x, rowHeight + rowHeight / 2)), app.LBColour1);
    EXPECT_EQ(w->Rectangle4->fillColour(), app.InfoBoxBGColour);
    EXPECT_EQ(w->Rectangle4->topLeftColour(), app.InfoBoxTopColour);
    EXPECT_EQ(w->Rectangle4->bottomRightColour(), app.InfoBoxBottomColour);
    EXPECT_EQ(w->Rectangle4->borderWidth(), 3);
    EXPECT_EQ(w->Rectangle3->fillColour(), QColor(0xD4ECF1));
    EXPECT_EQ(w->Rectangle2->fillColour(), QColor(0xD7EDD7));
    // Labels keep their design colours; the text fields take the info-box colours.
    EXPECT_EQ(w->StaticText1->textColour(), QColor(0x1C0EB5));
    EXPECT_EQ(w->Staticcfm(0)->textColour(), QColor(0xFF1E2D));
    EXPECT_EQ(w->EditTotal->palette().color(QPalette::Base), app.InfoBoxBGColour);
}

TEST_F(WinDXCCListTest, ALogThatCannotBeOpenedIsReportedOncePerCount) {
    loadCountries();
    const QString bad = session.xdg.path("bad.rsd");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    DBModul::SetDBase(bad);
    WinDXCCList* w = open();
    EXPECT_EQ(session.notifier.messages.size(), 1);
    EXPECT_TRUE(session.notifier.messages.value(0).startsWith("Can't open log file!"));
    WindowDriver d(w);
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(d.text("Staticcfm", i), "0");
    EXPECT_EQ(d.items("ListDXList").size(), 15);
    EXPECT_TRUE(d.items("ListDXList")[0].endsWith(QString(9, ' ')));
    d.select("PopQSL", "LotW only (L or X)");
    EXPECT_EQ(session.notifier.messages.size(), 2);
}

TEST_F(WinDXCCListTest, SummaryFilesAsLaidOut) {
    loadCountries();
    makeLog();
    WinDXCCList* w = open();
    WindowDriver d(w);
    // Table order, the rule "Either"; the time is the clock's in UTC.
    const QString first = session.xdg.path("DXCC-Summary.txt");
    session.notifier.files.push_back(first);
    ASSERT_TRUE(d.click("PushSave"));
    expectGolden(first, "DXCC-Summary.table.txt");
    const QList<QByteArray> lines = readFile(first).split('\n');
    ASSERT_EQ(lines.size(), 34 + 15 + 1); // the last line end leaves an empty piece
    EXPECT_EQ(lines[0], "Exported from Talvor for DL1ABC  2024-06-01 12:00:00");
    EXPECT_EQ(lines[2].size(), 101);
    EXPECT_EQ(lines[3].size(), 103);     // Canada
    EXPECT_EQ(lines[3 + 5].size(), 106); // New Zealand: only dots
    EXPECT_EQ(lines[3 + 14].size(), 46); // South Africa: no status
    EXPECT_EQ(lines[3 + 13].mid(7, 30), "Heard Island and McDonald Isla");
    EXPECT_EQ(session.actions.launches.size(), 1);
    EXPECT_TRUE(session.actions.launches.value(0).program.contains(session.xdg.root()) ||
                session.actions.launches.value(0).arguments.join(' ').contains(session.xdg.root()));

    // Sorted by name, the rule "Paper only", the clock at another moment (seen in UTC).
    d.select("PopQSL", "Paper only (P or X)");
    QHeaderView* header = w->ListDXList->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 20, 5));
    session.fixClock(QDateTime(QDate(2025, 3, 30), QTime(3, 30), QTimeZone(3600 * 2)));
    const QString second = session.xdg.path("sorted.txt");
    session.notifier.files.push_back(second);
    ASSERT_TRUE(d.click("PushSave"));
    expectGolden(second, "DXCC-Summary.byname.txt");
    EXPECT_TRUE(readFile(second).startsWith("Exported from Talvor for DL1ABC  2025-03-30 01:30:00\n"));

    // Cancelled: nothing written, nothing shown.
    session.actions.clear();
    ASSERT_TRUE(d.click("PushSave"));
    EXPECT_TRUE(session.actions.launches.isEmpty());

    // A place that cannot be written: said, and the file manager is not asked.
    session.notifier.files.push_back(session.xdg.path("no/such/folder/x.txt"));
    session.notifier.messages.clear();
    ASSERT_TRUE(d.click("PushSave"));
    EXPECT_EQ(session.notifier.messages.size(), 1);
    EXPECT_TRUE(session.notifier.messages.value(0).startsWith("Can't write "));
    EXPECT_TRUE(session.actions.launches.isEmpty());
}

TEST_F(WinDXCCListTest, SummaryOfAnEmptyListHasItsFixedLines) {
    // No country data and no log: nothing listed, every count 0.
    WinDXCCList* w = open();
    const QString out = session.xdg.path("empty.txt");
    session.notifier.files.push_back(out);
    ASSERT_TRUE(WindowDriver(w).click("PushSave"));
    expectGolden(out, "DXCC-Summary.empty.txt");
    EXPECT_EQ(readFile(out).count('\n'), 34);
    EXPECT_TRUE(session.notifier.messages.isEmpty());
}

TEST_F(WinDXCCListTest, TheWindowsMenuItemOpensTheOneWindow) {
    loadCountries();
    makeLog();
    bar.setApplicationTarget(&app);
    // The application object's item, through the window registry.
    EXPECT_TRUE(app.menuAction("WindowsDXCCList", -1));
    WinDXCCList* w = WinDXCCList::instance();
    ASSERT_TRUE(w);
    EXPECT_TRUE(Windows::IsOpen("WinDXCCList"));
    EXPECT_EQ(WindowDriver(w).text("Staticwkd", 0), "12");
    // Shown again: the same window, not counted again.
    w->Staticwkd(0)->setText("unchanged");
    w->hide();
    EXPECT_FALSE(Windows::IsOpen("WinDXCCList"));
    EXPECT_TRUE(bar.choose("WindowsDXCCList"));
    EXPECT_EQ(WinDXCCList::instance(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Staticwkd(0)->text(), "unchanged");
    // The window serves its three items and no other.
    EXPECT_EQ(MenuTable<WinDXCCList>::items(),
              (QStringList{"WindowResetPosition", "WindowsClose", "WindowsHide"}));
    Windows::CloseAll();
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinDXCCList::instance() == nullptr; }));
}
