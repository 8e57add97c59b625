// The settings window's form, table by table: what the offscreen window shows, walked.
#include "logbook/settings/tests/WinConfigFormHost.h"

#include "common/records/DXCC.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "testing/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Builds the settings form in a plain host window and checks it against its design tables, then
// through typing, focus, painting and handlers. A control is found by its design name plus an
// array index, and key() spells the pair as the widget's object name: index -1 gives "PushSave",
// index 4 gives "CheckBand(4)". The first tests read the form without showing it; those that need
// focus, visibility or painted rows first show the window and wait until it is exposed. The design
// rows hold places in window coordinates, so nested controls are mapped to the window before they
// are compared.
QString key(const FormDesign& d) {
    return d.index < 0 ? QString::fromUtf8(d.name) : QStringLiteral("%1(%2)").arg(d.name).arg(d.index);
}

// GoogleTest makes a new fixture for each test, so typed text, bound handlers, added rows and list
// colours in one test do not reach the next.
class WinConfigFormPages : public ::testing::Test {
protected:
    // Must stay declared before the driver, which is given its address: members are built in this
    // order and destroyed in reverse.
    WinConfigFormHost w;
    WindowDriver drive{&w};
};

} // namespace

// Every control of each tab's design table: on that table's pages, in its parent, at its window
// place, with its kind and its caption resolved; none twice.
TEST_F(WinConfigFormPages, TheWalkFindsEachPageItsControls) {
    // Stops the test with the builder's own list of problems, since the comparisons below would
    // only repeat them in a less readable form.
    ASSERT_TRUE(w.formProblems().isEmpty()) << w.formProblems().join('\n').toStdString();
    struct Table {
        const char* name;
        // A function that returns the table's rows; it is called in the loop below.
        std::span<const FormDesign> (*rows)();
        // The number of rows expected on each main page. Key -1 stands for controls outside the
        // panel's pages, as mainPage() reports them.
        std::map<int, int> pages;
    };
    // When rows are added or removed in a design table, change its count here and the total at the
    // end. The counts add up to that total: 3 + 32 + 70 + 128 + 7 + 87 + 39 + 52 + 92 = 510.
    const Table tables[] = {
        {"window", &winConfigFormWindow, {{-1, 3}}},
        {"General", &winConfigFormGeneral, {{int(Page::General), 32}}},
        {"QSL", &winConfigFormQsl, {{int(Page::LotwEqsl), 50}, {int(Page::QslRig), 12}, {int(Page::ClubLog), 8}}},
        {"TRX", &winConfigFormTrx, {{int(Page::Trx1), 65}, {int(Page::Trx2), 63}}},
        {"QRGs", &winConfigFormQrgs, {{int(Page::QrgsModes), 7}}},
        {"cluster", &winConfigFormCluster, {{int(Page::DxCluster), 55}, {int(Page::DxAlerts), 32}}},
        {"maps", &winConfigFormMaps, {{int(Page::MapsQrz), 39}}},
        {"CW", &winConfigFormCW, {{int(Page::CW), 52}}},
        {"Digi", &winConfigFormDigi, {{int(Page::Digi), 92}}},
    };
    // Declared outside the loop, so a name used in two different tables is caught as well as one
    // repeated within a table.
    std::set<QString> names;
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        // Starts empty for each table, because a table is answerable only for its own pages.
        std::map<int, int> counted;
        for (const FormDesign& d : table.rows()) {
            const QString name = key(d);
            EXPECT_TRUE(names.insert(name).second) << name.toStdString() << " twice";
            // Asked for as QWidget, the common base, so that a control of the wrong class is still
            // found and is then reported by the kind check.
            auto* widget = w.control<QWidget>(QString::fromUtf8(d.name), d.index);
            // An assertion rather than an expectation, because the lines below dereference the
            // widget.
            ASSERT_NE(widget, nullptr) << name.toStdString();
            EXPECT_EQ(widget->objectName(), name);
            EXPECT_TRUE(formKindFits(d.kind, widget)) << name.toStdString();
            // The page comes from the widget's real chain of parents, not from the design row, so
            // a control built on the wrong page changes the count.
            const int page = mainPage(w, widget);
            ++counted[page];
            // An empty parent name skips the parent checks; such a row is still covered by its
            // page count and its place.
            if (*d.parent) {
                // A control in a group lies in the group on the group's page; one on the panel, on its page.
                const FormDesign* parent = w.designRow(QString::fromUtf8(d.parent));
                ASSERT_NE(parent, nullptr);
                // For a control in a group the page is taken from the group's row, not from the
                // control's own.
                if (parent->kind == FormKind::GroupBox) {
                    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(d.parent)) << name.toStdString();
                    EXPECT_EQ(page, parent->page) << name.toStdString();
                } else if (parent == w.designRow(QStringLiteral("TabPanel1"))) {
                    // The parent was recognised by comparing row addresses, so designRow() has to
                    // return the same row object on each call for one name.
                    EXPECT_EQ(page, d.page) << name.toStdString();
                } else if (parent->kind == FormKind::TabPanel) {
                    // A panel within a page (the SDR links): on the inner panel's own page.
                    EXPECT_EQ(panelPage(widget, w.control<FormTabPanel>(QString::fromUtf8(d.parent))), d.page)
                        << name.toStdString();
                } else {
                    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(d.parent)) << name.toStdString();
                }
            }
            // The design place is relative to the window even for a control inside a group, hence
            // the mapping through windowRect() instead of geometry().
            EXPECT_EQ(windowRect(w, widget), d.rect) << name.toStdString();
            EXPECT_EQ(widget->property("tabIndex").toInt(), d.tab) << name.toStdString();
            const QString caption = drive.text(QString::fromUtf8(d.name), d.index);
            // An opening brace left in the caption would be a text placeholder that was not
            // replaced.
            EXPECT_FALSE(caption.contains('{')) << name.toStdString() << ": " << caption.toStdString();
        }
        // Comparing whole maps checks both sides: a wrong count fails, and so does a control on a
        // page the table does not name, because it adds a key.
        EXPECT_EQ(counted, table.pages);
    }
    // Equals the sum of the page counts above only when no two rows share a name.
    EXPECT_EQ(names.size(), 510u);
}

