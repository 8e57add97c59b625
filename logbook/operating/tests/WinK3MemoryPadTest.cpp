// The K3 panel's memory pad: the stored rows and their recall commands, the Quick list's eleven
// rows, the Fixed list's insert point and names, numeric sorting, selection rules and its file.
#include "logbook/operating/tests/WinK3Test.h"
#include "logbook/operating/WinK3.h"

#include "common/ui/FormControls.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// Sets up the panel's model as if the radio had reported a frequency, mode and filter for each
// VFO, then follows that state through the memory pad. An Add turns the model into a list row
// whose last cell holds the commands that bring the state back, and a recall sends that cell.
// Quick rows go in at the top, Fixed rows at the selection or at the end. Both lists live in
// memory while the panel is open and reach their file at its close, so the file test has to close
// and reopen the panel.
void state(K3PanelModel& m, bool split, bool sub) {
    m.setText("StaticVFOA", "14025.000");
    m.setText("StaticModeA", "CW");
    m.setText("StaticFilterwidthA", "500 Hz");
    m.setText("StaticFilterCenterA", "600 Hz");
    m.setText("StaticVFOB", "14030.000");
    m.setText("StaticModeB", "CW");
    m.setText("StaticFilterwidthB", "2,700 Hz");
    m.setPressed("BevelSplit", split);
    m.setPressed("BevelSub", sub);
}

} // namespace

TEST_F(WinK3Test, QuickEntriesCarryTheWholeStateAndRecallItInOneWrite) {
    WinK3& k3 = openSettled();
    struct Case {
        const char* what;
        std::function<void()> set;
        QStringList cells;
    };
    // In the first row 14025.000 becomes eleven digits of Hz, FA00014025000, and the 500 Hz width
    // is sent in tens, BW0050. Split or sub adds the block for VFO B, whose commands carry a
    // dollar sign; 2,700 Hz gives BW$0270. Split ends in FT1, no split in FR0. The cases share one
    // model, and state() leaves locks, diversity and sub-mode as the case before set them, so
    // their order matters.
    const QList<Case> cases = {
        {"split off", [&] { state(model(), false, false); },
         {"14025.0", "CW", "", "FA00014025000;MD3;LK0;BW0050;IS 0600;FR0;SB0;DV0;"}},
        {"split on", [&] { state(model(), true, false); },
         {"14025.0", "CW", "14030.0", "FA00014025000;MD3;LK0;BW0050;IS 0600;FB00014030000;MD$3;LK$0;BW$0270;FT1;SB0;DV0;"}},
        {"sub only", [&] { state(model(), false, true); model().setPressed("BevelLockB", true); },
         {"14025.0", "CW", "", "FA00014025000;MD3;LK0;BW0050;IS 0600;FB00014030000;MD$3;LK$1;BW$0270;FR0;SB1;DV0;"}},
        {"PSK D", [&] { state(model(), false, false); model().setText("StaticModeA", "Data"); model().setText("StaticSubDataA", "PSK D"); },
         {"14025.0", "PSK D", "", "FA00014025000;MD6;DT3;LK0;BW0050;IS 0600;FR0;SB0;DV0;"}},
        {"Data-R AFSK", [&] { state(model(), false, false); model().setText("StaticModeA", "Data-R"); model().setText("StaticSubDataA", "AFSK A"); },
         {"14025.0", "AFSK A", "", "FA00014025000;MD9;DT1;LK0;BW0050;IS 0600;FR0;SB0;DV0;"}},
        {"CW-R, lock, 2.700, 160 m", [&] {
             // The dot in 2.700 Hz is a thousands mark like the comma above, so the width is
             // BW0270. The sub-mode text left by the case before must not show in a CW-R row.
             state(model(), false, false);
             model().setText("StaticModeA", "CW-R");
             model().setText("StaticVFOA", "1830.500");
             model().setText("StaticFilterwidthA", "2.700 Hz");
             model().setPressed("BevelLockA", true);
             model().setPressed("BevelDiversity", true);
         },
         {"1830.5", "CW-R", "", "FA00001830500;MD7;LK1;BW0270;IS 0600;FR0;SB0;DV1;"}},
        {"nothing known yet", [&] {
             // Unknown numbers become zeros, and an unknown mode leaves out the MD command. The
             // lock and diversity set by the case before have to be cleared by hand.
             for (const char* n : {"StaticVFOA", "StaticModeA", "StaticFilterwidthA", "StaticFilterCenterA"})
                 model().setText(QLatin1String(n), "No Info");
             for (const char* n : {"BevelLockA", "BevelDiversity", "BevelSplit", "BevelSub"})
                 model().setPressed(QLatin1String(n), false);
         },
         {"0.0", "No Info", "", "FA00000000000;LK0;BW0000;IS 0000;FR0;SB0;DV0;"}},
    };
    for (const Case& c : cases) {
        c.set();
        k3.PushAdd_Action();
        EXPECT_EQ(k3.ListMem->rowCells(0), c.cells) << c.what;
        // Return recalls the selected row; double click too; other keys do nothing.
        k3.ListMem->setListIndex(0);
        // The bytes sent must equal the row's fourth cell exactly, with nothing before, between or
        // after its commands.
        EXPECT_EQ(sent([&] { QTest::keyClick(k3.ListMem, Qt::Key_Return); }), c.cells[3].toLatin1()) << c.what;
        EXPECT_EQ(sent([&] { QTest::keyClick(k3.ListMem, Qt::Key_A); }), QByteArray()) << c.what;
    }
    k3.ListMem->setListIndex(-1);
    // With no row selected a recall sends nothing.
    EXPECT_EQ(sent([&] { k3.ListMem_Recall(k3.ListMem); }), QByteArray());
    // The Fixed entry: name empty, VFO A and its mode only.
    state(model(), true, true);
    k3.PushAdd2_Action();
    EXPECT_EQ(k3.ListMemFixed->rowCells(0), (QStringList{"", "14025.0", "CW", "FA00014025000;MD3;"}));
}

