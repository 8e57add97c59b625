// The packet-radio terminal window with a TNC on a pseudo-terminal: opening and its refusals, the
// start-up commands and line speed, channels, typing, the command dialog, closing, reading and a
// lost port.
#include "logbook/cluster/WinTNC.h"

#include "common/ui/FormControls.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinDxMacro.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/WindowDriver.h"
#include <QTest>
#include "logbook/online/confirmations/ConfirmationFrame.h"
#include "logbook/settings/WinAppearance.h"
#include "logbook/settings/WinColors.h"
#include "common/ui/FormControls.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/widgets/SmartSplitter.h"
#include "testing/FakeTnc.h"

#include <QComboBox>

#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QTabBar>
#include <QTimeZone>

namespace {

// Drives the packet terminal against a fake TNC on the other end of a pseudo-terminal and compares
// what the fake received with what the window shows. A test writes the port to the settings file,
// opens the window, lets the five start-up commands arrive and clears them, so that later counts
// start from zero. Received items carry a command flag, a channel and a text. The settings file,
// the App's flags and the notifier are shared with the window, so they have to be set before the
// step that reads them. Arriving data is handled in the event loop, which is why most checks on it
// wait.
class WinTNCTest : public ClusterWindowTest {
protected:
    // Held by pointer so that a test can destroy it to lose the port. Otherwise it lives until
    // after TearDown, so the window is gone before its port is.
    std::unique_ptr<FakeTnc> tnc = std::make_unique<FakeTnc>();

    // The main window counts as open from the start, because the terminal reads nothing from the
    // port while WinMainIsOpen is false.
    void SetUp() override {
        ClusterWindowTest::SetUp();
        app->WinMainIsOpen = true;
        ASSERT_TRUE(tnc->isOpen());
    }
    // The window is deleted before the base class takes down what it uses. If a test has already
    // closed it, IfOpen() is null and the delete does nothing.
    void TearDown() override {
        delete WinTNC::IfOpen();
        ClusterWindowTest::TearDown();
    }

