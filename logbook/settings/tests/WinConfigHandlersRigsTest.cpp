// The transceiver and Digi tabs' handlers on the designed form: each rig type's serial format and
// options on both transceivers, the microKeyer and line-option pairs, the modem paths and the
// Baudot filter of the RTTY macros.
#include "logbook/settings/tests/WinConfigTest.h"

#include "logbook/settings/WinConfig_Form.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>

namespace {

// Drives the transceiver and Digi controls of an opened settings window and checks what their
// handlers leave behind: which controls are enabled, hidden, ticked or selected, and which tabs
// count as changed. The set-up installs the designed form before a test calls open(), so the
// window already carries its handlers when the first control moves. Most tests walk a table of
// cases on one window, so state carries over from case to case; where that matters, a known start
// is put back and the change marks in TabChanged are cleared just before the step under test.
struct Rigs : ConfigFixture {
    void SetUp() override {
        ConfigFixture::SetUp();
        WinConfigForm::install();
    }
};

// A control's name on transceiver 1 or 2.
// A control's own enabled state (a disabled group box disables what it holds as well).
bool ownEnabled(const QWidget* c) {
    // Qt sets WA_ForceDisabled when a widget itself is switched off, while isEnabled() also turns
    // false when just a parent is off. Without this distinction a line control inside a disabled
    // group would look the same as one that the rig type has locked.
    return !c->testAttribute(Qt::WA_ForceDisabled);
}

// Types a text key by key, letters beyond ASCII as the keyboard sends them (key and text).
void typeKeys(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        // The char overload of keyClick serves ASCII alone, so other letters need key events built
        // by hand below.
        if (ch.unicode() < 128) {
            QTest::keyClick(w, char(ch.unicode()));
            continue;
        }
        // Qt's key codes for Latin-1 letters equal the code point of the capital: é (U+00E9)
        // becomes U+00C9. ß has no single capital, so toUpper() leaves it at U+00DF, which is its
        // key code too. The event's text keeps the letter as typed, and the text is what an editor
        // inserts.
        const auto key = Qt::Key(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }
}

// Both names are passed in full because the second transceiver's names follow no single pattern:
// GroupBox1 pairs with GroupBox2, but StaticYaesu with StaticYaesu33 and StaticText10 with
// StaticText50.
QString n(const char* one, const char* two, int trx) {
    return QLatin1String(trx == 1 ? one : two);
}

} // namespace