TEST_F(WinK3Test, QuickKeepsElevenRowsAndFixedInsertsAtTheSelection) {
    WinK3& k3 = openSettled();
    // Frequencies run from 7000 to 17000. Each Add goes in at row 0, so the last one, 17000.0,
    // stands on top.
    for (int i = 0; i < 11; ++i) {
        model().setText("StaticVFOA", QStringLiteral("%1.000").arg(7000 + 1000 * i));
        k3.PushAdd_Action();
    }
    ASSERT_EQ(k3.ListMem->rowCount(), 11);
    EXPECT_EQ(k3.ListMem->cell(0, 0), QStringLiteral("17000.0"));
    // Sorted by VFO A, numerically: ascending, then descending on the second click.
    k3.SortList(k3.ListMem, 0);
    // Sorted as text, 10000.0 would come before 7000.0 and stand here instead.
    EXPECT_EQ(k3.ListMem->cell(0, 0), QStringLiteral("7000.0"));
    EXPECT_EQ(k3.ListMem->cell(1, 0), QStringLiteral("8000.0"));
    k3.SortList(k3.ListMem, 0);
    EXPECT_EQ(k3.ListMem->cell(10, 0), QStringLiteral("7000.0"));
    // Add drops the row standing eleventh now (the lowest frequency), not the oldest.
    model().setText("StaticVFOA", "3500.000");
    // The new row goes on top even though the list is sorted downwards: 3500.0 takes row 0, 8000.0
    // moves to row 10 and 7000.0 falls off the end.
    k3.PushAdd_Action();
    EXPECT_EQ(k3.ListMem->rowCount(), 11);
    EXPECT_EQ(k3.ListMem->cell(0, 0), QStringLiteral("3500.0"));
    EXPECT_EQ(k3.ListMem->cell(10, 0), QStringLiteral("8000.0"));
    // Equal values keep their order.
    k3.ListMem->setCell(1, 1, QStringLiteral("first"));
    k3.ListMem->setCell(2, 0, QStringLiteral("17000.0"));
    // Column 2 is VFO B, filled for split entries only. Rows with equal cells there must not
    // change places, so the marked row stays at index 1.
    k3.SortList(k3.ListMem, 2);
    EXPECT_EQ(k3.ListMem->cell(1, 1), QStringLiteral("first"));

    for (const char* f : {"7005.000", "14025.000", "21010.000"}) {
        model().setText("StaticVFOA", QLatin1String(f));
        k3.PushAdd2_Action();
    }
    k3.ListMemFixed->setListIndex(1);
    EXPECT_TRUE(k3.PushDelete2->isEnabled());
    // Row 1 holds 14025.0 and is selected, so the new entry takes its place and 14025.0 moves down
    // to row 2.
    model().setText("StaticVFOA", "3510.000");
    k3.PushAdd2_Action();
    EXPECT_EQ(k3.ListMemFixed->cell(1, 1), QStringLiteral("3510.0"));
    EXPECT_EQ(k3.ListMemFixed->cell(2, 1), QStringLiteral("14025.0"));
    EXPECT_EQ(k3.ListMemFixed->cell(1, 0), QString());
    // Leaving the tab panel clears both selections, which disables both Delete buttons.
    k3.ListMem->setListIndex(3);
    EXPECT_TRUE(k3.PushDelete->isEnabled());
    // A selection left behind would still steer the next Add to the Fixed list or the next Delete.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(k3.TabPanel1, &leave);
    EXPECT_EQ(k3.ListMem->listIndex(), -1);
    EXPECT_EQ(k3.ListMemFixed->listIndex(), -1);
    EXPECT_FALSE(k3.PushDelete->isEnabled());
    EXPECT_FALSE(k3.PushDelete2->isEnabled());
    // Delete removes exactly the selected row.
    k3.ListMemFixed->setListIndex(0);
    k3.PushDelete2->click();
    EXPECT_EQ(k3.ListMemFixed->rowCount(), 3);
    EXPECT_EQ(k3.ListMemFixed->cell(0, 1), QStringLiteral("3510.0"));
}

