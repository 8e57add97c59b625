// The settings window by the keyboard alone, with real key presses: its pages turned by the page
// keys, every control of every page reached by Tab in the design's order, a cluster node added and
// filled in the node list, and Return in a field pressing its default button "Save".
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/platform/CredentialStore.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/KeyboardWalk.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/settings/WinConfig_Form.h"
#include "testing/KeyringInHand.h"
#include "testing/PtyPair.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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
        if (!QTest::qWaitForWindowActive(w)) return nullptr;
        // As the operator finds it once the keyring has answered: its passwords shown.
        EXPECT_TRUE(WindowDriver::waitUntil([w] { return w->secretsShown; }, 40000))
            << "the keyring's answer for the settings window's passwords";
        return w;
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
                    // The page key takes the keyboard from the tabs to the page's first control
                    // (on a page without one it stays on the tabs).
                    const QStringList order = designOrder(*w);
                    const QString tabs = QStringLiteral("tabs:") + at->objectName();
                    const QString landed = KeyboardWalk::focusName();
                    EXPECT_TRUE(landed == tabs || landed == roundFrom(order, tabs).value(0))
                        << name << " page " << page << ": " << landed.toStdString();
                    const QStringList round = KeyboardWalk::round();
                    EXPECT_EQ(round, roundFrom(order, landed)) << name << " page " << page;
                    reached.unite(QSet<QString>(round.begin(), round.end()));
                    reached.insert(landed);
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

// A cluster node by the keyboard alone: Tab reaches "Add" and Space adds the placeholder row and
// moves the focus to the list on the new row's first cell, F2 and typing fill its five cells with
// Tab from each to the next, Return commits the last and Return again saves: the settings file
// holds the node and the credential store its password.
TEST_F(KeysOnRealForm, ANodeAddedAndFilledByKeysIsStoredBySave) {
    const QString secret =
        Cluster::CredentialKey(QStringLiteral("keys.example.org"), 7373, QStringLiteral("DL1KEY"));
    KeyringInHand::Remove(secret);
    WinConfig* w = openActive();
    ASSERT_NE(w, nullptr);
    QPointer<WinConfig> alive(w);
    FormTabPanel* panel = pages(w);
    auto* nodes = qobject_cast<FormList*>(ctl(w, "ListCluster"));
    QWidget* add = ctl(w, "PushAdd");
    ASSERT_TRUE(panel && nodes && add);
    ASSERT_EQ(nodes->rowCount(), 0);
    QWidget* first = ctl(w, "EditMyCall");
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return first->hasFocus(); }));
    for (int i = 0; i < panel->pageCount() && panel->currentPage() != int(Page::DxCluster); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(panel->currentPage(), int(Page::DxCluster));
    ASSERT_TRUE(KeyboardWalk::tabTo(add));
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_EQ(nodes->rowCount(), 1);
    EXPECT_EQ(nodes->rowCells(0), (QStringList{"Name", "Address", "Port", "Log in", ""}));
    EXPECT_FALSE(w->changed(Group::DxCluster)); // the addition alone marks nothing
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return nodes->hasFocus(); })) << "the focus stayed on Add";
    EXPECT_EQ(nodes->currentIndex().row(), 0);
    EXPECT_EQ(nodes->currentIndex().column(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    const QStringList typed{"Keys", "keys.example.org", "7373", "DL1KEY", "s3cret"};
    for (qsizetype c = 0; c < typed.size(); ++c) {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c;
        EXPECT_EQ(editor->property("formColumn").toInt(), c);
        QTest::keyClicks(editor, typed[c]);
        QTest::keyClick(editor, c + 1 < typed.size() ? Qt::Key_Tab : Qt::Key_Return);
    }
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return nodes->hasFocus(); }))
        << "the last cell's edit did not end";
    EXPECT_EQ(nodes->rowCells(0), typed);
    EXPECT_TRUE(w->changed(Group::DxCluster));
    ASSERT_TRUE(alive && alive->isVisible()) << "the Return that ended the edit closed the window";

    QTest::keyClick(nodes, Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !alive || !alive->isVisible(); }))
        << "Return did not save";
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
    plist stored(prefsFile());
    const plistNode array = stored.root->child(QStringLiteral("Cluster"));
    ASSERT_EQ(array->count(), 1);
    EXPECT_EQ(array->GetString(QStringLiteral("0"), QString()), "Keys#keys.example.org#7373#DL1KEY#");
    // The terminal's list: its default node, then the one stored.
    // Read as the terminal reads it, with the keyring's answer in hand (the save's write meanwhile
    // answers with what was handed over).
    std::vector<Cluster> read;
    ASSERT_TRUE(InHandOf({secret}, [&] { read = Cluster::NodeList(*stored.root); })) << "the keyring's answer";
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].address, "keys.example.org");
    EXPECT_EQ(read[1].Password, "s3cret");
    KeyringInHand::Remove(secret);
    if (alive) delete alive.data();
}

