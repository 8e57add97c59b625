// Attaching controls: the flags chosen by kind and side, containers with the controls inside them,
// the neighbours found by position, detaching, and the developer warnings.
#include "logbook/widgets/tests/SplitterTestSupport.h"

#include "common/ui/FormControls.h"
#include "testing/RecordingNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>

namespace {

using Make = std::function<QWidget*(QWidget*)>;

template <class T> Make make() {
    return [](QWidget* p) { return new T(p); };
}

// Suggestions by kind for a vertical and a horizontal bar: resize, minimum visible size, offset.
struct KindCase {
    const char* what;
    Make create;
    bool resizeV, resizeH;
    int minVisibleV, minVisibleH;
    int offsetV, offsetH;
};

const KindCase kKinds[] = {
    {"list with scroll bars", make<QListWidget>(), true, true, 20, 20, 86, 66},
    {"list without horizontal scroll bar",
     [](QWidget* p) {
         auto* l = new QListWidget(p);
         l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         return l;
     },
     true, true, 20, 20, 86, 30},
    {"check box", make<QCheckBox>(), false, false, 18, 2, 60, 30},
    {"radio button", make<QRadioButton>(), false, false, 18, 2, 60, 30},
    {"single-line text", make<QLineEdit>(), true, false, 20, 2, 60, 30},
    {"multi-line text", make<QTextEdit>(), true, true, 20, 2, 80, 46},
    {"multi-line text without scroll bars",
     [](QWidget* p) {
         auto* t = new QTextEdit(p);
         t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         return t;
     },
     true, true, 20, 2, 60, 30},
    {"pop-up menu", make<QComboBox>(), true, false, 18, 2, 40, 30},
    {"static text", make<QLabel>(), false, false, 2, 2, 40, 30},
    {"wrapped static text",
     [](QWidget* p) {
         auto* l = new QLabel(p);
         l->setWordWrap(true);
         return l;
     },
     false, true, 2, 2, 40, 30},
    {"group box", make<QGroupBox>(), true, true, 28, 28, 100, 100},
    {"tab panel", make<QTabWidget>(), true, true, 28, 28, 140, 140},
    {"page panel", make<QStackedWidget>(), true, true, 28, 28, 100, 100},
    {"separator",
     [](QWidget* p) {
         auto* f = new QFrame(p);
         f->setFrameShape(QFrame::HLine);
         return f;
     },
     true, true, 2, 2, 30, 30},
    {"framed panel", make<FramedPanel>(), true, true, 2, 2, 30, 30},
    {"canvas", make<FormCanvas>(), true, true, 2, 2, 30, 30},
    {"push button", make<QPushButton>(), false, false, 2, 2, 30, 30},
    {"button the form calls a list box",
     [](QWidget* p) {
         auto* b = new QPushButton(p);
         b->setProperty("formKind", "ListBox");
         return b;
     },
     true, true, 20, 20, 86, 30},
    {"line shape the form names",
     [](QWidget* p) {
         auto* l = new QWidget(p);
         l->setProperty("formKind", "Line");
         return l;
     },
     false, false, 0, 0, 0, 0},
};

// A window of 400 by 400 with a vertical bar at x 200 or a horizontal bar at y 200.
struct BarForm : TestForm {
    SmartSplitter* bar;
    explicit BarForm(bool vertical)
        : TestForm(QSize(400, 400)) {
        bar = add<SmartSplitter>("Bar", vertical ? QRect(200, 10, 8, 380) : QRect(10, 200, 380, 8));
    }
    // Places a control on one side of the bar and attaches it in the bar's Open handler.
    QWidget* attachInOpen(const Make& create, bool minSide, bool vertical, Anchors anchors = 0) {
        QWidget* c = create(window.get());
        c->setObjectName("Control");
        const QRect r =
            vertical ? QRect(minSide ? 50 : 260, 50, 100, 100) : QRect(50, minSide ? 50 : 260, 100, 100);
        anchoring->add(c, r, anchors ? anchors : Anchor::Left | Anchor::Top);
        QObject::connect(bar, &SmartSplitter::Open, [this, c] { bar->attach(c); });
        window->show();
        return c;
    }
};

} // namespace

