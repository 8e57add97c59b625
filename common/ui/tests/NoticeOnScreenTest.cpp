// Notices on a real X display with a window manager (openbox), driven with the X server's own keys
// and clicks: the offscreen platform activates every window it shows and has no window manager to
// hand the keyboard on when a window closes, so only there does a notice show whom it belongs to
// and where the keys go.
#include "common/ui/QuietShow.h"
#include "common/ui/WidgetNotifier.h"

#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A window of the program with one field, as the operator types into it.
struct FieldWindow {
    explicit FieldWindow(const QString& title, QWidget* parent = nullptr)
        : window(new QWidget(parent, Qt::Window)) {
        window->setWindowTitle(title);
        auto* layout = new QVBoxLayout(window);
        field = new QLineEdit(window);
        field->setObjectName(title);
        layout->addWidget(field);
        QObject::connect(field, &QLineEdit::returnPressed, window, [this] { entered << field->text(); });
        window->resize(480, 260);
    }
    ~FieldWindow() { delete window.data(); }
    FieldWindow(const FieldWindow&) = delete;
    FieldWindow& operator=(const FieldWindow&) = delete;
    void showActive() {
        window->show();
        window->activateWindow();
        // Not QWindow::isActive: a window of another's counts active while that one is, before the
        // keyboard has come to it, and keys typed then go to the other one.
        ASSERT_TRUE(WindowDriver::waitUntil([this] { return QApplication::activeWindow() == window; }))
            << window->windowTitle().toStdString();
        field->setFocus();
    }
    QPointer<QWidget> window;
    QLineEdit* field;
    QStringList entered;
};

// The window is on the screen and what the window manager did at its mapping has reached us.
bool onScreen(QWidget* w) {
    const bool shown = WindowDriver::waitUntil(
        [w] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }, 5000);
    XDisplay::Sync();
    QTest::qWait(100);
    XDisplay::Sync();
    return shown;
}

// Whether the screen shows `w` at its place, not covered by another window: the middle of its
// contents on the screen is what it draws there.
bool uncovered(QWidget* w) {
    const QImage screen = XDisplay::GrabScreen().convertToFormat(QImage::Format_RGB32);
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.isNull() || own.isNull()) return false;
    const QRect middle(QPoint(w->width() / 2 - 20, 8), QSize(40, 16));
    const QPoint at = w->mapToGlobal(middle.topLeft());
    return screen.copy(QRect(at, middle.size())) == own.copy(middle);
}

QPushButton* okOf(QDialog* box) {
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == QLatin1String("OK")) return b;
    return nullptr;
}

// Clicks the button with the X server's pointer, as the operator does.
void clickOnScreen(QWidget* button) {
    const QPoint at = button->mapToGlobal(button->rect().center());
    XDisplay::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
    XDisplay::Sync();
}

void clickOnScreen(QWidget* window, QPoint local) {
    const QPoint at = window->mapToGlobal(local);
    XDisplay::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
    XDisplay::Sync();
}

} // namespace

