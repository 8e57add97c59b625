/*
 * Drives a cluster terminal against a test node and checks both directions of the traffic. Lines
 * pushed by the node must appear in the terminal and, by kind, in the WWV, announcement and talk
 * windows and the texts kept by the DX window; macros, typed commands and the start-up command
 * must reach the node. Delivery is asynchronous, so a test waits for its last line to show, or for
 * the node to receive a command, before it checks the rest.
 */
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"
#include <QTest>

#include "logbook/app/EntrySpeech.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinTalk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include "common/ui/OutputArea.h"
#include <QTextEdit>

namespace {

// The lines the announcement window shows; 0 while it is closed.
int annLines() {
    // Counts line ends, so two complete announcements give 2 and a text without its final newline
    // is not counted.
    WinAnnAnn* a = WinAnnAnn::IfOpen();
    return a ? int(a->EditOut->toPlainText().count(u'\n')) : 0;
}

class Reader : public ClusterWindowTest {
protected:
    // A logged-in terminal with the start-up command sent.
    WinTerminal* loggedIn() {
        settings(true);
        WinTerminal* t = WinTerminal::OpenDefault();
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. The test goes on after a failure here, so callers check the pointer themselves.
        EXPECT_TRUE(node.waitForReceived("sh/dx/50"));
        return t;
    }
};

// Which window gets each kind of node line.
TEST_F(Reader, RoutingOfEachKindOfLine) {
    RecordingSpeech speech;
    EntrySpeech::install(&speech);
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    const QByteArray spot = TelnetNode::spotLine("K1TTT-#", 14025.0, "JA1XYZ", "CW 22 dB", "1231Z");
    const QByteArray wwv = TelnetNode::wwvLine("W0MU", "SFI=150, A=8, K=2");
    const QByteArray wcy = TelnetNode::wcyLine("DK0WCY-1", "K=2 expK=2 A=9");
    const QByteArray ann = TelnetNode::announcement("G4ABC", "contest this weekend");
    const QByteArray talk5 = TelnetNode::talkLine("DL1ABC", "G4ABC", "hello");
    const QByteArray talk7 = TelnetNode::talkLine("DL1ABC", "OH2ABCD", "not a talk");
    const QByteArray showDx =
        TelnetNode::showDxLine(14025.0, "JA1XYZ", "19-Dec-2026", "0712Z", "CW", "K1TTT-#");
    for (const QByteArray& l : {spot, wwv, wcy, ann, talk5, talk7, showDx})
        node.push(l);
    // Pushed last as a marker: the connection keeps the order, so once the prompt shows, the seven
    // lines before it have been read too.
    const QByteArray prompt = "DL1ABC de TEST-1 19-Dec-2026 0712Z >";
    node.push(prompt);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains(prompt + "\n"); }));
    const QString out = t->EditIn->toPlainText();
    // Every line is shown in the terminal, in order; the show-DX line re-laid out by the show-DX
    // analysis (frequency, mode, call, the rest of the line).
    qsizetype at = 0;
    for (const QByteArray& l : {spot, wwv, wcy, ann, talk5, talk7}) {
        // Each search starts where the previous line was found, so a line shown too early is
        // missed and gives -1. The show-DX line is left out because its raw text never appears.
        const qsizetype found = out.indexOf(QString::fromLatin1(l) + u'\n', at);
        EXPECT_GE(found, at) << l.constData();
        at = found;
    }
    // The leading newline ties the match to the start of a line, and starting at `at` puts it
    // after the last talk line.
    EXPECT_GE(out.indexOf(QStringLiteral("\n   14025.0   CW  JA1XYZ      19-Dec-2026 0712Z CW"), at), at);
    EXPECT_EQ(out.indexOf(QString::fromLatin1(showDx)), -1);
    ASSERT_NE(WinAnnWWV::IfOpen(), nullptr);
    ASSERT_NE(WinAnnAnn::IfOpen(), nullptr);
    EXPECT_EQ(WinAnnWWV::IfOpen()->EditOut->toPlainText(), QString::fromLatin1(wwv + "\n" + wcy + "\n"));
    EXPECT_EQ(WinAnnAnn::IfOpen()->EditOut->toPlainText(), QString::fromLatin1(ann + "\n"));
    WinAnnDx& dx = WinAnnDx::Get();
    EXPECT_EQ(dx.TextWWV, QString::fromLatin1(wwv + "\n" + wcy + "\n"));
    EXPECT_EQ(dx.TextAnn, QString::fromLatin1(ann + "\n"));
    // The dot marks a page that received text while it was not the one shown; the next test
    // selects page 12 and finds the caption without it.
    EXPECT_EQ(dx.TabCaptions[12], "WWV.");
    EXPECT_EQ(dx.TabCaptions[13], "Ann.");
    // The talk from a five-character sender reaches the talk window; seven characters do not.
    WinTalk* talk = WinTalk::IfOpen();
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->EditOut->toPlainText(), QString::fromLatin1(talk5) + u'\n');
    // The command line is made ready for an answer to the sender, with a trailing space to type
    // after.
    EXPECT_EQ(talk->EditCmd->text(), "talk G4ABC ");
    // Exactly one entry: none of the other lines, the seven-character talk included, may speak.
    EXPECT_EQ(speech.said, QStringList{", Incoming message!"});
    // The recorder is a local of this test, so the pointer to it must be withdrawn before it is
    // destroyed.
    EntrySpeech::install(nullptr);
}

