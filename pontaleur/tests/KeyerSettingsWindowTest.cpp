// The keyer settings windows as the operator meets them: their forms, what opening loads, what
// each control writes into the block, the display-event lists, hiding and closing.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "pontaleur/settings/KeyerSettingsForm.h"
#include "pontaleur/settings/WinDK.h"
#include "pontaleur/settings/WinMK.h"
#include "testing/TestSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using pontaleur::KeyerBlock;
using pontaleur::KeyerEventList;
using pontaleur::WinDK;
using pontaleur::WinMK;

namespace {

// Writes keys into a settings file of the preferences folder.
void writeSettings(const QString& file, const std::function<void(plistDict&)>& fill) {
    // Opening the plist reads what the file already holds, and Save() puts the result on disk. A
    // test has to call this before it creates the window, because the settings are read when the
    // window is created.
    plist p(Paths::preferencesFile(file));
    fill(*p.root);
    p.Save();
}

// Takes pairs of byte index and value. Unlisted bytes are zero, so comparing a whole block with
// the result also proves that no other byte was touched. The index is not range checked.
KeyerBlock block(std::initializer_list<std::pair<int, int>> bytes) {
    KeyerBlock X{};
    for (const auto& [i, v] : bytes)
        X[std::size_t(i)] = v;
    return X;
}

// Every control of a design stands at its design rectangle in window coordinates.
void expectAtDesignPlaces(QWidget* window, const FormBuilder& form, std::span<const FormDesign> rows) {
    for (const FormDesign& d : rows) {
        // A control is found by design name and index together, since arrays such as the radio
        // groups share one name.
        auto* w = form.control<QWidget>(QString::fromUtf8(d.name), d.index);
        // A failed ASSERT leaves this helper but not the calling test, so the remaining rows go
        // unchecked while the test carries on.
        ASSERT_TRUE(w) << d.name << "(" << d.index << ")";
        // Controls inside a group box have positions relative to that box, so the position is
        // mapped to the window before it is compared with the design rectangle.
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_EQ(at, d.rect) << d.name << "(" << d.index << ")";
    }
}

// The widgets that take the focus in turn from `first`, `count` of them; with `onWindow`, only
// those directly on the window.
QList<QWidget*> focusChain(QWidget* first, int count, bool onWindow = false) {
    // Qt's focus chain is a ring that also holds widgets Tab never stops at, so those are skipped.
    // The walk ends at `count` widgets or on coming round to the window, so the list can be
    // shorter than asked; comparing it with the expected list then fails.
    QList<QWidget*> chain;
    QWidget* window = first->window();
    for (QWidget* w = first; chain.size() < count && w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && (!onWindow || w->parentWidget() == window)) chain << w;
    return chain;
}

// googletest builds a new fixture, and with it a new TestSession, for each test. The tests rely on
// this: some expect a settings file to be missing while others write that same file.
class KeyerWindowTest : public ::testing::Test {
protected:
    TestSession session;
};

} // namespace