TEST(SmartSplitterAttach, FlagsAndSuggestionsFollowKindSideAndOrientation) {
    for (const KindCase& k : kKinds)
        for (const bool vertical : {true, false})
            for (const bool minSide : {true, false}) {
                BarForm form(vertical);
                QWidget* c = form.attachInOpen(k.create, minSide, vertical);
                SmartSplitterInspector in{*form.bar};
                const std::string where = std::string(k.what) + (vertical ? " vertical" : " horizontal") +
                                          (minSide ? " min side" : " max side");
                if (k.offsetV == 0) { // a line is never attached
                    EXPECT_EQ(in.count(), 0) << where;
                    continue;
                }
                ASSERT_EQ(in.count(), 1) << where;
                EXPECT_EQ(in.behind(c), minSide) << where;
                EXPECT_EQ(in.moves(c), !minSide) << where;
                EXPECT_EQ(in.resizes(c), vertical ? k.resizeV : k.resizeH) << where;
                EXPECT_FALSE(in.centres(c)) << where;
                EXPECT_TRUE(in.normallyVisible(c)) << where;
                EXPECT_EQ(in.minSizeVisible(c), vertical ? k.minVisibleV : k.minVisibleH) << where;
                EXPECT_EQ(minSide ? form.bar->MinLimitOffset : form.bar->MaxLimitOffset,
                          vertical ? k.offsetV : k.offsetH)
                    << where;
                EXPECT_EQ(minSide ? in.minAttachedControl() : in.maxAttachedControl(), c) << where;
            }
}

TEST(SmartSplitterAttach, AnchoringAcrossTheBarsDirectionSuggestsResizing) {
    const struct {
        bool vertical;
        Anchors anchors;
        bool resize;
    } cases[] = {
        {true, Anchor::Left | Anchor::Right, true},
        {true, Anchor::Top | Anchor::Bottom, false},
        {false, Anchor::Top | Anchor::Bottom, true},
        {false, Anchor::Left | Anchor::Right, false},
    };
    for (const auto& c : cases) {
        BarForm form(c.vertical);
        QWidget* button = form.attachInOpen(make<QPushButton>(), true, c.vertical, c.anchors);
        EXPECT_EQ(SmartSplitterInspector{*form.bar}.resizes(button), c.resize)
            << c.vertical << " " << anchorsToText(c.anchors).toStdString();
    }
}

TEST(SmartSplitterAttach, ASplitterOfTheSameOrientationIsNeverResized) {
    for (const bool sameOrientation : {true, false}) {
        TestForm form(QSize(400, 400));
        auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 380));
        // Anchored on both sides, which alone would suggest resizing.
        auto* other = form.add<SmartSplitter>(
            "Other", sameOrientation ? QRect(100, 10, 8, 380) : QRect(10, 100, 180, 8),
            Anchor::Left | Anchor::Right);
        attachAtOpen(bar, {other});
        bar->behave();
        EXPECT_EQ(SmartSplitterInspector{*bar}.resizes(other), !sameOrientation);
    }
}

TEST(SmartSplitterAttach, AContainerBringsTheControlsInsideIt) {
    TestForm form(QSize(400, 400));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 380));
    auto* left = form.add<QGroupBox>("Left", QRect(10, 10, 190, 380));
    auto* reaching =
        form.add<QListWidget>("Reaching", QRect(20, 20, 176, 50), 0, left);         // 4 short of the edge
    auto* short5 = form.add<QListWidget>("Short", QRect(20, 80, 175, 50), 0, left); // 5 short
    auto* nested = form.add<QGroupBox>("Nested", QRect(20, 140, 176, 200), 0, left);
    auto* deep = form.add<QCheckBox>("Deep", QRect(30, 160, 100, 20), 0, nested);
    auto* right = form.add<QGroupBox>("Right", QRect(208, 10, 180, 380));
    auto* inRight = form.add<QListWidget>("InRight", QRect(220, 20, 160, 100), 0, right);
    attachAtOpen(bar, {left, right});
    form.window->show();
    SmartSplitterInspector in{*bar};
    EXPECT_EQ(in.attached(), QList<QWidget*>({left, reaching, short5, nested, deep, right, inRight}));
    EXPECT_TRUE(in.resizes(reaching));
    EXPECT_FALSE(in.resizes(short5));
    EXPECT_TRUE(in.resizes(nested));
    EXPECT_FALSE(in.resizes(deep)); // a check box does not resize, reaching or not
    EXPECT_TRUE(in.behind(deep));
    EXPECT_FALSE(in.moves(inRight));
    EXPECT_FALSE(in.resizes(inRight));
    EXPECT_TRUE(in.moves(right));
    EXPECT_EQ(in.minAttachedControl(), left);
    EXPECT_EQ(in.maxAttachedControl(), right);

    // Detaching a container takes the controls inside it along, quietly; the outermost control of
    // the side stays the source of the limit until it is replaced.
    bar->unAttach(left, false);
    EXPECT_EQ(in.attached(), QList<QWidget*>({right, inRight}));
    EXPECT_EQ(in.minAttachedControl(), left);
    bar->unAttachAllControls();
    EXPECT_EQ(in.count(), 0);
    EXPECT_EQ(in.minAttachedControl(), nullptr);
    EXPECT_EQ(in.maxAttachedControl(), nullptr);
}

