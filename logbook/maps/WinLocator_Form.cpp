// The two-station calculator's 68 controls in creation order, which is also the tab order and the
// stacking order (the globe buttons lie above the ends of the information labels).
#include "logbook/maps/WinLocator.h"

#include "common/ui/FormBuilder.h"

namespace {

using K = FormKind;

// Index for a label that stands alone under its own name. The StaticText1 labels share one name
// and count 0 to 25, so another one needs the next free index.
constexpr int kPlain = -1;

// Base of every text entry on the form: call(), locator() and twoDigits() only fix its size, mask
// and length, so a change of font or colour here reaches them all.
constexpr FormDesign field(const char* name, int tab, QRect rect, const char* mask, int length) {
    return FormDesign{.name = name, .kind = K::TextField, .rect = rect, .anchors = "L T", .tab = tab, .font = {12},
                      .colour = "000000", .fill = "CFD5FF", .mask = mask, .length = length};
}
// left picks the station's column, 100 for A and 413 for B; the row at top 120 is common to both.
constexpr FormDesign call(const char* name, int tab, int left) {
    return field(name, tab, {left, 120, 80, 22}, ">&&&&&&&&&&&&&&&", 0);
}
// The six places of the mask agree with the length of 6, so the two must be changed together.
constexpr FormDesign locator(const char* name, int tab, int left) {
    return field(name, tab, {left, 150, 80, 22}, ">&&&&&&", 6);
}
// Minutes and seconds. The width of 25 ties up with the unit labels: an entry at 276 ends at 301
// and its "min" begins at 302.
constexpr FormDesign twoDigits(const char* name, int tab, int left, int top) {
    return field(name, tab, {left, top, 25, 22}, "##", 0);
}
// Serves both fixed captions and labels whose text is a starting value, such as "0 km" or "0000z".
// Pass kPlain as the index unless the name is shared.
constexpr FormDesign label(const char* name, int index, int tab, QRect rect, const char* text) {
    return FormDesign{.name = name, .index = index, .kind = K::Label, .rect = rect, .anchors = "L T", .tab = tab,
                      .font = {12}, .text = text, .colour = "000000"};
}
// A caption is told from the others by its index alone, since they all bear the name StaticText1.
constexpr FormDesign caption(int index, int tab, QRect rect, const char* text) {
    return label("StaticText1", index, tab, rect, text);
}
// The label is 20 high against the entry's 22 and is placed 2 lower, 182 beside 180. left follows
// the entry's right edge, as 200 + 45 = 245 for "deg".
constexpr FormDesign unit(int index, int tab, int left, int top, const char* text) {
    return caption(index, tab, {left, top, 30, 20}, text);
}
// The headings take 5 and 6 from the captions' run of indexes, so caption() skips these two.
constexpr FormDesign heading(int index, int tab, int left, const char* text) {
    return FormDesign{.name = "StaticText1", .index = index, .kind = K::Label, .rect = {left, 29, 100, 20},
                      .anchors = "L T", .tab = tab, .font = {.points = 16, .bold = true}, .text = text,
                      .colour = "000000"};
}
// The buttons at top 90 begin at 202 and 513, while the information labels run from 100 to 350 and
// from 413 to 663. Their rows must therefore stay after those labels in the table.
constexpr FormDesign bevel(const char* name, int tab, int left, int top, const char* text) {
    return FormDesign{.name = name, .kind = K::BevelButton, .rect = {left, top, 156, 22}, .anchors = "L T",
                      .tab = tab, .font = {12}, .text = text};
}
// items is one string with the entries parted by \r, and the first is selected. In PopTwilight the
// indexes 0, 1 and 2 thus stand for -6, -12 and -18 degrees, and reordering the text changes what
// an index means.
constexpr FormDesign popup(const char* name, int tab, QRect rect, const char* items) {
    return FormDesign{.name = name, .kind = K::Popup, .rect = rect, .anchors = "L T", .tab = tab, .font = {12},
                      .items = items, .selected = 0};
}

// clang-format off
const FormDesign kDesign[] = {
    call("EditCall1", 0, 100),
    label("StaticDXCC1", kPlain, 1, {100, 60, 250, 20}, "DXCC"),
    caption(0, 2, {20, 60, 60, 20}, "DXCC:"),
    caption(1, 3, {20, 120, 60, 20}, "Call:"),
    locator("EditLocator1", 4, 100),
    caption(2, 5, {20, 150, 60, 20}, "Locator:"),
    field("EditNorth1", 6, {100, 180, 80, 22}, "", 11),
    caption(3, 7, {20, 180, 60, 20}, "North:"),
    field("EditEast1", 8, {100, 210, 80, 22}, "", 11),
    caption(4, 9, {20, 210, 60, 20}, "East:"),
    label("StaticDXCC2", kPlain, 10, {413, 60, 250, 20}, "DXCC"),
    heading(5, 11, 100, "Location A"),
    heading(6, 12, 413, "Location B"),
    caption(7, 13, {202, 356, 120, 20}, "Distance:"),
    caption(8, 14, {202, 386, 125, 20}, "Direction A --> B:"),
    caption(9, 15, {202, 416, 125, 20}, "Direction B --> A:"),
    label("StaticDist", kPlain, 16, {352, 356, 80, 20}, "0 km"),
    label("StaticAB", kPlain, 17, {352, 386, 80, 20}, "0 deg"),
    label("StaticBA", kPlain, 18, {352, 416, 80, 20}, "0 deg"),
    label("StaticInfo1", kPlain, 19, {100, 90, 250, 20}, "Cnt:"),
    caption(10, 20, {20, 90, 60, 20}, "Info:"),
    label("StaticInfo2", kPlain, 21, {413, 90, 250, 20}, "Cnt:"),
    field("EditGrad1", 22, {200, 180, 45, 22}, "", 0),
    twoDigits("EditMin1", 23, 276, 180),
    twoDigits("EditSec1", 24, 333, 180),
    unit(11, 25, 245, 182, "deg"),
    unit(12, 26, 302, 182, "min"),
    unit(13, 27, 360, 182, "sec"),
    field("EditGrad11", 28, {200, 210, 45, 22}, "", 0),
    twoDigits("EditMin11", 29, 276, 210),
    twoDigits("EditSec11", 30, 333, 210),
    unit(14, 31, 245, 212, "deg"),
    call("EditCall2", 32, 413),
    unit(15, 33, 302, 212, "min"),
    locator("EditLocator2", 34, 413),
    unit(16, 35, 360, 212, "sec"),
    field("EditNorth2", 36, {413, 180, 80, 22}, "", 0),
    field("EditEast2", 37, {413, 210, 80, 22}, "", 0),
    field("EditGrad2", 38, {513, 180, 45, 22}, "", 0),
    twoDigits("EditMin2", 39, 589, 180),
    twoDigits("EditSec2", 40, 646, 180),
    unit(17, 41, 558, 182, "deg"),
    unit(18, 42, 615, 182, "min"),
    unit(19, 43, 673, 182, "sec"),
    field("EditGrad22", 44, {513, 210, 45, 22}, "", 0),
    twoDigits("EditMin22", 45, 589, 210),
    twoDigits("EditSec22", 46, 646, 210),
    unit(20, 47, 558, 212, "deg"),
    unit(21, 48, 615, 212, "min"),
    unit(22, 49, 673, 212, "sec"),
    label("StaticSunRise1", kPlain, 50, {100, 240, 60, 20}, "0000z"),
    caption(23, 51, {20, 240, 60, 20}, "Sunrise:"),
    label("StaticSunSet1", kPlain, 52, {100, 270, 60, 20}, "0000z"),
    caption(24, 53, {20, 270, 60, 20}, "Sunset:"),
    label("StaticSunRise2", kPlain, 54, {413, 240, 60, 20}, "0000z"),
    label("StaticSunSet2", kPlain, 55, {413, 270, 60, 20}, "0000z"),
    popup("PopDay1", 56, {217, 255, 60, 20}, ""),
    popup("PopMonth1", 57, {290, 255, 60, 20}, "Jan\rFeb\rMar\rApr\rMay\rJun\rJul\rAug\rSep\rOct\rNov\rDec"),
    caption(25, 58, {20, 300, 60, 20}, "Twilight:"),
    label("StaticTwilight1", kPlain, 59, {100, 300, 60, 20}, "120 min"),
    label("StaticTwilight2", kPlain, 60, {413, 300, 60, 20}, "120 min"),
    popup("PopTwilight", 61, {201, 300, 180, 20}, " -6 deg (civil)\r-12 deg (nautical)\r-18 deg (astronomical)"),
    bevel("BevelShowInGE1", 62, 202, 150, "Show in Google Earth"),
    bevel("BevelShowInGE2", 63, 513, 150, "Show in Google Earth"),
    bevel("BevelShowInGM1", 64, 202, 120, "Show in Google Maps"),
    bevel("BevelShowInGM2", 65, 513, 120, "Show in Google Maps"),
    bevel("BevelReadFromGE1", 66, 202, 90, "Set Google Earth Position"),
    bevel("BevelReadFromGE2", 67, 513, 90, "Set Google Earth Position"),
};
// clang-format on

} // namespace