TEST_F(KeyerWindowTest, MicroKeyerOpensWithTheDefaultsOfAMissingFile) {
    WinMK* mk = WinMK::instance();
    EXPECT_EQ(mk->windowTitle(), "microKeyer II Preferences");
    EXPECT_EQ(mk->size(), QSize(823, 555));
    // Equal minimum and maximum sizes mean that the operator cannot resize the window.
    EXPECT_EQ(mk->minimumSize(), mk->maximumSize());
    EXPECT_EQ(mk->palette().color(QPalette::Window), QColor(0xF3, 0xFF, 0xE7));
    // Digi PTT 2, Voice PTT 1, contrast 12, backlight 15 (the default 12 lies below the slider's
    // range), both background lines 1, event time 100; the volumes at 25 store 0.
    EXPECT_EQ(mk->X, block({{0, 128}, {11, 64}, {13, 12}, {14, 15}, {15, 1}, {16, 1}, {25, 100}}));
    for (auto* group : {&mk->RadioCW1, &mk->RadioCW2, &mk->RadioCW3, &mk->RadioDigi1, &mk->RadioDigi2,
                        &mk->RadioDigi3, &mk->RadioVoice1, &mk->RadioVoice2, &mk->RadioVoice3}) {
        // The count is asserted first because the loop over the members would pass without
        // checking anything if a group were empty.
        ASSERT_EQ(group->count(), 4) << group->name().toStdString();
        for (QRadioButton* r : group->members())
            EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    }
    // These two boxes are the counterparts of the defaults in the block: CheckDigi(1) is bit 128
    // of byte 0 and CheckVoice(0) is bit 64 of byte 11. findChildren also reaches the boxes nested
    // in group boxes, so a stray check mark anywhere in the window fails.
    const QList<QCheckBox*> on{mk->CheckDigi(1), mk->CheckVoice(0)};
    for (QCheckBox* c : mk->findChildren<QCheckBox*>())
        EXPECT_EQ(c->isChecked(), on.contains(c)) << c->objectName().toStdString();
    EXPECT_EQ(mk->SliderPttDelay->value(), 0);
    EXPECT_EQ(mk->StaticPttDelay->text(), "PttDelay"); // its value never changed
    EXPECT_EQ(mk->SliderContrast->value(), 12);
    EXPECT_EQ(mk->SliderBrightness->value(), 15);
    EXPECT_EQ(mk->SliderEventTime->value(), 100);
    // The byte counts in steps of 10 ms, so 100 reads as 1000ms. This caption is already filled
    // in, unlike the PTT delay's, because opening moved the slider to its default.
    EXPECT_EQ(mk->StaticEventTime->text(), "Dspl. time: 1000ms");
    EXPECT_EQ(mk->PopBackgroundUpper->currentText(), "welcome message, stored in EEPROM");
    EXPECT_EQ(mk->PopBackgroundLower->currentIndex(), 1);
    EXPECT_EQ(mk->PopSideTone->currentText(), "Off");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mk->SliderAudio(i)->value(), 25);
    for (int r = 0; r < 26; ++r)
        EXPECT_FALSE(mk->ListEvent(0)->isChecked(r) || mk->ListEvent(1)->isChecked(r)) << r;
    // The default text itself is not pinned, just that there is one and that it fits the 16
    // characters typing allows.
    EXPECT_FALSE(mk->EditWelcome(0)->text().isEmpty());
    EXPECT_LE(mk->EditWelcome(0)->text().size(), 16);
    // Opening saves no settings file.
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile("microKeyerTwo.plist")));
}