    // Changes only what it is given: a null port leaves the TNCPort key as it is, or missing, and
    // a negative baud does the same for TNCBaud. The baud is an index into the speed table, not a
    // speed.
    void tncSettings(const QString& port, int baud = -1) {
        plist p(prefsPath());
        if (!port.isNull()) p.root->SetString("TNCPort", port);
        if (baud >= 0) p.root->SetInteger("TNCBaud", baud);
        p.Save();
    }
    // Opened on the pty; the five start-up commands are taken.
    WinTNC* openOnPty() {
        // The port has to be in the file before Show(), which reads it on opening. A null result
        // means that the window refused or that the commands did not arrive, so callers assert on
        // it.
        tncSettings(tnc->slavePath());
        WinTNC* t = WinTNC::Show();
        if (!t || !tnc->waitForItems(5)) return nullptr;
        tnc->clear();
        return t;
    }
    // The marker for a file that cannot be opened differs from the empty bytes of an empty file,
    // so a before-and-after comparison also notices a file that was created or removed.
    QByteArray settingsBytes() const {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // Clicks the middle of the tab itself, so the channel changes by the operator's route with the
    // commands that belong to it.
    static void clickTab(WinTNC* t, int page) {
        QTabBar* bar = t->TabChannel->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }
};

// Each case starts from a removed settings file, since a port left by the case before would hide
// the missing key. A missing key and the stored text "no tnc" must end in the same message.
TEST_F(WinTNCTest, RefusedStartUpsShowTheirMessageCloseAndSendNothing) {
    struct Case {
        const char* name;
        QString port; // null: the key is missing
        QString message;
    };
    const QList<Case> cases = {
        {"key missing", QString(), QStringLiteral("No TNC Port Selected!")},
        {"no tnc", QStringLiteral("no tnc"), QStringLiteral("No TNC Port Selected!")},
        {"a vanished path", QStringLiteral("/dev/pts/99999"), QStringLiteral("Can't find port for TNC: /dev/pts/99999")},
        {"no serial port", QStringLiteral("/dev/null"), QStringLiteral("Can't open TNC Port!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefsPath());
        tncSettings(c.port);
        // Messages and beeps add up over the loop, so they are cleared for each case; the checks
        // below then ask for exactly one of each.
        s.notifier.clear();
        EXPECT_EQ(WinTNC::Show(), nullptr);
        // Handles what the failed start-up has posted before asking whether the window is gone.
        QCoreApplication::processEvents();
        EXPECT_EQ(WinTNC::IfOpen(), nullptr);
        EXPECT_FALSE(app->WinTNCIsOpen);
        EXPECT_EQ(s.notifier.messages, QStringList{c.message});
        EXPECT_EQ(s.notifier.beeps, 1);
        // A failed start-up still stores the bounds and sizes it restored.
        plist p(prefsPath());
        EXPECT_EQ(p.root->child("WinTNC")->child("WindowPos")->GetInteger("width", 0), 660);
    }
    // None of the cases names the fake's own port. After collecting what may have arrived, both
    // the parsed items and the raw buffer have to be empty, so that even an incomplete item would
    // show.
    tnc->pty().drain();
    EXPECT_TRUE(tnc->items().isEmpty());
    EXPECT_TRUE(tnc->pty().buffered().isEmpty());
}

// Unlike a refused port, a missing log stops the opening before anything is stored. The file is
// therefore compared byte for byte with its content from before the log was closed.
TEST_F(WinTNCTest, WithoutALogNoWindowAndTheSettingsFileIsUnchanged) {
    tncSettings(tnc->slavePath());
    const QByteArray before = settingsBytes();
    DBModul::Reset();
    EXPECT_EQ(WinTNC::Show(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.notifier.messages, QStringList{QStringLiteral("There is no open Log file!")});
    EXPECT_FALSE(app->WinTNCIsOpen);
    EXPECT_EQ(settingsBytes(), before);
    tnc->pty().drain();
    EXPECT_TRUE(tnc->pty().buffered().isEmpty());
}

TEST_F(WinTNCTest, StartUpSendsFiveCommandsInUtcAtTheStoredSpeed) {
    // Local 00:30:15 on 1 January 2010, one hour ahead of UTC.
    s.fixClock(QDateTime(QDate(2010, 1, 1), QTime(0, 30, 15), QTimeZone(3600)));
    // The offset is in minutes and is taken off the local time: 00:30:15 on 1 January less 60
    // minutes gives 23:30:15 on 31 December 2009, so the date command has to go back a day and a
    // year as well.
    MainWindowKit::SetUTCOffset(*w, 60);
    tncSettings(tnc->slavePath());
    WinTNC* t = WinTNC::Show();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tnc->waitForItems(5));
    EXPECT_EQ(tnc->commands(), (QList<QByteArray>{"I DL1ABC", "K 31.12.09", "K 23:30:15", "Y 4", "M UISC"}));
    // commands() lists the commands only; the total of five shows that no data line was sent along
    // with them.
    EXPECT_EQ(tnc->items().size(), 5);
    EXPECT_TRUE(t->TNCOkay);
    EXPECT_TRUE(app->WinTNCIsOpen);
    EXPECT_EQ(tnc->lineSpeed(), 3600);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("TNC Terminal"));
    // The 440 is the height below the menu bar, whose own height is added because it depends on
    // the style.
    EXPECT_EQ(t->size(), QSize(660, 440 + t->menuBar()->sizeHint().height()));

    // The speeds by their stored index; one outside the table takes 3600.
    for (const auto& [index, baud] : {std::pair{13, 57600}, {0, 300}, {99, 3600}, {-1, 3600}}) {
        SCOPED_TRACE(index);
        // The speed is looked up when the window opens, so each index needs a closed window, a new
        // setting and a fresh Show().
        WinTNC::IfOpen()->close();
        tncSettings(tnc->slavePath(), index);
        ASSERT_NE(WinTNC::Show(), nullptr);
        EXPECT_EQ(tnc->lineSpeed(), baud);
    }
}

// Stored numbers and array positions do not always agree: CheckMode_0 ends up in ShowMode[1] and
// CheckCont_6 in ShowCont[7], while CheckBand_0 stays at ShowBand[0]. Switches without a key keep
// their defaults, which are on for modes, bands and continents and off for NeverWkd, LoTWonly and
// NewOnesOnly.
TEST_F(WinTNCTest, OpeningReadsTheFiltersAndSwitchesWithTheirDefaults) {
    {
        plist p(prefsPath());
        p.root->SetBoolean("CheckMode_0", false);
        p.root->SetBoolean("CheckBand_0", false);
        p.root->SetBoolean("CheckCont_6", false);
        p.root->SetInteger("WinTNCFontSize_3", 15);
        p.root->child("AnnCalls")->SetString("0", "K1ABC");
        p.root->child("AnnCalls")->SetString("1", "DL*");
        p.root->child("AnnCalls")->SetString("3", "never read");
        p.Save();
    }
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->ShowMode[1]);
    EXPECT_TRUE(t->ShowMode[0] && t->ShowMode[2] && t->ShowMode[3]);
    EXPECT_FALSE(t->ShowBand[0]);
    EXPECT_TRUE(t->ShowBand[12]);
    EXPECT_FALSE(t->ShowCont[7]);
    EXPECT_TRUE(t->ShowCont[0] && t->ShowDXCont[0]);
    EXPECT_TRUE(t->ShowDX && t->ShowAnn && t->ShowWWV);
    EXPECT_EQ(t->volume, 127);
    EXPECT_FALSE(t->NeverWkd || t->LoTWonly || t->NewOnesOnly);
    // The list has three places whatever is stored: key 2 is missing and gives an empty text, and
    // key 3 is ignored.
    EXPECT_EQ(t->AnnCalls, (QStringList{"K1ABC", "DL*", ""}));
    EXPECT_EQ(t->EditIn(3)->font().pixelSize(), 15);
    EXPECT_EQ(t->EditIn(0)->font().pixelSize(), 12);
}

TEST_F(WinTNCTest, TabsSwitchTheChannelAndTypedLinesGoAsData) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    clickTab(t, 2);
    ASSERT_TRUE(tnc->waitForItems(2));
    // A tab change sends two commands, the channel and then an M command that depends on it: "M N"
    // for channel 2 here, "M UISC" on the way back to channel 0 at the end.
    EXPECT_EQ(tnc->commands(), (QList<QByteArray>{"S 2", "M N"}));
    EXPECT_EQ(t->index, 2);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return t->EditOut(2)->hasFocus(); }));

    QPlainTextEdit* out = t->EditOut(2);
    tnc->clear();
    QTest::keyClick(out, Qt::Key_Return); // an empty area: a lone CR and its first line break
    QTest::keyClicks(out, "C DB0XYZ");
    QTest::keyClick(out, Qt::Key_Return);
    QTest::keyClicks(out, "SH/DX");
    QTest::keyClick(out, Qt::Key_Enter); // the line, then a line break at the end, caret after it
    ASSERT_TRUE(tnc->waitForItems(3));
    // One item for each of the three Return or Enter presses, without the line break. The false
    // flag marks data, so even "C DB0XYZ", which the command dialog would send as a command, goes
    // out as plain text on channel 2.
    EXPECT_EQ(tnc->items(), (QList<FakeTnc::Item>{{false, 2, ""}, {false, 2, "C DB0XYZ"}, {false, 2, "SH/DX"}}));
    EXPECT_EQ(out->toPlainText(), QStringLiteral("\nC DB0XYZ\nSH/DX\n"));
    EXPECT_EQ(out->textCursor().position(), out->toPlainText().size());

    // Return on an earlier line sends its text before the caret and moves one place on.
    QTextCursor c = out->textCursor();
    // Position 0 is the leading line break and "C DB" fills 1 to 4, so 5 lies before the "0". Only
    // the four characters before the caret are sent, the text stays unchanged and the caret moves
    // to 6.
    c.setPosition(5); // "C DB|0XYZ"
    out->setTextCursor(c);
    tnc->clear();
    QTest::keyClick(out, Qt::Key_Return);
    ASSERT_TRUE(tnc->waitForItems(1));
    EXPECT_EQ(tnc->items().first().text, "C DB");
    EXPECT_EQ(out->toPlainText(), QStringLiteral("\nC DB0XYZ\nSH/DX\n"));
    EXPECT_EQ(out->textCursor().position(), 6);

    tnc->clear();
    clickTab(t, 0);
    ASSERT_TRUE(tnc->waitForItems(2));
    EXPECT_EQ(tnc->commands(), (QList<QByteArray>{"S 0", "M UISC"}));
}

