// The settings window's handlers on its designed form: which events mark which tab, the General
// tab's fields and former calls, the CW tab's interface, port and speed rules, and the start-up
// command dialog; also as the opening leaves them after reading stored values.
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/platform/Clock.h"
#include "common/records/RecordsSettings.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/online/QRZ.h"
#include "logbook/settings/WinConfig_Form.h"
#include "logbook/settings/WinConfig_Handlers.h"
#include "logbook/settings/WinTextInput.h"
#include "testing/WindowDriver.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>

#include <ctime>

namespace {

// Plays the operator on an opened settings window: it fires control events, presses buttons and
// types text, then compares the controls, the notifier's messages and beeps, and the marked tabs
// with tables of expected results. marked() turns the change flags into one string, so a single
// comparison proves both the wanted mark and the absence of others. fire() translates a form event
// into the matching Qt action for whatever control it is given. Stored preferences, time zone and
// mode table must be in place before open(), because the window reads them then; tests that touch
// process-wide state put it back at the end.
struct Handlers : ConfigFixture {
    void SetUp() override {
        ConfigFixture::SetUp();
        WinConfigForm::install();
    }
    // Gives the marked page numbers joined by commas, such as "0,5", or an empty string when
    // nothing is marked.
    static QString marked(const WinConfig* w) {
        QStringList tabs;
        for (int i = 0; i < kPageCount; ++i)
            if (w->TabChanged[i]) tabs << QString::number(i);
        return tabs.join(',');
    }
    // Yields null when the named control is not a combo box.
    static QComboBox* pop(WinConfig* w, const char* name) { return qobject_cast<QComboBox*>(ctl(w, name)); }
};

// Fires one event of a control as the operator (or the program, for a set value) would.
void fire(QObject* o, FormEvent event) {
    // The casts give null for a control of another kind, so an event has to be paired with a
    // control that can produce it; the list events below use the pointer without asking.
    auto* widget = qobject_cast<QWidget*>(o);
    auto* list = qobject_cast<FormList*>(o);
    switch (event) {
    case FormEvent::Action:
        // A check box is an abstract button too, so it has to be tried first. Toggling it raises
        // the state change its handlers listen to, which a bare clicked() would not.
        if (auto* box = qobject_cast<QCheckBox*>(o))
            box->setChecked(!box->isChecked());
        else if (auto* button = qobject_cast<QAbstractButton*>(o))
            emit button->clicked(); // also a button the form shows disabled
        break;
    case FormEvent::Change:
        if (auto* box = qobject_cast<QComboBox*>(o)) {
            // The choice must really change or no signal comes. With several entries it moves to
            // the next and wraps round, from the last of three to the first; with a single one, (0
            // + 1) % 1 would stay at 0, so it goes to -1 instead.
            if (box->count() == 0) box->addItem("one");
            box->setCurrentIndex(box->count() > 1 ? (box->currentIndex() + 1) % box->count() : -1);
        } else if (auto* panel = qobject_cast<FormTabPanel*>(o))
            panel->setCurrentPage(panel->currentPage() == 0 ? 1 : 0);
        break;
    case FormEvent::ValueChanged:
        // At the maximum the slider steps down, since setting a value beyond the range would be
        // clamped to the old one and emit nothing.
        if (auto* s = qobject_cast<QAbstractSlider*>(o))
            s->setValue(s->value() < s->maximum() ? s->value() + 1 : s->value() - 1);
        break;
    case FormEvent::TextChange:
        // Text is added to what is there, so that the new text differs from the old and a change
        // is reported.
        if (auto* field = qobject_cast<QLineEdit*>(o)) field->setText(field->text() + "7");
        if (auto* area = qobject_cast<QTextEdit*>(o)) area->setPlainText(area->toPlainText() + "7");
        break;
    case FormEvent::KeyDown:
        QTest::keyClick(widget, Qt::Key_Right);
        break; // changes no text
    case FormEvent::LostFocus: {
        // The event is sent straight to the widget, which therefore need not hold the focus or sit
        // in an active window.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(widget, &out);
        break;
    }
    case FormEvent::CellAction:
        emit list->cellAction(0, 1);
        break;
    case FormEvent::CellTextChange:
        emit list->cellTextChange(0, 1);
        break;
    case FormEvent::HeaderPressed:
        // This is a callable member, not a signal, and is called directly.
        list->headerPressedHandler(0);
        break;
    case FormEvent::SortColumn:
        emit list->sortColumn(0);
        break;
    case FormEvent::DragReorderRows:
        emit list->rowsMoved();
        break;
    default:
        break;
    }
}

} // namespace

