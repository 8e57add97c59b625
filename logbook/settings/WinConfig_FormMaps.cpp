// The settings window's Maps/QRZ page.
#include "logbook/settings/WinConfig_FormRows.h"
#include "logbook/settings/WinConfig_Frame.h"

using namespace winconfig_rows;

namespace {

using K = FormKind;
// Describes the controls of the Maps/QRZ page as one constant table and hands it out as a span.
// The page has three containers: a group of sliders for Google Earth, a group for Google Maps, and
// a smaller tab panel with one page for QRZ and one for HamQTH. Containers hang on the main tab
// panel by its name, and their contents hang on them in the same way, so the nesting is two levels
// deep. Starting values, ranges and the texts beside the sliders are fixed here side by side and
// have to agree with one another.
constexpr const char* LT = "L T";
// Has to equal the name of the main tab panel's row in the window's own table, letter for letter.
// The compiler cannot check the match, so renaming the panel there means changing this string too.
// Being declared in the unnamed namespace, this name is found before a TP from the included
// headers, and the rows below use this one.
constexpr const char* TP = "TabPanel1";

// StaticTxt is used for several labels, told apart by index; the indexes do not follow the table's
// order, and 6 is unused. The Google Earth sliders are 47 apart, with the caption 5 above the
// slider's y and the value label 19 below it: 99 gives 94 and 118. A value label's text is
// separate from its slider and may use another scale: SliderSpeed starts at 1 beside "0.1". So a
// changed start value needs a changed label. In TabPanel5, page counts that panel's own pages,
// which lets CheckQrzWarnings and CheckQthWarnings share one rectangle.
const FormDesign kMapsRows[] = {
    {.name = "GroupBox11", .kind = K::GroupBox, .rect = {47, 63, 314, 280}, .anchors = LT, .tab = 33, .parent = TP,
     .page = kMaps, .font = F12, .text = "Google Earth"},
    {.name = "StaticTxt", .index = 0, .rect = {56, 141, 155, 20}, .anchors = LT, .tab = 0, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "{T_DXCC_Distance}"},
    {.name = "StaticDistance", .rect = {237, 165, 57, 20}, .anchors = LT, .tab = 1, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "1km"},
    {.name = "StaticTxt", .index = 1, .rect = {56, 188, 155, 20}, .anchors = LT, .tab = 2, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "{T_Tilt}"},
    {.name = "StaticTilt", .rect = {237, 212, 57, 20}, .anchors = LT, .tab = 3, .parent = "GroupBox11", .font = F12,
     .align = kRight, .text = "0deg"},
    {.name = "StaticTxt", .index = 2, .rect = {56, 235, 155, 20}, .anchors = LT, .tab = 4, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "{T_Azimuth}"},
    {.name = "StaticAzimuth", .rect = {237, 259, 57, 20}, .anchors = LT, .tab = 5, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "0deg"},
    {.name = "StaticTxt", .index = 3, .rect = {56, 282, 155, 20}, .anchors = LT, .tab = 6, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "{T_Speed}"},
    {.name = "StaticSpeed", .rect = {237, 306, 57, 20}, .anchors = LT, .tab = 7, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "0.1"},
    {.name = "SliderDistanceCall", .kind = K::Slider, .rect = {222, 99, 130, 16}, .anchors = LT, .tab = 8,
     .parent = "GroupBox11", .value = 1, .minimum = 1, .maximum = 40, .step = 1, .pageStep = 1},
    {.name = "StaticTxt", .index = 7, .rect = {47, 94, 170, 20}, .anchors = LT, .tab = 9, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "{T_Call_Distance}"},
    {.name = "StaticDistanceCall", .rect = {237, 118, 57, 20}, .anchors = LT, .tab = 10, .parent = "GroupBox11",
     .font = F12, .align = kRight, .text = "1km"},
    {.name = "SliderDistance", .kind = K::Slider, .rect = {222, 146, 130, 16}, .anchors = LT, .tab = 11,
     .parent = "GroupBox11", .value = 1, .minimum = 1, .maximum = 40, .step = 1, .pageStep = 1},
    {.name = "SliderTilt", .kind = K::Slider, .rect = {222, 193, 130, 16}, .anchors = LT, .tab = 12,
     .parent = "GroupBox11", .value = 0, .minimum = 0, .maximum = 9, .step = 1, .pageStep = 1},
    {.name = "SliderAzimuth", .kind = K::Slider, .rect = {222, 240, 130, 16}, .anchors = LT, .tab = 13,
     .parent = "GroupBox11", .value = 0, .minimum = 0, .maximum = 35, .step = 1, .pageStep = 1},
    {.name = "SliderSpeed", .kind = K::Slider, .rect = {222, 287, 130, 16}, .anchors = LT, .tab = 14,
     .parent = "GroupBox11", .value = 1, .minimum = 1, .maximum = 50, .step = 1, .pageStep = 1},
    {.name = "StaticTxt", .index = 4, .rect = {36, 371, 386, 20}, .anchors = LT, .tab = 34, .parent = TP,
     .page = kMaps, .font = F12, .align = kCentre, .text = "{T_GoogleEarth_must_installed}"},
    {.name = "GroupBox12", .kind = K::GroupBox, .rect = {452, 240, 300, 155}, .anchors = LT, .tab = 35, .parent = TP,
     .page = kMaps, .font = F12, .text = "Google Maps"},
    {.name = "SliderZoom", .kind = K::Slider, .rect = {623, 342, 96, 16}, .anchors = LT, .tab = 0,
     .parent = "GroupBox12", .value = 6, .minimum = 1, .maximum = 16, .step = 1, .pageStep = 1},
    {.name = "StaticTxt", .index = 5, .rect = {465, 339, 146, 20}, .anchors = LT, .tab = 1, .parent = "GroupBox12",
     .font = F12, .align = kRight, .text = "{T_Zoom_for_DXCC_View}"},
    {.name = "StaticZoom", .rect = {652, 369, 43, 20}, .anchors = LT, .tab = 2, .parent = "GroupBox12", .font = F12,
     .align = kCentre, .text = "6"},
    {.name = "PopGM", .kind = K::Popup, .rect = {473, 273, 245, 20}, .anchors = LT, .tab = 3, .parent = "GroupBox12",
     .font = F12, .items = "{P_Show_Locators_in_Browser}\r{P_Show_Locators_in_Window}", .selected = 0},
    {.name = "PopGMView", .kind = K::Popup, .rect = {623, 305, 96, 20}, .anchors = LT, .tab = 4,
     .parent = "GroupBox12", .font = F12, .items = "{P_Map}\r{P_Satellite}\r{P_Hybrid}\r{P_Terrain}", .selected = 0},
    {.name = "StaticTxt", .index = 8, .rect = {465, 306, 146, 20}, .anchors = LT, .tab = 5, .parent = "GroupBox12",
     .font = F12, .align = kRight, .text = "{T_View_as}"},
    {.name = "TabPanel5", .kind = K::TabPanel, .rect = {452, 57, 300, 171}, .anchors = LT, .tab = 36,
     .parent = TP, .page = kMaps, .font = F12, .items = "QRZ\rHamQTH", .selected = 0},
    {.name = "StaticQrzInfo", .kind = K::Label, .rect = {475, 203, 259, 20}, .anchors = LT, .tab = 0,
     .parent = "TabPanel5", .page = 0, .font = F10, .text = "QRZ Info:"},
    {.name = "EditQRZPassWord", .kind = K::TextField, .rect = {590, 155, 134, 22}, .anchors = LT, .tab = 1,
     .parent = "TabPanel5", .page = 0, .font = F12, .flags = FormFlag::Password, .colour = kBlack,
     .fill = kFieldFill},
    {.name = "StaticText102", .kind = K::Label, .rect = {471, 155, 114, 20}, .anchors = LT, .tab = 2,
     .parent = "TabPanel5", .page = 0, .font = F12, .align = kRight, .text = "{T_Password}"},
    {.name = "StaticText151", .kind = K::Label, .rect = {471, 124, 114, 20}, .anchors = LT, .tab = 3,
     .parent = "TabPanel5", .page = 0, .font = F12, .align = kRight, .text = "{T_User_Name}"},
    {.name = "EditQRZUser", .kind = K::TextField, .rect = {590, 124, 134, 22}, .anchors = LT, .tab = 4,
     .parent = "TabPanel5", .page = 0, .font = F12, .colour = kBlack, .fill = kFieldFill},
    {.name = "PopQRZ", .kind = K::Popup, .rect = {497, 96, 227, 20}, .anchors = LT, .tab = 5,
     .parent = "TabPanel5", .page = 0, .font = F12,
     .items = "{P_Show_Info_in_Browser}\r{P_Show_Info_in_Window}", .selected = 0},
    {.name = "StaticText1021", .kind = K::Label, .rect = {471, 146, 114, 20}, .anchors = LT, .tab = 0,
     .parent = "TabPanel5", .page = 1, .font = F12, .align = kRight, .text = "{T_Password}"},
    {.name = "EditQTHPassWord", .kind = K::TextField, .rect = {590, 146, 134, 22}, .anchors = LT, .tab = 1,
     .parent = "TabPanel5", .page = 1, .font = F12, .flags = FormFlag::Password, .colour = kBlack,
     .fill = kFieldFill},
    {.name = "EditQTHUser", .kind = K::TextField, .rect = {590, 113, 134, 22}, .anchors = LT, .tab = 2,
     .parent = "TabPanel5", .page = 1, .font = F12, .colour = kBlack, .fill = kFieldFill},
    {.name = "StaticText1511", .kind = K::Label, .rect = {471, 113, 114, 20}, .anchors = LT, .tab = 3,
     .parent = "TabPanel5", .page = 1, .font = F12, .align = kRight, .text = "{T_User_Name}"},
    {.name = "CheckQrzWarnings", .kind = K::CheckBox, .rect = {704, 184, 20, 20}, .anchors = LT, .tab = 6,
     .parent = "TabPanel5", .page = 0, .font = F12},
    {.name = "Label16", .kind = K::Label, .rect = {465, 184, 230, 20}, .anchors = LT, .tab = 7,
     .parent = "TabPanel5", .page = 0, .font = F12, .align = kRight, .text = "{T_HideWarning}"},
    {.name = "CheckQthWarnings", .kind = K::CheckBox, .rect = {704, 184, 20, 20}, .anchors = LT, .tab = 4,
     .parent = "TabPanel5", .page = 1, .font = F12},
    {.name = "Label17", .kind = K::Label, .rect = {465, 184, 230, 20}, .anchors = LT, .tab = 5,
     .parent = "TabPanel5", .page = 1, .font = F12, .align = kRight, .text = "{T_HideWarning}"},
};

} // namespace

// Hands out the page's rows in table order: GroupBox11, GroupBox12 and TabPanel5 stand before the
// rows that name them as parent. The rows under the two group boxes carry no page of their own,
// while those under TabPanel5 must say 0 or 1, or they would not be assigned to the QRZ or the
// HamQTH page.
std::span<const FormDesign> winConfigFormMaps() {
    // Refers to the static table without copying it, so the result stays valid for the whole run.
    // The length comes from the array type and follows the table when rows are added or removed.
    return kMapsRows;
}
