// The move engine and what a move does: limits, stops and snapping, dragging with and without live
// drag, the layout of the attached controls, window resizes and the proportional place.
#include "logbook/widgets/tests/SplitterTestSupport.h"

#include "testing/RecordingNotifier.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include <vector>

namespace {

struct Step {
    int candidate;
    int position;
    bool snapped; // atMinLimit or atMaxLimit, whichever end the case is about
};

struct EngineCase {
    const char* what;
    int minLimit, maxLimit, minOffset, maxOffset;
    bool stopAtMin, stopAtMax;
    bool maxEnd; // `snapped` is atMaxLimit
    std::vector<Step> steps;
};

// clang-format off
const EngineCase kEngine[] = {
    {"offset 10 stops from candidate 5, snaps at 4 and frees again", 0, 300, 10, 0, false, false, false,
     {{20, 20, false}, {10, 10, false}, {7, 10, false}, {5, 10, false}, {4, 0, true}, {-30, 0, true},
      {3, 0, true}, {5, 10, false}, {8, 10, false}, {12, 12, false}}},
    {"StopAtMinOffset never passes the stop", 0, 300, 10, 0, true, false, false,
     {{4, 10, false}, {-30, 10, false}, {0, 10, false}, {11, 11, false}}},
    {"odd offset 5: 3 above the limit stops, 2 above snaps", 0, 300, 5, 0, false, false, false,
     {{3, 5, false}, {2, 0, true}}},
    {"offset 0 snaps everything below the limit", 20, 300, 0, 0, false, false, false,
     {{19, 20, true}, {20, 20, false}}},
    {"offset 0 with the stop lands on the limit unsnapped", 20, 300, 0, 0, true, false, false,
     {{-5, 20, false}}},
    {"the max end mirrors the min end", 0, 200, 0, 10, false, false, true,
     {{190, 190, false}, {195, 190, false}, {196, 200, true}, {300, 200, true}, {194, 190, false}}},
    {"StopAtMaxOffset", 0, 200, 0, 10, false, true, true, {{199, 190, false}, {500, 190, false}}},
    {"crossed limits end on the maximum", 100, 50, 0, 0, false, false, true,
     {{0, 50, true}, {75, 50, true}, {300, 50, true}}},
};
// clang-format on

// A vertical bar at x 50 in a window of 400 by 300 with nothing beside it.
struct LoneBar : TestForm {
    SmartSplitter* bar = add<SmartSplitter>("Bar", QRect(50, 10, 8, 280));
};

// A horizontal bar at y 100 between two lists, attached at opening: the top list (10 to 100) resizes,
// the bottom one (108 to 258) moves and resizes.
struct TwoPanes : TestForm {
    QListWidget* top =
        add<QListWidget>("Top", QRect(10, 10, 380, 90), Anchor::Left | Anchor::Top | Anchor::Right);
    QListWidget* bottom = add<QListWidget>("Bottom", QRect(10, 108, 380, 150), 15);
    SmartSplitter* bar =
        add<SmartSplitter>("Bar", QRect(10, 100, 380, 8), Anchor::Left | Anchor::Top | Anchor::Right);
    TwoPanes()
        : TestForm(QSize(400, 300)) {}
};

} // namespace

TEST(SmartSplitterMove, TheEngineClampsStopsAndSnaps) {
    for (const EngineCase& c : kEngine) {
        LoneBar form;
        form.window->show();
        SmartSplitter* bar = form.bar;
        bar->StopAtMinOffset = c.stopAtMin;
        bar->StopAtMaxOffset = c.stopAtMax;
        bar->setMinLimit(c.minLimit);
        bar->setMaxLimit(c.maxLimit);
        bar->setMinLimitOffset(c.minOffset);
        bar->setMaxLimitOffset(c.maxOffset);
        QSignalSpy moved(bar, &SmartSplitter::Moved);
        SmartSplitterInspector in{*bar};
        for (const Step& s : c.steps) {
            const int before = bar->position();
            moved.clear();
            bar->moveDistance(s.candidate - before, false);
            const std::string where = std::string(c.what) + ", candidate " + std::to_string(s.candidate);
            EXPECT_EQ(bar->position(), s.position) << where;
            EXPECT_EQ(c.maxEnd ? in.atMaxLimit() : in.atMinLimit(), s.snapped) << where;
            // Only a move that changes the place raises Moved, with the distance moved.
            if (s.position == before) {
                EXPECT_EQ(moved.count(), 0) << where;
            } else {
                ASSERT_EQ(moved.count(), 1) << where;
                EXPECT_EQ(moved[0][0].toInt(), s.position - before) << where;
            }
        }
    }
}