TEST_F(Handlers, EveryMarkingEventMarksExactlyItsTab) {
    WinConfig* w = open();
    WinConfigForm* form = WinConfigForm::of(*w);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(WinConfigHandlers::of(*w), nullptr);
    C::setIndex(ctl(w, "PopCWInterface"), 1); // the port is chosen while it applies
    // The table that assigns events to tabs is itself the list of cases, so a row added there is
    // tested without a change here.
    for (const WinConfigMarks::Row& r : WinConfigMarks::rows()) {
        SCOPED_TRACE(r.handler);
        // A row may name a single control or a control array. When there is no single object of
        // that name, the array's first member stands for the rest.
        QObject* o = form->object(QLatin1String(r.control));
        if (!o && form->array(QLatin1String(r.control)).count() > 0)
            o = form->array(QLatin1String(r.control)).members().first();
        ASSERT_NE(o, nullptr);
        w->TabChanged.fill(false);
        fire(o, r.event);
        // Equality with one number also catches an event that marks a second tab by a side effect.
        EXPECT_EQ(marked(w), QString::number(int(r.tab)));
    }
    // Leaving the grid-square field marks its tab too (its handler does more: below).
    w->TabChanged.fill(false);
    // A valid locator keeps the complaint about a wrong one out of this check.
    C::setText(ctl(w, "EditLocator"), "JO62QM");
    fire(ctl(w, "EditLocator"), FormEvent::LostFocus);
    EXPECT_EQ(marked(w), "0");
    // Text pasted into a field marked by its keys marks it as a typed key does.
    w->TabChanged.fill(false);
    auto* op = qobject_cast<QLineEdit*>(ctl(w, "EditOp"));
    QApplication::clipboard()->setText("pasted");
    // Pasting changes the text without any key press, so a mark tied to key events alone would
    // miss it.
    op->paste();
    EXPECT_EQ(marked(w), "0");

    // Events that mark nothing: another page, a selection, focus, an edit that only prepares one.
    const std::pair<const char*, FormEvent> none[] = {
        {"TabPanel1", FormEvent::Change},        {"ListExCalls", FormEvent::Change},
        {"ListCalls", FormEvent::CellLostFocus}, {"ListQRG", FormEvent::MouseExit},
        {"EditCall", FormEvent::TextChange},     {"PushSetCommand", FormEvent::Action},
        {"ListQRG", FormEvent::HeaderPressed},
    };
    for (const auto& [name, event] : none) {
        SCOPED_TRACE(name);
        w->TabChanged.fill(false);
        QObject* o = form->object(QLatin1String(name));
        ASSERT_NE(o, nullptr);
        // fire() has no case for CellLostFocus and MouseExit and would silently do nothing, which
        // would let the check pass without testing anything. They are emitted here instead, and
        // the header's callable is run only if one is set.
        if (event == FormEvent::CellLostFocus)
            emit qobject_cast<FormList*>(o)->cellLostFocus(0, 0);
        else if (event == FormEvent::MouseExit)
            emit qobject_cast<FormList*>(o)->mouseExit();
        else if (event == FormEvent::HeaderPressed) {
            if (auto& pressed = qobject_cast<FormList*>(o)->headerPressedHandler) pressed(0);
        } else
            fire(o, event);
        EXPECT_EQ(marked(w), "");
    }
    // Firing PushSetCommand opened a dialog that is still there. findChildren() returns its own
    // list, so deleting while walking it is fine.
    for (WinTextInput* d : w->findChildren<WinTextInput*>())
        delete d;
}

