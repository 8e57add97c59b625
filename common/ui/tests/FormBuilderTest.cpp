#include "common/ui/FormBuilder.h"
#include "common/ui/Anchoring.h"
#include "common/ui/FormControls.h"
#include "common/ui/InputMask.h"
#include "common/platform/LocalLink.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QSlider>
#include <QTabBar>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>

namespace {

using K = FormKind;
namespace F = FormFlag;

QWidget* makeCustom(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("made by the window"));
    w->setFocusPolicy(Qt::StrongFocus);
    return w;
}

// A small window of 400 by 300: one row of every kind, a group box and a tab panel hosting
// controls, a drawn panel with controls over it, and hidden and disabled rows.
// clang-format off
const FormDesign kDesign[] = {
    {.name = "Frame", .kind = K::Panel, .rect = {10, 10, 200, 60}, .anchors = "L T R", .tab = 2, .fill = "DAFBDD", .topLeft = "F0FFF0", .bottomRight = "2F6F10", .value = 2},
    {.name = "Caption", .index = 1, .kind = K::Label, .rect = {20, 14, 60, 16}, .anchors = "L T", .tab = 0, .parent = "Frame", .font = {12, "Courier"}, .align = Qt::AlignCenter, .text = "Call", .colour = "519926"},
    {.name = "Call", .kind = K::TextField, .rect = {20, 32, 80, 20}, .anchors = "L T", .tab = 1, .parent = "Frame", .font = {12}, .text = "dl1", .colour = "000000", .fill = "CFD5FF", .tooltip = "Line one\rLine two", .mask = ">&&&&&&", .length = 5},
    {.name = "Note", .kind = K::TextField, .rect = {110, 32, 90, 20}, .anchors = "L T R", .tab = 0, .parent = "Frame", .length = 12},
    {.name = "Caption", .index = 0, .kind = K::Label, .rect = {220, 14, 60, 16}, .anchors = "T R", .tab = 3, .font = {.points = 14, .bold = true, .underline = true}, .flags = F::Disabled, .text = "Mode"},
    {.name = "Mode", .kind = K::Popup, .rect = {220, 32, 80, 20}, .anchors = "T R", .tab = 4, .items = "CW\rSSB\r-\rRTTY\r", .values = "3\r2\r\r6", .selected = -1},
    {.name = "Power", .kind = K::ComboBox, .rect = {310, 32, 80, 20}, .anchors = "T R", .tab = 5, .text = "QRP", .items = "High\r-\rQRP"},
    {.name = "Save", .kind = K::PushButton, .rect = {310, 270, 80, 20}, .anchors = "R B", .tab = 1, .flags = F::Default, .text = "Save"},
    {.name = "Options", .kind = K::GroupBox, .rect = {10, 80, 180, 100}, .anchors = "L T R", .tab = 6, .text = "Options"},
    {.name = "Check", .index = 0, .kind = K::CheckBox, .rect = {20, 100, 100, 20}, .anchors = "L T", .tab = 1, .parent = "Options", .flags = F::Checked, .text = "First"},
    {.name = "Check", .index = 1, .kind = K::CheckBox, .rect = {20, 124, 100, 20}, .anchors = "L T", .tab = 0, .parent = "Options", .text = "Second"},
    {.name = "Level", .kind = K::Slider, .rect = {20, 150, 150, 20}, .anchors = "L T R", .tab = 2, .parent = "Options", .value = 7, .minimum = 1, .maximum = 10},
    {.name = "Inset", .kind = K::Panel, .rect = {172, 100, 14, 44}, .anchors = "T R", .tab = 3, .parent = "Options", .fill = "CEDCB9", .topLeft = "F0FFF0", .bottomRight = "455644", .value = 1},
    {.name = "Mark", .kind = K::Label, .rect = {173, 102, 12, 12}, .anchors = "T R", .tab = 0, .parent = "Inset", .text = "!"},
    {.name = "Pages", .kind = K::TabPanel, .rect = {200, 80, 190, 150}, .anchors = "T R", .tab = 7, .items = "General\rRadio", .selected = 1},
    {.name = "Speed", .kind = K::TextField, .rect = {210, 120, 60, 20}, .anchors = "L T", .tab = 0, .parent = "Pages", .page = 0},
    {.name = "Port", .kind = K::TextField, .rect = {210, 140, 60, 20}, .anchors = "L T", .tab = 0, .parent = "Pages", .page = 1},
    {.name = "Line", .kind = K::Separator, .rect = {10, 190, 180, 3}, .anchors = "L T"},
    {.name = "Area", .kind = K::TextArea, .rect = {10, 200, 180, 60}, .anchors = "L T B", .tab = 8, .font = {10, "Andale Mono"}, .flags = F::ReadOnly | F::WordWrap | F::PlainText, .text = "text", .fill = "1A234C", .length = 500},
    {.name = "Bevel", .kind = K::BevelButton, .rect = {200, 240, 40, 18}, .anchors = "L T", .tab = 9, .flags = F::Toggle | F::Checked, .text = "TRX"},
    {.name = "More", .kind = K::Disclosure, .rect = {250, 240, 18, 18}, .anchors = "L T", .tab = 10, .flags = F::Checked},
    {.name = "Draw", .kind = K::Canvas, .rect = {280, 240, 20, 20}, .anchors = "L T", .tab = 11, .flags = F::Hidden},
    {.name = "List", .kind = K::Custom, .rect = {200, 262, 100, 30}, .anchors = "L T", .tab = 0, .create = makeCustom},
    {.name = "Tick", .kind = K::Timer, .flags = F::Running | F::SingleShot, .value = 250},
    {.name = "Radio", .kind = K::SerialPort, .flags = F::TwoStopBits, .value = 1200},
    {.name = "Link", .kind = K::LocalSocket, .text = "/tmp/FormBuilderTest"},
    {.name = "Mail", .kind = K::SMTPSocket},
    {.name = "Sdr", .kind = K::UDPSocket, .value = 58083},
    {.name = "Dx", .kind = K::TCPSocket, .value = 58085},
    {.name = "Sign", .kind = K::Shell},
};
// clang-format on

