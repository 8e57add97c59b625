// The colour-scheme editor as the operator meets it: opened from the Window menu, swatches picked
// through the colour picker, Default, Reset, Cancel and Save, with a real settings file.
#include "logbook/settings/WinColors.h"

#include "logbook/settings/tests/SchemeWindowTest.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/KeyboardWalk.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

// Drives the editor through the application's menu and the recorded colour picker, and reads its
// sample text back line by line.
class WinColorsTest : public SchemeWindowTest {
protected:
    static QString prefsPath() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
    // Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one. The reference is valid until the editor closes.
    WinColors& open() {
        EXPECT_TRUE(app->menuAction(QStringLiteral("Colors"), -1));
        WinColors* c = WinColors::IfOpen();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // A press on a swatch with the picker answering `answer` (nothing: cancelled).
    void pick(WinColors& c, int index, std::optional<unsigned> answer) {
        // The answer has to be queued before the click, because the picker takes it while the
        // click is being handled.
        s.notifier.colours.push_back(answer);
        QTest::mouseClick(c.Rect[size_t(index)], Qt::LeftButton, {}, QPoint(50, 12));
    }
    static QColor lineColour(QTextEdit* e, int line) {
        // Lines count from 0, and the colour is that of the first fragment, so the line must not
        // be empty.
        QTextBlock b = e->document()->findBlockByNumber(line);
        return b.begin().fragment().charFormat().foreground().color();
    }
    // A line end after the last line would add an empty entry, so a count of 8 also proves that
    // there is none.
    static QStringList lines(QTextEdit* e) { return e->toPlainText().split(u'\n'); }
};

TEST_F(WinColorsTest, OpensOnceAtItsSizeFromTheSchemeInForce) {
    // The two list colours differ so that the crossing shows: swatch 8 holds LBColour2 and swatch
    // 9 LBColour1, while the editor's own LBColour1 takes swatch 8.
    app->LBColour1 = QColor(0x111111);
    app->LBColour2 = QColor(0x222222);
    // Black stands for "no colour of its own" with the spot colours; the sample and the status
    // cell are checked for it below.
    app->DXnotWkdDXCC = Qt::black;
    app->RectBorderWidth = 9; // hand-edited: shown as the widest row
    WinColors& c = open();
    EXPECT_EQ(c.windowTitle(), "User Interface Colours");
    EXPECT_EQ(c.centralWidget()->size(), QSize(901, 733));
    EXPECT_EQ(c.swatch(8), QColor(0x222222)) << "swatch 8 holds LBColour2";
    EXPECT_EQ(c.LBColour1, QColor(0x222222)) << "the first row takes swatch 8";
    EXPECT_EQ(c.LBColour2, QColor(0x111111));
    // The stored 9 is above the last row and is brought down to 6, in the pop-up and in the
    // preview frame alike.
    EXPECT_EQ(c.PopBorderRect->currentIndex(), 6);
    EXPECT_EQ(c.Rectangle1->borderWidth(), 6);
    EXPECT_EQ(c.PopBorderBox->currentIndex(), 2);
    // The labels are numbered from 1 to 31, so slot 0 stays null and loops over the array must
    // start at 1.
    EXPECT_EQ(c.StaticText1[0], nullptr);
    for (int i = 1; i <= 31; ++i)
        ASSERT_NE(c.StaticText1[size_t(i)], nullptr) << i;
    EXPECT_EQ(c.PopLoad->currentText(), "Load Scheme");
    // Eight lines, the last without a line end; black takes the cluster text colour.
    const QStringList sample = lines(c.TextCluster);
    ASSERT_EQ(sample.size(), 8);
    EXPECT_EQ(sample.last(), "Alert Station");
    EXPECT_EQ(lineColour(c.TextCluster, 1), app->ClusterTextColour);
    EXPECT_EQ(lineColour(c.TextCluster, 2), app->DXnotCfdDXCC);
    // An invalid background means that the cell has none of its own, which is not the same as a
    // black one.
    EXPECT_FALSE(c.Listbox1->topLevelItem(0)->data(2, Qt::BackgroundRole).isValid());
    EXPECT_EQ(c.Listbox1->topLevelItem(1)->background(2).color(), app->DXnotCfdDXCC);

    // The menu item again brings the same window with its edits.
    pick(c, 5, 0x0A0B0C);
    // Hidden, not closed: closing would end this editor, and the menu would then open a new one
    // without the edit.
    c.hide();
    EXPECT_EQ(&open(), &c);
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.swatch(5), QColor(0x0A0B0C));
}