// The dialog's modality depends on where Escape was pressed: from the output area it is non-modal,
// from the window itself window-modal. In each round the test waits until the old dialog is gone,
// because dialogOf() finds it as a child of the window and could otherwise return the previous
// one.
TEST_F(WinTNCTest, TheCommandDialogSendsOneEscCommand) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    auto dialog = [] { return qApp->findChild<WinTNCCmd*>(); };
    auto dialogOf = [t] { return t->findChild<WinTNCCmd*>(); };
    QTest::keyClick(t->EditOut(0), Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return dialogOf() != nullptr; }));
    WinTNCCmd* d = dialogOf();
    EXPECT_EQ(d->windowModality(), Qt::NonModal);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Press Escape to Cancel"));
    EXPECT_EQ(d->size(), QSize(400, 125));
    // The Escape that opened the dialog must not leave a character in the area, since that would
    // go out with the next line.
    EXPECT_TRUE(t->EditOut(0)->toPlainText().isEmpty());
    QTest::keyClicks(d->Editout, "C DB0XYZ");
    QTest::keyClick(d->Editout, Qt::Key_Return);
    ASSERT_TRUE(tnc->waitForItems(1));
    // The true flag marks a command; it carries channel 0, the one selected since opening.
    EXPECT_EQ(tnc->items(), (QList<FakeTnc::Item>{{true, 0, "C DB0XYZ"}}));
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return dialogOf() == nullptr; }));

    // Escape in the dialog, and Send with nothing typed: closed, nothing sent.
    t->ShowCommandDialog(false);
    ASSERT_NE(dialogOf(), nullptr);
    // Something is typed first, so that Escape has a text to discard.
    QTest::keyClicks(dialogOf()->Editout, "D");
    QTest::keyClick(dialogOf()->Editout, Qt::Key_Escape);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return dialogOf() == nullptr; }));
    t->ShowCommandDialog(false);
    QTest::mouseClick(dialogOf()->PushSend, Qt::LeftButton);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return dialogOf() == nullptr; }));

    // Escape that reaches the window opens it window-modal.
    QTest::keyClick(t, Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return dialogOf() != nullptr; }));
    EXPECT_EQ(dialogOf()->windowModality(), Qt::WindowModal);
    dialogOf()->close();
    Q_UNUSED(dialog);
    // The fake was not cleared after the first command, so a count still at 1 covers all the later
    // dialogs together.
    tnc->pty().drain();
    EXPECT_EQ(tnc->items().size(), 1);
}

