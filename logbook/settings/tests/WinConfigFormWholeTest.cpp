// The settings window's whole form: the later build steps' controls, the fifteen control arrays,
// typed input and the window's own buttons.
#include "logbook/settings/tests/WinConfigFormHost.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/settings/WinConfig_Arrays.h"
#include "testing/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Compares the built settings form with its design tables, then operates it as a user would. The
// design rows give each control's name, index, kind, parent, place and tab order, and the tests
// look the live widget up by name and index to compare the two. The host window owns the controls
// and arrays, while the driver reads their texts and types into them. Each test gets a fresh
// window and driver, so handlers, texts and slider positions set in one test don't reach the next.
// Tests that type or close the window show it first and wait until it is exposed.
class WinConfigFormWhole : public ::testing::Test {
protected:
    WinConfigFormHost w;
    // Holds a pointer to w, so it must stay declared after it: members are built in order and
    // destroyed in reverse.
    WindowDriver drive{&w};
};

} // namespace

// All 510 controls, each once, on its page, in its parent, at its window place with its tab order.
TEST_F(WinConfigFormWhole, TheWalkFindsEveryPageItsControls) {
    ASSERT_TRUE(w.formProblems().isEmpty()) << w.formProblems().join('\n').toStdString();
    const std::map<int, int> expected{
        {-1, 3},  {int(Page::General), 32},   {int(Page::LotwEqsl), 50}, {int(Page::QslRig), 12},
        {int(Page::Trx1), 65}, {int(Page::Trx2), 63}, {int(Page::QrgsModes), 7}, {int(Page::DxCluster), 55},
        {int(Page::DxAlerts), 32}, {int(Page::MapsQrz), 39}, {int(Page::CW), 52}, {int(Page::Digi), 92},
        {int(Page::ClubLog), 8}};
    // Tables and pages are cut differently, so both are counted. The 70 rows of winConfigFormQsl
    // are the 50, 12 and 8 of LotwEqsl, QslRig and ClubLog, and the 128 of winConfigFormTrx are 65
    // and 63. A control moved between two pages of one table changes only the page counts.
    const std::pair<std::span<const FormDesign> (*)(), size_t> tableSizes[] = {
        {&winConfigFormWindow, 3}, {&winConfigFormGeneral, 32}, {&winConfigFormQsl, 70},
        {&winConfigFormTrx, 128},  {&winConfigFormQrgs, 7},     {&winConfigFormCluster, 87},
        {&winConfigFormMaps, 39},  {&winConfigFormCW, 52},      {&winConfigFormDigi, 92}};
    for (const auto& [rows, size] : tableSizes)
        EXPECT_EQ(rows().size(), size);
    std::map<int, int> counted;
    std::set<QString> names;
    for (const FormDesign* d : WinConfigFrame::designRows()) {
        // Members of an array share the design name, so the index has to go into the name before
        // it can serve as a unique key.
        const QString name = FormBuilder::controlName(QString::fromUtf8(d->name), d->index);
        EXPECT_TRUE(names.insert(name).second) << name.toStdString() << " twice";
        auto* widget = w.control<QWidget>(QString::fromUtf8(d->name), d->index);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        EXPECT_TRUE(formKindFits(d->kind, widget)) << name.toStdString();
        ++counted[mainPage(w, widget)];
        EXPECT_EQ(windowRect(w, widget), d->rect) << name.toStdString();
        EXPECT_EQ(widget->property("tabIndex").toInt(), d->tab) << name.toStdString();
        if (!*d->parent) continue;
        const FormDesign* parent = w.designRow(QString::fromUtf8(d->parent));
        ASSERT_NE(parent, nullptr) << name.toStdString();
        // On a tab panel the page number is what counts, so panelPage is compared with the row's
        // page. For other parents the direct Qt parent must carry the design name.
        if (parent->kind == FormKind::TabPanel)
            EXPECT_EQ(panelPage(widget, w.control<FormTabPanel>(QString::fromUtf8(d->parent))), d->page)
                << name.toStdString();
        else
            EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(d->parent)) << name.toStdString();
        EXPECT_FALSE(drive.text(QString::fromUtf8(d->name), d->index).contains('{')) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 510u);
    // Comparing whole maps also catches a control that lands on a page with no entry in the
    // expected list.
    EXPECT_EQ(counted, expected);
}