struct Window {
    QWidget window;
    QWidget* content = new QWidget(&window);
    FormBuilder* form;
    Window() {
        content->resize(400, 300);
        form = new FormBuilder(content, QSize(400, 300), &window);
    }
    QWidget* widget(const char* name, int index = -1) const { return form->control<QWidget>(name, index); }
    // The place of a control in the content's coordinates, wherever its host is.
    QRect placeInContent(QWidget* w) const { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); }
};

} // namespace

TEST(FormBuilder, BuildsEveryKindWithItsDesignAndBindsTheMembers) {
    Window win;
    std::array<FormLabel*, 2> captions{};
    ControlArray<QCheckBox> checks(QStringLiteral("Check"));
    QLineEdit* call = nullptr;
    QTimer* tick = nullptr;
    const FormBinding bindings[] = {{"Caption", captions}, {"Check", checks}, {"Call", call}, {"Tick", tick}};
    ASSERT_TRUE(win.form->build(kDesign, bindings)) << win.form->problems().join('\n').toStdString();
    EXPECT_TRUE(win.form->problems().isEmpty());

    struct Case {
        const char* name;
        int index;
        const char* className;
    };
    const Case kinds[] = {
        {"Frame", -1, "FramedPanel"}, {"Caption", 1, "FormLabel"},
        {"Call", -1, "QLineEdit"},    {"Mode", -1, "QComboBox"},
        {"Power", -1, "QComboBox"},   {"Save", -1, "QPushButton"},
        {"Options", -1, "QGroupBox"}, {"Check", 0, "QCheckBox"},
        {"Level", -1, "QSlider"},     {"Pages", -1, "FormTabPanel"},
        {"Line", -1, "QFrame"},       {"Area", -1, "QTextEdit"},
        {"Bevel", -1, "QToolButton"}, {"More", -1, "DisclosureTriangle"},
        {"Draw", -1, "FormCanvas"},   {"List", -1, "QWidget"},
        {"Tick", -1, "QTimer"},       {"Radio", -1, "QSerialPort"},
        {"Link", -1, "LocalLink"},
        {"Mail", -1, "QObject"},      {"Sdr", -1, "QUdpSocket"},
        {"Dx", -1, "QTcpSocket"},     {"Sign", -1, "QProcess"},
    };
    for (const Case& c : kinds) {
        QObject* o = win.form->object(c.name, c.index);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_STREQ(o->metaObject()->className(), c.className) << c.name;
        EXPECT_EQ(o->objectName(), FormBuilder::controlName(c.name, c.index));
    }
    // The custom row is the window's own widget, named by the design like the others.
    EXPECT_EQ(win.widget("List")->parentWidget(), win.content);

    // Members: single controls, arrays by index, control arrays.
    EXPECT_EQ(call, win.widget("Call"));
    EXPECT_EQ(tick, win.form->object("Tick"));
    EXPECT_EQ(captions[0], win.widget("Caption", 0));
    EXPECT_EQ(captions[1], win.widget("Caption", 1));
    EXPECT_EQ(checks.count(), 2);
    EXPECT_EQ(checks(1)->text(), "Second");
    EXPECT_EQ(captions[1]->property("controlArray").toString(), "Caption");
    EXPECT_EQ(captions[1]->property("controlIndex").toInt(), 1);

    // Lookup by name and index, typed; a wrong type or an unknown name finds nothing.
    EXPECT_EQ(win.form->control<FormLabel>("Caption", 0), captions[0]);
    EXPECT_EQ(win.form->control<QLineEdit>("Caption", 0), nullptr);
    EXPECT_EQ(win.form->object("Caption"), nullptr);
    EXPECT_EQ(win.form->object("Nothing"), nullptr);
    EXPECT_EQ(win.form->row("Level")->maximum, 10);

    // Texts, fonts, colours, tooltips.
    EXPECT_EQ(captions[1]->text(), "Call");
    EXPECT_EQ(captions[1]->alignment(), Qt::AlignCenter);
    EXPECT_EQ(captions[1]->textColour(), QColor("#519926"));
    EXPECT_EQ(captions[1]->font().pixelSize(), 12);
    EXPECT_TRUE(captions[1]->font().fixedPitch());
    EXPECT_TRUE(captions[0]->font().bold());
    EXPECT_TRUE(captions[0]->font().underline());
    EXPECT_EQ(call->palette().color(QPalette::Base), QColor("#CFD5FF"));
    EXPECT_EQ(call->toolTip(), "Line one\nLine two");
    auto* frame = win.form->control<FramedPanel>("Frame");
    EXPECT_EQ(frame->fillColour(), QColor("#DAFBDD"));
    EXPECT_EQ(frame->bottomRightColour(), QColor("#2F6F10"));
    EXPECT_EQ(frame->borderWidth(), 2);

    // Masks and length limits: the mask's positions cut to the length; a length alone.
    EXPECT_EQ(fieldMask(call), ">&&&&&&");
    EXPECT_EQ(call->maxLength(), 5);
    EXPECT_EQ(call->text(), "dl1"); // the design text is left as designed
    auto* note = win.form->control<QLineEdit>("Note");
    EXPECT_EQ(fieldMask(note), "");
    EXPECT_EQ(note->maxLength(), 12);
    auto* area = win.form->control<QTextEdit>("Area");
    EXPECT_EQ(area->property("maxLength").toInt(), 500);
    EXPECT_TRUE(area->isReadOnly());
    EXPECT_FALSE(area->acceptRichText());
    EXPECT_EQ(area->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(area->toPlainText(), "text");

    // Items: a pop-up menu's "-" is a separator line, a combo box's a row; -1 chooses nothing.
    auto* mode = win.form->control<QComboBox>("Mode");
    EXPECT_EQ(mode->count(), 4);
    EXPECT_EQ(mode->currentIndex(), -1);
    EXPECT_EQ(mode->itemText(3), "RTTY");
    EXPECT_EQ(mode->itemData(3).toString(), "6"); // each item's stored value
    EXPECT_EQ(mode->itemData(0).toString(), "3");
    auto* power = win.form->control<QComboBox>("Power");
    EXPECT_TRUE(power->isEditable());
    EXPECT_EQ(power->findText("-"), 1);
    EXPECT_EQ(power->currentText(), "QRP");

    // Flags.
    EXPECT_TRUE(win.widget("Draw")->isHidden());
    EXPECT_FALSE(captions[1]->isHidden());
    EXPECT_FALSE(captions[0]->isEnabled());
    EXPECT_TRUE(checks(0)->isChecked());
    EXPECT_FALSE(checks(1)->isChecked());
    EXPECT_TRUE(win.form->control<QPushButton>("Save")->isDefault());
    EXPECT_TRUE(win.form->control<QToolButton>("Bevel")->isChecked());
    EXPECT_EQ(win.form->control<QToolButton>("Bevel")->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(win.form->control<DisclosureTriangle>("More")->isOpen());
    auto* level = win.form->control<QSlider>("Level");
    EXPECT_EQ(level->orientation(), Qt::Horizontal);
    EXPECT_EQ(level->minimum(), 1);
    EXPECT_EQ(level->value(), 7);
}

TEST(FormBuilder, NonVisibleControlsBelongToTheWindowWithTheirSettings) {
    Window win;
    ASSERT_TRUE(win.form->build(kDesign));
    for (const char* name : {"Tick", "Radio", "Link", "Mail", "Sdr", "Dx", "Sign"}) {
        QObject* o = win.form->object(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->parent(), &win.window) << name;
        EXPECT_FALSE(o->isWidgetType()) << name;
    }
    auto* tick = win.form->control<QTimer>("Tick");
    EXPECT_EQ(tick->interval(), 250);
    EXPECT_TRUE(tick->isActive());
    EXPECT_TRUE(tick->isSingleShot());
    auto* radio = win.form->control<QSerialPort>("Radio");
    EXPECT_EQ(radio->baudRate(), 1200);
    EXPECT_EQ(radio->stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(radio->parity(), QSerialPort::NoParity);
    EXPECT_EQ(win.form->control<LocalLink>("Link")->path(), "/tmp/FormBuilderTest");
    EXPECT_FALSE(win.form->object("Mail")->property("Secure").toBool());
    EXPECT_EQ(win.form->object("Sdr")->property("Port").toInt(), 58083);
    EXPECT_EQ(win.form->object("Dx")->property("Port").toInt(), 58085);
}

TEST(FormBuilder, PlacesAreWindowCoordinatesAlsoInsideGroupsAndPages) {
    Window win;
    ASSERT_TRUE(win.form->build(kDesign));
    auto* group = win.form->control<QGroupBox>("Options");
    auto* pages = win.form->control<FormTabPanel>("Pages");
    struct Case {
        const char* name;
        int index;
        QWidget* host;
    };
    const Case cases[] = {
        // Controls over a drawn panel stay the content's own children, stacked after the panel.
        {"Caption", 1, win.content},
        {"Call", -1, win.content},
        {"Check", 0, group},
        {"Level", -1, group},
        // Over a drawn panel inside a group: on the panel's host.
        {"Mark", -1, group},
        {"Speed", -1, pages->page(0)},
        {"Port", -1, pages->page(1)},
    };
    for (const Case& c : cases) {
        QWidget* w = win.widget(c.name, c.index);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->parentWidget(), c.host) << c.name;
        EXPECT_EQ(win.placeInContent(w), win.form->row(c.name, c.index)->rect) << c.name;
    }
    EXPECT_EQ(win.widget("Check", 0)->geometry(), QRect(10, 20, 100, 20));
    EXPECT_EQ(win.widget("Port")->geometry(), QRect(10, 60 - FormTabPanel::kBarHeight, 60, 20));

    // Stacking follows the table: the panel lies below the controls placed over it.
    const QObjectList children = win.content->children();
    EXPECT_LT(children.indexOf(win.widget("Frame")), children.indexOf(win.widget("Caption", 1)));

    // The tab panel starts on its chosen page and shows each page's controls with their page.
    EXPECT_EQ(pages->pageCount(), 2);
    EXPECT_EQ(pages->tabBar()->tabText(0), "General");
    EXPECT_EQ(pages->currentPage(), 1);
    win.window.show();
    EXPECT_TRUE(win.widget("Port")->isVisible());
    EXPECT_FALSE(win.widget("Speed")->isVisible());
    pages->tabBar()->setCurrentIndex(0);
    EXPECT_TRUE(win.widget("Speed")->isVisible());
    EXPECT_FALSE(win.widget("Port")->isVisible());
    EXPECT_EQ(win.placeInContent(win.widget("Speed")), QRect(210, 120, 60, 20));
}

TEST(FormBuilder, ControlsFollowTheirAnchorsWhenTheWindowGrows) {
    Window win;
    ASSERT_TRUE(win.form->build(kDesign));
    win.window.resize(400, 300);
    win.window.show();
    win.content->resize(500, 350);
    struct Case {
        const char* name;
        int index;
        QRect inContent; // after +100 wide, +50 high
    };
    const Case cases[] = {
        {"Frame", -1, {10, 10, 300, 60}},  // L T R: wider
        {"Caption", 0, {320, 14, 60, 16}}, // T R: moved right
        {"Save", -1, {410, 320, 80, 20}},  // R B: moved right and down
        {"Area", -1, {10, 200, 180, 110}}, // L T B: taller
        {"Options", -1, {10, 80, 280, 100}},
        {"Level", -1, {20, 150, 250, 20}}, // L T R inside the grown group: wider with it
        {"Check", 0, {20, 100, 100, 20}},
        {"Mark", -1, {273, 102, 12, 12}}, // T R inside the grown group
        {"Pages", -1, {300, 80, 190, 150}},
        {"Port", -1, {310, 140, 60, 20}}, // on the moved tab panel's page
    };
    for (const Case& c : cases)
        EXPECT_EQ(win.placeInContent(win.widget(c.name, c.index)), c.inContent) << c.name << " " << c.index;
    win.content->resize(400, 300);
    EXPECT_EQ(win.placeInContent(win.widget("Level")), QRect(20, 150, 150, 20));
    EXPECT_EQ(win.form->anchoring()->designRect(win.widget("Save")), QRect(310, 270, 80, 20));
}

TEST(FormBuilder, KeyboardOrderFollowsTabWithinEachParent) {
    Window win;
    ASSERT_TRUE(win.form->build(kDesign));
    // The window's order: List 0, Save 1, Frame 2 (its Call 1 and Note 0), Mode 4, Power 5,
    // Options 6 (Check(1) 0, Check(0) 1, Level 2), Pages 7 (its pages' fields), Area 8.
    const QList<QWidget*> expected = {
        win.widget("List"),     win.widget("Save"),
        win.widget("Note"),     win.widget("Call"),
        win.widget("Mode"),     win.widget("Power"),
        win.widget("Check", 1), win.widget("Check", 0),
        win.widget("Level"),    win.form->control<FormTabPanel>("Pages")->tabBar(),
    };
    QList<QWidget*> chain;
    QWidget* f = expected.first();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        chain << f;
        do
            f = f->nextInFocusChain();
        while (f->focusPolicy() == Qt::NoFocus || f->focusProxy());
    }
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(win.widget("Call")->property("tabIndex").toInt(), 1);
    EXPECT_EQ(win.widget("Call")->property("designParent").toString(), "Frame");
}

// Every control on every page is reached by Tab, in its order, when the form is built at once and
// when a later step adds to it, with pages that hold text areas and a panel of their own (a text
// area's viewport and a panel's pages are children the toolkit moves along with them): the panel's
// tabs, then the shown page's controls, then on to the window's next control.
TEST(FormBuilder, TabReachesEveryPagesControlsInTheirOrder) {
    // clang-format off
    const FormDesign head[] = {
        {.name = "Pages", .kind = K::TabPanel, .rect = {10, 10, 380, 250}, .tab = 0, .items = "Monitor\rOne\rTwo", .selected = 0},
        {.name = "Out", .index = 0, .kind = K::OutputArea, .rect = {20, 40, 360, 60}, .tab = 0, .parent = "Pages", .page = 0},
        {.name = "In", .index = 0, .kind = K::TextArea, .rect = {20, 110, 360, 60}, .tab = 1, .parent = "Pages", .page = 0},
        {.name = "Out", .index = 1, .kind = K::OutputArea, .rect = {20, 40, 360, 60}, .tab = 0, .parent = "Pages", .page = 1},
        {.name = "In", .index = 1, .kind = K::TextArea, .rect = {20, 110, 360, 60}, .tab = 1, .parent = "Pages", .page = 1},
        {.name = "Name", .kind = K::TextField, .rect = {10, 270, 100, 20}, .tab = 1},
        {.name = "Save", .kind = K::PushButton, .rect = {310, 270, 80, 20}, .tab = 2, .text = "Save"},
    };
    // The later step: the third page, with a panel of its own.
    const FormDesign tail[] = {
        {.name = "Call", .kind = K::TextField, .rect = {20, 40, 80, 20}, .tab = 0, .parent = "Pages", .page = 2},
        {.name = "Macros", .kind = K::TabPanel, .rect = {20, 70, 360, 150}, .tab = 1, .parent = "Pages", .page = 2, .items = "M1\rM2", .selected = 0},
        {.name = "Macro", .index = 1, .kind = K::TextArea, .rect = {30, 100, 200, 60}, .tab = 1, .parent = "Macros", .page = 0},
        {.name = "Key", .index = 1, .kind = K::TextField, .rect = {240, 100, 40, 20}, .tab = 0, .parent = "Macros", .page = 0},
        {.name = "Macro", .index = 2, .kind = K::TextArea, .rect = {30, 100, 200, 60}, .tab = 1, .parent = "Macros", .page = 1},
        {.name = "Key", .index = 2, .kind = K::TextField, .rect = {240, 100, 40, 20}, .tab = 0, .parent = "Macros", .page = 1},
        {.name = "Band", .kind = K::TextField, .rect = {20, 230, 80, 20}, .tab = 2, .parent = "Pages", .page = 2},
    };
    // clang-format on
    QWidget window;
    window.resize(400, 300);
    FormBuilder form(&window, QSize(400, 300), &window);
    ASSERT_TRUE(form.build(head)) << form.problems().join('\n').toStdString();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* pages = form.control<FormTabPanel>("Pages");
    // The focused control's name; a panel's tabs by the panel's name.
    const auto focused = [] {
        const QWidget* f = QApplication::focusWidget();
        if (!f) return QString();
        if (auto* panel = qobject_cast<const FormTabPanel*>(f->parentWidget()))
            return "tabs:" + panel->objectName();
        return f->objectName();
    };
    // From Name round to it again, both ways: the form's first control (the panel) after its last.
    const auto walk = [&](int page, int macro, const char* expected) {
        SCOPED_TRACE(expected);
        pages->setCurrentPage(page);
        if (auto* macros = form.control<FormTabPanel>("Macros")) macros->setCurrentPage(macro);
        QWidget* name = form.control<QWidget>("Name");
        name->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(name->hasFocus());
        QStringList forth, back;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == name) break;
            forth << focused();
        }
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            if (QApplication::focusWidget() == name) break;
            back.prepend(focused());
        }
        EXPECT_EQ(forth.join(' ').toStdString(), expected);
        EXPECT_EQ(back.join(' ').toStdString(), expected);
    };
    walk(0, 0, "Save tabs:Pages Out(0) In(0)");
    walk(1, 0, "Save tabs:Pages Out(1) In(1)");
    // A window whose focus is nowhere yet gives it to its first control at the first Tab.
    QApplication::focusWidget()->clearFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(focused(), "tabs:Pages");

    ASSERT_TRUE(form.build(tail)) << form.problems().join('\n').toStdString();
    walk(0, 0, "Save tabs:Pages Out(0) In(0)");
    walk(2, 0, "Save tabs:Pages Call tabs:Macros Key(1) Macro(1) Band");
    walk(2, 1, "Save tabs:Pages Call tabs:Macros Key(2) Macro(2) Band");
}