// A pick of #123456 on each swatch changes the swatch and its own part of the preview only.
TEST_F(WinColorsTest, EachSwatchRecoloursOnlyItsOwnPartOfThePreview) {
    WinColors& c = open();
    QWidget* content = c.centralWidget();
    for (int index = 0; index < WinColors::kSwatches; ++index) {
        SCOPED_TRACE(index);
        // Each round starts from the default scheme, so the pick of the round before cannot show
        // up in this one.
        c.PushDefault_Action();
        // White first, so that the pick is a visible change whatever the default of the swatch is.
        // SetAllColours then carries it to the preview before the first picture is taken.
        c.setSwatch(index, QColor(0xFFFFFF));
        c.SetAllColours();
        QCoreApplication::processEvents();
        const QImage before = content->grab().toImage();
        // The HTML holds the text colours, so comparing it shows whether the sample was written
        // anew, which pixels alone cannot tell.
        const QString sampleBefore = c.TextCluster->toHtml();
        pick(c, index, 0x123456);
        EXPECT_EQ(c.swatch(index), QColor(0x123456));
        QCoreApplication::processEvents();
        const QImage after = content->grab().toImage();
        // Where pixels may change: the swatch and the controls of its slot.
        QList<QWidget*> allowed{c.Rect[size_t(index)]};
        // Allowing the whole content switches the check for stray pixels off for that swatch; it
        // then only has to change something. The other slots list their controls one by one, and
        // 22 may change nothing but the swatch itself.
        switch (index) {
        case 0: allowed = {content}; break;
        case 1: case 12: for (QLineEdit* e : c.EditRect) allowed << e; break;
        case 2: case 3: case 4: allowed = {content}; break; // the frame holds the labels and fields
        case 5: case 6: case 7: allowed = {content}; break;
        case 8: case 9: allowed << c.Listbox1; break;
        case 10: case 18: allowed << c.TextCluster; break;
        case 11: allowed << c.RectHTML << c.StaticText1[13]; break;
        case 13: for (QLabel* l : c.StaticRect) allowed << l; break;
        case 14: allowed << c.StaticRow1 << c.StaticRow11; break;
        case 15: allowed << c.StaticRow2; break;
        case 16: allowed << c.StaticRow3; break;
        case 17: allowed << c.StaticRow4; break;
        case 19: for (int i = 1; i <= 24; ++i) allowed << c.StaticText1[size_t(i)]; break;
        case 20: allowed << c.StaticLogging; break;
        case 21: allowed << c.StaticSearch; break;
        case 22: break;
        // Swatches from 23 on are the spot colours, which show both in the list and in the sample
        // text.
        default: allowed << c.Listbox1 << c.TextCluster; break;
        }
        QRegion region;
        // Controls may be nested, so their rectangles are mapped to the content widget, whose
        // coordinates the pictures use.
        for (QWidget* a : allowed)
            region += a == content ? content->rect() : QRect(a->mapTo(content, QPoint(0, 0)), a->size());
        int outside = 0, changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    if (!region.contains(QPoint(x, y))) ++outside;
                }
        // The swatch itself lies in the picture, so at least its own pixels must differ.
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0);
        // Swatch 10 is not in this set although it may change pixels of the sample: it recolours
        // the area and leaves the text as it was.
        const bool rebuilt = index == 18 || index >= 23;
        EXPECT_EQ(c.TextCluster->toHtml() != sampleBefore, rebuilt);
        if (rebuilt) {
            EXPECT_EQ(lines(c.TextCluster).size(), 8);
        }
    }
}