TEST_F(Rigs, EveryRigTypeOnBothTransceivers) {
    // Per type: serial format after the change ("" unchanged; baud, bits, parity, stop bits),
    // lines locked (Orion), poll time shown, data-mode group, Force AFSK shown, CW reverse enabled.
    struct Type {
        int t;
        // A "*" keeps that one field as it was. Type 2 with "*,8,None,1" therefore turns 1200, 7,
        // Odd, 1.5 into 1200, 8, None, 1, while an empty string leaves all four alone.
        const char* format;
        bool locked, poll;
        char data; // 'I' Icom, 'K' K3, '-' none
        bool afsk, reverse;
    };
    const Type types[] = {
        {0, "", false, false, '-', true, true},
        {1, "", false, false, '-', true, true},
        {2, "*,8,None,1", false, false, '-', true, true},
        {3, "*,8,None,1", false, false, '-', true, true},
        {4, "*,8,None,1", false, false, '-', true, true},
        {5, "4800,8,None,2", false, true, '-', true, false},
        {6, "4800,8,None,2", false, true, '-', false, true},
        {7, "4800,8,None,2", false, true, '-', true, true},
        {8, "*,8,None,1", false, false, 'I', false, true},
        {9, "*,8,None,1", false, false, '-', true, true},
        {10, "*,8,None,1", false, false, 'I', false, true},
        {11, "*,8,None,1", false, false, '-', true, true},
        {12, "", false, false, '-', true, true},
        {13, "*,8,None,1", false, false, '-', true, true},
        {14, "", false, true, 'K', false, true},
        {15, "57600,8,None,1", true, true, '-', true, true},
        {16, "*,8,None,1", false, false, '-', true, true},
        {17, "*,8,None,1", false, false, '-', true, true},
        {18, "4800,8,None,2", false, true, '-', true, false},
        {19, "*,8,None,1", false, false, '-', true, true},
        {20, "", false, true, '-', true, true},
        {21, "", false, false, '-', true, true},
        {22, "", false, true, '-', false, true},
        {23, "", false, false, '-', true, true},
        {24, "*,8,None,1", false, false, '-', true, true},
        {25, "*,8,None,1", false, false, '-', true, true},
        {26, "", false, false, '-', true, true},
    };
    WinConfig* w = open();
    for (int trx = 1; trx <= 2; ++trx) {
        auto* type = qobject_cast<QComboBox*>(w->findControl(n("PopTRCVR", "PopTRCVR2", trx)));
        auto* port = qobject_cast<QComboBox*>(w->findControl(n("PopupPort", "PopupPort2", trx)));
        ASSERT_TRUE(type && port);
        for (const Type& c : types) {
            // The table runs from index 0 to 26. Transceiver 1 must offer all 27 types, so a
            // shorter list there fails the check, whereas a missing entry on transceiver 2 is
            // skipped.
            if (c.t >= type->count()) {
                EXPECT_EQ(trx, 2) << c.t; // the FT-100 is transceiver 1's only
                continue;
            }
            SCOPED_TRACE(QStringLiteral("TRX %1 type %2").arg(trx).arg(c.t).toStdString());
            // A start the type must move: 1200 baud, 7 bits, Odd, 1.5, Xon, RTS and DTR ticked.
            type->setCurrentIndex(1);
            // The port is chosen anew for each row, after type 1 is back, because types 0 and 23
            // empty the selection and disable the popup.
            port->setCurrentIndex(1);
            const QStringList serial{n("PopupBaud", "PopupBaud2", trx), n("PopupBits", "PopupBits2", trx),
                                     n("PopupParity", "PopupParity2", trx),
                                     n("PopupStopbits", "PopupStopbits2", trx)};
            // Each start value differs from what the formats set (4800 or 57600, 8, None, 1 or 2),
            // so a field that a type fails to move, or moves without need, shows up in the
            // comparison.
            const QStringList start{"1200", "7", "Odd", "1.5"};
            for (int i = 0; i < 4; ++i) {
                auto* box = qobject_cast<QComboBox*>(w->findControl(serial[i]));
                box->setCurrentIndex(box->findText(start[i]));
            }
            const QStringList lines{n("CheckXon", "CheckXon2", trx), n("CheckRTS", "CheckRTS2", trx),
                                    n("CheckDTR", "CheckDTR2", trx)};
            for (const QString& l : lines)
                C::setChecked(w->findControl(l), true);
            // Putting the start values in place may itself mark tabs. The marks are cleared here
            // so that those read below come from the type change alone.
            w->TabChanged.fill(false);

            type->setCurrentIndex(c.t);
            // Types 0 and 23 work without a serial port: the port popup is disabled and emptied to
            // -1 and the serial group goes off as a whole. Type 23 shows its own GroupPorts box
            // instead.
            const bool serialPort = c.t != 0 && c.t != 23;
            EXPECT_EQ(port->isEnabled(), serialPort);
            EXPECT_EQ(port->currentIndex(), serialPort ? 1 : -1);
            EXPECT_EQ(w->findControl(n("GroupBox1", "GroupBox2", trx))->isEnabled(), serialPort);
            if (trx == 1) {
                EXPECT_EQ(ctl(w, "CheckMKTRX")->isEnabled(), serialPort);
            }
            // SkipEmptyParts makes "" an empty list. Otherwise the split would give one empty
            // part, isEmpty() would be false and want[1] would read past the end.
            const QStringList want = QString::fromLatin1(c.format).split(',', Qt::SkipEmptyParts);
            for (int i = 0; i < 4; ++i) {
                const QString expected = want.isEmpty() || want[i] == "*" ? start[i] : want[i];
                EXPECT_EQ(C::text(w->findControl(serial[i])), expected) << serial[i].toStdString();
            }
            for (const QString& l : lines) {
                // A locked line is both disabled and unticked: for type 15 the three boxes ticked
                // above must end up off. With the other types the ticks survive.
                EXPECT_EQ(ownEnabled(w->findControl(l)), !c.locked) << l.toStdString();
                EXPECT_EQ(C::checked(w->findControl(l)), !c.locked) << l.toStdString();
            }
            for (const char* handshake : {"CheckUseCTS", "CheckUseDTR"})
                EXPECT_TRUE(ownEnabled(w->findControl(QLatin1String(handshake) + (trx == 2 ? "2" : ""))));
            // The slider and its two labels appear and vanish together. isHidden() is asked rather
            // than isVisible(), since a control on a page that is not in front is never visible,
            // whatever its own state.
            for (const QString& p :
                 {n("SliderYaesuPollTime", "SliderYaesuPollTime2", trx),
                  n("StaticYaesu", "StaticYaesu33", trx), n("StaticYaesu2", "StaticYaesu22", trx)})
                EXPECT_EQ(!w->findControl(p)->isHidden(), c.poll) << p.toStdString();
            EXPECT_EQ(!w->findControl(n("GroupDigiIcom1", "GroupDigiIcom2", trx))->isHidden(), c.data == 'I');
            EXPECT_EQ(!w->findControl(n("GroupDigiK31", "GroupDigiK32", trx))->isHidden(), c.data == 'K');
            EXPECT_EQ(!w->findControl(n("CheckRTTYLSB", "CheckRTTYLSB2", trx))->isHidden(), c.afsk);
            EXPECT_EQ(!w->findControl(n("StaticText10", "StaticText50", trx))->isHidden(), c.afsk);
            EXPECT_EQ(w->findControl(n("CheckCWReverse1", "CheckCWReverse2", trx))->isEnabled(), c.reverse);
            EXPECT_EQ(!w->findControl(n("GroupPorts1", "GroupPorts2", trx))->isHidden(), c.t == 23);
            // Row 1 selects the type that is already current, so the combo box emits no change and
            // no mark can be expected.
            if (c.t != 1) {
                EXPECT_TRUE(w->changed(trx == 1 ? Group::Trx1 : Group::Trx2));
            }
            // A change on one transceiver must leave the other one's tab unmarked, in both
            // directions.
            EXPECT_FALSE(w->changed(trx == 1 ? Group::Trx2 : Group::Trx1));
        }
    }
    // The poll time in seconds with one decimal.
    C::setValue(ctl(w, "SliderYaesuPollTime"), 200);
    // The expected text goes through QLocale() because the decimal separator follows the locale: a
    // slider value of 200 reads "0.2 sec" or "0,2 sec".
    EXPECT_EQ(C::text(ctl(w, "StaticYaesu")), QLocale().toString(0.2, 'f', 1) + " sec");
}