TEST_F(KeyerWindowTest, MicroKeyerLoadsTheOptionKeysThroughItsControls) {
    writeSettings("microKeyerTwo.plist", [](plistDict& r) {
        // The number at the end of a key is the zero-based place in the control array: CW1_3 is
        // RadioCW1(3), lettered D, and EventUpperLine_3 is row 3 of the upper list.
        r.SetBoolean("CW1_1", true);
        r.SetBoolean("CW1_3", true); // the later key wins
        r.SetBoolean("CW2_2", true);
        r.SetBoolean("Voice3_1", true);
        // With the key missing this box opens checked, so a stored false has to override the
        // default and leave byte 0 at 0.
        r.SetBoolean("DigiPTT1", false);
        r.SetBoolean("Qsk", true);
        r.SetBoolean("NoDelayOnLna", true);
        r.SetBoolean("enableSleepMode", true);
        r.SetInteger("PttDelay", 15);
        r.SetInteger("Brightness", 30); // beyond the slider: its top
        r.SetInteger("LowerLine", 17);
        r.SetInteger("SideTone", 4);
        r.SetInteger("AudioVolume_1", 0);
        r.SetString("WelocomeUpper", "ABCDEFGHIJKLMNOPQRST");
        r.SetBoolean("EventUpperLine_3", true);
        r.SetBoolean("EventLowerLine_3", true);
        r.SetInteger("X_40", 7); // never read by this window
    });
    WinMK* mk = WinMK::instance();
    EXPECT_TRUE(mk->RadioCW1(3)->isChecked());
    EXPECT_FALSE(mk->RadioCW1(1)->isChecked());
    EXPECT_TRUE(mk->RadioCW2(2)->isChecked());
    EXPECT_FALSE(mk->CheckDigi(1)->isChecked());
    // Each audio group owns two bits of its byte, coded A = 10, B = 01, C = 11 and D = 00. D
    // therefore looks the same in the byte as a group with no choice. Here RX takes bits 0-1 and
    // TX bits 2-3, so D with C gives 0000 1100.
    EXPECT_EQ(mk->X[10], 0x0C);        // D in RX (00), C in TX (11), no foot choice (00)
    EXPECT_EQ(mk->X[11], 0x40 | 0x10); // PTT 1 and B in the TX foot
    EXPECT_EQ(mk->X[0], 0);            // no Digi PTT 2
    // Two options share this byte: Qsk is 0x80 and NoDelayOnLna is 0x08, together 0x88.
    EXPECT_EQ(mk->X[6], 0x88);
    EXPECT_EQ(mk->X[28], 0x10);
    EXPECT_EQ(mk->X[3], 15);
    EXPECT_EQ(mk->StaticPttDelay->text(), "PttDelay: 150ms");
    EXPECT_EQ(mk->SliderBrightness->value(), 25);
    // The block takes the value the slider settled on, not the 30 from the file, so window and
    // block agree after an out-of-range setting.
    EXPECT_EQ(mk->X[14], 25);
    EXPECT_EQ(mk->X[16], 17);
    EXPECT_EQ(mk->X[5], 4);
    // Volumes are stored upside down as 25 minus the slider value, so a stored setting of 0
    // becomes 25 in the block.
    EXPECT_EQ(mk->X[12], 25);
    EXPECT_EQ(mk->X[40], 0);
    // A longer stored text stays whole; the click rule does not act on loading.
    EXPECT_EQ(mk->EditWelcome(0)->text(), "ABCDEFGHIJKLMNOPQRST");
    // Both lists keep event 3 here. The rule that an event stands on one line acts when a row is
    // clicked, not while settings load.
    EXPECT_TRUE(mk->ListEvent(0)->isChecked(3));
    EXPECT_TRUE(mk->ListEvent(1)->isChecked(3));
    // The event bytes wait for "Apply".
    for (int b = 17; b <= 24; ++b)
        EXPECT_EQ(mk->X[std::size_t(b)], 0);
}

