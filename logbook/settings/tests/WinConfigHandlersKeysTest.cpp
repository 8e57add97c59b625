// The settings window by the keyboard alone, with real key presses: its pages turned by the page
// keys, every control of every page reached by Tab in the design's order, and Return in a field
// pressing its default button "Save".
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/ui/FormControls.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/KeyboardWalk.h"
#include "logbook/settings/WinConfig_Form.h"
#include "testing/PtyPair.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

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

// The controls Tab can reach now (shown, enabled, taking the focus by Tab; a tab panel by its
// tabs), named as KeyboardWalk names them, in the design's order: by tab within each parent, the
// controls of a group or page at the place of the group or panel itself.
QStringList designOrder(const WinConfig& w) {
    const WinConfigForm* form = WinConfigForm::of(w);
    struct Keyed {
        QList<int> path;
        QString name;
    };
    std::vector<Keyed> keyed;
    for (const FormDesign* d : WinConfigFrame::designRows()) {
        auto* widget = form->control<QWidget>(QString::fromUtf8(d->name), d->index);
        if (!widget) continue;
        QString name = widget->objectName();
        if (auto* panel = qobject_cast<FormTabPanel*>(widget)) {
            widget = panel->tabBar();
            name = QStringLiteral("tabs:") + name;
        }
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
        QList<int> path;
        for (const FormDesign* p = d; p;
             p = *p->parent ? form->designRow(QString::fromUtf8(p->parent)) : nullptr)
            path.prepend(p->tab);
        keyed.push_back({path, name});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.path < b.path; });
    QStringList names;
    for (const Keyed& k : keyed)
        names << k.name;
    return names;
}

// What Tab passes from `from` until it comes back there: the order after it, round past the end.
QStringList roundFrom(const QStringList& order, const QString& from) {
    const qsizetype at = order.indexOf(from);
    if (at < 0) return {};
    return order.mid(at + 1) + order.mid(0, at);
}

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

// From the first field, Tab walks every page the page keys turn to, and every page of the panels on
// them, through each control the page shows in the design's order, the transceiver type lists and
// their name fields, the serial-port groups or the SdrDx links, the Digi macros and the Club Log
// fields among them.
TEST_F(KeysOnRealForm, TabReachesEveryControlOfEveryPageInTheDesignsOrder) {
    struct Case {
        int rigType;                      // of both transceivers
        std::vector<const char*> reached; // some of the controls that must be among those reached
    };
    const std::vector<const char*> always{"PopTRCVR",        "TextTxName1",    "PopTRCVR2",
                                          "TextTxName2",     "PopCWInterface", "PopupRTTYInterface",
                                          "TextMcrRTTY(8)",  "TextMcrPSK(8)",  "EditFldHost",
                                          "EditCLCalllsign", "EditCLPassword"};
    const Case cases[] = {
        {21, {"PopupPort", "CheckUseDTR", "PopupPort2", "CheckUseDTR2"}},     // on a serial port
        {23, {"TextTxPort1", "TextSdrPort1", "TextTxPort2", "TextSdrPort2"}}, // the SdrDx program's links
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rigType);
        writePrefs([&](plistDict& d) {
            d.SetInteger("TRCVRType", c.rigType);
            d.SetInteger("TRCVRType2", c.rigType);
        });
        WinConfig* w = openActive();
        ASSERT_NE(w, nullptr);
        FormTabPanel* panel = pages(w);
        ASSERT_NE(panel, nullptr);
        QWidget* first = ctl(w, "EditMyCall");
        first->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return first->hasFocus(); }));
        QStringList passed;
        ASSERT_TRUE(KeyboardWalk::tabTo(panel->tabBar(), &passed)) << passed.join(' ').toStdString();
        QStringList expected = roundFrom(designOrder(*w), QStringLiteral("EditMyCall"));
        expected = expected.mid(0, expected.indexOf(QStringLiteral("tabs:TabPanel1")));
        EXPECT_EQ(passed, expected);

        QSet<QString> reached(passed.begin(), passed.end());
        // Each page of a panel, from the page it shows round to the one before, turned from its
        // tabs; on each, the panels it holds the same way. The page a panel shows first was walked
        // already.
        std::function<void(FormTabPanel*)> visit = [&](FormTabPanel* at) {
            const std::string name = at->objectName().toStdString();
            for (int turned = 0; turned < at->pageCount(); ++turned) {
                if (turned > 0) {
                    const int page = (at->currentPage() + 1) % at->pageCount();
                    ASSERT_TRUE(KeyboardWalk::tabTo(at->tabBar())) << name;
                    QTest::keyClick(at->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
                    ASSERT_EQ(at->currentPage(), page) << name;
                    const QStringList round = KeyboardWalk::round();
                    EXPECT_EQ(round, roundFrom(designOrder(*w), QStringLiteral("tabs:") + at->objectName()))
                        << name << " page " << page;
                    reached.unite(QSet<QString>(round.begin(), round.end()));
                }
                for (FormTabPanel* inner : at->page(at->currentPage())->findChildren<FormTabPanel*>()) {
                    QWidget* host = inner->parentWidget();
                    while (host && !qobject_cast<FormTabPanel*>(host))
                        host = host->parentWidget();
                    if (host == at && inner->isVisible() && inner->isEnabled()) visit(inner);
                }
            }
        };
        visit(panel);
        for (const auto* names : {&always, &c.reached})
            for (const char* name : *names)
                EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;
        delete w;
    }
}