// Builds the controls from kDesign and ties them to the window's members by name. A control added
// to the table needs a pair here, spelled the same, before a member can reach it.
void WinLocator::buildForm() {
    // The rects in the table are measured against this size: the rightmost units end at 673 + 30 =
    // 703, the lowest labels at 416 + 20 = 436.
    form_ = new FormBuilder(centralWidget(), QSize(709, 457), this);
    // StaticText1 appears once for its 26 rows in the table; the other 42 controls have one pair
    // each.
    const FormBinding bindings[] = {
        {"EditCall1", EditCall1},           {"EditLocator1", EditLocator1},     {"EditNorth1", EditNorth1},
        {"EditEast1", EditEast1},           {"EditGrad1", EditGrad1},           {"EditMin1", EditMin1},
        {"EditSec1", EditSec1},             {"EditGrad11", EditGrad11},         {"EditMin11", EditMin11},
        {"EditSec11", EditSec11},           {"EditCall2", EditCall2},           {"EditLocator2", EditLocator2},
        {"EditNorth2", EditNorth2},         {"EditEast2", EditEast2},           {"EditGrad2", EditGrad2},
        {"EditMin2", EditMin2},             {"EditSec2", EditSec2},             {"EditGrad22", EditGrad22},
        {"EditMin22", EditMin22},           {"EditSec22", EditSec22},           {"StaticDXCC1", StaticDXCC1},
        {"StaticDXCC2", StaticDXCC2},       {"StaticInfo1", StaticInfo1},       {"StaticInfo2", StaticInfo2},
        {"StaticDist", StaticDist},         {"StaticAB", StaticAB},             {"StaticBA", StaticBA},
        {"StaticSunRise1", StaticSunRise1}, {"StaticSunSet1", StaticSunSet1},   {"StaticSunRise2", StaticSunRise2},
        {"StaticSunSet2", StaticSunSet2},   {"StaticTwilight1", StaticTwilight1}, {"StaticTwilight2", StaticTwilight2},
        {"StaticText1", StaticText1},       {"PopDay1", PopDay1},               {"PopMonth1", PopMonth1},
        {"PopTwilight", PopTwilight},       {"BevelShowInGE1", BevelShowInGE1}, {"BevelShowInGE2", BevelShowInGE2},
        {"BevelShowInGM1", BevelShowInGM1}, {"BevelShowInGM2", BevelShowInGM2},
        {"BevelReadFromGE1", BevelReadFromGE1}, {"BevelReadFromGE2", BevelReadFromGE2},
    };
    form_->buildWindow("WinLocator", kDesign, bindings);
}
