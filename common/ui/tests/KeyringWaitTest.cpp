// The windows while a keyring save waits for a prompt the operator has not answered yet.
#include "common/ui/KeyringWait.h"
#include "common/platform/CredentialStore.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_KEYRING_WAIT_CHILD";

} // namespace

// The child, on a bus of its own with the slow keyring as its only Secret Service: window A saves
// a password whose prompt is answered after 2.5 s; meanwhile the operator works in window B and
// presses A's Save again.
TEST(KeyringWaitSlow, ChildTwoWindowsDuringASlowSave) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of AnotherWindow...";
    SlowKeyring keyring(2500);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    KeyringWait wait;

    QWidget a;
    a.setObjectName(QStringLiteral("A"));
    auto* save = new QPushButton(QStringLiteral("Save"), &a);
    save->setObjectName(QStringLiteral("Save"));
    int saves = 0;
    bool written = false;
    QString error;
    QObject::connect(save, &QPushButton::clicked, &a, [&] {
        ++saves;
        written = CredentialStore::write(QStringLiteral("wait|/tmp/wait.rsd"), QStringLiteral("s3cret"), &error);
    });
    QWidget b;
    b.setObjectName(QStringLiteral("B"));
    auto* field = new QLineEdit(&b);
    field->setObjectName(QStringLiteral("Field"));
    auto* count = new QPushButton(QStringLiteral("Count"), &b);
    count->setObjectName(QStringLiteral("Count"));
    count->move(0, 40);
    int counted = 0, shortcuts = 0;
    QObject::connect(count, &QPushButton::clicked, &b, [&] { ++counted; });
    auto* command = new QAction(&b);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    command->setShortcutContext(Qt::ApplicationShortcut);
    b.addAction(command);
    QObject::connect(command, &QAction::triggered, &b, [&] { ++shortcuts; });
    a.setGeometry(100, 100, 200, 100);
    b.setGeometry(400, 100, 200, 100);
    b.show();
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));

    bool noteUp = false, aHeld = false, bHeld = true, closed = true, savedMeanwhile = true;
    QString noteText;
    // Runs in the save's own wait, once the note is up.
    QTimer::singleShot(1300, &b, [&] {
        noteUp = wait.note() && wait.note()->isVisible();
        if (noteUp) noteText = wait.note()->text();
        WindowDriver da(&a);
        da.click(QStringLiteral("Save"));
        aHeld = wait.isHeld(&a);
        closed = a.close();
        b.activateWindow();
        (void)QTest::qWaitForWindowActive(&b);
        WindowDriver db(&b);
        db.click(QStringLiteral("Count"));
        db.type(QStringLiteral("Field"), QStringLiteral("DL1ABC"));
        db.key(QStringLiteral("Field"), Qt::Key_K, Qt::ControlModifier);
        bHeld = wait.isHeld(&b);
        savedMeanwhile = saves > 1 || written;
    });
    WindowDriver(&a).click(QStringLiteral("Save"));
    // The click returns once the keyring has answered.
    EXPECT_TRUE(written) << error.toStdString();
    EXPECT_EQ(keyring.stored.value(QStringLiteral("wait|/tmp/wait.rsd")), "s3cret");
    EXPECT_EQ(keyring.promptsCompleted, 1);
    EXPECT_TRUE(noteUp);
    EXPECT_EQ(noteText, QLatin1String(KeyringWait::kNoteText));
    EXPECT_EQ(wait.note(), nullptr) << "the note goes with the answer";
    // The asking window took neither the second Save nor a close; the other window took all.
    EXPECT_TRUE(aHeld);
    EXPECT_FALSE(savedMeanwhile);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(bHeld);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(field->text(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(shortcuts, 1);
    // Once answered, the window is the operator's again.
    EXPECT_FALSE(wait.isHeld(&a));
    EXPECT_TRUE(a.close());
}

// A slow keyring save: the window it came from waits with a note over it, every other window takes
// clicks, keys and shortcuts, and the save runs once.
TEST(KeyringWaitSlow, AnotherWindowStaysUsableWhileASaveWaits) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("KeyringWaitSlow.ChildTwoWindowsDuringASlowSave"), kChildVar, 60000);
}

// The child: the program's quit closes a window whose save waits for the keyring; the close goes
// through (the quit would stop at a refused one), but the window is deleted only after the save
// has returned into it.
TEST(KeyringWaitSlow, ChildTheQuitClosingAWaitingWindow) {
    if (qEnvironmentVariableIsEmpty(kChildVar))
        GTEST_SKIP() << "only run as the child of TheQuitClosesAWaitingWindow...";
    SlowKeyring keyring(1500);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    KeyringWait wait;
    auto* a = new QWidget;
    a->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> alive(a);
    auto* save = new QPushButton(QStringLiteral("Save"), a);
    save->setObjectName(QStringLiteral("Save"));
    bool closed = false, aliveAfterTheSave = false;
    QObject::connect(save, &QPushButton::clicked, a, [&, a] {
        QTimer::singleShot(300, [&] {
            ProgramQuit::begin();
            closed = alive && alive->close();
            // The quit's own turns of the event loop, inside the wait.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(50);
        });
        QString error;
        CredentialStore::write(QStringLiteral("quit|/tmp/quit.rsd"), QStringLiteral("s3cret"), &error);
        aliveAfterTheSave = alive != nullptr;
        a->setProperty("saved", true); // the save goes on in its window
    });
    a->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
    WindowDriver(a).click(QStringLiteral("Save"));
    EXPECT_TRUE(closed) << "the quit's close refused";
    EXPECT_TRUE(aliveAfterTheSave) << "deleted under the waiting save";
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive == nullptr; }, 5000)) << "deleted once the save returned";
    Resets::all();
}

TEST(KeyringWaitSlow, TheQuitClosesAWaitingWindowAndDeletesItAfterTheCall) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("KeyringWaitSlow.ChildTheQuitClosingAWaitingWindow"), kChildVar, 60000);
}
