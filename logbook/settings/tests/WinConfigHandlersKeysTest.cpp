// The settings window by the keyboard alone, with real key presses: its pages turned by the page
// keys, and Return in a field pressing its default button "Save".
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/ui/FormControls.h"
#include "logbook/app/Windows.h"
#include "logbook/settings/WinConfig_Form.h"
#include "testing/PtyPair.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

namespace {

struct KeysOnRealForm : ConfigFixture {
    void SetUp() override {
        ConfigFixture::SetUp();
        WinConfigForm::install();
        // A valid own grid square, so that Save goes through.
        writePrefs([](plistDict& d) {
            d.SetString("MyCall", "DL1ABC");
            d.SetString("MyLocator", "JN48QM");
        });
    }
    WinConfig* openActive() {
        Windows::ShowModal(QStringLiteral("WinConfig"));
        WinConfig* w = WinConfig::IfOpen();
        if (!w) return nullptr;
        w->activateWindow();
        return QTest::qWaitForWindowActive(w) ? w : nullptr;
    }
    static FormTabPanel* pages(WinConfig* w) { return qobject_cast<FormTabPanel*>(ctl(w, "TabPanel1")); }
};

} // namespace

TEST_F(KeysOnRealForm, ThePageKeysTurnThePreferencesPagesBothWaysRoundTheEnds) {
    WinConfig* w = openActive();
    ASSERT_NE(w, nullptr);
    FormTabPanel* panel = pages(w);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->currentPage(), 0);
    const int last = panel->pageCount() - 1;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int page;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Step steps[] = {
        {Qt::Key_PageUp, ctrl, last}, {Qt::Key_Tab, ctrl, 0},       {Qt::Key_Tab, ctrl, 1},
        {Qt::Key_PageDown, ctrl, 2},  {Qt::Key_PageDown, ctrl, 3},  {Qt::Key_Backtab, ctrlShift, 2},
        {Qt::Key_PageUp, ctrl, 1},    {Qt::Key_Backtab, ctrlShift, 0},
    };
    for (const Step& s : steps) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), w);
        QTest::keyClick(focus, s.key, s.mods);
        EXPECT_EQ(panel->currentPage(), s.page) << QKeySequence(s.key | s.mods).toString().toStdString();
    }
    delete w;
}

TEST_F(KeysOnRealForm, ReturnInTheTransceiverPortFieldSaves) {
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen()) << pty.errorString().toStdString();
    // A rig type chosen, so that its port field takes a port.
    writePrefs([](plistDict& d) { d.SetInteger("TRCVRType", 21); });
    WinConfig* w = openActive();
    ASSERT_NE(w, nullptr);
    QPointer<WinConfig> alive(w);
    w->ShowPage(Page::Trx1);
    WindowDriver drive(w);
    ASSERT_TRUE(drive.type("PopupPort", pty.slavePath()));
    EXPECT_TRUE(w->TabChanged[static_cast<int>(Group::Trx1)]);
    EXPECT_EQ(drive.text("PopupPort"), pty.slavePath());
    ASSERT_TRUE(drive.key("PopupPort", Qt::Key_Return));
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
    plist stored(prefsFile());
    EXPECT_EQ(stored.root->GetString("TRCVRPortName", ""), pty.slavePath());
    EXPECT_FALSE(alive && alive->isVisible());
    if (alive) delete alive.data();
}