// Each array has exactly its indexes, and any member's event reaches the array's one handler with
// its index.
TEST_F(WinConfigFormWhole, ArraysHaveTheirIndexesAndOneHandlerPerEvent) {
    ASSERT_EQ(winConfigArrays().size(), 15u);
    std::set<QString> built;
    for (const QString& name : w.arrayNames())
        built.insert(name);
    // The set folds repeated names together, so 15 here means 15 different arrays were built.
    EXPECT_EQ(built.size(), 15u);
    for (const WinConfigArray& a : winConfigArrays()) {
        const QString name = QString::fromLatin1(a.name);
        EXPECT_TRUE(built.count(name)) << a.name;
        EXPECT_EQ(w.array(name).indexes(), winConfigArrayIndexes(a)) << a.name;
        for (const auto& event : a.events) {
            if (!event) continue;
            QList<int> seen;
            ASSERT_TRUE(w.on(name, *event, [&](const FormEventArgs& e) {
                seen << e.index;
                return false;
            })) << a.name;
            for (int index : winConfigArrayIndexes(a)) {
                QObject* member = w.array(name).at(index);
                // toggle changes the box whatever its state, where setting a fixed state could
                // change nothing. The cast is unchecked and relies on arrays with an Action event
                // holding check boxes only.
                if (*event == FormEvent::Action) static_cast<QCheckBox*>(member)->toggle();
                if (*event == FormEvent::TextChange) {
                    // QLineEdit signals a change only when the text differs, so this counts on no
                    // field already holding "1".
                    if (auto* field = qobject_cast<QLineEdit*>(member)) field->setText(QStringLiteral("1"));
                    if (auto* area = qobject_cast<QTextEdit*>(member)) area->setPlainText(QStringLiteral("x"));
                }
                // An arrow key: the key event without a text change for the other handlers.
                if (*event == FormEvent::KeyDown) QTest::keyClick(static_cast<QWidget*>(member), Qt::Key_Left);
            }
            // One event per member, in index order: for indexes 1, 2, 3 a missed event gives a
            // shorter list, and a doubled one gives 1, 2, 2, 3. Both fail, as does a wrong index.
            EXPECT_EQ(seen, winConfigArrayIndexes(a)) << a.name;
        }
    }
    // Indexes may have gaps, which is why the loops above take them from winConfigArrayIndexes and
    // don't count up to a size.
    EXPECT_FALSE(w.array(QStringLiteral("StaticTxt")).contains(6));
    // Keys can't be derived from control names: the case differs (CheckDxCont, CheckDXCont_3), the
    // stem may differ (EditCW, CWText1), and the underscore is not a fixed part. An array without
    // stored values gives an empty key.
    EXPECT_EQ(winConfigArrayKey(*winConfigArray(QStringLiteral("CheckDxCont")), 3), QStringLiteral("CheckDXCont_3"));
    EXPECT_EQ(winConfigArrayKey(*winConfigArray(QStringLiteral("EditCW")), 1), QStringLiteral("CWText1"));
    EXPECT_EQ(winConfigArrayKey(*winConfigArray(QStringLiteral("EditPower")), 0), QStringLiteral("TX-Power_0"));
    EXPECT_TRUE(winConfigArrayKey(*winConfigArray(QStringLiteral("StaticMail")), 0).isEmpty());
}

