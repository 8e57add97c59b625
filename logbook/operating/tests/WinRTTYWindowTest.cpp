// The digital-mode window on a main window: the set-up per mode and interface, the macro tokens
// per interface, the transmit editor's filter, the form and the settings it restores and stores.
#include "logbook/operating/tests/WinRTTYTest.h"
#include "logbook/operating/WinRTTY.h"

#include "common/ui/FormControls.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace {

// 'y' shown / on, 'n' hidden / off, '-' not looked at.
bool matches(char want, bool is) {
    // Any letter other than 'y' and '-' counts as 'n', so a typing slip in a row demands "hidden /
    // off".
    return want == '-' || (want == 'y') == is;
}

} // namespace

// Each row opens a fresh window with its own preferences and compares what the set-up left behind:
// the controls, the timers, the calls to the modem, the messages to the router and the
// transceiver's mode. Interfaces 1 to 3 in RTTY and 1 in PSK run the poll timer; RTTY 4 and PSK 2
// run the K3 timer instead, and RTTY 0 runs neither.
TEST_F(WinRTTYTest, TheSetUpFollowsModeAndInterface) {
    struct Row {
        const char* name;
        const char* mode;
        // Both interfaces are stored for each row, though only the one of the row's mode may take
        // effect. "RTTY 3" carries PSK interface 2, which would start the K3 timer if it were
        // picked up by mistake.
        int rttyIf, pskIf;
        char rttyOn, pskOn, groups, rxRev, txRev, cmButtons, pskMenu, lockEnabled, lockOn, poll, k3;
        const char* modemInit; // the modem call that selects the modem, "" none
        QList<QByteArray> router;
        bool setsMode;
    };
    const Row rows[] = {
        {"RTTY 0", "RTTY", 0, 0, 'y', 'n', 'y', 'y', 'y', 'y', 'n', '-', '-', 'n', 'n', "", {}, true},
        {"RTTY 1",
         "RTTY",
         1,
         1,
         'y',
         'n',
         'y',
         'y',
         'y',
         'y',
         'n',
         'y',
         'n',
         'y',
         'n',
         "modem.set_by_name RTTY",
         {"InitPSK,"},
         true},
        {"RTTY 2",
         "rtty",
         2,
         0,
         'y',
         'n',
         'y',
         'y',
         'y',
         'y',
         'n',
         'n',
         'y',
         'y',
         'n',
         "modem.set_by_name RTTY",
         {"FskReverse,0", "InitFskPort,"},
         true},
        {"RTTY 3",
         "RTTY",
         3,
         2,
         'y',
         'n',
         'y',
         'y',
         'n',
         'y',
         'n',
         'n',
         'y',
         'y',
         'n',
         "modem.set_by_name RTTY",
         {},
         true},
        {"RTTY 4", "RTTY", 4, 0, 'y', 'n', 'n', 'y', 'n', 'y', 'n', 'n', 'y', 'n', 'y', "", {}, true},
        {"PSK 1",
         "PSK31",
         3,
         1,
         'n',
         'y',
         'y',
         'n',
         'n',
         'n',
         'y',
         'y',
         '-',
         'y',
         'n',
         "modem.set_by_name BPSK31",
         {"InitPSK,"},
         true},
        {"PSK 2", "BPSK63", 1, 2, 'n', 'n', 'n', '-', '-', '-', '-', '-', '-', 'n', 'y', "", {}, false},
    };
    // The link has to stand before the first window opens, since the set-up sends its router
    // messages while opening.
    std::unique_ptr<RouterPeer> r = router();
    ASSERT_TRUE(r);
    TRCVR::TRXType = 14;
    BevelTRX1->setChecked(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The three records are emptied before open(), not after it: the calls and messages under
        // test are made during the opening.
        r->clear();
        calls.clear();
        trcvr.clear();
        WinRTTY& rt = open(row.mode, [&](plistDict& d) {
            d.SetInteger("RTTYInterface", row.rttyIf);
            d.SetInteger("PSKInterface", row.pskIf);
        });
        ASSERT_TRUE(modemIdle());
        // modemIdle() covers the modem's answers only. Router messages travel over a link of their
        // own and get this short wait to arrive before the lists are compared.
        QTest::qWait(50);
        EXPECT_TRUE(matches(row.rttyOn, rt.BeveRTTY->isChecked()));
        EXPECT_TRUE(matches(row.pskOn, rt.BevelPSK->isChecked()));
        EXPECT_TRUE(matches(row.groups, !rt.GroupRX->isHidden() && !rt.GroupBoxCM->isHidden()));
        EXPECT_TRUE(matches(row.rxRev, !rt.BevelRXRev->isHidden()));
        EXPECT_TRUE(matches(row.txRev, !rt.BevelTXRev->isHidden()));
        EXPECT_TRUE(matches(row.cmButtons, !rt.BevelCmControls->isHidden() && !rt.BevelRestore->isHidden()));
        EXPECT_TRUE(matches(row.pskMenu, !rt.PopPSKMode->isHidden()));
        EXPECT_TRUE(matches(row.lockEnabled, rt.BevelTxLock->isEnabled()));
        EXPECT_TRUE(matches(row.lockOn, rt.BevelTxLock->isChecked()));
        EXPECT_TRUE(matches(row.poll, rt.TimerCocoaPoll->isActive()));
        EXPECT_TRUE(matches(row.k3, rt.TimerK3SendRTTY->isActive()));
        // Setting up must not start a transmission, whichever interface is chosen.
        EXPECT_FALSE(rt.TimerSendRTTY->isActive());
        if (*row.modemInit)
            EXPECT_TRUE(calls.contains(row.modemInit)) << calls.join(" | ").toStdString();
        else
            EXPECT_TRUE(calls.filter("modem.set_by_name").isEmpty()) << calls.join(" | ").toStdString();
        // The whole list is compared, so an extra message or another order fails as well as a
        // missing one.
        EXPECT_EQ(r->texts(), row.router);
        EXPECT_EQ(asked("TRCVR.SetMode").size(), row.setsMode ? 1 : 0);
        // The interface of the other mode is 0 until the next set-up.
        EXPECT_EQ(rt.RTTYInterface,
                  QString(row.mode).compare("RTTY", Qt::CaseInsensitive) == 0 ? row.rttyIf : 0);
        // The next row expects the calls of an opening of its own, so a window that stays open
        // ends the test here.
        rt.close();
        ASSERT_FALSE(app->WinRTTYisOpen);
    }
}