TEST_F(Rigs, MicroKeyerAndLinePairs) {
    WinConfig* w = open();
    C::setIndex(ctl(w, "PopTRCVR"), 1);
    C::setIndex(ctl(w, "PopupPort"), 1);
    C::setIndex(ctl(w, "PopupParity"), 1);
    struct Case {
        int type;
        bool mk;
        bool lines; // Xon, RTS, DTR enabled
        bool useDtr;
    };
    // Two rules overlap here. CheckMKTRX disables the three lines and CheckUseDTR for any type in
    // the table; type 15 alone locks the lines but leaves CheckUseDTR usable. Unticking the box
    // under type 15 therefore must not release the lines, while under types 1 and 3 it does.
    const Case cases[] = {{1, true, false, false},  {1, false, true, true},  {15, true, false, false},
                          {15, false, false, true}, {3, true, false, false}, {3, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 mk %2").arg(c.type).arg(c.mk).toStdString());
        C::setIndex(ctl(w, "PopTRCVR"), c.type);
        C::setChecked(ctl(w, "CheckMKTRX"), c.mk);
        EXPECT_EQ(ctl(w, "PopupPort")->isEnabled(), !c.mk);
        // Ticking the box does more than disable: the port selection is dropped to -1 and the
        // parity falls back to "None".
        if (c.mk) {
            EXPECT_EQ(C::index(ctl(w, "PopupPort")), -1);
            EXPECT_EQ(C::text(ctl(w, "PopupParity")), "None");
        }
        EXPECT_EQ(ctl(w, "PopupParity")->isEnabled(), !c.mk);
        for (const char* l : {"CheckXon", "CheckRTS", "CheckDTR"})
            EXPECT_EQ(ctl(w, l)->isEnabled(), c.lines) << l;
        EXPECT_EQ(ctl(w, "CheckUseDTR")->isEnabled(), c.useDtr);
        EXPECT_TRUE(ctl(w, "CheckUseCTS")->isEnabled());
    }
    // A fixed level and the handshake on the same line: the box ticked later wins.
    C::setChecked(ctl(w, "CheckMKTRX"), false);
    // Type 1 leaves the line controls free, so the pair rule is seen without the lock of type 15.
    C::setIndex(ctl(w, "PopTRCVR"), 1);
    const struct {
        const char* tick;
        const char* cleared;
    } pairs[] = {{"CheckRTS", "CheckUseCTS"}, {"CheckUseCTS", "CheckRTS"},   {"CheckDTR", "CheckUseDTR"},
                 {"CheckUseDTR", "CheckDTR"}, {"CheckRTS2", "CheckUseCTS2"}, {"CheckUseDTR2", "CheckDTR2"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.tick);
        C::setChecked(ctl(w, p.cleared), true);
        C::setChecked(ctl(w, p.tick), true);
        EXPECT_FALSE(C::checked(ctl(w, p.cleared)));
        // Unticking the winner does not bring the other box back; both may be off at once, only
        // never both on.
        C::setChecked(ctl(w, p.tick), false);
        EXPECT_FALSE(C::checked(ctl(w, p.cleared)));
    }
}

TEST_F(Rigs, StoredPairsAndTheMicroKeyerWithTheOrionWhenOpening) {
    writePrefs([](plistDict& d) {
        // The stored values contradict each other on purpose of the rules: type 15 locks RTS, and
        // RTS and useCTS are both stored as true. Opening must settle on CheckUseCTS ticked and
        // CheckRTS off.
        d.SetInteger("TRCVRType", 15);
        d.SetString("TRCVRPortName", "/dev/ttyS0");
        d.SetBoolean("TRCVRRTS", true);
        d.SetBoolean("TRCVRuseCTS", true);
        d.SetBoolean("MKTRX", true);
    });
    WinConfig* w = open();
    EXPECT_FALSE(C::checked(ctl(w, "CheckRTS")));
    EXPECT_TRUE(C::checked(ctl(w, "CheckUseCTS")));
    EXPECT_TRUE(C::checked(ctl(w, "CheckMKTRX")));
    EXPECT_FALSE(ctl(w, "PopupPort")->isEnabled());
    // CheckUseDTR is off because of CheckMKTRX; type 15 by itself would leave it enabled.
    for (const char* l : {"CheckXon", "CheckRTS", "CheckDTR", "CheckUseDTR", "PopupParity"})
        EXPECT_FALSE(ctl(w, l)->isEnabled()) << l;
    EXPECT_TRUE(ctl(w, "GroupPorts1")->isHidden());
    EXPECT_FALSE(ctl(w, "SliderYaesuPollTime")->isHidden());
    // Opening has just unticked a stored box, yet that correction is no edit by the operator, so
    // no page may count as changed.
    for (int g = 0; g < kPageCount; ++g)
        EXPECT_FALSE(w->TabChanged[g]) << g;
}

TEST_F(Rigs, ModemPathsAndTheirPtt) {
    WinConfig* w = open();
    const struct {
        const char* path;
        int index;
        bool tones, ptt;
    } rtty[] = {{"RTTY", 1, true, true},
                {"RTTY", 2, true, true},
                {"RTTY", 0, false, false},
                {"RTTY", 3, true, false},
                {"RTTY", 4, false, false}};
    for (const auto& c : rtty) {
        SCOPED_TRACE(c.index);
        // Each row starts again from interface 1 with PTT 1. A row that disables PTT also resets
        // it to 0, and without this start the next row could not show whether the choice is kept.
        C::setIndex(ctl(w, "PopupRTTYInterface"), 1);
        C::setIndex(ctl(w, "PopRTTYPTT"), 1);
        EXPECT_FALSE(ctl(w, "StaticIC1")->isHidden());
        C::setIndex(ctl(w, "PopupRTTYInterface"), c.index);
        EXPECT_EQ(ctl(w, "PopTones")->isEnabled(), c.tones);
        EXPECT_EQ(ctl(w, "PopRTTYPTT")->isEnabled(), c.ptt);
        // An interface without PTT resets the choice to 0 as well as disabling the popup, and
        // StaticIC1 disappears with it. Interface 3 shows that tones and PTT are decided
        // separately.
        EXPECT_EQ(C::index(ctl(w, "PopRTTYPTT")), c.ptt ? 1 : 0);
        EXPECT_EQ(ctl(w, "StaticIC1")->isHidden(), !c.ptt);
    }
    C::setIndex(ctl(w, "PopupPSKInterface"), 1);
    C::setIndex(ctl(w, "PopPSKPTT"), 1);
    EXPECT_FALSE(ctl(w, "StaticIC2")->isHidden());
    // StaticIC2 depends on the PTT choice too: entry 2 hides it although the popup remains usable.
    C::setIndex(ctl(w, "PopPSKPTT"), 2);
    EXPECT_TRUE(ctl(w, "StaticIC2")->isHidden());
    C::setIndex(ctl(w, "PopPSKPTT"), 1);
    // Interface 2 means something else in this popup than in the RTTY one: here it drops PTT to 0
    // and disables it, there PTT stays.
    C::setIndex(ctl(w, "PopupPSKInterface"), 2);
    EXPECT_EQ(C::index(ctl(w, "PopPSKPTT")), 0);
    EXPECT_FALSE(ctl(w, "PopPSKPTT")->isEnabled());
    EXPECT_TRUE(ctl(w, "StaticIC2")->isHidden());

    // fldigi's log: a chosen file's full path, "Nil" when the chooser is cancelled.
    session.notifier.files.push_back("/tmp/fldigi/logs/logbook.adif");
    emit qobject_cast<QAbstractButton*>(ctl(w, "PushFlDigiPath"))->clicked();
    EXPECT_EQ(C::text(ctl(w, "StaticFlDigiPath")), "/tmp/fldigi/logs/logbook.adif");
    // Only one file was queued, so this second press gets no answer and counts as cancelled. The
    // earlier path is replaced, not kept.
    emit qobject_cast<QAbstractButton*>(ctl(w, "PushFlDigiPath"))->clicked();
    EXPECT_EQ(C::text(ctl(w, "StaticFlDigiPath")), "Nil");
}

TEST_F(Rigs, BaudotFilterOfTheRttyMacros) {
    WinConfig* w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // A refused character beeps and leaves the text alone; umlauts and ß are spelt out in lower
    // case without a beep, even for a capital Ü. In "a|bcd^e" the selected "bcd" gives way to
    // "ss", which makes "asse".
    const struct {
        const char* typed;
        const char* before; // text before, with "|" the selection's start and "^" its end
        const char* after;
        int beeps;
    } cases[] = {
        {"a", "", "a", 0},       {"*", "", "", 1},        {"\u00e9", "x", "x", 1},
        {"\u00fc", "", "ue", 0}, {"\u00dc", "", "ue", 0}, {"\u00df", "a|bcd^e", "asse", 0},
        {"%", "", "%", 0},       {"\b", "ab", "a", 0},    {"A1 ?", "", "A1 ?", 0},
    };
    for (int macro : {1, 8}) {
        auto* rtty = qobject_cast<QTextEdit*>(ctl(w, "TextMcrRTTY", macro));
        auto* psk = qobject_cast<QTextEdit*>(ctl(w, "TextMcrPSK", macro));
        ASSERT_TRUE(rtty && psk);
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(macro).arg(QString::fromUtf8(c.typed)).toStdString());
            QString text = QString::fromUtf8(c.before);
            const int from = text.indexOf('|'), to = text.indexOf('^');
            text.remove('|').remove('^');
            rtty->setPlainText(text);
            QTextCursor cursor = rtty->textCursor();
            if (from >= 0) {
                cursor.setPosition(from);
                // Both positions were found with the markers still in the text, and removing "|"
                // moves all behind it one place left. For "a|bcd^e", from is 1 and to is 5; in
                // "abcde" the selection runs from 1 to 4.
                cursor.setPosition(to - 1, QTextCursor::KeepAnchor);
            } else {
                cursor.movePosition(QTextCursor::End);
            }
            // textCursor() hands out a copy, so the position takes effect only once it is set
            // back.
            rtty->setTextCursor(cursor);
            session.notifier.beeps = 0;
            // Filling in the starting text can mark the tab by itself, so beeps and marks are
            // reset after it and before the key.
            w->TabChanged.fill(false);
            if (QString::fromUtf8(c.typed) == "\b")
                QTest::keyClick(rtty, Qt::Key_Backspace);
            else
                typeKeys(rtty, QString::fromUtf8(c.typed));
            EXPECT_EQ(rtty->toPlainText(), QString::fromUtf8(c.after));
            EXPECT_EQ(session.notifier.beeps, c.beeps);
            // The mark must follow the text, not the key: a refused "*" leaves the tab unmarked, a
            // Backspace that shortens "ab" marks it.
            EXPECT_EQ(w->changed(Group::Digi), QString::fromUtf8(c.after) != text);
        }
        // The PSK macros take every key as typed.
        psk->clear();
        typeKeys(psk, QString::fromUtf8("a*\u00e9\u00fc%"));
        EXPECT_EQ(psk->toPlainText(), QString::fromUtf8("a*\u00e9\u00fc%"));
    }
}