// The rows whose design is odd, and a sample of captions, items and states.
TEST_F(WinConfigFormPages, OddPlacesItemsAndStates) {
    // Index -1 means a single control, 0 and above a member of a control array.
    struct Place {
        const char* name;
        int index;
        QRect rect;
    };
    for (const Place& p : {Place{"PopupBaud", -1, {541, 180, 115, 19}}, Place{"StaticText64", -1, {288, 79, 96, 20}},
                           Place{"CheckDxMarathonPerBandAnnounce", -1, {558, 333, 201, 20}},
                           Place{"StaticText58", -1, {73, 250, 446, 20}}, Place{"CheckBand", 0, {57, 302, 60, 14}},
                           Place{"StaticTxt", 4, {36, 371, 386, 20}}}) {
        auto* c = w.control<QWidget>(QString::fromLatin1(p.name), p.index);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(windowRect(w, c), p.rect) << p.name;
    }
    // The label over the spotter continents reaches past its group's right edge.
    auto* group = w.control<QGroupBox>(QStringLiteral("GroupBox7"));
    // QRect::right() is left + width - 1, so the label ends at 288 + 96 - 1 = 383. Both sides use
    // the same rule, which keeps the comparison exact.
    EXPECT_GT(windowRect(w, w.control<QWidget>(QStringLiteral("StaticText64"))).right(), windowRect(w, group).right());

    struct Caption {
        const char* name;
        int index;
        const char* text;
    };
    // The driver reads labels, buttons, groups and edit fields alike. The break in StaticText112
    // is a newline here, while the default text with the same words holds a carriage return.
    for (const Caption& c :
         {Caption{"PushSave", -1, "Save"}, Caption{"StaticText9", -1, "TRCVR:"}, Caption{"StaticText10", -1, "Force AFSK:"},
          Caption{"GroupBox14", -1, "eQSL"}, Caption{"GroupBox3", -1, "Telnet"}, Caption{"CheckNeverWkd", -1, "Never wkd   (call red)"},
          Caption{"StaticText112", -1, "Announce calls:\n(use * as joker)"}, Caption{"StaticTxt", 7, "Call distance:"},
          Caption{"CheckBand", 12, "70cm"}, Caption{"EditLotWLastQSL", -1, "2007-10-12 12:12:56"}, Caption{"EditOp", -1, "op"},
          Caption{"StaticDistance", -1, "1km"}, Caption{"Label2", -1, "Send commands after login:"}})
        EXPECT_EQ(drive.text(QString::fromLatin1(c.name), c.index), QString::fromUtf8(c.text)) << c.name;

    auto* trx = w.control<QComboBox>(QStringLiteral("PopTRCVR"));
    // The count is asserted first because itemText() returns an empty string for an index past the
    // end; 26 is the last of the 27 items.
    ASSERT_EQ(trx->count(), 27);
    EXPECT_EQ(trx->itemText(0), QStringLiteral("No TRX connected"));
    EXPECT_EQ(trx->itemText(14), QStringLiteral("Elecraft K2/K3"));
    EXPECT_EQ(trx->itemText(26), QStringLiteral("FT-100"));
    auto* utc = w.control<QComboBox>(QStringLiteral("PopupUTC"));
    EXPECT_EQ(utc->count(), 25);
    EXPECT_EQ(utc->currentText(), QStringLiteral("+1"));
    EXPECT_EQ(w.control<QComboBox>(QStringLiteral("PopupBaud"))->currentText(), QStringLiteral("9600"));
    // Index -1 means that no port is selected in a newly built form.
    EXPECT_EQ(w.control<QComboBox>(QStringLiteral("PopupPort"))->currentIndex(), -1);
    auto* tncBaud = w.control<QComboBox>(QStringLiteral("PopTNCBaud"));
    EXPECT_EQ(tncBaud->count(), 14);
    EXPECT_EQ(tncBaud->itemText(13), QStringLiteral("57600"));
    // The item's data holds a value apart from the caption, so code reading the data does not
    // depend on the language.
    EXPECT_EQ(w.control<QComboBox>(QStringLiteral("PopTNCPort"))->itemData(0).toString(), QStringLiteral("No TNC"));
    EXPECT_EQ(drive.items(QStringLiteral("PopSound")), (QStringList{"No aurals", "Sounds", "Voice"}));

    // States: disabled until their handlers enable them; design checks of the spot filter.
    for (const char* off : {"PushDeleteExCall", "PushDelete", "PushAddCall", "PushDeleteCall", "StaticText113", "EditEmail",
                            "SliderVolume", "StaticText110"})
        EXPECT_FALSE(w.control<QWidget>(QString::fromLatin1(off))->isEnabled()) << off;
    // Neighbouring members 4 and 5 differ in state, so an array index shifted by one would show
    // here.
    EXPECT_FALSE(w.control<QCheckBox>(QStringLiteral("CheckBand"), 4)->isChecked());
    EXPECT_TRUE(w.control<QCheckBox>(QStringLiteral("CheckBand"), 5)->isChecked());
    EXPECT_FALSE(w.control<QCheckBox>(QStringLiteral("CheckDxCont"), 0)->isChecked());
    EXPECT_TRUE(w.control<QCheckBox>(QStringLiteral("CheckCont"), 0)->isChecked());
    EXPECT_TRUE(w.control<QCheckBox>(QStringLiteral("CheckSpotExtraWindow"))->isChecked());
    auto* volume = w.control<QSlider>(QStringLiteral("SliderVolume"));
    EXPECT_EQ(volume->value(), 127);
    EXPECT_EQ(volume->maximum(), 255);
    EXPECT_EQ(volume->pageStep(), 20);
    // Without tracking, QSlider reports a new value when the handle is released, not at each step
    // of a drag.
    EXPECT_FALSE(volume->hasTracking());
    EXPECT_EQ(w.control<QLineEdit>(QStringLiteral("EditeQSLPassWord"))->echoMode(), QLineEdit::Password);
    // Only Save answers Return.
    EXPECT_TRUE(w.control<QPushButton>(QStringLiteral("PushSave"))->isDefault());
    EXPECT_FALSE(w.control<QPushButton>(QStringLiteral("PushSetCommand"))->isDefault());
    // pixelSize() is -1 for a font set in points, so this also shows that the size was given in
    // pixels and does not follow the screen's resolution.
    EXPECT_EQ(w.tabPanel()->tabBar()->font().pixelSize(), 10);
    EXPECT_EQ(w.control<QWidget>(QStringLiteral("StaticText20"))->font().pixelSize(), 12);
}

