/*
 * Holds the main window's form to a table of 141 controls, each row giving one control's class,
 * place, anchors, tab number, font size and design state. The first test compares the freshly made
 * window with the rows. The resize test works out from the same rows where each widget must stand
 * once the content has grown. Two more check the texts, lists, timers and ports the table has no
 * room for, and the search bar with the shorter log list above it. The last asks the menu bar
 * which items are available while this window is in front. The tests look controls up through
 * formControl(), so a row's name and index must match what that call knows.
 */
#include "common/ui/Anchoring.h"
#include "common/ui/InputMask.h"
#include "logbook/app/tests/WinMainTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// One row of the table below. The rows are plain aggregates, so the order of these fields is the
// order of the values in every row. The order of the rows matters too: the first test expects the
// widgets to be stacked in it.
struct ControlRef {
    const char* name;
    // -1 for a control that stands alone, otherwise its place in an array of that name. Rows
    // follow creation and not the index: Rect comes as 1, then 0, then 2.
    int index;
    // The class name isKind() tests for; a subclass of it passes as well.
    const char* kind;
    QRect rect; // design place in the window's content
    // The letters L, T, R and B with blanks between them. follow() only asks which letters occur,
    // but the first test compares the whole text with the widget's "anchors" property, so their
    // order counts there.
    const char* anchors;
    // -1 marks a control that is no widget, such as a timer, socket or serial port. Its rectangle
    // and anchors are empty and the geometry checks pass over it. The other numbers need not be
    // unique: several rows have 0 and three have 57.
    int tab;
    int points; // 0: no text
    // The state in the new window, before the search bar or a satellite choice has shown anything
    // more.
    bool visible;
    bool enabled;
};