TEST(SmartSplitterMove, ALiveDragMovesAndResizesThePanesUnderThePointer) {
    TwoPanes form;
    form.showActive();
    SmartSplitter* bar = form.bar;
    QSignalSpy down(bar, &SmartSplitter::MouseDown), drag(bar, &SmartSplitter::MouseDrag),
        up(bar, &SmartSplitter::MouseUp), moved(bar, &SmartSplitter::Moved);
    Drag d(bar, {50, 4});
    d.by(0, 20);
    EXPECT_EQ(bar->position(), 120);
    EXPECT_EQ(at(form.top), QRect(10, 10, 380, 110));
    EXPECT_EQ(at(form.bottom), QRect(10, 128, 380, 130));
    d.by(3, 30); // the pointer is relative to the bar, which has followed it
    d.release();
    EXPECT_EQ(bar->position(), 130);
    EXPECT_EQ(at(form.bottom), QRect(10, 138, 380, 120));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0], QVariantList({50, 4}));
    ASSERT_EQ(drag.count(), 2);
    EXPECT_EQ(drag[0], QVariantList({50, 24}));
    EXPECT_EQ(drag[1], QVariantList({53, 14}));
    EXPECT_EQ(up.count(), 1);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved[0][0].toInt(), 20);
    EXPECT_EQ(moved[1][0].toInt(), 10);

    // The next window resize keeps the layout the bar made (the anchoring learnt the new places).
    form.window->resize(440, 340);
    bar->behave();
    EXPECT_EQ(bar->position(), 130);
    EXPECT_EQ(at(form.top), QRect(10, 10, 420, 120));
    EXPECT_EQ(at(form.bottom), QRect(10, 138, 420, 160));
}

TEST(SmartSplitterMove, WithoutLiveDragThePanesFollowAtTheRelease) {
    for (const int distance : {25, 0}) {
        TwoPanes form;
        form.bar->DisableLiveDrag = true;
        form.showActive();
        QSignalSpy moved(form.bar, &SmartSplitter::Moved);
        Drag d(form.bar, {50, 4});
        if (distance) {
            d.by(0, 10);
            d.by(0, distance);
            EXPECT_EQ(form.bar->position(), 100 + distance);
            EXPECT_EQ(at(form.top).height(), 90);
            EXPECT_EQ(moved.count(), 0);
        }
        d.release();
        ASSERT_EQ(moved.count(), 1) << distance;
        EXPECT_EQ(moved[0][0].toInt(), distance);
        EXPECT_EQ(at(form.top).height(), 90 + distance);
        EXPECT_EQ(at(form.bottom).top(), 108 + distance);
    }
}

TEST(SmartSplitterMove, AConcealedBarRefusesThePressButFollowsLayouts) {
    TwoPanes form;
    form.showActive();
    form.bar->setConceal(true);
    QSignalSpy down(form.bar, &SmartSplitter::MouseDown), moved(form.bar, &SmartSplitter::Moved);
    Drag d(form.bar, {50, 4});
    d.by(0, 30);
    d.release();
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(form.bar->position(), 100);
    form.bar->setPosition(120);
    EXPECT_EQ(form.bar->position(), 120);
}

TEST(SmartSplitterMove, ASnappedBarStaysOnItsLimitWhenTheWindowGrows) {
    TestForm form(QSize(400, 300));
    auto* left =
        form.add<QListWidget>("Left", QRect(10, 10, 190, 280), Anchor::Left | Anchor::Top | Anchor::Bottom);
    auto* right = form.add<QListWidget>("Right", QRect(208, 10, 182, 280), 15);
    auto* bar =
        form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 280), Anchor::Left | Anchor::Top | Anchor::Bottom);
    form.showActive();
    SmartSplitterInspector in{*bar};
    bar->setPosition(1000);
    EXPECT_TRUE(in.atMaxLimit());
    EXPECT_EQ(bar->position(), 390); // the right pane collapsed to its far edge
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(at(right), QRect(398, 10, -8, 280));

    QSignalSpy moved(bar, &SmartSplitter::Moved);
    form.window->resize(440, 300);
    bar->behave();
    EXPECT_EQ(bar->position(), 430); // the limit moved with the window, the bar with it
    EXPECT_TRUE(in.atMaxLimit());
    EXPECT_TRUE(right->isHidden());
    bar->behave();
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved[1][0].toInt(), 0); // a layout raises Moved also when nothing moved
    (void)left;
}