// The band-edge lists hold the program's default band plan; the rig list its fourteen rows.
TEST_F(WinConfigFormPages, ListsHoldTheDefaultBandPlanAndRigRows) {
    auto* qrg = w.control<FormList>(QStringLiteral("ListQRG"));
    ASSERT_EQ(qrg->rowCount(), 12);
    EXPECT_EQ(qrg->rowCells(0), (QStringList{"160m:", "1800", "1835", "1835", "2000"}));
    EXPECT_EQ(qrg->rowCells(9), (QStringList{"6m:", "50000", "50150", "51000", "54000"}));
    EXPECT_EQ(qrg->headerItem()->text(2), QStringLiteral("CW/RTTY"));
    // Column 0 holds the band's caption, so the numbers start at column 1. List row r matches plan
    // row r + 1: the "1800" in cell (0, 1) is compared with Defaultqrg[1][1].
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(qrg->cell(r, c).toDouble(), DXCC::Defaultqrg[r + 1][c]);
    auto* qrg2 = w.control<FormList>(QStringLiteral("ListQRG2"));
    ASSERT_EQ(qrg2->rowCount(), 7);
    EXPECT_EQ(qrg2->rowCells(0), (QStringList{"33cm:", "902", "928"}));
    EXPECT_EQ(qrg2->rowCells(6), (QStringList{"1.2cm:", "24000", "24250"}));
    auto* rig = w.control<FormList>(QStringLiteral("ListRig"));
    ASSERT_EQ(rig->rowCount(), 14);
    EXPECT_EQ(rig->rowCells(0), (QStringList{"Default:", ""}));
    EXPECT_EQ(rig->cell(13, 0), QStringLiteral("SAT:"));
    // The second column can be edited while the row's caption in the first cannot.
    EXPECT_TRUE(rig->isEditableColumn(1));
    EXPECT_FALSE(rig->isEditableColumn(0));
    auto* cluster = w.control<FormList>(QStringLiteral("ListCluster"));
    EXPECT_EQ(cluster->columnCount(), 5);
    EXPECT_EQ(cluster->widthSpec(), QStringLiteral("60,100,50,*,*"));
    // The second and third entries of the width spec, 100 and 50, are the pixel widths of columns
    // 1 and 2. The starred columns carry no number to compare.
    EXPECT_EQ(cluster->columnWidth(1), 100);
    EXPECT_EQ(cluster->columnWidth(2), 50);
    EXPECT_TRUE(cluster->isMaskedColumn(4));
    auto* calls = w.control<FormList>(QStringLiteral("ListCalls"));
    EXPECT_TRUE(calls->isHeaderHidden());
    EXPECT_EQ(calls->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(drive.items(QStringLiteral("ListExCalls")), QStringList());
}

// Tab walks the General page in the design's order: the UTC offset before the former-call group,
// the disabled Delete skipped, then the date format and auto UTC.
TEST_F(WinConfigFormPages, TabWalksTheGeneralPageInItsOrder) {
    w.show();
    // Keyboard focus needs a window that is really on screen, so the keys wait for exposure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The page has to be in front before setFocus(), since a hidden widget does not get the focus
    // at once.
    w.showPage(Page::General);
    auto* first = w.control<QWidget>(QStringLiteral("EditMyCall"));
    first->setFocus();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return first->hasFocus(); }));
    QStringList walked{first->objectName()};
    // Seven Tab presses after the starting field give the eight names below. Each key goes to the
    // widget that holds the focus at that moment, as the previous press has moved it.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, (QStringList{"EditMyCall", "EditOp", "EditLocator", "PopupUTC", "ListExCalls", "PushAddExCall",
                                   "PopDateFormat", "CheckAutoUTC"}));
}

