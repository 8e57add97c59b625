// Keys that come bunched into the QSO form, as a window that fell behind on a busy machine gets
// them: all of them waiting before the window reads the first. What a field does on taking or
// giving up the focus (the report's S digit selected, a refused time or power taking the focus
// back) stands before the next key is read, so the QSO is stored as typed, whatever the pace.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <variant>
#include <vector>

namespace {

// One thing the operator does: keys typed (a letter or digit each, "\t" Tab, "\r" Return) or a
// click into a control of the form, named by its design name.
struct Click {
    const char* control;
};
using Step = std::variant<const char*, Click>;

struct BunchCase {
    const char* what;
    // The date and time fields typed (else the clock's, disabled and skipped by Tab).
    bool typedTime;
    // The power box's text before the steps.
    const char* power;
    // The call typed first, then the steps.
    const char* call;
    std::vector<Step> steps;
    // What is stored: time, frequency, reports, power, CQ zone.
    const char* stored;
    int beeps;
};

const BunchCase kBunches[] = {
    {"the reports after the Tabs", false, "100", "DL6TQ", {"\t\t\t4\t6\r"}, "1200/14025.0/549/569/100/14", 0},
    {"a click into the received report", false, "100", "DL6TR", {"\t\t\t4", Click{"EditRSTRX"}, "6\r"},
     "1200/14025.0/549/569/100/14", 0},
    {"a refused time, then the right one", true, "100", "DL6TS", {"\t\t2561\t1230\r"},
     "1230/14025.0/599/599/100/14", 1},
    {"a refused power, then the right one", false, "", "DL6TU", {Click{"ComboPower"}, "\t100\r"},
     "1200/14025.0/599/599/100/14", 1},
    // The power box is not left by the operator when the time takes the focus back from it.
    {"a refused time left for a refused power", true, "", "DL6TV",
     {"\t\t2561", Click{"ComboPower"}, "1230", Click{"ComboPower"}, "\t100\r"}, "1230/14025.0/599/599/100/14", 2},
};

// The key a character stands for, as the keyboard sends it.
QKeyEvent* keyEvent(QEvent::Type type, QChar c) {
    if (c == u'\t') return new QKeyEvent(type, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    if (c == u'\r') return new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    return new QKeyEvent(type, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

QMouseEvent* mouseEvent(QEvent::Type type, QWidget* control) {
    const QPoint at = control->rect().center();
    const QPointF local = control->mapTo(control->window(), at);
    const QPointF global = control->mapToGlobal(at);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    return new QMouseEvent(type, local, local, global, Qt::LeftButton, held, Qt::NoModifier);
}

} // namespace

// Every key and click of a QSO posted to the window before the event loop turns once, then the
// loop run: each goes where the focus is when it is read, as the window system's own queue hands
// them on.
TEST_F(WinMainEntryTest, KeysPostedTogetherInOneTurnOfTheLoopAreStoredAsTyped) {
    makeLog();
    showForTyping();
    for (const BunchCase& c : kBunches) {
        SCOPED_TRACE(c.what);
        w->PopupDate->setCurrentIndex(c.typedTime ? 0 : 1);
        w->PopupDate_Change();
        // The clock's time, as the fixed clock gives it.
        if (!c.typedTime) w->TimerClock->stop();
        ASSERT_TRUE(readyForACall());
        w->ComboPower->setEditText(QString::fromLatin1(c.power));
        notes->beeps = 0;
        const QString call = QString::fromLatin1(c.call);

        QWindow* window = w->windowHandle();
        ASSERT_NE(window, nullptr);
        std::vector<Step> steps{c.call};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        for (const Step& step : steps) {
            if (const auto* click = std::get_if<Click>(&step)) {
                QWidget* control = w->findChild<QWidget*>(QString::fromLatin1(click->control));
                ASSERT_NE(control, nullptr) << click->control;
                QCoreApplication::postEvent(window, mouseEvent(QEvent::MouseButtonPress, control));
                QCoreApplication::postEvent(window, mouseEvent(QEvent::MouseButtonRelease, control));
                continue;
            }
            for (QChar k : QString::fromLatin1(std::get<const char*>(step))) {
                QCoreApplication::postEvent(window, keyEvent(QEvent::KeyPress, k));
                QCoreApplication::postEvent(window, keyEvent(QEvent::KeyRelease, k));
            }
        }
        expectStoredAsTyped(call, c.stored, c.beeps);
        // The form is free for the next call, its field empty.
        EXPECT_EQ(w->EditCall->text().toStdString(), "");
    }
}

// The real form of a window that fell behind, on an X display: the program held (SIGSTOP) while
// the keys after the call are typed at the keyboard, and let go 300 ms later; the X server's keys
// wait for it and are read at once.
TEST_F(WinMainEntryTest, KeysTypedWhileTheProgramIsHeldAreStoredAsTyped) {
    if (XDisplay::RunTestThere()) return;
    makeLog();
    showForTyping();
    using XDisplay::Typed;
    struct HeldCase {
        const char* what;
        bool typedTime;
        const char* power;
        const char* call;
        // Typed (and clicked) with the program running, after the call.
        QList<Typed> before;
        const char* clickInto;
        // Typed while it is held.
        QList<Typed> held;
        const char* stored;
        int beeps;
    };
    const QStringList tab{QStringLiteral("Tab")}, ret{QStringLiteral("Return")};
    const HeldCase cases[] = {
        {"the reports after the Tabs", false, "100", "DL6TW", {}, nullptr,
         {{{}, {"Tab", "Tab", "Tab"}}, {"4", tab}, {"6", ret}}, "1200/14025.0/549/569/100/14", 0},
        {"a refused time, then the right one", true, "100", "DL6TX", {{{}, tab}, {{}, tab}, {"2561", {}}}, nullptr,
         {{{}, tab}, {"1230", ret}}, "1230/14025.0/599/599/100/14", 1},
        {"a refused power, then the right one", false, "", "DL6TY", {}, "ComboPower", {{{}, tab}, {"100", ret}},
         "1200/14025.0/599/599/100/14", 1},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        w->PopupDate->setCurrentIndex(c.typedTime ? 0 : 1);
        w->PopupDate_Change();
        if (!c.typedTime) w->TimerClock->stop();
        ASSERT_TRUE(readyForACall()) << "the main window active";
        w->ComboPower->setEditText(QString::fromLatin1(c.power));
        notes->beeps = 0;
        const QString call = QString::fromLatin1(c.call);

        ASSERT_TRUE(XDisplay::TypeAtKeyboard(call));
        for (const Typed& t : c.before)
            ASSERT_TRUE(XDisplay::TypeAtKeyboard(t.text, t.keys));
        if (c.clickInto) {
            QWidget* control = w->findChild<QWidget*>(QString::fromLatin1(c.clickInto));
            ASSERT_NE(control, nullptr) << c.clickInto;
            const QPoint at = control->mapToGlobal(control->rect().center());
            XDisplay::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                               QStringLiteral("click"), QStringLiteral("1")});
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return control->hasFocus(); }, 5000))
                << "the click gave " << c.clickInto << " the focus";
        }
        ASSERT_TRUE(XDisplay::TypedWhileHeld(c.held));

        expectStoredAsTyped(call, c.stored, c.beeps);
    }
}