TEST_F(KeyerWindowTest, MicroKeyerControlsEditTheirOwnBits) {
    WinMK* mk = WinMK::instance();
    // Writing to X directly does not move the controls. 0xC5 is 1100 0101: both PTT bits set, then
    // a foot field of 00, TX at 01 (B) and RX at 01 (B). Each click below must change its own two
    // bits and nothing else.
    mk->X[10] = 0xC5;
    mk->RadioCW2(2)->click(); // "C" in CW Audio TX
    EXPECT_EQ(mk->X[10], 0xCD);
    mk->RadioCW2(1)->click(); // "B" clears A, C, D of that group only
    EXPECT_FALSE(mk->RadioCW2(2)->isChecked());
    EXPECT_EQ(mk->X[10], 0xC5);
    mk->RadioCW1(0)->click();
    EXPECT_TRUE(mk->RadioCW2(1)->isChecked());
    // A in RX turns bits 0-1 from 01 into 10, so 0xC5 becomes 0xC6, while the TX choice in bits
    // 2-3 stays at B.
    EXPECT_EQ(mk->X[10], 0xC6);
    mk->RadioDigi3(2)->click(); // a button of the next batch in the box of the first
    mk->RadioDigi3(0)->click();
    EXPECT_FALSE(mk->RadioDigi3(2)->isChecked());
    // C first sets both bits (0x30), then A must clear the lower one and leave 0x20. Only setting
    // bits without clearing the field would leave 0x30 behind.
    EXPECT_EQ(mk->X[0] & 0x30, 0x20);
    EXPECT_EQ(mk->X[0] & 0x80, 0x80); // the PTT bit stayed
    // A box checked and cleared again leaves the byte as it was.
    mk->X[10] = 0x06;
    const KeyerBlock before = mk->X;
    mk->CheckCW(1)->click();
    EXPECT_EQ(mk->X[10], 0x86);
    mk->CheckCW(0)->click();
    EXPECT_EQ(mk->X[10], 0xC6);
    // The boxes are cleared in a different order than a plain undo of the other bits would hide:
    // CheckCW(0) owns 0x40 and CheckCW(1) owns 0x80, and each must come and go without the other.
    mk->CheckCW(0)->click();
    mk->CheckCW(1)->click();
    EXPECT_EQ(mk->X, before);
    const struct {
        QAbstractButton* box;
        int byte, mask;
    } boxes[] = {{mk->CheckDelaySerialPtt, 1, 0x01},
                 {mk->CheckLnaPtt, 1, 0x40},
                 {mk->CheckPaPtt, 2, 0x01},
                 {mk->CheckNoDelayOnLna, 6, 0x08},
                 {mk->CheckQsk, 6, 0x80},
                 {mk->CheckmicSelAuto, 28, 0x01},
                 {mk->CheckmicSelFront, 28, 0x02},
                 {mk->CheckuseAutoPtt, 28, 0x04},
                 {mk->CheckenableSleepMode, 28, 0x10},
                 {mk->CheckVoice(1), 11, 0x80}};
    // The expected block is the starting one with a single bit flipped, so the check works whether
    // a box starts on or off, as long as box and bit agree at the start. Comparing all bytes
    // catches a write to the wrong place.
    for (const auto& b : boxes) {
        const KeyerBlock start = mk->X;
        b.box->click();
        KeyerBlock expected = start;
        expected[std::size_t(b.byte)] ^= b.mask;
        EXPECT_EQ(mk->X, expected) << b.box->objectName().toStdString();
        b.box->click();
        EXPECT_EQ(mk->X, start) << b.box->objectName().toStdString();
    }
    // The three volumes go to bytes 26, 12 and 27, which are not in sequence, each as 25 minus the
    // slider: 25 gives 0, 0 gives 25 and 10 gives 15. The first call changes nothing, as the
    // slider already stands at 25.
    mk->SliderAudio(0)->setValue(25);
    mk->SliderAudio(1)->setValue(0);
    mk->SliderAudio(2)->setValue(10);
    EXPECT_EQ(mk->X[26], 0);
    EXPECT_EQ(mk->X[12], 25);
    EXPECT_EQ(mk->X[27], 15);
    mk->SliderPttDelay->setValue(255);
    EXPECT_EQ(mk->X[3], 255);
    EXPECT_EQ(mk->StaticPttDelay->text(), "PttDelay: 2550ms");
    // Going back to 0 is a real change, so the caption now shows "0ms" instead of the bare name it
    // had on opening.
    mk->SliderPttDelay->setValue(0);
    EXPECT_EQ(mk->StaticPttDelay->text(), "PttDelay: 0ms");
    mk->SliderEventTime->setValue(255);
    EXPECT_EQ(mk->X[25], 255);
    EXPECT_EQ(mk->StaticEventTime->text(), "Dspl. time: 2550ms");
    // On a box that cannot be edited, setCurrentText selects the entry with that text and does
    // nothing if there is none. A changed caption would therefore show up as a wrong byte in the
    // next line.
    mk->PopBackgroundLower->setCurrentText("keyer mode");
    EXPECT_EQ(mk->X[16], 17);
    mk->PopSideTone->setCurrentText("338Hz");
    EXPECT_EQ(mk->X[5], 4);
    // This slider has tracking off, but that holds back reports only while the handle is being
    // dragged; a value set from code is reported at once.
    mk->SliderContrast->setValue(20);
    EXPECT_EQ(mk->X[13], 20);
}

