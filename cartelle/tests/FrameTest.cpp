/*
 * Exercises the editor's window and application frame: settings stored at close and read at the
 * next start, the question about unsaved changes, menus, the about window, the globe view buttons
 * and the layout. Most tests build an Editor, act on its widgets and read the result from the
 * lists, from the settings file or from the session, which records questions, notices and launches
 * in place of showing them. The session outlives a restart of the program, so its records add up
 * within a test. Answers to questions must be queued before the action that asks.
 */
#include "cartelle/tests/CartelleTest.h"
#include "cartelle/CountryLists.h"
#include "common/platform/ExternalActions.h"
#include "cartelle/MenuBar1.h"
#include "cartelle/WinAbout.h"
#include "common/prefs/plist.h"
#include "testing/WindowDriver.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "cartelle/WinChangeDXCC.h"

using namespace cartelle;
using namespace cartelle::test;

TEST(CartelleFrame, AFirstStartKeepsTheDesignAndClosingStoresTheSettings) {
    Editor e;
    EXPECT_EQ(e.win->windowTitle(), "Edit country list by Nelbrand");
    EXPECT_EQ(e.win->centralWidget()->size(), QSize(651, 473));
    EXPECT_FALSE(e.win->CheckAutoDL->isChecked());
    EXPECT_TRUE(e.win->TextCall->text().isEmpty());
    e.win->TextCall->setText("dl9xx");
    EXPECT_EQ(e.win->TextCall->text(), "DL9XX");
    e.win->close();
    EXPECT_TRUE(e.app->quitRequested());
    plist prefs(Paths::preferencesFile("CartelleOwn.plist"));
    // The fallbacks here differ from the expected values ("-" for the call, true for the flag), so
    // a key that was not stored fails the check.
    EXPECT_EQ(prefs.root->GetString("MyCall", "-"), "DL9XX");
    EXPECT_FALSE(prefs.root->GetBoolean("CheckAutoDL", true));
    EXPECT_EQ(prefs.root->child("WinMain")->GetString("windowName", ""), "Edit country list by Nelbrand");
    // No download in this run: the ignored ids stay as stored (none).
    EXPECT_FALSE(prefs.root->Exists("IgnoreDL"));
}

// The window stored on a screen that is gone (a second monitor undocked, on any side of
// this one) opens whole on this screen, and is stored there at its close.
TEST(CartelleFrame, AWindowStoredOnAScreenThatIsGoneOpensInSight) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Right, left, below, above, and off the lower right corner. On a screen from 0 with a width
    // of 1920, right() is 1919, so the first position has its left edge at 2219.
    const QPoint storedAt[] = {
        {screen.right() + 300, 120},  {-1700, 120}, {120, screen.bottom() + 300},
        {120, -1100}, {screen.right() + 2000, screen.bottom() + 1500},
    };
    Editor e;
    // The first close writes the settings file with the window's record, whose position the loop
    // then overwrites before each start.
    e.win->close();
    for (const QPoint& at : storedAt) {
        SCOPED_TRACE(::testing::Message() << "stored at " << at.x() << "," << at.y());
        {
            plist p(Paths::preferencesFile("CartelleOwn.plist"));
            const plistNode pos = p.root->child("WinMain")->child("WindowPos");
            pos->SetInteger("left", at.x());
            pos->SetInteger("top", at.y());
            p.Save();
        }
        e.restart();
        // As the program's start restores and shows it.
        e.win->RestoreBounds();
        e.win->show();
        // The frame geometry includes the title bar and borders, so the window counts as in sight
        // only if these fit on the screen too.
        EXPECT_TRUE(screen.contains(e.win->frameGeometry()))
            << e.win->frameGeometry().x() << "," << e.win->frameGeometry().y() << " "
            << e.win->frameGeometry().width() << "x" << e.win->frameGeometry().height();
        e.win->close();
        plist p(Paths::preferencesFile("CartelleOwn.plist"));
        const plistNode pos = p.root->child("WinMain")->child("WindowPos");
        EXPECT_TRUE(screen.contains(QPoint(pos->GetInteger("left"), pos->GetInteger("top"))));
    }
}

