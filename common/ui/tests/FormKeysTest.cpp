// The keyboard through a built form, by real key presses: the tab panels' page keys, Return to the
// default button, F10 into the menu bar.
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

namespace {

using K = FormKind;
namespace F = FormFlag;

// A window of 400 by 300: a tab panel of three pages with another panel of two pages on its first,
// a field, an editable pop-up, a check box and a text area beside them, and a default button.
// clang-format off
const FormDesign kDesign[] = {
    {.name = "Name", .kind = K::TextField, .rect = {10, 10, 100, 20}, .tab = 0},
    {.name = "Port", .kind = K::ComboBox, .rect = {10, 40, 100, 20}, .tab = 1, .text = "/dev/pts/3", .items = "/dev/ttyUSB0"},
    {.name = "Check", .kind = K::CheckBox, .rect = {10, 70, 100, 20}, .tab = 2, .text = "Check"},
    {.name = "Notes", .kind = K::TextArea, .rect = {10, 100, 100, 60}, .tab = 3},
    {.name = "Other", .kind = K::PushButton, .rect = {10, 170, 80, 20}, .tab = 4, .text = "Other"},
    {.name = "Save", .kind = K::PushButton, .rect = {310, 270, 80, 20}, .tab = 6, .flags = F::Default, .text = "Save"},
    {.name = "Pages", .kind = K::TabPanel, .rect = {120, 10, 270, 250}, .tab = 5, .items = "One\rTwo\rThree", .selected = 0},
    {.name = "Call", .kind = K::TextField, .rect = {130, 40, 80, 20}, .tab = 0, .parent = "Pages", .page = 0},
    {.name = "Inner", .kind = K::TabPanel, .rect = {130, 70, 250, 120}, .tab = 1, .parent = "Pages", .page = 0, .items = "UDP\rTCP", .selected = 0},
    {.name = "RxPort", .kind = K::TextField, .rect = {140, 110, 60, 20}, .tab = 0, .parent = "Inner", .page = 0},
    {.name = "Speed", .kind = K::TextField, .rect = {130, 40, 80, 20}, .tab = 0, .parent = "Pages", .page = 1},
    {.name = "Band", .kind = K::TextField, .rect = {130, 40, 80, 20}, .tab = 0, .parent = "Pages", .page = 2},
};
// clang-format on

// The form as the content of a main window (no default button of Qt's own) with a menu bar, or of
// a dialog.
template <class Window> struct Shown {
    Window window;
    QWidget* content = new QWidget;
    FormBuilder* form = nullptr;
    int saves = 0;
    Shown() {
        content->resize(400, 300);
        if constexpr (std::is_same_v<Window, QMainWindow>) {
            window.setCentralWidget(content);
        } else {
            content->setParent(&window);
            window.resize(400, 300);
        }
        form = new FormBuilder(content, QSize(400, 300), &window);
        EXPECT_TRUE(form->build(kDesign)) << form->problems().join('\n').toStdString();
        QObject::connect(save(), &QPushButton::clicked, [this] { ++saves; });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QPushButton* save() const { return form->control<QPushButton>("Save"); }
    FormTabPanel* panel(const char* name) const { return form->control<FormTabPanel>(name); }
};

} // namespace

TEST(FormKeys, PageKeysTurnThePanelThatHoldsTheFocusRoundPastEitherEnd) {
    Shown<QMainWindow> w;
    WindowDriver drive(&w.window);
    FormTabPanel* pages = w.panel("Pages");
    FormTabPanel* inner = w.panel("Inner");
    struct Case {
        const char* focus; // where the key is pressed
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int pages, inner; // the pages shown afterwards
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Case cases[] = {
        {"Call", Qt::Key_Tab, ctrl, 1, 0},          // the focus went to page two's first field
        {"Speed", Qt::Key_PageDown, ctrl, 2, 0},
        {"Band", Qt::Key_Tab, ctrl, 0, 0},          // past the last page: the first
        {"Call", Qt::Key_Backtab, ctrlShift, 2, 0}, // and back past the first: the last
        {"Band", Qt::Key_PageUp, ctrl, 1, 0},
        {"Name", Qt::Key_PageUp, ctrl, 0, 0}, // a field on no panel: the window's one outer panel
        {"RxPort", Qt::Key_Tab, ctrl, 0, 1},  // the inner panel holds the focus: it turns
        {"Notes", Qt::Key_Tab, ctrl, 1, 1},   // a text area does not take the key as a tab
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + QKeySequence(c.key | c.mods).toString().toStdString());
        if (c.focus == std::string("RxPort")) pages->setCurrentPage(0), inner->setCurrentPage(0);
        ASSERT_TRUE(drive.key(c.focus, c.key, c.mods));
        EXPECT_EQ(pages->currentPage(), c.pages);
        EXPECT_EQ(inner->currentPage(), c.inner);
    }
    EXPECT_TRUE(w.form->control<QTextEdit>("Notes")->toPlainText().isEmpty());
    // A page that cannot be chosen is passed over.
    pages->setCurrentPage(0);
    pages->tabBar()->setTabEnabled(1, false);
    ASSERT_TRUE(drive.key("Name", Qt::Key_PageDown, ctrl));
    EXPECT_EQ(pages->currentPage(), 2);
    // Plain Tab still moves the focus, and turns no page.
    ASSERT_TRUE(drive.key("Name", Qt::Key_Tab));
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.form->control<QWidget>("Port"));
}

