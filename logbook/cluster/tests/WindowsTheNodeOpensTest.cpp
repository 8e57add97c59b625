// The windows a node's lines open by themselves, on a real X display with a window manager (the
// offscreen platform activates every window it shows, so only there does a window take the
// keyboard the way a desktop gives it): the operator types on in the main window's call field.
#include "logbook/cluster/tests/ClusterWindowTest.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/OutputArea.h"
#include "logbook/app/App.h"
#include "logbook/cluster/WinAnnCall.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinAnnText.h"
#include "logbook/cluster/WinTalk.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

namespace {

class WindowsTheNodeOpens : public ClusterWindowTest {
protected:
    // The windows shown now that are not the main window or the terminal.
    std::vector<QWidget*> opened(const WinTerminal* t) const {
        std::vector<QWidget*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != w.get() && top != t && top->isWindow() &&
                !top->inherits("QMenu") && top->windowType() != Qt::ToolTip)
                out.push_back(top);
        return out;
    }
};

// Each line that opens a window (the start-up show-DX reply and a live spot open DX Spots on the
// page last used, the list of all spots; a WWV line and an announcement their windows and DX
// Spots; a talk the talk window; a spot of a watched call that call's window): it comes up beside
// the main window, whose call field keeps the keyboard: what the operator types lands there, and
// no spot is taken into the form or logged.
TEST_F(WindowsTheNodeOpens, KeepTheKeyboardInTheMainWindowsCallField) {
    if (XDisplay::RunTestThere()) return;
    ASSERT_TRUE(loadCountryData());
    logCheckQSOs();
    settings(true);
    {
        plist p(prefsPath());
        p.root->SetInteger("WinDXViewType", 1);
        p.root->child("AnnCalls")->SetString("0", QStringLiteral("VK0EK"));
        p.Save();
    }
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50")) << "the first log-in's start-up command, unanswered";
    node.setReply("sh/dx",
                  {TelnetNode::showDxLine(14021.0, "JA1YAA", "28-Dec-2026", "2130Z", "CW", "K1ABC")});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The shown window's first paint read the own call from the settings.
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    const qint64 logged = DBModul::CountQSOs();

    struct Case {
        const char* what;
        std::function<void()> trigger;
        std::function<bool()> up; // the windows the line opens are there
    };
    const auto dx = [] { return WinAnnDx::IfOpen() != nullptr; };
    const Case cases[] = {
        {"the show-DX reply after a new log-in",
         [&] {
             t->PushConnect->click();
             ASSERT_TRUE(WindowDriver::waitUntil([&] { return !connected(t); })) << "the link ended";
             t->PushConnect->click();
         },
         dx},
        {"a spot", [&] { node.push(TelnetNode::spotLine("SQ5AM", 14021.0, "JA1YAA", "", "1117Z")); }, dx},
        {"a WWV line", [&] { node.push(TelnetNode::wwvLine("W0MU", "SFI=150, A=5, K=1, No Storms")); },
         [] { return WinAnnWWV::IfOpen() && WinAnnDx::IfOpen(); }},
        {"an announcement", [&] { node.push(TelnetNode::announcement("DL0XX", "10m contest this weekend")); },
         [] { return WinAnnAnn::IfOpen() && WinAnnDx::IfOpen(); }},
        {"a talk", [&] { node.push(TelnetNode::talkLine("DL1ABC", "OH2BH", "are you there")); },
         [] { return WinTalk::IfOpen() != nullptr; }},
        {"a spot of a watched call",
         [&] { node.push(TelnetNode::spotLine("SQ5AM", 14023.0, "VK0EK", "", "1118Z")); },
         [] { return !WinAnnCall::Open().empty() && WinAnnCall::Open().front()->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << "the main window active";
        WindowDriver drive(w.get());
        ASSERT_TRUE(drive.replace(QStringLiteral("EditCall"), QStringLiteral("DL1AB")));
        ASSERT_EQ(QApplication::focusWidget(), field("EditCall"));

        c.trigger();
        ASSERT_TRUE(WindowDriver::waitUntil(c.up, 10000))
            << "the line's windows open; the terminal shows " << t->EditIn->toPlainText().toStdString();
        const std::vector<QWidget*> windows = opened(t);
        ASSERT_FALSE(windows.empty());
        for (QWidget* win : windows)
            ASSERT_TRUE(QTest::qWaitForWindowExposed(win))
                << win->objectName().toStdString() << " on the screen";
        // What the window manager did at the mapping has reached the program.
        ASSERT_TRUE(XDisplay::Sync());
        for (QWidget* win : windows)
            EXPECT_FALSE(win->isActiveWindow()) << win->objectName().toStdString() << " took the keyboard";
        EXPECT_EQ(QApplication::activeWindow(), w.get());

        ASSERT_TRUE(WindowDriver::typeAtKeyboard(QStringLiteral("C")));
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] { return field("EditCall")->text() == QLatin1String("DL1ABC"); }, 2000))
            << "the call field holds " << field("EditCall")->text().toStdString();
        EXPECT_EQ(DBModul::CountQSOs(), logged) << "nothing logged";

        for (QWidget* win : windows)
            win->close();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return opened(t).empty() && !c.up(); }))
            << "the line's windows closed";
    }
}

} // namespace