TEST_F(WinK3Test, TheMemoryPadFileIsWrittenAtCloseAndReadAtOpen) {
    const QString file = WinK3::MemoryPadFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/org.talvor.K3_MemoryPad.plist")));
    {
        // Another key of the file stays; an element that is no array of texts is skipped.
        plist p(file);
        p.root->SetString("Other", "kept");
        // A list is stored under its control's name with the suffix .-1, as an array of rows that
        // are themselves arrays of texts.
        p.root->child("ListMemFixed.-1")->AddArray("elements");
        const plistNode e = p.root->child("ListMemFixed.-1")->child("elements");
        // Element 0 is a bare text and element 2 an array holding a number, so both are skipped.
        // Element 1 is a row with just two of its four cells, and it loads with the other two
        // empty.
        e->AppendString("junk");
        e->AppendArray();
        e->index(1)->AppendString("Home");
        e->index(1)->AppendString("7005.0");
        e->AppendArray();
        e->index(2)->AppendInteger(5);
        p.Save();
    }
    // Read before the panel opens, to show later that adding, renaming and moving rows leave the
    // file alone until the close.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    WinK3& k3 = openSettled();
    ASSERT_EQ(k3.ListMemFixed->rowCount(), 1);
    EXPECT_EQ(k3.ListMemFixed->rowCells(0), (QStringList{"Home", "7005.0", "", ""}));
    for (const char* f : {"14025.000", "21010.000"}) {
        model().setText("StaticVFOA", QLatin1String(f));
        k3.PushAdd_Action();
        k3.PushAdd2_Action();
    }
    k3.ListMemFixed->setCell(1, 0, QStringLiteral("DX"));
    // Dragged into another order: the last row first.
    const QStringList last = k3.ListMemFixed->rowCells(2);
    // Taking the row out and putting it in at 0 gives the same order as a drag would.
    k3.ListMemFixed->removeRow(2);
    k3.ListMemFixed->insertRow(0, last);
    // The selected row's first cell is stored as "default" at the close: row 1 is the older entry,
    // 14025.0.
    k3.ListMem->setListIndex(1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "written before the close";
    }
    k3.close();
    EXPECT_FALSE(app->WinK3IsOpen);
    {
        plist p(file);
        EXPECT_EQ(p.root->GetString("Other"), QStringLiteral("kept"));
        EXPECT_EQ(p.root->child("ListMem.-1")->GetString("default"), QStringLiteral("14025.0"));
    }
    WinK3& again = openSettled();
    EXPECT_EQ(again.ListMem->rowCount(), 2);
    EXPECT_EQ(again.ListMem->cell(0, 0), QStringLiteral("21010.0"));
    EXPECT_EQ(again.ListMemFixed->rowCount(), 3);
    EXPECT_EQ(again.ListMemFixed->cell(0, 1), QStringLiteral("21010.0"));
    EXPECT_EQ(again.ListMemFixed->cell(1, 0), QStringLiteral("Home"));
    EXPECT_EQ(again.ListMemFixed->cell(2, 0), QStringLiteral("DX"));
    // The stored "default" does not bring the selection back, so Delete starts disabled.
    EXPECT_EQ(again.ListMem->listIndex(), -1);
    EXPECT_FALSE(again.PushDelete->isEnabled());
}
