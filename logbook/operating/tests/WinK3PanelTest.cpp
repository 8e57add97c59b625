// The K3 panel: its opening queries with their pauses, the poll, and the bytes of every button,
// label, band, mode, memory, stereo item, macro and shortcut at the radio's pseudo-terminal.
#include "logbook/operating/tests/WinK3Test.h"
#include "logbook/operating/WinK3.h"
#include "logbook/rig/tests/PauseLog.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/TickGapWatch.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

// Where `marker` begins in all the radio received (the pieces since they were last cleared, as a
// PauseLog counts them).
qsizetype offsetOf(const PtyPair& pty, const QByteArray& marker) {
    // A query can arrive split over two chunks, so the pieces are joined before the search.
    // Searching chunk by chunk would miss such a marker.
    QByteArray all;
    for (const PtyPair::Chunk& c : pty.chunks())
        all += c.bytes;
    // This gives the first occurrence, or -1 if the marker never came. A marker that is also the
    // tail of an earlier command would give the wrong place, so the callers pick ones that first
    // appear where they are meant.
    return all.indexOf(marker);
}

} // namespace

TEST_F(WinK3Test, OpeningAK3AsksItsMenusWithPausesWhileTheLoopTurns) {
    // -1 means the line-out query has not been seen yet. The slot below fills this once and then
    // leaves it alone, because the menu number moves on to 58 before the test reads it.
    int menuAtLineOut = -1;
    QObject::connect(&pty, &PtyPair::received, main.get(), [&](const QByteArray&) {
        if (menuAtLineOut < 0 && pty.buffered().contains("MN032;")) menuAtLineOut = TRCVR::K3LastMenuNumber;
    });
    // Ticks count until the last query is out; the pauses (about 250 ms in all) leave room for
    // dozens, where pauses slept on the window's thread would let one through after each.
    TickGapWatch watch(5);
    watch.start([&] { return !pty.buffered().contains("KS;"); });
    // The log has to exist before Open, since the first queries go out during the opening and
    // their pauses are counted from the first byte.
    PauseLog pauses({&pty});
    WinK3& k3 = WinK3::Open();
    // "KS;" is the last opening query, so once it has arrived the whole sequence is in the buffer
    // and can be compared as one string.
    ASSERT_TRUE(pty.waitForContains("KS;"));
    watch.stop();
    EXPECT_EQ(pty.buffered(), QByteArray("MN032;MP;MN255;OM;FB;PC;MG;CP;RA;PA;RA$;PA$;RVM;RVD;RVA;RVF;RVR;"
                                         "MN058;MP;MN255;KS;"));
    // The queue pauses 100 ms before "OM;", 150 before "MN058;" and 150 before "KS;", and nowhere
    // else (its own tests hold that a pause is kept).
    EXPECT_EQ(pauses.after(offsetOf(pty, "OM;")), 100);
    // The 17 commands before it take 64 bytes, so this asks for the pause at offset 64. In the
    // same way "OM;" starts at 15, after "MN032;MP;MN255;", and "KS;" at 79.
    EXPECT_EQ(pauses.after(offsetOf(pty, "MN058;")), 150);
    EXPECT_EQ(pauses.after(offsetOf(pty, "KS;")), 150);
    // "FB;" directly follows "OM;" and stands for the unpaused run: a pause there would mean the
    // 100 ms had landed on the wrong side of "OM;".
    EXPECT_EQ(pauses.after(offsetOf(pty, "FB;")), 0);
    // The number was already 32 when the line-out query reached the radio, and it is 58 after the
    // tuning-power query. A reply can therefore be matched to the menu that was asked for, which
    // setting both numbers at once would spoil.
    EXPECT_EQ(menuAtLineOut, 32);
    EXPECT_EQ(TRCVR::K3LastMenuNumber, 58);
    // The pauses are the queue's: the loop kept turning through them.
    EXPECT_GE(watch.ticks(), 8) << "the loop stood still through the pauses";
    std::printf("ticks through the pauses %d, longest gap %lld ms\n", watch.ticks(), watch.longestGapMs());
    EXPECT_TRUE(app->WinK3IsOpen);
    EXPECT_EQ(k3.windowTitle(), QStringLiteral("Elecraft K3"));
    EXPECT_TRUE(k3.GroupK3->isVisibleTo(&k3));
    EXPECT_FALSE(k3.GroupKX3->isVisibleTo(&k3));
}