TEST_F(Handlers, FormerCallsAddDeleteAndCellRules) {
    WinConfig* w = open();
    auto* list = qobject_cast<FormList*>(ctl(w, "ListExCalls"));
    QWidget* del = ctl(w, "PushDeleteExCall");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(del->isEnabled());
    struct Step {
        const char* button;
        int selected;      // row selected before the press, -1 none
        QStringList calls; // column 0 afterwards
        QString marks;
    };
    // The rows build on each other: two additions give two placeholder calls, a delete without a
    // selection changes and marks nothing, and two deletes of row 0 empty the list. The first and
    // fourth rows press a button that is disabled, so the handler itself must cope with a missing
    // selection.
    const Step steps[] = {
        {"PushDeleteExCall", -1, {}, ""},
        {"PushAddExCall", -1, {"Call"}, "0"},
        {"PushAddExCall", -1, {"Call", "Call"}, "0"},
        {"PushDeleteExCall", -1, {"Call", "Call"}, ""},
        {"PushDeleteExCall", 0, {"Call"}, "0"},
        {"PushDeleteExCall", 0, {}, "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " " + std::to_string(s.selected));
        // Selecting a row is what switches the delete button on, and clearing the selection
        // switches it off, as checked next.
        list->setListIndex(s.selected);
        EXPECT_EQ(del->isEnabled(), s.selected >= 0);
        w->TabChanged.fill(false);
        emit qobject_cast<QAbstractButton*>(ctl(w, s.button))->clicked();
        QStringList calls;
        for (int r = 0; r < list->rowCount(); ++r)
            calls << list->cell(r, 0);
        EXPECT_EQ(calls, s.calls);
        EXPECT_EQ(marked(w), s.marks);
    }
    // A new row goes in at the selected one.
    list->addRow({"DL1AAA", "2001-01-01", "2002-01-01"});
    list->addRow({"DL2BBB", "2003-01-01", "2004-01-01"});
    // The steps above left the list empty, so the two added rows sit at 0 and 1. Adding at row 1
    // puts the placeholder there and pushes DL2BBB to row 2.
    list->setListIndex(1);
    emit qobject_cast<QAbstractButton*>(del->parentWidget()->findChild<QPushButton*>("PushAddExCall"))
        ->clicked();
    EXPECT_EQ(list->rowCells(1), (QStringList{"Call", "YYYY-MM-DD", "YYYY-MM-DD"}));
    EXPECT_EQ(list->cell(2, 0), "DL2BBB");

    // Committed cells: the call in capitals, a date checked (the text stays for mending).
    list->setCell(0, 0, "dl1aaa");
    // Setting a cell only writes its text; the rules for calls and dates run when the list reports
    // the edit as committed.
    emit list->cellAction(0, 0);
    EXPECT_EQ(list->cell(0, 0), "DL1AAA");
    list->setCell(2, 1, "2021-02-30");
    emit list->cellAction(2, 1);
    // February has no 30th, so the date is refused. The message counts rows from one: index 2 is
    // told as row 3. value(0) gives an empty string instead of failing hard when no message came.
    EXPECT_EQ(session.notifier.messages.value(0),
              "2021-02-30 is not a valid date in row 3\nDate must be in YYYY-MM-DD!");
    EXPECT_EQ(list->cell(2, 1), "2021-02-30");
    emit list->cellAction(1, 2); // the placeholder is no date either
    EXPECT_EQ(session.notifier.messages.size(), 2);
}

TEST_F(Handlers, GridSquareIsToldOncePerTextAndNeverHoldsTheFocus) {
    WinConfig* w = open();
    QWidget* loc = ctl(w, "EditLocator");
    // The last refused text is remembered, so leaving the field again unchanged stays silent. A
    // valid entry ends that memory: "JO6" is told a second time after "JO62QM". "SA00AA" is
    // refused because the first pair of a locator runs from A to R only.
    const struct {
        const char* text;
        int messages; // messages so far
    } cases[] = {{"", 1}, {"", 1}, {"JO6", 2}, {"JO6", 2}, {"JO62QM", 2}, {"JO6", 3}, {"SA00AA", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        C::setText(loc, c.text);
        w->TabChanged.fill(false);
        fire(loc, FormEvent::LostFocus);
        EXPECT_EQ(session.notifier.messages.size(), c.messages);
        EXPECT_EQ(session.notifier.beeps, c.messages);
        // The tab is marked each time the field is left, whether the text is valid, repeated or
        // wrong.
        EXPECT_EQ(marked(w), "0");
    }
    EXPECT_EQ(session.notifier.messages.value(0), "Locator is invalid!");
    // Escape still closes the window (and stores nothing).
    const QByteArray before = checksum();
    // Closing may delete the window, and the guarded pointer turns null then; both a deleted and a
    // merely hidden window count as closed.
    QPointer<WinConfig> alive(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    loc->setFocus();
    // The field still holds the refused "SA00AA", so this shows that a wrong locator does not stop
    // the window from closing. The field itself gets the key when no widget has the application's
    // focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : loc, Qt::Key_Escape);
    EXPECT_TRUE(!alive || !alive->isVisible());
    EXPECT_EQ(checksum(), before);
}

TEST_F(Handlers, CwInterfaceEnablesItsControls) {
    WinConfig* w = open();
    auto* port = pop(w, "PopCWPort");
    // Interface 1 uses the keyer settings, the port and its lines; 3 uses the keyer settings
    // alone; 0 and 2 use none of them. The repeated returns to 1 show that a port lost on the way
    // is not restored.
    const struct {
        int interface;
        bool keyer, port, lines;
        bool portKept;
    } cases[] = {
        {1, true, true, true, true},     {0, false, false, false, false}, {1, true, true, true, false},
        {2, false, false, false, false}, {3, true, false, false, false},  {1, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interface);
        // The popup is enabled by hand before each step, so a disabled state afterwards must come
        // from the handler and not from the previous row.
        port->setEnabled(true);
        if (port->currentIndex() < 0 && c.portKept) port->setCurrentIndex(1);
        const int before = port->currentIndex();
        C::setIndex(ctl(w, "PopCWInterface"), c.interface);
        for (const char* k :
             {"PopCWKeyMode", "SliderWeighting", "SliderMax", "SliderMin", "CheckPaddleToneOnly"})
            EXPECT_EQ(ctl(w, k)->isEnabled(), c.keyer) << k;
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(ctl(w, "CheckModeBit", i)->isEnabled(), c.keyer) << i;
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(ctl(w, "StaticTRXKeyer", i)->isEnabled(), c.keyer) << i;
        EXPECT_EQ(ctl(w, "PopCWSideTone")->isEnabled(), c.keyer);
        EXPECT_EQ(port->isEnabled(), c.port);
        // In the first row the selected port has to survive. Later, leaving interface 1 has
        // emptied the selection, so on the way back the value before is already -1 and must stay
        // so.
        EXPECT_EQ(port->currentIndex(), c.portKept ? before : (c.interface == 1 ? before : -1));
        for (const char* k : {"CheckCWReqToSend", "CheckCWDataTermReady", "CheckCWUseDTR"})
            EXPECT_EQ(ctl(w, k)->isEnabled(), c.lines) << k;
    }
}

TEST_F(Handlers, CwPortMayNotBeATransceiversPort) {
    WinConfig* w = open();
    // The port popup applies with interface 1, so that one is chosen before ports are compared.
    C::setIndex(ctl(w, "PopCWInterface"), 1);
    auto* cw = pop(w, "PopCWPort");
    const struct {
        const char* trx1;
        const char* trx2;
        const char* cwPort;
        bool refused;
    } cases[] = {
        {"/dev/ttyS0", "", "/dev/ttyS0", true},
        {"", "/dev/ttyUSB0", "/dev/ttyUSB0", true},
        {"/dev/ttyS0", "", "/dev/ttyUSB0", false},
        {"", "", "/dev/ttyS0", false}, // transceiver 1 through the microKeyer: no port chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cwPort);
        C::setIndex(ctl(w, "PopupPort"), C::findItem(ctl(w, "PopupPort"), c.trx1));
        C::setIndex(ctl(w, "PopupPort2"), C::findItem(ctl(w, "PopupPort2"), c.trx2));
        // Dropping the selection first makes the choice below a real change even when two rows
        // name the same port. Messages and beeps are cleared after it, so that only the new choice
        // counts.
        cw->setCurrentIndex(-1);
        session.notifier.messages.clear();
        session.notifier.beeps = 0;
        cw->setCurrentIndex(cw->findText(c.cwPort));
        // A refused port does not stay selected: the popup falls back to -1, with one message and
        // one beep.
        EXPECT_EQ(cw->currentIndex() < 0, c.refused);
        EXPECT_EQ(session.notifier.messages,
                  c.refused ? QStringList{"Port allready used for TRCVR  control !"} : QStringList{});
        EXPECT_EQ(session.notifier.beeps, c.refused ? 1 : 0);
    }
}

TEST_F(Handlers, SpeedSlidersStayWithin32WpmAndLabelsShowValues) {
    WinConfig* w = open();
    auto* min = qobject_cast<QAbstractSlider*>(ctl(w, "SliderMin"));
    auto* max = qobject_cast<QAbstractSlider*>(ctl(w, "SliderMax"));
    // Moving one slider sets the range of the other. A maximum of m allows minimums from m - 32,
    // but not below 0, up to m: 30 gives 0 to 30, and 40 gives 8 to 40. A minimum of n allows
    // maximums from n to n + 32: 20 gives 20 to 52. The rows run in order, and each value lies
    // within the range the earlier rows left.
    const struct {
        const char* slider;
        int value;
        int otherLo, otherHi;
    } cases[] = {{"SliderMax", 30, 0, 30},
                 {"SliderMin", 20, 20, 52},
                 {"SliderMax", 40, 8, 40},
                 {"SliderMin", 10, 10, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.value));
        const bool isMax = QLatin1String(c.slider) == QLatin1String("SliderMax");
        (isMax ? max : min)->setValue(c.value);
        QAbstractSlider* other = isMax ? min : max;
        EXPECT_EQ(other->minimum(), c.otherLo);
        EXPECT_EQ(other->maximum(), c.otherHi);
        EXPECT_EQ(C::text(ctl(w, isMax ? "StaticMax" : "StaticMin")), QString::number(c.value));
    }
    C::setValue(ctl(w, "SliderWeighting"), 73);
    // The weighting label adds a percent sign to the plain slider value.
    EXPECT_EQ(C::text(ctl(w, "StaticWeighting")), "73%");
}

TEST_F(Handlers, StartUpCommandDialog) {
    WinConfig* w = open();
    EXPECT_EQ(w->ClusterInitCmd, "sh/dx/50");
    struct Case {
        // A null pointer and "" are different cases: the first confirms the text as shown, the
        // second empties the field and must store an empty command.
        const char* typed; // nullptr: left as shown
        bool okay;
        QString after;
        QString marks;
    };
    // Okay marks the tab even if the text was not touched, and takes over line breaks and blanks
    // as typed. Escape drops the new text, leaves the stored command and marks nothing.
    const Case cases[] = {
        {nullptr, true, "sh/dx/50", "5"},
        {"set/name Op\n  sh/dx/20 \n", true, "set/name Op\n  sh/dx/20 \n", "5"},
        {"thrown away", false, "set/name Op\n  sh/dx/20 \n", ""},
        {"", true, "", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(unchanged)");
        w->TabChanged.fill(false);
        emit qobject_cast<QAbstractButton*>(ctl(w, "PushSetCommand"))->clicked();
        auto* d = w->findChild<WinTextInput*>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Text Input");
        // The dialog opens with the present command, so a row also proves what the row before it
        // stored.
        EXPECT_EQ(d->TextArea1->toPlainText(), w->ClusterInitCmd);
        if (c.typed) d->TextArea1->setPlainText(c.typed);
        QPointer<WinTextInput> alive(d);
        if (c.okay)
            d->findChild<QPushButton*>("PushOkay")->click();
        else
            QTest::keyClick(d->TextArea1, Qt::Key_Escape);
        // The dialog goes away on its own, possibly only once the event loop runs. Waiting for
        // that keeps the next row's findChild() from picking up the old one.
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return alive.isNull(); }));
        EXPECT_EQ(w->ClusterInitCmd, c.after);
        EXPECT_EQ(marked(w), c.marks);
    }
}