TEST_F(KeyerWindowTest, MicroKeyerEventListsKeepAnEventOnOneLine) {
    WinMK* mk = WinMK::instance();
    mk->show();
    // The lists need their real layout before cell rectangles and mouse clicks mean anything, so
    // the test waits for the window to be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mk));
    KeyerEventList *upper = mk->ListEvent(0), *lower = mk->ListEvent(1);
    const auto press = [](KeyerEventList* list, int row, int column) {
        // Not all 26 rows need fit in view, and a click is sent to viewport coordinates, so the
        // row is scrolled in before its rectangle is taken.
        list->scrollToItem(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(row, column).center());
    };
    press(upper, 9, 1);
    EXPECT_TRUE(upper->isChecked(9));
    press(lower, 9, 1); // checking it below clears it above
    EXPECT_TRUE(lower->isChecked(9));
    EXPECT_FALSE(upper->isChecked(9));
    press(lower, 9, 0); // the name column toggles nothing
    EXPECT_TRUE(lower->isChecked(9));
    press(upper, 0, 1);
    press(upper, 0, 1); // clearing leaves the other list alone
    EXPECT_FALSE(upper->isChecked(0));
    press(lower, 25, 1);
    EXPECT_EQ(lower->topLevelItemCount(), 26);
    EXPECT_EQ(lower->topLevelItem(25)->text(0), "presetChange");
    EXPECT_EQ(lower->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(lower->verticalScrollBar()->isVisible());
    mk->PushApply_Action();
    // An event on the lower line sets its bit in two sets of bytes, 17-20 and 21-24. Row 9 is 8 +
    // 1, so bit 0x02 of the second byte in each set (18 and 22); row 25 is 24 + 1, so bit 0x02 of
    // the fourth (20 and 24). Row 0 was checked and cleared again, which leaves byte 17 at 0.
    EXPECT_EQ(mk->X[18], 0x02);
    EXPECT_EQ(mk->X[22], 0x02);
    EXPECT_EQ(mk->X[20], 0x02);
    EXPECT_EQ(mk->X[24], 0x02);
    EXPECT_EQ(mk->X[17], 0);
    // The rows' colours: light grey and light green in turn.
    upper->clearSelection();
    // A selected or current row may be painted in highlight colours, and the view may have been
    // scrolled, so both are reset before the picture is taken.
    upper->setCurrentItem(nullptr);
    upper->scrollToTop();
    const QImage picture = upper->viewport()->grab().toImage();
    for (int row : {2, 3}) {
        // The sample is taken just inside the cell's lower right corner, away from the text on the
        // left. Cell rectangles match picture pixels only at a device pixel ratio of 1.
        const QColor shade = picture.pixelColor(upper->cellRect(row, 0).bottomRight() - QPoint(2, 2));
        EXPECT_EQ(shade, row % 2 ? QColor(0xCE, 0xDC, 0xB9) : QColor(240, 240, 240))
            << shade.name().toStdString();
    }
}

TEST_F(KeyerWindowTest, MicroKeyerFormStandsAsDesigned) {
    WinMK* mk = WinMK::instance();
    int rows = 0;
    for (int batch = 0; batch < 3; ++batch) {
        expectAtDesignPlaces(mk, *mk->form, WinMK::design(batch));
        rows += int(WinMK::design(batch).size());
    }
    // The loop can check only the rows a design lists, so the fixed total catches a control that
    // was dropped from the design.
    EXPECT_EQ(rows, 88);
    EXPECT_EQ(mk->GroupBox1.count(), 9);
    EXPECT_EQ(mk->StaticText1.count(), 8);
    EXPECT_EQ(mk->RadioCW2(0)->text(), "A");
    EXPECT_EQ(mk->RadioCW2(0)->parentWidget(), mk->GroupBox1(3));
    EXPECT_EQ(mk->RadioDigi3(1)->parentWidget(), mk->GroupBox1(7));
    EXPECT_EQ(mk->RadioVoice2(1)->text(), "B");
    EXPECT_EQ(
        mk->GroupBox1(0)->toolTip(),
        "A: station MIC to radio FRONT panel MIC input\nB: audio codec LINE OUT to radio REAR panel input\n"
        "C: audio codec LINE OUT to radio FRONT panel MIC input\nD: station MIC to radio FRONT panel MIC "
        "input + audio codec LINE OUT to radio REAR panel input");
    EXPECT_EQ(
        mk->StaticText2->text(),
        "A: Microphone is routed to radio Mic input\nB: Sound card Out is routed to radio In input\n"
        "C: Sound card Out is routed to radio Mic input and microphone is routed to sound card Mic input\n"
        "D: Sound card Out is routed to radio In input and microphone is routed to radio Mic input");
    EXPECT_EQ(mk->StaticEventTime->font().pixelSize(), 12);
    EXPECT_EQ(mk->PopBackgroundUpper->count(), 19);
    EXPECT_EQ(mk->EditWelcome(1)->palette().color(QPalette::Base), QColor(0xBE, 0xC8, 0xE7));
    // Continuous reports: the PTT delay and the event time; the others on release.
    EXPECT_TRUE(mk->SliderPttDelay->hasTracking());
    EXPECT_TRUE(mk->SliderEventTime->hasTracking());
    for (QSlider* s : {mk->SliderContrast, mk->SliderBrightness, mk->SliderAudio(0), mk->SliderAudio(2)})
        EXPECT_FALSE(s->hasTracking()) << s->objectName().toStdString();
    EXPECT_EQ(mk->SliderBrightness->minimum(), 15);
    // Keyboard order on the window: the Voice PTT pair, the PTT options with "NoDelayOnLna" after
    // the delay slider, "Qsk", the contrast slider, then the next batch from the backlight.
    const QList<QWidget*> expected{mk->CheckVoice(0),     mk->CheckVoice(1),  mk->CheckDelaySerialPtt,
                                   mk->CheckLnaPtt,       mk->CheckPaPtt,     mk->SliderPttDelay,
                                   mk->CheckNoDelayOnLna, mk->CheckQsk,       mk->SliderContrast,
                                   mk->SliderBrightness,  mk->CheckmicSelAuto};
    // Only controls directly on the window are compared; those inside group boxes are left out of
    // the walk.
    EXPECT_EQ(focusChain(mk->CheckVoice(0), int(expected.size()), true), expected);
}

TEST_F(KeyerWindowTest, WindowsCloseOnEscapeAndIgnoreReturn) {
    // The windows are wrapped in functions so that the second is not created until the first has
    // been closed and destroyed.
    const std::function<QWidget*()> open[] = {[] { return WinMK::instance(); },
                                              [] { return WinDK::instance(); }};
    for (const auto& make : open) {
        // The QPointer turns null when the window is destroyed, which is how the test sees that
        // Escape deletes the window and does not merely hide it.
        QPointer<QWidget> w = make();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_FALSE(w.isNull());
        QTest::keyClick(w, Qt::Key_Escape);
        // Deletion happens through the event loop, so it has to be waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000));
    }
    // Closing stored only the positions.
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile("microKeyerTwo.plist")));
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile("digiKeyerTwo.plist")));
    // The file is opened after both windows are gone, since a plist opened earlier would not show
    // what they saved on closing.
    plist own(Paths::preferencesFile("PontaleurOwn.plist"));
    EXPECT_EQ(own.root->child("WinMKII")->GetString("windowName"), "microKeyer II Preferences");
    EXPECT_EQ(own.root->child("WinDKII")->GetString("windowName"), "digiKeyer II Preferences");
}