// A pop-up's list window is made on first use, after the build: it shows the items in the row's
// font, as a pop-up given that font by hand does, and follows a later change of it.
TEST(FormBuilder, PopupListsShowTheRowsFont) {
    // clang-format off
    const FormDesign design[] = {
        {.name = "Mode", .kind = K::Popup, .rect = {10, 10, 80, 20}, .tab = 0, .font = {12, "Courier"}, .items = "CW\rSSB\r-\rRTTY"},
        {.name = "Power", .kind = K::ComboBox, .rect = {10, 40, 80, 20}, .tab = 1, .font = {.points = 14, .bold = true}, .text = "QRP", .items = "High\rQRP"},
    };
    // clang-format on
    Window win;
    ASSERT_TRUE(win.form->build(design));
    for (const char* name : {"Mode", "Power"}) {
        SCOPED_TRACE(name);
        auto* box = win.form->control<QComboBox>(name);
        ASSERT_TRUE(box);
        QComboBox byHand(win.content);
        for (int i = 0; i < box->count(); ++i)
            byHand.addItem(box->itemText(i));
        byHand.setEditable(box->isEditable());
        byHand.setFont(box->font());
        EXPECT_EQ(box->font().pixelSize(), design[name[0] == 'M' ? 0 : 1].font.points);
        EXPECT_EQ(box->view()->font(), box->font());
        EXPECT_EQ(box->view()->parentWidget()->font(), box->font());
        EXPECT_EQ(box->view()->sizeHintForRow(0), byHand.view()->sizeHintForRow(0));
        EXPECT_EQ(box->sizeHint(), byHand.sizeHint());
        QFont larger = box->font();
        larger.setPixelSize(20);
        box->setFont(larger);
        EXPECT_EQ(box->view()->font(), larger);
    }
}