// No router() is called here, so the link is down when the window opens. Interface 2 then asks for
// the router to be launched exactly once, and interface 1 does not ask for it.
TEST_F(WinRTTYTest, TheRouterIsStartedOnlyForFskWhileItIsAway) {
    WinRTTY& rt = open("RTTY", [](plistDict& d) { d.SetInteger("RTTYInterface", 2); });
    auto started = [&] {
        int n = 0;
        for (const auto& l : launches.launches)
            n += l.action == "StartPontaleur";
        return n;
    };
    EXPECT_EQ(started(), 1);
    rt.close();
    // Emptied after the close, so that the count below belongs to the second opening alone.
    launches.clear();
    open("RTTY", [](plistDict& d) { d.SetInteger("RTTYInterface", 1); });
    EXPECT_EQ(started(), 0);
}

// Captions and texts are stored under keys that begin with the mode, so macro 3 has one caption
// for RTTY and another for PSK. A macro without a stored caption shows its function key, as macro
// 4 does with "F4", and has no tool tip.
TEST_F(WinRTTYTest, MacroCaptionsTextsAndTones) {
    WinRTTY& rt = open("RTTY", [](plistDict& d) {
        d.SetInteger("RTTYInterface", 1);
        d.SetInteger("RTTYTones", 1);
        d.SetString("RTTYBevelText3", "CQ");
        d.SetString("RTTYText3", "CQ CQ de %HISCALL");
        d.SetString("PSKBevelText3", "PSK CQ");
    });
    EXPECT_EQ(rt.BevelMacro(3)->text(), "CQ");
    EXPECT_EQ(rt.BevelMacro(3)->toolTip(), "CQ CQ de %HISCALL");
    EXPECT_EQ(rt.BevelMacro(4)->text(), "F4");
    EXPECT_EQ(rt.BevelMacro(4)->toolTip(), "");
    // RTTYTones 1 selects the high pair: mark 2125 and, 170 Hz above it, space 2295, for receiving
    // and sending alike.
    EXPECT_EQ(rt.tones.markRX, 2125);
    EXPECT_EQ(rt.tones.spaceTX, 2295);
    // The marks of the high pair in the wide span, and the labels.
    EXPECT_EQ(rt.StaticLowerEnd->text(), "500");
    EXPECT_EQ(rt.StaticUpperEnd->text(), "2500");
    EXPECT_EQ(rt.StaticRXFreq->text(), "2125");
    // Outside RTTY and PSK the captions stay, the texts are read again.
    EditMode->setText("CW");
    EXPECT_EQ(rt.BevelMacro(3)->text(), "CQ");
    EXPECT_EQ(rt.RTTYInterface, 0);
    // The open window follows the main window's mode field: changing the text is enough to swap
    // the captions, without reopening.
    EditMode->setText("PSK31");
    EXPECT_EQ(rt.BevelMacro(3)->text(), "PSK CQ");
}

