// How the splitter sees a window: its controls in creation order without Qt's inner parts, their
// containers and pages, window coordinates, and sizes of 0 or less kept beside a control.
#include "logbook/widgets/tests/SplitterTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

TEST(WindowControls, ControlsComeInCreationOrderWithTheirContainersAndPages) {
    TestForm form(QSize(400, 300));
    auto* list = form.add<QListWidget>("List", QRect(0, 0, 100, 100));
    auto* tabs = form.add<QTabWidget>("Tabs", QRect(100, 0, 300, 200));
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    tabs->addTab(page0, "A");
    tabs->addTab(page1, "B");
    auto* onPage1 = new QComboBox(page1);
    auto* box = new QGroupBox(page0);
    auto* inBox = new QPushButton(box);
    auto* stack = form.add<QStackedWidget>("Stack", QRect(0, 200, 400, 100));
    auto* card = new QWidget;
    stack->addWidget(card);
    auto* onCard = new QPushButton(card);

    EXPECT_EQ(WindowControls::controlsOf(form.window.get()),
              QList<QWidget*>({list, tabs, box, inBox, onPage1, stack, onCard}));
    EXPECT_EQ(WindowControls::parentControl(list), nullptr);
    EXPECT_EQ(WindowControls::parentControl(box), tabs);
    EXPECT_EQ(WindowControls::parentControl(onPage1), tabs);
    EXPECT_EQ(WindowControls::parentControl(inBox), box);
    EXPECT_EQ(WindowControls::parentControl(onCard), stack);
    EXPECT_EQ(WindowControls::pageOf(box), page0);
    EXPECT_EQ(WindowControls::pageOf(onPage1), page1);
    EXPECT_EQ(WindowControls::pageOf(inBox), nullptr);
    EXPECT_EQ(WindowControls::kindOf(stack), WindowControls::Kind::PagePanel);
    inBox->setProperty("formKind", "Placard");
    EXPECT_EQ(WindowControls::kindOf(inBox), WindowControls::Kind::Placard);
    inBox->setProperty("formKind", "NoSuchKind");
    EXPECT_EQ(WindowControls::kindOf(inBox), WindowControls::Kind::Other);
}

TEST(WindowControls, PlacesAreWindowCoordinatesAndCollapsedSizesAreKept) {
    TestForm form(QSize(400, 300));
    auto* box = form.add<QGroupBox>("Box", QRect(50, 40, 300, 200));
    auto* inner = form.add<QPushButton>("Inner", QRect(60, 60, 100, 30), 0, box);
    EXPECT_EQ(inner->pos(), QPoint(10, 20));
    EXPECT_EQ(at(inner), QRect(60, 60, 100, 30));
    WindowControls::setWindowRect(inner, QRect(70, 80, -6, 30));
    EXPECT_EQ(inner->geometry(), QRect(20, 40, 0, 30)); // Qt holds no size below 0
    EXPECT_EQ(at(inner), QRect(70, 80, -6, 30));
    inner->resize(12, 30); // someone else's resize wins
    EXPECT_EQ(at(inner).width(), 12);

    // A control of the window keeps its collapsed size in the anchoring too, so the window's
    // growth is added to what it really is.
    auto* wide =
        form.add<QPushButton>("Wide", QRect(10, 250, 380, 20), Anchor::Left | Anchor::Right | Anchor::Top);
    WindowControls::setWindowRect(wide, QRect(10, 250, -8, 20));
    form.window->show();
    form.window->resize(440, 300);
    EXPECT_EQ(at(wide).width(), 32);
}
