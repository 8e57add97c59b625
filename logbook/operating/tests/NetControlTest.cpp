// Net control on a real net file: the editor's nets, check-ins stored and recalled, the list's
// operations and the hand-over to the main window's QSO form, driven through the windows.
#include "logbook/operating/WinNetControl.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/db/NetFile.h"
#include "logbook/operating/WinNetEdit.h"
#include "logbook/app/tests/kit/EntryFormFixture.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimeZone>

namespace {

QString sqliteShell(const QString& file, const QString& command) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, command});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class NetControlTest : public EntryFormFixture {
protected:
    QPointer<WinNetControl> net;

    void SetUp() override {
        EntryFormFixture::SetUp();
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        app->WinMainIsOpen = true;
    }
    void TearDown() override {
        if (net) delete net.data();
        app->AdoptMainWindow(nullptr);
        EntryFormFixture::TearDown();
    }
    void open() {
        net = WinNetControl::Show();
        ASSERT_TRUE(net);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(net.data()));
    }
    // The net editor opened by its button, a net added by typing its name and pressing Return.
    void addNetThroughEditor(const QString& name) {
        WindowDriver d(net);
        ASSERT_TRUE(d.click("PushEdit"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return net->editor() && net->editor()->isVisible(); }));
        WindowDriver e(net->editor());
        ASSERT_TRUE(e.type("TextNet", name));
        ASSERT_TRUE(e.key("TextNet", Qt::Key_Return));
    }
    void closeEditor() {
        WindowDriver e(net->editor());
        ASSERT_TRUE(e.click("PushClose"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !net->editor(); }));
    }
    void checkIn(const QString& line) {
        WindowDriver d(net);
        ASSERT_TRUE(d.type("TextInput", line));
        ASSERT_TRUE(d.key("TextInput", Qt::Key_Return));
    }
    QStringList row(int r) const {
        QStringList cells = net->ListCalls->rowCells(r);
        cells[WinNetControl::ColActive] = net->ListCalls->cellChecked(r, WinNetControl::ColActive) ? "x" : "";
        return cells;
    }
};

} // namespace

// The editor: no file → empty list and no file made; adding creates the file with the exact
// table, trimmed; a name with a quote is taken as typed; a name differing only in letter case is
// refused with SQLite's words; the default button follows the field; deleting drops the table.
TEST_F(NetControlTest, TheEditorAddsAndDeletesNetsInTheFile) {
    open();
    EXPECT_FALSE(QFileInfo::exists(NetFile::Path()));
    EXPECT_EQ(net->PopNets->count(), 0);
    EXPECT_FALSE(net->TextInput->isEnabled());
    EXPECT_FALSE(net->PushShowDB->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(NetFile::Path())) << "listing creates nothing";

    addNetThroughEditor("  Monday Net  ");
    WinNetEdit* ed = net->editor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->ListNets->rowCount(), 1);
    EXPECT_EQ(ed->ListNets->cell(0, 0), "Monday Net");
    EXPECT_TRUE(ed->TextNet->text().isEmpty());
    EXPECT_FALSE(ed->PushAdd->isEnabled());
    EXPECT_TRUE(ed->PushClose->isDefault());
    EXPECT_FALSE(ed->PushDelete->isEnabled());
    EXPECT_EQ(QFileInfo(NetFile::Path()).permissions() & 0x0077, 0) << "the file is the operator's own";
    EXPECT_EQ(sqliteShell(NetFile::Path(), ".schema"),
              "CREATE TABLE IF NOT EXISTS \"Monday Net\"(callsign VarChar, name VarChar, qth VarChar, date "
              "Varchar, note VarChar, PRIMARY KEY(callsign));");

    WindowDriver e(ed);
    ASSERT_TRUE(e.type("TextNet", "x"));
    EXPECT_TRUE(ed->PushAdd->isEnabled());
    EXPECT_TRUE(ed->PushAdd->isDefault());
    EXPECT_FALSE(ed->PushClose->isDefault());
    ASSERT_TRUE(e.replace("TextNet", "Dx \"Club\""));
    ASSERT_TRUE(e.click("PushAdd"));
    const QByteArray before = [&] {
        QFile f(NetFile::Path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(e.type("TextNet", "MONDAY NET"));
    ASSERT_TRUE(e.click("PushAdd"));
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].contains("already exists")) << notes->messages[0].toStdString();
    QFile after(NetFile::Path());
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), before);
    // Blanks only: no net.
    ASSERT_TRUE(e.type("TextNet", "   "));
    ASSERT_TRUE(e.click("PushAdd"));
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(ed->ListNets->rowCount(), 2);
    EXPECT_EQ(ed->ListNets->cell(1, 0), "Dx \"Club\"");
    // SQLite's statistics are no net.
    sqliteShell(NetFile::Path(), "create index i on \"Monday Net\"(name); insert into \"Monday Net\"(callsign) "
                             "values('A'); ANALYZE;");
    ASSERT_EQ(sqliteShell(NetFile::Path(), "select count(*) from sqlite_master where name='sqlite_stat1'"), "1");
    ed->SearchForNets();
    EXPECT_EQ(ed->ListNets->rowCount(), 2);

    ed->ListNets->setListIndex(0);
    EXPECT_TRUE(ed->PushDelete->isEnabled());
    ASSERT_TRUE(e.click("PushDelete"));
    EXPECT_EQ(ed->ListNets->rowCount(), 1);
    EXPECT_EQ(sqliteShell(NetFile::Path(), "select count(*) from sqlite_master where name='Monday Net'"), "0");

    closeEditor();
    // Back in the net control window: the nets as they are now, the first chosen, the list empty.
    // (Closing the window with the editor open takes the editor with it.)
    ASSERT_EQ(net->PopNets->count(), 1);
    EXPECT_EQ(net->PopNets->currentText(), "Dx \"Club\"");
    EXPECT_TRUE(net->TextInput->isEnabled());
    EXPECT_TRUE(net->PushShowDB->isEnabled());
}