// Tab reaches every swatch, in their order, with the designed controls in theirs; the swatch that
// has the focus shows it on its frame, and Space or Return opens the picker as a press does.
TEST_F(WinColorsTest, TheKeyboardReachesEverySwatchAndPicksItsColour) {
    WinColors& c = open();
    c.show();
    // Qt gives the keyboard focus only to widgets of the active window, so the window is activated
    // and waited for first.
    QApplication::setActiveWindow(&c);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    // Gives the walk a known starting point.
    c.Listbox1->setFocus();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return c.Listbox1->hasFocus(); }));
    QStringList swatches;
    for (int i = 0; i < WinColors::kSwatches; ++i)
        swatches << QStringLiteral("Rect(%1)").arg(i);
    const QStringList round = KeyboardWalk::round();
    // The swatches stand in one run by index, between PushSaveAs and PopLoad; a control added to
    // the window has to be added to this order.
    EXPECT_EQ(round.join(' ').toStdString(),
              "EditRect(3) EditRect(2) EditRect(1) EditRect(0) PushSave TextCluster PushDefault PushSaveAs " +
                  swatches.join(' ').toStdString() + " PopLoad PushReset PopBorderRect PopBorderBox PushButton1");

    FramedPanel* five = c.Rect[5];
    const QColor frame = five->topLeftColour(), frameBelow = five->bottomRightColour();
    ASSERT_TRUE(KeyboardWalk::tabTo(five));
    const QColor mark = five->palette().color(QPalette::Active, QPalette::Highlight);
    // With a mark equal to the normal frame colour the checks below would pass without any mark
    // being drawn.
    ASSERT_NE(mark, frame);
    EXPECT_EQ(five->topLeftColour(), mark);
    EXPECT_EQ(five->bottomRightColour(), mark);
    s.notifier.colours.push_back(0x123456u);
    QTest::keyClick(five, Qt::Key_Space);
    EXPECT_EQ(s.notifier.dialogs, QStringList{"Select Colour"});
    EXPECT_EQ(c.swatch(5), QColor(0x123456));

    QTest::keyClick(five, Qt::Key_Tab);
    ASSERT_TRUE(c.Rect[6]->hasFocus());
    // Both edges had taken the mark, so both must get their own former colours back, which need
    // not be equal.
    EXPECT_EQ(five->topLeftColour(), frame) << "the focus mark stays after the focus left";
    EXPECT_EQ(five->bottomRightColour(), frameBelow);
    const QColor six = c.swatch(6);
    // An empty answer cancels the picker. The second entry in dialogs proves that Return did open
    // it, and the unchanged swatch that the cancel was respected.
    s.notifier.colours.push_back(std::nullopt);
    QTest::keyClick(c.Rect[6], Qt::Key_Return);
    EXPECT_EQ(s.notifier.dialogs.size(), 2);
    EXPECT_EQ(c.swatch(6), six);
}

TEST_F(WinColorsTest, ACancelledPickerChangesNothingAndBlackMeansNoSpotColour) {
    WinColors& c = open();
    const QImage before = c.centralWidget()->grab().toImage();
    pick(c, 23, std::nullopt);
    EXPECT_EQ(s.notifier.dialogs, QStringList{"Select Colour"});
    // The picker starts from the swatch's present colour, here the default of swatch 23.
    EXPECT_EQ(s.notifier.pickerStarts, std::vector<unsigned>{0xFF0A0A});
    EXPECT_EQ(c.centralWidget()->grab().toImage(), before);

    // Changed after the editor opened: the sample must take the text colour from app at the moment
    // it is rebuilt, not from a copy made on opening.
    app->ClusterTextColour = QColor(0x336699);
    pick(c, 23, 0x000000);
    EXPECT_FALSE(c.Listbox1->topLevelItem(0)->data(2, Qt::BackgroundRole).isValid())
        << "the status cell keeps its row colour";
    EXPECT_EQ(lineColour(c.TextCluster, 1), QColor(0x336699));
}

