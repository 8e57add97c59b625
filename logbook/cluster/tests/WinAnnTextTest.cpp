// The WWV and announcement windows: opening with the settings' defaults and the cluster colours,
// the lines as they come, the bounded text, the Window menu items and what closing stores.
#include "logbook/cluster/WinAnnText.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "testing/TestSession.h"

#include <QTest>
#include "common/ui/OutputArea.h"
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the two windows that share the WinAnnText base through their whole life against a scratch
// App and menu bar. Text enters through the static AddText, which opens the window when it is
// closed, so the tests first append and only then ask IfOpen() for the window. Closing writes font
// size and bounds to the settings file, and the next opening reads them back. SetUp fixes the
// cluster colours before a window exists, because the checks expect a window to open with them.
class WinAnnTextTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;

    void SetUp() override {
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        app->SetDefaultColours();
        app->ClusterColour = QColor(0x102030);
        app->ClusterTextColour = QColor(0xA0B0C0);
    }
    // Resets run while the App and the menu bar still exist; after them the App goes before the
    // bar, the reverse of SetUp.
    void TearDown() override {
        Resets::all();
        app.reset();
        bar.reset();
    }
    static QString prefsPath() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
};

TEST_F(WinAnnTextTest, BothTwinsOpenAppendAndStoreTheirOwnKeys) {
    // One row of calls and keys per window, so that both go through the same steps. Get() and
    // IfOpen() are wrapped in lambdas because a pointer to a function returning the derived class
    // does not convert to one returning WinAnnText*.
    struct Twin {
        WinAnnText* (*open)();
        WinAnnText* (*ifOpen)();
        void (*add)(const QString&);
        const char *key, *sizeKey, *title;
    } twins[] = {
        {[]() -> WinAnnText* { return &WinAnnWWV::Get(); },
         []() -> WinAnnText* { return WinAnnWWV::IfOpen(); }, &WinAnnWWV::AddText, "WinAnnWWV",
         "WinWWVFontSize", "WWV Spots"},
        {[]() -> WinAnnText* { return &WinAnnAnn::Get(); },
         []() -> WinAnnText* { return WinAnnAnn::IfOpen(); }, &WinAnnAnn::AddText, "WinAnnAnn",
         "WinAnnFontSize", "Announcements"},
    };
    for (const Twin& t : twins) {
        // A routed line opens the closed window.
        ASSERT_EQ(t.ifOpen(), nullptr);
        t.add(QString::fromUtf8("To ALL de DL2XYZ: Grüße\n"));
        t.add(QStringLiteral("second\n"));
        WinAnnText* w = t.ifOpen();
        ASSERT_NE(w, nullptr) << t.key;
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(t.title));
        EXPECT_EQ(w->EditOut->toPlainText(), QString::fromUtf8("To ALL de DL2XYZ: Grüße\nsecond\n"));
        EXPECT_TRUE(w->EditOut->isReadOnly());
        // The first twin has stored 16 by the time the second opens, so 12 here also shows that
        // the font sizes do not share a key.
        EXPECT_EQ(w->EditOut->font().pixelSize(), 12);
        EXPECT_EQ(w->EditOut->palette().color(QPalette::Base), QColor(0x102030));
        EXPECT_EQ(w->EditOut->palette().color(QPalette::Text), QColor(0xA0B0C0));
        // Hidden, it stays open and keeps receiving.
        ASSERT_TRUE(w->menuAction(QStringLiteral("WindowsHide"), -1));
        t.add(QStringLiteral("third\n"));
        EXPECT_EQ(t.ifOpen(), w);
        EXPECT_TRUE(w->EditOut->toPlainText().endsWith(QStringLiteral("third\n")));
        ASSERT_TRUE(w->menuAction(QStringLiteral("WindowResetPosition"), -1));
        EXPECT_EQ(w->pos(), QPoint(20, 50));
        QFont f = w->EditOut->font();
        f.setPixelSize(16);
        w->EditOut->setFont(f);
        w->resize(500, 300);
        ASSERT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), -1));
        // The wait runs the event loop until the window is gone; the settings are read only after
        // that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.ifOpen() == nullptr; }));
        plist prefs(prefsPath());
        EXPECT_EQ(prefs.root->GetInteger(QString::fromLatin1(t.sizeKey), 0), 16);
        EXPECT_EQ(prefs.root->child(QString::fromLatin1(t.key))
                      ->child(QStringLiteral("WindowPos"))
                      ->GetInteger(QStringLiteral("width"), 0),
                  500);
        // Opened again: the stored size and bounds, and no text.
        WinAnnText* again = t.open();
        EXPECT_EQ(again->EditOut->font().pixelSize(), 16);
        EXPECT_EQ(again->width(), 500);
        EXPECT_TRUE(again->EditOut->toPlainText().isEmpty());
    }
}

TEST_F(WinAnnTextTest, TextKeepsTheNewestLinesAndTheMenuOpensIt) {
    Windows::Show(QStringLiteral("WinAnnWWV"));
    WinAnnWWV* w = WinAnnWWV::IfOpen();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < WinAnnText::kLines + 50; ++i)
        WinAnnWWV::AddText(QStringLiteral("WWV de W0MU <%1>: SFI=150\n").arg(i));
    EXPECT_LE(w->EditOut->document()->blockCount(), WinAnnText::kLines);
    // The loop's last index is kLines + 49, so that line must have survived. The angle brackets
    // make the match exact: "<0>" is not found inside "<10>" or "<100>".
    EXPECT_TRUE(w->EditOut->toPlainText().contains(QStringLiteral("<%1>").arg(WinAnnText::kLines + 49)));
    EXPECT_FALSE(w->EditOut->toPlainText().contains(QStringLiteral("<0>")));
    EXPECT_TRUE(w->hasMenuHandler(QStringLiteral("WindowProperties")));
}

} // namespace