// The transceiver pages: the rig list without its last row, the hidden poll sliders moving 100 a
// key, the mapping groups over each other; the limit pop-ups' days.
TEST_F(WinConfigFormWhole, TransceiverPagesAndLimitPopups) {
    auto* trx1 = w.control<QComboBox>(QStringLiteral("PopTRCVR"));
    auto* trx2 = w.control<QComboBox>(QStringLiteral("PopTRCVR2"));
    // Rows are compared from the top, so a row number means the same rig text in both lists.
    ASSERT_EQ(trx2->count(), 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(trx2->itemText(i), trx1->itemText(i));
    EXPECT_EQ(drive.items(QStringLiteral("PopupPort2")), QStringList());
    for (const char* name : {"SliderYaesuPollTime", "SliderYaesuPollTime2"}) {
        auto* slider = w.control<QSlider>(QString::fromLatin1(name));
        // The window is never shown in this test, so isVisible would be false for every control.
        // isHidden tells which were hidden themselves, and it must be read before show() clears
        // it.
        EXPECT_TRUE(slider->isHidden()) << name;
        EXPECT_EQ(slider->minimum(), 200);
        EXPECT_EQ(slider->maximum(), 5000);
        EXPECT_EQ(slider->value(), 1000);
        slider->show();
        QTest::keyClick(slider, Qt::Key_Right);
        EXPECT_EQ(slider->value(), 1100) << name;
        // The arrow and the page key both move 100: 1000 to 1100, then 1100 to 1200.
        QTest::keyClick(slider, Qt::Key_PageUp);
        EXPECT_EQ(slider->value(), 1200) << name;
    }
    EXPECT_EQ(drive.text(QStringLiteral("StaticYaesu")), QStringLiteral("1sec"));
    EXPECT_TRUE(w.control<QWidget>(QStringLiteral("StaticYaesu33"))->isHidden());
    // Design rectangles are in window coordinates, so groups can be compared without regard to
    // their parents.
    EXPECT_EQ(w.designRow(QStringLiteral("GroupDigiK31"))->rect.top() + 11,
              w.designRow(QStringLiteral("GroupDigiIcom1"))->rect.top());
    for (const char* hidden : {"PopRTTYData1", "PopRTTYFilter1", "PopPSKData2", "PopPSKFilter2", "PopRTTYDataK31",
                               "PopPSKDataK32", "GroupPorts1", "GroupPorts2", "PopMailAccount", "StaticIC1"})
        EXPECT_TRUE(w.control<QWidget>(QString::fromLatin1(hidden))->isHidden()) << hidden;
    // The array hands out a QObject. A valid "visible" property shows that it is a widget, as the
    // cast on the next line assumes.
    EXPECT_TRUE(w.array(QStringLiteral("StaticMail")).at(5)->property("visible").isValid());
    EXPECT_TRUE(static_cast<QWidget*>(w.array(QStringLiteral("StaticMail")).at(5))->isHidden());
    EXPECT_EQ(drive.items(QStringLiteral("TabSdrDx1")), QStringList());
    EXPECT_EQ(w.control<FormTabPanel>(QStringLiteral("TabSdrDx2"))->tabBar()->tabText(1), QStringLiteral("TCP"));

    const QStringList days{"No limit", "7 Days", "28 Days", "100 Days", "365 Days"};
    EXPECT_EQ(drive.items(QStringLiteral("PopManagerLimit")), days);
    EXPECT_EQ(drive.items(QStringLiteral("PopIotaLimit")), days);
    EXPECT_EQ(drive.items(QStringLiteral("ListQRG3")),
              (QStringList{"60m:\t5325\t5425", "4m:\t70000\t70500", "1.25m:\t220000\t225000", "2.2km:\t135\t138",
                           "630m:\t472\t479"}));
    auto* modes = w.control<FormList>(QStringLiteral("ListModes"));
    EXPECT_EQ(modes->rowCount(), 0);
    EXPECT_TRUE(modes->isCheckColumn(1));
    // A column of width 0 is still there for its data but can't be seen.
    EXPECT_EQ(modes->columnWidth(2), 0);
}

// Typed input keeps to the fields' masks and limits.
TEST_F(WinConfigFormWhole, TypedInputKeepsToMasksAndLimits) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.showPage(Page::QslRig);
    ASSERT_TRUE(drive.type(QStringLiteral("EditPower"), QStringLiteral("12a345678"), 0));
    // The letter is dropped before the limit of five counts: 12345678 is cut to 12345. Cutting
    // first would leave 12a34, and so only 1234.
    EXPECT_EQ(drive.text(QStringLiteral("EditPower"), 0), QStringLiteral("12345"));
    w.showPage(Page::Digi);
    ASSERT_TRUE(drive.type(QStringLiteral("EditFldPort"), QStringLiteral("7x362123")));
    EXPECT_EQ(drive.text(QStringLiteral("EditFldPort")), QStringLiteral("73621"));
    EXPECT_EQ(drive.text(QStringLiteral("EditFldHost")), QStringLiteral("localhost"));

    w.showPage(Page::CW);
    ASSERT_TRUE(drive.type(QStringLiteral("EditCW"), QString(110, QChar('q')), 1));
    // Typed letters are turned into capitals, and memory 1 takes 100 characters where the others
    // take 70.
    EXPECT_EQ(drive.text(QStringLiteral("EditCW"), 1), QString(100, QChar('Q')));
    ASSERT_TRUE(drive.type(QStringLiteral("EditCW"), QString(80, QChar('a')), 2));
    EXPECT_EQ(drive.text(QStringLiteral("EditCW"), 2), QString(70, QChar('A')));
    // A stored memory longer than the limit is shown whole.
    auto* cw3 = w.control<QLineEdit>(QStringLiteral("EditCW"), 3);
    // QLineEdit's own maxLength would cut this to 70 as well, so the limit must act on typing
    // alone.
    cw3->setText(QString(90, QChar('x')));
    EXPECT_EQ(cw3->text().size(), 90);

    // The path label keeps the whole path as its text whatever it shows.
    auto* path = w.control<FormLabel>(QStringLiteral("StaticFlDigiPath"));
    const QString file = QStringLiteral("/home/operator/.fldigi/logs/a-rather-long-folder-name/logbook.adif");
    path->setText(file);
    // Shortening belongs to the painting only; otherwise code reading the label back would get a
    // path with an ellipsis in it.
    EXPECT_EQ(path->text(), file);
    EXPECT_EQ(path->elideMode(), Qt::ElideMiddle);
}