TEST_F(WinColorsTest, DefaultThenSaveWritesTheThirtyTwoKeysAndTheWindowsThatAreOpen) {
    {
        plist p(prefsPath());
        p.root->SetString("Other", "kept");
        // Of this stored record only the position may count. The editor keeps its fixed size of
        // 901 by 733 instead of 300 by 200, and writes 901 back on closing.
        p.root->child("WinColours")->child("WindowPos")->SetInteger("left", 200);
        p.root->child("WinColours")->child("WindowPos")->SetInteger("top", 120);
        p.root->child("WinColours")->child("WindowPos")->SetInteger("width", 300);
        p.root->child("WinColours")->child("WindowPos")->SetInteger("height", 200);
        p.Save();
    }
    // A colour that no default uses, so the values found in the file later can only come from
    // Default and the one pick. Rows without a colour member are the border widths.
    for (const App::ColourKey& k : App::colourScheme())
        if (k.colour) (*app).*k.colour = QColor(0x010203);
    app->RectBorderWidth = app->InfoBoxBorderWidth = 4;
    WinColors& c = open();
    EXPECT_EQ(c.pos(), QPoint(200, 120));
    EXPECT_EQ(c.centralWidget()->size(), QSize(901, 733));
    ASSERT_TRUE(WindowDriver(&c).click("PushDefault"));
    // The two ends of the range, 6 and 0, both unlike the 4 set above; they are chosen after
    // Default, which would reset them.
    c.PopBorderRect->setCurrentIndex(6);
    c.PopBorderBox->setCurrentIndex(0);
    pick(c, 0, 0x0A0B0C);
    ASSERT_TRUE(WindowDriver(&c).click("PushSave"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinColors::IfOpen() == nullptr; }));
    EXPECT_TRUE(WinTerminal::Open().isEmpty()) << "no cluster window is opened";
    EXPECT_EQ(WinTNC::IfOpen(), nullptr);
    EXPECT_EQ(app->WinBGColour, QColor(0x0A0B0C));
    EXPECT_EQ(app->RectBorderWidth, 6);
    EXPECT_EQ(app->InfoBoxBorderWidth, 0);
    // Save must reach the open main window too, not only the fields of app.
    auto* rect2 = MainWindowKit::Control<FramedPanel>(*w, QStringLiteral("Rect"), 2);
    ASSERT_NE(rect2, nullptr);
    EXPECT_EQ(rect2->borderWidth(), 6);
    EXPECT_EQ(MainWindowKit::Control<FramedPanel>(*w, QStringLiteral("Rect"), 0)->borderWidth(), 0);

    // Every key from the table, the widths as integers; read back by plistutil too.
    QProcess tool;
    // A second reader, independent of the plist class, so an error made alike in writing and
    // reading would still be seen. The test needs plistutil on the machine.
    tool.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), prefsPath(), QStringLiteral("-f"), QStringLiteral("xml")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    const QString xml = QString::fromUtf8(tool.readAllStandardOutput());
    plist p(prefsPath());
    int keys = 0;
    for (const App::ColourKey& k : App::colourScheme()) {
        const QString key = QString::fromLatin1(k.key);
        ASSERT_TRUE(p.root->Exists(key)) << k.key;
        EXPECT_TRUE(xml.contains("<key>" + key + "</key>")) << k.key;
        ++keys;
        // Widths are counted among the 32 keys but hold integers, so the comparison of hex text
        // does not apply to them.
        if (k.width) continue;
        // Colours are stored as six upper-case hex digits with leading zeros: 0x0A0B0C becomes
        // 0A0B0C, not A0B0C.
        const QString want = k.swatch == 0 ? QStringLiteral("0A0B0C")
                                           : QStringLiteral("%1").arg(k.defaultRgb, 6, 16, QChar('0')).toUpper();
        EXPECT_EQ(p.root->GetString(key, ""), want) << k.key;
    }
    EXPECT_EQ(keys, 32);
    EXPECT_TRUE(xml.contains("<key>RectBorderWidth</key>\n\t<integer>6</integer>")) << xml.toStdString();
    EXPECT_EQ(p.root->GetString("Other", ""), "kept");
    EXPECT_EQ(p.root->child("WinColours")->child("WindowPos")->GetInteger("width", 0), 901);

    // After a restart each colour is back on its swatch.
    for (const App::ColourKey& k : App::colourScheme())
        if (k.colour) (*app).*k.colour = Qt::black;
    // All colours were blackened just before, so whatever the editor shows now was read from the
    // file.
    app->Event_Open();
    WinColors& again = open();
    EXPECT_EQ(again.swatch(0), QColor(0x0A0B0C));
    // The defaults of swatches 8 and 9 differ, so a crossing of the two list colours on the way to
    // the file and back would show.
    EXPECT_EQ(again.swatch(8), QColor(0xF0F0F0));
    EXPECT_EQ(again.swatch(9), QColor(0xCEDCB9));
    EXPECT_EQ(again.PopBorderRect->currentIndex(), 6);
}

