// The windows while a keyring save waits for a prompt the operator has not answered yet.
#include "common/ui/KeyringWait.h"
#include "common/platform/CredentialStore.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"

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
    KeyringWait wait;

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
    EXPECT_EQ(wait.note()->text(), QLatin1String(KeyringWait::kNoteText));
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
