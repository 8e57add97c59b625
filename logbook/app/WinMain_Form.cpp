// The main window as a form: every control instance with its design values (place, anchors,
// stacking, tab order, fonts, texts, items, masks and colours), created in the design's order.
// What the controls do belongs to the subsystems that own their handlers.
#include "logbook/app/WinMain.h"

#include "common/platform/LocalLink.h"
#include "common/ui/Anchoring.h"
#include "common/ui/FormControls.h"
#include "common/ui/InputMask.h"
#include "logbook/app/MenuBar1.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>

namespace {

enum class FormKind {
    ListBox,
    Panel,
    Separator,
    Label,
    TextField,
    Popup,
    ComboBox,
    PushButton,
    BevelToggle,
    BevelPush,
    Disclosure,
    Canvas,
    TextArea,
    Timer,
    SerialPort,
    LocalSocket,
    HTTPSocket,
    SecureHTTPSocket,
    SecureSMTPSocket,
    UDPSocket,
    TCPSocket,
    Shell
};

// One control instance of the design. Places are window content coordinates (also inside panels);
// `tab` counts among the controls of the same design parent (`parent`, empty for the window).
struct Design {
    const char* name;
    int index; // member of a control array, else -1
    FormKind kind;
    QRect rect;
    const char* anchors;
    int tab;
    const char* parent;
    int points; // text size, 0 for controls without text
    const char* family;
    bool bold;
    bool visible;
    bool enabled;
    char align; // 'L', 'C', 'R'
    const char* text;
};

// In creation order, which is also the stacking order.
// clang-format off
const Design kDesign[] = {
    {"ListLog", -1, FormKind::ListBox, {10, 274, 1004, 293}, "L T R B", 1, "", 12, "", false, true, true, 'L', ""},
    {"RectLogSearch", -1, FormKind::Panel, {10, 521, 1004, 45}, "L R B", 0, "ListLog", 0, "", false, false, true, 'L', ""},
    {"StaticSearchText", 2, FormKind::Label, {192, 547, 80, 20}, "L B", 0, "RectLogSearch", 12, "", false, false, true, 'C', "Call"},
    {"EditLogCall", -1, FormKind::TextField, {192, 530, 80, 20}, "L B", 1, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 1, FormKind::Label, {117, 547, 70, 20}, "L B", 2, "RectLogSearch", 12, "", false, false, true, 'C', "Year"},
    {"PopLogYear", -1, FormKind::Popup, {117, 530, 70, 20}, "L B", 3, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 0, FormKind::Label, {12, 547, 100, 20}, "L B", 4, "RectLogSearch", 12, "", false, false, true, 'C', "Month"},
    {"PopLogMonth", -1, FormKind::Popup, {12, 530, 100, 20}, "L B", 5, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"PushShowFullLog", -1, FormKind::PushButton, {929, 530, 80, 20}, "R B", 6, "RectLogSearch", 12, "", false, false, true, 'L', "Reset"},
    {"StaticSearchText", 8, FormKind::Label, {843, 547, 80, 20}, "R B", 7, "RectLogSearch", 12, "", false, false, true, 'C', "Sorted by"},
    {"PopLogSort", -1, FormKind::Popup, {843, 530, 80, 20}, "R B", 8, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 7, FormKind::Label, {707, 547, 136, 20}, "L R B", 9, "RectLogSearch", 12, "", false, false, true, 'C', "Note/Mngr/Loc./Iota"},
    {"EditLogNote", -1, FormKind::TextField, {714, 530, 122, 20}, "L R B", 10, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 6, FormKind::Label, {510, 547, 80, 20}, "L B", 11, "RectLogSearch", 12, "", false, false, true, 'C', "DXCC"},
    {"PopLogDXCC", -1, FormKind::Popup, {510, 530, 80, 20}, "L B", 12, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 5, FormKind::Label, {438, 547, 68, 20}, "L B", 13, "RectLogSearch", 12, "", false, false, true, 'C', "Continent"},
    {"PopLogCnt", -1, FormKind::Popup, {443, 530, 60, 20}, "L B", 14, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 4, FormKind::Label, {356, 547, 80, 20}, "L B", 15, "RectLogSearch", 12, "", false, false, true, 'C', "Mode"},
    {"PopLogMode", -1, FormKind::Popup, {356, 530, 80, 20}, "L B", 16, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 3, FormKind::Label, {279, 547, 70, 20}, "L B", 17, "RectLogSearch", 12, "", false, false, true, 'C', "Band"},
    {"PopLogBand", -1, FormKind::Popup, {279, 530, 70, 20}, "L B", 18, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"PopLogPower", -1, FormKind::Popup, {596, 530, 110, 20}, "L B", 19, "RectLogSearch", 12, "", false, false, true, 'L', ""},
    {"StaticSearchText", 9, FormKind::Label, {598, 547, 107, 20}, "L B", 20, "RectLogSearch", 12, "", false, false, true, 'C', "Power"},
    {"HTTPQRZ", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"Rect", 1, FormKind::Panel, {392, 148, 343, 110}, "L T", 2, "", 0, "", false, true, true, 'L', ""},
    {"Sep", 1, FormKind::Separator, {394, 199, 339, 3}, "L T", 0, "Rect(1)", 0, "", false, true, true, 'L', ""},
    {"StaticStatCall", -1, FormKind::Label, {400, 231, 333, 16}, "L T", 4, "Rect(1)", 12, "Courier", false, true, true, 'L', ""},
    {"StaticCall", -1, FormKind::Label, {401, 156, 150, 16}, "L T", 5, "Rect(1)", 14, "", false, true, true, 'C', "Call"},
    {"StaticText1", -1, FormKind::Label, {400, 211, 330, 16}, "L T", 6, "Rect(1)", 12, "courier", false, true, true, 'L', "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70"},
    {"StaticQSOCounter", -1, FormKind::Label, {397, 177, 85, 16}, "L T", 7, "Rect(1)", 10, "", false, true, true, 'L', "Found QSOs"},
    {"StaticCallModeInfo", -1, FormKind::Label, {696, 156, 36, 20}, "L T", 58, "Rect(1)", 19, "courier", false, true, true, 'C', "..."},
    {"StaticQSODistance", -1, FormKind::Label, {488, 177, 242, 16}, "L T", 59, "Rect(1)", 10, "", false, true, true, 'L', "Distance"},
    {"StaticLoTWUser", -1, FormKind::Label, {596, 156, 100, 16}, "L T", 60, "Rect(1)", 10, "", false, true, true, 'C', "LoTW + eQSL User"},
    {"StaticData", -1, FormKind::Label, {554, 156, 36, 16}, "L T", 61, "Rect(1)", 10, "", false, true, true, 'C', "Data?"},
    {"Rect", 0, FormKind::Panel, {10, 148, 343, 110}, "L T", 3, "", 0, "", false, true, true, 'L', ""},
    {"Sep", 0, FormKind::Separator, {12, 199, 339, 3}, "L T", 0, "Rect(0)", 0, "", false, true, true, 'L', ""},
    {"StaticStatDXCC", -1, FormKind::Label, {17, 231, 333, 16}, "L T", 10, "Rect(0)", 12, "Courier", false, true, true, 'L', ""},
    {"StaticText3", -1, FormKind::Label, {17, 211, 330, 16}, "L T", 11, "Rect(0)", 12, "Courier", false, true, true, 'L', "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70"},
    {"StaticDXCCInfo1", -1, FormKind::Label, {17, 156, 291, 16}, "L T", 12, "Rect(0)", 14, "", false, true, true, 'L', "DXCC"},
    {"StaticDXCCInfo2", -1, FormKind::Label, {17, 177, 330, 16}, "L T", 13, "Rect(0)", 10, "", false, true, true, 'L', "Zone:"},
    {"StaticModeInfo", -1, FormKind::Label, {314, 156, 36, 20}, "L T", 57, "Rect(0)", 19, "courier", false, true, true, 'C', "..."},
    {"TimerClock", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"Rect", 2, FormKind::Panel, {10, 5, 1004, 118}, "L T R", 5, "", 0, "", false, true, true, 'L', ""},
    {"StaticTextNIL", 2, FormKind::Label, {460, 51, 15, 16}, "L T", 0, "Rect(2)", 12, "", false, true, true, 'L', "RX"},
    {"StaticTextNIL", 1, FormKind::Label, {406, 51, 19, 16}, "L T", 3, "Rect(2)", 12, "", false, true, true, 'L', "TX"},
    {"StaticTextNIL", 0, FormKind::Label, {282, 51, 31, 16}, "L T", 9, "Rect(2)", 12, "", false, true, true, 'L', "QRG"},
    {"PopupDate", -1, FormKind::Popup, {28, 51, 100, 16}, "L T", 16, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"StaticTextNIL", 3, FormKind::Label, {487, 51, 20, 16}, "L T", 17, "Rect(2)", 12, "", false, true, true, 'L', "QSL"},
    {"StaticTextNIL", 5, FormKind::Label, {554, 51, 35, 16}, "L T", 18, "Rect(2)", 12, "", false, true, true, 'C', "State"},
    {"StaticTextNIL", 7, FormKind::Label, {665, 51, 35, 16}, "L T", 19, "Rect(2)", 12, "", false, true, true, 'L', "Note"},
    {"StaticTextNIL", 8, FormKind::Label, {950, 51, 59, 16}, "T R", 20, "Rect(2)", 12, "", false, true, true, 'C', "Manager"},
    {"EditCall", -1, FormKind::TextField, {145, 28, 112, 20}, "L T", 21, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"EditDate", -1, FormKind::TextField, {12, 28, 91, 20}, "L T", 22, "Rect(2)", 12, "", false, true, true, 'C', "01-05-2007"},
    {"EditTime", -1, FormKind::TextField, {104, 28, 40, 20}, "L T", 23, "Rect(2)", 12, "", false, true, true, 'C', "2344"},
    {"EditQRG", -1, FormKind::TextField, {258, 28, 74, 20}, "L T", 24, "Rect(2)", 12, "", false, true, true, 'C', "21005"},
    {"EditMode", -1, FormKind::TextField, {333, 28, 56, 20}, "L T", 25, "Rect(2)", 12, "", false, true, true, 'C', "RTTY"},
    {"EditRSTTX", -1, FormKind::TextField, {390, 28, 50, 20}, "L T", 26, "Rect(2)", 12, "", false, true, true, 'C', "599"},
    {"EditRSTRX", -1, FormKind::TextField, {441, 28, 50, 20}, "L T", 27, "Rect(2)", 12, "", false, true, true, 'C', "599"},
    {"EditNote", -1, FormKind::TextField, {646, 28, 299, 20}, "L T R", 28, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"EditManager", -1, FormKind::TextField, {946, 28, 65, 20}, "T R", 31, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"EditState", -1, FormKind::TextField, {547, 28, 48, 20}, "L T", 34, "Rect(2)", 12, "", false, true, true, 'L', "DOK50"},
    {"EditQSL", -1, FormKind::TextField, {492, 28, 17, 20}, "L T", 35, "Rect(2)", 12, "", false, true, true, 'C', "W"},
    {"EditLW", -1, FormKind::TextField, {511, 28, 17, 20}, "L T", 36, "Rect(2)", 12, "", false, true, true, 'C', "W"},
    {"EditCQ", -1, FormKind::TextField, {596, 28, 24, 20}, "L T", 39, "Rect(2)", 12, "", false, true, true, 'L', "14"},
    {"EditITU", -1, FormKind::TextField, {621, 28, 24, 20}, "L T", 40, "Rect(2)", 12, "", false, true, true, 'L', "28"},
    {"PopupMode", -1, FormKind::Popup, {336, 51, 50, 16}, "L T", 41, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"StaticTextNIL", 6, FormKind::Label, {600, 51, 19, 16}, "L T", 42, "Rect(2)", 12, "", false, true, true, 'C', "CQ"},
    {"StaticDateFormat", -1, FormKind::Label, {12, 13, 93, 14}, "L T", 43, "Rect(2)", 10, "", false, true, true, 'C', "XX-XX-XXXX"},
    {"StaticTextNIL", 4, FormKind::Label, {507, 51, 25, 16}, "L T", 44, "Rect(2)", 12, "", false, true, true, 'C', "LW"},
    {"StaticTextNIL", 9, FormKind::Label, {624, 51, 19, 16}, "L T", 45, "Rect(2)", 12, "", false, true, true, 'C', "ITU"},
    {"StaticTextNIL", 10, FormKind::Label, {107, 13, 40, 16}, "L T", 46, "Rect(2)", 10, "", false, true, true, 'C', "HHMM"},
    {"StaticTextNIL", 11, FormKind::Label, {163, 51, 73, 16}, "L T", 47, "Rect(2)", 12, "", false, true, true, 'C', "Callsign"},
    {"StaticTextNIL", 12, FormKind::Label, {292, 11, 35, 16}, "L T", 48, "Rect(2)", 10, "", false, true, true, 'L', "kHz"},
    {"StaticDastrel", -1, FormKind::Label, {844, 11, 100, 16}, "T R", 49, "Rect(2)", 10, "", false, true, true, 'R', "DX spot database:"},
    {"StaticManager", -1, FormKind::Label, {947, 11, 67, 16}, "T R", 50, "Rect(2)", 10, "", false, true, true, 'C', "Nelbrand"},
    {"EditLocator", -1, FormKind::TextField, {951, 77, 60, 20}, "T R", 33, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"EditeQSL", -1, FormKind::TextField, {529, 28, 17, 20}, "L T", 37, "Rect(2)", 12, "", false, true, true, 'C', "W"},
    {"StaticTextNIL", 13, FormKind::Label, {960, 100, 47, 16}, "T R", 51, "Rect(2)", 12, "", false, true, true, 'L', "Locator"},
    {"StaticTextNIL", 14, FormKind::Label, {531, 51, 20, 16}, "L T", 57, "Rect(2)", 12, "", false, true, true, 'L', "eQ"},
    {"StaticTextNIL", 15, FormKind::Label, {870, 100, 45, 16}, "T R", 58, "Rect(2)", 12, "", false, true, true, 'C', "IOTA"},
    {"EditIota", -1, FormKind::TextField, {863, 77, 60, 20}, "R", 32, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"PopSatName", -1, FormKind::Popup, {138, 77, 206, 16}, "L T", 60, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"PopSatMode", -1, FormKind::Popup, {351, 77, 60, 16}, "L T", 61, "Rect(2)", 12, "", false, false, true, 'L', ""},
    {"PopSatRxBand", -1, FormKind::Popup, {419, 77, 80, 16}, "L T", 62, "Rect(2)", 12, "", false, false, true, 'L', ""},
    {"StaticTextNIL", 16, FormKind::Label, {432, 98, 50, 16}, "L T", 63, "Rect(2)", 12, "", false, false, true, 'C', "RX Band"},
    {"StaticTextNIL", 17, FormKind::Label, {356, 100, 50, 16}, "L T", 64, "Rect(2)", 12, "", false, false, true, 'C', "Mode"},
    {"StaticIOTAInfo", -1, FormKind::Label, {767, 60, 94, 16}, "T R", 65, "Rect(2)", 10, "", false, false, true, 'R', "DX spot database:"},
    {"StaticIota", -1, FormKind::Label, {865, 60, 77, 16}, "T R", 66, "Rect(2)", 10, "", false, true, true, 'L', "IOTA"},
    {"StaticLocCfm", -1, FormKind::Label, {783, 79, 27, 16}, "T R", 68, "Rect(2)", 12, "", false, true, true, 'L', "."},
    {"StaticIotaCfm", -1, FormKind::Label, {929, 79, 27, 16}, "T R", 69, "Rect(2)", 12, "", false, true, true, 'L', "."},
    {"BevelTRX1", -1, FormKind::BevelToggle, {362, 7, 70, 18}, "L T", 70, "Rect(2)", 10, "", false, true, true, 'L', "TRX#1"},
    {"StaticTRX2QRG", -1, FormKind::Label, {436, 9, 83, 14}, "L T", 71, "Rect(2)", 10, "", false, true, true, 'R', ""},
    {"StaticTRX2Mode", -1, FormKind::Label, {526, 9, 33, 14}, "L T", 72, "Rect(2)", 10, "", false, true, true, 'L', ""},
    {"BevelTRX2", -1, FormKind::BevelToggle, {554, 7, 70, 18}, "L T", 73, "Rect(2)", 10, "", false, true, true, 'L', "TRX#2"},
    {"ComboPower", -1, FormKind::ComboBox, {12, 76, 114, 18}, "L T", 38, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"EditName", -1, FormKind::TextField, {526, 77, 147, 20}, "T R", 29, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"StaticTextNIL", 18, FormKind::Label, {526, 100, 147, 16}, "T R", 75, "Rect(2)", 12, "", false, true, false, 'C', "Name"},
    {"EditQTH", -1, FormKind::TextField, {678, 77, 158, 20}, "T R", 30, "Rect(2)", 12, "", false, true, true, 'L', ""},
    {"StaticTextNIL", 19, FormKind::Label, {678, 100, 158, 16}, "T R", 77, "Rect(2)", 12, "", false, true, false, 'C', "QTH"},
    {"StaticCounty1", -1, FormKind::Label, {646, 11, 39, 16}, "L T", 78, "Rect(2)", 10, "", false, false, true, 'L', "County:"},
    {"StaticCounty2", -1, FormKind::Label, {691, 11, 145, 16}, "L T R", 79, "Rect(2)", 10, "", false, true, true, 'L', "State, County"},
    {"UDPSdrTX1", -1, FormKind::UDPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"UDPSdrRX1", -1, FormKind::UDPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"PushSaveQSO", -1, FormKind::PushButton, {906, 179, 80, 20}, "T R", 42, "", 12, "", false, true, true, 'L', "Save QSO"},
    {"PushCancel", -1, FormKind::PushButton, {810, 179, 80, 20}, "T R", 45, "", 12, "", false, false, true, 'L', "Cancel"},
    {"PopLog", -1, FormKind::Popup, {810, 214, 173, 20}, "T R", 46, "", 12, "", false, true, true, 'L', ""},
    {"ShellTQSL", -1, FormKind::Shell, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"tx", -1, FormKind::SerialPort, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"CanDir", -1, FormKind::Canvas, {354, 180, 40, 39}, "L T", 52, "", 0, "", false, true, true, 'L', ""},
    {"StaticMySun", -1, FormKind::Label, {11, 128, 334, 20}, "L T", 53, "", 10, "", false, true, true, 'L', "My Sunrise"},
    {"TimerSun", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerCalcSun", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"IPCRouter", -1, FormKind::LocalSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPQRZQSL", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"StaticStatistic", -1, FormKind::Label, {758, 256, 238, 20}, "T R", 57, "", 12, "", false, true, true, 'C', "QSOs in log"},
    {"TimerYaesu", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"IPCMavrette", -1, FormKind::LocalSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"IPCCartelle", -1, FormKind::LocalSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"SMTPsecure", -1, FormKind::SecureSMTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"StaticCartelle", -1, FormKind::Label, {142, 256, 68, 20}, "L T", 58, "", 10, "", false, false, true, 'L', "Cartelle"},
    {"StaticMavrette", -1, FormKind::Label, {80, 256, 50, 20}, "L T", 59, "", 10, "", false, false, true, 'L', "Mavrette"},
    {"StaticPontaleur", -1, FormKind::Label, {10, 256, 67, 20}, "L T", 60, "", 10, "", false, false, true, 'L', "Pontaleur"},
    {"DisclosureLogList", -1, FormKind::Disclosure, {999, 256, 18, 18}, "T R", 61, "", 0, "", false, true, true, 'L', ""},
    {"StaticEdit", -1, FormKind::Label, {782, 146, 186, 28}, "T R", 62, "", 24, "", true, true, true, 'C', "Logging mode"},
    {"DisclosureDrawer", -1, FormKind::Disclosure, {999, 156, 18, 18}, "T R", 63, "", 0, "", false, true, true, 'L', ""},
    {"HTTPQRZ2", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerYaesu2", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"tx2", -1, FormKind::SerialPort, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerK3askKY", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"WinKeyer", -1, FormKind::SerialPort, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"BevelRTTY", -1, FormKind::BevelPush, {772, 239, 30, 18}, "T R", 65, "", 10, "", false, false, true, 'L', "Digi"},
    {"HTTPLoTWUser", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPeQSL", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TextDX", -1, FormKind::TextArea, {747, 148, 14, 110}, "L T R", 67, "", 10, "Andale Mono", false, true, true, 'L', ""},
    {"TextRTTY", -1, FormKind::TextArea, {747, 148, 14, 110}, "L T R", 0, "TextDX", 10, "", false, false, true, 'L', ""},
    {"HTTPRPC", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerFldigi", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPeQSLUser", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPQRZSub", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerCheckFlDigiLog", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerFldigiReadQRG", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerInit", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPHamQTH", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"UDPSdrTX2", -1, FormKind::UDPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"UDPSdrRX2", -1, FormKind::UDPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPUCSDB", -1, FormKind::HTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"LabelUCSDB", -1, FormKind::Label, {375, 127, 632, 20}, "L T", 68, "", 10, "", false, true, true, 'C', "QRV:"},
    {"TCPSdrDx1", -1, FormKind::TCPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TCPSdrDx2", -1, FormKind::TCPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"HTTPclubLog", -1, FormKind::SecureHTTPSocket, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerUCSDB", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
    {"TimerGetFrequency", -1, FormKind::Timer, {0, 0, 0, 0}, "", -1, "", 0, "", false, false, true, 'L', ""},
};
// clang-format on

QString controlName(const Design& d) {
    return d.index < 0 ? QLatin1String(d.name)
                       : QStringLiteral("%1(%2)").arg(QLatin1String(d.name)).arg(d.index);
}

Qt::Alignment alignment(char a) {
    switch (a) {
    case 'C':
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 'R':
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void setColours(QWidget* w, const QColor& text, const QColor& base) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    if (base.isValid()) pal.setColor(QPalette::Base, base);
    w->setPalette(pal);
}

const QStringList kListLogHeadings = {
    "id",      "Date",    "Time",  "Callsign", "Band",     "QRG",   "Mode", "TX",    "RX",
    "QSL",     "LoW",     "eQ",    "DXCC",     "CQ",       "ITU",   "Cnt",  "State", "Note",
    "Locator", "Manager", "QSLin", "QSLout",   "DateTime", "IOTA",  "Sat.", "S. Md", "S. RX",
    "Power",   "ADIF",    "Name",  "QTH",      "Prefix",   "County"};
// The design names 32 widths; the County column gets its width from the stored set at opening.
const char kListLogWidths[] =
    "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, "
    "0, 52, 0, 0, 0, 60,0,0,0,0";
constexpr int kCountyWidth = 80;

struct PopupDesign {
    const char* name;
    const char* items; // carriage-return separated, as stored
    int selected;
};
const PopupDesign kPopups[] = {
    {"PopLogMonth",
     "All\rJanuary\rFebruary\rMarch\rApril\rMay\rJune\rJuly\rAugust\rSeptember\rOctober\rNovember\rDecember",
     0},
    {"PopLogYear", "All", -1},
    {"PopLogBand",
     "All\r160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r2m\r70cm\r23cm\r13cm\r9cm\r6cm\r3cm\r1."
     "2cm\r60m\r4m\r1.25m\r",
     0},
    {"PopLogMode", "All", 0},
    {"PopLogCnt", "All\rEu\rNA\rSA\rAf\rAs\rOc\rAn", 0},
    {"PopLogDXCC", "All", 0},
    {"PopLogPower", "All\rHigh Power\rMid Power\rQRP\r2xQRP", 0},
    {"PopLogSort", "Date\rCall\rBand\rMode\rDXCC\rCont.\r", 0},
    {"PopLog",
     "  Show all QSOs\r  Show this year only\r  Show this + last year\r  Show last 1000\r  Show last 5000\r  "
     "Show last 10000",
     0},
    // The design's third and fourth date modes carry call signs as texts; these name the modes.
    {"PopupDate", "Post QSO\rReal Time\rReal Time until Call\rQSO Start Time", 0},
    {"PopupMode", "CW\rSSB\rRTTY\rAM\rFM\rPKT\rPSK31\rSSTV\rFAX", -1},
    {"ComboPower", "High Power\rMid Power\rQRP\r2xQRP\rQRPP\r-\rUnknown", 0},
    {"PopSatName",
     "No Satellite\rUnknown\r-\rAO-10\tAMSAT-OSCAR 10\rAO-13\tAMSAT-OSCAR 13\rAO-16\tAMSAT-OSCAR 16\r"
     "AO-21\tOSCAR 21/RS-14\rAO-27\tAMRAD-OSCAR 27\rAO-3\tAMSAT-OSCAR 3\rAO-4\tAMSAT-OSCAR 4\r"
     "AO-40\tAMSAT-OSCAR 40\rAO-51\tAMSAT-OSCAR 51\rAO-6\tAMSAT-OSCAR 6\rAO-7\tAMSAT-OSCAR 7\r"
     "AO-8\tAMSAT-OSCAR 8\rArsene\tOSCAR 24\rFO-12\tFuji-OSCAR 12\rFO-20\tFuji-OSCAR 20\r"
     "FO-29\tFuji-OSCAR 29\rLO-19\tLusat-OSCAR 19\rNO-44\tNavy-OSCAR 44\rRS-1\tRadio Sputnik 1\r"
     "RS-10\tRadio Sputnik 10\rRS-11\tRadio Sputnik 11\rRS-12\tRadio Sputnik 12\r"
     "RS-13\tRadio Sputnik 13\rRS-15\tRadio Sputnik 15\rRS-2\tRadio Sputnik 2\rRS-5\tRadio Sputnik 5\r"
     "RS-6\tRadio Sputnik 6\rRS-7\tRadio Sputnik 7\rRS-8\tRadio Sputnik 8\rSO-35\tSunsat-OSCAR 35\r"
     "SO-41\tSaudi-OSCAR 41\rSO-50\tSaudi-OSCAR 50\rUO-14\tUOSAT-OSCAR 14\rVO-52\tVUsat-OSCAR 52\r"
     "-\rISS\t(Not LoTW compatible)",
     0},
    {"PopSatMode", "A\rB\rJ\rK\rKT\rL\rR\rRA\rRK\rRT\rS\rT\rUS", -1},
    {"PopSatRxBand",
     "160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r-\r2m\r70cm\r23cm\r13cm\r9cm\r6cm\r3cm\r1.2cm\r-"
     "\r60m\r4m\r1.25m",
     -1},
};

struct FieldDesign {
    const char* name;
    const char* mask;
    int maxLength;    // 0: none beyond the mask
    const char* help; // help tag: lines separated by carriage returns
};
const FieldDesign kFields[] = {
    {"EditLogCall", ">&&&&&&&&&&&&&&&&&&&", 0, nullptr},
    {"EditDate", "99-99-9999", 10, nullptr},
    {"EditTime", "####", 4, nullptr},
    {"EditCall", ">&&&&&&&&&&&&&&&", 15,
     "Enter the call sign and press the tab key\rEnter a frequency in kHz and press Enter to set the TRX"},
    {"EditMode", "", 0, "S\tSSB\rC\tCW\rR\tRTTY\rA\tAM\rF\tFM\rP\tPSK31"},
    {"EditRSTTX", "###&##", 0, nullptr},
    {"EditRSTRX", "###&##", 0, nullptr},
    {"EditQSL", "", 0,
     "W\tWorked: no QSL received and no QSL sent \rR\tReceived\rS\tSend: QSL sent, but not received yet\r"
     "X\tEXchanged: QSL sent and received\r-\tIgnore: No QSL sent, no QSL received\rB\tBack\rN\tNot in log"},
    {"EditLW", "", 0, "W\tWorked\rS\tSend\rX\tEXchanged\r-\tIgnore"},
    {"EditeQSL", "", 0,
     "W\tWorked: no QSL received and no QSL sent\rS\tSend: QSL sent, but not received yet\r"
     "R\tReceived: QSL received, but not sent yet\rX\tEXchanged: QSL sent and received.\r-\tIgnore"},
    {"EditState", "", 15, nullptr},
    {"EditCQ", "##", 0, nullptr},
    {"EditITU", "##", 0, nullptr},
    {"EditManager", ">&&&&&&&&&&&&&&&", 0, nullptr},
    {"EditIota", ">AA-999", 6, nullptr},
    {"EditLocator", ">&&&&&&&&&&&&&&&", 6, nullptr},
};

template <class T> using Member = T* WinMain::*;

} // namespace

#define M(x)                                                                                                 \
    { #x, &WinMain::x }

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
    FormAnchoring = new Anchoring(c, QSize(1024, 568));

    static const std::pair<const char*, Member<QLabel>> labels[] = {
        M(StaticMySun),        M(StaticStatistic),   M(StaticCartelle),  M(StaticMavrette),
        M(StaticPontaleur),    M(StaticEdit),        M(LabelUCSDB),      M(StaticStatDXCC),
        M(StaticText3),        M(StaticDXCCInfo1),   M(StaticDXCCInfo2), M(StaticModeInfo),
        M(StaticStatCall),     M(StaticCall),        M(StaticText1),     M(StaticQSOCounter),
        M(StaticCallModeInfo), M(StaticQSODistance), M(StaticLoTWUser),  M(StaticData),
        M(StaticDateFormat),   M(StaticDastrel),     M(StaticManager),   M(StaticIOTAInfo),
        M(StaticIota),         M(StaticLocCfm),      M(StaticIotaCfm),   M(StaticTRX2QRG),
        M(StaticTRX2Mode),     M(StaticCounty1),     M(StaticCounty2)};
    static const std::pair<const char*, Member<QLineEdit>> fields[] = {
        M(EditLogCall), M(EditLogNote), M(EditCall),  M(EditDate), M(EditTime),    M(EditQRG),
        M(EditMode),    M(EditRSTTX),   M(EditRSTRX), M(EditNote), M(EditManager), M(EditState),
        M(EditQSL),     M(EditLW),      M(EditCQ),    M(EditITU),  M(EditLocator), M(EditeQSL),
        M(EditIota),    M(EditName),    M(EditQTH)};
    static const std::pair<const char*, Member<QComboBox>> popups[] = {
        M(PopLog),    M(PopLogYear), M(PopLogMonth), M(PopLogSort),   M(PopLogDXCC),
        M(PopLogCnt), M(PopLogMode), M(PopLogBand),  M(PopLogPower),  M(PopupDate),
        M(PopupMode), M(PopSatName), M(PopSatMode),  M(PopSatRxBand), M(ComboPower)};
    static const std::pair<const char*, Member<QPushButton>> pushes[] = {M(PushSaveQSO), M(PushCancel),
                                                                         M(PushShowFullLog)};
    static const std::pair<const char*, Member<QToolButton>> tools[] = {
        M(BevelTRX1), M(BevelTRX2), M(BevelRTTY), M(DisclosureLogList), M(DisclosureDrawer)};
    static const std::pair<const char*, Member<QTextEdit>> areas[] = {M(TextDX), M(TextRTTY)};
    static const std::pair<const char*, Member<QTimer>> timers[] = {
        M(TimerClock),         M(TimerSun),     M(TimerCalcSun), M(TimerYaesu),
        M(TimerYaesu2),        M(TimerK3askKY), M(TimerFldigi),  M(TimerCheckFlDigiLog),
        M(TimerFldigiReadQRG), M(TimerInit),    M(TimerUCSDB),   M(TimerGetFrequency)};
    static const std::pair<const char*, Member<QNetworkAccessManager>> https[] = {
        M(HTTPQRZ),      M(HTTPQRZQSL), M(HTTPQRZ2),   M(HTTPLoTWUser), M(HTTPeQSL),   M(HTTPRPC),
        M(HTTPeQSLUser), M(HTTPQRZSub), M(HTTPHamQTH), M(HTTPUCSDB),    M(HTTPclubLog)};
    static const std::pair<const char*, Member<QSerialPort>> serials[] = {M(tx), M(tx2), M(WinKeyer)};
    static const std::pair<const char*, Member<QUdpSocket>> udps[] = {M(UDPSdrTX1), M(UDPSdrRX1),
                                                                      M(UDPSdrTX2), M(UDPSdrRX2)};
    static const std::pair<const char*, Member<QTcpSocket>> tcps[] = {M(TCPSdrDx1), M(TCPSdrDx2)};

    auto member = [](const auto& table, const char* name) {
        for (const auto& [n, m] : table)
            if (qstrcmp(n, name) == 0) return m;
        Q_UNREACHABLE();
    };
    auto find = [](const auto& table, const char* name) -> decltype(&table[0]) {
        for (const auto& row : table)
            if (qstrcmp(row.name, name) == 0) return &row;
        return nullptr;
    };

    QHash<QString, const Design*> byName;
    QList<QPair<QWidget*, const Design*>> focusable;
    for (const Design& d : kDesign) {
        const QString name = controlName(d);
        byName.insert(name, &d);
        QWidget* w = nullptr;
        QObject* o = nullptr;
        switch (d.kind) {
        case FormKind::ListBox: {
            // The log list is a table on the log's rows (LogListModel); headings, alignments and
            // row colours come from the model.
            auto* list = new LogListView(c);
            const QStringList widths = QString::fromLatin1(kListLogWidths).split(',');
            for (int col = 0; col < list->columnCount(); ++col) {
                const int px = col < widths.size() ? widths[col].trimmed().toInt() : kCountyWidth;
                list->setColumnWidth(col, px > 0 ? px : kCountyWidth);
                list->setColumnHidden(col, col < widths.size() && px <= 0);
            }
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            ListLog = list;
            w = list;
            break;
        }
        case FormKind::Panel: {
            auto* panel = new FramedPanel(c);
            const bool info = d.index == 0 || d.index == 1;
            panel->setColours(rgb(info ? "CEDCB9" : "DAFBDD"), rgb("F0FFF0"), rgb(info ? "455644" : "2F6F10"),
                              2);
            if (d.index == 1)
                panel->setToolTip(QStringLiteral(
                    "Drop here multi media files - PDF, text, video, graphics, audio or text clips "));
            if (d.index >= 0)
                Rect[d.index] = panel;
            else
                RectLogSearch = panel;
            w = panel;
            break;
        }
        case FormKind::Separator: {
            auto* sep = new QFrame(c);
            sep->setFrameShape(QFrame::HLine);
            sep->setFrameShadow(QFrame::Sunken);
            Sep[d.index] = sep;
            w = sep;
            break;
        }
        case FormKind::Label: {
            auto* label = new FormLabel(c);
            label->setText(QString::fromUtf8(d.text));
            label->setAlignment(alignment(d.align));
            label->setWordWrap(false);
            label->setTextColour(rgb(qstrcmp(d.name, "StaticEdit") == 0 ? "519926" : "000000"));
            if (qstrcmp(d.name, "StaticDXCCInfo1") == 0)
                label->setToolTip(QStringLiteral("Click here to see all QSOs with this DXCC"));
            if (qstrcmp(d.name, "StaticSearchText") == 0)
                StaticSearchText[d.index] = label;
            else if (qstrcmp(d.name, "StaticTextNIL") == 0)
                StaticTextNIL[d.index] = label;
            else
                this->*member(labels, d.name) = label;
            w = label;
            break;
        }
        case FormKind::TextField: {
            auto* field = new QLineEdit(c);
            field->setText(QString::fromUtf8(d.text));
            field->setAlignment(alignment(d.align));
            field->setFrame(true);
            // Fields of one or two characters: the toolkit's inner margin would leave no room for
            // their text, so the text may use the margin.
            if (d.rect.width() < 30) field->setTextMargins(-2, 0, -2, 0);
            setColours(field, rgb("000000"), rgb("CFD5FF"));
            for (const FieldDesign& f : kFields) {
                if (qstrcmp(f.name, d.name) != 0) continue;
                if (*f.mask)
                    setFieldMask(field, QLatin1String(f.mask), f.maxLength);
                else if (f.maxLength > 0)
                    field->setMaxLength(f.maxLength);
                if (f.help) field->setToolTip(QString::fromUtf8(f.help).replace('\r', '\n'));
            }
            this->*member(fields, d.name) = field;
            w = field;
            break;
        }
        case FormKind::Popup:
        case FormKind::ComboBox: {
            auto* box = new QComboBox(c);
            for (const PopupDesign& p : kPopups) {
                if (qstrcmp(p.name, d.name) != 0) continue;
                const QStringList items = popupItems(QString::fromUtf8(p.items));
                // Only a pop-up menu draws "-" as a separator line; the power box's "-" is a row
                // of that text, which the power check and the loading of a logged QSO look for.
                if (d.kind == FormKind::ComboBox)
                    box->addItems(items);
                else
                    fillPopup(box, items, p.selected);
            }
            if (d.kind == FormKind::ComboBox) {
                box->setEditable(true);
                box->setCompleter(nullptr);
                box->setInsertPolicy(QComboBox::NoInsert);
                box->setCurrentIndex(0);
                box->setEditText(QStringLiteral("High Power"));
            }
            this->*member(popups, d.name) = box;
            w = box;
            break;
        }
        case FormKind::PushButton: {
            auto* button = new QPushButton(QString::fromUtf8(d.text), c);
            // A main window has no default button: the frame routes Return and Escape by hand.
            button->setAutoDefault(false);
            button->setDefault(false);
            this->*member(pushes, d.name) = button;
            w = button;
            break;
        }
        case FormKind::BevelToggle:
        case FormKind::BevelPush: {
            QToolButton* button =
                makeBevelButton(c, QString::fromUtf8(d.text), d.kind == FormKind::BevelToggle);
            this->*member(tools, d.name) = button;
            w = button;
            break;
        }
        case FormKind::Disclosure: {
            auto* triangle = new DisclosureTriangle(c);
            triangle->setOpen(true);
            this->*member(tools, d.name) = triangle;
            w = triangle;
            break;
        }
        case FormKind::Canvas: {
            auto* canvas = new FormCanvas(c);
            canvas->setFocusPolicy(Qt::NoFocus);
            CanDir = canvas;
            w = canvas;
            break;
        }
        case FormKind::TextArea: {
            auto* area = new QTextEdit(c);
            area->setReadOnly(true);
            area->setAcceptRichText(true);
            area->setTabChangesFocus(true);
            area->setFrameShape(QFrame::StyledPanel);
            const bool dx = qstrcmp(d.name, "TextDX") == 0;
            setColours(area, rgb("000000"), rgb(dx ? "CEDCB9" : "1A234C"));
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            area->setHorizontalScrollBarPolicy(dx ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            if (dx)
                area->setLineWrapMode(QTextEdit::NoWrap);
            else
                area->setProperty("maxLength", 5000);
            this->*member(areas, d.name) = area;
            w = area;
            break;
        }
        case FormKind::Timer: {
            auto* timer = new QTimer(this);
            static const struct {
                const char* name;
                int period;
                bool running;
                bool single;
            } periods[] = {
                {"TimerClock", 1000, false, false},        {"TimerSun", 15000, true, false},
                {"TimerCalcSun", 3600000, true, false},    {"TimerYaesu", 3000, false, false},
                {"TimerYaesu2", 3000, false, false},       {"TimerK3askKY", 1000, false, false},
                {"TimerFldigi", 250, true, false},         {"TimerCheckFlDigiLog", 30000, false, false},
                {"TimerFldigiReadQRG", 750, false, false}, {"TimerInit", 3000, false, true},
                {"TimerUCSDB", 14400000, false, false},    {"TimerGetFrequency", 1000, false, true}};
            const auto* p = find(periods, d.name);
            timer->setInterval(p->period);
            timer->setSingleShot(p->single);
            if (p->running) timer->start();
            this->*member(timers, d.name) = timer;
            o = timer;
            break;
        }
        case FormKind::SerialPort: {
            auto* port = new QSerialPort(this);
            const bool keyer = qstrcmp(d.name, "WinKeyer") == 0;
            port->setBaudRate(keyer ? 1200 : qstrcmp(d.name, "tx") == 0 ? 57600 : 19200);
            port->setDataBits(QSerialPort::Data8);
            port->setParity(QSerialPort::NoParity);
            port->setStopBits(keyer ? QSerialPort::TwoStop : QSerialPort::OneStop);
            port->setFlowControl(QSerialPort::NoFlowControl);
            this->*member(serials, d.name) = port;
            o = port;
            break;
        }
        case FormKind::LocalSocket: {
            LocalLink* link = nullptr;
            if (qstrcmp(d.name, "IPCRouter") == 0)
                link = IPCRouter = new LocalLink(QStringLiteral("/tmp/Talvor"), this);
            else if (qstrcmp(d.name, "IPCMavrette") == 0)
                link = IPCMavrette = new LocalLink(QStringLiteral("/tmp/MavretteToTalvor"), this);
            else
                link = IPCCartelle = new LocalLink(QStringLiteral("/tmp/CartelletoLog"), this);
            o = link;
            break;
        }
        case FormKind::HTTPSocket:
        case FormKind::SecureHTTPSocket: {
            auto* http = new QNetworkAccessManager(this);
            static const std::pair<const char*, int> ports[] = {
                {"HTTPQRZ", 80},    {"HTTPQRZQSL", 80}, {"HTTPQRZ2", 80},    {"HTTPLoTWUser", 0},
                {"HTTPeQSL", 0},    {"HTTPRPC", 7362},  {"HTTPeQSLUser", 0}, {"HTTPQRZSub", 80},
                {"HTTPHamQTH", 80}, {"HTTPUCSDB", 0},   {"HTTPclubLog", 443}};
            for (const auto& [n, port] : ports)
                if (qstrcmp(n, d.name) == 0) http->setProperty("Port", port);
            if (d.kind == FormKind::SecureHTTPSocket) {
                // Secure from creation, with the protocol versions Qt considers safe today.
                http->setProperty("Secure", true);
                http->setProperty("Protocol", QStringLiteral("SecureProtocols"));
            }
            this->*member(https, d.name) = http;
            o = http;
            break;
        }
        case FormKind::SecureSMTPSocket:
            SMTPsecure = new QObject(this);
            SMTPsecure->setProperty("Secure", false);
            SMTPsecure->setProperty("ConnectionType", QStringLiteral("negotiated"));
            o = SMTPsecure;
            break;
        case FormKind::UDPSocket: {
            auto* udp = new QUdpSocket(this);
            const bool rx = QLatin1String(d.name).contains(QLatin1String("RX"));
            udp->setProperty("Port", rx ? 58083 : 0);
            udp->setProperty("RouterHops", 32);
            udp->setProperty("ReceivesOwnBroadcasts", false);
            this->*member(udps, d.name) = udp;
            o = udp;
            break;
        }
        case FormKind::TCPSocket: {
            auto* tcp = new QTcpSocket(this);
            tcp->setProperty("Port", 58085);
            tcp->setProperty("Address", QString());
            this->*member(tcps, d.name) = tcp;
            o = tcp;
            break;
        }
        case FormKind::Shell:
            ShellTQSL = new QProcess(this);
            o = ShellTQSL;
            break;
        }
        if (!o) o = w;
        o->setObjectName(name);
        if (!w) continue;
        if (d.points > 0) w->setFont(formFont(QString::fromUtf8(d.family), d.points, d.bold));
        w->setProperty("tabIndex", d.tab);
        w->setProperty("designParent", QString::fromUtf8(d.parent));
        FormAnchoring->add(w, d.rect, anchorsFromText(QLatin1String(d.anchors)));
        w->setVisible(d.visible);
        w->setEnabled(d.enabled);
        if (w->focusPolicy() != Qt::NoFocus) focusable << qMakePair(w, &d);
    }

    // Keyboard order: by tab index within each design parent, a parent's controls in the place of
    // the parent itself (the search bar's within the list, the QSO panel's within the window).
    auto path = [&](const Design* d) {
        QList<int> key;
        for (const Design* p = d; p; p = byName.value(QString::fromUtf8(p->parent), nullptr))
            key.prepend(p->tab);
        return key;
    };
    std::stable_sort(focusable.begin(), focusable.end(),
                     [&](const auto& a, const auto& b) { return path(a.second) < path(b.second); });
    for (int i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1].first, focusable[i].first);
}

#undef M

QObject* WinMain::formControl(const QString& name, int index) const {
    const QString key = index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
    return findChild<QObject*>(key);
}