// The same token acts differently per interface. On the router %RX leaves a marker in the queue at
// its own place, so text behind it stays for later; on RTTY 1 and 4 it sets RXtoGo and vanishes
// from the text, which is why "A %RX B" becomes "A  B" with two spaces. %TX switches to sending,
// except without an interface, where the macro does nothing at all.
TEST_F(WinRTTYTest, MacroTokensQueueAndSwitchPerInterface) {
    struct Row {
        const char* name;
        const char* mode;
        int rttyIf, pskIf;
        const char* macro;
        QString queue;
        bool rxToGo, transmitting;
    };
    // The marker is the character with code 1, the one the FSK sender stops at.
    const QString mark(QChar(1));
    const Row rows[] = {
        {"plain text waits", "RTTY", 2, 0, "CQ %HISCALL", "CQ DL1ABC", false, false},
        {"marker on the router", "RTTY", 2, 0, "A %RX B", "A " + mark + " B", false, false},
        {"flag elsewhere", "RTTY", 1, 0, "A %RX B", "A  B", true, false},
        {"TX starts the router's sender", "RTTY", 2, 0, "%TX%RST %1", "599 jo", false, true},
        {"TX and RX on the router", "RTTY", 2, 0, "%tx %hisname%rx next", " Hans" + mark + " next", false,
         true},
        {"TX and RX on the K3", "RTTY", 4, 0, "%TX A%SAVE%RX", " A", true, true},
        {"PSK uses its own memory", "PSK31", 0, 1, "PSKONLY", "PSKONLY", false, false},
        {"no interface, nothing", "RTTY", 0, 1, "X %TX", "", false, false},
    };
    QLineEdit* name = MainWindowKit::Control<QLineEdit>(*main, "EditName");
    QLineEdit* report = MainWindowKit::Control<QLineEdit>(*main, "EditRSTTX");
    QPushButton* save = MainWindowKit::Control<QPushButton>(*main, "PushSaveQSO");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WinRTTY& rt = open(r.mode, [&](plistDict& d) {
            d.SetInteger("RTTYInterface", r.rttyIf);
            d.SetInteger("PSKInterface", r.pskIf);
            // The other mode's memory gets a decoy text, so reading the wrong memory shows up in
            // the queue.
            d.SetString("RTTYText2", r.mode == QString("RTTY") ? r.macro : "RTTYONLY");
            d.SetString("PSKText2", r.mode == QString("RTTY") ? "PSKONLY" : r.macro);
        });
        EditCall->setText("DL1abc");
        name->setText("Hans");
        report->setText("599");
        rt.TextJoker(1)->setText("jo");
        int saves = 0;
        // Counts presses of the main window's save button, which is how %SAVE is seen to work.
        auto c = QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
        rt.SendMemory(2);
        // The lambda holds a reference to saves, a local of this pass. Left connected, a later
        // click would write to a variable that is gone.
        QObject::disconnect(c);
        // No timer has ticked yet: the queue is as the macro left it.
        EXPECT_EQ(rt.RTTYTextToSend, r.queue);
        EXPECT_EQ(rt.RXtoGo, r.rxToGo);
        EXPECT_EQ(rt.BevelTX->isChecked(), r.transmitting);
        EXPECT_EQ(saves, QString(r.macro).contains("%SAVE") ? 1 : 0);
        // Some rows are transmitting by now. Cancelling stops that and empties the queue before
        // the window closes.
        rt.CancelTX();
        rt.close();
    }
}

