// Held function keys as the windows ask for them: from presses and releases, forgotten when the
// application loses the focus.
#include "common/ui/KeyState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

TEST(KeyState, FunctionKeysAreHeldFromPressToReleaseAndForgottenWithTheFocus) {
    KeyState& keys = KeyState::instance();
    keys.clear();
    QLineEdit field;
    QTest::keyPress(&field, Qt::Key_F5);
    QTest::keyPress(&field, Qt::Key_F2);
    QTest::keyPress(&field, Qt::Key_F9); // not one of the eight
    EXPECT_TRUE(keys.isFunctionKeyDown(5));
    EXPECT_TRUE(keys.isFunctionKeyDown(2));
    EXPECT_FALSE(keys.isFunctionKeyDown(1));
    EXPECT_EQ(keys.firstFunctionKeyDown(), 2);
    QTest::keyRelease(&field, Qt::Key_F2);
    EXPECT_EQ(keys.firstFunctionKeyDown(), 5);
    // An auto-repeated release is the key still held.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&field, &repeat);
    EXPECT_TRUE(keys.isFunctionKeyDown(5));
    QEvent away(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &away);
    EXPECT_EQ(keys.firstFunctionKeyDown(), 0);
    EXPECT_FALSE(keys.isFunctionKeyDown(0));
    EXPECT_FALSE(keys.isFunctionKeyDown(9));
}
