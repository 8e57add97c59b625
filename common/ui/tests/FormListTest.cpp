#include "common/ui/FormList.h"

#include "common/ui/FormBuilder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

struct Widths {
    const char* spec;
    int columns;
    int total;
    QList<int> widths;
};

} // namespace

// Fixed widths in points, "*" and missing entries share what is left ("2*" two shares), the last
// share takes the rounding rest.
TEST(FormList, WidthSpecsShareTheRest) {
    for (const Widths& c : {Widths{"*,100,40,*,*", 5, 350, {70, 100, 40, 70, 70}}, Widths{"50,", 5, 441, {50, 97, 97, 97, 100}},
                            Widths{"80,*", 2, 660, {80, 580}}, Widths{"", 3, 100, {33, 33, 34}},
                            Widths{"100,*,0", 3, 162, {100, 62, 0}}, Widths{"400,400", 2, 300, {400, 400}},
                            Widths{"0,1*,1*,2*,1.5*", 5, 330, {0, 60, 60, 120, 90}},
                            Widths{"1.5*,4*,*", 3, 130, {30, 80, 20}}, Widths{"x*,*", 2, 10, {5, 5}}})
        EXPECT_EQ(FormList::resolveWidths(QString::fromLatin1(c.spec), c.columns, c.total), c.widths) << c.spec;
}

// Editing a cell in place: each typed key reports a text change, Return commits (cell action),
// and the end of the edit is reported once; a column that is not editable opens no editor.
TEST(FormList, CellEditsReportTheirEvents) {
    QWidget window;
    window.resize(400, 300);
    auto* list = new FormList(&window);
    list->setGeometry(10, 10, 380, 200);
    FormListDesign d{.columns = 3, .headings = "A\rB\rC", .editable = "1,2", .masked = "2"};
    list->setDesign(d);
    list->addRow({"x", "1", "secret"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QList<QString> events;
    QObject::connect(list, &FormList::cellTextChange, [&](int r, int c) { events << QStringLiteral("text %1,%2").arg(r).arg(c); });
    QObject::connect(list, &FormList::cellAction, [&](int r, int c) { events << QStringLiteral("action %1,%2").arg(r).arg(c); });
    QObject::connect(list, &FormList::cellLostFocus, [&](int r, int c) { events << QStringLiteral("ended %1,%2").arg(r).arg(c); });

    list->editCell(0, 1);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("42"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("ended 0,1")); }));
    EXPECT_EQ(events, (QList<QString>{"text 0,1", "text 0,1", "action 0,1", "ended 0,1"}));
    EXPECT_EQ(list->cell(0, 1), QStringLiteral("42"));

    list->editCell(0, 2);
    auto* masked = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->echoMode(), QLineEdit::Password);
    QTest::keyClick(masked, Qt::Key_Escape);

    events.clear();
    list->editCell(0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    EXPECT_TRUE(events.isEmpty());
}