TEST(SmartSplitterAttach, TheOpenHandlerCanKeepTheControlsInsideAContainerOut) {
    TestForm form(QSize(400, 400));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 380));
    auto* box = form.add<QGroupBox>("Box", QRect(10, 10, 190, 380));
    form.add<QListWidget>("Inner", QRect(20, 20, 176, 50), 0, box);
    QObject::connect(bar, &SmartSplitter::Open, [&] {
        bar->doNotAttachEmbeddedControls = true;
        bar->attach(box);
    });
    form.window->show();
    EXPECT_EQ(SmartSplitterInspector{*bar}.attached(), QList<QWidget*>({box}));
}

TEST(SmartSplitterAttach, AControlLevelWithTheBarIsOnTheMaxSide) {
    BarForm form(true);
    auto* level = form.add<QPushButton>("Level", QRect(200, 0, 30, 10));
    attachAtOpen(form.bar, {level});
    form.window->show();
    EXPECT_FALSE(SmartSplitterInspector{*form.bar}.behind(level));
}

TEST(SmartSplitterAttach, NeighboursAreAttachedWithinFourPixels) {
    // A horizontal bar at y 100, 10 to 390 wide; each case places one list box.
    const struct {
        const char* what;
        QRect rect;
        bool attached;
    } cases[] = {
        {"bottom edge 4 above the bar", QRect(10, 10, 380, 86), true},
        {"bottom edge 5 above the bar", QRect(10, 10, 380, 85), false},
        {"top edge 4 below the bar", QRect(10, 112, 380, 80), true},
        {"top edge 5 below the bar", QRect(10, 113, 380, 80), false},
        {"touching but beside the bar's length", QRect(400, 10, 100, 90), false},
        {"touching, its left edge within the bar's length", QRect(300, 10, 200, 90), true},
        {"touching, longer than the bar on both sides", QRect(2, 10, 500, 90), true},
    };
    for (const auto& c : cases) {
        TestForm form(QSize(600, 300));
        auto* bar = form.add<SmartSplitter>("Bar", QRect(10, 100, 380, 8));
        auto* list = form.add<QListWidget>("List", c.rect);
        form.window->show();
        EXPECT_EQ(SmartSplitterInspector{*bar}.attached().contains(list), c.attached) << c.what;
    }
}

TEST(SmartSplitterAttach, NeighboursOnOtherPagesOrInOtherContainersStayAlone) {
    TestForm form(QSize(400, 400));
    auto* tabs = form.add<QTabWidget>("Tabs", QRect(0, 0, 400, 400));
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    tabs->addTab(page0, "One");
    tabs->addTab(page1, "Two");
    auto* box = form.add<QGroupBox>("Box", QRect(0, 300, 400, 100));
    form.window->show();
    const QPoint origin = at(page0).topLeft();
    auto place = [&](QWidget* w, QWidget* parent, QRect r) {
        w->setParent(parent);
        w->setGeometry(r.translated(origin - at(parent).topLeft()));
        w->show();
        return w;
    };
    QWidget* samePage = place(new QListWidget, page0, QRect(10, 10, 300, 90));
    QWidget* otherPage = place(new QListWidget, page1, QRect(10, 108, 300, 90));
    QWidget* inBox = place(new QListWidget, box, QRect(10, 108, 300, 50));
    // Shown last, so that it opens with its neighbours in place.
    auto* bar = static_cast<SmartSplitter*>(place(new SmartSplitter, page0, QRect(10, 100, 300, 8)));
    EXPECT_EQ(WindowControls::parentControl(bar), tabs);
    EXPECT_EQ(WindowControls::parentControl(otherPage), tabs);
    EXPECT_EQ(SmartSplitterInspector{*bar}.attached(), QList<QWidget*>({samePage}));
    (void)inBox;
}