// Check-ins: call and title-cased name split at the first blank and stored at once; the table's
// other columns recalled; a check-in without a name keeps the stored one; a tab is no separator;
// Joined is UTC across midnight; edits of name, QTH, date and note are stored under the call in
// upper case; Show appends every station (twice when pressed twice).
TEST_F(NetControlTest, CheckInsAreStoredAndRecalled) {
    ASSERT_EQ(NetFile::AddNet("Monday"), NetFile::AddResult::Added);
    ASSERT_EQ(NetFile::Store("Monday", "DL1ABC", NetFile::Column::Qth, "Berlin"), NetFile::Outcome::Done);
    ASSERT_EQ(NetFile::Store("Monday", "DL1ABC", NetFile::Column::Name, "Old"), NetFile::Outcome::Done);
    ASSERT_EQ(NetFile::Store("Monday", "G4XYZ", NetFile::Column::Name, "Jim"), NetFile::Outcome::Done);
    open();
    // 00:20 local at +30 minutes: joined at 23:50 UTC of the day before.
    net->LocalNow = [] { return QDateTime(QDate(2024, 6, 2), QTime(0, 20), QTimeZone(1800)); };
    net->UTCOffset = [] { return 30; };
    WindowDriver d(net);
    EXPECT_FALSE(net->PushAdd->isEnabled());
    checkIn("  dl1abc  hans  peter ");
    ASSERT_EQ(net->ListCalls->rowCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"DL1ABC", "Hans Peter", "2350", "x", "Berlin", "", ""}));
    EXPECT_TRUE(net->TextInput->text().isEmpty());
    EXPECT_FALSE(net->PushAdd->isEnabled());
    EXPECT_EQ(NetFile::Find("Monday", "DL1ABC")->name, "Hans Peter");

    checkIn("g4xyz");
    EXPECT_EQ(row(1), (QStringList{"G4XYZ", "Jim", "2350", "x", "", "", ""}));
    EXPECT_EQ(NetFile::Find("Monday", "G4XYZ")->name, "Jim");
    // A tab arrives only by pasting (Tab moves the focus).
    net->TextInput->setText("ok1aa\tkarel");
    ASSERT_TRUE(d.key("TextInput", Qt::Key_Return));
    EXPECT_EQ(row(2)[0], "OK1AA\tKAREL");
    EXPECT_FALSE(NetFile::Find("Monday", "OK1AA\tKAREL"));

    // An edit of the call changes only the list; the next edit of the row is stored under it.
    net->ListCalls->setCell(1, WinNetControl::ColCall, "g4new");
    net->ListCalls->setCell(1, WinNetControl::ColNote, "first time");
    net->ListCalls_CellAction(1, WinNetControl::ColNote);
    EXPECT_EQ(NetFile::Find("Monday", "G4NEW")->note, "first time");
    EXPECT_FALSE(NetFile::Find("Monday", "g4new"));
    // Joined and Active are never stored; a row without a call stores nothing.
    net->ListCalls_CellAction(1, WinNetControl::ColJoined);
    net->ListCalls->setCell(2, WinNetControl::ColCall, "");
    net->ListCalls->setCell(2, WinNetControl::ColQth, "Praha");
    net->ListCalls_CellAction(2, WinNetControl::ColQth);
    EXPECT_EQ(sqliteShell(NetFile::Path(), "select count(*) from Monday"), "3");

    ASSERT_TRUE(d.click("PushShowDB"));
    ASSERT_TRUE(d.click("PushShowDB"));
    ASSERT_EQ(net->ListCalls->rowCount(), 3 + 2 * 3);
    EXPECT_EQ(row(3), (QStringList{"DL1ABC", "Hans Peter", "", "", "Berlin", "", ""}));
    EXPECT_EQ(row(4)[0], "G4NEW");
    EXPECT_EQ(row(5)[0], "G4XYZ");
    EXPECT_EQ(row(6)[0], "DL1ABC");
}