TEST_F(WinTNCTest, ClosingResetsTheTncAndStoresBoundsAndSizes) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    QFont f = t->EditIn(1)->font();
    f.setPixelSize(16);
    t->EditIn(1)->setFont(f);
    // Moved away first, so that the reset to (20, 50) is a real change. The stored top of 50
    // further down comes from this position.
    t->move(120, 140);
    EXPECT_TRUE(t->menuAction(QStringLiteral("WindowResetPosition"), 0));
    EXPECT_EQ(t->pos(), QPoint(20, 50));
    t->close();
    ASSERT_TRUE(tnc->waitForItems(2));
    // Closing goes back to channel 0 and sends "M N" there, not the "M UISC" that selecting the
    // tab of channel 0 sends.
    EXPECT_EQ(tnc->commands(), (QList<QByteArray>{"S 0", "M N"}));
    EXPECT_FALSE(app->WinTNCIsOpen);
    EXPECT_EQ(WinTNC::IfOpen(), nullptr);
    plist p(prefsPath());
    EXPECT_EQ(p.root->GetInteger("WinTNCFontSize_1", 0), 16);
    // Sizes are stored for untouched tabs too: tab 4 writes its default of 12.
    EXPECT_EQ(p.root->GetInteger("WinTNCFontSize_4", 0), 12);
    EXPECT_EQ(p.root->child("WinTNC")->child("WindowPos")->GetInteger("top", 0), 50);
    // The next opening restores the size.
    WinTNC* again = openOnPty();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->EditIn(1)->font().pixelSize(), 16);
}

TEST_F(WinTNCTest, TheAppearanceWindowSizesTheShownTabAndTheWindowStoresIt) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    clickTab(t, 3);
    // The appearance window works on the area of the tab in front, so the test depends on tab 3
    // being shown before the menu item is chosen.
    ASSERT_EQ(t->TabChannel->currentPage(), 3);
    EXPECT_TRUE(t->menuAction(QStringLiteral("WindowProperties"), 0));
    WinAppearance::Window* d = WinAppearance::Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->PopFontStyle->isEnabled()) << "the packet terminal has no highlight style";
    WindowDriver drive(d);
    ASSERT_TRUE(drive.select("PopFontSize", "16"));
    ASSERT_TRUE(drive.click("PushOkay"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinAppearance::Dialog() == nullptr; }));
    EXPECT_EQ(t->EditIn(3)->font().pixelSize(), 16);
    // A neighbouring tab keeps 12, so the new size went to one area and not to all of them.
    EXPECT_EQ(t->EditIn(2)->font().pixelSize(), 12);
    t->close();
    plist p(prefsPath());
    EXPECT_EQ(p.root->GetInteger("WinTNCFontSize_3", 0), 16);
    EXPECT_EQ(p.root->GetInteger("WinTNCFontSize_0", 0), 12);
}

