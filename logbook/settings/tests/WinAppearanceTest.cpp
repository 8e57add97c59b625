// The appearance window opened from the six text windows' Properties command: what it shows, the
// sizes it applies at once and takes back, and the styles Save hands to the window.
#include "logbook/settings/WinAppearance.h"

#include "logbook/settings/tests/SchemeWindowTest.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/OutputArea.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinAnnText.h"
#include "logbook/cluster/WinTalk.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Adds a log file to the shared fixture, and can be set up several times within one test.
class WinAppearanceTest : public SchemeWindowTest {
protected:
    // Numbers the log files. The session member s outlives a TearDown within the test, so its
    // folder still holds the earlier logs and each SetUp needs a new name: Log1, Log2 and so on.
    int logs = 0;

    void SetUp() override {
        // The base goes first: it resets DBModul, and the log has to be created after that.
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log%1").arg(++logs))).has_value());
    }

    // Only meaningful for fonts set in pixels; Qt gives -1 for a font sized in points.
    static int size(const QWidget* text) { return text->font().pixelSize(); }
    static WinAppearance::Window* dialog() { return WinAppearance::Dialog(); }
};

// A text window with its Properties command, the text area it hands over, and what the style
// pop-up shows (-1: disabled and empty).
struct Target {
    const char* name;
    // Opens the window, sets the reference to the object that answers the menu command and returns
    // the widget whose font size is watched.
    std::function<QWidget*(MenuTarget*&)> open;
    int style;
    bool tableStyle;
};

// The default terminal is opened in both cases and gets style 1. For number 2 a second one follows
// with style 2, so a dialog that read the wrong terminal would show 1 instead of 2.
QWidget* openTerminal(MenuTarget*& target, int number) {
    WinTerminal* first = WinTerminal::OpenDefault();
    first->Style = 1;
    WinTerminal* t = number == 1 ? first : WinTerminal::OpenNew();
    if (number != 1) t->Style = 2;
    target = t;
    return t->EditIn;
}

const Target kTargets[] = {
    {"terminal 1", [](MenuTarget*& t) { return openTerminal(t, 1); }, 1, false},
    {"terminal 2", [](MenuTarget*& t) { return openTerminal(t, 2); }, 2, false},
    {"DX window",
     [](MenuTarget*& t) -> QWidget* {
         WinAnnDx& dx = WinAnnDx::Get();
         // The two values differ so that a mix-up shows: 2 must appear in the font style pop-up, 1
         // as "Background colour" in the table style pop-up.
         dx.SetStyles(2, 1);
         t = &dx;
         return dx.EditOutView;
     },
     2, true},
    {"WWV window",
     [](MenuTarget*& t) -> QWidget* {
         t = &WinAnnWWV::Get();
         return WinAnnWWV::Get().EditOut;
     },
     -1, false},
    {"announcement window",
     [](MenuTarget*& t) -> QWidget* {
         t = &WinAnnAnn::Get();
         return WinAnnAnn::Get().EditOut;
     },
     -1, false},
    {"talk window",
     [](MenuTarget*& t) -> QWidget* {
         t = &WinTalk::Get();
         return WinTalk::Get().EditOut;
     },
     -1, false},
};

TEST_F(WinAppearanceTest, OpeningShowsTheOwnersStylesAndCancelTakesBackTheFirstPick) {
    for (const Target& c : kTargets) {
        SCOPED_TRACE(c.name);
        MenuTarget* owner = nullptr;
        QWidget* text = c.open(owner);
        ASSERT_NE(text, nullptr);
        // Read before the dialog opens; both orgsize and the size after Escape are held against
        // it.
        const int before = size(text);
        ASSERT_TRUE(owner->menuAction(QStringLiteral("WindowProperties"), -1));
        WinAppearance::Window* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->size(), QSize(400, 200));
        // No size row is selected on opening, whatever size the text has.
        EXPECT_EQ(d->PopFontSize->currentIndex(), -1);
        EXPECT_EQ(d->PopFontStyle->currentIndex(), c.style);
        EXPECT_EQ(d->PopFontStyle->isEnabled(), c.style >= 0);
        EXPECT_EQ(d->StaticText2->isEnabled(), c.style >= 0);
        EXPECT_EQ(d->PopTableStyle->isVisibleTo(d), c.tableStyle);
        EXPECT_EQ(d->StaticText21->isVisibleTo(d), c.tableStyle);
        if (c.tableStyle) {
            EXPECT_EQ(d->PopTableStyle->currentText(), "Background colour");
        }

        WindowDriver drive(d);
        // Two picks are needed to prove that the size is remembered only once. If each pick stored
        // it anew, orgsize would be 16 after the second and Escape would go back to 16 instead of
        // the size before the first.
        ASSERT_TRUE(drive.select("PopFontSize", "16"));
        EXPECT_EQ(size(text), 16);
        ASSERT_TRUE(drive.select("PopFontSize", "18"));
        EXPECT_EQ(size(text), 18);
        EXPECT_EQ(d->orgsize, before);
        ASSERT_TRUE(drive.key("PopFontSize", Qt::Key_Escape));
        // The dialog may go only after the event loop has run, so its end is waited for rather
        // than checked at once.
        EXPECT_TRUE(WindowDriver::waitUntil([] { return dialog() == nullptr; }));
        EXPECT_EQ(size(text), before);
        EXPECT_TRUE(WinAppearance::edit.isNull()) << "closing releases the text area";
        // Each window from a fresh start.
        TearDown();
        // The pair runs inside the loop, so after the last target a fresh SetUp stands open for
        // the TearDown that gtest calls itself. Six targets make seven SetUps, the last with Log7.
        // Pointers from before this step must not be used after it.
        SetUp();
    }
}