// A window made so small that its layout pushes the bar onto a limit, down to panes of no height,
// then large again: every size lays out from the operator's last move, so the large window shows
// the layout a plain resize gives it. The push lasted only while the window was small, and the
// collapsed pane grew back from the height it really had, not from the 0 that Qt showed.
TEST(SmartSplitterMove, ALayoutForASmallWindowLastsOnlyWhileTheWindowIsThatSmall) {
    TestForm form(QSize(400, 300));
    auto* top = form.add<QListWidget>("Top", QRect(10, 10, 380, 150), 15);
    auto* bar = form.add<SmartSplitter>("Bar", QRect(10, 164, 380, 6), Anchor::Left | Anchor::Right | Anchor::Bottom);
    auto* bottom =
        form.add<QListWidget>("Bottom", QRect(10, 174, 380, 100), Anchor::Left | Anchor::Right | Anchor::Bottom);
    form.showActive();
    SmartSplitterInspector in{*bar};
    bar->setPosition(150);
    const auto layout = [&] { return QList<QRect>{at(top), at(bar), at(bottom)}; };
    std::vector<QList<QRect>> plain;
    for (const int high : {300, 400, 700}) {
        form.window->resize(400, high);
        bar->behave();
        plain.push_back(layout());
    }
    // At 150 and 100 the layout pushes the bar onto its minimum; below, the limits cross and the
    // bar stands on its maximum, the top of the bottom pane.
    for (const int small : {150, 100, 60, 20}) {
        SCOPED_TRACE(small);
        form.window->resize(400, small);
        bar->behave();
        EXPECT_EQ(bar->position(), small >= 100 ? bar->MinLimit : bar->MaxLimit);
        if (small >= 100) {
            EXPECT_TRUE(top->isHidden());
        }
        EXPECT_FALSE(in.atMinLimit() || in.atMaxLimit()) << "the push is no snap of the operator's";
        size_t k = 0;
        for (const int high : {300, 400, 700}) {
            form.window->resize(400, high);
            bar->behave();
            EXPECT_EQ(layout(), plain[k++]) << high;
            EXPECT_TRUE(top->isVisible()) << high;
        }
        form.window->resize(400, small);
        bar->behave();
    }
}

TEST(SmartSplitterMove, WithoutAMaxSideControlTheMaximumFollowsTheWindow) {
    for (const int layoutMax : {0, 300}) {
        LoneBar form;
        form.bar->MaxLimit = layoutMax;
        form.window->show();
        const int before = form.bar->MaxLimit;
        form.window->resize(440, 300);
        form.bar->behave();
        EXPECT_EQ(form.bar->MaxLimit, layoutMax ? 300 : before + 40) << layoutMax;
    }
}

TEST(SmartSplitterMove, ACollapsedPaneComesBackAfterExactlyTheMoveThatCollapsedIt) {
    // A move of 155 pushes the 150 high bottom pane to -5; it needs 6 back to show again.
    TwoPanes form;
    form.bar->setMaxLimitOffset(0);
    form.showActive();
    SmartSplitter* bar = form.bar;
    SmartSplitterInspector in{*bar};
    bar->setAttachedControlMinSizeVisible(form.bottom, 1);
    bar->setMaxLimit(255); // 3 short of the pane's far edge: the pane goes to -5
    bar->setPosition(255);
    EXPECT_TRUE(form.bottom->isHidden());
    EXPECT_EQ(at(form.bottom).height(), -5);
    bar->moveDistance(-5, false);
    EXPECT_EQ(at(form.bottom).height(), 0);
    EXPECT_TRUE(form.bottom->isHidden());
    bar->moveDistance(-1, false);
    EXPECT_EQ(at(form.bottom).height(), 1);
    EXPECT_FALSE(form.bottom->isHidden());
    // The minimum visible size holds a pane back until it is reached.
    bar->setAttachedControlMinSizeVisible(form.bottom, 20);
    bar->moveDistance(-18, false);
    EXPECT_TRUE(form.bottom->isHidden());
    bar->moveDistance(-1, false);
    EXPECT_FALSE(form.bottom->isHidden());
    (void)in;
}

TEST(SmartSplitterMove, AHiddenAttachedControlIsNeverShownByTheBar) {
    TwoPanes form;
    form.bottom->hide();
    form.showActive();
    SmartSplitterInspector in{*form.bar};
    EXPECT_FALSE(in.normallyVisible(form.bottom));
    form.bar->setPosition(110);
    EXPECT_TRUE(form.bottom->isHidden());
    form.bar->setAttachedControlNormallyVisible(form.bottom, true);
    form.bar->setPosition(115);
    EXPECT_FALSE(form.bottom->isHidden());
}