// The cells by the keyboard alone, with real keys: Left and Right move the cell cursor over the
// cells to edit or tick (past a hidden column, plain text and the row's ends), Space chooses the
// row or ticks, F2 edits the cell at the cursor, Tab and Shift+Tab in an editor commit and go on
// to the row's next or previous text cell (ending the edit past the last), Return commits and
// Escape drops it, a typed letter edits nothing; each edit reports as one ended by the pointer, and
// the selected row stays as it was.
TEST(FormList, TheKeyboardMovesOverTheCellsAndEditsThem) {
    QWidget window;
    window.resize(500, 300);
    auto* list = new FormList(&window);
    list->setGeometry(10, 10, 480, 200);
    // id (never seen), Call, Type (plain text), Mark (a check box), Name, Password (masked)
    list->setDesign(FormListDesign{.columns = 6,
                                   .widths = "0,*,*,*,*,*",
                                   .headings = "id\rCall\rType\rMark\rName\rPassword",
                                   .editable = "1,4,5",
                                   .checks = "3",
                                   .masked = "5"});
    list->addRow({"7", "DL1ABC", "Picture", "", "card.png", "pw"});
    list->addRow({"8", "F5XYZ", "Text", "", "note", ""});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList events;
    QObject::connect(list, &FormList::cellTextChange,
                     [&](int r, int c) { events << QStringLiteral("text %1,%2").arg(r).arg(c); });
    QObject::connect(list, &FormList::cellAction,
                     [&](int r, int c) { events << QStringLiteral("action %1,%2").arg(r).arg(c); });
    QObject::connect(list, &FormList::cellLostFocus,
                     [&](int r, int c) { events << QStringLiteral("ended %1,%2").arg(r).arg(c); });
    int selections = 0;
    QObject::connect(list, &FormList::selectionChange, [&] { ++selections; });
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    };
    const auto editor = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };

    // The cursor begins on the first row's first cell to act on, not on the id nobody sees; Space
    // chooses the row and edits nothing.
    EXPECT_EQ(list->currentIndex(), list->model()->index(0, 1));
    EXPECT_EQ(list->listIndex(), -1);
    key(Qt::Key_Space);
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->cell(0, 1), "DL1ABC");
    selections = 0;
    struct Move {
        Qt::Key key;
        int column;
    };
    for (const Move& m :
         {Move{Qt::Key_Left, 1}, Move{Qt::Key_Right, 3}, Move{Qt::Key_Right, 4}, Move{Qt::Key_Right, 5},
          Move{Qt::Key_Right, 5}, Move{Qt::Key_Left, 4}, Move{Qt::Key_Left, 3}}) {
        key(m.key);
        EXPECT_EQ(list->currentIndex().column(), m.column) << m.key;
        EXPECT_EQ(list->currentIndex().row(), 0);
    }
    key(Qt::Key_Space);
    EXPECT_TRUE(list->cellChecked(0, 3));
    EXPECT_EQ(events, QStringList{"action 0,3"});
    events.clear();

    // F2 on Call; Tab goes on to Name past Type and Mark, then to Password, then ends the edit.
    key(Qt::Key_Left);
    key(Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("DL2X"));
    key(Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("qsl.png"));
    key(Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(editor(), QStringLiteral("s3"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->rowCells(0), (QStringList{"7", "DL2X", "Picture", "", "qsl.png", "s3"}));
    EXPECT_EQ(events,
              (QStringList{"text 0,1", "text 0,1", "text 0,1", "text 0,1", "action 0,1", "ended 0,1",
                           "text 0,4", "text 0,4", "text 0,4", "text 0,4", "text 0,4", "text 0,4", "text 0,4",
                           "action 0,4", "ended 0,4", "text 0,5", "text 0,5", "action 0,5", "ended 0,5"}));
    events.clear();

    // Back the other way from Password; Escape drops the edit of Call.
    EXPECT_EQ(list->currentIndex().column(), 5);
    key(Qt::Key_F2);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("XX"));
    key(Qt::Key_Escape);
    EXPECT_EQ(list->cell(0, 1), "DL2X");
    EXPECT_EQ(events, (QStringList{"action 0,5", "ended 0,5", "action 0,4", "ended 0,4", "text 0,1",
                                   "text 0,1", "ended 0,1"}));
    events.clear();

    // A letter typed looks for a row and edits nothing; F2, the text and Return commit.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(list->currentIndex().column(), 4);
    QTest::keyClicks(list, QStringLiteral("c"));
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->rowCells(0), (QStringList{"7", "DL2X", "Picture", "", "qsl.png", "s3"}));
    EXPECT_TRUE(events.isEmpty());
    key(Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("Log"));
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("ended 0,4")); }));
    EXPECT_EQ(list->cell(0, 4), "Log");
    EXPECT_EQ(events, (QStringList{"text 0,4", "text 0,4", "text 0,4", "action 0,4", "ended 0,4"}));
    // The row chosen stayed chosen throughout.
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_FALSE(list->isRowSelected(1));
}