TEST_F(KeyerWindowTest, HidingKeepsEditsAndClosingForgetsThem) {
    writeSettings("PontaleurOwn.plist", [](plistDict& r) { r.SetString("RouterPort", "/dev/ttyX"); });
    WinMK* mk = WinMK::instance();
    mk->show();
    mk->CheckQsk->click();
    // The window is wider than the test's screen: a window opens wholly on its screen, so only a
    // place at the screen's left edge is one it can be given back.
    mk->move(0, 90);
    EXPECT_TRUE(mk->_WindowHide_Action());
    EXPECT_FALSE(mk->isVisible());
    // Hiding keeps the object alive, so instance() returns the same window, with the unsaved click
    // still in both the box and the block.
    EXPECT_EQ(WinMK::instance(), mk);
    EXPECT_TRUE(mk->CheckQsk->isChecked());
    EXPECT_EQ(mk->X[6], 0x80);
    mk->close();
    QTest::qWait(0);
    // Deferred deletions are not delivered by ordinary event processing in every case, so they are
    // sent explicitly. From here on `mk` dangles and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WinMK* again = WinMK::instance();
    // The new pointer is not compared with the old one, because the allocator may hand out the
    // same address again. The lost Qsk edit below is what proves that this is a new window.
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(again->CheckQsk->isChecked());
    EXPECT_EQ(again->X[6], 0);
    EXPECT_EQ(again->pos(), QPoint(0, 90));
    plist own(Paths::preferencesFile("PontaleurOwn.plist"));
    EXPECT_EQ(own.root->GetString("RouterPort"), "/dev/ttyX"); // the router's own entry stayed
}

