// The K3 macro editor over an open panel: shortcut codes both ways, Save into the panel and a
// settings file, Cancel and the close box, and the form as the operator walks it.
#include "logbook/operating/WinK3Config.h"
#include "logbook/operating/tests/WinK3Test.h"
#include "logbook/operating/WinK3.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

// Drives the macro editor through its own fields and buttons while the panel it belongs to stays
// open. Settings are written before the panel opens, and the editor is opened from the panel,
// because it fills itself from the panel's values and not from the file. Edits stay in the
// editor's fields until Save carries them to the panel and the settings file, so the tests look at
// both places after Save, Cancel and the close box. The encode and decode pair is static and is
// checked without opening a panel.
class WinK3ConfigTest : public WinK3Test {
protected:
    QString prefsPath() const { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
    // A file that cannot be opened gives an empty array, so comparing two results cannot tell a
    // missing file from an empty one.
    QByteArray fileBytes() const {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens the editor by the panel's own button and checks each time that it is window-modal.
    // IfOpen gives null once the editor is closed, so take a new reference for every opening.
    WinK3Config& edit(WinK3& k3) {
        k3.PushEditMacro->click();
        WinK3Config* e = WinK3Config::IfOpen();
        EXPECT_NE(e, nullptr);
        EXPECT_EQ(e->windowModality(), Qt::WindowModal);
        return *e;
    }
};

TEST_F(WinK3ConfigTest, ShortcutCodesEncodeAndDecode) {
    struct Case {
        int qualifier;
        QString key;
        int code;
    };
    // The code is 1000 times the qualifier's index plus the character's code: m is 109, so Cmd
    // with m gives 1000 + 109 = 1109, while capital M, 77, gives 1077. An empty key, a space and a
    // character that does not fit below 1000 (the euro sign is 8364) give 0 even with a qualifier
    // set.
    const QList<Case> cases = {{1, "m", 1109}, {1, "M", 1077}, {0, "5", 53}, {3, "F", 3070}, {3, "", 0},
                               {2, " ", 0},    {1, "€", 0},   {2, "!", 2033}};
    for (const Case& c : cases)
        EXPECT_EQ(WinK3Config::EncodeShortCut(c.qualifier, c.key), c.code) << c.key.toStdString();
    struct Open {
        int code;
        int qualifier;
        QString key;
    };
    // Decoding splits the number again: 3070 is qualifier 3 and 70, the letter F. The codes 0, 1
    // and 32 hold no usable key and come back as qualifier 0 with an empty text; 33 is already a
    // key.
    const QList<Open> opens = {{1109, 1, "m"}, {1077, 1, "M"}, {53, 0, "5"}, {3070, 3, "F"}, {0, 0, ""}, {1, 0, ""},
                               {32, 0, ""},   {33, 0, "!"}};
    for (const Open& o : opens)
        EXPECT_EQ(WinK3Config::DecodeShortCut(o.code), std::make_pair(o.qualifier, o.key)) << o.code;
}

TEST_F(WinK3ConfigTest, TheEditorOpensFromThePanelAndSavesIntoItAndTheFile) {
    // The stored shortcuts cover a qualifier with a key (1109), a number that is no usable key
    // (12) and a key alone (53). The last entry is none of the editor's own and has to survive the
    // save.
    writePrefs([](plistDict& d) {
        d.SetString("K3CmdMcr_1", "KY CQ;");
        d.SetInteger("K3CmdSC_1", 1109);
        d.SetInteger("K3CmdSC_2", 12);
        d.SetInteger("K3CmdSC_3", 53);
        d.SetString("K3xModeMcr_2", "MD6;");
        d.SetString("Unrelated", "stays");
    });
    WinK3& k3 = openSettled();
    // The panel, not the file, fills the editor.
    k3.TxMacro[4] = "KY PANEL;";
    WinK3Config& e = edit(k3);
    EXPECT_EQ(e.TextMacro(1)->text(), QStringLiteral("KY CQ;"));
    EXPECT_EQ(e.TextMacro(4)->text(), QStringLiteral("KY PANEL;"));
    EXPECT_EQ(e.TextBevelText(7)->text(), QStringLiteral("Mcr 7"));
    EXPECT_EQ(e.PopQualifier(1)->currentText(), QStringLiteral("Cmd"));
    EXPECT_EQ(e.TextShortCut(1)->text(), QStringLiteral("m"));
    // The stored 12 decodes to no key, so the row opens as Nil and empty. Saving it untouched then
    // writes 0 in place of 12.
    EXPECT_EQ(e.PopQualifier(2)->currentText(), QStringLiteral("Nil"));
    EXPECT_EQ(e.TextShortCut(2)->text(), QString());
    EXPECT_EQ(e.PopQualifier(3)->currentText(), QStringLiteral("Nil"));
    EXPECT_EQ(e.TextShortCut(3)->text(), QStringLiteral("5"));
    EXPECT_EQ(e.TextXModeMacro(2)->text(), QStringLiteral("MD6;"));

    // Each edit tries one rule: outer spaces are trimmed, a caption of spaces becomes empty, a
    // qualifier without a key is dropped (row 7), and a last command without its semicolon gets
    // one (macro 9 and cross-mode 1).
    e.TextMacro(5)->setText("  KY TEST;  ");
    e.TextBevelText(5)->setText("  Test  ");
    e.PopQualifier(5)->setCurrentIndex(1);
    e.TextShortCut(5)->setText("M");
    e.TextBevelText(6)->setText("   ");
    e.PopQualifier(7)->setCurrentIndex(3);
    e.TextShortCut(7)->setText("");
    e.PopQualifier(8)->setCurrentIndex(3);
    e.TextShortCut(8)->setText("F");
    e.TextXModeMacro(3)->setText(" MD2; ");
    e.TextMacro(9)->setText("FA00014025000;MD3");
    e.TextXModeMacro(1)->setText("MD3 ");
    e.PushSave->click();
    EXPECT_EQ(WinK3Config::IfOpen(), nullptr);

    // At once in the panel.
    EXPECT_EQ(k3.BevelTXMcr(5)->text(), QStringLiteral("Test"));
    EXPECT_EQ(k3.BevelTXMcr(6)->text(), QString());
    EXPECT_EQ(k3.TxMacro[5], QStringLiteral("KY TEST;"));
    EXPECT_EQ(k3.ShortCut[5], 1077);
    EXPECT_EQ(k3.ShortCut[2], 0);
    EXPECT_EQ(k3.ShortCut[7], 0);
    EXPECT_EQ(k3.ShortCut[8], 3070);
    EXPECT_EQ(k3.TxModeMacro[3], QStringLiteral("MD2;"));
    // A macro's last command is ended by the save, and shown so.
    EXPECT_EQ(k3.TxMacro[9], QStringLiteral("FA00014025000;MD3;"));
    EXPECT_EQ(k3.TxModeMacro[1], QStringLiteral("MD3;"));
    // The next Ctrl+Shift+M sends the new text to the radio.
    pty.discardBuffered();
    // The key goes to the focused widget if that lies in the panel, otherwise to the panel itself.
    // Shift is held because 1077 stands for the capital M.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && k3.isAncestorOf(focus) ? focus : static_cast<QWidget*>(&k3), Qt::Key_M,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(pty.waitForContains("KY TEST;"));

    // All 39 keys with their types, trimmed; other keys kept.
    plist p(prefsPath());
    // Twelve rows with three keys each and three cross-mode macros make 39. Rows left unfilled are
    // checked too, since Save writes the full set and not just the changes.
    for (int n = 1; n <= 12; ++n) {
        for (const char* k : {"K3CmdMcr_%1", "K3CmdMcrTxt_%1"})
            EXPECT_EQ(p.root->types.value(QString::fromLatin1(k).arg(n)), QStringLiteral("string")) << k << n;
        EXPECT_EQ(p.root->types.value(QStringLiteral("K3CmdSC_%1").arg(n)), QStringLiteral("integer")) << n;
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(p.root->types.value(QStringLiteral("K3xModeMcr_%1").arg(n)), QStringLiteral("string")) << n;
    EXPECT_EQ(p.root->GetString("K3CmdMcr_5"), QStringLiteral("KY TEST;"));
    EXPECT_EQ(p.root->GetString("K3CmdMcrTxt_5"), QStringLiteral("Test"));
    // The default tells a stored empty text from a missing key, which would give "absent".
    EXPECT_EQ(p.root->GetString("K3CmdMcrTxt_6", "absent"), QString());
    EXPECT_EQ(p.root->GetInteger("K3CmdSC_1"), 1109);
    EXPECT_EQ(p.root->GetInteger("K3CmdSC_2"), 0);
    EXPECT_EQ(p.root->GetInteger("K3CmdSC_3"), 53);
    EXPECT_EQ(p.root->GetInteger("K3CmdSC_8"), 3070);
    EXPECT_EQ(p.root->GetString("K3xModeMcr_3"), QStringLiteral("MD2;"));
    EXPECT_EQ(p.root->GetString("Unrelated"), QStringLiteral("stays"));
    EXPECT_TRUE(notes->messages.isEmpty());

    // The emptied caption stays empty when the panel opens again; "Ctrl" without a key is "Nil".
    k3.close();
    WinK3& again = openSettled();
    EXPECT_EQ(again.BevelTXMcr(6)->text(), QString());
    WinK3Config& e2 = edit(again);
    EXPECT_EQ(e2.PopQualifier(7)->currentText(), QStringLiteral("Nil"));
    EXPECT_EQ(e2.PopQualifier(5)->currentText(), QStringLiteral("Cmd"));
    EXPECT_EQ(e2.TextShortCut(5)->text(), QStringLiteral("M"));
    e2.PushCancel->click();
}

TEST_F(WinK3ConfigTest, CancelAndTheCloseBoxChangeNothing) {
    writePrefs([](plistDict& d) { d.SetString("K3CmdMcr_1", "KY CQ;"); });
    WinK3& k3 = openSettled();
    // Taken after the panel has opened, so that anything the opening writes does not count as a
    // change.
    const QByteArray before = fileBytes();
    for (int way = 0; way < 2; ++way) {
        WinK3Config& e = edit(k3);
        e.TextMacro(1)->setText("KY CHANGED;");
        e.TextBevelText(1)->setText("Changed");
        e.TextShortCut(1)->setText("x");
        e.TextXModeMacro(1)->setText("MD3;");
        if (way == 0)
            e.PushCancel->click();
        else
            e.close();
        // The wait runs the event loop until the editor is gone; the next round must not be handed
        // the old one.
        EXPECT_TRUE(QTest::qWaitFor([] { return WinK3Config::IfOpen() == nullptr; }));
        EXPECT_EQ(k3.TxMacro[1], QStringLiteral("KY CQ;"));
        EXPECT_EQ(k3.BevelTXMcr(1)->text(), QStringLiteral("Mcr 1"));
        EXPECT_EQ(k3.ShortCut[1], 0);
        EXPECT_EQ(k3.TxModeMacro[1], QString());
        EXPECT_EQ(fileBytes(), before) << way;
    }
}

TEST_F(WinK3ConfigTest, ASaveTheFileRefusesIsToldOnceAndThePanelKeepsTheValues) {
    WinK3& k3 = openSettled();
    WinK3Config& e = edit(k3);
    e.TextMacro(2)->setText("KY X;");
    // The settings file's place taken by a folder: it cannot be written.
    QFile::remove(prefsPath());
    // mkpath cannot make a folder where a file stands, so the file is removed first. A folder
    // cannot be opened for writing even by root, which a read-only file would not ensure.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    e.PushSave->click();
    // One message for the whole save, not one for each key that could not be stored.
    EXPECT_EQ(notes->messages.size(), 1);
    EXPECT_EQ(k3.TxMacro[2], QStringLiteral("KY X;"));
    QDir(prefsPath()).removeRecursively();
}

TEST_F(WinK3ConfigTest, TheFormWalk) {
    WinK3& k3 = openSettled();
    WinK3Config& e = edit(k3);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("K3 Macro Config"));
    EXPECT_EQ(e.size(), QSize(660, 511));
    for (int n = 1; n <= 12; ++n) {
        // Rows are 30 apart: row 1 lies at 20, row 12 at 20 + 30 * 11 = 350. The pop-up is two
        // less high than the fields and sits one lower, which centres it on them.
        const int y = 20 + 30 * (n - 1);
        EXPECT_EQ(e.TextMacro(n)->geometry(), QRect(74, y, 350, 22)) << n;
        EXPECT_EQ(e.TextBevelText(n)->geometry(), QRect(440, y, 80, 22)) << n;
        EXPECT_EQ(e.PopQualifier(n)->geometry(), QRect(540, y + 1, 60, 20)) << n;
        EXPECT_EQ(e.TextShortCut(n)->geometry(), QRect(620, y, 20, 22)) << n;
        EXPECT_EQ(e.PopQualifier(n)->count(), 4);
    }
    WindowDriver d(&e);
    // Label names do not follow the rows: StaticText1 belongs to row 12, StaticText2 to row 1.
    EXPECT_EQ(d.text("StaticText1"), QStringLiteral("Mcr 12:"));
    EXPECT_EQ(d.text("StaticText2"), QStringLiteral("Mcr 1:"));
    EXPECT_EQ(d.text("StaticText131"), QStringLiteral("Digital:"));
    EXPECT_EQ(d.items("PopQualifier", 3), (QStringList{"Nil", "Cmd", "Alt", "Ctrl"}));
    // Focus order: the rows' command, caption and key fields, Save, Cancel, the pop-ups, cross-mode.
    QList<QWidget*> want;
    for (int n = 1; n <= 12; ++n)
        want << e.TextMacro(n) << e.TextBevelText(n) << e.TextShortCut(n);
    want << e.PushSave << e.PushCancel;
    for (int n = 1; n <= 12; ++n)
        want << e.PopQualifier(n);
    for (int n = 1; n <= 3; ++n)
        want << e.TextXModeMacro(n);
    QWidget* w = want.first();
    // The focus chain can also hold widgets that Tab passes over, so these are skipped before
    // comparing. Each step starts again from the wanted widget, so one wrong neighbour does not
    // shift all later results.
    for (qsizetype i = 1; i < want.size(); ++i) {
        QWidget* next = w->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, want[i]) << i << " " << (next ? next->objectName().toStdString() : "none");
        w = want[i];
    }
    // Upper case as typed, 64 characters at most; the key field one character as typed.
    d.type("TextMacro", "ky cq;", 1);
    EXPECT_EQ(e.TextMacro(1)->text(), QStringLiteral("KY CQ;"));
    e.TextMacro(2)->clear();
    d.type("TextMacro", QString(65, QLatin1Char('a')), 2);
    EXPECT_EQ(e.TextMacro(2)->text(), QString(64, QLatin1Char('A')));
    d.type("TextXModeMacro", "md6;", 2);
    EXPECT_EQ(e.TextXModeMacro(2)->text(), QStringLiteral("MD6;"));
    d.type("TextShortCut", "mq", 4);
    EXPECT_EQ(e.TextShortCut(4)->text(), QStringLiteral("m"));
    // A key whose code would run into the qualifier's part is refused with a beep.
    e.TextShortCut(5)->setFocus();
    // The event's text carries the character. Its code 8364 would decode as qualifier 8 and key
    // 364, so the field has to stay empty.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("€"));
    QCoreApplication::sendEvent(e.TextShortCut(5), &euro);
    EXPECT_EQ(e.TextShortCut(5)->text(), QString());
    EXPECT_EQ(notes->beeps, 1);
    // Resizing moves only Save and Cancel, with the lower right corner.
    const QRect macro = e.TextMacro(12)->geometry(), save = e.PushSave->geometry(), cancel = e.PushCancel->geometry();
    // From 660 by 511 to 700 by 540 the corner moves by 40 and 29, the offsets expected of the two
    // buttons.
    e.resize(700, 540);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.TextMacro(12)->geometry(), macro);
    EXPECT_EQ(e.PushSave->geometry(), save.translated(40, 29));
    EXPECT_EQ(e.PushCancel->geometry(), cancel.translated(40, 29));
    e.PushCancel->click();
}
