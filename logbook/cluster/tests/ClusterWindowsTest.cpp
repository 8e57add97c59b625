#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/WindowDriver.h"

#include "common/platform/SMTPsecure.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinDxMacro.h"
#include "logbook/cluster/WinHelp.h"
#include "logbook/cluster/WinTalk.h"
#include "logbook/settings/WinAppearance.h"
#include "testing/SmtpPeer.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "common/ui/OutputArea.h"
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using Windowed = ClusterWindowTest;

TEST_F(Windowed, NoOpenLogNoTerminal) {
    DBModul::ClearDBase();
    EXPECT_EQ(WinTerminal::OpenDefault(), nullptr);
    EXPECT_EQ(s.notifier.messages, QStringList{"There is no open Log file!"});
    EXPECT_FALSE(app->WinTerminalIsOpen);
    EXPECT_TRUE(WinTerminal::Open().isEmpty());
}

TEST_F(Windowed, OpeningReadsTheSettingsAndClosingWritesPerIndex) {
    {
        plist p(prefsPath());
        p.root->SetString("DxText_1", "   ");
        p.root->SetString("DxCaption_1", "mine");
        p.root->SetString("DxCaption_5", "five");
        p.root->SetString("DxText_3", "sh/ann %tx");
        p.root->SetString("DxCaption_3", "ann");
        p.root->SetString("EmailTo", "  me@example.org ");
        p.root->child("AnnCalls")->SetString("0", "VP8ABC");
        p.root->SetInteger("ClusterIndex_3", 1);
        p.Save();
    }
    WinTerminal* first = WinTerminal::OpenDefault();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Terminal");
    EXPECT_TRUE(app->WinTerminalIsOpen);
    EXPECT_EQ(first->myindex, 1);
    EXPECT_EQ(first->Macro[1], "show/dx/10 %tx");
    EXPECT_EQ(first->PushDX(1)->text(), "sh/dx");
    EXPECT_EQ(first->Macro[2], "show/wwv  %tx");
    EXPECT_EQ(first->PushDX(3)->text(), "ann");
    EXPECT_TRUE(first->PushDX(3)->isEnabled());
    EXPECT_EQ(first->PushDX(5)->text(), "five");
    EXPECT_FALSE(first->PushDX(5)->isEnabled());
    EXPECT_EQ(first->eMailAddress, "me@example.org");
    EXPECT_EQ(first->AnnCalls, QStringList{"VP8ABC"});
    EXPECT_EQ(first->ClusterInitCmd, "sh/dx/50");
    EXPECT_TRUE(first->ShowDX && first->ShowBand[0] && first->ShowMode[0] && first->ShowCont[7]);
    EXPECT_EQ(first->volume, 127);

    WinTerminal* second = WinTerminal::OpenNew();
    WinTerminal* third = WinTerminal::OpenNew();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->myindex, 2);
    EXPECT_EQ(third->myindex, 3);
    third->PopCluster->addItem("extra");
    third->PopCluster->setCurrentIndex(1);
    third->close();
    first->close();
    plist p(prefsPath());
    EXPECT_EQ(p.root->GetInteger("ClusterIndex_3", -1), 1);
    EXPECT_TRUE(p.root->Exists("WinTerminal_3"));
    EXPECT_TRUE(p.root->Exists("WinTerminal"));
    EXPECT_EQ(p.root->GetInteger("WinTerminalFontSize", 0), 12);
    EXPECT_FALSE(app->WinTerminalIsOpen);
    // The lowest free number is taken again.
    WinTerminal* again = WinTerminal::OpenNew();
    EXPECT_EQ(again->myindex, 3);
}