TEST(SmartSplitterMove, AFixedControlIsHiddenOnceTheBarCoversIt) {
    // Fixed controls neither move nor resize; the bar may cover 1 pixel of them (2 for a horizontal bar).
    const struct {
        bool vertical;
        int position;
        bool hidden;
    } cases[] = {{true, 99, false}, {true, 98, true}, {false, 98, false}, {false, 97, true}};
    for (const auto& c : cases) {
        TestForm form(QSize(400, 400));
        auto* fixed =
            form.add<QPushButton>("Fixed", c.vertical ? QRect(50, 50, 50, 20) : QRect(50, 50, 20, 50));
        auto* bar =
            form.add<SmartSplitter>("Bar", c.vertical ? QRect(200, 10, 8, 380) : QRect(10, 200, 380, 8));
        attachAtOpen(bar, {fixed});
        form.showActive();
        bar->setMinLimit(0);
        bar->setMinLimitOffset(0);
        bar->setPosition(c.position);
        EXPECT_EQ(fixed->isHidden(), c.hidden) << c.vertical << " " << c.position;
    }
}

TEST(SmartSplitterMove, AControlPushedOutOfItsBoxIsHiddenButANestedBarIsNot) {
    TestForm form(QSize(400, 300));
    auto* box = form.add<QGroupBox>("Box", QRect(10, 10, 190, 280));
    auto* inner = form.add<QListWidget>("Inner", QRect(20, 20, 100, 100), 0, box);
    auto* nested = form.add<SmartSplitter>("Nested", QRect(20, 150, 170, 8), 0, box);
    auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 280));
    QObject::connect(bar, &SmartSplitter::Open, [&] {
        bar->attach(inner);
        bar->attach(nested);
        bar->setAttachedControlShouldMove(inner, true);
        bar->setAttachedControlShouldMove(nested, true);
    });
    form.showActive();
    bar->setMinLimit(0);
    bar->setMinLimitOffset(0);
    bar->setPosition(280); // pushes both 80 to the right, out of the box
    EXPECT_EQ(at(inner).left(), 100);
    EXPECT_TRUE(inner->isHidden());
    EXPECT_EQ(at(nested).left(), 100);
    EXPECT_FALSE(nested->isHidden());
}

TEST(SmartSplitterMove, ANestedBarOfTheSameOrientationReclampsAfterADragOnly) {
    // An outer horizontal bar resizes a pane holding a horizontal bar of its own, whose lower list
    // reaches the pane's bottom and so shrinks with the pane. A drag re-clamps the inner bar; a
    // layout (here the adjustment after a drag without live drag) does not.
    for (const bool liveDrag : {true, false}) {
        TestForm form(QSize(400, 400));
        auto* pane = form.add<QGroupBox>("Pane", QRect(10, 10, 380, 290));
        auto* upper = form.add<QListWidget>("Upper", QRect(20, 20, 360, 200), 0, pane);
        auto* inner = form.add<SmartSplitter>("Inner", QRect(20, 220, 360, 8), 0, pane);
        auto* lower = form.add<QListWidget>("Lower", QRect(20, 228, 360, 68), 0, pane);
        auto* outer = form.add<SmartSplitter>("Outer", QRect(10, 300, 380, 8));
        auto* below = form.add<QListWidget>("Below", QRect(10, 308, 380, 80));
        inner->MinLimitOffset = inner->MaxLimitOffset = 10;
        outer->DisableLiveDrag = !liveDrag;
        attachAtOpen(inner, {upper, lower});
        attachAtOpen(outer, {pane, below});
        form.showActive();
        SmartSplitterInspector in{*outer};
        ASSERT_TRUE(in.resizes(lower));
        ASSERT_FALSE(in.resizes(upper));
        outer->setPosition(230);
        EXPECT_EQ(at(pane).bottom() + 1, 230);
        EXPECT_EQ(at(lower).bottom() + 1, 226);
        // The inner bar's maximum is now 226; its stop 10 inside puts it at 216.
        EXPECT_EQ(inner->position(), liveDrag ? 216 : 220) << liveDrag;
        EXPECT_FALSE(inner->isHidden());
    }
}