TEST_F(WinTNCTest, TheColourEditorsSaveHandsItTheSpotColours) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    WinColors& c = WinColors::Show();
    // Queued before the click, because the click asks for a colour and takes its answer from this
    // list.
    s.notifier.colours.push_back(0x123456);
    QTest::mouseClick(c.Rect[23], Qt::LeftButton, {}, QPoint(50, 12));
    c.PushSave_Action();
    EXPECT_EQ(t->red, QColor(0x123456));
    EXPECT_TRUE(WinTerminal::Open().isEmpty()) << "no telnet window is opened for it";
}

TEST_F(WinTNCTest, ReadingTitlesShowsCp1252AndHoldsLinesWhileBusy) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tnc->send("cmd:Link state is: CONNECTED to DB0XYZ\r\n"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == QStringLiteral("CONNECTED to DB0XYZ"); }));
    ASSERT_TRUE(tnc->send("*** DISCONNECTED\r"));
    // The two titles are formed differently: a link report gives the text after "Link state is: ",
    // while a disconnect gives the fixed word "Disconnected".
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == QStringLiteral("Disconnected"); }));
    // A link report cut over two reads titles the window all the same.
    ASSERT_TRUE(tnc->sendSplit("cmd:Link state is: CONNECTED to DB0ABC\r\n", {9}));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == QStringLiteral("CONNECTED to DB0ABC"); }));
    // The cuts fall after "cmd:Link " (9 bytes) and after "cmd:Link state is: DISC" (23), the
    // second one inside the word itself. The title must come from the joined line, not from a
    // single read.
    ASSERT_TRUE(tnc->sendSplit("cmd:Link state is: DISCONNECTED\r\n", {9, 23}));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == QStringLiteral("Disconnected"); }))
        << t->windowTitle().toStdString();

    // Shown as Windows Latin-1, analysed as the bytes came: the first bulletin, once the DX spot
    // window it goes to is built.
    ASSERT_TRUE(tnc->send("WWV de W0MU <18Z> : SFI=150 \x80 A=5\r"));
    // Byte 0x80 is the euro sign in Windows-1252, so the area shows U+20AC. The bulletin text
    // checked next keeps the same byte as character 0x80, undecoded.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn(0)->toPlainText().contains(u'\u20AC'); }));
    EXPECT_TRUE(WindowDriver::waitUntil([] {
        return WinAnnDx::Exists() && WinAnnDx::Get().TextWWV.contains(QChar(0x80));
    })) << "the bulletin in the DX spot window's WWV page";

    // Busy: nothing read; the confirmation import's end reads it.
    app->DoNotUseDB = true;
    ASSERT_TRUE(tnc->send("WWV de W0MU <21Z> : SFI=151\r"));
    // Gives the bytes time to arrive; without the pause the check that nothing was shown would
    // pass simply because it came too early.
    QTest::qWait(50);
    EXPECT_FALSE(t->EditIn(0)->toPlainText().contains(QStringLiteral("SFI=151")));
    app->DoNotUseDB = false;
    ConfirmationFrame::ReadHeldBack();
    // Checked without waiting: the held-back line has to be in both windows by the time
    // ReadHeldBack() returns.
    EXPECT_TRUE(t->EditIn(0)->toPlainText().contains(QStringLiteral("SFI=151")));
    EXPECT_TRUE(WinAnnDx::Get().TextWWV.contains(QStringLiteral("SFI=151")));

    // The selected channel's area takes what is shown.
    clickTab(t, 3);
    ASSERT_TRUE(tnc->send("hello on three\r"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn(3)->toPlainText().contains(QStringLiteral("hello")); }));
    EXPECT_FALSE(t->EditIn(0)->toPlainText().contains(QStringLiteral("hello")));
}