// The CW memories and the sixteen macro pages, in loops.
TEST_F(WinConfigFormWhole, MemoryRowsAndMacroPages) {
    for (int n = 1; n <= 8; ++n) {
        // Rows are 22 high and 27 apart, so the eighth starts at 177 + 27 * 7 = 366.
        EXPECT_EQ(windowRect(w, w.control<QWidget>(QStringLiteral("EditCW"), n)), QRect(114, 177 + 27 * (n - 1), 560, 22));
        EXPECT_EQ(windowRect(w, w.control<QWidget>(QStringLiteral("EditCWBevel"), n)),
                  QRect(685, 177 + 27 * (n - 1), 80, 22));
        EXPECT_EQ(w.control<QLineEdit>(QStringLiteral("EditCW"), n)->property("formLimit").toInt(), n == 1 ? 100 : 70);
    }
    auto* rtty = w.control<FormTabPanel>(QStringLiteral("TabPanel4"));
    auto* psk = w.control<FormTabPanel>(QStringLiteral("TabPanel2"));
    ASSERT_EQ(rtty->pageCount(), 8);
    ASSERT_EQ(psk->pageCount(), 8);
    for (int n = 1; n <= 8; ++n) {
        for (const char* name : {"TextMcrRTTY", "EditRTTYBevel"})
            EXPECT_EQ(panelPage(w.control<QWidget>(QString::fromLatin1(name), n), rtty), n - 1) << name << n;
        for (const char* name : {"TextMcrPSK", "EditPSKBevel"})
            EXPECT_EQ(panelPage(w.control<QWidget>(QString::fromLatin1(name), n), psk), n - 1) << name << n;
        EXPECT_EQ(rtty->tabBar()->tabText(n - 1), QStringLiteral("Mcr %1").arg(n));
        const int area = w.designRow(QStringLiteral("TextMcrPSK"), n)->tab;
        const int bevel = w.designRow(QStringLiteral("EditPSKBevel"), n)->tab;
        // The PSK order is uneven: the text area comes before its bevel for macros 1 and 2 and
        // after it from 3 on. For RTTY it comes after in all eight.
        EXPECT_EQ(area < bevel, n <= 2) << n;
        EXPECT_GT(w.designRow(QStringLiteral("TextMcrRTTY"), n)->tab, w.designRow(QStringLiteral("EditRTTYBevel"), n)->tab);
        EXPECT_FALSE(w.control<QTextEdit>(QStringLiteral("TextMcrRTTY"), n)->acceptRichText());
    }
    EXPECT_EQ(windowRect(w, w.control<QWidget>(QStringLiteral("StaticText128"))), QRect(616, 295, 88, 20));
    EXPECT_EQ(windowRect(w, w.control<QWidget>(QStringLiteral("StaticText76"))), QRect(595, 338, 130, 52));
}

// Cancel is the window's cancel button and not a default one; it and Escape close the window.
// A stored index beyond a pop-up's rows shows none and is given back for saving.
TEST_F(WinConfigFormWhole, CancelEscapeAndStoredIndexes) {
    auto* cancel = w.control<QPushButton>(QStringLiteral("PushCancel"));
    EXPECT_EQ(w.cancelButton(), cancel);
    EXPECT_FALSE(cancel->isDefault());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    cancel->click();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return !w.isVisible(); }));
    // The window is a member of the fixture and is shown again here, so closing may only hide it,
    // not delete it.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.showPage(Page::Digi);
    w.control<QWidget>(QStringLiteral("EditFldHost"))->setFocus();
    // Escape goes to the focused field, not to the window, so the field has to let it through.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return !w.isVisible(); }));

    auto* qrz = w.control<QComboBox>(QStringLiteral("PopQRZ"));
    // Row 2 doesn't exist, so nothing is selected, yet 2 is still returned and saving won't
    // overwrite it with -1. Setting the valid 1 afterwards must replace the remembered 2.
    setPopupStoredIndex(qrz, 2);
    EXPECT_EQ(qrz->currentIndex(), -1);
    EXPECT_EQ(popupStoredIndex(qrz), 2);
    setPopupStoredIndex(qrz, 1);
    EXPECT_EQ(qrz->currentText(), QStringLiteral("Show info in window"));
    EXPECT_EQ(popupStoredIndex(qrz), 1);
}