// Typing is bounded by mask and limit; a text the program sets is shown whole.
TEST_F(WinConfigFormPages, TypedTextKeepsToMasksAndLimits) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.showPage(Page::General);
    ASSERT_TRUE(drive.type(QStringLiteral("EditMyCall"), QStringLiteral("q0xyz")));
    EXPECT_EQ(drive.text(QStringLiteral("EditMyCall")), QStringLiteral("Q0XYZ"));
    // Seventeen letters are entered and sixteen kept: the final q is dropped and the rest turned
    // to capitals.
    ASSERT_TRUE(drive.replace(QStringLiteral("EditMyCall"), QStringLiteral("abcdefghijklmnopq")));
    EXPECT_EQ(drive.text(QStringLiteral("EditMyCall")), QStringLiteral("ABCDEFGHIJKLMNOP"));

    auto* locator = w.control<QLineEdit>(QStringLiteral("EditLocator"));
    locator->setText(QStringLiteral("JO31NF12"));
    EXPECT_EQ(locator->text(), QStringLiteral("JO31NF12"));
    locator->setFocus();
    // Puts the cursor at the end with nothing selected; a selection would be replaced by the typed
    // x, and the limit would not be tested.
    locator->end(false);
    QTest::keyClicks(locator, QStringLiteral("x"));
    EXPECT_EQ(locator->text(), QStringLiteral("JO31NF12"));
    // A full field must still accept deletion, so the limit may refuse only keys that add text.
    QTest::keyClick(locator, Qt::Key_Backspace);
    EXPECT_EQ(locator->text(), QStringLiteral("JO31NF1"));

    w.showPage(Page::LotwEqsl);
    auto* comment = w.control<QTextEdit>(QStringLiteral("EditeQSLComment"));
    EXPECT_FALSE(comment->acceptRichText());
    comment->setFocus();
    // Of 245 typed characters 240 stay, while the 300 set by the program below are all kept.
    QTest::keyClicks(comment, QString(245, QChar('a')));
    EXPECT_EQ(comment->toPlainText().size(), 240);
    comment->setPlainText(QString(300, QChar('b')));
    EXPECT_EQ(comment->toPlainText().size(), 300);
}