TEST_F(WinColorsTest, SaveHandsTheSpotColoursToTheFirstTerminalOnly) {
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log"))).has_value());
    WinTerminal* first = WinTerminal::OpenDefault();
    WinTerminal* second = WinTerminal::OpenNew();
    ASSERT_NE(second, nullptr);
    // Read before the save, as the second terminal must come out of it unchanged.
    const QColor old = second->red;
    WinColors& c = open();
    pick(c, 23, 0x123456);
    c.PushSave_Action();
    EXPECT_EQ(first->red, QColor(0x123456));
    EXPECT_EQ(second->red, old);
}

TEST_F(WinColorsTest, CancelDefaultAndResetLeaveTheSchemeInForce) {
    // Differs from the default 0xF3FFE7, so Default and Reset can be told apart by swatch 0.
    app->WinBGColour = QColor(0x445566);
    WinColors& c = open();
    ASSERT_TRUE(WindowDriver(&c).click("PushDefault"));
    EXPECT_EQ(c.swatch(0), QColor(0xF3FFE7));
    EXPECT_EQ(lines(c.TextCluster).size(), 8);
    ASSERT_TRUE(WindowDriver(&c).click("PushReset"));
    EXPECT_EQ(c.swatch(0), QColor(0x445566));
    // Pressed again so that there is an unsaved change for Cancel to drop.
    ASSERT_TRUE(WindowDriver(&c).click("PushDefault"));
    EXPECT_TRUE(c.menuAction(QStringLiteral("WindowResetPosition"), -1));
    EXPECT_EQ(c.pos(), QPoint(20, 50));
    // Escape presses Cancel: the scheme in force stays, the record is written.
    QTest::keyClick(c.PushSave, Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinColors::IfOpen() == nullptr; }));
    EXPECT_EQ(app->WinBGColour, QColor(0x445566));
    plist p(prefsPath());
    // Cancel writes the window's record, with the top of 50 from the position reset, but no colour
    // key.
    EXPECT_FALSE(p.root->Exists("WinBGColour"));
    EXPECT_EQ(p.root->child("WinColours")->child("WindowPos")->GetInteger("top", 0), 50);
}

TEST_F(WinColorsTest, ASettingsFileThatCannotBeWrittenIsToldOnce) {
    // A folder in the settings file's place: no save can open it (also when run as root).
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    WinColors& c = open();
    pick(c, 0, 0x0A0B0C);
    c.PushSave_Action();
    // ASSERT, because the next line reads entry 0 and must not run on an empty list.
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].startsWith("The colour scheme could not be saved"));
    // A failed write does not undo the change: the scheme is already taken over by app.
    EXPECT_EQ(app->WinBGColour, QColor(0x0A0B0C)) << "in force for this run";
}

} // namespace