// The list's operations: Remove and Delete Call follow the selection; Delete Call asks, and
// Cancel changes nothing; confirmed it deletes the stations of the file; with the file gone it
// says so and keeps the rows. Sorting by Active puts the checked rows first, then last.
TEST_F(NetControlTest, RemoveDeleteAndTheActiveSort) {
    ASSERT_EQ(NetFile::AddNet("Monday"), NetFile::AddResult::Added);
    open();
    WindowDriver d(net);
    checkIn("dl1abc hans");
    checkIn("g4xyz jim");
    checkIn("ok1aa karel");
    net->ListCalls->setCellChecked(1, WinNetControl::ColActive, false);
    EXPECT_FALSE(net->PushRemove->isEnabled());

    QHeaderView* header = net->ListCalls->header();
    const QPoint active(header->sectionViewportPosition(WinNetControl::ColActive) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, active);
    EXPECT_EQ(net->ListCalls->cell(2, 0), "G4XYZ");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, active);
    EXPECT_EQ(net->ListCalls->cell(0, 0), "G4XYZ");
    EXPECT_EQ(net->ListCalls->cell(1, 0), "DL1ABC");

    net->ListCalls->topLevelItem(0)->setSelected(true);
    net->ListCalls->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(net->PushRemove->isEnabled());
    EXPECT_TRUE(net->PushDelete->isEnabled());
    notes->answers = {1};
    ASSERT_TRUE(d.click("PushDelete"));
    EXPECT_EQ(net->ListCalls->rowCount(), 3);
    EXPECT_EQ(sqliteShell(NetFile::Path(), "select count(*) from Monday"), "3");
    notes->answers = {0};
    ASSERT_TRUE(d.click("PushDelete"));
    EXPECT_EQ(net->ListCalls->rowCount(), 1);
    EXPECT_EQ(sqliteShell(NetFile::Path(), "select callsign from Monday"), "OK1AA");
    EXPECT_FALSE(net->PushDelete->isEnabled());

    ASSERT_TRUE(QFile::remove(NetFile::Path()));
    net->ListCalls->topLevelItem(0)->setSelected(true);
    notes->answers = {0};
    ASSERT_TRUE(d.click("PushDelete"));
    EXPECT_EQ(net->ListCalls->rowCount(), 1);
    EXPECT_EQ(notes->messages.last(), "Can't connect to net control database");
    EXPECT_FALSE(QFileInfo::exists(NetFile::Path()));
    ASSERT_TRUE(d.click("PushRemove"));
    EXPECT_EQ(net->ListCalls->rowCount(), 0);
}

// A double click hands a station whose Active box is clear to the QSO form (its analysis runs) and
// takes the row off the list; an Active row stays.
TEST_F(NetControlTest, ADoubleClickHandsAnInactiveStationToTheForm) {
    ASSERT_EQ(NetFile::AddNet("Monday"), NetFile::AddResult::Added);
    open();
    checkIn("dl1abc hans");
    FormList* list = net->ListCalls;
    const QRect r = list->visualItemRect(list->topLevelItem(0));
    const QPoint joined(list->header()->sectionViewportPosition(WinNetControl::ColJoined) + 5, r.center().y());
    list->setListIndex(0);
    WindowDriver::doubleClick(list->viewport(), joined);
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_TRUE(control<QLineEdit>("EditCall")->text().isEmpty());

    list->setCellChecked(0, WinNetControl::ColActive, false);
    list->setListIndex(0);
    WindowDriver::doubleClick(list->viewport(), joined);
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(control<QLineEdit>("EditCall")->text(), "DL1ABC");
    EXPECT_EQ(control<QLineEdit>("EditNote")->text(), "Hans");
    const QString country = control<FormLabel>("StaticDXCCInfo1")->text();
    EXPECT_TRUE(country.startsWith("DL ")) << country.toStdString();
}