// A terminal comes up in its place and at its size: its stored bounds, or the place a first
// opening gets, are its own when it is shown, not given to it after it was shown somewhere else.
TEST_F(Windowed, TerminalIsPlacedBeforeItIsShown) {
    {
        plist p(prefsPath());
        plistWindow stored{QStringLiteral("Terminal"), 60, 220, 720, 260};
        p.root->SetWindow(QStringLiteral("WinTerminal_3"), stored);
        stored.left = 40;
        stored.top = 180;
        p.root->SetWindow(QStringLiteral("WinTerminal_4"), stored);
        p.Save();
    }
    struct ShowWatch : QObject {
        QList<QRect> shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && qobject_cast<WinTerminal*>(o))
                shown << QRect(static_cast<QWidget*>(o)->pos(), static_cast<QWidget*>(o)->size());
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    struct Case {
        const char* how;
        std::function<WinTerminal*()> open;
        QRect bounds; // empty: the place of a first opening
    };
    plist startUp(prefsPath());
    const Case cases[] = {
        {"the default terminal's first opening", [] { return WinTerminal::OpenDefault(); }, {}},
        {"a stored terminal by the menu", [] { return WinTerminal::OpenNumbered(3); }, {60, 220, 720, 260}},
        {"a stored terminal at the start", [&] { return WinTerminal::OpenNumbered(4, startUp.root.get()); },
         {40, 180, 720, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        watch.shown.clear();
        WinTerminal* t = c.open();
        ASSERT_NE(t, nullptr);
        QTest::qWait(0);
        const QRect now(t->pos(), t->size());
        if (!c.bounds.isEmpty()) {
            EXPECT_EQ(now, c.bounds);
        }
        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.shown[0], now) << "its bounds when it was shown";
    }
    qApp->removeEventFilter(&watch);
}

TEST_F(Windowed, EditButtonShowsFromWiderThan665) {
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    t->resize(665, t->height());
    EXPECT_FALSE(t->BevelEdit->isVisibleTo(t));
    t->resize(666, t->height());
    EXPECT_TRUE(t->BevelEdit->isVisibleTo(t));
}

TEST_F(Windowed, MenuCommandsOfTheWindow) {
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->menuAction("WindowProperties", -1));
    EXPECT_EQ(WinAppearance::edit.data(), t->EditIn);
    ASSERT_NE(WinAppearance::Dialog(), nullptr);
    EXPECT_EQ(WinAppearance::Dialog()->target(), t->EditIn);
    EXPECT_TRUE(t->menuAction("WindowResetPosition", -1));
    EXPECT_EQ(t->pos(), QPoint(20, 50));
    EXPECT_TRUE(t->menuAction("WindowsHide", -1));
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(WinTerminal::Default(), t) << "hidden, still open";
    EXPECT_FALSE(t->menuAction("FileQuit", -1));
}

TEST_F(Windowed, TalkWindowSendsThroughTheDefaultTerminalAndNeverOpensOne) {
    WinTalk& talk = WinTalk::Get();
    EXPECT_TRUE(app->WinTalkIsOpen);
    EXPECT_EQ(talk.windowTitle(), "Incoming Private Talk");
    WindowDriver d(&talk);
    talk.EditCmd->setText("talk G4ABC hi");
    ASSERT_TRUE(d.key("EditCmd", Qt::Key_Return));
    EXPECT_EQ(talk.EditCmd->text(), "");
    EXPECT_TRUE(WinTerminal::Open().isEmpty()) << "no terminal is opened for the line";

    settings(true);
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(d.key("EditCmd", Qt::Key_Return));
    ASSERT_TRUE(node.waitForReceived("sh/dx/50\r\n\r\n")) << "an empty line goes as a bare CR LF";
    talk.EditCmd->setText("talk G4ABC hi");
    ASSERT_TRUE(d.key("EditCmd", Qt::Key_Return));
    ASSERT_TRUE(node.waitForReceived("talk G4ABC hi\r\n"));
    EXPECT_TRUE(talk.EditOut->toPlainText().isEmpty()) << "sent lines are not shown";

    QFont f = talk.EditOut->font();
    f.setPixelSize(14);
    talk.EditOut->setFont(f);
    talk.close();
    EXPECT_FALSE(app->WinTalkIsOpen);
    plist p(prefsPath());
    EXPECT_EQ(p.root->GetInteger("WinTalkFontSize", 0), 14);
}

TEST_F(Windowed, TalkWindowKeepsABoundedNumberOfLines) {
    WinTalk& talk = WinTalk::Get();
    for (int i = 0; i < WinTalk::kLines + 10; ++i)
        talk.AddText("DL1ABC de G4ABC: line\r");
    EXPECT_LE(talk.EditOut->document()->blockCount(), WinTalk::kLines);
}

