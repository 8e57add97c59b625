// The windows while a keyring save waits for a prompt the operator has not answered yet.
#include "common/ui/KeyringWait.h"
#include "common/platform/CredentialStore.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_KEYRING_WAIT_CHILD";

} // namespace

// The child, on a bus of its own with the slow keyring as its only Secret Service: window A hands
// over a password whose prompt is answered after 2.5 s; meanwhile the operator types in window B
// and presses A's Save again.
TEST(KeyringWaitSlow, ChildTwoWindowsDuringASlowSave) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of EveryWindow...";
    SlowKeyring keyring(2500);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    KeyringWait wait(QStringLiteral("Talvor"));

    QWidget a;
    auto* save = new QPushButton(QStringLiteral("Save"), &a);
    save->setObjectName(QStringLiteral("Save"));
    int saves = 0, answers = 0;
    QObject::connect(save, &QPushButton::clicked, &a, [&] {
        ++saves;
        CredentialStore::writeLater(QStringLiteral("wait%1|/tmp/wait.rsd").arg(saves), QStringLiteral("s3cret"), nullptr,
                                    [&](bool ok, const QString& error) {
                                        EXPECT_TRUE(ok) << error.toStdString();
                                        ++answers;
                                    });
    });
    QWidget b;
    auto* field = new QLineEdit(&b);
    field->setObjectName(QStringLiteral("Field"));
    a.setGeometry(100, 100, 200, 100);
    b.setGeometry(400, 100, 200, 100);
    b.show();
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));

    WindowDriver(&a).click(QStringLiteral("Save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait.note() != nullptr; }, 20000)) << "the note came up";
    EXPECT_EQ(wait.note()->text(), QStringLiteral("Talvor is waiting for the keyring to answer."));
    EXPECT_EQ(answers, 0) << "the prompt was answered at once";
    // Every window takes what the operator does meanwhile.
    WindowDriver(&a).click(QStringLiteral("Save"));
    b.activateWindow();
    (void)QTest::qWaitForWindowActive(&b);
    WindowDriver(&b).type(QStringLiteral("Field"), QStringLiteral("DL1ABC"));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(field->text(), QStringLiteral("DL1ABC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 2; }, 40000)) << "the keyring's answers";
    EXPECT_EQ(keyring.stored.value(QStringLiteral("wait1|/tmp/wait.rsd")), "s3cret");
    EXPECT_EQ(keyring.stored.value(QStringLiteral("wait2|/tmp/wait.rsd")), "s3cret");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wait.note() == nullptr; }, 5000)) << "the note goes with the answers";
}

// A slow keyring save: a note says what the program waits for, and every window takes clicks and
// keys meanwhile.
TEST(KeyringWaitSlow, EveryWindowStaysUsableWhileASaveWaits) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("KeyringWaitSlow.ChildTwoWindowsDuringASlowSave"), kChildVar, 90000);
}

namespace {

constexpr const char* kNoteChildVar = "TALVOR_KEYRING_NOTE_CHILD";

// A window of the program with one field, where the operator types.
struct FieldWindow {
    FieldWindow(const QString& name, const QRect& at) {
        window.setWindowTitle(name);
        field = new QLineEdit(&window);
        field->setObjectName(name);
        field->setGeometry(10, 10, 200, 24);
        window.setGeometry(at);
    }
    QWidget window;
    QLineEdit* field;
};

// Whether the middle of `note`'s frame lies on `window`'s.
::testing::AssertionResult over(const QWidget* note, const QWidget* window) {
    const QPoint middle = note->frameGeometry().center();
    if (window->frameGeometry().contains(middle)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the note's middle " << middle.x() << "," << middle.y() << " is off "
                                         << window->windowTitle().toStdString() << " at " << window->x() << ","
                                         << window->y();
}

} // namespace

// The child, on a bus of its own with the slow keyring, on a display with a window manager: the
// operator types in the second of two windows when a write's prompt keeps the keyring from
// answering; then the program closes its windows, as a quit that waits for the keyring does; then,
// with no window left, a second write waits.
TEST(KeyringWaitSlow, ChildTheNoteThroughAQuit) {
    if (qEnvironmentVariableIsEmpty(kNoteChildVar)) GTEST_SKIP() << "only run as the child of TheNoteNames...";
    if (XDisplay::RunTestThere()) return;
    SlowKeyring keyring(0);
    keyring.holdPrompts();
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    KeyringWait wait(QStringLiteral("Talvor"));
    FieldWindow first(QStringLiteral("First"), QRect(40, 60, 300, 200));
    FieldWindow second(QStringLiteral("Second"), QRect(780, 620, 420, 260));
    first.window.show();
    second.window.show();
    second.window.activateWindow();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activeWindow() == &second.window; }, 10000));
    second.field->setFocus();

    int answers = 0;
    const auto write = [&](const QString& key) {
        CredentialStore::writeLater(key, QStringLiteral("s3cret"), nullptr, [&](bool, const QString&) { ++answers; });
    };
    write(QStringLiteral("note1|/tmp/note.rsd"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return wait.note() != nullptr; }, 20000)) << "the note came up";
    QLabel* note = wait.note();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return note->frameGeometry() != note->geometry(); }, 10000));
    XDisplay::Sync();
    EXPECT_EQ(note->windowTitle(), QStringLiteral("Talvor"));
    EXPECT_EQ(note->text(), QStringLiteral("Talvor is waiting for the keyring to answer."));
    EXPECT_TRUE(over(note, &second.window));
    // The keys stay where the operator types.
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("dl1abc")));
    EXPECT_EQ(second.field->text(), QStringLiteral("dl1abc"));
    EXPECT_NE(XDisplay::ActiveWindow(), note->winId());
    const QPoint stood = note->frameGeometry().topLeft();

    // The quit closes the windows and waits for the keyring: the note stays, where it stood.
    qApp->closeAllWindows();
    EXPECT_FALSE(second.window.isVisible());
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return wait.note() != nullptr; }, 5000)) << "the quit took the note down";
    QTest::qWait(500);
    XDisplay::Sync();
    ASSERT_NE(wait.note(), nullptr) << "the note went while the wait lasted";
    EXPECT_EQ(note->frameGeometry().topLeft(), stood);
    EXPECT_EQ(answers, 0);
    keyring.releasePrompts();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return answers == 1; }, 20000)) << "the keyring's answer";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return wait.note() == nullptr; }, 5000)) << "the note goes with the wait";

    // A wait that begins once no window is left (the quit came first): over the window the operator
    // was in last, not at the screen's corner.
    keyring.holdPrompts();
    write(QStringLiteral("note2|/tmp/note.rsd"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return wait.note() != nullptr; }, 20000)) << "the note came up again";
    EXPECT_TRUE(over(wait.note(), &second.window));
    keyring.releasePrompts();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return answers == 2; }, 20000)) << "the keyring's second answer";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return wait.note() == nullptr; }, 5000));
}

// The note names the program, stands over the window the operator is in, takes no keyboard, and
// stays while the wait lasts, a quit that closes the windows meanwhile included.
TEST(KeyringWaitSlow, TheNoteNamesTheProgramAndStaysOverItsWindowsWhileTheWaitLasts) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("KeyringWaitSlow.ChildTheNoteThroughAQuit"), kNoteChildVar, 200000);
}