// A settings file with values of other types under the keys the close stores: the editor's record
// and values are written over them, and the file's other keys stay.
TEST(CartelleFrame, ClosingStoresTheSettingsOverKeysOfAnotherType) {
    // The editor is open before the file is changed, so it is the close that meets the wrong
    // types, not the start. "Other" surviving also shows that the close works on the file as it is
    // then and not on what was read at the start.
    Editor e;
    {
        plist p(Paths::preferencesFile("CartelleOwn.plist"));
        p.root->SetString("Other", "kept");
        p.root->SetString("WinMain", "a window");
        // A dictionary under MyCall, text under WinMain and a date under CheckAutoDL: each must be
        // replaced by the type the close stores, not merged with it or left alone.
        p.root->AddChild("MyCall");
        p.root->child("MyCall")->SetString("stale", "x");
        p.root->SetDate("CheckAutoDL", QDateTime(QDate(2009, 1, 1), QTime(0, 0), Qt::UTC));
        p.Save();
    }
    e.win->TextCall->setText("dl9xx");
    e.win->close();
    plist prefs(Paths::preferencesFile("CartelleOwn.plist"));
    EXPECT_EQ(prefs.root->GetString("Other", ""), "kept");
    EXPECT_EQ(prefs.root->GetType("MyCall"), "string");
    EXPECT_EQ(prefs.root->GetString("MyCall", "-"), "DL9XX");
    EXPECT_EQ(prefs.root->GetType("CheckAutoDL"), "boolean");
    ASSERT_EQ(prefs.root->GetType("WinMain"), "dict");
    EXPECT_EQ(prefs.root->child("WinMain")->GetString("windowName", ""), "Edit country list by Nelbrand");
}

TEST(CartelleFrame, UnsavedChangesAreAskedAboutBeforeClosing) {
    Editor e;
    EXPECT_FALSE(e.win->Event_CancelClose());
    EXPECT_TRUE(e.session.notifier.questions.empty());
    e.dxcc().setData(e.dxcc().index(0, 1), e.dxcc().Cell(0, 1)); // unchanged text still counts
    // An answer is the index of a button in {"Yes", "No"}: 1 refuses to quit and keeps the window,
    // 0 quits.
    e.session.notifier.answers = {1};
    EXPECT_FALSE(e.win->close());
    ASSERT_EQ(e.session.notifier.questions.size(), 1u);
    EXPECT_EQ(e.session.notifier.questions[0].text, "Changed datas are not saved!\nDo you really want to quit?");
    EXPECT_EQ(e.session.notifier.questions[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_FALSE(e.app->quitRequested());
    const QByteArray before = fileBytes(e.dataFile());
    e.session.notifier.answers = {0};
    EXPECT_TRUE(e.win->close());
    EXPECT_TRUE(e.app->quitRequested());
    // Quitting with Yes gives the changes up: the data file has the same bytes as before.
    EXPECT_EQ(fileBytes(e.dataFile()), before);
}

// The operator types into a cell and quits with its editor still open (Ctrl+Q, which moves no
// focus): what was typed is an edit of the list, through the list's edit rule, and the quit asks
// about it; No keeps the window with the text in its list.
TEST(CartelleFrame, WhatIsTypedInACellStillOpenAtAQuitIsAnEditAskedAbout) {
    Editor e;
    e.win->show();
    e.win->activateWindow();
    // Key presses and shortcuts go by the active window, so the test cannot go on until this one
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.win.get()));
    EditorList* list = e.win->ListDXCC;
    QLineEdit* editor = nullptr;
    // A double click on the first country's name once the list is laid out.
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        const QRect cell = list->visualRect(list->model()->index(0, 1));
        if (!cell.isValid() || !list->viewport()->rect().contains(cell.center())) return false;
        WindowDriver::doubleClick(list->viewport(), cell.center());
        editor = list->viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    })) << "the cell's editor";
    editor->selectAll();
    QTest::keyClicks(editor, "  Typed Land ");
    ASSERT_FALSE(e.app->Datachanged) << "nothing typed is in the list before it is committed";

    // The question is asked while the key press is still being handled, so its answer has to be
    // there beforehand.
    e.session.notifier.answers = {1};
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(e.session.notifier.questions.size(), 1u) << "the quit asked nothing";
    EXPECT_EQ(e.session.notifier.questions[0].text,
              "Changed datas are not saved!\nDo you really want to quit?");
    // The blanks typed around the name are gone, which shows that the text went through the list's
    // edit rule on its way in.
    EXPECT_EQ(e.dxcc().Cell(0, 1), "Typed Land");
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_TRUE(e.win->isVisible());
    EXPECT_FALSE(e.app->quitRequested());
}