TEST_F(WinK3Test, AKX3GetsItsLayoutAndNoK3MenuQueries) {
    // This is set before Open because the opening queries and the layout both depend on it.
    // TearDown sets it back to false, so the next test starts as a K3.
    TRCVR::KX3isConnected = true;
    PauseLog pauses({&pty});
    WinK3& k3 = WinK3::Open();
    ASSERT_TRUE(pty.waitForContains("KS;"));
    // The K3's leading "MN032;MP;MN255;OM;" is absent, and with it the 100 ms pause. The two 150
    // ms pauses stay, now at offsets 46 and 61.
    EXPECT_EQ(pty.buffered(), QByteArray("FB;PC;MG;CP;RA;PA;RA$;PA$;RVM;RVD;RVA;RVF;RVR;MN058;MP;MN255;KS;"));
    EXPECT_EQ(pauses.after(offsetOf(pty, "MN058;")), 150);
    EXPECT_EQ(pauses.after(offsetOf(pty, "KS;")), 150);
    EXPECT_EQ(k3.windowTitle(), QStringLiteral("Elecraft KX3"));
    EXPECT_FALSE(k3.GroupK3->isVisibleTo(&k3));
    EXPECT_TRUE(k3.GroupKX3->isVisibleTo(&k3));
    // isVisibleTo asks whether the control would show with its panel, so the answer does not
    // depend on the panel itself being on screen.
    for (const char* n : {"GroupOptions", "PopSound", "BevelLink", "StaticBandLock"})
        EXPECT_FALSE(k3.control(QLatin1String(n))->isVisibleTo(&k3)) << n;
    EXPECT_EQ(k3.BevelDiversity->text(), QStringLiteral("Tune"));
    // A new session brings the K3 memories back.
    TRCVR::ShowK3Layout();
    EXPECT_TRUE(k3.GroupK3->isVisibleTo(&k3));
    EXPECT_FALSE(k3.GroupKX3->isVisibleTo(&k3));
}

TEST_F(WinK3Test, ThePollSendsThirteenQueriesAtItsPeriodNeverBelow100Ms) {
    // A stored value of -1 leaves the preference unwritten and expects the 3000 ms default. 500 is
    // taken as it is, and 0 is raised to the 100 ms floor.
    for (const auto& [stored, period] : {std::pair{-1, 3000}, std::pair{500, 500}, std::pair{0, 100}}) {
        // The init-capture makes an ordinary copy, because in C++17 a lambda cannot capture a
        // structured binding by name.
        writePrefs([&, stored = stored](plistDict& d) {
            if (stored >= 0) d.SetInteger("YaesuPollTime", stored);
        });
        WinK3& k3 = WinK3::Open();
        // A newly opened panel waits 1000 ms for its first poll whatever the preference says. The
        // stored period takes over when TimerK3_Action runs, as the check after the poll shows.
        EXPECT_EQ(k3.TimerK3->interval(), 1000);
        EXPECT_TRUE(k3.TimerK3->isActive());
        // The opening queries must be through first: sent() throws away what has arrived so far,
        // but queries still under way would be counted among the poll's bytes.
        ASSERT_TRUE(pty.waitForContains("KS;"));
        EXPECT_EQ(sent([&] { k3.TimerK3_Action(); }),
                  QByteArray("IF;MD$;LK;LK$;FW$;FW;IS;IC;ML;RT;XT;RO;FI;"));
        EXPECT_EQ(k3.TimerK3->interval(), period) << stored;
        // Without this the next round would not start from a fresh panel with its 1000 ms first
        // interval and the newly written preference.
        WinK3::reset();
    }
}