// Bounds and the operator's column widths come back after closing; hiding keeps the list; the
// window closed or deleted with its editor open takes the editor with it.
TEST_F(NetControlTest, BoundsAndColumnWidthsComeBackAndHidingKeepsTheList) {
    ASSERT_EQ(NetFile::AddNet("Monday"), NetFile::AddResult::Added);
    open();
    net->PushEdit_Action();
    ASSERT_TRUE(net->editor());
    delete net.data();
    open();
    checkIn("dl1abc");
    ASSERT_TRUE(net->menuAction("WindowsHide", -1));
    EXPECT_FALSE(net->isVisible());
    WinNetControl::Show();
    EXPECT_EQ(net->ListCalls->rowCount(), 1);
    net->resize(600, 400);
    net->ListCalls->header()->resizeSection(1, 90);
    EXPECT_EQ(net->ListWidths(), "70,90,50,50,70,50,*");
    net->resize(700, 400);
    EXPECT_EQ(net->ListCalls->columnWidth(1), 90);
    ASSERT_TRUE(net->menuAction("WindowsClose", -1));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !net; }));
    open();
    EXPECT_EQ(net->width(), 700);
    EXPECT_EQ(net->ListCalls->columnWidth(1), 90);
    EXPECT_EQ(net->ListCalls->rowCount(), 0);
}

// A net's table made by another program: no key constraint, a date and a number column. A
// check-in and its cells are stored there all the same; a text that the number column would
// turn into another text ("007" into 7) is not kept, and the operator is told so.
TEST_F(NetControlTest, ANetTableMadeElsewhereTakesTheCellsOrSaysItCannot) {
    const QString file = NetFile::Path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    sqliteShell(file, "create table Tuesday(callsign VarChar, name VarChar, qth VarChar, date DATE, note INTEGER);"
                      "insert into Tuesday(callsign, name, note) values('G4XYZ', 'Jim', 5);");
    ASSERT_EQ(sqliteShell(file, "select count(*) from Tuesday"), "1");
    open();
    ASSERT_EQ(net->PopNets->currentText(), "Tuesday");
    checkIn("dl1abc hans");
    checkIn("g4xyz");
    ASSERT_EQ(net->ListCalls->rowCount(), 2);
    EXPECT_EQ(row(1)[WinNetControl::ColNote], "5");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('|').toStdString();

    net->ListCalls->setCell(0, WinNetControl::ColDate, "2026-12-28");
    net->ListCalls_CellAction(0, WinNetControl::ColDate);
    net->ListCalls->setCell(1, WinNetControl::ColNote, "12");
    net->ListCalls_CellAction(1, WinNetControl::ColNote);
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('|').toStdString();
    EXPECT_EQ(sqliteShell(file, "select callsign, name, date from Tuesday where callsign='DL1ABC'"),
              "DL1ABC|Hans|2026-12-28");
    EXPECT_EQ(NetFile::Find("Tuesday", "G4XYZ")->note, "12");

    net->ListCalls->setCell(1, WinNetControl::ColNote, "007");
    net->ListCalls_CellAction(1, WinNetControl::ColNote);
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("G4XYZ was not stored in the net \"Tuesday\""))
        << notes->messages[0].toStdString();
    EXPECT_EQ(net->ListCalls->cell(1, WinNetControl::ColNote), "007") << "the cell keeps the text";
    EXPECT_EQ(NetFile::Find("Tuesday", "G4XYZ")->note, "12") << "the table keeps what it held";
    EXPECT_EQ(sqliteShell(file, "select count(*) from Tuesday"), "2");
}

// A settings file with other types under the window's keys (a text for the bounds record, a
// dictionary for the column widths, a number for a bound): closing the window writes its bounds
// and widths all the same, and the next opening takes them.
TEST_F(NetControlTest, TheWindowsRecordIsWrittenOverKeysOfAnotherType) {
    ASSERT_EQ(NetFile::AddNet("Monday"), NetFile::AddResult::Added);
    const QString file = Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
    for (int shape = 0; shape < 2; ++shape) {
        SCOPED_TRACE(shape);
        {
            plist p(file);
            p.root->Remove("WinNetControl");
            p.root->Remove("WinNetControlListWidths");
            if (shape == 0) {
                p.root->SetString("WinNetControl", "a window");
            } else {
                p.root->AddChild("WinNetControl");
                p.root->child("WinNetControl")->SetBoolean("WindowPos", true);
            }
            p.root->AddChild("WinNetControlListWidths");
            p.Save();
        }
        open();
        net->resize(640 + 20 * shape, 400);
        net->ListCalls->header()->resizeSection(1, 80 + shape);
        ASSERT_TRUE(net->menuAction("WindowsClose", -1));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !net; }));
        {
            plist p(file);
            EXPECT_EQ(p.root->GetType("WinNetControl"), "dict");
            EXPECT_EQ(p.root->child("WinNetControl")->child("WindowPos")->GetInteger("width", 0), 640 + 20 * shape);
            EXPECT_EQ(p.root->GetType("WinNetControlListWidths"), "string");
        }
        open();
        EXPECT_EQ(net->width(), 640 + 20 * shape);
        EXPECT_EQ(net->ListCalls->columnWidth(1), 80 + shape);
        delete net.data();
    }
}