TEST_F(Reader, WwvPageShownKeepsItsCaptionAndTheSettingsSteerTheWindows) {
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    WinAnnDx::Get().TabPanel1 = 12;
    // These switches only keep the separate windows closed; the WWV text is still stored for the
    // DX window's page, as checked below.
    t->ShowWWV = false;
    t->ShowAnn = false;
    t->ShowTalk = false;
    node.push(TelnetNode::wwvLine("W0MU", "SFI=150"));
    node.push(TelnetNode::announcement("G4ABC", "qrt"));
    node.push(TelnetNode::talkLine("DL1ABC", "G4ABC", "hi"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("hi\n"); }));
    EXPECT_EQ(WinAnnDx::Get().TabCaptions[12], "WWV");
    EXPECT_TRUE(WinAnnDx::Get().TextWWV.contains("SFI=150"));
    EXPECT_EQ(WinAnnWWV::IfOpen(), nullptr);
    EXPECT_EQ(WinAnnAnn::IfOpen(), nullptr);
    EXPECT_EQ(WinTalk::IfOpen(), nullptr);
}

TEST_F(Reader, PartialLineShownAfterThePauseAndNeverRouted) {
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    node.sendRaw("WWV de W0MU <18>: SFI=1");
    // The rest may be sent only after the first part is on screen; sent sooner, the two could be
    // joined into one complete WWV line and be routed.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().endsWith("SFI=1"); }));
    node.sendRaw("50\r\n");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().endsWith("50\n"); }));
    EXPECT_EQ(WinAnnWWV::IfOpen(), nullptr) << "the rest starts a new line";
}

TEST_F(Reader, LineFeedsAloneEndLines) {
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    node.sendRaw("To ALL de G4ABC: one\nTo ALL de G4ABC: two\n");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return annLines() == 2; }));
}

TEST_F(Reader, OutputKeepsABoundedNumberOfLinesAndStyles) {
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    // Runs 100 lines past the limit. The last one, numbered kOutputLines + 99, must survive, so
    // the trimming has to take the oldest lines.
    for (int i = 0; i < WinTerminal::kOutputLines + 100; ++i)
        t->AddText(QByteArray("line ") + QByteArray::number(i) + '\r');
    EXPECT_LE(t->EditIn->document()->blockCount(), WinTerminal::kOutputLines);
    EXPECT_TRUE(
        t->EditIn->toPlainText().contains(QStringLiteral("line %1\n").arg(WinTerminal::kOutputLines + 99)));

    t->EditIn->clear();
    app->ClusterTextColour = QColor(1, 2, 3);
    // With Style 2, text given its own colour turns bold and other text keeps normal weight in
    // ClusterTextColour; with Style 1 the coloured text is italic.
    t->Style = 2;
    t->AddText(QByteArray("plain\r"));
    t->AddText(QStringLiteral("red\r"), QColor(255, 10, 10));
    t->Style = 1;
    t->AddText(QStringLiteral("green\r"), QColor(0, 160, 100));
    const QTextBlock b0 = t->EditIn->document()->findBlockByNumber(0);
    const QTextBlock b1 = b0.next();
    const QTextBlock b2 = b1.next();
    const auto format = [](const QTextBlock& b) { return b.begin().fragment().charFormat(); };
    EXPECT_EQ(format(b0).fontWeight(), QFont::Normal);
    EXPECT_EQ(format(b0).foreground().color(), app->ClusterTextColour);
    EXPECT_EQ(format(b1).fontWeight(), QFont::Bold);
    EXPECT_EQ(format(b1).foreground().color(), QColor(255, 10, 10));
    EXPECT_TRUE(format(b2).fontItalic());
}

