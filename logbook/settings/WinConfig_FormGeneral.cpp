// The settings window's own controls (Save, the tab panel, Cancel) and its General page.
#include "logbook/settings/WinConfig_FormRows.h"
#include "logbook/settings/WinConfig_Frame.h"

using namespace winconfig_rows;

namespace {

// Supplies two tables of control descriptions: the buttons and page tabs that sit directly on the
// window, and the contents of the General page. The rows are plain data; the two functions at the
// end hand them out as spans, and nothing here creates a widget. A row is tied to its surroundings
// by names and numbers: parent names the panel or group box that holds it, page picks the page of
// a tab panel, and list points to a separate description of a list's columns. A misspelt parent
// name still compiles, since it is only a string.
constexpr FormListDesign kListExCalls{.columns = 3,
                                      .headings = "{T_Ex_Call}\r{T_From}\r{T_Until}",
                                      .editable = "*",
                                      .flags = FormListFlag::Heading | FormListFlag::Sortable |
                                               FormListFlag::DragReorder};

// These rows name no parent, so they belong to the window itself, and the other pages' rows refer
// to TabPanel1 by that name. The page titles are separated by \r and their order gives the page
// numbers from 0: General is 0, QRGs/Modes 5 and Maps/QRZ 8. A title inserted in the middle
// therefore moves the later pages away from the numbers their rows use. The title string is two
// adjacent literals that the compiler joins; without the \r ending the first, "Maps/QRZ" and "CW"
// would become one title.
const FormDesign kWindowRows[] = {
    {.name = "PushSave", .kind = K::PushButton, .rect = {617, 422, 80, 20}, .anchors = LT, .tab = 1, .font = F12,
     .flags = FormFlag::Default, .text = "{B_Save}"},
    {.name = "TabPanel1", .kind = K::TabPanel, .rect = {20, 10, 760, 400}, .anchors = LT, .tab = 2, .font = F10,
     .flags = FormFlag::SmallTabs, .items = "{T_General}\rLoTW/eQSL\rQSL/Rig\rTRX 1\rTRX 2\rQRGs/Modes\r{T_DX_Cluster}\r{T_DX_Alerts}\rMaps/QRZ\r"
              "CW\rDigi\rClubLog",
     .selected = 0},
    // Escape and the close box act as this button.
    {.name = "PushCancel", .kind = K::PushButton, .rect = {147, 422, 80, 20}, .anchors = LT, .tab = 0,
     .font = F12, .flags = FormFlag::Cancel, .text = "{B_Cancel}"},
};

// Rectangles are x, y, width, height in the same coordinates for a group box and its contents:
// ListExCalls at x 434 lies 20 right of GroupBox6 at 414. Rows inside a group box give no page,
// because the box has it, and their tab numbers start again at 0. Check boxes have no text; a
// separate label at the same y captions them, so move both together. In PopupUTC the position is
// the offset plus 12, so selected 13 shows "+1". Designated initialisers must keep the order in
// which FormDesign declares its fields, or the row does not compile.
const FormDesign kGeneralRows[] = {
    {.name = "StaticText20", .rect = {31, 66, 165, 20}, .anchors = LT, .tab = 3, .parent = TP, .page = kGeneral,
     .font = F12, .align = kRight, .text = "{T_My_CallSign}"},
    {.name = "StaticText21", .rect = {31, 202, 165, 20}, .anchors = LT, .tab = 4, .parent = TP, .page = kGeneral,
     .font = F12, .align = kRight, .text = "{T_UTC_Offset}"},
    // The own call: typed letters become capitals, at most 16 characters.
    {.name = "EditMyCall", .kind = K::TextField, .rect = {208, 66, 100, 22}, .anchors = LT, .tab = 5, .parent = TP,
     .page = kGeneral, .font = F12, .flags = FormFlag::TypingLimit, .colour = kBlack, .fill = kFieldFill,
     .mask = ">&&&&&&&&&&&&&&&&"},
    {.name = "EditOp", .kind = K::TextField, .rect = {208, 96, 100, 22}, .anchors = LT, .tab = 6, .parent = TP,
     .page = kGeneral, .font = F12, .text = "op", .colour = kBlack, .fill = kFieldFill},
    {.name = "EditLocator", .kind = K::TextField, .rect = {208, 126, 100, 22}, .anchors = LT, .tab = 7, .parent = TP,
     .page = kGeneral, .font = F12, .flags = FormFlag::TypingLimit, .text = "JO31NF", .colour = kBlack,
     .fill = kFieldFill, .mask = ">&&&&&&", .length = 6},
    {.name = "StaticText46", .rect = {31, 96, 165, 20}, .anchors = LT, .tab = 8, .parent = TP, .page = kGeneral,
     .font = F12, .align = kRight, .text = "{T_My_Name}"},
    {.name = "PopupUTC", .kind = K::Popup, .rect = {208, 202, 80, 20}, .anchors = LT, .tab = 9, .parent = TP,
     .page = kGeneral, .font = F12,
     .items = "-12\r-11\r-10\r-9\r-8\r-7\r-6\r-5\r-4\r-3\r-2\r-1\r0\r+1\r+2\r+3\r+4\r+5\r+6\r+7\r+8\r+9\r+10\r+11\r+12",
     .selected = 13},
    {.name = "StaticText100", .rect = {31, 126, 165, 20}, .anchors = LT, .tab = 13, .parent = TP, .page = kGeneral,
     .font = F12, .align = kRight, .text = "{T_Locator}"},
    {.name = "GroupBox6", .kind = K::GroupBox, .rect = {414, 58, 341, 206}, .anchors = LT, .tab = 16, .parent = TP,
     .page = kGeneral, .font = F12, .text = "{T_My_ex_callsigns}"},
    {.name = "ListExCalls", .kind = K::ListBox, .rect = {434, 93, 300, 108}, .anchors = LT, .tab = 0,
     .parent = "GroupBox6", .font = F12, .list = &kListExCalls},
    // The two buttons act on the list's selection, which the list drops when it loses the focus:
    // a click on them leaves the focus in the list.
    {.name = "PushDeleteExCall", .kind = K::PushButton, .rect = {462, 222, 80, 20}, .anchors = LT, .tab = 1,
     .parent = "GroupBox6", .font = F12, .flags = FormFlag::Disabled | FormFlag::NoClickFocus, .text = "{B_Delete}"},
    {.name = "PushAddExCall", .kind = K::PushButton, .rect = {626, 222, 80, 20}, .anchors = LT, .tab = 2,
     .parent = "GroupBox6", .font = F12, .flags = FormFlag::NoClickFocus, .text = "{B_Add}"},
    {.name = "StaticText23", .rect = {31, 173, 165, 20}, .anchors = LT, .tab = 19, .parent = TP, .page = kGeneral,
     .font = F12, .align = kRight, .text = "{T_Date_Format}"},
    {.name = "PopDateFormat", .kind = K::Popup, .rect = {208, 173, 120, 20}, .anchors = LT, .tab = 20, .parent = TP,
     .page = kGeneral, .font = F12, .items = "{P_DD_MM_YYYY}\r{P_MM_DD_YYYY}\r{P_YYYY_DD_MM}\r{P_YYYY_MM_DD}",
     .selected = 0},
    {.name = "CheckAutoUTC", .kind = K::CheckBox, .rect = {208, 231, 28, 20}, .anchors = LT, .tab = 28,
     .parent = TP, .page = kGeneral, .font = F12},
    {.name = "StaticText25", .rect = {31, 231, 165, 20}, .anchors = "L T B", .tab = 30, .parent = TP,
     .page = kGeneral, .font = F12, .align = kRight, .text = "{T_Auto_UTC}"},
    {.name = "PopDistancesIn", .kind = K::Popup, .rect = {208, 260, 180, 20}, .anchors = LT, .tab = 38,
     .parent = TP, .page = kGeneral, .font = F12,
     .items = "{P_Kilometers}\r{P_Statute_Miles}\r{P_Nautical_Miles}", .selected = 0},
    {.name = "StaticText28", .kind = K::Label, .rect = {31, 260, 165, 20}, .anchors = LT, .tab = 37,
     .parent = TP, .page = kGeneral, .font = F12, .align = kRight, .text = "{T_Distances_in}"},
    {.name = "PopTwilight", .kind = K::Popup, .rect = {208, 289, 180, 20}, .anchors = "L B", .tab = 40,
     .parent = TP, .page = kGeneral, .font = F12, .items = "{P_6}\r{P_12}\r{P_18}", .selected = 0},
    {.name = "StaticText30", .kind = K::Label, .rect = {31, 289, 165, 20}, .anchors = "L B", .tab = 39,
     .parent = TP, .page = kGeneral, .font = F12, .align = kRight, .text = "{T_Grayline_Default}"},
    {.name = "GroupBox16", .kind = K::GroupBox, .rect = {495, 282, 260, 100}, .anchors = "L T R", .tab = 42,
     .parent = TP, .page = kGeneral, .font = F12, .text = "{T_DX_Cluster_Spot}"},
    // The day entries follow "No limit" one by one, so a translated word cannot split them.
    {.name = "PopManagerLimit", .kind = K::Popup, .rect = {511, 329, 110, 20}, .anchors = LT, .tab = 0,
     .parent = "GroupBox16", .font = F12,
     .items = "{P_No_limit}\r7 {P_Days}\r28 {P_Days}\r100 {P_Days}\r365 {P_Days}", .selected = 0},
    {.name = "PopIotaLimit", .kind = K::Popup, .rect = {638, 329, 110, 20}, .anchors = LT, .tab = 1,
     .parent = "GroupBox16", .font = F12,
     .items = "{P_No_limit}\r7 {P_Days}\r28 {P_Days}\r100 {P_Days}\r365 {P_Days}", .selected = 0},
    {.name = "StaticText34", .kind = K::Label, .rect = {501, 305, 247, 20}, .anchors = LT, .tab = 2,
     .parent = "GroupBox16", .font = F12, .align = kCentre, .text = "{T_Do_not_use}"},
    {.name = "StaticText35", .kind = K::Label, .rect = {511, 353, 100, 20}, .anchors = LT, .tab = 3,
     .parent = "GroupBox16", .font = F12, .align = kCentre, .text = "{T_For_Manager}"},
    {.name = "StaticText36", .kind = K::Label, .rect = {638, 353, 100, 20}, .anchors = "L T R", .tab = 4,
     .parent = "GroupBox16", .font = F12, .align = kCentre, .text = "{T_For_IOTA}"},
    {.name = "CheckEnterLogQSO", .kind = K::CheckBox, .rect = {208, 318, 100, 20}, .anchors = LT, .tab = 43,
     .parent = TP, .page = kGeneral, .font = F12, .flags = FormFlag::Checked},
    {.name = "StaticText301", .kind = K::Label, .rect = {31, 318, 165, 20}, .anchors = "L B", .tab = 44,
     .parent = TP, .page = kGeneral, .font = F12, .align = kRight, .text = "{T_EnterLogsQSO}"},
    {.name = "Label9", .kind = K::Label, .rect = {31, 347, 165, 20}, .anchors = LT, .tab = 45, .parent = TP,
     .page = kGeneral, .font = F12, .align = kRight, .text = "{T_DownloadUCSDB}"},
    {.name = "CheckTolvikDL", .kind = K::CheckBox, .rect = {208, 347, 20, 20}, .anchors = LT, .tab = 46,
     .parent = TP, .page = kGeneral, .font = F12},
    {.name = "CheckResetRST", .kind = K::CheckBox, .rect = {208, 376, 20, 20}, .anchors = LT, .tab = 47,
     .parent = TP, .page = kGeneral, .font = F12},
    {.name = "Label18", .kind = K::Label, .rect = {31, 376, 165, 20}, .anchors = LT, .tab = 48, .parent = TP,
     .page = kGeneral, .font = F12, .align = kRight, .text = "{T_ResetRST}"},
};

} // namespace

// Hands out the window's own rows, including the tab panel that the page rows name as their
// parent. The span only refers to the table and copies no row, so the caller owns nothing and
// cannot change a row through it.
std::span<const FormDesign> winConfigFormWindow() {
    // The array converts to a span that takes its length from the array type, so a row added to
    // the table is included with no count to update.
    return kWindowRows;
}

// Hands out the General page's rows in table order, in which GroupBox6 and GroupBox16 come before
// the rows that name them as parent. Keep a new group box ahead of its contents in the same way.
std::span<const FormDesign> winConfigFormGeneral() {
    // The table has static storage, so the span stays valid until the program ends. A table built
    // inside this function would be gone by the time the caller read it.
    return kGeneralRows;
}