TEST_F(WinAppearanceTest, TheDxWindowsListsFollowItsPagesKeepTheirsAndSaveSetsBothStyles) {
    WinAnnDx& dx = WinAnnDx::Get();
    ASSERT_TRUE(dx.menuAction(QStringLiteral("WindowProperties"), -1));
    // Taken before the pick, as these two pages must keep their size while the eleven lists, 0 to
    // 10, change together.
    const int wwv = size(dx.TextWWVView), ann = size(dx.TextAnnView);
    WindowDriver drive(dialog());
    ASSERT_TRUE(drive.select("PopFontSize", "18"));
    for (int list = 0; list <= 10; ++list)
        EXPECT_EQ(size(dx.viewOf(list)), 18) << list;
    EXPECT_EQ(size(dx.TextWWVView), wwv);
    EXPECT_EQ(size(dx.TextAnnView), ann);
    ASSERT_TRUE(drive.select("PopFontStyle", "Italic"));
    ASSERT_TRUE(drive.select("PopTableStyle", "Background colour"));
    ASSERT_TRUE(drive.click("PushOkay"));
    EXPECT_TRUE(WindowDriver::waitUntil([] { return dialog() == nullptr; }));
    EXPECT_EQ(size(dx.EditOutView), 18) << "Save keeps the picked size";
    // Italic is stored as 1; the paint object has its own pair of styles, which must follow in the
    // same step.
    EXPECT_EQ(dx.Style, 1);
    EXPECT_EQ(dx.TableStyle, 1);
    EXPECT_EQ(dx.paint.Style, 1) << "the lists paint with the new styles at once";
    EXPECT_EQ(dx.paint.TableStyle, 1);

    // Default: 12 everywhere, the styles stay even when the pop-up was changed.
    ASSERT_TRUE(dx.menuAction(QStringLiteral("WindowProperties"), -1));
    // The first driver was tied to a dialog that is gone by now, so the new dialog needs its own.
    WindowDriver again(dialog());
    ASSERT_TRUE(again.select("PopFontStyle", "Bold"));
    ASSERT_TRUE(again.click("PushDefault"));
    EXPECT_TRUE(WindowDriver::waitUntil([] { return dialog() == nullptr; }));
    for (int list = 0; list <= 10; ++list)
        EXPECT_EQ(size(dx.viewOf(list)), 12) << list;
    EXPECT_EQ(size(dx.EditOutView), 12);
    // Bold would have stored 2; Default sets the size only and leaves the Italic saved before.
    EXPECT_EQ(dx.Style, 1);

    // The preferences are read after the close. The fallback of -1 tells a missing key from a
    // stored style.
    dx.close();
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_EQ(p.root->GetInteger("WinDXFontStyle", -1), 1);
    EXPECT_EQ(p.root->GetInteger("WinDXTableStyle", -1), 1);
}

TEST_F(WinAppearanceTest, EachTerminalStoresItsOwnStyleAndTheCloseBoxKeepsTheSize) {
    WinTerminal* first = WinTerminal::OpenDefault();
    WinTerminal* second = WinTerminal::OpenNew();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->menuAction(QStringLiteral("WindowProperties"), -1));
    WindowDriver drive(dialog());
    ASSERT_TRUE(drive.select("PopFontStyle", "Bold"));
    // Return in the pop-up acts like Save: the dialog closes and Bold arrives as style 2, in the
    // second terminal alone.
    ASSERT_TRUE(drive.key("PopFontStyle", Qt::Key_Return));
    EXPECT_TRUE(WindowDriver::waitUntil([] { return dialog() == nullptr; }));
    EXPECT_EQ(second->Style, 2);
    EXPECT_EQ(first->Style, 0);

    // A second Properties command retargets the open window; the close box applies no step.
    ASSERT_TRUE(first->menuAction(QStringLiteral("WindowProperties"), -1));
    WinAppearance::Window* d = dialog();
    ASSERT_TRUE(second->menuAction(QStringLiteral("WindowProperties"), -1));
    EXPECT_EQ(dialog(), d);
    EXPECT_EQ(d->target(), second->EditIn);
    // The open dialog must reload its pop-ups for the new target: the first terminal has style 0,
    // the second has 2.
    EXPECT_EQ(d->PopFontStyle->currentIndex(), 2);
    WindowDriver two(d);
    ASSERT_TRUE(two.select("PopFontSize", "14"));
    ASSERT_TRUE(two.select("PopFontStyle", "None"));
    // The size was applied when picked, so 14 stays. The style is handed over only by Save, so
    // None, which would be 0, is dropped and 2 remains.
    d->close();
    EXPECT_TRUE(WindowDriver::waitUntil([] { return dialog() == nullptr; }));
    EXPECT_EQ(size(second->EditIn), 14);
    EXPECT_EQ(second->Style, 2);
}

TEST_F(WinAppearanceTest, ATextAreaClosedUnderTheWindowIsLeftAlone) {
    WinTalk& talk = WinTalk::Get();
    ASSERT_TRUE(talk.menuAction(QStringLiteral("WindowProperties"), -1));
    WinAppearance::Window* d = dialog();
    talk.close();
    // The dialog outlives the text area and its target turns null once the area is destroyed. The
    // pick and the Cancel that follow must then work with no widget to resize or restore.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return d->target() == nullptr; }));
    WindowDriver drive(d);
    ASSERT_TRUE(drive.select("PopFontSize", "16"));
    ASSERT_TRUE(drive.click("PushCancel"));
    EXPECT_TRUE(WindowDriver::waitUntil([] { return dialog() == nullptr; }));
}

} // namespace