// Handlers bind by (control, event) after the design values are set, so building runs none; a
// member of an array reaches the array's one handler with its index.
TEST_F(WinConfigFormPages, HandlersBindByControlAndEvent) {
    QList<int> bands;
    EXPECT_TRUE(w.on(QStringLiteral("CheckBand"), FormEvent::Action, [&](const FormEventArgs& a) {
        bands << a.index;
        return false;
    }));
    EXPECT_TRUE(bands.isEmpty());
    w.control<QCheckBox>(QStringLiteral("CheckBand"), 6)->click();
    // A change made by the program reaches the handler just as a click does. The box has to start
    // unchecked, because setting the state it already has signals no change.
    w.control<QCheckBox>(QStringLiteral("CheckBand"), 0)->setChecked(true);
    EXPECT_EQ(bands, (QList<int>{6, 0}));

    // Index 6 is absent from this array, so code that walks it must use the real indexes and not
    // count from 0 to the number of members.
    EXPECT_EQ(w.array(QStringLiteral("StaticTxt")).indexes(), (QList<int>{0, 1, 2, 3, 4, 5, 7, 8}));
    EXPECT_EQ(w.array(QStringLiteral("CheckBand")).count(), 13);

    int opened = 0;
    EXPECT_TRUE(w.on(QStringLiteral("ListQRG"), FormEvent::Open, [&](const FormEventArgs&) { return ++opened, false; }));
    // Unlike Action, an Open handler runs once as soon as it is bound, without waiting for the
    // window to be shown.
    EXPECT_EQ(opened, 1);

    // A heading handler that answers true keeps the rows in their order; without one the
    // former-call list sorts.
    auto* qrg = w.control<FormList>(QStringLiteral("ListQRG"));
    auto* excalls = w.control<FormList>(QStringLiteral("ListExCalls"));
    // Added in descending order of call, so the later check for DL1A in the first row passes only
    // if the list really sorted.
    excalls->addRow({"DL2B", "2001-01-01", "2002-01-01"});
    excalls->addRow({"DL1A", "2003-01-01", "2004-01-01"});
    w.on(QStringLiteral("ListQRG"), FormEvent::HeaderPressed, [](const FormEventArgs&) { return true; });
    // Emits the heading's own signal in place of a mouse click, so the window does not have to be
    // shown.
    emit qrg->header()->sectionClicked(1);
    emit excalls->header()->sectionClicked(0);
    EXPECT_EQ(qrg->cell(0, 0), QStringLiteral("160m:"));
    EXPECT_EQ(excalls->cell(0, 0), QStringLiteral("DL1A"));

    // Binding reports failure by returning false, both for an unknown control and, in the next
    // line, for a label that exists but has no Action event.
    EXPECT_FALSE(w.on(QStringLiteral("NoSuchControl"), FormEvent::Action, [](const FormEventArgs&) { return false; }));
    EXPECT_FALSE(w.on(QStringLiteral("StaticText20"), FormEvent::Action, [](const FormEventArgs&) { return false; }));
}