// Against the K3 fake radio: after each mode button and after a macro that sets the mode, the
// radio's next information reply shows its mode in the panel and in the form.
TEST_F(WinK3Test, ThePanelAndTheFormShowTheRadiosModeAfterEachChange) {
    FakeKenwood radio(FakeKenwood::Elecraft);
    radio.frequency = 14025000;
    radio.mode = QStringLiteral("USB");
    // Transceiver 1 moves from the fixture's silent pty to the fake radio, which answers, so the
    // replies pass through the real handling into the panel.
    attach(1, radio.pty(), 14);
    WinK3& k3 = WinK3::Open();
    ASSERT_TRUE(runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 5000));
    // From here polls happen just when the test asks for them, so the number of polls after each
    // step is known.
    k3.TimerK3->stop();
    auto poll = [&](int times) {
        for (int n = 0; n < times; ++n) {
            k3.TimerK3_Action();
            // An idle queue means the queries are written, not that the replies have been read.
            // The 20 ms wait after it turns the event loop so that they reach the panel and the
            // form.
            runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 3000);
            QTest::qWait(20);
        }
    };
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* radioMode;
        const char* panel;
        const char* form;
    };
    // The macro names the 14025000 Hz the radio is already on, so the mode is the one thing it
    // changes.
    k3.TxMacro[4] = "FA00014025000;MD3;";
    // The order matters: the SSB step lies between two CW steps, so the macro has a real change to
    // make. At 14025 kHz SSB means USB, which the panel shows as "USB" and the form as "SSB".
    const Step steps[] = {
        {"CW", [&] { hold(k3.BevelModeCW, 30); }, "CW", "CW", "CW"},
        {"SSB", [&] { hold(k3.BevelModeSSB, 30); }, "USB", "USB", "SSB"},
        {"macro FA...;MD3;", [&] { k3.BevelTXMcr_Action(4); }, "CW", "CW", "CW"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.action();
        // The radio must have taken the new mode before the polls start, or the first information
        // reply would still carry the old one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return radio.mode == QLatin1String(s.radioMode); }, 3000)) << radio.mode.toStdString();
        poll(5);
        // Checked again after five polls, to show that handling the replies did not send the radio
        // back to another mode.
        EXPECT_EQ(radio.mode, QLatin1String(s.radioMode));
        EXPECT_EQ(model().text("StaticModeA"), QLatin1String(s.panel));
        EXPECT_EQ(EditMode->text(), QLatin1String(s.form));
    }
    // The panel's opening questions went out once, at the opening: neither a mode change nor the
    // polls send them again.
    EXPECT_EQ(radio.frames().count("RVM;"), 1);
    EXPECT_EQ(radio.frames().count("OM;"), 1);
    // The fake radio is a local and is destroyed before the fixture's TearDown runs, so the port
    // is closed while its other end still exists.
    w->tx->close();
}

// Escape in the stereo pop-up's open list closes the list; the panel's Escape (Abort: "RX;IC;")
// is the panel's only when no list is open.
TEST_F(WinK3Test, EscapeInAnOpenListClosesTheListAndSendsNoAbort) {
    WinK3& k3 = openSettled();
    k3.activateWindow();
    // Keyboard focus and the pop-up both need an active window; without this wait the key could go
    // nowhere and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k3));
    k3.PopSound->setFocus();
    k3.PopSound->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    const QByteArray bytes = sent([&] {
        QWidget* list = QApplication::activePopupWidget();
        // The open list is a window of its own, so the key goes to whatever has the focus inside
        // it, or to the list itself if nothing has. Sending it to the panel would test the wrong
        // path.
        QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    });
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    EXPECT_FALSE(bytes.contains("RX;IC;")) << bytes.toStdString();
    EXPECT_TRUE(k3.isVisible());
    // With the list closed, Escape is the panel's Abort.
    EXPECT_EQ(sent([&] { QTest::keyClick(k3.PopSound, Qt::Key_Escape); }), QByteArray("RX;IC;"));
}

