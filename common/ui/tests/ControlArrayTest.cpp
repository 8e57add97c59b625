#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(ControlArray, MembersByIndexShareOneHandlerThatLearnsTheIndex) {
    QWidget window;
    ControlArray<FormLabel> labels("StaticTextNIL");
    // Members are created in any order.
    for (int index : {2, 0, 13, 1})
        labels.add(index, new FormLabel(&window));
    EXPECT_EQ(labels.count(), 4);
    EXPECT_EQ(labels(13)->objectName(), "StaticTextNIL(13)");
    EXPECT_EQ(labels(13)->property("controlIndex").toInt(), 13);
    EXPECT_EQ(labels(7), nullptr);
    EXPECT_EQ(labels.indexOf(labels(2)), 2);
    EXPECT_EQ(labels.indexOf(&window), -1);
    EXPECT_EQ(labels.indexes(), QList<int>({0, 1, 2, 13}));

    std::vector<std::tuple<int, int, int>> calls;
    labels.connectAll(&FormLabel::mouseDown, &window,
                      [&](int index, int x, int y) { calls.emplace_back(index, x, y); });
    emit labels(1)->mouseDown(3, 4);
    emit labels(13)->mouseDown(5, 6);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_tuple(1, 3, 4));
    EXPECT_EQ(calls[1], std::make_tuple(13, 5, 6));
}