// What the opening leaves after reading stored values: the rules hold whatever the order of
// the values, a colliding CW port is told once, the automatic offset is the system's.
TEST_F(Handlers, OpeningFromStoredValues) {
    // qgetenv() returns a null array for an unset variable and an empty one for a variable set to
    // nothing; the end of the test relies on that to restore the exact state.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    // The C library keeps its own idea of the zone and reads TZ anew on this call.
    tzset();
    writePrefs([](plistDict& d) {
        d.SetInteger("TRCVRType", 1);
        d.SetString("TRCVRPortName", "/dev/ttyS0");
        d.SetInteger("CWInterface", 1);
        d.SetString("CWPortName", "/dev/ttyS0");
        d.SetBoolean("AutoUTC", true);
        d.SetInteger("UTCOffset", 0);
        d.SetInteger("CWMax", 40);
        d.SetInteger("CWMin", 12);
    });
    WinConfig* w = open();
    // The CW port equals the transceiver's, so it is given up with a single message, although
    // several values that bear on it are read one after the other. The popup itself stays enabled,
    // ready for another choice.
    EXPECT_EQ(session.notifier.messages, QStringList{"Port allready used for TRCVR  control !"});
    EXPECT_EQ(pop(w, "PopCWPort")->currentIndex(), -1);
    EXPECT_TRUE(pop(w, "PopCWPort")->isEnabled());
    // India is 5:30 ahead of UTC and the popup holds whole hours, so the half hour is dropped. The
    // stored offset of 0 loses against the automatic one.
    EXPECT_EQ(C::text(ctl(w, "PopupUTC")), "+5");
    EXPECT_FALSE(ctl(w, "PopupUTC")->isEnabled());
    // The stored 40 and 12 must both have set the opposite range: 40 - 32 = 8 for the lower slider
    // and 12 + 32 = 44 for the upper one.
    EXPECT_EQ(qobject_cast<QAbstractSlider*>(ctl(w, "SliderMin"))->minimum(), 8);
    EXPECT_EQ(qobject_cast<QAbstractSlider*>(ctl(w, "SliderMax"))->maximum(), 44);
    EXPECT_EQ(C::text(ctl(w, "StaticMax")), "40");
    // Opening dropped a port and replaced an offset, but neither counts as a change by the
    // operator.
    EXPECT_EQ(marked(w), "");
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(Handlers, NodeAndCallListsAddAndDelete) {
    WinConfig* w = open();
    auto* nodes = qobject_cast<FormList*>(ctl(w, "ListCluster"));
    auto* calls = qobject_cast<FormList*>(ctl(w, "ListCalls"));
    ASSERT_TRUE(nodes && calls);
    // Clears the marks, presses the button and returns the tabs that this press alone has marked.
    auto press = [&](const char* button) {
        w->TabChanged.fill(false);
        emit qobject_cast<QAbstractButton*>(ctl(w, button))->clicked();
        return marked(w);
    };
    auto column = [](const FormList* list) {
        QStringList cells;
        for (int r = 0; r < list->rowCount(); ++r)
            cells << list->cell(r, 0);
        return cells;
    };
    // Nodes: a placeholder row appended or put at the selected row, selected.
    EXPECT_FALSE(ctl(w, "PushDelete")->isEnabled());
    press("PushAdd");
    // No password in the placeholder: a node shows bullets only for one the operator typed.
    EXPECT_EQ(nodes->rowCells(0), (QStringList{"Name", "Address", "Port", "Log in", ""}));
    EXPECT_EQ(nodes->listIndex(), 0);
    EXPECT_TRUE(ctl(w, "PushDelete")->isEnabled());
    // The first row gets a name of its own, so the next placeholder can be told apart by position:
    // added with row 1 selected, it lands between "First" and "Second".
    nodes->setCell(0, 0, "First");
    nodes->addRow({"Second", "b.example.org", "23", "N0CALL", "x"});
    nodes->setListIndex(1);
    press("PushAdd");
    EXPECT_EQ(column(nodes), (QStringList{"First", "Name", "Second"}));
    // The new row becomes the selected one, so the delete that follows removes exactly it.
    EXPECT_EQ(nodes->listIndex(), 1);
    EXPECT_EQ(press("PushDelete"), "5");
    EXPECT_EQ(column(nodes), (QStringList{"First", "Second"}));
    nodes->setListIndex(-1);
    EXPECT_FALSE(ctl(w, "PushDelete")->isEnabled());

    // Calls: the typed call (trimmed) appended or put at the first selected row; the field empties.
    EXPECT_FALSE(ctl(w, "PushAddCall")->isEnabled());
    // Each round relies on the field having been emptied by the last press, else the typed call
    // would be tacked on to the previous one. With no row selected the calls line up in the order
    // typed.
    for (const char* call : {"DL1AAA", "DL2BBB", "DL3CCC", "DL4DDD", "DL5EEE"}) {
        QTest::keyClicks(ctl(w, "EditCall"), QString(call).toLower());
        EXPECT_EQ(C::text(ctl(w, "EditCall")), call); // typed in capitals
        EXPECT_TRUE(ctl(w, "PushAddCall")->isEnabled());
        EXPECT_EQ(press("PushAddCall"), "6");
    }
    EXPECT_FALSE(ctl(w, "PushAddCall")->isEnabled());
    EXPECT_EQ(column(calls), (QStringList{"DL1AAA", "DL2BBB", "DL3CCC", "DL4DDD", "DL5EEE"}));
    // Rows 2 and 4 are selected, and the new call goes in at 2, the upper one. Unlike typed keys,
    // this text is set with blanks around it to show that they are trimmed.
    calls->topLevelItem(2)->setSelected(true);
    calls->topLevelItem(4)->setSelected(true);
    C::setText(ctl(w, "EditCall"), " VK0* ");
    EXPECT_EQ(press("PushAddCall"), "6");
    EXPECT_EQ(column(calls), (QStringList{"DL1AAA", "DL2BBB", "VK0*", "DL3CCC", "DL4DDD", "DL5EEE"}));
    // Several selected rows, adjacent ones included, go together.
    calls->clearSelection();
    // The row numbers apply to the list before the deletion. Removing 0, 1 and 3 from six rows
    // must leave VK0*, DL4DDD and DL5EEE; taking rows out from the top without allowing for the
    // shift would hit the wrong ones.
    for (int r : {0, 1, 3})
        calls->topLevelItem(r)->setSelected(true);
    EXPECT_TRUE(ctl(w, "PushDeleteCall")->isEnabled());
    EXPECT_EQ(press("PushDeleteCall"), "6");
    EXPECT_EQ(column(calls), (QStringList{"VK0*", "DL4DDD", "DL5EEE"}));
    // An edit ending blank removes its row; otherwise capitals, the blanks around kept.
    calls->setCell(1, 0, "   ");
    // The blank row disappears and DL5EEE moves up to row 1, which is the row edited next.
    emit calls->cellLostFocus(1, 0);
    calls->setCell(1, 0, " dl9xyz1");
    emit calls->cellLostFocus(1, 0);
    EXPECT_EQ(column(calls), (QStringList{"VK0*", " DL9XYZ1"}));

    // The volume follows "Sounds", the address follows "Send e-mail"; values stay.
    C::setValue(ctl(w, "SliderVolume"), 99);
    // Only entry 1 uses the volume. The other entries disable the slider and its label but leave
    // the value at 99, so switching back needs no new setting.
    for (int sound : {1, 2, 0, 1}) {
        w->TabChanged.fill(false);
        C::setIndex(ctl(w, "PopSound"), sound);
        EXPECT_EQ(ctl(w, "SliderVolume")->isEnabled(), sound == 1);
        EXPECT_EQ(ctl(w, "StaticText110")->isEnabled(), sound == 1);
        EXPECT_EQ(C::value(ctl(w, "SliderVolume")), 99);
        EXPECT_EQ(marked(w), "5");
    }
    C::setText(ctl(w, "EditEmail"), "op@example.org");
    for (bool on : {true, false}) {
        C::setChecked(ctl(w, "CheckUseEmailAlert"), on);
        EXPECT_EQ(ctl(w, "EditEmail")->isEnabled(), on);
        EXPECT_EQ(ctl(w, "StaticText113")->isEnabled(), on);
    }
    EXPECT_EQ(C::text(ctl(w, "EditEmail")), "op@example.org");
}

TEST_F(Handlers, MapLabelsQrzLineAndMailAccess) {
    // The distance labels per unit; the apply step reads their numbers.
    const struct {
        int unit, position;
        const char* shown;
    } distances[] = {{0, 10, "10km"},   {0, 11, "10km"},   {1, 25, "500miles"}, {2, 40, "10000nm"},
                     {0, 30, "1000km"}, {0, 31, "1000km"}, {1, 1, "1miles"}};
    WinConfig* w = open();
    for (const auto& d : distances) {
        SCOPED_TRACE(d.shown);
        RecordsSettings::current().DistancesIn = d.unit;
        // Setting a slider to the value it already has emits nothing, and the label would keep the
        // unit of the row before. Going through another position first makes the second call a
        // change.
        C::setValue(ctl(w, "SliderDistance"), d.position == 1 ? 2 : 1); // a change either way
        C::setValue(ctl(w, "SliderDistance"), d.position);
        EXPECT_EQ(C::text(ctl(w, "StaticDistance")), d.shown);
        C::setValue(ctl(w, "SliderDistanceCall"), d.position == 1 ? 2 : 1);
        C::setValue(ctl(w, "SliderDistanceCall"), d.position);
        EXPECT_EQ(C::text(ctl(w, "StaticDistanceCall")), d.shown);
    }
    // The unit lives in settings shared beyond this window, so it is put back for what follows.
    RecordsSettings::current().DistancesIn = 0;
    // Tilt and azimuth steps count ten degrees each, speed steps a tenth, and zoom is shown as it
    // is.
    const struct {
        const char* slider;
        int position;
        const char* label;
        const char* shown;
    } others[] = {{"SliderTilt", 9, "StaticTilt", "90deg"},
                  {"SliderAzimuth", 35, "StaticAzimuth", "350deg"},
                  {"SliderSpeed", 1, "StaticSpeed", "0.1"},
                  {"SliderSpeed", 50, "StaticSpeed", "5.0"},
                  {"SliderZoom", 16, "StaticZoom", "16"}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.shown);
        C::setValue(ctl(w, o.slider), o.position);
        EXPECT_EQ(C::text(ctl(w, o.label)), o.shown);
    }

    // A QRZ log-in shows look-ups in the window. (The keyring may hold a password another test
    // stored: start without one.)
    C::setText(ctl(w, "EditQRZPassWord"), "");
    C::setIndex(ctl(w, "PopQRZ"), 0);
    // A user name alone does not lock the popup; only user and password together force entry 1 and
    // disable it. Emptying the user name unlocks it again but leaves entry 1 chosen.
    C::setText(ctl(w, "EditQRZUser"), "op");
    EXPECT_TRUE(ctl(w, "PopQRZ")->isEnabled());
    C::setText(ctl(w, "EditQRZPassWord"), "pw");
    EXPECT_EQ(C::index(ctl(w, "PopQRZ")), 1);
    EXPECT_FALSE(ctl(w, "PopQRZ")->isEnabled());
    C::setText(ctl(w, "EditQRZUser"), "");
    EXPECT_TRUE(ctl(w, "PopQRZ")->isEnabled());
    EXPECT_EQ(C::index(ctl(w, "PopQRZ")), 1);

    // The eQSL comment follows its switch; its text stays.
    C::setText(ctl(w, "EditeQSLComment"), "TNX");
    for (bool note : {true, false}) {
        w->TabChanged.fill(false);
        C::setChecked(ctl(w, "CheckeQSLNote"), note);
        // The switch works in reverse: ticking it disables the comment and its label.
        EXPECT_EQ(ctl(w, "EditeQSLComment")->isEnabled(), !note);
        EXPECT_EQ(ctl(w, "StaticText68")->isEnabled(), !note);
        EXPECT_EQ(marked(w), "1");
    }
    EXPECT_EQ(C::text(ctl(w, "EditeQSLComment")), "TNX");

    // Mail access: the fields with their labels, or the account list (no mail program lists any on
    // Linux: told once), or neither.
    const struct {
        int access;
        bool fields, accounts;
    } mail[] = {{1, false, true}, {2, false, false}, {0, true, false}, {1, false, true}};
    for (const auto& m : mail) {
        SCOPED_TRACE(m.access);
        w->TabChanged.fill(false);
        // Entry 1 is visited twice, so the single message counted after the loop proves that the
        // lack of accounts is told just once per window.
        C::setIndex(ctl(w, "PopMail"), m.access);
        for (const char* f : {"EditMailAddres", "EditMailServer", "EditMailPort", "EditMailUser",
                              "EditMailPassword", "CheckSSL"})
            EXPECT_EQ(!ctl(w, f)->isHidden(), m.fields) << f;
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(!ctl(w, "StaticMail", i)->isHidden(), m.fields) << i;
        // The first label of the array belongs to the popup's own line and stays visible with each
        // choice; only labels 1 to 6 go with the fields.
        EXPECT_FALSE(ctl(w, "StaticMail", 0)->isHidden());
        EXPECT_EQ(!ctl(w, "PopMailAccount")->isHidden(), m.accounts);
        EXPECT_EQ(C::itemCount(ctl(w, "PopMailAccount")), 0);
        EXPECT_EQ(marked(w), "1");
    }
    EXPECT_EQ(session.notifier.messages.size(), 1);
    // An empty combo box has -1 as its current index, yet the index meant for storing must be 0.
    EXPECT_EQ(popupStoredIndex(qobject_cast<QComboBox*>(ctl(w, "PopMailAccount"))), 0);
}

