// The K3 panel's form: its 130 controls with their places, parents, arrays and first states, and
// the window's size limits.
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/operating/WinK3_Form.h"
#include "logbook/operating/tests/WinK3Test.h"
#include "logbook/operating/WinK3.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QSet>

// Checks the form's design table first and then the window built from it. The first test counts
// the table's rows, opens the panel and reads places, parents and states from the live controls;
// it resizes last, because the checks before that need the opening size. The second test changes
// the window through its menu actions, closes it and opens it again, to see what outlives a close.
TEST_F(WinK3Test, TheFormHasItsControlsInTheirPlacesAndFirstStates) {
    int rows = 0;
    QSet<QString> names;
    for (const auto& batch : WinK3Form::Batches())
        for (const FormDesign& d : batch) {
            ++rows;
            names << FormBuilder::controlName(QLatin1String(d.name), d.index);
        }
    EXPECT_EQ(rows, 130);
    // As many different names as rows means that no name and index pair occurs twice, so a lookup
    // by name and index is unambiguous.
    EXPECT_EQ(names.size(), 130);
    WinK3& k3 = openSettled();
    EXPECT_EQ(k3.centralWidget()->size(), QSize(881, 462));
    // The menu's height depends on the platform's style, so the height limits are given for the
    // content and this difference is added.
    const int menu = k3.height() - k3.centralWidget()->height();
    EXPECT_EQ(k3.minimumSize(), QSize(440, 185 + menu));
    EXPECT_EQ(k3.maximumSize(), QSize(890, 475 + menu));
    // Arrays and their indexes.
    EXPECT_EQ(k3.StaticText1.indexes(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}));
    EXPECT_EQ(k3.BevelMem.count(), 10);
    EXPECT_EQ(k3.BevelBand.count(), 11);
    EXPECT_EQ(k3.BevelTXMcr.indexes().first(), 1);
    EXPECT_EQ(k3.BevelTXMcr.count(), 12);
    const QStringList bands = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(k3.BevelBand(i)->text(), bands[i]);
    // Window coordinates, also inside groups; the entry field lies over its frequency label.
    auto place = [&](const char* name, int index = -1) {
        QWidget* w = k3.control(QLatin1String(name), index);
        // mapTo adds up the offsets of the enclosing groups. A missing control gives an empty
        // rectangle, so the comparison fails instead of the test crashing.
        return w ? QRect(w->mapTo(k3.centralWidget(), QPoint(0, 0)), w->size()) : QRect();
    };
    EXPECT_EQ(place("StaticVFOA"), QRect(20, 53, 185, 52));
    EXPECT_EQ(place("TextVFOA"), QRect(22, 61, 180, 36));
    EXPECT_EQ(place("BevelBand", 10), QRect(331, 261, 40, 22));
    EXPECT_EQ(place("BevelMem", 9), QRect(565, 78, 70, 22));
    EXPECT_EQ(place("PushAbort1"), QRect(515, 144, 70, 20));
    EXPECT_EQ(place("StaticOptions"), QRect(688, 302, 171, 106));
    EXPECT_EQ(k3.control("TextVFOA")->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
    EXPECT_EQ(k3.BevelMem(7)->parentWidget()->objectName(), QStringLiteral("GroupKX3"));
    // First states.
    for (const char* hidden : {"GroupSubRX", "BevelExit", "TextVFOA", "TextVFOB", "StaticRit", "StaticXit",
                               "StaticRXIT", "ProgressSA", "ProgressSB", "BevelPreB", "BevelAttB", "StaticTXonTest",
                               "StaticPlay", "StaticTXon", "GroupKX3"})
        EXPECT_TRUE(k3.control(QLatin1String(hidden))->isHidden()) << hidden;
    EXPECT_FALSE(k3.PushDelete->isEnabled());
    EXPECT_FALSE(k3.PushDelete2->isEnabled());
    EXPECT_FALSE(k3.TimerSM->isActive());
    EXPECT_EQ(k3.PopSound->count(), 9);
    // The trailing spaces are part of the item's text, so a lookup by text has to include them.
    EXPECT_EQ(k3.PopSound->itemText(2), QStringLiteral("Main L, Sub R      "));
    EXPECT_TRUE(k3.StaticText1(7)->font().bold());
    EXPECT_FALSE(k3.StaticText1(3)->font().bold());
    // Widening moves the options text with the right edge; its group stays.
    const QRect options = place("StaticOptions"), group = place("GroupOptions");
    // Nine is all the room there is: 881 + 9 = 890, the maximum width checked above.
    k3.resize(k3.width() + 9, k3.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(place("GroupOptions"), group);
    EXPECT_EQ(place("StaticOptions").left(), options.left() + 9);
}

TEST_F(WinK3Test, BoundsAndAutoActivateComeBackAndTheWindowMenuActs) {
    WinK3& k3 = openSettled();
    EXPECT_TRUE(k3.hasMenuHandler("Window_AutoActivate"));
    EXPECT_TRUE(k3.menuAction("Window_AutoActivate", -1));
    EXPECT_TRUE(k3.AutoActivate);
    // The panel opens 881 wide, so a width of 700 after reopening can only come from the stored
    // bounds.
    k3.resize(700, k3.height());
    EXPECT_TRUE(k3.menuAction("WindowResetPosition", -1));
    EXPECT_EQ(k3.geometry(), QRect(20, 50, 700, 400));
    EXPECT_TRUE(k3.menuAction("WindowsHide", -1));
    // Hiding leaves the panel counted as open; only the close below clears the flag.
    EXPECT_TRUE(app->WinK3IsOpen);
    EXPECT_TRUE(k3.menuAction("WindowsClose", -1));
    EXPECT_FALSE(app->WinK3IsOpen);
    WinK3& again = openSettled();
    EXPECT_TRUE(again.AutoActivate);
    EXPECT_EQ(again.size().width(), 700);
    // Opening writes no macro defaults into the settings file.
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    // The default captions show in the panel without being stored, so a missing key keeps meaning
    // "use the default".
    EXPECT_FALSE(p.root->Exists(QStringLiteral("K3CmdMcrTxt_1")));
    // With false as the default, only a stored true passes.
    EXPECT_TRUE(p.root->GetBoolean(QStringLiteral("WinK3Auto"), false));
}