// Data that arrives while the main window is closed is left unread but not lost. The next arrival
// after it is open again brings in both lines in their order, and each carriage return becomes one
// line break.
TEST_F(WinTNCTest, NothingIsReadWhileTheMainWindowIsClosed) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    app->WinMainIsOpen = false;
    ASSERT_TRUE(tnc->send("first line\r"));
    QTest::qWait(50);
    EXPECT_TRUE(t->EditIn(0)->toPlainText().isEmpty());
    app->WinMainIsOpen = true;
    ASSERT_TRUE(tnc->send("second line\r"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn(0)->toPlainText().contains(QStringLiteral("second")); }));
    EXPECT_EQ(t->EditIn(0)->toPlainText(), QStringLiteral("first line\nsecond line\n"));
}

// Tests the two limits on bare output areas, without a window or a TNC: the monitor is cut by
// characters, a channel by lines.
TEST(TncOutputAreas, KeepTheirNewestTextAndFollowUnlessScrolledUp) {
    OutputArea monitor;
    monitor.setCharacterCap(WinTNC::kMonitorCharacters);
    monitor.resize(300, 100);
    for (int i = 0; i < 600; ++i)
        monitor.append(QStringLiteral("line %1 of the monitor\n").arg(i, 3, 10, QChar(u'0')));
    EXPECT_EQ(monitor.document()->characterCount() - 1, WinTNC::kMonitorCharacters);
    EXPECT_TRUE(monitor.toPlainText().endsWith(QStringLiteral("line 599 of the monitor\n")));
    QScrollBar* bar = monitor.verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // Scrolled up, the view stays where the operator put it.
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();
    // The area is already full, so this line also pushes old text out at the top; the scroll
    // position has to survive both.
    monitor.append(QStringLiteral("one more\n"));
    EXPECT_EQ(bar->value(), kept);

    OutputArea channel;
    channel.setLineCap(WinTNC::kChannelLines);
    for (int i = 0; i < WinTNC::kChannelLines + 50; ++i)
        channel.append(QStringLiteral("%1\n").arg(i));
    EXPECT_LE(channel.document()->blockCount(), WinTNC::kChannelLines);
    // The line break in front makes this match a whole line and not the end of a longer number.
    EXPECT_TRUE(channel.toPlainText().contains(QStringLiteral("\n%1\n").arg(WinTNC::kChannelLines + 49)));
    EXPECT_FALSE(channel.toPlainText().startsWith(QStringLiteral("0\n")));
}

TEST_F(WinTNCTest, AnnouncementsAndBulletinsPassOnceToTheirWindows) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    t->ShowWWV = false;
    const QByteArray wwv = "WWV de W0MU <18Z> : SFI=150, A=5, K=1, No Storms -> No Storms\r";
    const QByteArray ann = "To ALL de DL1XYZ: contest on sunday wwv de nobody\r";
    // The bulletin goes out twice and must be kept once. The announcement comes last, so once it
    // has shown up both bulletins have been handled and the counts below are final.
    ASSERT_TRUE(tnc->send(wwv + wwv + ann));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return WinAnnDx::Get().TextAnn.contains(QStringLiteral("contest")); }));
    EXPECT_EQ(WinAnnDx::Get().TextWWV.count(QStringLiteral("SFI=150")), 1);
    // Switched off: the bulletin still enters its history and the DX announcement window's page.
    EXPECT_EQ(t->WWVmsgHistory.lines().size(), 2); // the bulletin, and the announcement naming "wwv de "
    EXPECT_EQ(t->AnnMsgHistory.lines().size(), 1);
}

TEST_F(WinTNCTest, ALostPortClosesWithOneMessage) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    // Copied now, because the fake is destroyed on the next line and the expected message names
    // its path.
    const QString path = tnc->slavePath();
    tnc.reset();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !t->TNCOkay; }));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(t->TNC->isOpen());
    // Leaves time for a repeated error from the dead port; the comparison with a one-entry list
    // then fails on a second message.
    QTest::qWait(50);
    EXPECT_EQ(s.notifier.messages, QStringList{QStringLiteral("TNC Port lost: ") + path});
    EXPECT_EQ(s.notifier.notices, s.notifier.messages) << "a port's event: a notice";
    // Closing then sends nothing and does not fail.
    t->close();
    EXPECT_FALSE(app->WinTNCIsOpen);
}