TEST(FormKeys, ReturnThatNoControlTakesPressesTheDefaultButtonOnce) {
    Shown<QMainWindow> w;
    WindowDriver drive(&w.window);
    struct Case {
        const char* control;
        Qt::Key key;
        int saves;
    };
    const Case cases[] = {
        {"Name", Qt::Key_Return, 1},  {"Name", Qt::Key_Enter, 1}, {"Port", Qt::Key_Return, 1},
        {"Check", Qt::Key_Return, 1}, {"Other", Qt::Key_Return, 1}, {"Call", Qt::Key_Return, 1},
        {"Notes", Qt::Key_Return, 0}, // the text area takes it as a line break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        w.saves = 0;
        ASSERT_TRUE(drive.key(c.control, c.key));
        EXPECT_EQ(w.saves, c.saves);
    }
    EXPECT_EQ(w.form->control<QTextEdit>("Notes")->toPlainText(), "\n");
    // A default button that is disabled or hidden is not pressed; Return with Ctrl is no Return.
    w.saves = 0;
    w.save()->setEnabled(false);
    ASSERT_TRUE(drive.key("Name", Qt::Key_Return));
    w.save()->setEnabled(true);
    w.save()->hide();
    ASSERT_TRUE(drive.key("Name", Qt::Key_Return));
    w.save()->show();
    ASSERT_TRUE(drive.key("Name", Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(w.saves, 0);
    // The focus passing over the default button on its way leaves it the default.
    w.save()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.save()->hasFocus());
    QTest::keyClick(w.save(), Qt::Key_Tab);
    ASSERT_FALSE(w.save()->hasFocus());
    ASSERT_TRUE(drive.key("Name", Qt::Key_Return));
    EXPECT_EQ(w.saves, 1);
    EXPECT_TRUE(w.save()->isDefault());
    // A dialog presses its default button itself: once, not twice.
    Shown<QDialog> d;
    ASSERT_TRUE(WindowDriver(&d.window).key("Name", Qt::Key_Return));
    EXPECT_EQ(d.saves, 1);
}

TEST(FormKeys, F10OpensTheMenuBarWhereArrowsAndReturnRunAnItem) {
    Shown<QMainWindow> w;
    QMenu* file = w.window.menuBar()->addMenu("File");
    QMenu* log = w.window.menuBar()->addMenu("Log");
    file->addAction("New");
    log->addAction("Import ADIF");
    QAction* hidden = log->addAction("Disabled");
    hidden->setEnabled(false);
    QAction* exportAdif = log->addAction("Export ADIF");
    int exports = 0;
    QObject::connect(exportAdif, &QAction::triggered, [&] { ++exports; });
    WindowDriver drive(&w.window);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w.window.menuBar()->isVisible(); }));

    ASSERT_TRUE(drive.key("Name", Qt::Key_F10));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activePopupWidget() == file; }));
    ASSERT_TRUE(WindowDriver::popupKey(Qt::Key_Right));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activePopupWidget() == log; }));
    // Down goes through the items that can be chosen (the disabled one is passed over).
    QList<QAction*> passed{log->activeAction()};
    for (int i = 0; i < 4 && log->activeAction() != exportAdif; ++i) {
        ASSERT_TRUE(WindowDriver::popupKey(Qt::Key_Down));
        passed << log->activeAction();
    }
    ASSERT_EQ(log->activeAction(), exportAdif);
    EXPECT_FALSE(passed.contains(hidden));
    ASSERT_TRUE(WindowDriver::popupKey(Qt::Key_Return));
    EXPECT_EQ(exports, 1);
    EXPECT_TRUE(WindowDriver::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    // No field typed anything meanwhile.
    EXPECT_TRUE(w.form->control<QLineEdit>("Name")->text().isEmpty());
}