TEST_F(WinK3Test, EveryButtonAndLabelSendsItsCommand) {
    WinK3& k3 = openSettled();
    WindowDriver d(&k3);
    auto pressed = [&](const char* item, bool on) { model().setPressed(QLatin1String(item), on); };
    // This builds the action and does not run it: the click happens later inside sent(), after the
    // buffer was emptied. An index of -1 is for controls that are not part of an array.
    auto click = [&](const char* name, int index = -1) { return [&d, name, index] { d.click(QLatin1String(name), index); }; };
    // Ticks are sixtieths of a second, so 30 is exactly half a second and still counts as short.
    // One tick more, in longTap, is already long, which pins the limit from both sides.
    auto tap = [&](RadioBevel* b) { return [this, b] { hold(b, 30); }; };
    auto longTap = [&](RadioBevel* b) { return [this, b] { hold(b, 31); }; };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> action;
        QByteArray bytes;
    };
    // The cases run in order on one panel, and model texts, LastIndex and macros carry over.
    // "noise blanker unknown" must therefore precede the two that set StaticNB. For SSB, 7050 kHz
    // gives "MD1;" while 10000 itself already gives "MD2;", and a long press judges by VFO B's
    // text. "SWT11;" is also what A/B sends: a long band press puts it before and after "BN03;".
    const QList<Case> cases = {
        {"Line Out caption", {}, click("StaticText1", 7), "MN032;"},
        {"Tuning Power caption", {}, click("StaticText1", 8), "MN058;"},
        {"FSK polarity value", {}, click("StaticFSKPolarity"), "MN044;"},
        {"Tuning power value", {}, click("StaticTuningPwr"), "MN058;"},
        {"Line out value", {}, click("StaticLineOut"), "MN032;"},
        {"Exit Menu", {}, click("BevelExit"), "MP;MN255;"},
        {"plain caption", {}, click("StaticText1", 3), ""},
        {"noise blanker unknown", {}, click("StaticText1", 12), ""},
        {"noise blanker on", [&] { model().setText("StaticNB", "ON"); }, click("StaticText1", 12), "NB$0;"},
        {"noise blanker off", [&] { model().setText("StaticNB", "Off"); }, click("StaticText1", 12), "NB$1;"},
        {"Lock A", {}, click("BevelLockA"), "LK1;"},
        {"Unlock A", {}, click("BevelUnlockA"), "LK0;"},
        {"Lock B", {}, click("BevelLockB"), "LK$1;"},
        {"Unlock B", {}, click("BevelUnlockB"), "LK$0;"},
        {"Pre up", {}, click("BevelPre"), "PA1;"},
        {"Pre down", [&] { pressed("BevelPre", true); }, click("BevelPre"), "PA0;"},
        {"Att up", {}, click("BevelAtt"), "RA01;"},
        {"Att down", [&] { pressed("BevelAtt", true); }, click("BevelAtt"), "RA00;"},
        {"Link up", {}, click("BevelLink"), "LN1;"},
        {"Link down", [&] { pressed("BevelLink", true); }, click("BevelLink"), "LN0;"},
        {"Split off", {}, click("BevelSplit"), "FT1;"},
        {"Split on", [&] { pressed("BevelSplit", true); }, click("BevelSplit"), "FR0;"},
        {"Sub off", {}, click("BevelSub"), "SB1;"},
        {"Sub on", [&] { pressed("BevelSub", true); }, click("BevelSub"), "SB0;"},
        {"Div off", {}, click("BevelDiversity"), "DV1;"},
        {"Div on", [&] { pressed("BevelDiversity", true); }, click("BevelDiversity"), "DV0;"},
        {"A/B", {}, click("BevelAB"), "SWT11;"},
        {"A=B", {}, click("BevelAisB"), "SWT13;SWT13;FB;"},
        {"Bank 1 shown active", [&] { pressed("BevelBank1", true); }, click("BevelBank1"), ""},
        {"Bank 2 not active", {}, click("BevelBank2"), "SWH37;IC;"},
        {"Abort", {}, click("PushAbort"), "RX;IC;"},
        {"Abort KX3", {}, [&] { k3.PushAbort1->click(); }, "RX;IC;"},
        {"Memory 1 short", {}, tap(k3.BevelMem(1)), "SWT21;IC;"},
        {"Memory 1 long", {}, longTap(k3.BevelMem(1)), "SWH21;IC;"},
        {"Memory 4 short", {}, tap(k3.BevelMem(4)), "SWT39;IC;"},
        {"KX3 memory 5 short", {}, tap(k3.BevelMem(9)), "SWT11;SWT21;IC;"},
        {"KX3 memory 6 long", {}, longTap(k3.BevelMem(10)), "SWT11;SWH29;IC;"},
        {"CW short", {}, tap(k3.BevelModeCW), "MD3;"},
        {"CW long", {}, longTap(k3.BevelModeCW), "MD$3;"},
        {"AFSK long", {}, longTap(k3.BevelModeAFSK), "MD$6;SWT11;DT1;SWT11;"},
        {"FSK short", {}, tap(k3.BevelModeFSK), "MD6;DT2;"},
        {"SSB 7050", [&] { model().setText("StaticVFOA", "7050.000"); }, tap(k3.BevelModeSSB), "MD1;"},
        {"SSB 10000", [&] { model().setText("StaticVFOA", "10000.000"); }, tap(k3.BevelModeSSB), "MD2;"},
        {"SSB B 3799.99", [&] { model().setText("StaticVFOB", "3799.990"); }, longTap(k3.BevelModeSSB), "MD$1;"},
        {"band long K3", {}, longTap(k3.BevelBand(3)), "SWT11;BN03;SWT11;"},
        {"band short other", [&] { k3.LastIndex = 3; }, tap(k3.BevelBand(5)), "BN05;"},
        {"6m short", [&] { k3.LastIndex = 12; }, tap(k3.BevelBand(10)), "BN10;"},
        {"Select Stereo", {}, [&] { k3.PopSound->setCurrentIndex(0); }, ""},
        {"Sub LR", {}, [&] { d.select("PopSound", "Sub LR"); }, "!bed8;"},
        {"Main LR, Sub R", {}, [&] { k3.PopSound->setCurrentIndex(3); }, "!bed3;"},
        {"macro with two commands", [&] { k3.TxMacro[2] = "KY CQ;KY TEST;"; }, click("BevelTXMcr", 2), "KY CQ;KY TEST;"},
        {"empty macro", {}, click("BevelTXMcr", 7), ""},
        // The last command is ended, or the radio reads its next poll into it.
        {"macro without its last ;", [&] { k3.TxMacro[3] = "FA00014025000;MD3"; }, click("BevelTXMcr", 3),
         "FA00014025000;MD3;"},
    };
    for (const Case& c : cases) {
        // The button states are put back before each case, and ahead of c.before, so a case that
        // presses one starts from a known state and leaves nothing down for the next.
        for (const char* n : {"BevelPre", "BevelAtt", "BevelLink", "BevelSplit", "BevelSub", "BevelDiversity", "BevelBank1"})
            pressed(n, false);
        if (c.before) c.before();
        EXPECT_EQ(sent(c.action), c.bytes) << c.what;
    }
    // The buttons changed nothing they show; a held button shows the model again after it.
    EXPECT_FALSE(k3.BevelPre->isChecked());
    // A click flips a checkable button by itself. No radio answers here, so the model still says
    // pressed and the button has to return to that after the command went out.
    model().setPressed("BevelPre", true);
    sent(click("BevelPre"));
    EXPECT_TRUE(k3.BevelPre->isChecked());
    // The list falls back to its first entry after each choice, so the same stereo setting can be
    // chosen twice running and still count as a change.
    EXPECT_EQ(k3.PopSound->currentIndex(), 0);
    // The last menu asked for in the table was the line-out value's, 32. "Exit Menu" came after it
    // and did not touch the number.
    EXPECT_EQ(TRCVR::K3LastMenuNumber, 32);
    EXPECT_FALSE(k3.control("BevelExit")->isVisibleTo(&k3));
}