TEST_F(KeyerWindowTest, WelcomeFieldsStopTypingAtSixteen) {
    WinMK* mk = WinMK::instance();
    QLineEdit* field = mk->EditWelcome(1);
    field->clear();
    // Seventeen keys are typed and the last one, Q, is refused.
    QTest::keyClicks(field, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(field->text(), "ABCDEFGHIJKLMNOP");
    // Text set from code may exceed sixteen, so the limit cannot be QLineEdit's maxLength, which
    // would cut this text short.
    field->setText("ABCDEFGHIJKLMNOPQRST");
    // The cursor goes to the end without selecting anything; with a selection, the next key would
    // replace text instead of adding to it.
    field->end(false);
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text(), "ABCDEFGHIJKLMNOPQRST");
    // Deleting still works while the text is over the limit: 20 characters become 19.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(KeyerWindowTest, DigiKeyerOpensFromTheBlockKeysFirst) {
    {
        WinDK* dk = WinDK::instance();
        // Without a settings file this window starts from an all-zero block, where the microKeyer
        // window fills in defaults.
        EXPECT_EQ(dk->X, KeyerBlock{});
        EXPECT_EQ(dk->size(), QSize(572, 449));
        EXPECT_EQ(dk->PopSideTone->currentText(), "Off");
        for (QCheckBox* c : dk->findChildren<QCheckBox*>())
            EXPECT_FALSE(c->isChecked());
        EXPECT_EQ(dk->StaticPttDelay->text(), "PttDelay");
        // Deleting the window makes the next instance() build a new one, which then reads the
        // files written below.
        delete dk;
    }
    writeSettings("digiKeyerTwo.plist", [](plistDict& r) {
        r.SetInteger("X_40", 7);
        r.SetInteger("X_6", 0x08);
        r.SetInteger("X_3", 300); // beyond the slider: its top
        r.SetInteger("X_9", 12);
        r.SetInteger("X_28", 0x08); // paddle-only side tone bit, its key false: kept
        r.SetBoolean("Qsk", true);
        r.SetInteger("SideTone", 2);
    });
    writeSettings("PontaleurOwn.plist", [](plistDict& r) {
        plistWindow bounds{"digiKeyer II Preferences", 200, 150, 900, 700};
        r.SetWindow("WinDKII", bounds);
    });
    WinDK* dk = WinDK::instance();
    EXPECT_EQ(dk->X[40], 7);
    // The X_ keys fill the block first and the option keys are laid over it: 0x08 from X_6 plus
    // 0x80 from Qsk gives 0x88.
    EXPECT_EQ(dk->X[6], 0x88);
    EXPECT_EQ(dk->X[28], 0x08);
    EXPECT_FALSE(dk->CheckPaddleOnlyST->isChecked());
    EXPECT_EQ(dk->SliderPttDelay->value(), 255);
    EXPECT_EQ(dk->X[3], 255);
    EXPECT_EQ(dk->X[9], 12);
    EXPECT_EQ(dk->StaticLnaPttTail->text(), "LnaPttTail,: 120ms");
    EXPECT_EQ(dk->StaticPttDelay1->text(), "PaPttTail"); // not moved
    EXPECT_EQ(dk->X[5], 2);
    EXPECT_EQ(dk->pos(), QPoint(200, 150));
    // Only the saved position is used; the 900 and 700 in the stored bounds leave the size as
    // designed.
    EXPECT_EQ(dk->size(), QSize(572, 449));
}