// Tokens are replaced one kind after another over the whole text, not in a single pass from left
// to right. "%HISCALL %1" first becomes "%1 %1" and then "%RST %RST".
TEST_F(WinRTTYTest, TokensExpandInTheirOrder) {
    WinRTTY& rt = open("RTTY", [](plistDict& d) {
        d.SetInteger("RTTYInterface", 2);
        d.SetString("RTTYText1", "%HISCALL %1");
    });
    EditCall->setText("%1");
    rt.TextJoker(1)->setText("%RST");
    // The report is filled in on purpose: if %RST were expanded after the jokers, the queue would
    // read "599 599".
    MainWindowKit::Control<QLineEdit>(*main, "EditRSTTX")->setText("599");
    rt.SendMemory(1);
    // The call brought "%1", which is expanded after it; the joker's "%RST" comes after "%RST".
    EXPECT_EQ(rt.RTTYTextToSend, "%RST %RST");
    EXPECT_EQ(rt.EditRTTYTX->toPlainText(), "%RST %RST");
}

// Typed text is filtered character by character. Of "a-ä;1 " the hyphen and the semicolon are
// dropped and the umlaut becomes "ae", which leaves "aae1 ". The space completes the word and
// hands it to the queue, so RTTYWaitForSpace is empty afterwards.
TEST_F(WinRTTYTest, TheEditorTakesOnlyWhatRttyCarries) {
    WinRTTY& rt = open("RTTY", [](plistDict& d) { d.SetInteger("RTTYInterface", 2); });
    WindowDriver d(&rt);
    rt.EditRTTYTX->setFocus();
    // Typed characters as the keyboard gives them (one key event each, with its text).
    for (QChar c : QString::fromUtf8("a-\xc3\xa4;1 ")) {
        QKeyEvent press(QEvent::KeyPress, c == ' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(rt.EditRTTYTX, &press);
    }
    EXPECT_EQ(rt.EditRTTYTX->toPlainText(), "aae1 ");
    EXPECT_EQ(rt.RTTYTextToSend, "aae1 ");
    EXPECT_TRUE(rt.RTTYWaitForSpace.isEmpty());
    // Backspace right after a handed-over word is swallowed.
    QTest::keyClick(rt.EditRTTYTX, Qt::Key_Backspace);
    // The word is already in the queue, so deleting it in the editor would leave the two showing
    // different texts.
    EXPECT_EQ(rt.EditRTTYTX->toPlainText(), "aae1 ");
    // Enter reaches the queue as a carriage return, the line end for which the FSK sender has a
    // code.
    QTest::keyClick(rt.EditRTTYTX, Qt::Key_Enter);
    EXPECT_EQ(rt.RTTYTextToSend, QString("aae1 \r"));
    // A quick text in RTTY: accepted characters as they are, the umlaut in capitals.
    rt.TextJoker(2)->setText(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f-x"));
    rt.BevelQuick(2)->click();
    // The umlaut turns into "UE" here but into small "ae" when typed, the sharp s becomes "ss" and
    // the hyphen goes. Only the end is compared because the queue still holds the typed text.
    EXPECT_TRUE(rt.RTTYTextToSend.endsWith("GrUEssx"));
}

TEST_F(WinRTTYTest, TheFormKeepsItsDesignAndGrowsWithTheWindow) {
    WinRTTY& rt = open("RTTY");
    // The design's 416 pixels are the central widget's height, so a menu bar inside the window
    // comes on top of them.
    const int menu = rt.menuBar() ? rt.menuBar()->sizeHint().height() : 0;
    EXPECT_EQ(rt.minimumSize(), QSize(751, 416 + menu));
    EXPECT_EQ(rt.centralWidget()->size(), QSize(751, 416));
    EXPECT_EQ(rt.EditRTTY->geometry(), QRect(18, 15, 489, 206));
    EXPECT_EQ(rt.BevelMacro(5)->geometry().topLeft(), QPoint(376, 339));
    // 100 pixels more width go to the receive text, 489 to 589. The receive group and macro 5 move
    // right by the same amount, while macro 4 stays, so the row of macros parts between 4 and 5.
    rt.resize(851, 416 + menu);
    EXPECT_EQ(rt.EditRTTY->width(), 589);
    EXPECT_EQ(rt.GroupRX->x(), 626);
    EXPECT_EQ(rt.BevelMacro(5)->x(), 476);
    EXPECT_EQ(rt.BevelMacro(4)->x(), 288);
    rt.resize(851, 516 + menu);
    EXPECT_EQ(rt.GroupRX->y(), 15);
    EXPECT_EQ(rt.BevelMacro(1)->y(), 439);
    // QRect::bottom() is one less than y plus height, hence the + 1. The edge at 427 keeps 12
    // pixels to the macros at 439.
    EXPECT_EQ(rt.EditRTTYTX->geometry().bottom() + 1, 427);
    // Reset Position gives the design's place and size.
    EXPECT_TRUE(rt.menuAction("WindowResetPosition", -1));
    EXPECT_EQ(rt.centralWidget()->size(), QSize(751, 416));
}

// The first window runs on defaults, is changed and closed; the file is then read directly, and a
// second window must come up with the stored values.
TEST_F(WinRTTYTest, OpeningRestoresAndClosingStoresTheTenKeys) {
    WinRTTY& rt = open("RTTY");
    // First opening: the defaults.
    EXPECT_EQ(rt.PopFilter->currentText(), "Wide");
    EXPECT_EQ(rt.PopSpectrum->currentText(), "Waterfall");
    EXPECT_EQ(rt.PopDB->currentText(), "60 db");
    EXPECT_EQ(rt.PopPSKMode->currentText(), "BPSK31");
    EXPECT_TRUE(rt.BevelCmWindow->isChecked());
    EXPECT_FALSE(rt.BevelTxLock->isChecked());
    EXPECT_EQ(rt.m_wfColorTable, RTTYCalc::ColorsTable(60));
    // bd is indexed by the letter's place in the alphabet, counted from 1: A is 3, T is 16 and Z
    // is 17, as Baudot gives them.
    EXPECT_EQ(rt.bd[1], 3);
    EXPECT_EQ(rt.bd[20], 16);
    EXPECT_EQ(rt.bd[26], 17);
    EXPECT_TRUE(app->WinRTTYisOpen);
    rt.PopFilter->setCurrentIndex(3);
    rt.PopSpectrum->setCurrentIndex(0);
    rt.BevelRXRev->setChecked(true);
    rt.close();
    EXPECT_FALSE(app->WinRTTYisOpen);
    // Closing hands the active field back to the call sign entry.
    EXPECT_EQ(app->ActiveField, EditCall);
    // Loaded from disk after the close, so it shows what was really written and not what the
    // window still holds in memory.
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    for (const char* key : {"WinRTTY", "WinRTTYAuto", "SpectrumWidth", "TXLock", "RXRev", "TXRev",
                            "SpectrumType", "SpectrumDB", "PSKMode", "cMWindow"})
        EXPECT_TRUE(p.root->Exists(key)) << key;
    EXPECT_EQ(p.root->GetInteger("SpectrumWidth", -1), 3);
    // A stored index outside its menu gives the default.
    writePrefs([](plistDict& d) { d.SetInteger("SpectrumDB", 17); });
    WinRTTY& again = open("RTTY");
    EXPECT_EQ(again.PopFilter->currentText(), "Narrow High");
    EXPECT_EQ(again.PopSpectrum->currentText(), "Spectrum");
    // The dB menu belongs to the waterfall and is hidden for the spectrum line. Its index is still
    // corrected from 17 to 2, the "60 db" of a first opening.
    EXPECT_TRUE(again.PopDB->isHidden());
    EXPECT_EQ(again.PopDB->currentIndex(), 2);
    EXPECT_TRUE(again.RXRev);
}

TEST_F(WinRTTYTest, ClickTuningSetsTonesOrTheTransceiver) {
    WinRTTY& rt = open("RTTY", [](plistDict& d) { d.SetInteger("RTTYInterface", 1); });
    calls.clear();
    // Pixel 93 of the wide span is 1500 Hz. A plain click puts the mark there for receiving and
    // sending, with the space 170 Hz above.
    rt.CanSpectrum_MouseDown(93, 0, Qt::NoModifier);
    EXPECT_EQ(rt.tones, (RTTYCalc::Tones{1500, 1670, 1500, 1670, 0, 0}));
    // Meta moves the receive pair alone: pixel 0 is 500 Hz, and the transmit pair stays at
    // 1500/1670.
    rt.CanSpectrum_MouseDown(0, 27, Qt::MetaModifier);
    EXPECT_EQ(rt.tones, (RTTYCalc::Tones{500, 670, 1500, 1670, 0, 0}));
    ASSERT_TRUE(modemIdle());
    // The carrier is the pair's middle; fldigi's lock keeps the transmit frequency.
    EXPECT_TRUE(calls.contains("modem.set_carrier 1585")) << calls.join(" | ").toStdString();
    EXPECT_TRUE(calls.contains("main.set_lock 1"));
    EXPECT_TRUE(calls.contains("modem.set_carrier 585"));
    // Ctrl (the original's Command) tunes the transceiver from the mark tone.
    TRCVR::DataSideBand1 = "USB";
    w->TrxQRG = 14080.0;
    // Set by hand so that the sum is known: the click at 1500 Hz lies 225 Hz above this mark, and
    // on USB 14080.0 becomes 14080.225.
    rt.tones.markRX = 1275;
    trcvr.clear();
    rt.CanSpectrum_MouseDown(93, 10, Qt::ControlModifier);
    EXPECT_EQ(asked("TRCVR.SetVFOA"), QStringList{"TRCVR.SetVFOA 14080.225"});
    EXPECT_EQ(rt.tones.markRX, 1275);
    TRCVR::DataSideBand1.clear();
    rt.CanSpectrum_MouseDown(93, 10, Qt::ControlModifier);
    // Still the one call from before: without a side band the direction is unknown and the
    // transceiver is left alone.
    EXPECT_EQ(asked("TRCVR.SetVFOA").size(), 1);
}

// The two widths sit on either side of the limit: from 1140 pixels the main window shows its
// digital switch on opening and gets its DX text back on closing, below that neither.
TEST_F(WinRTTYTest, TheMainWindowsDigitalTextAndItsSwitchFollowTheWindow) {
    QToolButton* digital = MainWindowKit::Control<QToolButton>(*main, "BevelRTTY");
    QTextEdit* text = MainWindowKit::Control<QTextEdit>(*main, "TextRTTY");
    QWidget* dx = MainWindowKit::Control<QWidget>(*main, "TextDX");
    for (const int width : {1139, 1140}) {
        SCOPED_TRACE(width);
        main->resize(width, 800);
        // A known starting state for both passes, since the first one leaves these widgets
        // changed.
        digital->hide();
        text->show();
        dx->hide();
        WinRTTY& rt = open("RTTY", [](plistDict& d) { d.SetInteger("RTTYInterface", 1); });
        EXPECT_EQ(!digital->isHidden(), width >= 1140);
        // Received text reaches the main window's digital text while it is shown, in its colour.
        rt.AddText("CQ", QColor(230, 230, 40));
        EXPECT_EQ(text->toPlainText(), "CQ");
        text->hide();
        rt.AddText("DE", QColor(255, 255, 255));
        EXPECT_EQ(text->toPlainText(), "CQ");
        // The window's own text takes both pieces, whether or not the main window shows its copy,
        // and joins them without a separator.
        EXPECT_EQ(rt.EditRTTY->toPlainText(), "CQDE");
        // "Clear" empties all three, the hidden one too.
        rt.EditRTTYTX->setPlainText("x");
        EXPECT_TRUE(rt.menuAction("LogClear", -1));
        EXPECT_TRUE(rt.EditRTTY->toPlainText().isEmpty());
        EXPECT_TRUE(rt.EditRTTYTX->toPlainText().isEmpty());
        EXPECT_TRUE(text->toPlainText().isEmpty());
        // Another caption is put in so that the return to "Digi" on closing can be seen.
        digital->setText("DX");
        rt.close();
        EXPECT_TRUE(digital->isHidden());
        EXPECT_EQ(digital->text(), "Digi");
        EXPECT_TRUE(text->isHidden());
        EXPECT_EQ(!dx->isHidden(), width >= 1140);
    }
}

TEST_F(WinRTTYTest, ASelectionOfThreeToFourteenCharactersBecomesTheCall) {
    WinRTTY& rt = open("RTTY", [](plistDict& d) { d.SetInteger("RTTYInterface", 1); });
    rt.AddText("cq de f5x'yz\npse k 59 abcdefghijklmno", QColor(230, 230, 40));
    // Selects the first occurrence of the text as a mouse would, through the editor's cursor.
    // extra stretches the selection past the text, here over the line break that follows it.
    auto select = [&](const QString& text, int extra = 0) {
        QTextCursor c(rt.EditRTTY->document());
        c.setPosition(int(rt.EditRTTY->toPlainText().indexOf(text)));
        c.setPosition(c.position() + int(text.size()) + extra, QTextCursor::KeepAnchor);
        rt.EditRTTY->setTextCursor(c);
    };
    // Starting from an empty call, the two checks below prove that selections of 2 and of 15
    // characters are ignored.
    EditCall->clear();
    select("59");
    EXPECT_TRUE(EditCall->text().isEmpty());
    select("abcdefghijklmno");
    EXPECT_TRUE(EditCall->text().isEmpty());
    // The apostrophe and the line break go.
    select("f5x'yz", 1);
    // Seven characters were selected, including the apostrophe and the line break; five remain and
    // are put in capitals.
    EXPECT_EQ(EditCall->text(), "F5XYZ");
}

TEST_F(WinRTTYTest, WindowMenuItemsAndHiding) {
    WinRTTY& rt = open("RTTY");
    EXPECT_TRUE(rt.hasMenuHandler("DigiMenu_Transmit"));
    EXPECT_FALSE(rt.hasMenuHandler("QSOSaveQSO"));
    // The starting value may be either, so the test compares with it and toggles twice.
    const bool before = rt.AutoActivate;
    EXPECT_TRUE(rt.menuAction("Window_AutoActivate", -1));
    EXPECT_NE(rt.AutoActivate, before);
    EXPECT_TRUE(rt.menuAction("Window_AutoActivate", -1));
    EXPECT_EQ(rt.AutoActivate, before);
    // Hiding is not closing: both open flags stay set until WindowsClose.
    EXPECT_TRUE(rt.menuAction("WindowsHide", -1));
    EXPECT_TRUE(app->WinRTTYisOpen);
    EXPECT_TRUE(rt.isOpen());
    EXPECT_TRUE(rt.menuAction("WindowsClose", -1));
    EXPECT_FALSE(app->WinRTTYisOpen);
}