// A window that is no dialog (Preferences, DX Spots) is active when the notice comes: the notice
// does not take the keyboard from it, belongs to none of the windows and so stays when that window
// is closed, above the main window even after a click into it, and the keyboard goes on to the
// main window, not to the notice; a click on OK dismisses it.
TEST(NoticeOnScreen, ANoticeOutlivesTheActiveWindowAboveTheProgramsWindowsWithoutTheKeys) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier notifier;
    FieldWindow main(QStringLiteral("Main"));
    main.window->move(80, 80);
    main.showActive();
    // The operator opens a window of the main window's and works in it.
    FieldWindow prefs(QStringLiteral("Preferences"), main.window);
    prefs.window->setAttribute(Qt::WA_DeleteOnClose);
    prefs.window->move(main.window->pos() + QPoint(40, 40));
    prefs.showActive();
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("ab")));
    EXPECT_EQ(prefs.field->text(), "ab");

    notifier.notice(QStringLiteral("TRX#1 Control Port lost: /dev/pts/7"));
    ASSERT_EQ(notifier.notices().size(), 1);
    const QPointer<QDialog> box = notifier.notices().front();
    ASSERT_TRUE(onScreen(box));
    EXPECT_EQ(box->parentWidget(), nullptr) << "the notice belongs to the program, not to a window";
    EXPECT_FALSE(box->isActiveWindow());
    EXPECT_NE(XDisplay::ActiveWindow(), box->winId()) << "the notice took the keyboard as it came";
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("c")));
    EXPECT_EQ(prefs.field->text(), "abc") << "the keys went on into the window the operator was in";

    // The window manager closes that window (Alt+F4); the keyboard goes back to the main window.
    ASSERT_TRUE(XDisplay::TypeAtKeyboard({}, {QStringLiteral("alt+F4")}));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return prefs.window.isNull(); })) << "Preferences closed";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activeWindow() == main.window; }, 3000));
    QTest::qWait(200);
    ASSERT_FALSE(box.isNull()) << "the notice went with the window that was active when it came";
    ASSERT_TRUE(onScreen(box));
    EXPECT_TRUE(uncovered(box));
    EXPECT_FALSE(box->isActiveWindow());
    EXPECT_NE(XDisplay::ActiveWindow(), box->winId()) << "the window manager gave the notice the keyboard";
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("DL6"), {QStringLiteral("Return")}));
    EXPECT_EQ(main.entered, QStringList{"DL6"})
        << "the main window's field holds " << main.field->text().toStdString();
    ASSERT_FALSE(box.isNull()) << "the keys dismissed the notice";

    // A click into the main window where the notice is not: the notice stays above it.
    box->move(main.window->mapToGlobal(QPoint(main.window->width() / 2 - box->width() / 2, 40)));
    ASSERT_TRUE(onScreen(box));
    clickOnScreen(main.window, QPoint(10, main.window->height() - 10));
    QTest::qWait(200);
    XDisplay::Sync();
    EXPECT_TRUE(uncovered(box)) << "the main window covers the notice";

    // The operator dismisses it with its OK button.
    QPushButton* ok = okOf(box);
    ASSERT_NE(ok, nullptr);
    clickOnScreen(ok);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return box.isNull(); })) << "the click dismissed the notice";
    EXPECT_EQ(QApplication::activeWindow(), main.window);
}

// A notice comes while the operator answers a question; once the question is answered the keys go
// back to the window the operator was in, not to the notice under the question, nor to a window
// the program opened meanwhile without the keyboard (a cluster announcement).
TEST(NoticeOnScreen, AfterAQuestionAboveANoticeTheKeysGoBackToTheWindowTheOperatorWasIn) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier notifier;
    FieldWindow main(QStringLiteral("Main"));
    main.showActive();
    FieldWindow announcement(QStringLiteral("Announcement"));

    struct Case {
        const char* what;
        bool notice, window;
    };
    for (const Case c : {Case{"a notice", true, false}, Case{"a window opened quietly", false, true},
                         Case{"both", true, true}}) {
        SCOPED_TRACE(c.what);
        main.entered.clear();
        main.field->clear();
        bool raised = false, escaped = false;
        // Driven from the question's own loop.
        const auto meanwhile = WindowDriver::whenAsked([&](QMessageBox* question) {
            if (c.notice) notifier.notice(QStringLiteral("TRX#1 Control Port lost: /dev/pts/7"));
            if (c.window) QuietShow::Show(announcement.window);
            raised = (!c.notice || onScreen(notifier.notices().value(0))) &&
                     (!c.window || onScreen(announcement.window));
            EXPECT_TRUE(question->isActiveWindow()) << "the question lost the keyboard";
            escaped = true;
            XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
        });
        EXPECT_EQ(notifier.question(QStringLiteral("Do you really want to delete the selected QSO?"),
                                    {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1),
                  1);
        ASSERT_TRUE(escaped) << "the question was answered with Escape";
        EXPECT_TRUE(raised) << "the notice or window came up under the question";
        // What the window manager does once the question has gone reaches the program.
        WindowDriver::waitUntil([] { return QApplication::activeWindow() != nullptr; }, 3000);
        QTest::qWait(300);
        XDisplay::Sync();
        EXPECT_EQ(XDisplay::ActiveWindow(), main.window->winId()) << "the window manager's active window";
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("DL6"), {QStringLiteral("Return")}));
        EXPECT_EQ(main.entered, QStringList{"DL6"})
            << "the main window's field holds \"" << main.field->text().toStdString() << "\"";
        if (c.notice) {
            ASSERT_EQ(notifier.notices().size(), 1) << "the keys dismissed the notice";
            QDialog* box = notifier.notices().front();
            EXPECT_FALSE(box->isActiveWindow());
            box->close();
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return notifier.notices().isEmpty(); }));
        }
        announcement.window->hide();
    }
}