// The window grows; the panel, the buttons and the controls in the pages stay where they are.
TEST_F(WinConfigFormPages, ControlsStayPutWhenTheWindowGrows) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.resize(1200, 900);
    // Lets the resize and any layout work it causes finish before the places are measured.
    QApplication::processEvents();
    for (const char* name : {"PushSave", "TabPanel1", "StaticText25", "GroupBox6", "ListExCalls"}) {
        const FormDesign* d = w.designRow(QString::fromLatin1(name));
        EXPECT_EQ(windowRect(w, w.control<QWidget>(QString::fromLatin1(name))), d->rect) << name;
    }
}

// showPage turns the panel; Escape closes the window as its close box does.
TEST_F(WinConfigFormPages, PagesAndEscape) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.showPage(Page::DxCluster);
    EXPECT_EQ(w.tabPanel()->currentPage(), 6);
    EXPECT_EQ(w.currentPage(), Page::DxCluster);
    // isVisible() is true only when all parents are visible too, so it tells the front page's
    // controls from those of the pages behind.
    EXPECT_TRUE(w.control<QWidget>(QStringLiteral("ListCluster"))->isVisible());
    EXPECT_FALSE(w.control<QWidget>(QStringLiteral("EditMyCall"))->isVisible());
    // Escape is pressed while a pop-up in a page has the focus, to show that the key is routed to
    // Cancel from there and not just from the window itself.
    w.control<QWidget>(QStringLiteral("PopTNCBaud"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return !w.isVisible(); }));
}

// The rows are painted in the two list colours, even rows in the second.
TEST_F(WinConfigFormPages, ListRowsAlternateTheListColours) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.showPage(Page::QslRig);
    const QColor lb1(206, 220, 185), lb2(240, 240, 240);
    w.setListColours(lb1, lb2);
    auto* rig = w.control<FormList>(QStringLiteral("ListRig"));
    QApplication::processEvents();
    const QImage picture = rig->viewport()->grab().toImage();
    // Twenty pixels into the second column. In the first row that cell is empty, so the pixel
    // there shows the background and not a letter.
    const int x = rig->columnWidth(0) + 20;
    // The item's rectangle is in viewport coordinates, which match the grabbed picture because the
    // viewport itself was grabbed.
    EXPECT_EQ(QColor(picture.pixel(x, rig->visualItemRect(rig->topLevelItem(0)).center().y())), lb2);
    EXPECT_EQ(QColor(picture.pixel(x, rig->visualItemRect(rig->topLevelItem(1)).center().y())), lb1);
}