TEST_F(Reader, BytesShownAsUtf8WhenValidElseLatin1) {
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    // The literals are split before the "e" because it is a hex digit and would otherwise be read
    // as part of the \x escape. The first line is valid UTF-8, the second is not (0xfc cannot
    // start a sequence), and both arrive in one send, so the encoding has to be chosen line by
    // line.
    node.sendRaw("To ALL de DL2XYZ: Gr\xc3\xbc\xc3\x9f"
                 "e\r\nTo ALL de DL2XYZ: Gr\xfc\xdf"
                 "e\r\n");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return annLines() == 2; }));
    EXPECT_EQ(t->EditIn->toPlainText().count(QString::fromUtf8("Grüße")), 2);
}

// Macros: the placeholders come from the main window's fields; what the fields hold is inserted
// once and never becomes a second command.
TEST_F(Reader, MacroButtonsSendOrFillTheCommandLine) {
    WinTerminal* t = loggedIn();
    ASSERT_NE(t, nullptr);
    MainWindowKit::SetQrg(*w, QStringLiteral("14025.0"));
    field("EditCall")->setText(QStringLiteral("JA1XYZ"));
    // The line break is dropped and this %TX stays plain text, giving "tnxbye %TX"; only the %tx
    // in the macro itself sends the line.
    field("EditNote")->setText(QStringLiteral("tnx\r\nbye %TX"));
    t->Macro[3] = QStringLiteral("dx %QRG %Call %Note %tx");
    t->Macro[4] = QStringLiteral("%Call");
    t->PushDX(3)->setEnabled(true);
    t->PushDX(4)->setEnabled(true);
    WindowDriver d(t);
    ASSERT_TRUE(d.click("PushDX", 3));
    ASSERT_TRUE(node.waitForReceived("dx 14025.0"));
    // The wait above matches as soon as the start of the command is in; the pause gives the
    // remainder, or a wrongly sent second line, time to arrive before last() is read.
    QTest::qWait(30);
    EXPECT_EQ(node.receivedLines().last(), "dx 14025.0 JA1XYZ tnxbye %TX");
    EXPECT_EQ(t->EditCmd->text(), "");
    t->EditCmd->setText(QStringLiteral("sh/dx "));
    ASSERT_TRUE(d.click("PushDX", 4));
    EXPECT_EQ(t->EditCmd->text(), "sh/dx JA1XYZ");
    // Six characters of "sh/dx " plus six of "JA1XYZ": the cursor stands at the end, ready for
    // more typing.
    EXPECT_EQ(t->EditCmd->cursorPosition(), 12);
    // Return sends the command line.
    ASSERT_TRUE(d.key("EditCmd", Qt::Key_Return));
    ASSERT_TRUE(node.waitForReceived("sh/dx JA1XYZ\r\n"));
    EXPECT_EQ(t->EditCmd->text(), "");
    // The default first macro.
    ASSERT_TRUE(d.click("PushDX", 1));
    ASSERT_TRUE(node.waitForReceived("show/dx/10\r\n"));
}

TEST_F(Reader, SendingMacroWhileNotConnectedSaysSo) {
    settings(false);
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    WindowDriver d(t);
    t->EditCmd->setText(QStringLiteral("typed"));
    // Without a connection, Return clears the command line and reports nothing; the message and
    // the single beep come from the macro button.
    ASSERT_TRUE(d.key("EditCmd", Qt::Key_Return));
    EXPECT_EQ(t->EditCmd->text(), "");
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    ASSERT_TRUE(d.click("PushDX", 1));
    EXPECT_EQ(s.notifier.messages, QStringList{"Not connected!"});
    EXPECT_EQ(s.notifier.beeps, 1);
}

TEST_F(Reader, StartUpCommandLineEndsAndCollectingPeriod) {
    // One bare LF and one bare CR: opening the terminal turns both into CR LF.
    settings(true, {}, {}, QStringLiteral("set/dx\nsh/dx/5\r"));
    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ClusterInitCmd, "set/dx\r\nsh/dx/5\r\n");
    ASSERT_TRUE(node.waitForReceived("sh/dx/5\r\n"));
    EXPECT_TRUE(node.received().contains("set/dx\r\nsh/dx/5\r\n"));
    EXPECT_TRUE(t->CollectorInit());
    // The collecting period starts with the start-up command and must end by itself.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !t->CollectorInit(); }));
    // A start-up command set as typed (a bare LF) still goes with CR LF.
    t->ClusterInitCmd = QStringLiteral("a\nb");
    // Assigning the field directly skips the conversion done on opening, so the sending step has
    // to convert as well and add the missing final line end: "a\nb" leaves as "a\r\nb\r\n".
    t->TimerCollectorInit_Action();
    ASSERT_TRUE(node.waitForReceived("a\r\nb\r\n"));
}

} // namespace