TEST(FormBuilder, FaultyDesignsAndBindingsAreReportedAndTheRestIsBuilt) {
    // clang-format off
    const FormDesign design[] = {
        {.name = "Caption", .kind = K::Label, .rect = {0, 0, 10, 10}, .tab = 0, .text = "one"},
        {.name = "Orphan", .kind = K::Label, .rect = {0, 20, 10, 10}, .tab = 1, .parent = "Missing"},
        {.name = "Made", .kind = K::Custom, .rect = {0, 40, 10, 10}, .tab = 2},
        {.name = "Row", .index = 5, .kind = K::Label, .rect = {0, 60, 10, 10}, .tab = 3},
        {.name = "Caption", .kind = K::Label, .rect = {0, 80, 10, 10}, .tab = 4, .text = "two"},
        {.name = "Pages", .kind = K::TabPanel, .rect = {0, 100, 100, 100}, .tab = 5, .items = "One"},
        {.name = "Lost", .kind = K::Label, .rect = {0, 130, 10, 10}, .tab = 0, .parent = "Pages", .page = 3},
    };
    // clang-format on
    Window win;
    QLineEdit* wrongType = nullptr;
    std::array<FormLabel*, 2> tooShort{};
    FormLabel* absent = nullptr;
    const FormBinding bindings[] = {{"Caption", wrongType}, {"Row", tooShort}, {"Absent", absent}};
    EXPECT_FALSE(win.form->build(design, bindings));
    const QStringList problems = win.form->problems();
    ASSERT_EQ(problems.size(), 7) << problems.join('\n').toStdString();
    const char* expected[] = {"Orphan: parent Missing",           "Made: a custom control without a maker",
                              "Caption (FormLabel) does not fit", "Row(5) (FormLabel) does not fit",
                              "Caption is designed twice",        "Lost: Pages has no page 3",
                              "the member Absent has no control"};
    for (const char* e : expected)
        EXPECT_EQ(problems.filter(QString::fromLatin1(e)).size(), 1) << e;
    // What could be built is there: the first caption, the orphan on the window, the lost one too.
    EXPECT_EQ(win.form->control<FormLabel>("Caption")->text(), "one");
    EXPECT_EQ(win.widget("Orphan")->parentWidget(), win.content);
    EXPECT_EQ(win.widget("Lost")->parentWidget(), win.content);
    EXPECT_EQ(win.form->object("Made"), nullptr);
    EXPECT_EQ(wrongType, nullptr);
    EXPECT_EQ(tooShort[0], nullptr);
}