// Every control instance of the main window in creation order, as designed.
// clang-format off
const ControlRef kControls[] = {
    {"ListLog", -1, "QTableView", {10, 274, 1004, 293}, "L T R B", 1, 12, true, true},
    {"RectLogSearch", -1, "FramedPanel", {10, 521, 1004, 45}, "L R B", 0, 0, false, true},
    {"StaticSearchText", 2, "QLabel", {192, 547, 80, 20}, "L B", 0, 12, false, true},
    {"EditLogCall", -1, "QLineEdit", {192, 530, 80, 20}, "L B", 1, 12, false, true},
    {"StaticSearchText", 1, "QLabel", {117, 547, 70, 20}, "L B", 2, 12, false, true},
    {"PopLogYear", -1, "QComboBox", {117, 530, 70, 20}, "L B", 3, 12, false, true},
    {"StaticSearchText", 0, "QLabel", {12, 547, 100, 20}, "L B", 4, 12, false, true},
    {"PopLogMonth", -1, "QComboBox", {12, 530, 100, 20}, "L B", 5, 12, false, true},
    {"PushShowFullLog", -1, "QPushButton", {929, 530, 80, 20}, "R B", 6, 12, false, true},
    {"StaticSearchText", 8, "QLabel", {843, 547, 80, 20}, "R B", 7, 12, false, true},
    {"PopLogSort", -1, "QComboBox", {843, 530, 80, 20}, "R B", 8, 12, false, true},
    {"StaticSearchText", 7, "QLabel", {707, 547, 136, 20}, "L R B", 9, 12, false, true},
    {"EditLogNote", -1, "QLineEdit", {714, 530, 122, 20}, "L R B", 10, 12, false, true},
    {"StaticSearchText", 6, "QLabel", {510, 547, 80, 20}, "L B", 11, 12, false, true},
    {"PopLogDXCC", -1, "QComboBox", {510, 530, 80, 20}, "L B", 12, 12, false, true},
    {"StaticSearchText", 5, "QLabel", {438, 547, 68, 20}, "L B", 13, 12, false, true},
    {"PopLogCnt", -1, "QComboBox", {443, 530, 60, 20}, "L B", 14, 12, false, true},
    {"StaticSearchText", 4, "QLabel", {356, 547, 80, 20}, "L B", 15, 12, false, true},
    {"PopLogMode", -1, "QComboBox", {356, 530, 80, 20}, "L B", 16, 12, false, true},
    {"StaticSearchText", 3, "QLabel", {279, 547, 70, 20}, "L B", 17, 12, false, true},
    {"PopLogBand", -1, "QComboBox", {279, 530, 70, 20}, "L B", 18, 12, false, true},
    {"PopLogPower", -1, "QComboBox", {596, 530, 110, 20}, "L B", 19, 12, false, true},
    {"StaticSearchText", 9, "QLabel", {598, 547, 107, 20}, "L B", 20, 12, false, true},
    {"Rect", 1, "FramedPanel", {392, 148, 343, 110}, "L T", 2, 0, true, true},
    {"Sep", 1, "QFrame", {394, 199, 339, 3}, "L T", 0, 0, true, true},
    {"StaticStatCall", -1, "QLabel", {400, 231, 333, 16}, "L T", 4, 12, true, true},
    {"StaticCall", -1, "QLabel", {401, 156, 150, 16}, "L T", 5, 14, true, true},
    {"StaticText1", -1, "QLabel", {400, 211, 330, 16}, "L T", 6, 12, true, true},
    {"StaticQSOCounter", -1, "QLabel", {397, 177, 85, 16}, "L T", 7, 10, true, true},
    {"StaticCallModeInfo", -1, "QLabel", {696, 156, 36, 20}, "L T", 58, 19, true, true},
    {"StaticQSODistance", -1, "QLabel", {488, 177, 242, 16}, "L T", 59, 10, true, true},
    {"StaticLoTWUser", -1, "QLabel", {596, 156, 100, 16}, "L T", 60, 10, true, true},
    {"StaticData", -1, "QLabel", {554, 156, 36, 16}, "L T", 61, 10, true, true},
    {"Rect", 0, "FramedPanel", {10, 148, 343, 110}, "L T", 3, 0, true, true},
    {"Sep", 0, "QFrame", {12, 199, 339, 3}, "L T", 0, 0, true, true},
    {"StaticStatDXCC", -1, "QLabel", {17, 231, 333, 16}, "L T", 10, 12, true, true},
    {"StaticText3", -1, "QLabel", {17, 211, 330, 16}, "L T", 11, 12, true, true},
    {"StaticDXCCInfo1", -1, "QLabel", {17, 156, 291, 16}, "L T", 12, 14, true, true},
    {"StaticDXCCInfo2", -1, "QLabel", {17, 177, 330, 16}, "L T", 13, 10, true, true},
    {"StaticModeInfo", -1, "QLabel", {314, 156, 36, 20}, "L T", 57, 19, true, true},
    {"TimerClock", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"Rect", 2, "FramedPanel", {10, 5, 1004, 118}, "L T R", 5, 0, true, true},
    {"StaticTextNIL", 2, "QLabel", {460, 51, 15, 16}, "L T", 0, 12, true, true},
    {"StaticTextNIL", 1, "QLabel", {406, 51, 19, 16}, "L T", 3, 12, true, true},
    {"StaticTextNIL", 0, "QLabel", {282, 51, 31, 16}, "L T", 9, 12, true, true},
    {"PopupDate", -1, "QComboBox", {28, 51, 100, 16}, "L T", 16, 12, true, true},
    {"StaticTextNIL", 3, "QLabel", {487, 51, 20, 16}, "L T", 17, 12, true, true},
    {"StaticTextNIL", 5, "QLabel", {554, 51, 35, 16}, "L T", 18, 12, true, true},
    {"StaticTextNIL", 7, "QLabel", {665, 51, 35, 16}, "L T", 19, 12, true, true},
    {"StaticTextNIL", 8, "QLabel", {950, 51, 59, 16}, "T R", 20, 12, true, true},
    {"EditCall", -1, "QLineEdit", {145, 28, 112, 20}, "L T", 21, 12, true, true},
    {"EditDate", -1, "QLineEdit", {12, 28, 91, 20}, "L T", 22, 12, true, true},
    {"EditTime", -1, "QLineEdit", {104, 28, 40, 20}, "L T", 23, 12, true, true},
    {"EditQRG", -1, "QLineEdit", {258, 28, 74, 20}, "L T", 24, 12, true, true},
    {"EditMode", -1, "QLineEdit", {333, 28, 56, 20}, "L T", 25, 12, true, true},
    {"EditRSTTX", -1, "QLineEdit", {390, 28, 50, 20}, "L T", 26, 12, true, true},
    {"EditRSTRX", -1, "QLineEdit", {441, 28, 50, 20}, "L T", 27, 12, true, true},
    {"EditNote", -1, "QLineEdit", {646, 28, 299, 20}, "L T R", 28, 12, true, true},
    {"EditManager", -1, "QLineEdit", {946, 28, 65, 20}, "T R", 31, 12, true, true},
    {"EditState", -1, "QLineEdit", {547, 28, 48, 20}, "L T", 34, 12, true, true},
    {"EditQSL", -1, "QLineEdit", {492, 28, 17, 20}, "L T", 35, 12, true, true},
    {"EditLW", -1, "QLineEdit", {511, 28, 17, 20}, "L T", 36, 12, true, true},
    {"EditCQ", -1, "QLineEdit", {596, 28, 24, 20}, "L T", 39, 12, true, true},
    {"EditITU", -1, "QLineEdit", {621, 28, 24, 20}, "L T", 40, 12, true, true},
    {"PopupMode", -1, "QComboBox", {336, 51, 50, 16}, "L T", 41, 12, true, true},
    {"StaticTextNIL", 6, "QLabel", {600, 51, 19, 16}, "L T", 42, 12, true, true},
    {"StaticDateFormat", -1, "QLabel", {12, 13, 93, 14}, "L T", 43, 10, true, true},
    {"StaticTextNIL", 4, "QLabel", {507, 51, 25, 16}, "L T", 44, 12, true, true},
    {"StaticTextNIL", 9, "QLabel", {624, 51, 19, 16}, "L T", 45, 12, true, true},
    {"StaticTextNIL", 10, "QLabel", {107, 13, 40, 16}, "L T", 46, 10, true, true},
    {"StaticTextNIL", 11, "QLabel", {163, 51, 73, 16}, "L T", 47, 12, true, true},
    {"StaticTextNIL", 12, "QLabel", {292, 11, 35, 16}, "L T", 48, 10, true, true},
    {"StaticDastrel", -1, "QLabel", {844, 11, 100, 16}, "T R", 49, 10, true, true},
    {"StaticManager", -1, "QLabel", {947, 11, 67, 16}, "T R", 50, 10, true, true},
    {"EditLocator", -1, "QLineEdit", {951, 77, 60, 20}, "T R", 33, 12, true, true},
    {"EditeQSL", -1, "QLineEdit", {529, 28, 17, 20}, "L T", 37, 12, true, true},
    {"StaticTextNIL", 13, "QLabel", {960, 100, 47, 16}, "T R", 51, 12, true, true},
    {"StaticTextNIL", 14, "QLabel", {531, 51, 20, 16}, "L T", 57, 12, true, true},
    {"StaticTextNIL", 15, "QLabel", {870, 100, 45, 16}, "T R", 58, 12, true, true},
    {"EditIota", -1, "QLineEdit", {863, 77, 60, 20}, "R", 32, 12, true, true},
    {"PopSatName", -1, "QComboBox", {138, 77, 206, 16}, "L T", 60, 12, true, true},
    {"PopSatMode", -1, "QComboBox", {351, 77, 60, 16}, "L T", 61, 12, false, true},
    {"PopSatRxBand", -1, "QComboBox", {419, 77, 80, 16}, "L T", 62, 12, false, true},
    {"StaticTextNIL", 16, "QLabel", {432, 98, 50, 16}, "L T", 63, 12, false, true},
    {"StaticTextNIL", 17, "QLabel", {356, 100, 50, 16}, "L T", 64, 12, false, true},
    {"StaticIOTAInfo", -1, "QLabel", {767, 60, 94, 16}, "T R", 65, 10, false, true},
    {"StaticIota", -1, "QLabel", {865, 60, 77, 16}, "T R", 66, 10, true, true},
    {"StaticLocCfm", -1, "QLabel", {783, 79, 27, 16}, "T R", 68, 12, true, true},
    {"StaticIotaCfm", -1, "QLabel", {929, 79, 27, 16}, "T R", 69, 12, true, true},
    {"BevelTRX1", -1, "QToolButton", {362, 7, 70, 18}, "L T", 70, 10, true, true},
    {"StaticTRX2QRG", -1, "QLabel", {436, 9, 83, 14}, "L T", 71, 10, true, true},
    {"StaticTRX2Mode", -1, "QLabel", {526, 9, 33, 14}, "L T", 72, 10, true, true},
    {"BevelTRX2", -1, "QToolButton", {554, 7, 70, 18}, "L T", 73, 10, true, true},
    {"ComboPower", -1, "QComboBox", {12, 76, 114, 18}, "L T", 38, 12, true, true},
    {"EditName", -1, "QLineEdit", {526, 77, 147, 20}, "T R", 29, 12, true, true},
    {"StaticTextNIL", 18, "QLabel", {526, 100, 147, 16}, "T R", 75, 12, true, false},
    {"EditQTH", -1, "QLineEdit", {678, 77, 158, 20}, "T R", 30, 12, true, true},
    {"StaticTextNIL", 19, "QLabel", {678, 100, 158, 16}, "T R", 77, 12, true, false},
    {"StaticCounty1", -1, "QLabel", {646, 11, 39, 16}, "L T", 78, 10, false, true},
    {"StaticCounty2", -1, "QLabel", {691, 11, 145, 16}, "L T R", 79, 10, true, true},
    {"UDPSdrTX1", -1, "QUdpSocket", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"UDPSdrRX1", -1, "QUdpSocket", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"PushSaveQSO", -1, "QPushButton", {906, 179, 80, 20}, "T R", 42, 12, true, true},
    {"PushCancel", -1, "QPushButton", {810, 179, 80, 20}, "T R", 45, 12, false, true},
    {"PopLog", -1, "QComboBox", {810, 214, 173, 20}, "T R", 46, 12, true, true},
    {"ShellTQSL", -1, "QProcess", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"tx", -1, "QSerialPort", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"CanDir", -1, "FormCanvas", {354, 180, 40, 39}, "L T", 52, 0, true, true},
    {"StaticMySun", -1, "QLabel", {11, 128, 334, 20}, "L T", 53, 10, true, true},
    {"TimerSun", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerCalcSun", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"IPCRouter", -1, "LocalLink", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"StaticStatistic", -1, "QLabel", {758, 256, 238, 20}, "T R", 57, 12, true, true},
    {"TimerYaesu", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"IPCMavrette", -1, "LocalLink", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"IPCCartelle", -1, "LocalLink", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"SMTPsecure", -1, "QObject", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"StaticCartelle", -1, "QLabel", {142, 256, 68, 20}, "L T", 58, 10, false, true},
    {"StaticMavrette", -1, "QLabel", {80, 256, 50, 20}, "L T", 59, 10, false, true},
    {"StaticPontaleur", -1, "QLabel", {10, 256, 67, 20}, "L T", 60, 10, false, true},
    {"DisclosureLogList", -1, "QToolButton", {999, 256, 18, 18}, "T R", 61, 0, true, true},
    {"StaticEdit", -1, "QLabel", {782, 146, 186, 28}, "T R", 62, 24, true, true},
    {"DisclosureDrawer", -1, "QToolButton", {999, 156, 18, 18}, "T R", 63, 0, true, true},
    {"TimerYaesu2", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"tx2", -1, "QSerialPort", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerK3askKY", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"WinKeyer", -1, "QSerialPort", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"BevelRTTY", -1, "QToolButton", {772, 239, 30, 18}, "T R", 65, 10, false, true},
    {"TextDX", -1, "OutputArea", {747, 148, 14, 110}, "L T R", 67, 10, true, true},
    {"TextRTTY", -1, "QTextEdit", {747, 148, 14, 110}, "L T R", 0, 10, false, true},
    {"TimerFldigi", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerCheckFlDigiLog", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerFldigiReadQRG", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerInit", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"UDPSdrTX2", -1, "QUdpSocket", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"UDPSdrRX2", -1, "QUdpSocket", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"LabelUCSDB", -1, "QLabel", {375, 127, 632, 20}, "L T", 68, 10, true, true},
    {"TCPSdrDx1", -1, "QTcpSocket", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TCPSdrDx2", -1, "QTcpSocket", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerUCSDB", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
    {"TimerGetFrequency", -1, "QTimer", {0, 0, 0, 0}, "", -1, 0, false, true},
};
// clang-format on

bool isKind(QObject* o, const char* kind) {
    // Wrapped so that == compares the characters; on the bare pointers it would compare addresses.
    const QByteArray k(kind);
    // These three classes are tested by their C++ type, which needs no class name in the Qt
    // meta-object.
    if (k == "FramedPanel") return dynamic_cast<FramedPanel*>(o) != nullptr;
    if (k == "FormCanvas") return dynamic_cast<FormCanvas*>(o) != nullptr;
    if (k == "LocalLink") return dynamic_cast<LocalLink*>(o) != nullptr;
    // inherits() goes by the meta-object's class names up the chain of bases, so "QObject", the
    // kind given for SMTPsecure, accepts any object. It is called through the pointer, so o must
    // not be null; the first test asserts that beforehand.
    return o->inherits(kind);
}

QString key(const ControlRef& c) {
    // Gives "EditCall" for a single control and "Rect(1)" for an array member, so that a failure
    // message tells members of one array apart.
    return c.index < 0 ? QString(c.name) : QStringLiteral("%1(%2)").arg(c.name).arg(c.index);
}

// Where an anchored control stands after the content grew by dw, dh.
QRect follow(const ControlRef& c, int dw, int dh) {
    // ListLog, "L T R B" at (10, 274) with 1004 x 293, grown by 200 and 100 stays at its corner
    // and becomes 1204 x 393. PopLogSort, "R B" at (843, 530), keeps its size and moves to (1043,
    // 630).
    const QString a = c.anchors;
    QRect r = c.rect;
    const bool left = a.contains('L'), right = a.contains('R'), top = a.contains('T'),
               bottom = a.contains('B');
    // Held on both sides, a control stretches: setWidth() keeps the left edge and moves the right
    // one. Held only on the right, it moves whole. With L alone, or with neither letter, its x and
    // width stay as designed.
    if (left && right)
        r.setWidth(r.width() + dw);
    else if (right)
        r.translate(dw, 0);
    // The same rule for the height. EditIota has only "R", so it falls through both branches here
    // and keeps its top, as if it were anchored there.
    if (top && bottom)
        r.setHeight(r.height() + dh);
    else if (bottom)
        r.translate(0, dh);
    return r;
}

} // namespace

// Runs on the window as the fixture leaves it, with no resize, so the geometry must equal the
// design rectangles exactly. A control added to the form needs its row at the right place in the
// table and the three counts below brought up to date.
TEST_F(WinMainTest, FormHasEveryControlWithItsDesign) {
    // A row dropped or doubled by mistake stops the test here, before the loop could pass on an
    // incomplete table.
    ASSERT_EQ(std::size(kControls), size_t(141));
    QWidget* content = w->centralWidget();
    ASSERT_NE(content, nullptr);
    // The rectangles of the table are places in this content, so they only hold at its design
    // size.
    EXPECT_EQ(content->size(), QSize(1024, 568));
    EXPECT_EQ(w->windowTitle(), "Talvor");

    QList<QWidget*> created; // visible controls in creation order
    int nonVisible = 0;
    for (const ControlRef& c : kControls) {
        // Names the row in every failure of this round; the checks below would otherwise print
        // bare values.
        SCOPED_TRACE(key(c).toStdString());
        QObject* o = w->formControl(c.name, c.index);
        // Must be an assertion that ends the test: isKind() and the property checks use the
        // pointer.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(isKind(o, c.kind)) << c.kind;
        auto* widget = qobject_cast<QWidget*>(o);
        // A negative tab number promises a non-widget, so the cast above must have given null. The
        // round ends here because there is no geometry, font or visibility to compare.
        if (c.tab < 0) {
            EXPECT_EQ(widget, nullptr);
            ++nonVisible;
            continue;
        }
        ASSERT_NE(widget, nullptr);
        created << widget;
        // The content is the direct parent even of the search controls, which belong to
        // RectLogSearch by design. Their rectangles are therefore places in the content too and
        // not in that panel.
        EXPECT_EQ(widget->parentWidget(), content);
        EXPECT_EQ(widget->geometry(), c.rect);
        EXPECT_EQ(widget->property("anchors").toString(), QString(c.anchors).simplified());
        EXPECT_EQ(widget->property("tabIndex").toInt(), c.tab);
        if (c.points > 0) {
            // The number is compared with the pixel size. A font set in points would give -1 here
            // and fail.
            EXPECT_EQ(widget->font().pixelSize(), c.points);
        }
        // isHidden() is the widget's own flag, so it tells the design state even while the window
        // is not on screen. isVisible() would be false for every control until the window is
        // shown.
        EXPECT_EQ(!widget->isHidden(), c.visible);
        EXPECT_EQ(widget->isEnabled(), c.enabled);
    }
    // 26 controls without a window and 115 widgets make up the 141 rows.
    EXPECT_EQ(nonVisible, 26);
    EXPECT_EQ(created.size(), 115);

    // Stacking follows creation: the content's children stand in creation order.
    QList<QWidget*> stacked;
    // Qt paints children in the order of this list, and raise() or lower() changes that order.
    // Children the table does not know are left out, so a helper widget does not disturb the
    // comparison, but a listed control raised above its neighbours does.
    for (QObject* child : content->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && created.contains(cw)) stacked << cw;
    EXPECT_EQ(stacked, created);

    // Array members are reached through their arrays too.
    EXPECT_EQ(w->Rect[1], w->formControl("Rect", 1));
    EXPECT_EQ(w->StaticTextNIL[13]->text(), "Locator");
    EXPECT_EQ(w->StaticSearchText[7]->text(), "Note/Mngr/Loc./Iota");
}

TEST_F(WinMainTest, FormControlsFollowTheirAnchorsWhenTheWindowGrows) {
    w->show();
    QWidget* content = w->centralWidget();
    const QSize before = w->size();
    w->resize(before + QSize(200, 100));
    // Delivers the pending resize and layout events, so that the geometry read next is the settled
    // one.
    QCoreApplication::processEvents();
    // follow() is given 200 and 100, so the content must have grown by exactly that: 1024 + 200
    // and 568 + 100. With any other size almost every row would fail for the same reason, so the
    // test stops here.
    ASSERT_EQ(content->size(), QSize(1224, 668));
    for (const ControlRef& c : kControls) {
        if (c.tab < 0) continue;
        auto* widget = qobject_cast<QWidget*>(w->formControl(c.name, c.index));
        ASSERT_NE(widget, nullptr);
        // Hidden controls are compared as well. They have to follow while hidden, or they would
        // appear at their old places once shown.
        EXPECT_EQ(widget->geometry(), follow(c, 200, 100)) << key(c).toStdString();
    }
    // The window cannot be made narrower than its design width.
    w->resize(600, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(content->width(), 1024);
    // Going back to the first size must restore the design without a remainder. PushSaveQSO,
    // anchored top right, stood at x 1106 in the wide window and has to be at 906 again.
    w->resize(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(content->size(), QSize(1024, 568));
    EXPECT_EQ(w->PushSaveQSO->geometry(), QRect(906, 179, 80, 20));
}

TEST_F(WinMainTest, FormDesignContentsMasksAndNonVisibleSettings) {
    // Texts, items and masks.
    EXPECT_EQ(w->EditDate->text(), "01-05-2007");
    EXPECT_EQ(fieldMask(w->EditDate), "99-99-9999");
    EXPECT_EQ(fieldMask(w->EditCall), ">&&&&&&&&&&&&&&&");
    EXPECT_EQ(w->EditCall->maxLength(), 15);
    EXPECT_EQ(w->EditLogCall->maxLength(), 19);
    EXPECT_EQ(w->EditIota->maxLength(), 6);
    EXPECT_EQ(w->EditState->maxLength(), 15);
    EXPECT_EQ(fieldMask(w->EditNote), "");
    EXPECT_EQ(
        w->EditCall->toolTip(),
        "Enter the call sign and press the tab key\nEnter a frequency in kHz and press Enter to set the TRX");
    EXPECT_EQ(w->PopLogBand->count(), 22);
    EXPECT_EQ(w->PopLogSort->count(), 6);
    EXPECT_EQ(w->PopLog->itemText(3), "  Show last 1000");
    // -1 means that no row is chosen. A combo box normally selects row 0 as its first item is
    // added, so the form has to clear the choice after filling the list.
    EXPECT_EQ(w->PopLogYear->currentIndex(), -1);
    // count() includes separator lines, and row 2 of this list is one. Adding or removing a
    // separator changes the 39 and shifts the index of every later row.
    EXPECT_EQ(w->PopSatName->count(), 39);
    EXPECT_EQ(w->PopSatName->currentIndex(), 0);
    EXPECT_EQ(w->PopSatRxBand->count(), 23);
    EXPECT_EQ(w->PopSatRxBand->currentIndex(), -1);
    EXPECT_EQ(w->PopupMode->currentIndex(), -1);
    EXPECT_EQ(w->ComboPower->currentText(), "High Power");
    EXPECT_TRUE(w->ComboPower->isEditable());
    // The power box's "-" is a row of that text (a power the check accepts), not a separator.
    EXPECT_EQ(w->ComboPower->count(), 7);
    // A separator has no text, so findText("-") would give -1 if the dash had become one. As text
    // it is row 5 of 0 to 6, just before "Unknown".
    EXPECT_EQ(w->ComboPower->findText("-"), 5);
    EXPECT_EQ(w->ComboPower->itemText(6), "Unknown");
    EXPECT_EQ(w->PopSatName->itemText(2), ""); // the pop-up menus' "-" are separator lines
    EXPECT_EQ(w->ListLog->columnCount(), 33);
    EXPECT_EQ(w->ListLog->model()->headerData(22, Qt::Horizontal).toString(), "DateTime");
    int hidden = 0;
    // isColumnHidden() adds 0 or 1 for each column: 12 of the 33 are hidden, which leaves 21
    // shown.
    for (int col = 0; col < 33; ++col)
        hidden += w->ListLog->isColumnHidden(col);
    EXPECT_EQ(hidden, 12);
    EXPECT_EQ(w->ListLog->columnWidth(3), 88);
    // The column settings the list's handlers apply: width when shown again, alignment, numeric sort.
    EXPECT_EQ(WinMain::ListLogRestoreWidths()[22], 148);
    EXPECT_TRUE(LogListModel::NumericColumn(13));
    EXPECT_FALSE(LogListModel::NumericColumn(26));
    EXPECT_TRUE(w->StaticEdit->font().bold());
    EXPECT_TRUE(w->StaticStatCall->font().fixedPitch());
    EXPECT_TRUE(w->BevelTRX1->isCheckable());
    EXPECT_FALSE(w->BevelRTTY->isCheckable());
    // A click on a button without focus leaves the keyboard in the field being filled in. Such
    // buttons are also passed over in the keyboard order checked below.
    EXPECT_EQ(w->BevelTRX1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->DisclosureDrawer->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w->DisclosureLogList->isChecked());

    // Keyboard order inside the QSO panel: call, date, time, frequency, mode, reports, note.
    QList<QWidget*> chain;
    QWidget* f = w->EditCall;
    // Seven widgets are collected, from EditCall to EditRSTRX, which are the table's tab numbers
    // 21 to 27.
    for (int i = 0; i < 7; ++i) {
        chain << f;
        f = f->nextInFocusChain();
        // The chain also holds labels and panels that take no focus. It is a ring, so this loop
        // ends as long as one widget in it accepts focus.
        while (f->focusPolicy() == Qt::NoFocus)
            f = f->nextInFocusChain();
    }
    EXPECT_EQ(chain, QList<QWidget*>({w->EditCall, w->EditDate, w->EditTime, w->EditQRG, w->EditMode,
                                      w->EditRSTTX, w->EditRSTRX}));

    // Non-visible controls carry their design settings.
    EXPECT_EQ(w->TimerSun->interval(), 15000);
    // isActive() tells that the timer was started, so no event loop has to run and no interval has
    // to pass.
    EXPECT_TRUE(w->TimerSun->isActive());
    EXPECT_TRUE(w->TimerFldigi->isActive());
    EXPECT_FALSE(w->TimerClock->isActive());
    EXPECT_TRUE(w->TimerInit->isSingleShot());
    // In milliseconds: 4 x 60 x 60 x 1000, four hours.
    EXPECT_EQ(w->TimerUCSDB->interval(), 14400000);
    // A QSerialPort keeps its settings while closed, so the rates can be read without a device.
    EXPECT_EQ(w->tx->baudRate(), 57600);
    EXPECT_EQ(w->tx2->baudRate(), 19200);
    EXPECT_EQ(w->WinKeyer->baudRate(), 1200);
    EXPECT_EQ(w->WinKeyer->stopBits(), QSerialPort::TwoStop);
    // Read from the property the form set on the object and not from a bound or connected socket.
    // A missing property would read as 0 and fail.
    EXPECT_EQ(w->UDPSdrRX1->property("Port").toInt(), 58083);
    EXPECT_EQ(w->TCPSdrDx2->property("Port").toInt(), 58085);
    EXPECT_FALSE(w->SMTPsecure->property("Secure").toBool());

    // The window carries the one menu bar.
    ASSERT_NE(w->menuBar(), nullptr);
    EXPECT_EQ(w->menuBar()->actions().size(), 12);
    // Compares the action objects themselves: the window has to carry the shared bar's own menu,
    // and a second menu with the same title would not do.
    EXPECT_EQ(w->menuBar()->actions()[0], MenuBar1::instance()->menu("FileMenu")->menuAction());
}

TEST_F(WinMainTest, ShownSearchBarLiesBelowTheShorterListAtEverySize) {
    // isVisible() is true only when the window is shown as well, so the checks below need this.
    w->show();
    // ApplySearchBarVisibility() takes no argument, so the menu item is checked before the call.
    MenuBar1::instance()->setChecked("LogShowSearchoptions", true);
    w->ApplySearchBarVisibility();
    // The list gives up 50 of its 293 pixels. It now ends at 274 + 243 = 517, four above the bar's
    // top at 521; at full height it would reach 567 and lie under the bar.
    EXPECT_EQ(w->ListLog->geometry(), QRect(10, 274, 1004, 243));
    EXPECT_TRUE(w->RectLogSearch->isVisible());
    int shown = 0;
    for (const ControlRef& c : kControls) {
        auto* widget = qobject_cast<QWidget*>(w->formControl(c.name, c.index));
        // Since the content is the Qt parent of all these widgets, only this property tells which
        // belong to the bar. The cast gives null for the controls that are no widgets.
        if (widget && widget->property("designParent").toString() == "RectLogSearch")
            shown += widget->isVisible();
    }
    // Ten StaticSearchText labels and eleven fields and buttons; the panel itself is not among
    // them.
    EXPECT_EQ(shown, 21);
    w->resize(w->size() + QSize(200, 100));
    QCoreApplication::processEvents();
    // The growth has to start from the shorter list: 243 + 100 = 343. Starting from the design
    // height would give 393 and cover the bar, which has moved down to 621. The gap of four stays,
    // as 274 + 343 = 617.
    EXPECT_EQ(w->ListLog->geometry(), QRect(10, 274, 1204, 343));
    EXPECT_EQ(w->RectLogSearch->geometry(), QRect(10, 621, 1204, 45));
    EXPECT_EQ(w->PopLogSort->geometry(), QRect(1043, 630, 80, 20));
}

TEST_F(WinMainTest, FrontMainWindowEnablesOnlyTheItemsSomeoneServes) {
    // The application target and the front window have to be set before the enabling pass, because
    // the pass works out availability from those who can serve an item.
    bar->setApplicationTarget(app.get());
    // A function and not a fixed pointer, so the bar can ask again for the window in front each
    // time it needs it.
    bar->setFrontWindowProvider([this] { return static_cast<QWidget*>(w.get()); });
    bar->runEnablingPass();
    struct Case {
        const char* item;
        bool available;
    };
    // Served by the main window, by the application object, or by neither (Close and Properties
    // belong to other windows, Transmit and Receive to the digital-mode window).
    const Case cases[] = {
        {"LogNewLog", true},         {"WindowsHide", true},        {"WindowResetPosition", true},
        {"FileQuit", true},          {"WindowsSearch", true},      {"WindowsClose", false},
        {"WindowProperties", false}, {"DigiMenu_Transmit", false}, {"DigiMenuReceive", false}};
    // Reads what the one pass above left behind; no menu is opened. The items that must be
    // unavailable matter as much as the others, since a pass that enabled everything would satisfy
    // the first five cases.
    for (const Case& c : cases)
        EXPECT_EQ(bar->isAvailable(bar->find(c.item)), c.available) << c.item;
}