namespace {

// Writes one colour under every colour key. A null mark leaves the mark out altogether, and
// without spots the keys from swatch 23 on are missing. The widths are never written, so loading
// such a file gives them their defaults.
void writeScheme(const QString& file, const QString& mark, bool spots, unsigned colour) {
    plist p(file);
    if (!mark.isNull()) p.root->SetString("Talvor", mark);
    for (const App::ColourKey& k : App::colourScheme()) {
        if (!k.colour) continue;
        if (!spots && k.swatch >= 23) continue;
        p.root->SetColor(QString::fromLatin1(k.key), QColor::fromRgb(QRgb(colour)));
    }
    p.Save();
}

TEST_F(WinColorsTest, SchemeFilesOfTheColoursFolderAreOfferedAndLoad) {
    const QDir folder(WinColors::coloursFolder());
    {
        WinColors& c = open();
        EXPECT_EQ(c.PopLoad->count(), 1) << "no Colours folder: the title row only";
        EXPECT_FALSE(QFileInfo::exists(folder.path())) << "the editor never creates the folder";
        c.close();
    }
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Of these files only those marked 2009 may be offered. The others cover a different year,
    // another kind of file, a missing mark, a subfolder, a hidden file and plain text that merely
    // contains the words.
    writeScheme(folder.filePath("nospots"), "2009", false, 0x112233);
    writeScheme(folder.filePath("v2010"), "2010", true, 0x445566);
    writeScheme(folder.filePath("label"), "LabelFormat", true, 0x445566);
    writeScheme(folder.filePath("prefs copy"), QString(), true, 0x445566);
    writeScheme(folder.filePath("binary.xml"), "2009", true, 0x778899);
    ASSERT_TRUE(QDir().mkpath(folder.filePath("sub")));
    {
        QFile hidden(folder.filePath(".metadata"));
        ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
        // The length is given because the data begins with a zero byte, which would end a C string
        // at once.
        hidden.write(QByteArray("\x00\x01junk", 6));
        QFile text(folder.filePath("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Talvor 2009\n");
    }
    QProcess tool;
    // Turns the XML file into a binary property list and removes the XML one, so the editor has to
    // read that form as well.
    tool.start(QStringLiteral("plistutil"), {"-i", folder.filePath("binary.xml"), "-o", folder.filePath("binary"),
                                             "-f", "bin"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    QFile::remove(folder.filePath("binary.xml"));

    // Save as into the folder: the working scheme, both widths, and the mark.
    WinColors& c = open();
    // Gives every swatch a grey of its own, so a swapped pair would show after loading: swatch 0
    // gets 0x010101, swatch 8 gets 9 times that, 0x090909.
    for (int i = 0; i < WinColors::kSwatches; ++i)
        c.setSwatch(i, QColor::fromRgb(QRgb(0x010101u * unsigned(i + 1))));
    c.PopBorderRect->setCurrentIndex(5);
    c.PopBorderBox->setCurrentIndex(1);
    s.notifier.files.push_back(folder.filePath("mine"));
    ASSERT_TRUE(WindowDriver(&c).click("PushSaveAs"));
    EXPECT_EQ(app->LBColour2, QColor(0x090909)) << "swatch 8 is LBColour2";
    EXPECT_EQ(app->RectBorderWidth, 5) << "Save as makes the scheme the one in force";
    // The title row, nospots and binary; the file just saved joins the list only in the next
    // editor.
    EXPECT_EQ(c.PopLoad->count(), 1 + 2) << "the list is built when the editor opens";
    c.close();

    WinColors& again = open();
    QStringList offered;
    for (int row = 1; row < again.PopLoad->count(); ++row)
        offered << again.PopLoad->itemText(row);
    // Sorted, so the test does not depend on the order of the rows.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"binary", "mine", "nospots"}));
    // Clears the scheme in force out of the editor, so the colours checked next must come from the
    // loaded file.
    again.PushDefault_Action();
    ASSERT_TRUE(WindowDriver(&again).select("PopLoad", "mine"));
    for (int i = 0; i < WinColors::kSwatches; ++i)
        EXPECT_EQ(again.swatch(i), QColor::fromRgb(QRgb(0x010101u * unsigned(i + 1)))) << i;
    EXPECT_EQ(again.PopBorderRect->currentIndex(), 5);
    EXPECT_EQ(again.Rectangle1->borderWidth(), 5);
    EXPECT_EQ(again.PopBorderBox->currentIndex(), 1);
    EXPECT_EQ(again.PopLoad->currentIndex(), 0) << "back on Load Scheme";

    ASSERT_TRUE(WindowDriver(&again).select("PopLoad", "nospots"));
    EXPECT_EQ(again.swatch(0), QColor(0x112233));
    // The file loaded before had left 24 times 0x010101, 0x181818, on this swatch. It must not
    // stay there when the key is missing, just as the border width goes from 5 back to 2.
    EXPECT_EQ(again.swatch(23), QColor(0xFF0A0A)) << "a missing key loads its default";
    EXPECT_EQ(again.PopBorderRect->currentIndex(), 2);
    ASSERT_TRUE(WindowDriver(&again).select("PopLoad", "binary"));
    EXPECT_EQ(again.swatch(29), QColor(0x778899));
    // Five scheme files, the one saved by the editor, .metadata and notes.txt make eight; the
    // subfolder is no file and does not count.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 8) << "reading leaves no work copies";
    plist mine(folder.filePath("mine"));
    EXPECT_EQ(mine.root->GetString("Talvor", ""), "2009");
}

TEST_F(WinColorsTest, SaveAsNeverOverwritesAFileThatIsNoPropertyList) {
    const QString file = s.xdg.path(QStringLiteral("notes.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my notes\n");
    }
    WinColors& c = open();
    s.notifier.files.push_back(file);
    // The chooser answers with a file that exists but is no property list: one message is shown
    // and its content stays as it was.
    c.PushSaveAs_Action();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "my notes\n");
    EXPECT_EQ(s.notifier.messages.size(), 1);
    // Cancelled: nothing written, nothing told, the scheme still copied.
    s.notifier.clear();
    c.setSwatch(0, QColor(0x0A0B0C));
    // No file name is queued this time, which the notifier takes as a cancelled chooser.
    c.PushSaveAs_Action();
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    EXPECT_EQ(app->WinBGColour, QColor(0x0A0B0C));
}

} // namespace

namespace {

// A file whose keys under the scheme's names hold other types (a dictionary, a Boolean, a date or
// elements of names no property list knows, on one line, empty or over lines, under the mark; a
// dictionary and a date under two colours, a string under a width): "Save as" over it writes the
// scheme, the file's other keys stay, and the editor then offers and loads it.
TEST_F(WinColorsTest, SaveAsOverKeysOfAnotherTypeWritesTheSchemeAndOffersIt) {
    const QDir folder(WinColors::coloursFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Each case puts a value other than the expected string under the mark. Saving has to replace
    // the whole element, however many lines it takes, without touching its neighbours.
    const struct {
        const char* file;
        const char* mark;
    } cases[] = {{"dict", "<dict>\n\t\t<key>a</key>\n\t\t<string>b</string>\n\t</dict>"},
                 {"boolean", "<true/>"},
                 {"date", "<date>2009-01-01T00:00:00Z</date>"},
                 {"unknown", "<scheme>2010</scheme>"},
                 {"unknown empty", "<mark/>"},
                 {"unknown over lines", "<scheme>\n\t\tone\n\t\ttwo\n\t</scheme>"}};
    for (const auto& k : cases) {
        QFile f(folder.filePath(k.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Besides the mark, two colours and a width have the wrong type, and Other stands in front
        // as the key that must survive.
        f.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>Other</key>\n\t<string>kept</string>\n"
                           "\t<key>Talvor</key>\n\t") +
                k.mark +
                "\n\t<key>WinBGColour</key>\n\t<dict/>\n"
                "\t<key>DXColour</key>\n\t<date>2001-01-01T00:00:00Z</date>\n"
                "\t<key>RectBorderWidth</key>\n\t<string>wide</string>\n"
                "</dict>\n</plist>\n");
    }
    WinColors& c = open();
    EXPECT_EQ(c.PopLoad->count(), 1) << "none of them is a scheme yet";
    // Multiples of 0x030303 by index + 1: swatch 0 gets 0x030303 and swatch 10 gets 11 times 3 =
    // 33, so 0x212121.
    for (int i = 0; i < WinColors::kSwatches; ++i)
        c.setSwatch(i, QColor::fromRgb(QRgb(0x030303u * unsigned(i + 1))));
    c.PopBorderRect->setCurrentIndex(4);
    for (const auto& k : cases) {
        // One queued name for each press. The editor stays open after "Save as", so the same
        // scheme goes into all six files.
        s.notifier.files.push_back(folder.filePath(k.file));
        ASSERT_TRUE(WindowDriver(&c).click("PushSaveAs"));
    }
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('\n').toStdString();
    c.close();

    WinColors& again = open();
    // The title row and the six files, each of which was refused before it was saved over.
    EXPECT_EQ(again.PopLoad->count(), 1 + int(std::size(cases)));
    for (const auto& k : cases) {
        plist p(folder.filePath(k.file));
        // The type is checked as well as the text, since the mark had been a dictionary, a
        // Boolean, a date or an unknown element.
        EXPECT_EQ(p.root->GetType("Talvor"), "string") << k.file;
        EXPECT_EQ(p.root->GetString("Talvor", ""), "2009") << k.file;
        EXPECT_EQ(p.root->GetString("Other", ""), "kept") << k.file;
        EXPECT_EQ(p.root->GetInteger("RectBorderWidth", 0), 4) << k.file;
        // Needed in each round: all six files hold the same scheme, so without Default a load that
        // did nothing would go unnoticed from the second file on.
        again.PushDefault_Action();
        ASSERT_TRUE(WindowDriver(&again).select("PopLoad", k.file));
        EXPECT_EQ(again.swatch(0), QColor(0x030303)) << k.file;
        EXPECT_EQ(again.swatch(10), QColor::fromRgb(0x212121)) << k.file;
        // The width had been the string "wide"; it now has to load as the integer 4.
        EXPECT_EQ(again.PopBorderRect->currentIndex(), 4) << k.file;
    }
}

} // namespace
