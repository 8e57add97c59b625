#include "cartelle/tests/CartelleTest.h"
#include "cartelle/CountryLists.h"
#include "cartelle/WinChangeDXCC.h"

#include <QMimeData>

using namespace cartelle;
using namespace cartelle::test;

TEST(CartelleStart, TheListsHoldTheFileAndTheLabelsCountThem) {
    Editor e;
    EXPECT_EQ(e.dxcc().RowCount(), 6);
    EXPECT_EQ(rowCells(e.dxcc(), 0, 7), (QStringList{"DL", "Fed. Rep. of Germany", "14", "28", "EU", "230", "JO51IJ"}));
    EXPECT_EQ(e.prefix().RowCount(), 7);
    EXPECT_EQ(e.win->StaticDXCC->text(), "6 entries");
    EXPECT_EQ(e.win->StaticPrefix->text(), "7 entries");
    EXPECT_EQ(e.win->StaticCalls->text(), "3 entries");
    EXPECT_TRUE(e.calls().CellCheck(1, kCallsPrivate));
    EXPECT_FALSE(e.calls().CellCheck(0, kCallsPrivate));
    EXPECT_EQ(e.area().RowCount(), 2);
    EXPECT_EQ(e.win->template_, (QStringList{"first entry", "second entry"}));
    // Key cells of loaded countries are not editable; the other cells are.
    EXPECT_FALSE(e.dxcc().isEditable(0, 0));
    EXPECT_TRUE(e.dxcc().isEditable(0, 1));
    EXPECT_FALSE(e.app->Datachanged);
    EXPECT_TRUE(e.session.notifier.messages.isEmpty());
}

TEST(CartelleStart, WithoutTheDataFileTheProgramSaysSoAndEnds) {
    Editor e(QString(), false);
    EXPECT_TRUE(e.app->quitRequested());
    EXPECT_EQ(e.session.notifier.messages,
              (QStringList{"Can't open DXCC Data File!", "File 'DXCC.rsd' not found!"}));
    EXPECT_FALSE(QFile::exists(e.dataFile()));
}

TEST(CartelleStart, AnOlderFileWithoutPrivateMarksAndWithoutAreasLoads) {
    Editor e(QStringLiteral("old.sql"));
    EXPECT_EQ(e.calls().RowCount(), 2);
    EXPECT_FALSE(e.calls().CellCheck(0, kCallsPrivate));
    EXPECT_FALSE(e.calls().CellCheck(1, kCallsPrivate));
    // An empty area table gives the operator one row to select.
    ASSERT_EQ(e.area().RowCount(), 1);
    EXPECT_EQ(rowCells(e.area(), 0, 6), (QStringList{"??", "", "", "", "", ""}));
    EXPECT_TRUE(e.win->template_.isEmpty());
    EXPECT_FALSE(e.app->Datachanged);
}

