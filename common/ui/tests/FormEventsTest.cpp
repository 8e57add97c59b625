#include "common/ui/FormEvents.h"
#include "common/ui/ControlArray.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>

TEST(FormEvents, KeyHandlersSeeTabAndMayConsumeKeys) {
    QWidget window;
    auto* call = new QLineEdit(&window);
    auto* next = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    next->setFocus();
    QStringList keys;
    int got = 0, lost = 0;
    FormEvents::onKeyDown(call, [&](const QString& key) {
        keys << key;
        return key == "x"; // swallow x
    });
    FormEvents::onGotFocus(call, [&] { ++got; });
    FormEvents::onLostFocus(call, [&] { ++lost; });
    call->setFocus();
    QTest::keyClicks(call, "axb");
    EXPECT_EQ(call->text(), "ab");
    QTest::keyClick(call, Qt::Key_Tab);
    EXPECT_EQ(keys, QStringList({"a", "x", "b", QString(QChar(9))}));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(got, 1);
    EXPECT_EQ(lost, 1);
}

TEST(FormEvents, ArrayMembersInAPlainContainerShareOneHandler) {
    QWidget window;
    std::array<QPushButton*, 3> buttons{new QPushButton(&window), nullptr, new QPushButton(&window)};
    QList<int> clicked;
    connectArray(buttons, &QPushButton::clicked, &window, [&](int index, bool) { clicked << index; });
    buttons[2]->click();
    buttons[0]->click();
    EXPECT_EQ(clicked, QList<int>({2, 0}));
}