TEST(SmartSplitterAttach, AListBoxRaisesTheOffsetUnlessTheLayoutFixedIt) {
    for (const int layoutOffset : {0, 12}) {
        TestForm form(QSize(400, 300));
        auto* bar = form.add<SmartSplitter>("Bar", QRect(10, 100, 380, 8));
        auto* list = form.add<QListWidget>("List", QRect(10, 10, 380, 90));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bar->MinLimitOffset = layoutOffset;
        form.window->show();
        ASSERT_EQ(SmartSplitterInspector{*bar}.attached(), QList<QWidget*>({list}));
        EXPECT_EQ(bar->MinLimitOffset, layoutOffset ? layoutOffset : 30);
    }
}

TEST(SmartSplitterAttach, OffsetsFromControlsStopTheBarAtTheirEdges) {
    TestForm form(QSize(400, 400));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 380));
    auto* left = form.add<QListWidget>("Left", QRect(50, 10, 100, 100));
    auto* right = form.add<QListWidget>("Right", QRect(260, 10, 100, 100));
    attachAtOpen(bar, {left, right});
    form.window->show();
    bar->setMinLimitOffset(left);
    EXPECT_EQ(bar->MinLimit, 42);
    EXPECT_EQ(bar->MinLimitOffset, 108);
    bar->setMaxLimitOffset(right);
    EXPECT_EQ(bar->MaxLimit, 360);
    EXPECT_EQ(bar->MaxLimitOffset, 108);
    bar->StopAtMinOffset = bar->StopAtMaxOffset = true;
    bar->setPosition(0);
    EXPECT_EQ(bar->position(), 150); // at the left control's far edge
    bar->setPosition(400);
    EXPECT_EQ(bar->position() + 8, 260); // the bar's far edge at the right control's near edge
}

TEST(SmartSplitterAttach, DeveloperWarningsOnlyWhileSwitchedOn) {
    ScopedRecordingNotifier notes;
    TestForm form(QSize(400, 400));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 380));
    auto* list = form.add<QListWidget>("ListA", QRect(50, 10, 100, 100));
    auto* stranger = form.add<QListWidget>("Stranger", QRect(50, 200, 100, 100));
    bar->behave(); // opens; nothing is near the bar
    auto tryAll = [&] {
        bar->setPosition(100);
        bar->setProportion(0.5);
        bar->attach(list);
        bar->attach(list);
        bar->setAttachedControlShouldMove(stranger, true);
        bar->setAttachedControlMinSizeVisible(nullptr, 3);
        bar->unAttach(stranger, false);
        bar->unAttach(stranger, true);
    };
    tryAll();
    EXPECT_TRUE(notes->messages.isEmpty());
    bar->unAttachAllControls();
    bar->showWarningsDialogs = true;
    tryAll();
    EXPECT_EQ(bar->position(), 200); // nothing was attached when the positioning came
    EXPECT_EQ(
        notes->messages,
        QStringList({
            "SmartSplitter 'Bar' method 'setPosition' WARNING:\n\nAll controls should be attached BEFORE "
            "calling this method.   Call will be ignored.",
            "SmartSplitter 'Bar' method 'setProportion' WARNING:\n\nAll controls should be attached BEFORE "
            "calling this method.   Call will be ignored.",
            "The control 'ListA' is already attached to smartSplitter 'Bar'.   This attach request will be "
            "ignored.",
            "The control 'Stranger' passed to the SmartSplitter 'Bar' method 'setAttachedControlShouldMove' "
            "has not been attached.\n\nControl must be attached BEFORE calling this method.",
            "The control passed to the SmartSplitter 'Bar' method 'setAttachedControlMinSizeVisible' is "
            "NIL.\n\nDon't go calling this method with nonexistent controls!",
            "The control 'Stranger' passed to the SmartSplitter 'Bar' method 'unAttach' has not been "
            "attached.\n\nControl must be attached BEFORE calling this method.",
        }));
    EXPECT_EQ(SmartSplitterInspector{*bar}.attached(), QList<QWidget*>({list}));
}

TEST(SmartSplitterAttach, CentringWithFalseStillLaysTheControlsOut) {
    TestForm form(QSize(400, 400));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(200, 10, 8, 380));
    auto* list = form.add<QListWidget>("List", QRect(50, 10, 100, 100));
    attachAtOpen(bar, {list});
    form.window->show();
    bar->setAttachedControlMinSizeVisible(list, 500);
    EXPECT_FALSE(list->isHidden()); // takes effect at the next layout
    bar->setAttachedControlShouldCenter(list, false);
    EXPECT_TRUE(list->isHidden());
}