TEST_F(Windowed, HelpWindowSizeAndPlace) {
    WinHelp& h = WinHelp::Get();
    struct Case {
        int lines;
        WinHelp::Over over;
        bool grid;
        QSize size;
    };
    const Case cases[] = {{1, WinHelp::Over::TextView, false, {555, 34}},
                          {5, WinHelp::Over::SpotLists, false, {575, 90}},
                          {2, WinHelp::Over::TextView, true, {595, 48}},
                          {2, WinHelp::Over::SpotLists, true, {615, 48}}};
    for (const Case& c : cases) {
        app->DXGrid = c.grid;
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("DX de W1AW: 14025.0 JA1XYZ %1").arg(i);
        h.Fill("JA1XYZ", lines, c.over, QPoint(300, 500));
        EXPECT_EQ(h.size(), c.size) << c.lines;
        EXPECT_EQ(h.windowTitle(), "JA1XYZ");
        EXPECT_EQ(h.x(), 350);
        EXPECT_EQ(h.y(), 530 - c.size.height());
    }
    h.Fill("JA1XYZ", {"one"}, WinHelp::Over::TextView, QPoint(10, 20));
    EXPECT_EQ(h.y(), 40) << "never above 40";
}

// Show-DX reply lines of 81 characters wrap each spotter onto a line of its own: the window is as
// high as the wrapped lines, so every listed line shows, the last spotter's too.
TEST_F(Windowed, HelpWindowHoldsItsWrappedLines) {
    for (const int count : {1, 5, 8}) {
        SCOPED_TRACE(count);
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            const QString line = QStringLiteral("14021.0  JA1YAA      28-Dec-2026 21%1Z  CW 599 tnx fer call")
                                     .arg(i, 2, 10, QLatin1Char('0'))
                                     .leftJustified(73) +
                                 QStringLiteral("<SP%1ABC>").arg(i);
            ASSERT_EQ(line.size(), 81);
            lines << line;
        }
        WinHelp::ShowOrClose("JA1YAA", lines, WinHelp::Over::SpotLists, QPoint(300, 900));
        WinHelp* h = WinHelp::IfOpen();
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
        const QLabel* text = h->StaticText1;
        ASSERT_EQ(text->width(), h->width() - 10);
        const QRect needed = text->fontMetrics().boundingRect(
            QRect(0, 0, text->width(), 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines.join(u'\n'));
        EXPECT_GE(text->height(), needed.height()) << "the wrapped lines fit";
        EXPECT_GT(needed.height(), count * text->fontMetrics().lineSpacing()) << "each line wraps";
        EXPECT_EQ(text->y() + text->height(), h->height() - 5);
    }
}

TEST_F(Windowed, MacroEditorDefaultsSaveAndCancel) {
    WinTerminal* a = WinTerminal::OpenDefault();
    WinTerminal* b = WinTerminal::OpenNew();
    ASSERT_TRUE(a && b);
    WinDxMacro* e = WinDxMacro::ShowSheet(a);
    EXPECT_EQ(e->windowModality(), Qt::WindowModal);
    EXPECT_EQ(e->EditCaption(1)->text(), "sh/dx");
    EXPECT_EQ(e->EditText(1)->text(), "sh/dx/10 %tx");
    EXPECT_EQ(e->EditCaption(2)->text(), "sh/wwv");
    EXPECT_EQ(e->EditText(2)->text(), "sh/wwv %tx");
    EXPECT_EQ(e->EditCaption(8)->text(), "Macro 8");
    EXPECT_EQ(e->EditText(8)->text(), "");
    e->PushCancel->click();
    {
        plist p(prefsPath());
        EXPECT_FALSE(p.root->Exists("DxCaption_1"));
    }

    e = WinDxMacro::ShowSheet(a);
    e->EditText(5)->setText("sh/dx %Call %tx");
    e->EditCaption(5)->setText("");
    e->EditText(6)->setText("   ");
    e->EditCaption(1)->setText("dx!");
    e->PushSave->click();
    EXPECT_EQ(WinDxMacro::IfOpen(), nullptr);
    for (WinTerminal* t : {a, b}) {
        EXPECT_EQ(t->PushDX(1)->text(), "dx!");
        EXPECT_EQ(t->Macro[5], "sh/dx %Call %tx");
        EXPECT_TRUE(t->PushDX(5)->isEnabled());
        EXPECT_EQ(t->PushDX(5)->text(), "");
        EXPECT_FALSE(t->PushDX(6)->isEnabled());
        EXPECT_FALSE(t->PushDX(8)->isEnabled());
    }
    plist p(prefsPath());
    EXPECT_EQ(p.root->GetString("DxText_6", "?"), "   ");
    EXPECT_EQ(p.root->GetString("DxText_2", "?"), "sh/wwv %tx");
    EXPECT_EQ(p.root->GetString("DxCaption_5", "?"), "");
}

