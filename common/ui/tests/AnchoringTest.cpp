#include "common/ui/Anchoring.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(Anchoring, ControlsKeepTheirDistanceToAnchoredEdges) {
    QWidget container;
    container.resize(1024, 568);
    container.show(); // a hidden widget gets its resize events only when shown
    Anchoring anchoring(&container, QSize(1024, 568));
    struct Case {
        const char* anchors;
        QRect design;
        QRect grown; // after +200 wide, +100 high
    };
    const Case cases[] = {
        {"L T", {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"L T R", {10, 5, 1004, 118}, {10, 5, 1204, 118}},
        {"L T R B", {10, 274, 1004, 293}, {10, 274, 1204, 393}},
        {"T R", {906, 179, 80, 20}, {1106, 179, 80, 20}},
        {"R", {863, 77, 60, 20}, {1063, 77, 60, 20}},
        {"L B", {12, 530, 100, 20}, {12, 630, 100, 20}},
        {"L R B", {10, 521, 1004, 45}, {10, 621, 1204, 45}},
        {"R B", {843, 530, 80, 20}, {1043, 630, 80, 20}},
        {"", {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    std::vector<QWidget*> controls;
    for (const Case& c : cases) {
        auto* w = new QWidget(&container);
        anchoring.add(w, c.design, anchorsFromText(c.anchors));
        EXPECT_EQ(w->geometry(), c.design) << c.anchors;
        controls.push_back(w);
    }
    container.resize(1224, 668);
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), cases[i].grown) << cases[i].anchors;
    // Going back gives the design places exactly (no drift from repeated resizes).
    container.resize(1100, 600);
    container.resize(1024, 568);
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), cases[i].design) << cases[i].anchors;
}

TEST(Anchoring, CodeThatResizesAControlKeepsItAnchored) {
    QWidget container;
    container.resize(1024, 568);
    container.show(); // a hidden widget gets its resize events only when shown
    Anchoring anchoring(&container, QSize(1024, 568));
    auto* list = new QWidget(&container);
    anchoring.add(list, QRect(10, 274, 1004, 293), anchorsFromText("LTRB"));
    container.resize(1124, 668);
    // The list becomes 50 pixels shorter at the current size...
    QRect r = list->geometry();
    r.setHeight(r.height() - 50);
    anchoring.setGeometry(list, r);
    EXPECT_EQ(anchoring.designRect(list), QRect(10, 274, 1004, 243));
    // ...and still follows the window.
    container.resize(1024, 568);
    EXPECT_EQ(list->geometry(), QRect(10, 274, 1004, 243));
    EXPECT_EQ(list->property("anchors").toString(), "L T R B");
}