// Check-box columns report a click as the cell's action; selection and rows by index.
TEST(FormList, CheckColumnsAndSelection) {
    FormList list;
    list.setDesign(FormListDesign{.columns = 2, .checks = "1", .flags = FormListFlag::Heading | FormListFlag::MultiSelect});
    list.addRow({"CW"});
    list.addRow({"SSB"});
    list.insertRow(1, {"RTTY"});
    EXPECT_EQ(list.cell(1, 0), QStringLiteral("RTTY"));
    int actions = 0;
    QObject::connect(&list, &FormList::cellAction, [&](int r, int c) { actions += (r == 2 && c == 1); });
    list.setCellChecked(2, 1, true);
    EXPECT_TRUE(list.cellChecked(2, 1));
    EXPECT_EQ(actions, 1);
    int changes = 0;
    QObject::connect(&list, &FormList::selectionChange, [&] { ++changes; });
    list.setListIndex(2);
    EXPECT_EQ(list.listIndex(), 2);
    list.setListIndex(-1);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_GE(changes, 2);
    list.removeRow(0);
    EXPECT_EQ(list.rowCount(), 2);
}

// A heading click sorts by the window's row order where it answers, by text elsewhere; equal rows
// keep their places in both directions, and rebuilt rows are sorted again the same way.
TEST(FormList, RowOrderOfTheWindowAndSortAgain) {
    QWidget window;
    window.resize(400, 300);
    auto* list = new FormList(&window);
    list->setGeometry(0, 0, 400, 300);
    list->setDesign(FormListDesign{.columns = 2, .flags = FormListFlag::Heading | FormListFlag::Sortable});
    list->compareRows = [](const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) -> std::optional<bool> {
        if (column != 1) return std::nullopt;
        return a.text(1).toInt() < b.text(1).toInt();
    };
    for (const char* row : {"b\t10", "a\t9", "c\t10", "d\t2"})
        list->addRow(QString::fromLatin1(row).split('\t'));
    window.show();
    const auto column0 = [&] {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->cell(r, 0);
        return out;
    };
    const int middle = list->header()->sectionPosition(1) + 5;
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(middle, 5));
    EXPECT_EQ(column0(), (QStringList{"d", "a", "b", "c"}));
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(middle, 5));
    EXPECT_EQ(column0(), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(list->sortedColumn(), 1);
    EXPECT_EQ(list->sortOrder(), Qt::DescendingOrder);
    list->removeAllRows();
    for (const char* row : {"x\t1", "y\t3"})
        list->addRow(QString::fromLatin1(row).split('\t'));
    list->sortAgain();
    EXPECT_EQ(column0(), (QStringList{"y", "x"}));
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(column0(), (QStringList{"x", "y"}));
}

// A list row of a form: headings and cells are split before their texts are looked up, so a text
// holding a tab or line break stays one heading or cell.
TEST(FormList, BuilderResolvesHeadingsAndCellsOneByOne) {
    QWidget content;
    FormBuilder form(&content, QSize(300, 200), &content);
    form.setTextSource([](const QString& name) { return name == QLatin1String("H") ? QStringLiteral("x\ty") : QStringLiteral("a\rb"); });
    static const FormListDesign list{.columns = 2, .headings = "{H}\rTwo", .rows = "{C}\t2\r3\t4"};
    static const FormDesign rows[] = {{.name = "List", .kind = FormKind::ListBox, .rect = {0, 0, 200, 100}, .list = &list}};
    ASSERT_TRUE(form.build(rows));
    auto* l = form.control<FormList>(QStringLiteral("List"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->headerItem()->text(0), QStringLiteral("x\ty"));
    EXPECT_EQ(l->headerItem()->text(1), QStringLiteral("Two"));
    ASSERT_EQ(l->rowCount(), 2);
    EXPECT_EQ(l->rowCells(0), (QStringList{"a\rb", "2"}));
    EXPECT_EQ(l->listIndex(), -1);
}
