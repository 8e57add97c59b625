// The address label window as the operator meets it: the list of queued addresses with its
// edits, drags and Delete, the first-label picker, the form's sizes and anchors, and printing
// through the page setup and print dialogs to PDF, with the question after it.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/qsl/WinPrintAddressLabel.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

AddressInfo address(const QString& call, bool hamqth = false) {
    AddressInfo a;
    a.callsign = call;
    a.name = QStringLiteral("Li");
    if (hamqth) {
        a.city = QStringLiteral("Rye");
    } else {
        a.fname = QStringLiteral("Al");
        a.addr2 = QStringLiteral("Rye");
    }
    a.addr1 = QStringLiteral("1 Elm St");
    a.zip = QStringLiteral("03870");
    a.country = QStringLiteral("USA");
    a.HamQTH = hamqth;
    return a;
}

struct AddressWindow : ::testing::Test {
    TestSession s;
    MenuBar1 bar;
    App app;
    QPointer<WinPrintAddressLabel> w;

    void open() {
        app.SetDefaultColours();
        Windows::Show(QStringLiteral("WinPrintAddressLabel"));
        w = WinPrintAddressLabel::instance();
        ASSERT_TRUE(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override {
        if (w) w->close();
        WindowDriver::waitUntil([this] { return w.isNull(); }, 2000);
    }
    WindowDriver d() { return WindowDriver(w); }
    QList<QStringList> rows() const {
        QList<QStringList> out;
        for (int r = 0; r < w->ListAddress->rowCount(); ++r)
            out << w->ListAddress->rowCells(r);
        return out;
    }
    QPoint cellCentre(int row, int column) const {
        const QRect r = w->ListAddress->visualItemRect(w->ListAddress->topLevelItem(row));
        const QHeaderView* h = w->ListAddress->header();
        return {h->sectionViewportPosition(column) + h->sectionSize(column) / 2, r.center().y()};
    }
    // Clicks the row and double-clicks the cell: the editor that opens, or nullptr.
    QLineEdit* edit(int row, int column) {
        QTest::mouseClick(w->ListAddress->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
        WindowDriver::doubleClick(w->ListAddress->viewport(), cellCentre(row, column));
        QLineEdit* editor = nullptr;
        WindowDriver::waitUntil(
            [&] {
                editor = w->ListAddress->viewport()->findChild<QLineEdit*>();
                return editor && editor->isVisible();
            },
            500);
        return editor && editor->isVisible() ? editor : nullptr;
    }
    static QPageLayout letter() { return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()); }
    // Prints through the dialogs: Letter in the page setup, `file` in the print dialog, then the
    // answer to the question (-1: none queued).
    void print(const QString& file, int answer) {
        s.notifier.clear();
        s.notifier.pageLayouts.push_back(letter());
        s.notifier.printFiles.push_back(file);
        if (answer >= 0) s.notifier.answers.push_back(answer);
        d().click("PrintButton");
    }
    void deleteRow(int row) {
        QTest::mouseClick(w->ListAddress->viewport(), Qt::LeftButton, {}, cellCentre(row, 0));
        d().click("PushDelete");
    }
};

} // namespace

TEST_F(AddressWindow, opensWithTheQueueThePickerAndTheForm) {
    open();
    EXPECT_EQ(w->windowTitle(), "Print Address Label");
    EXPECT_EQ(w->centralWidget()->size(), QSize(785, 330));
    EXPECT_EQ(w->ListAddress->rowCount(), 0);
    EXPECT_FALSE(w->PushDelete->isEnabled());
    w->close();
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return w.isNull(); }));

    app.AddressToPrint = {address("K1ABC"), address("DL1ABC", true)};
    open();
    ASSERT_EQ(w->ListAddress->rowCount(), 2);
    EXPECT_EQ(w->ListAddress->rowCells(0),
              (QStringList{"K1ABC", "Al", "Li", "1 Elm St", "Rye", "", "", "03870", "", "USA", ""}));
    EXPECT_EQ(w->ListAddress->cell(1, 10), "X");
    EXPECT_EQ(w->ListAddress->columnWidth(10), 0);
    EXPECT_NEAR(w->ListAddress->columnWidth(6) * 2, w->ListAddress->columnWidth(0), 2) << "State half as wide";

    // The picker: 8 × 3 buttons, button 1 down; a click on the chosen one keeps it.
    EXPECT_EQ(w->Bevel.count(), 25);
    const auto place = [this](int n) {
        QToolButton* b = w->Bevel(n);
        return QRect(b->mapTo(w->centralWidget(), QPoint()), b->size());
    };
    EXPECT_EQ(place(4), QRect(25, 69, 53, 28));
    EXPECT_EQ(place(24), QRect(145, 273, 53, 28));
    EXPECT_TRUE(w->Bevel(1)->isChecked());
    EXPECT_EQ(w->startlabel, 1);
    d().click("Bevel", 7);
    EXPECT_TRUE(w->Bevel(7)->isChecked());
    EXPECT_FALSE(w->Bevel(1)->isChecked());
    d().click("Bevel", 7);
    EXPECT_TRUE(w->Bevel(7)->isChecked());
    EXPECT_EQ(w->startlabel, 7);

    // Rows striped from the first in the second colour, on below the last address.
    const QImage list0 = w->ListAddress->viewport()->grab().toImage();
    const int rowHeight = w->ListAddress->visualItemRect(w->ListAddress->topLevelItem(0)).height();
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const QColor want = row % 2 == 0 ? app.LBColour2 : app.LBColour1;
        EXPECT_EQ(QColor(list0.pixel(list0.width() - 3, row * rowHeight + rowHeight / 2)), want);
    }

    // "Call" to "ZIP" are edited in place, "City" and "Country" are not.
    for (int column : {1, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(column);
        QLineEdit* editor = edit(0, column);
        EXPECT_EQ(editor != nullptr, column <= 7);
        if (editor) QTest::keyClick(editor, Qt::Key_Escape);
        WindowDriver::waitUntil([this] { return !w->ListAddress->viewport()->findChild<QLineEdit*>() ||
                                                !w->ListAddress->viewport()->findChild<QLineEdit*>()->isVisible(); },
                                500);
    }
    EXPECT_TRUE(w->isVisible()) << "Escape in a cell editor only ends the edit";

    // A row selected enables Delete; a press on the window's background deselects.
    QTest::mouseClick(w->ListAddress->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    EXPECT_TRUE(w->PushDelete->isEnabled());
    QTest::mouseClick(w->centralWidget(), Qt::LeftButton, {}, QPoint(220, 320));
    EXPECT_FALSE(w->PushDelete->isEnabled());
    EXPECT_EQ(w->ListAddress->listIndex(), -1);


    // The list grows with the window, the buttons keep to the bottom (and right) edges.
    const QRect list = w->ListAddress->geometry(), print = w->PrintButton->geometry(),
                del = w->PushDelete->geometry(), group = w->GroupBox1->geometry();
    w->resize(w->width() + 200, w->height() + 100);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->ListAddress->width() == list.width() + 200; }));
    EXPECT_EQ(w->ListAddress->height(), list.height() + 100);
    EXPECT_EQ(w->PrintButton->geometry(), print.translated(200, 100));
    EXPECT_EQ(w->PushDelete->geometry(), del.translated(0, 100));
    EXPECT_EQ(w->GroupBox1->geometry(), group);
    w->resize(400, 200);
    EXPECT_GE(w->centralWidget()->width(), 785);
    EXPECT_GE(w->centralWidget()->height(), 330);

    w->move(300, 300);
    EXPECT_TRUE(w->menuAction("WindowResetPosition", -1));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    w->close();
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return w.isNull(); }));

    // The sheet of the current layout: 15 rows of 6 labels.
    LabelLayout::Layout layout;
    layout.rows = 14;
    layout.columns = 5;
    writeLayout(LabelLayout::CurrentFile(), layout);
    open();
    EXPECT_EQ(w->sheet.rows, 15);
    EXPECT_EQ(w->sheet.columns, 6);
    EXPECT_EQ(w->Bevel.count(), 91);
    EXPECT_EQ(w->Bevel(90)->size(), QSize(24, 12));
}