TEST_F(WinK3Test, AKX3sButtonsSendItsOwnCommands) {
    TRCVR::KX3isConnected = true;
    WinK3& k3 = openSettled();
    EXPECT_EQ(sent([&] { k3.BevelAB->click(); }), QByteArray("SWT24;"));
    EXPECT_EQ(sent([&] { k3.BevelDiversity->click(); }), QByteArray("SWT44;"));
    // On the KX3 this button reads "Tune" and sends the same tap whether it shows pressed or not,
    // unlike the K3's "DV1;" and "DV0;".
    model().setPressed("BevelDiversity", true);
    EXPECT_EQ(sent([&] { k3.BevelDiversity->click(); }), QByteArray("SWT44;"));
    // 40 ticks would be a long press on a K3 and wrap the band in two "SWT11;". Here the plain
    // band command goes out.
    EXPECT_EQ(sent([&] { hold(k3.BevelBand(3), 40); }), QByteArray("BN03;"));
    // Offsets in a PauseLog count from the last clearing, so the taps below start at 0. The first
    // "SWT25;" is six bytes long, which puts the second tap, and the pause before it, at offset 6.
    pty.clearChunks();
    PauseLog pauses({&pty});
    EXPECT_EQ(sent([&] { k3.BevelAisB->click(); }), QByteArray("SWT25;SWT25;FB;"));
    // The two taps 100 ms apart, made by the queue.
    EXPECT_EQ(pauses.after(6), 100);
}