TEST_F(Rigs, DataModeChoicesShowWhatTheModeUses) {
    WinConfig* w = open();
    for (int trx = 1; trx <= 2; ++trx) {
        const QString t = QString::number(trx);
        for (const char* row : {"RTTY", "PSK"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(row, t).toStdString());
            QWidget* mode = w->findControl(QStringLiteral("Pop%1Mode%2").arg(row, t));
            QWidget* data = w->findControl(QStringLiteral("Pop%1Data%2").arg(row, t));
            QWidget* filter = w->findControl(QStringLiteral("Pop%1Filter%2").arg(row, t));
            ASSERT_TRUE(mode && data && filter);
            // The data popup shows for any mode but 0, and the filter needs a data choice other
            // than 0 as well: mode 2 with data 0 shows data but no filter. Neighbouring rows
            // differ in mode or data, so each pass makes a real change to be marked.
            const struct {
                int mode, data;
                bool dataShown, filterShown;
            } icom[] = {{1, 2, true, true},  {0, 2, false, false}, {2, 2, true, true},
                        {2, 0, true, false}, {0, 1, false, false}, {1, 1, true, true}};
            for (const auto& c : icom) {
                w->TabChanged.fill(false);
                // Data is set before the mode, at times while its popup is still hidden from the
                // row before, and must hold its value either way.
                C::setIndex(data, c.data);
                C::setIndex(mode, c.mode);
                EXPECT_EQ(!data->isHidden(), c.dataShown) << c.mode << ',' << c.data;
                EXPECT_EQ(!filter->isHidden(), c.filterShown) << c.mode << ',' << c.data;
                EXPECT_EQ(C::index(data), c.data); // kept while hidden
                EXPECT_EQ(w->changed(trx == 1 ? Group::Trx1 : Group::Trx2), true);
                EXPECT_FALSE(w->changed(trx == 1 ? Group::Trx2 : Group::Trx1));
            }
            QWidget* k3Mode = w->findControl(QStringLiteral("Pop%1ModeK3%2").arg(row, t));
            QWidget* k3Data = w->findControl(QStringLiteral("Pop%1DataK3%2").arg(row, t));
            ASSERT_TRUE(k3Mode && k3Data);
            // The K3 popups use another threshold: data shows from mode 2 upwards, so mode 1 hides
            // it here. The order 3, 1, 2, 0 crosses that limit in both directions.
            for (int m : {3, 1, 2, 0}) {
                C::setIndex(k3Mode, m);
                EXPECT_EQ(!k3Data->isHidden(), m >= 2) << m;
            }
        }
    }
}