// One text raised thirty times while its notice is shown is one window that says how often it
// came, whole on the screen; another text is a window of its own, not on the same spot; once
// dismissed, the text opens a new window again.
TEST(NoticeOnScreen, OneTextRaisedThirtyTimesIsOneWindow) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier notifier;
    FieldWindow main(QStringLiteral("Main"));
    main.showActive();
    const QString text = QStringLiteral("ok TX Address: 127.0.0.1 Port: 5500");
    const auto visibleBoxes = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(top) && top->isVisible()) ++n;
        return n;
    };
    for (int i = 0; i < 30; ++i) {
        notifier.notice(text);
        QTest::qWait(10);
    }
    ASSERT_EQ(notifier.notices().size(), 1);
    QDialog* box = notifier.notices().front();
    ASSERT_TRUE(onScreen(box));
    EXPECT_EQ(visibleBoxes(), 1);
    EXPECT_EQ(WidgetNotifier::NoticeText(box), text);
    EXPECT_EQ(WidgetNotifier::NoticeCount(box), 30);
    auto* m = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text(), text + "\n\n(30 times)");
    // The whole text is drawn: its label is as large as it needs, inside the box and the screen.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) > 0
                                       ? label->heightForWidth(label->width())
                                       : label->sizeHint().height());
        EXPECT_GE(label->width(), label->minimumSizeHint().width());
        EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
    }
    EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
    EXPECT_TRUE(uncovered(box));
    EXPECT_FALSE(box->isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), main.window);

    // Another text: a second window, not hiding the first.
    notifier.notice(QStringLiteral("DXCC database reloaded"));
    ASSERT_EQ(notifier.notices().size(), 2);
    QDialog* other = notifier.notices().back();
    ASSERT_TRUE(onScreen(other));
    EXPECT_NE(other->pos(), box->pos());
    EXPECT_EQ(WidgetNotifier::NoticeCount(other), 1);
    EXPECT_EQ(qobject_cast<QMessageBox*>(other)->text(), "DXCC database reloaded");

    // Dismissed, the first text opens a window again.
    QPointer<QDialog> first(box);
    clickOnScreen(okOf(box));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return first.isNull(); }));
    notifier.notice(text);
    ASSERT_EQ(notifier.notices().size(), 2);
    EXPECT_EQ(WidgetNotifier::NoticeCount(notifier.notices().back()), 1);
}

// The operator goes to a notice on purpose, with the window manager's window switch (Alt+Tab) or a
// click into its text, and dismisses it from the keyboard: the key goes to the notice, not to the
// window they were in, and afterwards the keyboard is back in that window.
TEST(NoticeOnScreen, TheOperatorGoesToANoticeAndDismissesItFromTheKeyboard) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier notifier;
    FieldWindow main(QStringLiteral("Main"));
    main.window->move(80, 80);
    main.showActive();

    struct Case {
        const char* what;
        bool click; // else Alt+Tab
        const char* key;
    };
    for (const Case c : {Case{"Alt+Tab, Return", false, "Return"}, Case{"Alt+Tab, Escape", false, "Escape"},
                         Case{"a click into its text, Return", true, "Return"}}) {
        SCOPED_TRACE(c.what);
        main.entered.clear();
        main.field->clear();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return main.window->isActiveWindow(); }, 5000));
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("DL6")));
        notifier.notice(QStringLiteral("DXCC database reloaded"));
        ASSERT_EQ(notifier.notices().size(), 1);
        const QPointer<QDialog> box = notifier.notices().front();
        ASSERT_TRUE(onScreen(box));
        EXPECT_FALSE(box->isActiveWindow()) << "the notice took the keyboard as it came";

        if (c.click) {
            QLabel* text = nullptr;
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->isVisible() && l->text().contains(QLatin1String("reloaded"))) text = l;
            ASSERT_NE(text, nullptr);
            clickOnScreen(text);
        } else {
            ASSERT_TRUE(XDisplay::TypeAtKeyboard({}, {QStringLiteral("alt+Tab")}));
        }
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return box && box->isActiveWindow(); }, 5000))
            << "the operator reached the notice";
        ASSERT_TRUE(XDisplay::TypeAtKeyboard({}, {QLatin1String(c.key)}));
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return box.isNull(); }, 5000))
            << "the key dismissed the notice";
        EXPECT_TRUE(main.entered.isEmpty()) << "the key went to the main window";
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return main.window->isActiveWindow(); }, 5000))
            << "the keyboard back in the main window";
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("X"), {QStringLiteral("Return")}));
        EXPECT_EQ(main.entered, QStringList{"DL6X"});
        if (box) delete box.data();
    }
}