TEST_F(Handlers, QrzAccountLine) {
    const struct {
        const char* expiry;
        const char* count;
        const char* line;
    } cases[] = {{"2027-01-01", "1234", "2027-01-01 (1234 calls)"},
                 {"", "12", " (12 calls)"},
                 {"", "", ""},
                 {"non-subscriber", "", "non-subscriber"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both values are static and are read when the window opens, so they are set before open()
        // and cleared after the loop.
        QRZ::SubExp = c.expiry;
        QRZ::Count = c.count;
        WinConfig* w = open();
        // The count appears in brackets only if there is one. Without an expiry the blank before
        // the bracket remains, as in " (12 calls)".
        EXPECT_EQ(C::text(ctl(w, "StaticQrzInfo")), c.line);
        QRZ::Count = "999"; // later replies do not change the open window's line
        EXPECT_EQ(C::text(ctl(w, "StaticQrzInfo")), c.line);
        // Each row needs a new window, since an open one keeps its line.
        delete w;
    }
    QRZ::SubExp.clear();
    QRZ::Count.clear();
}

TEST_F(Handlers, ModeListFromTheModeTable) {
    {
        // The surrounding block ends the file's life, which flushes and closes it before the
        // window reads it.
        QFile table(Paths::dataFile("Modes&Submodes.txt"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // Within a line the first name is a mode and the rest are its submodes. Line ends of both
        // kinds are mixed in, and the empty line and the one holding just blanks must yield no
        // row.
        table.write("CW\r\n\r\nSSB,LSB,USB\r\nRTTY,ASCI\n   \npsk,PSK31\n");
    }
    auto* modeMenu = mainCtl<QComboBox>("PopupMode");
    modeMenu->clear();
    // A row is ticked when the main window's menu holds its name, whatever the case: "ssb" ticks
    // SSB and "PSK" ticks psk. FM is not in the table and adds no row.
    modeMenu->addItems({"ssb", "USB", "PSK", "FM"});
    WinConfig* w = open();
    auto* list = qobject_cast<FormList*>(ctl(w, "ListModes"));
    ASSERT_NE(list, nullptr);
    const struct {
        const char* name;
        bool mode, ticked;
    } rows[] = {{"CW", true, false},  {"SSB", true, true},    {"LSB", false, false},
                {"USB", false, true}, {"RTTY", true, false},  {"ASCI", false, false},
                {"psk", true, true},  {"PSK31", false, false}};
    // The row counts must agree before the loop, as the list's rows index the array of expected
    // ones.
    ASSERT_EQ(list->rowCount(), int(std::size(rows)));
    for (int r = 0; r < list->rowCount(); ++r) {
        SCOPED_TRACE(rows[r].name);
        EXPECT_EQ(list->cell(r, 0), rows[r].name);
        EXPECT_EQ(list->topLevelItem(r)->font(0).bold(), rows[r].mode);
        EXPECT_EQ(list->cellChecked(r, 1), rows[r].ticked);
    }
    EXPECT_TRUE(session.notifier.messages.isEmpty());
    // Ticking a mode marks the tab; dragging the rows into another order does too.
    for (auto fire :
         {+[](FormList* l) { emit l->cellAction(0, 1); }, +[](FormList* l) { emit l->rowsMoved(); }}) {
        // The loop variable hides the helper fire() in here. The plus before each lambda turns
        // both into the same function pointer type, without which the braced list would have no
        // common type.
        w->TabChanged.fill(false);
        fire(list);
        EXPECT_EQ(marked(w), "4");
    }
    delete w;
    // Without the table the list is simply empty, and the operator is not told.
    QFile::remove(Paths::dataFile("Modes&Submodes.txt"));
    w = open();
    EXPECT_EQ(qobject_cast<FormList*>(ctl(w, "ListModes"))->rowCount(), 0);
    EXPECT_TRUE(session.notifier.messages.isEmpty());
}

TEST_F(Handlers, RigListAndPowerGroup) {
    writePrefs([](plistDict& d) {
        d.SetBoolean("PowerAsText", false);
        d.SetString("TX-Power_0", "1000");
    });
    WinConfig* w = open();
    QWidget* group = ctl(w, "GroupBox15");
    EXPECT_FALSE(group->isEnabled()); // a stored false, read after the thresholds
    // The fields go off with their group, and the stored "1000" is still there once the box is
    // ticked, as checked below.
    EXPECT_FALSE(ctl(w, "EditPower", 0)->isEnabled());
    C::setChecked(ctl(w, "Check_LogPoweAsText"), true);
    EXPECT_TRUE(ctl(w, "EditPower", 2)->isEnabled());
    EXPECT_EQ(C::text(ctl(w, "EditPower", 0)), "1000");
    // The rows keep their band order; a completed edit marks the tab.
    auto* rigs = qobject_cast<FormList*>(ctl(w, "ListRig"));
    ASSERT_EQ(rigs->rowCount(), 14);
    // A press on the header must not sort the list: alphabetical order would move "20m:" away from
    // row 5.
    if (rigs->headerPressedHandler) rigs->headerPressedHandler(0);
    EXPECT_EQ(rigs->cell(5, 0), "20m:");
    EXPECT_EQ(rigs->cell(13, 0), "SAT:");
    w->TabChanged.fill(false);
    rigs->setCell(5, 1, "IC-7300, dipole");
    emit rigs->cellAction(5, 1);
    EXPECT_EQ(marked(w), "2");
}

TEST_F(Handlers, AutomaticUtcOffsetOfTheSystemZone) {
    const QByteArray oldTz = qgetenv("TZ");
    // Part hours are cut towards zero: 5:30 shows as +5 and, in January, -3:30 as -3 rather than
    // -4. Kiritimati lies 14 hours ahead and is held at +12. Zero carries no sign.
    const struct {
        const char* zone;
        const char* shown;
    } zones[] = {
        {"Asia/Kolkata", "+5"}, {"America/St_Johns", "-3"}, {"Pacific/Kiritimati", "+12"}, {"UTC", "0"}};
    // The date matters because St. John's has daylight time: in summer it would be 2:30 behind
    // UTC.
    Clock::fix(QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()));
    WinConfig* w = open();
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        qputenv("TZ", z.zone);
        tzset();
        // The offset is worked out when the box becomes ticked, so it is unticked first to make
        // each zone count.
        C::setChecked(ctl(w, "CheckAutoUTC"), false);
        EXPECT_TRUE(ctl(w, "PopupUTC")->isEnabled());
        C::setChecked(ctl(w, "CheckAutoUTC"), true);
        EXPECT_EQ(C::text(ctl(w, "PopupUTC")), z.shown);
        EXPECT_FALSE(ctl(w, "PopupUTC")->isEnabled());
    }
    C::setChecked(ctl(w, "CheckAutoUTC"), false);
    EXPECT_EQ(C::text(ctl(w, "PopupUTC")), "0"); // cleared: the entry stays
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}