TEST_F(WinK3Test, TheBandButtonOfTheCurrentBandStepsThroughItsPresetRing) {
    WinK3& k3 = openSettled();
    model().setText("StaticModeA", "CW");
    model().setText("StaticVFOA", "7010.000");
    // Setting the text alone moves no button; this call reads the new frequency and presses the
    // band's button.
    model().VFOAChanged();
    // 12 is the value while no band button was down before the report. LastIndex names the
    // previous button, not the one just pressed, which is 3 here.
    EXPECT_EQ(k3.LastIndex, 12);
    EXPECT_TRUE(k3.BevelBand(3)->isChecked());
    model().setText("StaticVFOA", "14025.000");
    model().VFOAChanged();
    // Button 5 is down now, but LastIndex still says 3. A push on 5 would count as a change of
    // band until a further report arrives.
    EXPECT_EQ(k3.LastIndex, 3);
    EXPECT_TRUE(k3.BevelBand(5)->isChecked());
    EXPECT_FALSE(k3.BevelBand(3)->isChecked());
    // Another report on 20 m: the button that was down before it is 20 m's.
    model().VFOAChanged();
    EXPECT_EQ(k3.LastIndex, 5);
    RadioBevel* b20 = k3.BevelBand(5);
    // Three presets come first, and the fourth push returns to the place shown before the first
    // one, 14025.000 in CW. No radio answers, so the shown frequency stays at 14025.000 throughout
    // and the ring's position is kept in BandRegister.
    const QList<QByteArray> ring = {"FA00014000000;MD3;", "FA00014080000;MD6;", "FA00014200000;MD2;",
                                    "FA00014025000;MD3;"};
    for (const QByteArray& want : ring)
        EXPECT_EQ(sent([&] { hold(b20, 5); }), want);
    EXPECT_EQ(k3.BandRegister, 0);
    // A fifth push saves the position shown now and starts again.
    model().setText("StaticVFOA", "14033.000");
    // The text was changed without VFOAChanged, so the push itself must read the shown frequency.
    // It stores 14033 in LastQRG before sending the first preset again.
    EXPECT_EQ(sent([&] { hold(b20, 5); }), QByteArray("FA00014000000;MD3;"));
    EXPECT_DOUBLE_EQ(k3.LastQRG, 14033);
    // Another band's button only selects its band and resets the ring.
    EXPECT_EQ(sent([&] { hold(k3.BevelBand(4), 5); }), QByteArray("BN04;"));
    EXPECT_EQ(k3.BandRegister, 0);
    // A held band button shows its band again once released.
    EXPECT_TRUE(b20->isChecked());
    // 60 m presses button 2; 2 m and no number press none.
    for (const auto& [text, button] : {std::pair{"5357.000", 2}, std::pair{"144300.000", -1}, std::pair{"abc", -1}}) {
        model().setText("StaticVFOA", QLatin1String(text));
        model().VFOAChanged();
        // Buttons 0 to 10 are all compared, so an expected button of -1 matches none and requires
        // every one to be up.
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(k3.BevelBand(i)->isChecked(), i == button) << text << " " << i;
    }
}