TEST(SmartSplitterMove, ProportionsPlaceTheBarInItsRange) {
    // The range runs from the min-side control's edge (108 - 8 = 100) to the max-side control's far
    // edge (500); the bar is vertical.
    TestForm form(QSize(600, 300));
    auto* left = form.add<QPushButton>("Left", QRect(108, 10, 50, 20));
    auto* right = form.add<QPushButton>("Right", QRect(450, 10, 50, 20));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(300, 10, 8, 280));
    QObject::connect(bar, &SmartSplitter::Open, [&] {
        bar->attach(right);
        bar->attach(left);
        bar->setAttachedControlShouldMove(left, false);
        bar->setAttachedControlShouldMove(right, false);
    });
    ScopedRecordingNotifier notes;
    form.showActive();
    SmartSplitterInspector in{*bar};
    ASSERT_EQ(in.proportionMin(), 100);
    ASSERT_EQ(in.proportionMax(), 500);
    ASSERT_EQ(bar->MaxLimitOffset, 30); // stops at 130 and 470
    bar->setProportion(0.25);
    EXPECT_EQ(bar->position(), 200);
    EXPECT_DOUBLE_EQ(bar->proportion(), 0.25);
    EXPECT_FALSE(bar->StayProportional);
    EXPECT_FALSE(in.atMinLimit());
    EXPECT_FALSE(in.atMaxLimit());

    bar->showWarningsDialogs = true;
    bar->setProportion(2);
    EXPECT_EQ(bar->position(), 200);
    EXPECT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages.value(0).startsWith("The value type passed to the SmartSplitter 'Bar' method "
                                                    "'setProportion' is not a single or double.\n\n"));
    bar->setProportion(QVariant(0.5f)); // a single between 0 and 1 passes
    EXPECT_EQ(bar->position(), 300);
    bar->setProportion(1);
    EXPECT_EQ(bar->position(), 500);
    EXPECT_TRUE(in.atMaxLimit()); // on the limit: snapped
    EXPECT_EQ(notes->messages.size(), 1);
}

TEST(SmartSplitterMove, AProportionalBarKeepsItsPlaceWhenTheWindowResizes) {
    TestForm form(QSize(400, 300));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(100, 10, 8, 280));
    bar->StayProportional = true;
    form.window->show();
    // Nothing attached: the range is 0 to 392 and follows the window.
    bar->moveDistance(0, false);
    const double p = bar->proportion();
    EXPECT_DOUBLE_EQ(p, 100.0 / 392);
    form.window->resize(792, 300);
    bar->behave();
    EXPECT_EQ(bar->position(), int(784 * p));
}

TEST(SmartSplitterMove, ResetPositionFollowsTheFarEdgeTheBarIsAnchoredTo) {
    for (const bool anchoredRight : {true, false}) {
        TestForm form(QSize(400, 300));
        auto* bar =
            form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 280),
                                    anchoredRight ? Anchor::Right | Anchor::Top : Anchor::Left | Anchor::Top);
        auto* left = form.add<QPushButton>("Left", QRect(20, 20, 50, 20));
        attachAtOpen(bar, {left});
        form.window->show();
        bar->setPosition(150);
        form.window->resize(500, 300);
        bar->behave();
        bar->resetPosition();
        EXPECT_EQ(bar->position(), anchoredRight ? 300 : 200) << anchoredRight;
    }
}

TEST(SmartSplitterMove, ExplicitLimitsHoldUntilAControlIsAttachedOnThatSide) {
    TwoPanes form;
    form.showActive();
    SmartSplitter* bar = form.bar;
    EXPECT_EQ(bar->MinLimit, 2); // the top list's edge minus the bar's thickness
    bar->setMinLimit(50);
    bar->behave();
    EXPECT_EQ(bar->MinLimit, 50);
    EXPECT_EQ(SmartSplitterInspector{*bar}.minAttachedControl(), nullptr);
    auto* above = form.add<QPushButton>("Above", QRect(10, 5, 50, 3));
    bar->attach(above);
    bar->behave();
    EXPECT_EQ(bar->MinLimit, -3);
}

TEST(SmartSplitterMove, CentredControlsStayMidwayBetweenLimitAndBar) {
    TestForm form(QSize(400, 300));
    auto* button = form.add<QPushButton>("Button", QRect(300, 20, 40, 20));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(100, 10, 8, 280));
    attachAtOpen(bar, {button});
    form.showActive();
    bar->setMaxLimit(392);
    bar->setAttachedControlShouldCenter(button, true);
    // Between the bar's far edge (108) and the maximum (392), less half its width.
    EXPECT_EQ(at(button).left(), int(108 + (392 - 108) / 2.0 - 20));
    bar->setPosition(150);
    EXPECT_EQ(at(button).left(), int(158 + (392 - 158) / 2.0 - 20));
    EXPECT_EQ(at(button).width(), 40);
}