// A quit signal kept the unsaved lists in a copy beside the list: the next start names it in a
// notice, a later start does not again, and a copy kept after that is told of in its turn.
TEST(CartelleFrame, AStartTellsOnceOfEachKeptCopyOfUnsavedChanges) {
    Editor e;
    const QDir folder = QFileInfo(e.dataFile()).absoluteDir();
    // Makes a copy from the present lists by calling the writer directly, without a signal, and
    // returns its path. EXPECT is used because ASSERT needs a function that returns nothing.
    auto keep = [&] {
        const WriteResult kept = WriteUnsavedCopy(e.dataFile(), e.win->Lists());
        EXPECT_TRUE(kept.ok) << kept.message.toStdString();
        return kept.copy;
    };
    // Files beside the list that are no kept copy: a backup, a copy of another list, a link.
    for (const char* other : {"DXCC.rsd.backup-20240601-115900-000", "Other.rsd.unsaved-20240601-115900-000"}) {
        QFile f(folder.filePath(other));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The name fits the pattern of a kept copy exactly; only its being a link sets it apart.
    ASSERT_TRUE(QFile::link(e.dataFile(), folder.filePath("DXCC.rsd.unsaved-20240601-115800-000")));
    EXPECT_TRUE(e.session.notifier.notices.isEmpty());

    const QString first = keep();
    // Copies carry a time in their names. Moving the clock on keeps the second copy's name
    // different from the first, which the last checks rely on.
    e.session.advanceClock(1);
    e.restart();
    ASSERT_EQ(e.session.notifier.notices.size(), 1);
    EXPECT_TRUE(e.session.notifier.notices[0].contains(first)) << e.session.notifier.notices[0].toStdString();
    for (const char* other : {"-115900-", "-115800-"})
        EXPECT_FALSE(e.session.notifier.notices[0].contains(other)) << "only the kept copy is named";
    EXPECT_TRUE(e.session.notifier.questions.empty());

    e.restart();
    EXPECT_EQ(e.session.notifier.notices.size(), 1) << "a copy told of is not told again";

    const QString second = keep();
    e.restart();
    ASSERT_EQ(e.session.notifier.notices.size(), 2);
    EXPECT_TRUE(e.session.notifier.notices[1].contains(second));
    // The notice names the new copy alone, although the first one still lies in the folder.
    EXPECT_FALSE(e.session.notifier.notices[1].contains(first)) << "the copy told of before";
    e.restart();
    EXPECT_EQ(e.session.notifier.notices.size(), 2);
}

TEST(CartelleFrame, TheMenusCarryTheirItemsAndShortcuts) {
    Editor e;
    QStringList menus;
    for (QAction* a : e.win->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "DXCC"}));
    QAction* import = MenuBar1::action(e.win.get(), "FileImportfromADIF");
    ASSERT_TRUE(import);
    EXPECT_EQ(import->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(MenuBar1::action(e.win.get(), "FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));
    // Looking up an item that the menus do not have gives null, so callers must be sure of the
    // name before using the result.
    EXPECT_FALSE(MenuBar1::action(e.win.get(), "EditSelectAll"));
    // The rename item goes to the application object.
    MenuBar1::action(e.win.get(), "DXCCChangeDXCCPrefix")->trigger();
    EXPECT_TRUE(e.app->changeDXCC);
}

TEST(CartelleFrame, TheAboutWindowOpensItsLinksAndAnyKeyClosesIt) {
    Editor e;
    e.app->_FileAbout_Action();
    // A guarded pointer turns null if the window is deleted, so the test notices that instead of
    // using a dead window.
    QPointer<WinAbout> about = e.app->about;
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->StaticText1->text(), " Cartelle ver. 5.0.2");
    QTest::mouseClick(about->Canvas1, Qt::LeftButton);
    QTest::mouseClick(about->Canvas2, Qt::LeftButton);
    ASSERT_EQ(e.session.actions.launches.size(), 2);
    EXPECT_EQ(e.session.actions.launches[0].program, QString::fromLatin1(WinAbout::kWeb));
    EXPECT_EQ(e.session.actions.launches[1].program, "mailto:" + QString::fromLatin1(WinAbout::kMail));
    // Clicking a link leaves the window open; the key press after it is what closes it.
    EXPECT_TRUE(about->isVisible());
    QTest::keyClick(about, Qt::Key_A);
    EXPECT_FALSE(about->isVisible());
}

TEST(CartelleFrame, ShowInTheGlobeViewFliesToTheLocatorsCentre) {
    Editor e;
    e.dxcc().SetCell(0, 6, "JO62QM");
    e.win->ListDXCC->SetListIndex(0);
    e.win->PushShowInGE1->click();
    ASSERT_EQ(e.session.actions.launches.size(), 2); // the KML file, then opening it
    QFile kml(e.session.actions.launches[0].program);
    ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
    const QByteArray text = kml.readAll();
    // JO62QM: J and 6 give 0 + 12 degrees east, Q adds 16 * 5 minutes, half a field 2.5 more,
    // together 13.375. O and 2 give 50 + 2 degrees north, M adds 12 * 2.5 minutes, half a field
    // 1.25, together 52.520833.
    EXPECT_TRUE(text.contains("<latitude>52.520833")) << text.toStdString();
    EXPECT_TRUE(text.contains("<longitude>13.375")) << text.toStdString();
    EXPECT_TRUE(text.contains("<range>500000</range>"));
    // A four-character locator shows nothing.
    e.session.actions.clear();
    e.area().SetCell(0, 5, "JO62");
    e.win->ListArea->SetListIndex(0);
    e.win->PushShowInGE2->click();
    EXPECT_TRUE(e.session.actions.launches.isEmpty());
}

TEST(CartelleFrame, SetFromTheGlobeViewWithoutAnAnswerLeavesTheLocator) {
    Editor e;
    e.win->ListArea->SetListIndex(1);
    e.win->PushSetFromGE2->click();
    e.win->PushSetFromGE2->click();
    EXPECT_EQ(e.area().Cell(1, 5), "BL11AA");
    EXPECT_FALSE(e.app->Datachanged);
    EXPECT_EQ(e.session.notifier.messages.size(), 1); // told once
}

TEST(CartelleFrame, TheFormKeepsItsEdgesWhenResizedAndTheOwnCallFieldItsMask) {
    // The window is made but not opened, so the layout is tested without the steps of the opening.
    Editor e(QStringLiteral("small.sql"), false);
    e.win->show();
    e.win->resize(300, 100);
    QApplication::processEvents();
    // The request for 300 by 100 is held at the smallest size the form allows, at least 650 by 235
    // for its content.
    EXPECT_GE(e.win->centralWidget()->width(), 650);
    EXPECT_GE(e.win->centralWidget()->height(), 235);
    e.win->resize(e.win->width() + 200, e.win->height() + 100);
    QApplication::processEvents();
    const QSize c = e.win->centralWidget()->size();
    EXPECT_EQ(e.win->PushSave->x() + e.win->PushSave->width(), c.width() - 20);
    // Widths follow from the design width of 651: a form 200 wider gives the status text 409
    // instead of 209 and the country list 771 instead of 571.
    EXPECT_EQ(e.win->StaticStatus->width(), 209 + c.width() - 651);
    EXPECT_EQ(e.win->PushRelodLog->geometry().topLeft(), QPoint(20, c.height() - 35));
    EXPECT_EQ(e.win->ListDXCC->width(), 571 + c.width() - 651);
    e.win->TabPanel1->setCurrentPage(5);
    e.win->TextCall->setFocus();
    QTest::keyClicks(e.win->TextCall, "dl1abc/p1234567890");
    // Eighteen characters are typed, the field takes 16 and turns them to upper case, so the last
    // "90" is lost.
    EXPECT_EQ(e.win->TextCall->text(), "DL1ABC/P12345678");
}

TEST(CartelleFrame, AClickInAPrivateCellTicksItsBox) {
    Editor e(QStringLiteral("small.sql"), false);
    e.win->show();
    e.win->TabPanel1->setCurrentPage(2);
    // The page has just been switched to; its list needs a pass of the event loop to be laid out
    // before the cell's place is asked for.
    QApplication::processEvents();
    EditorList* list = e.win->ListCalls;
    const QRect cell = list->visualRect(e.calls().index(0, kCallsPrivate));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(e.calls().CellCheck(0, kCallsPrivate));
    EXPECT_TRUE(e.app->CallDataChanged);
    // A click near the corner toggles as well as one in the middle: the whole cell reacts, not
    // just the drawn box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
    EXPECT_FALSE(e.calls().CellCheck(0, kCallsPrivate));
}