TEST_F(KeyerWindowTest, DigiKeyerControlsEditOneBitEach) {
    WinDK* dk = WinDK::instance();
    const struct {
        QAbstractButton* box;
        int byte, mask;
    } boxes[] = {
        {dk->CheckDigiPTT, 0, 0x80},       {dk->CheckDelaySerialPtt, 1, 0x01},
        {dk->CheckLnaPtt, 1, 0x40},        {dk->CheckPaPtt, 2, 0x01},
        {dk->CheckNoDelayOnLna, 6, 0x08},  {dk->CheckQsk, 6, 0x80},
        {dk->CheckCWPTT, 10, 0x80},        {dk->CheckuseAutoPtt, 28, 0x04},
        {dk->CheckPaddleOnlyST, 28, 0x08}, {dk->CheckUseQCw, 28, 0x40},
        {dk->CheckUsePFsk, 28, 0x80},      {dk->CheckInvertLnaPtt, 4, 0x01},
        {dk->CheckUseLnaPttTail, 4, 0x08},
    };
    // Starting from all zeros shows that a click sets one bit, and starting from all ones that it
    // clears one: for mask 0x80 the byte goes from 0x00 to 0x80, or from 0xFF to 0x7F.
    for (int fill : {0x00, 0xFF}) {
        for (const auto& b : boxes) {
            dk->X.fill(fill);
            b.box->setChecked(fill == 0xFF); // the state that matches the block
            // setChecked may itself write to the block, so the block is filled again to give the
            // click a known start.
            dk->X.fill(fill);
            b.box->click();
            KeyerBlock expected{};
            expected.fill(fill);
            expected[std::size_t(b.byte)] ^= b.mask;
            EXPECT_EQ(dk->X, expected) << b.box->objectName().toStdString() << " on " << fill;
        }
    }
    dk->X.fill(0);
    dk->PopSideTone->setCurrentText("338Hz");
    EXPECT_EQ(dk->X[5], 4);
    dk->SliderPaPttTail->setValue(20);
    EXPECT_EQ(dk->X[8], 20);
    // The label named StaticPttDelay1 belongs to the PaPttTail slider, not to the PTT delay; 20
    // steps of 10 ms read as 200ms.
    EXPECT_EQ(dk->StaticPttDelay1->text(), "PaPttTail,: 200ms");
    // The slider already stands at 0, and setting 0 again would report no change and leave the
    // caption alone. Moving to 1 first makes the return to 0 a real change.
    dk->SliderPttDelay->setValue(1);
    dk->SliderPttDelay->setValue(0);
    EXPECT_EQ(dk->StaticPttDelay->text(), "PttDelay: 0ms");
    for (QSlider* s : {dk->SliderPttDelay, dk->SliderLnaPttTail, dk->SliderPaPttTail}) {
        EXPECT_TRUE(s->hasTracking());
        EXPECT_EQ(s->maximum(), 255);
    }
}

TEST_F(KeyerWindowTest, DigiKeyerFormStandsAsDesigned) {
    WinDK* dk = WinDK::instance();
    expectAtDesignPlaces(dk, *dk->form, WinDK::design());
    EXPECT_EQ(WinDK::design().size(), 28u);
    EXPECT_EQ(dk->CheckQsk->parentWidget(), dk->GroupBox2);
    EXPECT_EQ(dk->SliderPttDelay->parentWidget(), dk->GroupBox4);
    EXPECT_EQ(dk->StaticText1->text(), "Side Tone Pitch");
    EXPECT_FALSE(dk->PushApply->isDefault());
    const QList<QWidget*> expected{
        dk->PushCancel,        dk->PushApply,         dk->PushDefault,         dk->PopSideTone,
        dk->CheckPaddleOnlyST, dk->CheckQsk,          dk->CheckCWPTT,          dk->CheckuseAutoPtt,
        dk->CheckDigiPTT,      dk->CheckUsePFsk,      dk->CheckUseQCw,         dk->CheckUseLnaPttTail,
        dk->CheckInvertLnaPtt, dk->CheckLnaPtt,       dk->SliderPttDelay,      dk->SliderLnaPttTail,
        dk->SliderPaPttTail,   dk->CheckNoDelayOnLna, dk->CheckDelaySerialPtt, dk->CheckPaPtt};
    // Here the walk includes controls inside group boxes, so the list covers the Tab order through
    // the whole window from PushCancel on.
    EXPECT_EQ(focusChain(dk->PushCancel, int(expected.size())), expected);
}
