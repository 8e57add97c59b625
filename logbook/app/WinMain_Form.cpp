// The main window as a form: every control instance with its design values (place, anchors,
// stacking, tab order, fonts, texts, items, masks and colours) in one table, built in the design's
// order by FormBuilder, and the members it binds. What the controls do belongs to the subsystems
// that own their handlers.
#include "logbook/app/WinMain.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/platform/LocalLink.h"
#include "logbook/app/MenuBar1.h"

#include <QMenuBar>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// The design names 32 widths; the County column gets its width from the stored set at opening.
const char kListLogWidths[] =
    "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, "
    "0, 52, 0, 0, 0, 60,0,0,0,0";
constexpr int kCountyWidth = 80;

// The log list is a table on the log's rows (LogListModel); headings, alignments and row colours
// come from the model, the widths from the design.
QWidget* makeLogList(QWidget* parent) {
    auto* list = new LogListView(parent);
    const QStringList widths = QString::fromLatin1(kListLogWidths).split(',');
    for (int col = 0; col < list->columnCount(); ++col) {
        const int px = col < widths.size() ? widths[col].trimmed().toInt() : kCountyWidth;
        list->setColumnWidth(col, px > 0 ? px : kCountyWidth);
        list->setColumnHidden(col, col < widths.size() && px <= 0);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

// Items and help tags as stored: separated by carriage returns.
const char kPopLogMonthItems[] =
    "All\rJanuary\rFebruary\rMarch\rApril\rMay\rJune\rJuly\rAugust\rSeptember\rOctober\rNovember\rDecember";
const char kPopLogBandItems[] =
    "All\r160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r2m\r70cm\r23cm\r13cm\r9cm\r6cm\r3cm\r1."
    "2cm\r60m\r4m\r1.25m\r";
const char kEditCallHelp[] =
    "Enter the call sign and press the tab key\rEnter a frequency in kHz and press Enter to set the TRX";
const char kEditModeHelp[] =
    "S\tSSB\rC\tCW\rR\tRTTY\rA\tAM\rF\tFM\rP\tPSK31";
const char kEditQSLHelp[] =
    "W\tWorked: no QSL received and no QSL sent \rR\tReceived\rS\tSend: QSL sent, but not received yet\r"
    "X\tEXchanged: QSL sent and received\r-\tIgnore: No QSL sent, no QSL received\rB\tBack\rN\tNot in log";
const char kEditLWHelp[] =
    "W\tWorked\rS\tSend\rX\tEXchanged\r-\tIgnore";
const char kEditeQSLHelp[] =
    "W\tWorked: no QSL received and no QSL sent\rS\tSend: QSL sent, but not received yet\r"
    "R\tReceived: QSL received, but not sent yet\rX\tEXchanged: QSL sent and received.\r-\tIgnore";
const char kPopSatNameItems[] =
    "No Satellite\rUnknown\r-\rAO-10\tAMSAT-OSCAR 10\rAO-13\tAMSAT-OSCAR 13\rAO-16\tAMSAT-OSCAR 16\r"
    "AO-21\tOSCAR 21/RS-14\rAO-27\tAMRAD-OSCAR 27\rAO-3\tAMSAT-OSCAR 3\rAO-4\tAMSAT-OSCAR 4\r"
    "AO-40\tAMSAT-OSCAR 40\rAO-51\tAMSAT-OSCAR 51\rAO-6\tAMSAT-OSCAR 6\rAO-7\tAMSAT-OSCAR 7\r"
    "AO-8\tAMSAT-OSCAR 8\rArsene\tOSCAR 24\rFO-12\tFuji-OSCAR 12\rFO-20\tFuji-OSCAR 20\r"
    "FO-29\tFuji-OSCAR 29\rLO-19\tLusat-OSCAR 19\rNO-44\tNavy-OSCAR 44\rRS-1\tRadio Sputnik 1\r"
    "RS-10\tRadio Sputnik 10\rRS-11\tRadio Sputnik 11\rRS-12\tRadio Sputnik 12\r"
    "RS-13\tRadio Sputnik 13\rRS-15\tRadio Sputnik 15\rRS-2\tRadio Sputnik 2\rRS-5\tRadio Sputnik 5\r"
    "RS-6\tRadio Sputnik 6\rRS-7\tRadio Sputnik 7\rRS-8\tRadio Sputnik 8\rSO-35\tSunsat-OSCAR 35\r"
    "SO-41\tSaudi-OSCAR 41\rSO-50\tSaudi-OSCAR 50\rUO-14\tUOSAT-OSCAR 14\rVO-52\tVUsat-OSCAR 52\r"
    "-\rISS\t(Not LoTW compatible)";
const char kPopSatRxBandItems[] =
    "160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r-\r2m\r70cm\r23cm\r13cm\r9cm\r6cm\r3cm\r1.2cm\r-"
    "\r60m\r4m\r1.25m";
const char kPopLogItems[] =
    "  Show all QSOs\r  Show this year only\r  Show this + last year\r  Show last 1000\r  Show last 5000\r  "
    "Show last 10000";
const char kDropHelp[] = "Drop here multi media files - PDF, text, video, graphics, audio or text clips ";

using K = FormKind;
namespace F = FormFlag;

// Every control instance in creation order, which is also the stacking order. Places are window
// content coordinates (also over panels); `tab` counts among the controls of the same parent.
// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListLog", .kind = K::Custom, .rect = {10, 274, 1004, 293}, .anchors = "L T R B", .tab = 1, .font = {12}, .create = makeLogList},
    {.name = "RectLogSearch", .kind = K::Panel, .rect = {10, 521, 1004, 45}, .anchors = "L R B", .tab = 0, .parent = "ListLog", .flags = F::Hidden, .fill = "DAFBDD", .topLeft = "F0FFF0", .bottomRight = "2F6F10", .value = 2},
    {.name = "StaticSearchText", .index = 2, .kind = K::Label, .rect = {192, 547, 80, 20}, .anchors = "L B", .tab = 0, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Call", .colour = "000000"},
    {.name = "EditLogCall", .kind = K::TextField, .rect = {192, 530, 80, 20}, .anchors = "L B", .tab = 1, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&&&&&"},
    {.name = "StaticSearchText", .index = 1, .kind = K::Label, .rect = {117, 547, 70, 20}, .anchors = "L B", .tab = 2, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Year", .colour = "000000"},
    {.name = "PopLogYear", .kind = K::Popup, .rect = {117, 530, 70, 20}, .anchors = "L B", .tab = 3, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = "All", .selected = -1},
    {.name = "StaticSearchText", .index = 0, .kind = K::Label, .rect = {12, 547, 100, 20}, .anchors = "L B", .tab = 4, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Month", .colour = "000000"},
    {.name = "PopLogMonth", .kind = K::Popup, .rect = {12, 530, 100, 20}, .anchors = "L B", .tab = 5, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = kPopLogMonthItems},
    {.name = "PushShowFullLog", .kind = K::PushButton, .rect = {929, 530, 80, 20}, .anchors = "R B", .tab = 6, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .text = "Reset"},
    {.name = "StaticSearchText", .index = 8, .kind = K::Label, .rect = {843, 547, 80, 20}, .anchors = "R B", .tab = 7, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Sorted by", .colour = "000000"},
    {.name = "PopLogSort", .kind = K::Popup, .rect = {843, 530, 80, 20}, .anchors = "R B", .tab = 8, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = "Date\rCall\rBand\rMode\rDXCC\rCont.\r"},
    {.name = "StaticSearchText", .index = 7, .kind = K::Label, .rect = {707, 547, 136, 20}, .anchors = "L R B", .tab = 9, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Note/Mngr/Loc./Iota", .colour = "000000"},
    {.name = "EditLogNote", .kind = K::TextField, .rect = {714, 530, 122, 20}, .anchors = "L R B", .tab = 10, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StaticSearchText", .index = 6, .kind = K::Label, .rect = {510, 547, 80, 20}, .anchors = "L B", .tab = 11, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "DXCC", .colour = "000000"},
    {.name = "PopLogDXCC", .kind = K::Popup, .rect = {510, 530, 80, 20}, .anchors = "L B", .tab = 12, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = "All"},
    {.name = "StaticSearchText", .index = 5, .kind = K::Label, .rect = {438, 547, 68, 20}, .anchors = "L B", .tab = 13, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Continent", .colour = "000000"},
    {.name = "PopLogCnt", .kind = K::Popup, .rect = {443, 530, 60, 20}, .anchors = "L B", .tab = 14, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = "All\rEu\rNA\rSA\rAf\rAs\rOc\rAn"},
    {.name = "StaticSearchText", .index = 4, .kind = K::Label, .rect = {356, 547, 80, 20}, .anchors = "L B", .tab = 15, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Mode", .colour = "000000"},
    {.name = "PopLogMode", .kind = K::Popup, .rect = {356, 530, 80, 20}, .anchors = "L B", .tab = 16, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = "All"},
    {.name = "StaticSearchText", .index = 3, .kind = K::Label, .rect = {279, 547, 70, 20}, .anchors = "L B", .tab = 17, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Band", .colour = "000000"},
    {.name = "PopLogBand", .kind = K::Popup, .rect = {279, 530, 70, 20}, .anchors = "L B", .tab = 18, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = kPopLogBandItems},
    {.name = "PopLogPower", .kind = K::Popup, .rect = {596, 530, 110, 20}, .anchors = "L B", .tab = 19, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .items = "All\rHigh Power\rMid Power\rQRP\r2xQRP"},
    {.name = "StaticSearchText", .index = 9, .kind = K::Label, .rect = {598, 547, 107, 20}, .anchors = "L B", .tab = 20, .parent = "RectLogSearch", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Power", .colour = "000000"},
    {.name = "Rect", .index = 1, .kind = K::Panel, .rect = {392, 148, 343, 110}, .anchors = "L T", .tab = 2, .fill = "CEDCB9", .topLeft = "F0FFF0", .bottomRight = "455644", .tooltip = kDropHelp, .value = 2},
    {.name = "Sep", .index = 1, .kind = K::Separator, .rect = {394, 199, 339, 3}, .anchors = "L T", .tab = 0, .parent = "Rect(1)"},
    {.name = "StaticStatCall", .kind = K::Label, .rect = {400, 231, 333, 16}, .anchors = "L T", .tab = 4, .parent = "Rect(1)", .font = {12, "Courier"}, .colour = "000000"},
    {.name = "StaticCall", .kind = K::Label, .rect = {401, 156, 150, 16}, .anchors = "L T", .tab = 5, .parent = "Rect(1)", .font = {14}, .align = Qt::AlignCenter, .text = "Call", .colour = "000000"},
    {.name = "StaticText1", .kind = K::Label, .rect = {400, 211, 330, 16}, .anchors = "L T", .tab = 6, .parent = "Rect(1)", .font = {12, "courier"}, .text = "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70", .colour = "000000"},
    {.name = "StaticQSOCounter", .kind = K::Label, .rect = {397, 177, 85, 16}, .anchors = "L T", .tab = 7, .parent = "Rect(1)", .font = {10}, .text = "Found QSOs", .colour = "000000"},
    {.name = "StaticCallModeInfo", .kind = K::Label, .rect = {696, 156, 36, 20}, .anchors = "L T", .tab = 58, .parent = "Rect(1)", .font = {19, "courier"}, .align = Qt::AlignCenter, .text = "...", .colour = "000000"},
    {.name = "StaticQSODistance", .kind = K::Label, .rect = {488, 177, 242, 16}, .anchors = "L T", .tab = 59, .parent = "Rect(1)", .font = {10}, .text = "Distance", .colour = "000000"},
    {.name = "StaticLoTWUser", .kind = K::Label, .rect = {596, 156, 100, 16}, .anchors = "L T", .tab = 60, .parent = "Rect(1)", .font = {10}, .align = Qt::AlignCenter, .text = "LoTW + eQSL User", .colour = "000000"},
    {.name = "StaticData", .kind = K::Label, .rect = {554, 156, 36, 16}, .anchors = "L T", .tab = 61, .parent = "Rect(1)", .font = {10}, .align = Qt::AlignCenter, .text = "Data?", .colour = "000000"},
    {.name = "Rect", .index = 0, .kind = K::Panel, .rect = {10, 148, 343, 110}, .anchors = "L T", .tab = 3, .fill = "CEDCB9", .topLeft = "F0FFF0", .bottomRight = "455644", .value = 2},
    {.name = "Sep", .index = 0, .kind = K::Separator, .rect = {12, 199, 339, 3}, .anchors = "L T", .tab = 0, .parent = "Rect(0)"},
    {.name = "StaticStatDXCC", .kind = K::Label, .rect = {17, 231, 333, 16}, .anchors = "L T", .tab = 10, .parent = "Rect(0)", .font = {12, "Courier"}, .colour = "000000"},
    {.name = "StaticText3", .kind = K::Label, .rect = {17, 211, 330, 16}, .anchors = "L T", .tab = 11, .parent = "Rect(0)", .font = {12, "Courier"}, .text = "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70", .colour = "000000"},
    {.name = "StaticDXCCInfo1", .kind = K::Label, .rect = {17, 156, 291, 16}, .anchors = "L T", .tab = 12, .parent = "Rect(0)", .font = {14}, .text = "DXCC", .colour = "000000", .tooltip = "Click here to see all QSOs with this DXCC"},
    {.name = "StaticDXCCInfo2", .kind = K::Label, .rect = {17, 177, 330, 16}, .anchors = "L T", .tab = 13, .parent = "Rect(0)", .font = {10}, .text = "Zone:", .colour = "000000"},
    {.name = "StaticModeInfo", .kind = K::Label, .rect = {314, 156, 36, 20}, .anchors = "L T", .tab = 57, .parent = "Rect(0)", .font = {19, "courier"}, .align = Qt::AlignCenter, .text = "...", .colour = "000000"},
    {.name = "TimerClock", .kind = K::Timer, .value = 1000},
    {.name = "Rect", .index = 2, .kind = K::Panel, .rect = {10, 5, 1004, 118}, .anchors = "L T R", .tab = 5, .fill = "DAFBDD", .topLeft = "F0FFF0", .bottomRight = "2F6F10", .value = 2},
    {.name = "StaticTextNIL", .index = 2, .kind = K::Label, .rect = {460, 51, 15, 16}, .anchors = "L T", .tab = 0, .parent = "Rect(2)", .font = {12}, .text = "RX", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 1, .kind = K::Label, .rect = {406, 51, 19, 16}, .anchors = "L T", .tab = 3, .parent = "Rect(2)", .font = {12}, .text = "TX", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 0, .kind = K::Label, .rect = {282, 51, 31, 16}, .anchors = "L T", .tab = 9, .parent = "Rect(2)", .font = {12}, .text = "QRG", .colour = "000000"},
    // The design's third and fourth date modes carry call signs as texts; these name the modes.
    {.name = "PopupDate", .kind = K::Popup, .rect = {28, 51, 100, 16}, .anchors = "L T", .tab = 16, .parent = "Rect(2)", .font = {12}, .items = "Post QSO\rReal Time\rReal Time until Call\rQSO Start Time"},
    {.name = "StaticTextNIL", .index = 3, .kind = K::Label, .rect = {487, 51, 20, 16}, .anchors = "L T", .tab = 17, .parent = "Rect(2)", .font = {12}, .text = "QSL", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 5, .kind = K::Label, .rect = {554, 51, 35, 16}, .anchors = "L T", .tab = 18, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "State", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 7, .kind = K::Label, .rect = {665, 51, 35, 16}, .anchors = "L T", .tab = 19, .parent = "Rect(2)", .font = {12}, .text = "Note", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 8, .kind = K::Label, .rect = {950, 51, 59, 16}, .anchors = "T R", .tab = 20, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "Manager", .colour = "000000"},
    {.name = "EditCall", .kind = K::TextField, .rect = {145, 28, 112, 20}, .anchors = "L T", .tab = 21, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF", .tooltip = kEditCallHelp, .mask = ">&&&&&&&&&&&&&&&", .length = 15},
    {.name = "EditDate", .kind = K::TextField, .rect = {12, 28, 91, 20}, .anchors = "L T", .tab = 22, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "01-05-2007", .colour = "000000", .fill = "CFD5FF", .mask = "99-99-9999", .length = 10},
    {.name = "EditTime", .kind = K::TextField, .rect = {104, 28, 40, 20}, .anchors = "L T", .tab = 23, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "2344", .colour = "000000", .fill = "CFD5FF", .mask = "####", .length = 4},
    {.name = "EditQRG", .kind = K::TextField, .rect = {258, 28, 74, 20}, .anchors = "L T", .tab = 24, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "21005", .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditMode", .kind = K::TextField, .rect = {333, 28, 56, 20}, .anchors = "L T", .tab = 25, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "RTTY", .colour = "000000", .fill = "CFD5FF", .tooltip = kEditModeHelp},
    {.name = "EditRSTTX", .kind = K::TextField, .rect = {390, 28, 50, 20}, .anchors = "L T", .tab = 26, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "599", .colour = "000000", .fill = "CFD5FF", .mask = "###&##"},
    {.name = "EditRSTRX", .kind = K::TextField, .rect = {441, 28, 50, 20}, .anchors = "L T", .tab = 27, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "599", .colour = "000000", .fill = "CFD5FF", .mask = "###&##"},
    {.name = "EditNote", .kind = K::TextField, .rect = {646, 28, 299, 20}, .anchors = "L T R", .tab = 28, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditManager", .kind = K::TextField, .rect = {946, 28, 65, 20}, .anchors = "T R", .tab = 31, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&"},
    {.name = "EditState", .kind = K::TextField, .rect = {547, 28, 48, 20}, .anchors = "L T", .tab = 34, .parent = "Rect(2)", .font = {12}, .text = "DOK50", .colour = "000000", .fill = "CFD5FF", .length = 15},
    {.name = "EditQSL", .kind = K::TextField, .rect = {492, 28, 17, 20}, .anchors = "L T", .tab = 35, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "W", .colour = "000000", .fill = "CFD5FF", .tooltip = kEditQSLHelp},
    {.name = "EditLW", .kind = K::TextField, .rect = {511, 28, 17, 20}, .anchors = "L T", .tab = 36, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "W", .colour = "000000", .fill = "CFD5FF", .tooltip = kEditLWHelp},
    {.name = "EditCQ", .kind = K::TextField, .rect = {596, 28, 24, 20}, .anchors = "L T", .tab = 39, .parent = "Rect(2)", .font = {12}, .text = "14", .colour = "000000", .fill = "CFD5FF", .mask = "##"},
    {.name = "EditITU", .kind = K::TextField, .rect = {621, 28, 24, 20}, .anchors = "L T", .tab = 40, .parent = "Rect(2)", .font = {12}, .text = "28", .colour = "000000", .fill = "CFD5FF", .mask = "##"},
    {.name = "PopupMode", .kind = K::Popup, .rect = {336, 51, 50, 16}, .anchors = "L T", .tab = 41, .parent = "Rect(2)", .font = {12}, .items = "CW\rSSB\rRTTY\rAM\rFM\rPKT\rPSK31\rSSTV\rFAX", .selected = -1},
    {.name = "StaticTextNIL", .index = 6, .kind = K::Label, .rect = {600, 51, 19, 16}, .anchors = "L T", .tab = 42, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "CQ", .colour = "000000"},
    {.name = "StaticDateFormat", .kind = K::Label, .rect = {12, 13, 93, 14}, .anchors = "L T", .tab = 43, .parent = "Rect(2)", .font = {10}, .align = Qt::AlignCenter, .text = "XX-XX-XXXX", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 4, .kind = K::Label, .rect = {507, 51, 25, 16}, .anchors = "L T", .tab = 44, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "LW", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 9, .kind = K::Label, .rect = {624, 51, 19, 16}, .anchors = "L T", .tab = 45, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "ITU", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 10, .kind = K::Label, .rect = {107, 13, 40, 16}, .anchors = "L T", .tab = 46, .parent = "Rect(2)", .font = {10}, .align = Qt::AlignCenter, .text = "HHMM", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 11, .kind = K::Label, .rect = {163, 51, 73, 16}, .anchors = "L T", .tab = 47, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "Callsign", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 12, .kind = K::Label, .rect = {292, 11, 35, 16}, .anchors = "L T", .tab = 48, .parent = "Rect(2)", .font = {10}, .text = "kHz", .colour = "000000"},
    {.name = "StaticDastrel", .kind = K::Label, .rect = {844, 11, 100, 16}, .anchors = "T R", .tab = 49, .parent = "Rect(2)", .font = {10}, .align = Qt::AlignRight | Qt::AlignVCenter, .text = "DX spot database:", .colour = "000000"},
    {.name = "StaticManager", .kind = K::Label, .rect = {947, 11, 67, 16}, .anchors = "T R", .tab = 50, .parent = "Rect(2)", .font = {10}, .align = Qt::AlignCenter, .text = "Nelbrand", .colour = "000000"},
    {.name = "EditLocator", .kind = K::TextField, .rect = {951, 77, 60, 20}, .anchors = "T R", .tab = 33, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&", .length = 6},
    {.name = "EditeQSL", .kind = K::TextField, .rect = {529, 28, 17, 20}, .anchors = "L T", .tab = 37, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "W", .colour = "000000", .fill = "CFD5FF", .tooltip = kEditeQSLHelp},
    {.name = "StaticTextNIL", .index = 13, .kind = K::Label, .rect = {960, 100, 47, 16}, .anchors = "T R", .tab = 51, .parent = "Rect(2)", .font = {12}, .text = "Locator", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 14, .kind = K::Label, .rect = {531, 51, 20, 16}, .anchors = "L T", .tab = 57, .parent = "Rect(2)", .font = {12}, .text = "eQ", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 15, .kind = K::Label, .rect = {870, 100, 45, 16}, .anchors = "T R", .tab = 58, .parent = "Rect(2)", .font = {12}, .align = Qt::AlignCenter, .text = "IOTA", .colour = "000000"},
    {.name = "EditIota", .kind = K::TextField, .rect = {863, 77, 60, 20}, .anchors = "R", .tab = 32, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">AA-999", .length = 6},
    {.name = "PopSatName", .kind = K::Popup, .rect = {138, 77, 206, 16}, .anchors = "L T", .tab = 60, .parent = "Rect(2)", .font = {12}, .items = kPopSatNameItems},
    {.name = "PopSatMode", .kind = K::Popup, .rect = {351, 77, 60, 16}, .anchors = "L T", .tab = 61, .parent = "Rect(2)", .font = {12}, .flags = F::Hidden, .items = "A\rB\rJ\rK\rKT\rL\rR\rRA\rRK\rRT\rS\rT\rUS", .selected = -1},
    {.name = "PopSatRxBand", .kind = K::Popup, .rect = {419, 77, 80, 16}, .anchors = "L T", .tab = 62, .parent = "Rect(2)", .font = {12}, .flags = F::Hidden, .items = kPopSatRxBandItems, .selected = -1},
    {.name = "StaticTextNIL", .index = 16, .kind = K::Label, .rect = {432, 98, 50, 16}, .anchors = "L T", .tab = 63, .parent = "Rect(2)", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "RX Band", .colour = "000000"},
    {.name = "StaticTextNIL", .index = 17, .kind = K::Label, .rect = {356, 100, 50, 16}, .anchors = "L T", .tab = 64, .parent = "Rect(2)", .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Mode", .colour = "000000"},
    {.name = "StaticIOTAInfo", .kind = K::Label, .rect = {767, 60, 94, 16}, .anchors = "T R", .tab = 65, .parent = "Rect(2)", .font = {10}, .flags = F::Hidden, .align = Qt::AlignRight | Qt::AlignVCenter, .text = "DX spot database:", .colour = "000000"},
    {.name = "StaticIota", .kind = K::Label, .rect = {865, 60, 77, 16}, .anchors = "T R", .tab = 66, .parent = "Rect(2)", .font = {10}, .text = "IOTA", .colour = "000000"},
    {.name = "StaticLocCfm", .kind = K::Label, .rect = {783, 79, 27, 16}, .anchors = "T R", .tab = 68, .parent = "Rect(2)", .font = {12}, .text = ".", .colour = "000000"},
    {.name = "StaticIotaCfm", .kind = K::Label, .rect = {929, 79, 27, 16}, .anchors = "T R", .tab = 69, .parent = "Rect(2)", .font = {12}, .text = ".", .colour = "000000"},
    {.name = "BevelTRX1", .kind = K::BevelButton, .rect = {362, 7, 70, 18}, .anchors = "L T", .tab = 70, .parent = "Rect(2)", .font = {10}, .flags = F::Toggle, .text = "TRX#1"},
    {.name = "StaticTRX2QRG", .kind = K::Label, .rect = {436, 9, 83, 14}, .anchors = "L T", .tab = 71, .parent = "Rect(2)", .font = {10}, .align = Qt::AlignRight | Qt::AlignVCenter, .colour = "000000"},
    {.name = "StaticTRX2Mode", .kind = K::Label, .rect = {526, 9, 33, 14}, .anchors = "L T", .tab = 72, .parent = "Rect(2)", .font = {10}, .colour = "000000"},
    {.name = "BevelTRX2", .kind = K::BevelButton, .rect = {554, 7, 70, 18}, .anchors = "L T", .tab = 73, .parent = "Rect(2)", .font = {10}, .flags = F::Toggle, .text = "TRX#2"},
    {.name = "ComboPower", .kind = K::ComboBox, .rect = {12, 76, 114, 18}, .anchors = "L T", .tab = 38, .parent = "Rect(2)", .font = {12}, .text = "High Power", .items = "High Power\rMid Power\rQRP\r2xQRP\rQRPP\r-\rUnknown"},
    {.name = "EditName", .kind = K::TextField, .rect = {526, 77, 147, 20}, .anchors = "T R", .tab = 29, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StaticTextNIL", .index = 18, .kind = K::Label, .rect = {526, 100, 147, 16}, .anchors = "T R", .tab = 75, .parent = "Rect(2)", .font = {12}, .flags = F::Disabled, .align = Qt::AlignCenter, .text = "Name", .colour = "000000"},
    {.name = "EditQTH", .kind = K::TextField, .rect = {678, 77, 158, 20}, .anchors = "T R", .tab = 30, .parent = "Rect(2)", .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StaticTextNIL", .index = 19, .kind = K::Label, .rect = {678, 100, 158, 16}, .anchors = "T R", .tab = 77, .parent = "Rect(2)", .font = {12}, .flags = F::Disabled, .align = Qt::AlignCenter, .text = "QTH", .colour = "000000"},
    {.name = "StaticCounty1", .kind = K::Label, .rect = {646, 11, 39, 16}, .anchors = "L T", .tab = 78, .parent = "Rect(2)", .font = {10}, .flags = F::Hidden, .text = "County:", .colour = "000000"},
    {.name = "StaticCounty2", .kind = K::Label, .rect = {691, 11, 145, 16}, .anchors = "L T R", .tab = 79, .parent = "Rect(2)", .font = {10}, .text = "State, County", .colour = "000000"},
    {.name = "UDPSdrTX1", .kind = K::UDPSocket, .value = 0},
    {.name = "UDPSdrRX1", .kind = K::UDPSocket, .value = 58083},
    {.name = "PushSaveQSO", .kind = K::PushButton, .rect = {906, 179, 80, 20}, .anchors = "T R", .tab = 42, .font = {12}, .text = "Save QSO"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {810, 179, 80, 20}, .anchors = "T R", .tab = 45, .font = {12}, .flags = F::Hidden, .text = "Cancel"},
    {.name = "PopLog", .kind = K::Popup, .rect = {810, 214, 173, 20}, .anchors = "T R", .tab = 46, .font = {12}, .items = kPopLogItems},
    {.name = "ShellTQSL", .kind = K::Shell},
    {.name = "tx", .kind = K::SerialPort, .value = 57600},
    {.name = "CanDir", .kind = K::Canvas, .rect = {354, 180, 40, 39}, .anchors = "L T", .tab = 52},
    {.name = "StaticMySun", .kind = K::Label, .rect = {11, 128, 334, 20}, .anchors = "L T", .tab = 53, .font = {10}, .text = "My Sunrise", .colour = "000000"},
    {.name = "TimerSun", .kind = K::Timer, .flags = F::Running, .value = 15000},
    {.name = "TimerCalcSun", .kind = K::Timer, .flags = F::Running, .value = 3600000},
    {.name = "IPCRouter", .kind = K::LocalSocket, .text = "/tmp/Talvor"},
    {.name = "StaticStatistic", .kind = K::Label, .rect = {758, 256, 238, 20}, .anchors = "T R", .tab = 57, .font = {12}, .align = Qt::AlignCenter, .text = "QSOs in log", .colour = "000000"},
    {.name = "TimerYaesu", .kind = K::Timer, .value = 3000},
    {.name = "IPCMavrette", .kind = K::LocalSocket, .text = "/tmp/MavretteToTalvor"},
    {.name = "IPCCartelle", .kind = K::LocalSocket, .text = "/tmp/CartelletoLog"},
    {.name = "SMTPsecure", .kind = K::SMTPSocket},
    {.name = "StaticCartelle", .kind = K::Label, .rect = {142, 256, 68, 20}, .anchors = "L T", .tab = 58, .font = {10}, .flags = F::Hidden, .text = "Cartelle", .colour = "000000"},
    {.name = "StaticMavrette", .kind = K::Label, .rect = {80, 256, 50, 20}, .anchors = "L T", .tab = 59, .font = {10}, .flags = F::Hidden, .text = "Mavrette", .colour = "000000"},
    {.name = "StaticPontaleur", .kind = K::Label, .rect = {10, 256, 67, 20}, .anchors = "L T", .tab = 60, .font = {10}, .flags = F::Hidden, .text = "Pontaleur", .colour = "000000"},
    {.name = "DisclosureLogList", .kind = K::Disclosure, .rect = {999, 256, 18, 18}, .anchors = "T R", .tab = 61, .flags = F::Checked},
    {.name = "StaticEdit", .kind = K::Label, .rect = {782, 146, 186, 28}, .anchors = "T R", .tab = 62, .font = {.points = 24, .bold = true}, .align = Qt::AlignCenter, .text = "Logging mode", .colour = "519926"},
    {.name = "DisclosureDrawer", .kind = K::Disclosure, .rect = {999, 156, 18, 18}, .anchors = "T R", .tab = 63, .flags = F::Checked},
    {.name = "TimerYaesu2", .kind = K::Timer, .value = 3000},
    {.name = "tx2", .kind = K::SerialPort, .value = 19200},
    {.name = "TimerK3askKY", .kind = K::Timer, .value = 1000},
    {.name = "WinKeyer", .kind = K::SerialPort, .flags = F::TwoStopBits, .value = 1200},
    {.name = "BevelRTTY", .kind = K::BevelButton, .rect = {772, 239, 30, 18}, .anchors = "T R", .tab = 65, .font = {10}, .flags = F::Hidden, .text = "Digi"},
    {.name = "TextDX", .kind = K::OutputArea, .rect = {747, 148, 14, 110}, .anchors = "L T R", .tab = 67, .font = {10, "Andale Mono"}, .flags = F::ReadOnly, .colour = "000000", .fill = "CEDCB9", .length = 5000},
    {.name = "TextRTTY", .kind = K::TextArea, .rect = {747, 148, 14, 110}, .anchors = "L T R", .tab = 0, .parent = "TextDX", .font = {10}, .flags = F::Hidden | F::ReadOnly | F::WordWrap, .colour = "000000", .fill = "1A234C", .length = 5000},
    {.name = "TimerFldigi", .kind = K::Timer, .flags = F::Running, .value = 250},
    {.name = "TimerCheckFlDigiLog", .kind = K::Timer, .value = 30000},
    {.name = "TimerFldigiReadQRG", .kind = K::Timer, .value = 750},
    {.name = "TimerInit", .kind = K::Timer, .flags = F::SingleShot, .value = 3000},
    {.name = "UDPSdrTX2", .kind = K::UDPSocket, .value = 0},
    {.name = "UDPSdrRX2", .kind = K::UDPSocket, .value = 58083},
    {.name = "LabelUCSDB", .kind = K::Label, .rect = {375, 127, 632, 20}, .anchors = "L T", .tab = 68, .font = {10}, .align = Qt::AlignCenter, .text = "QRV:", .colour = "000000"},
    {.name = "TCPSdrDx1", .kind = K::TCPSocket, .value = 58085},
    {.name = "TCPSdrDx2", .kind = K::TCPSocket, .value = 58085},
    {.name = "TimerUCSDB", .kind = K::Timer, .value = 14400000},
    {.name = "TimerGetFrequency", .kind = K::Timer, .flags = F::SingleShot, .value = 1000},
};
// clang-format on

} // namespace

void WinMain::createFormControls() {
    // The window carries the program's one menu bar; it is installed before any control exists.
    MenuBar1::instance()->attach(this);

    auto* c = new QWidget(this);
    c->setObjectName(QStringLiteral("WinMainContent"));
    setCentralWidget(c);
    setWindowTitle(QStringLiteral("Talvor"));
    // Design sizes are those of the content: the menu bar sits above it inside the window.
    c->setMinimumSize(1024, 64);
    c->setMaximumSize(32000, 32000);
    c->resize(1024, 568);
    resize(1024, 568 + menuBar()->sizeHint().height());
    c->setAutoFillBackground(true);
    {
        QPalette pal = c->palette();
        pal.setColor(QPalette::Window, rgb("F3FFE7"));
        c->setPalette(pal);
    }

    // clang-format off
    const FormBinding bindings[] = {
        {"ListLog", ListLog}, {"Rect", Rect}, {"RectLogSearch", RectLogSearch}, {"Sep", Sep},
        {"StaticSearchText", StaticSearchText}, {"StaticTextNIL", StaticTextNIL},
        {"StaticMySun", StaticMySun}, {"StaticStatistic", StaticStatistic}, {"StaticCartelle", StaticCartelle},
        {"StaticMavrette", StaticMavrette}, {"StaticPontaleur", StaticPontaleur}, {"StaticEdit", StaticEdit},
        {"LabelUCSDB", LabelUCSDB}, {"StaticStatDXCC", StaticStatDXCC}, {"StaticText3", StaticText3},
        {"StaticDXCCInfo1", StaticDXCCInfo1}, {"StaticDXCCInfo2", StaticDXCCInfo2},
        {"StaticModeInfo", StaticModeInfo}, {"StaticStatCall", StaticStatCall}, {"StaticCall", StaticCall},
        {"StaticText1", StaticText1}, {"StaticQSOCounter", StaticQSOCounter},
        {"StaticCallModeInfo", StaticCallModeInfo}, {"StaticQSODistance", StaticQSODistance},
        {"StaticLoTWUser", StaticLoTWUser}, {"StaticData", StaticData}, {"StaticDateFormat", StaticDateFormat},
        {"StaticDastrel", StaticDastrel}, {"StaticManager", StaticManager}, {"StaticIOTAInfo", StaticIOTAInfo},
        {"StaticIota", StaticIota}, {"StaticLocCfm", StaticLocCfm}, {"StaticIotaCfm", StaticIotaCfm},
        {"StaticTRX2QRG", StaticTRX2QRG}, {"StaticTRX2Mode", StaticTRX2Mode},
        {"StaticCounty1", StaticCounty1}, {"StaticCounty2", StaticCounty2},
        {"EditLogCall", EditLogCall}, {"EditLogNote", EditLogNote}, {"EditCall", EditCall},
        {"EditDate", EditDate}, {"EditTime", EditTime}, {"EditQRG", EditQRG}, {"EditMode", EditMode},
        {"EditRSTTX", EditRSTTX}, {"EditRSTRX", EditRSTRX}, {"EditNote", EditNote},
        {"EditManager", EditManager}, {"EditState", EditState}, {"EditQSL", EditQSL}, {"EditLW", EditLW},
        {"EditCQ", EditCQ}, {"EditITU", EditITU}, {"EditLocator", EditLocator}, {"EditeQSL", EditeQSL},
        {"EditIota", EditIota}, {"EditName", EditName}, {"EditQTH", EditQTH},
        {"PopLog", PopLog}, {"PopLogYear", PopLogYear}, {"PopLogMonth", PopLogMonth},
        {"PopLogSort", PopLogSort}, {"PopLogDXCC", PopLogDXCC}, {"PopLogCnt", PopLogCnt},
        {"PopLogMode", PopLogMode}, {"PopLogBand", PopLogBand}, {"PopLogPower", PopLogPower},
        {"PopupDate", PopupDate}, {"PopupMode", PopupMode}, {"PopSatName", PopSatName},
        {"PopSatMode", PopSatMode}, {"PopSatRxBand", PopSatRxBand}, {"ComboPower", ComboPower},
        {"PushSaveQSO", PushSaveQSO}, {"PushCancel", PushCancel}, {"PushShowFullLog", PushShowFullLog},
        {"BevelTRX1", BevelTRX1}, {"BevelTRX2", BevelTRX2}, {"BevelRTTY", BevelRTTY},
        {"DisclosureLogList", DisclosureLogList}, {"DisclosureDrawer", DisclosureDrawer},
        {"CanDir", CanDir}, {"TextDX", TextDX}, {"TextRTTY", TextRTTY},
        {"TimerClock", TimerClock}, {"TimerSun", TimerSun}, {"TimerCalcSun", TimerCalcSun},
        {"TimerYaesu", TimerYaesu}, {"TimerYaesu2", TimerYaesu2}, {"TimerK3askKY", TimerK3askKY},
        {"TimerFldigi", TimerFldigi}, {"TimerCheckFlDigiLog", TimerCheckFlDigiLog},
        {"TimerFldigiReadQRG", TimerFldigiReadQRG}, {"TimerInit", TimerInit}, {"TimerUCSDB", TimerUCSDB},
        {"TimerGetFrequency", TimerGetFrequency},
        {"SMTPsecure", SMTPsecure},
        {"tx", tx}, {"tx2", tx2}, {"WinKeyer", WinKeyer},
        {"UDPSdrTX1", UDPSdrTX1}, {"UDPSdrRX1", UDPSdrRX1}, {"UDPSdrTX2", UDPSdrTX2}, {"UDPSdrRX2", UDPSdrRX2},
        {"TCPSdrDx1", TCPSdrDx1}, {"TCPSdrDx2", TCPSdrDx2},
        {"IPCRouter", IPCRouter}, {"IPCMavrette", IPCMavrette}, {"IPCCartelle", IPCCartelle},
        {"ShellTQSL", ShellTQSL}};
    // clang-format on
    Form = new FormBuilder(c, QSize(1024, 568), this);
    Form->buildWindow("WinMain", kDesign, bindings);
    FormAnchoring = Form->anchoring();
    FitListLogPowerColumn();
}

QObject* WinMain::formControl(const QString& name, int index) const {
    return Form ? Form->object(name, index) : nullptr;
}
