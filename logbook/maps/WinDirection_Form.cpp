// The distance and sun-time window's controls, in tab order (the list first).
#include "logbook/maps/WinDirection.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormList.h"

namespace {

using K = FormKind;

// Column numbers in these strings count from 0, so .right = "3,4,5,6" means CQ, ITU, deg. and km,
// and .centred starts at Cnt. The last two columns, 11 and 12, have zero width and blank headings:
// they carry working values for the table, and Twilight() reads both. The two closing \r in
// .headings stand for those blank headings and keep the count at 13, so a column added or moved
// means changing the widths, headings and alignment lists together.
const FormListDesign kList{
    .columns = 13,
    .widths = "1.5*,4*,*,*,*,*,1.5*,1.5*,1.5*,1.4*,1.4*,0,0",
    .headings = "DXCC\rCountry/Area\rCnt.\rCQ\rITU\rdeg.\rkm\rSunrise\rSunset\rTwilight\rDaylight\r\r",
    .right = "3,4,5,6",
    .rightOffset = 2,
    .centred = "2,7,8,9,10",
    .flags = FormListFlag::Heading | FormListFlag::Sortable,
};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "List", .kind = K::ListBox, .rect = {20, 15, 700, 340}, .anchors = "L T R B", .tab = 0, .font = {12}, .list = &kList},
    {.name = "EditCall", .kind = K::TextField, .rect = {49, 400, 80, 22}, .anchors = "L B", .tab = 1, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&"},
    {.name = "StaticText1", .kind = K::Label, .rect = {20, 400, 29, 20}, .anchors = "L B", .tab = 2, .font = {12}, .text = "Call:"},
    {.name = "StaticDXCC1", .kind = K::Label, .rect = {142, 400, 183, 20}, .anchors = "L B", .tab = 3, .font = {12}, .text = "DXCC:"},
    {.name = "PopDay", .kind = K::Popup, .rect = {397, 367, 50, 20}, .anchors = "L B", .tab = 4, .font = {12}},
    {.name = "PopMonth", .kind = K::Popup, .rect = {453, 367, 60, 20}, .anchors = "L B", .tab = 5, .font = {12}, .items = "Jan\rFeb\rMar\rApr\rMay\rJun\rJul\rAug\rSep\rOct\rNov\rDec", .selected = 0},
    {.name = "PopTwilight", .kind = K::Popup, .rect = {463, 400, 180, 20}, .anchors = "L B", .tab = 6, .font = {12}, .items = " -6 deg (civil)\r-12 deg (nautical)\r-18 deg (astronomical)", .selected = 0},
    {.name = "PopHour", .kind = K::Popup, .rect = {522, 367, 50, 20}, .anchors = "L B", .tab = 7, .font = {12}},
    {.name = "PopMinute", .kind = K::Popup, .rect = {578, 367, 50, 20}, .anchors = "L B", .tab = 8, .font = {12}},
    {.name = "StaticText2", .kind = K::Label, .rect = {188, 367, 207, 20}, .anchors = "L B", .tab = 9, .font = {12}, .text = "Date and Time for sun calculations:"},
    {.name = "StaticGayInfo", .kind = K::Label, .rect = {20, 367, 162, 20}, .anchors = "L B", .tab = 10, .font = {.points = 12, .bold = true}, .flags = FormFlag::Hidden, .text = "DXCCs in gray line only !", .colour = "C61414"},
    {.name = "StaticText3", .kind = K::Label, .rect = {343, 401, 118, 20}, .anchors = "L B", .tab = 11, .font = {12}, .text = "Sun below horizon:"},
    {.name = "BevelGrayLine", .kind = K::BevelButton, .rect = {650, 400, 70, 20}, .anchors = "L B", .tab = 12, .font = {12}, .flags = FormFlag::Toggle, .text = "Gray Line"},
    {.name = "PushNow", .kind = K::PushButton, .rect = {650, 367, 70, 20}, .anchors = "L B", .tab = 13, .font = {12}, .text = "Now"},
    {.name = "TimerCallChange", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 1500},
};
// clang-format on

} // namespace

// Joins the kDesign rows to the member pointers by name. Those pointers start as nullptr, so code
// that uses a control has to run after this.
void WinDirection::buildForm() {
    // The controls are laid out on centralWidget(), which must be set before this call. The size
    // is the one the kDesign rectangles are drawn for: the list ends at 20 + 700 = 720, which
    // leaves a margin of 20 at the right of 740.
    form_ = new FormBuilder(centralWidget(), QSize(740, 440), this);
    // Each name here has a row of the same name in kDesign. Renaming a control means changing both
    // tables.
    const FormBinding bindings[] = {
        {"List", List},           {"EditCall", EditCall},         {"StaticText1", StaticText1},
        {"StaticDXCC1", StaticDXCC1}, {"PopDay", PopDay},         {"PopMonth", PopMonth},
        {"PopTwilight", PopTwilight}, {"PopHour", PopHour},       {"PopMinute", PopMinute},
        {"StaticText2", StaticText2}, {"StaticGayInfo", StaticGayInfo}, {"StaticText3", StaticText3},
        {"BevelGrayLine", BevelGrayLine}, {"PushNow", PushNow},   {"TimerCallChange", TimerCallChange},
    };
    form_->buildWindow("WinDirection", kDesign, bindings);
}