// Add with a node selected puts the placeholder at that node's place, and the focus on the
// placeholder's first cell: F2 and typing fill the new row, not the one it pushed down; Save
// stores the three nodes in the list's order.
TEST_F(KeysOnRealForm, AddAtASelectedNodeLeavesTheKeyboardOnTheNewRow) {
    writePrefs([](plistDict& d) {
        d.AddArray("Cluster");
        d.child("Cluster")->AppendString("One#one.example.org#7301#DL1ONE#");
        d.child("Cluster")->AppendString("Two#two.example.org#7302#DL1TWO#");
    });
    WinConfig* w = openActive();
    ASSERT_NE(w, nullptr);
    QPointer<WinConfig> alive(w);
    w->ShowPage(Page::DxCluster);
    auto* nodes = qobject_cast<FormList*>(ctl(w, "ListCluster"));
    QWidget* add = ctl(w, "PushAdd");
    ASSERT_TRUE(nodes && add);
    ASSERT_EQ(nodes->rowCount(), 2);
    add->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(KeyboardWalk::tabTo(nodes, nullptr, 5, true));
    QTest::keyClick(nodes, Qt::Key_Down);
    QTest::keyClick(nodes, Qt::Key_Down);
    ASSERT_EQ(nodes->listIndex(), 1);
    ASSERT_TRUE(KeyboardWalk::tabTo(add));
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_EQ(nodes->rowCount(), 3);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return nodes->hasFocus(); })) << "the focus stayed on Add";
    EXPECT_EQ(nodes->currentIndex().row(), 1);
    EXPECT_EQ(nodes->currentIndex().column(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "F2 edited nothing";
    EXPECT_EQ(editor->text(), "Name");
    EXPECT_EQ(editor->property("formRow").toInt(), 1);
    const QStringList typed{"Mid", "mid.example.org", "7303", "DL1MID"};
    for (qsizetype c = 0; c < typed.size(); ++c) {
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c;
        QTest::keyClicks(editor, typed[c]);
        QTest::keyClick(editor, c + 1 < typed.size() ? Qt::Key_Tab : Qt::Key_Return);
    }
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return nodes->hasFocus(); })) << "the edit did not end";
    EXPECT_EQ(nodes->rowCells(0), (QStringList{"One", "one.example.org", "7301", "DL1ONE", ""}));
    EXPECT_EQ(nodes->rowCells(1), typed + QStringList{""});
    EXPECT_EQ(nodes->rowCells(2), (QStringList{"Two", "two.example.org", "7302", "DL1TWO", ""}));
    QTest::keyClick(nodes, Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !alive || !alive->isVisible(); }))
        << "Return did not save";
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
    plist stored(prefsFile());
    const plistNode array = stored.root->child(QStringLiteral("Cluster"));
    ASSERT_EQ(array->count(), 3);
    EXPECT_EQ(array->GetString(QStringLiteral("0"), QString()), "One#one.example.org#7301#DL1ONE#");
    EXPECT_EQ(array->GetString(QStringLiteral("1"), QString()), "Mid#mid.example.org#7303#DL1MID#");
    EXPECT_EQ(array->GetString(QStringLiteral("2"), QString()), "Two#two.example.org#7302#DL1TWO#");
    if (alive) delete alive.data();
}

// A node's password changed alone, by the keyboard: the cursor moved to the password cell, F2, the
// new password and Return; Save stores it, as every other finished cell edit of the list.
TEST_F(KeysOnRealForm, ANodesPasswordChangedAloneIsStoredBySave) {
    const QString secret =
        Cluster::CredentialKey(QStringLiteral("pw.example.org"), 7301, QStringLiteral("DL1PW"));
    ASSERT_TRUE(KeyringInHand::Write(secret, QStringLiteral("before")));
    writePrefs([](plistDict& d) {
        d.AddArray("Cluster");
        d.child("Cluster")->AppendString("Old#pw.example.org#7301#DL1PW#");
    });
    WinConfig* w = openActive();
    ASSERT_NE(w, nullptr);
    QPointer<WinConfig> alive(w);
    w->ShowPage(Page::DxCluster);
    auto* nodes = qobject_cast<FormList*>(ctl(w, "ListCluster"));
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->cell(0, 4), "before");
    QWidget* add = ctl(w, "PushAdd");
    add->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(KeyboardWalk::tabTo(nodes, nullptr, 5, true));
    QTest::keyClick(nodes, Qt::Key_Down);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(nodes, Qt::Key_Right);
    ASSERT_EQ(nodes->currentIndex().column(), 4);
    QTest::keyClick(nodes, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    QTest::keyClicks(editor, QStringLiteral("after"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return nodes->hasFocus(); })) << "the edit did not end";
    EXPECT_TRUE(w->changed(Group::DxCluster));
    QTest::keyClick(nodes, Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !alive || !alive->isVisible(); }))
        << "Return did not save";
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
    const CredentialStore::ReadResult stored = KeyringInHand::Read(secret);
    EXPECT_EQ(stored.text, "after");
    KeyringInHand::Remove(secret);
    if (alive) delete alive.data();
}