TEST_F(WinK3Test, TheVFOEntriesCommitOnceCancelOnEscapeAndSendNoNonsense) {
    WinK3& k3 = openSettled();
    WindowDriver d(&k3);
    // Key_unknown stands for leaving the field without a key: the entry then loses the focus,
    // which commits it just as Return does.
    auto entry = [&](const char* label, const char* field, const QString& text, Qt::Key key) {
        return [&d, &k3, label, field, text, key] {
            d.click(QLatin1String(label));
            EXPECT_TRUE(k3.control(QLatin1String(field))->isVisible());
            d.type(QLatin1String(field), text);
            if (key != Qt::Key_unknown)
                d.key(QLatin1String(field), key);
            else
                qobject_cast<QWidget*>(k3.control(QLatin1String(field)))->clearFocus();
        };
    };
    struct Case {
        const char* label;
        const char* field;
        QString text;
        Qt::Key key;
        QByteArray bytes;
    };
    // Entries are in kHz and go out as eleven digits of Hz: "7025,5" has a decimal comma and
    // becomes 00007025500. Two points, as in "14.195.000", make no number, and 0 and 99999 are
    // refused too.
    const QList<Case> cases = {
        {"StaticVFOB", "TextVFOB", "7025", Qt::Key_Return, "FB00007025000;"},
        {"StaticVFOB", "TextVFOB", "7025,5", Qt::Key_Enter, "FB00007025500;"},
        {"StaticVFOA", "TextVFOA", "14195,5", Qt::Key_unknown, "FA00014195500;"},
        {"StaticVFOA", "TextVFOA", "14.195.000", Qt::Key_Return, ""},
        {"StaticVFOA", "TextVFOA", "14195", Qt::Key_Escape, ""},
        {"StaticVFOA", "TextVFOA", "", Qt::Key_Return, ""},
        {"StaticVFOB", "TextVFOB", "0", Qt::Key_Return, ""},
        {"StaticVFOB", "TextVFOB", "abc", Qt::Key_Return, ""},
        {"StaticVFOB", "TextVFOB", "99999", Qt::Key_Return, ""},
    };
    for (const Case& c : cases) {
        // The comparison is exact, so an entry committed by Return and then again as the field
        // hides and loses the focus would show up as a doubled command.
        EXPECT_EQ(sent(entry(c.label, c.field, c.text, c.key)), c.bytes) << c.text.toStdString();
        // The field closes after a refused or cancelled entry as well as after an accepted one.
        EXPECT_FALSE(k3.control(QLatin1String(c.field))->isVisible()) << c.text.toStdString();
    }
}