// A settings file with values of other types under the macros' keys: what the operator typed is
// saved over them, the terminals take it, and the file's other keys stay.
TEST_F(Windowed, MacrosAreSavedOverKeysOfAnotherType) {
    {
        plist p(prefsPath());
        p.root->SetString("Other", "kept");
        p.root->AddChild("DxCaption_3");
        p.root->child("DxCaption_3")->SetString("stale", "x");
        p.root->SetInteger("DxText_3", 7);
        p.root->SetBoolean("DxText_4", true);
        p.Save();
    }
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    WinDxMacro* e = WinDxMacro::ShowSheet(t);
    WindowDriver d(e);
    ASSERT_TRUE(d.replace("EditCaption", "ann", 3));
    ASSERT_TRUE(d.replace("EditText", "sh/ann %tx", 3));
    ASSERT_TRUE(d.replace("EditText", "sh/qsl %tx", 4));
    ASSERT_TRUE(d.click("PushSave"));
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
    EXPECT_EQ(WinDxMacro::IfOpen(), nullptr);
    EXPECT_EQ(t->PushDX(3)->text(), "ann");
    EXPECT_EQ(t->Macro[3], "sh/ann %tx");
    EXPECT_EQ(t->Macro[4], "sh/qsl %tx");
    plist p(prefsPath());
    EXPECT_EQ(p.root->GetString("Other", ""), "kept");
    EXPECT_EQ(p.root->GetType("DxCaption_3"), "string");
    EXPECT_EQ(p.root->GetString("DxCaption_3", "?"), "ann");
    EXPECT_EQ(p.root->GetString("DxText_3", "?"), "sh/ann %tx");
    EXPECT_EQ(p.root->GetString("DxText_4", "?"), "sh/qsl %tx");
}

TEST_F(Windowed, FailedMacroSaveIsShownAndTheEditorStays) {
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    WinDxMacro* e = WinDxMacro::ShowSheet(t);
    e->EditCaption(1)->setText("new");
    // The settings file cannot be replaced: a folder stands in its place.
    QFile::remove(prefsPath());
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    EXPECT_FALSE(e->PushSave_Action());
    EXPECT_EQ(WinDxMacro::IfOpen(), e);
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].startsWith("The macros could not be saved"));
    EXPECT_EQ(t->PushDX(1)->text(), "sh/dx") << "the terminals keep what is stored";
    EXPECT_EQ(e->EditCaption(1)->text(), "new");
    QDir().rmdir(prefsPath());
}

} // namespace

namespace {

// The terminal's own mail socket reports into the DX-list window.
TEST_F(Windowed, AlertMailOutcomeInTheDxListWindow) {
    SmtpPeer peer(SmtpPeer::Options::logIn("op", "secret"));
    ASSERT_TRUE(peer.start());
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    const auto send = [&](const QString& password) {
        t->SMTPsecure_->Address = QStringLiteral("127.0.0.1");
        t->SMTPsecure_->Port = peer.port();
        t->SMTPsecure_->Username = QStringLiteral("op");
        t->SMTPsecure_->Password = password;
        t->SMTPsecure_->AddMessage({"dl1abc@example.org", {"me@example.org"}, "DX alert", "JA1XYZ 14025.0"});
        t->SMTPError = t->MailSentOkay = false;
        ASSERT_TRUE(t->SMTPsecure_->SendMail());
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !t->SMTPsecure_->IsSending(); }, 20000));
    };
    send(QStringLiteral("secret"));
    ASSERT_TRUE(peer.waitForMails(1));
    EXPECT_EQ(WinAnnDx::Get().EditOut, QStringList{QColor(0, 180, 0).name() + ":e-mail sent - okay\r"});
    EXPECT_TRUE(t->MailSentOkay);
    WinAnnDx::Get().EditOut.clear();
    send(QStringLiteral("wrong"));
    ASSERT_EQ(WinAnnDx::Get().EditOut.size(), 3);
    EXPECT_TRUE(WinAnnDx::Get().EditOut[0].contains("e-mail server error: 535"));
    EXPECT_TRUE(t->SMTPError);
}

TEST_F(Windowed, TheTalksMenuItemOpensTheTalkWindow) {
    Windows::Show(QStringLiteral("WinTalk"));
    ASSERT_NE(WinTalk::IfOpen(), nullptr);
    EXPECT_TRUE(Windows::IsOpen(QStringLiteral("WinTalk")));
    Windows::CloseAll();
    EXPECT_EQ(WinTalk::IfOpen(), nullptr);
}

} // namespace