// The terminal stays open throughout: saving the settings has to change its filters directly,
// without a new opening. Band 4 is checked beside band 5 to catch a shift by one between the
// control's number and the array.
TEST_F(WinTNCTest, TheSettingsWindowsSaveWritesIntoTheOpenWindow) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    MainWindowKit::SetOwnLocator(*w, QStringLiteral("JO62QM"));
    WinConfig* c = WinConfig::Open();
    ASSERT_NE(c, nullptr);
    WinConfigControls::setChecked(c->findControl(QStringLiteral("CheckBand"), 5), false);
    WinConfigControls::setChecked(c->findControl(QStringLiteral("CheckNeverWkd")), true);
    WinConfigControls::setChecked(c->findControl(QStringLiteral("CheckLoTWonly")), true);
    c->PushSave_Action();
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
    EXPECT_FALSE(t->ShowBand[5]);
    EXPECT_TRUE(t->ShowBand[4]);
    EXPECT_TRUE(t->NeverWkd);
    EXPECT_TRUE(t->LoTWonly);
}

TEST_F(WinTNCTest, EachTabsSplitterTradesHeightBetweenItsAreas) {
    WinTNC* t = openOnPty();
    ASSERT_NE(t, nullptr);
    // This local s hides the fixture's session of the same name for the rest of the test.
    SmartSplitter* s = t->Splitter(0);
    const int outBefore = t->EditOut(0)->height(), inBefore = t->EditIn(0)->height();
    const QPoint at(s->width() / 2, s->height() / 2);
    QTest::mousePress(s, Qt::LeftButton, {}, at);
    QTest::mouseMove(s, at + QPoint(0, 40));
    QTest::mouseRelease(s, Qt::LeftButton, {}, at + QPoint(0, 40));
    // Dragging down enlarges the output area, which lies above the splitter, at the cost of the
    // input area. The checks ask for the direction and an unchanged sum, not for exactly 40
    // pixels.
    EXPECT_GT(t->EditOut(0)->height(), outBefore);
    EXPECT_LT(t->EditIn(0)->height(), inBefore);
    EXPECT_EQ(t->EditOut(0)->height() + t->EditIn(0)->height(), outBefore + inBefore);
    // A taller window gives the input area the height; it keeps its distance to the tab's bottom.
    QWidget* page = t->TabChannel->page(0);
    const int gap = page->height() - t->EditIn(0)->geometry().bottom();
    const int out = t->EditOut(0)->height(), in = t->EditIn(0)->height();
    t->resize(t->width(), t->height() + 100);
    // Lets the new layout take effect before the geometry is read. The 100 extra pixels then
    // belong to the input area alone.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->height() - t->EditIn(0)->geometry().bottom(), gap);
    EXPECT_EQ(t->EditIn(0)->height(), in + 100);
    EXPECT_EQ(t->EditOut(0)->height(), out);
}

TEST_F(WinTNCTest, TheWindowMenuAndTheWindowsRegistryReachIt) {
    tncSettings(tnc->slavePath());
    Windows::Show(QStringLiteral("WinTNC"));
    ASSERT_NE(WinTNC::IfOpen(), nullptr);
    EXPECT_TRUE(Windows::IsOpen(QStringLiteral("WinTNC")));
    EXPECT_TRUE(WinTNC::IfOpen()->menuAction(QStringLiteral("WindowProperties"), 0));
    // Tab 0 is in front after opening, so its input area is the one handed to the appearance
    // window.
    EXPECT_EQ(WinAppearance::edit.data(), WinTNC::IfOpen()->EditIn(0));
    // With only the packet terminal open the macro editor is its sheet.
    ASSERT_FALSE(app->WinTerminalIsOpen);
    EXPECT_TRUE(app->menuAction(QStringLiteral("ClusterCommandEditMacros"), -1));
    ASSERT_NE(WinDxMacro::IfOpen(), nullptr);
    EXPECT_EQ(WinDxMacro::IfOpen()->parentWidget(), WinTNC::IfOpen());
    EXPECT_EQ(WinDxMacro::IfOpen()->windowModality(), Qt::WindowModal);
    // The macro editor is a child of the terminal, so it is closed before its parent.
    WinDxMacro::IfOpen()->close();
    Windows::Close(QStringLiteral("WinTNC"));
    // Closing through the registry takes effect at once; no events are run before these checks.
    EXPECT_EQ(WinTNC::IfOpen(), nullptr);
    EXPECT_FALSE(app->WinTNCIsOpen);
}

} // namespace