TEST_F(WinK3Test, ShortcutsSendTheirMacrosAndTheFunctionKeysTheMemories) {
    // The preferences are written before the panel opens, so that it starts with them. Macros 3
    // and 5 share the code 1109, and the lower number wins: "KY NEVER;" must not go out. As the
    // table below shows, 1109 answers to Ctrl+M, 1077 to Ctrl+Shift+M, 3070 to Meta+Shift+F and 53
    // to a plain 5.
    writePrefs([](plistDict& d) {
        d.SetString("K3CmdMcr_3", "KY CQ;");
        d.SetInteger("K3CmdSC_3", 1109);
        d.SetString("K3CmdMcr_4", "KY TEST;");
        d.SetInteger("K3CmdSC_4", 1077);
        d.SetString("K3CmdMcr_5", "KY NEVER;");
        d.SetInteger("K3CmdSC_5", 1109);
        d.SetInteger("K3CmdSC_6", 3070);
        d.SetString("K3CmdMcr_6", "KY META;");
        d.SetString("K3CmdMcr_7", "KY 5;");
        d.SetInteger("K3CmdSC_7", 53);
        d.SetString("K3CmdMcrTxt_5", "");
    });
    WinK3& k3 = openSettled();
    EXPECT_EQ(k3.BevelTXMcr(5)->text(), QString());
    // Macro 8 has no caption stored, so it gets the default one made from its number.
    EXPECT_EQ(k3.BevelTXMcr(8)->text(), QStringLiteral("Mcr 8"));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {Qt::Key_M, Qt::ControlModifier, "KY CQ;"},
        {Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, "KY TEST;"},
        {Qt::Key_F, Qt::MetaModifier | Qt::ShiftModifier, "KY META;"},
        {Qt::Key_5, Qt::NoModifier, "KY 5;"},
        {Qt::Key_M, Qt::AltModifier, ""},
        {Qt::Key_F2, Qt::NoModifier, "SWT31;IC;"},
        {Qt::Key_F1, Qt::NoModifier, "SWT21;IC;"},
        {Qt::Key_Escape, Qt::NoModifier, "RX;IC;"},
    };
    k3.activateWindow();
    for (const Case& c : cases) {
        // The focus is looked up anew for each key, because a shortcut has to work from whichever
        // control holds it; with none, the panel gets the key.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(sent([&] { QTest::keyClick(focus ? focus : &k3, c.key, c.mods); }), c.bytes)
            << int(c.key) << " at " << (focus ? focus->objectName().toStdString() : "none");
    }
    // In a VFO entry a plain key types; Escape cancels the entry, not the transmission; F2 is still
    // the panel's.
    k3.activateWindow();
    k3.StaticVFO_MouseDown(0);
    // The keys below mean something else inside the entry, so the test goes on only once the entry
    // really has the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return k3.TextVFOA->hasFocus(); }));
    EXPECT_EQ(sent([&] { QTest::keyClick(k3.TextVFOA, Qt::Key_F2); }), QByteArray("SWT31;IC;"));
    // The same key sent "KY 5;" a moment ago, through macro 7's shortcut. With the entry focused
    // it has to be left to the text.
    EXPECT_EQ(sent([&] { QTest::keyClick(k3.TextVFOA, Qt::Key_5); }), QByteArray());
    EXPECT_EQ(sent([&] { QTest::keyClick(k3.TextVFOA, Qt::Key_Escape); }), QByteArray());
}

TEST_F(WinK3Test, AnotherRigTypeGetsOnlyThePanelsVFOBFrequency) {
    WinK3& k3 = openSettled();
    // The type changes while the panel is open, so the check has to be made at each action and not
    // just at the opening.
    TRCVR::TRXType = 5;
    WindowDriver d(&k3);
    // All the actions share one capture, so a single stray command from any of them would spoil
    // the comparison.
    const QByteArray got = sent([&] {
        k3.TimerK3_Action();
        d.click("BevelSplit");
        hold(k3.BevelBand(2), 40);
        hold(k3.BevelMem(1), 5);
        d.click("StaticText1", 7);
        d.select("PopSound", "Main LR");
        QTest::keyClick(&k3, Qt::Key_F1);
        // This gives the memory list an entry, so that the recall at index 0 below has something
        // to pick and its silence means something.
        k3.PushAdd_Action();
        k3.ListMem->setListIndex(0);
        k3.ListMem_Recall(k3.ListMem);
        d.click("StaticVFOB");
        d.type("TextVFOB", "7025");
        d.key("TextVFOB", Qt::Key_Return);
    });
    EXPECT_EQ(got, QByteArray("FB00007025000;"));
    // The refused stereo choice still puts the list back on its first entry, so it does not show a
    // setting that was never sent.
    EXPECT_EQ(k3.PopSound->currentIndex(), 0);
}