TEST_F(AddressWindow, printsTheListAsShownAndYesRemovesOnlyWhatItListed) {
    app.AddressToPrint = {address("K1A"), address("K2A"), address("K3A"), address("K4A", true)};
    open();
    QLineEdit* editor = edit(0, 0);
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "K1ZZ");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(w->isVisible()) << "Return in a cell editor commits the edit, it does not print";
    ASSERT_TRUE(d().dragRow("ListAddress", 3, 0));
    ASSERT_EQ(w->ListAddress->cell(2, 0), "K2A");
    deleteRow(2);
    EXPECT_EQ(w->ListAddress->rowCount(), 3);
    d().click("Bevel", 7);
    // Queued from a look-up while the window is open: not listed, so not printed or removed.
    app.AddressToPrint.append(address("K5A"));

    // Return prints.
    const QString pdf = s.xdg.path("addresses.pdf");
    s.notifier.pageLayouts.push_back(letter());
    s.notifier.printFiles.push_back(pdf);
    s.notifier.answers.push_back(0);
    d().key("ListAddress", Qt::Key_Return);
    ASSERT_EQ(s.notifier.questions.size(), 1u);
    EXPECT_EQ(s.notifier.questions[0].text, "Was the print out successful?");
    EXPECT_EQ(s.notifier.questions[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_TRUE(s.notifier.messages.isEmpty());

    // Labels 7, 8 and 9 (the third row) in the list's order, with the edit, without the deleted row.
    EXPECT_EQ(pages(pdf), 1);
    const LabelPrinter::Geometry g;
    QStringList order;
    for (const Word& x : words(pdf))
        if (x.text.startsWith('K') && x.text.size() <= 4) {
            const int c = int(x.x0) / g.distHori, r = (int(x.y0) - g.top) / g.distVert;
            order << QStringLiteral("%1@%2").arg(x.text).arg(r * g.columns + c + 1);
        }
    EXPECT_EQ(order, (QStringList{"K4A@7", "K1ZZ@8", "K3A@9"}));

    ASSERT_TRUE(WindowDriver::waitUntil([this] { return w.isNull(); }));
    ASSERT_EQ(app.AddressToPrint.size(), 1);
    EXPECT_EQ(app.AddressToPrint[0].callsign, "K5A");
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    EXPECT_TRUE(p.root->Exists("WinPrintAddress"));
    EXPECT_TRUE(p.root->GetString("PrinterSettings").contains("Letter"));
}

TEST_F(AddressWindow, cancelledDialogsNoAndCancelKeepTheQueue) {
    app.AddressToPrint = {address("K1A"), address("K2A")};
    open();
    // Page setup cancelled: nothing else happens.
    d().click("PrintButton");
    EXPECT_EQ(s.notifier.pageSetups, 1);
    EXPECT_EQ(s.notifier.printDialogs, 0);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    EXPECT_TRUE(s.notifier.questions.empty());
    EXPECT_TRUE(w->printersettings.isEmpty());

    // Print dialog cancelled: beep and message, the new page setup kept.
    s.notifier.pageLayouts.push_back(letter());
    d().click("PrintButton");
    EXPECT_EQ(s.notifier.beeps, 1);
    EXPECT_EQ(s.notifier.messages, QStringList{"Can't open Printer!"});
    EXPECT_TRUE(s.notifier.questions.empty());
    EXPECT_TRUE(w->printersettings.contains("Letter"));

    // A printer that cannot be opened is no print either.
    print(s.xdg.path("no/such/folder/out.pdf"), -1);
    EXPECT_EQ(s.notifier.messages, QStringList{"Can't open Printer!"});
    EXPECT_TRUE(s.notifier.questions.empty());

    // Printed, answered No: list and queue stay.
    print(s.xdg.path("one.pdf"), 1);
    EXPECT_EQ(s.notifier.questions.size(), 1u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ListAddress->rowCount(), 2);
    EXPECT_EQ(app.AddressToPrint.size(), 2);

    // A removed row comes back at the next opening after Escape (Cancel).
    deleteRow(0);
    EXPECT_EQ(w->ListAddress->rowCount(), 1);
    d().key("ListAddress", Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return w.isNull(); }));
    EXPECT_EQ(app.AddressToPrint.size(), 2);
    {
        plist p(Paths::preferencesFile("TalvorOwn.plist"));
        EXPECT_TRUE(p.root->GetString("PrinterSettings").contains("Letter"));
    }
    open();
    EXPECT_EQ(w->ListAddress->rowCount(), 2);
    EXPECT_TRUE(w->printersettings.contains("Letter"));

    // Every row removed: both dialogs, the question, and Yes empties the queue.
    deleteRow(0);
    deleteRow(0);
    EXPECT_EQ(w->ListAddress->rowCount(), 0);
    print(s.xdg.path("empty.pdf"), 0);
    EXPECT_EQ(s.notifier.questions.size(), 1u);
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return w.isNull(); }));
    EXPECT_TRUE(app.AddressToPrint.isEmpty());
}