TEST(CartelleTables, ACellEditTrimsBeepsWhenEmptyAndAlwaysCountsAsAChange) {
    Editor e;
    struct Case {
        ListModel* list;
        int column;
        QString typed, kept;
        int beeps;
        bool callData;
    } cases[] = {
        {&e.dxcc(), 1, "  dl  ", "dl", 0, false},
        {&e.prefix(), 0, "DA", "DA", 0, false},
        {&e.prefix(), 2, "   ", "", 1, false},
        {&e.calls(), 0, " k1xyz\t", "k1xyz", 0, true},
        {&e.area(), 5, "", "", 1, false},
    };
    for (const Case& c : cases) {
        e.app->Datachanged = e.app->CallDataChanged = false;
        e.session.notifier.beeps = 0;
        ASSERT_TRUE(c.list->setData(c.list->index(0, c.column), c.typed));
        EXPECT_EQ(c.list->Cell(0, c.column), c.kept) << c.typed.toStdString();
        EXPECT_EQ(e.session.notifier.beeps, c.beeps) << c.typed.toStdString();
        EXPECT_TRUE(e.app->Datachanged);
        EXPECT_EQ(e.app->CallDataChanged, c.callData);
    }
    // A click on a "Private" box sets both flags.
    e.app->Datachanged = e.app->CallDataChanged = false;
    e.calls().setData(e.calls().index(0, kCallsPrivate), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(e.calls().CellCheck(0, kCallsPrivate));
    EXPECT_TRUE(e.app->Datachanged && e.app->CallDataChanged);
}

TEST(CartelleTables, AddedRowsTakeTheirDefaultsAtTheSelectedRow) {
    Editor e;
    e.win->ListPrefix->SetListIndex(0);
    EXPECT_TRUE(e.win->PushAddPre->isEnabled());
    e.win->PushAddPre->click();
    EXPECT_EQ(rowCells(e.prefix(), 0, 5), (QStringList{"??", "??", "1978-01-01", "2030-12-31", ""}));
    EXPECT_EQ(e.win->ListPrefix->ListIndex(), 0);
    EXPECT_EQ(e.win->StaticPrefix->text(), "8 entries");
    EXPECT_TRUE(e.app->Datachanged);

    const struct {
        QDate today;
        QString from, until;
    } days[] = {{{2011, 3, 10}, "2011-02-24", "2011-03-24"}, {{2011, 1, 5}, "2010-12-22", "2011-01-19"}};
    for (const auto& d : days) {
        e.session.fixClock(QDateTime(d.today, QTime(12, 0)));
        e.app->CallDataChanged = false;
        e.win->ListCalls->SetListIndex(1);
        e.win->PushAddCall->click();
        EXPECT_EQ(rowCells(e.calls(), 1, 4), (QStringList{"??", "??", d.from, d.until}));
        EXPECT_FALSE(e.calls().CellCheck(1, kCallsPrivate));
        EXPECT_FALSE(e.app->CallDataChanged);
    }

    // A country row goes in above the selection, which stays where it was; only its key is editable.
    e.win->ListDXCC->SetListIndex(2);
    e.win->PushAddDXCC->click();
    EXPECT_EQ(e.dxcc().Cell(2, 0), "??");
    EXPECT_TRUE(e.dxcc().isEditable(2, 0));
    EXPECT_FALSE(e.dxcc().isEditable(3, 0));
    EXPECT_EQ(e.win->ListDXCC->ListIndex(), 3);
    EXPECT_EQ(e.win->StaticDXCC->text(), "7 entries");

    e.win->ListArea->SetListIndex(1);
    e.win->PushAddArea->click();
    EXPECT_EQ(rowCells(e.area(), 1, 7), (QStringList{"??", "", "", "", "", "", ""}));
    EXPECT_EQ(e.win->ListArea->ListIndex(), 1);
}

TEST(CartelleTables, DeletingACountryCanTakeItsPrefixesAndFullCalls) {
    Editor e;
    // DL has two neighbouring prefix rows and one full call; the second row names it in lower case.
    e.prefix().SetCell(1, 1, "dl");
    e.win->ListDXCC->SetListIndex(0);
    e.session.notifier.answers = {1}; // Cancel: nothing changes
    e.win->PushDeleteDXCC->click();
    EXPECT_EQ(e.dxcc().RowCount(), 6);
    EXPECT_FALSE(e.app->Datachanged);
    EXPECT_EQ(e.session.notifier.questions.back().text.toStdString(), "Are you sure to remove  'DL' ?");

    e.win->ListDXCC->SetListIndex(0);
    e.session.notifier.answers = {0, 0};
    e.win->PushDeleteDXCC->click();
    EXPECT_EQ(e.session.notifier.questions.back().text.toStdString(), "Do you want to remove all prefixes for 'DL' ?");
    EXPECT_EQ(e.dxcc().RowCount(), 5);
    EXPECT_EQ(e.prefix().RowCount(), 5);
    for (int r = 0; r < e.prefix().RowCount(); ++r)
        EXPECT_NE(e.prefix().Cell(r, 1).toUpper(), "DL");
    EXPECT_EQ(e.calls().RowCount(), 2);
    EXPECT_EQ(e.win->StaticPrefix->text(), "5 entries");
    EXPECT_EQ(e.win->StaticCalls->text(), "2 entries");
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_FALSE(e.app->CallDataChanged);
    EXPECT_FALSE(e.win->PushDeleteDXCC->isEnabled());

    // OK then Cancel: the country goes, its prefixes stay.
    e.win->ListDXCC->SetListIndex(0);
    e.session.notifier.answers = {0, 1};
    e.win->PushDeleteDXCC->click();
    EXPECT_EQ(e.dxcc().RowCount(), 4);
    EXPECT_EQ(e.prefix().RowCount(), 5);
}

TEST(CartelleTables, ColumnsSortInTheirListsOrders) {
    Editor e;
    e.win->ListDXCC->sortByColumn(2, Qt::AscendingOrder); // CQ, by number: 5 before 14
    EXPECT_EQ(e.dxcc().Cell(0, 2), "5");
    EXPECT_EQ(e.dxcc().Cell(e.dxcc().RowCount() - 1, 2), "15");
    e.win->ListPrefix->sortByColumn(0, Qt::AscendingOrder); // text: DA before DL
    EXPECT_EQ(e.prefix().Cell(0, 0), "DA");
    EXPECT_EQ(e.prefix().Cell(1, 0), "DL");
    e.win->ListArea->sortByColumn(3, Qt::AscendingOrder); // ITU 1 before 61
    EXPECT_EQ(e.area().Cell(0, 1), "Alaska");
    e.win->ListCalls->sortByColumn(kCallsPrivate, Qt::AscendingOrder); // ticked first
    EXPECT_TRUE(e.calls().CellCheck(0, kCallsPrivate));
    EXPECT_EQ(e.calls().SortColumn(), kCallsPrivate);
    EXPECT_EQ(leadingNumber("3a"), 3);
    EXPECT_EQ(leadingNumber("x1"), 0);
}

TEST(CartelleTables, ADraggedRowMovesWithinItsList) {
    Editor e;
    ListModel& p = e.prefix();
    const QStringList first = rowCells(p, 0, 4);
    std::unique_ptr<QMimeData> data(p.mimeData({p.index(0, 0)}));
    EXPECT_FALSE(p.dropMimeData(data.get(), Qt::MoveAction, 3, 0, {})); // the view removes nothing
    EXPECT_EQ(p.RowCount(), 7);
    EXPECT_EQ(rowCells(p, 2, 4), first);
    // Another list does not take the rows.
    EXPECT_FALSE(e.calls().canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
}

TEST(CartelleTables, LeavingTheCallsPageAfterAChangeRebuildsTheExchangeListsOnce) {
    Editor e;
    e.calls().setData(e.calls().index(0, 0), "DL1ABC");
    EXPECT_TRUE(e.app->CallDataChanged);
    e.win->TabPanel1->setCurrentPage(2);
    EXPECT_TRUE(e.app->CallDataChanged);
    e.win->TabPanel1->setCurrentPage(1);
    EXPECT_FALSE(e.app->CallDataChanged);
    // Two of the three full calls are not private: both wait for upload.
    EXPECT_EQ(e.win->ListCallsUL->rows()->RowCount(), 2);
    EXPECT_EQ(e.win->StaticCallsUL->text(), "2 entries");
    EXPECT_EQ(e.win->StaticCallsDL->text(), "0 entries");
    EXPECT_TRUE(e.win->PushUpload->isEnabled());
    // The Save button is not on the upload page.
    e.win->TabPanel1->setCurrentPage(5);
    EXPECT_TRUE(e.win->PushSave->isHidden());
    e.win->TabPanel1->setCurrentPage(0);
    EXPECT_FALSE(e.win->PushSave->isHidden());
}

TEST(CartelleRename, AKeyIsRenamedInEveryListAndTheEditCounts) {
    Editor e;
    e.app->_DXCCChangeDXCCPrefix_Action();
    WinChangeDXCC* w = e.app->changeDXCC;
    ASSERT_TRUE(w);
    e.app->_DXCCChangeDXCCPrefix_Action();
    EXPECT_EQ(e.app->changeDXCC.data(), w);
    EXPECT_EQ(w->PopFrom->count(), 6);

    w->PushRun->click();
    EXPECT_EQ(e.session.notifier.messages.last(), "Please select the Prefix to change!");
    w->PopFrom->setCurrentIndex(2); // K
    w->EditTo->setText(" f ");
    w->PushRun->click();
    EXPECT_EQ(e.session.notifier.messages.last(), "This prefix is allready in use!");
    EXPECT_FALSE(e.app->Datachanged);

    e.prefix().SetCell(4, 1, "k");
    w->EditTo->setText(" KL ");
    w->PushRun->click();
    EXPECT_EQ(e.session.notifier.messages.last(), "Done, don't forget to save the file");
    EXPECT_EQ(e.dxcc().Cell(2, 0), "KL"); // sorted by key: DL F KL OH OH0 W
    EXPECT_EQ(e.prefix().Cell(3, 1), "KL");
    EXPECT_EQ(e.prefix().Cell(4, 1), "KL");
    EXPECT_EQ(e.area().Cell(0, 0), "KL");
    // The lists differ from the file now: quitting asks.
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_TRUE(e.win->Event_CancelClose());
}

TEST(CartelleTables, DeletingARowAsksAboutItsNameAndCancelKeepsIt) {
    Editor e;
    const struct {
        EditorList* list;
        QPushButton* button;
        QString question;
        bool callData;
    } cases[] = {
        {e.win->ListPrefix, e.win->PushDeletePre, "Are you sure to remove  'DA' ?", false},
        {e.win->ListCalls, e.win->PushDeleteCall, "Are you sure to remove  'K1XYZ' ?", true},
        {e.win->ListArea, e.win->PushDeleteArea, "Are you sure to remove  'Hawaii' ?", false},
    };
    for (const auto& c : cases) {
        const int rows = c.list->rows()->RowCount();
        e.app->Datachanged = e.app->CallDataChanged = false;
        c.list->SetListIndex(1);
        e.session.notifier.answers = {1};
        c.button->click();
        EXPECT_EQ(e.session.notifier.questions.back().text, c.question);
        EXPECT_EQ(c.list->rows()->RowCount(), rows);
        EXPECT_FALSE(e.app->Datachanged);
        e.session.notifier.answers = {0};
        c.button->click();
        EXPECT_EQ(c.list->rows()->RowCount(), rows - 1) << c.question.toStdString();
        EXPECT_TRUE(e.app->Datachanged);
        EXPECT_EQ(e.app->CallDataChanged, c.callData);
        EXPECT_EQ(c.list->ListIndex(), -1);
        EXPECT_FALSE(c.button->isEnabled());
    }
}
