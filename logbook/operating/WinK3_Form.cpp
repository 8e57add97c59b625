// WinK3_Form: the K3 panel's 130 controls in five build steps, in creation order.
#include "common/ui/FormBuilder.h"
#include "common/ui/FormList.h"
#include "logbook/operating/WinK3.h"
#include "logbook/operating/WinK3_Form.h"

#include <QProgressBar>

namespace {

using K = FormKind;
namespace F = FormFlag;
// Both flags are needed: with the horizontal one alone, Qt sets text at the top of its rectangle.
// Together they equal Qt::AlignCenter. The bevel buttons and the two large frequency labels use
// this value. The entry fields share their middle with those labels: StaticVFOA, 185 by 52 at 20,
// 53, has its centre near x 112, y 79, and TextVFOA, 180 by 36 at 22, 61, has its centre at x 112,
// y 79 too. When one of such a pair is moved or resized, the other has to follow.
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Used by StaticModeA alone, so that the mode text ends next to the data sub-mode to its right.
// That label runs from x 107 to 157 and StaticSubDataA starts at 162, which leaves a gap of 5
// however short the mode text is. StaticModeB has no sub-mode label beside it and is centred
// instead.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// The panel's ordinary text size. A row that names no font, such as StaticModeA or the labels in
// the VOX group, gets the default of its design field and not this one, so a change here does not
// reach every control.
constexpr FormFont k12{12};
// Same size as k12 with the bold member set. It marks a few captions, for instance "Line Out:" and
// "Tuning Power:", while the value label beside each stays in k12. Bold text runs wider, so a
// longer caption needs checking against its rectangle: "Tuning Power:" has 90 units from x 30, and
// its value starts at 125.
constexpr FormFont k12Bold{12, "", true};
// Shared by the titles of the two VFO groups and by the status labels that lie on the same strip,
// such as StaticTXon and StaticSubMode. Those labels start at y 13 and are 20 high, so they cover
// y 13 to 33, and the groups begin at y 15. A larger size would have to fit that height as well as
// the group titles.
constexpr FormFont k16Bold{16, "", true};
// For the two frequency labels, whose rectangles are 185 by 52. The text has to fit a full reading
// such as "14.195.000", ten characters with the dots. The entry fields that cover these labels use
// size 30 without bold, written out in their own rows, so a change of size here has to be repeated
// in TextVFOA and TextVFOB.
constexpr FormFont k30Bold{30, "", true};
// Six hex digits without a leading '#', the same form as the "000000" of the plain labels. It is
// given to labels that report a special state, among them RIT, XIT, Split and TX. Several of these
// start hidden, while StaticSplit and StaticSubMode are visible from the start with their design
// text until other code changes them.
constexpr const char* kRed = "B5121A";
// The press-and-hold buttons' own background.
constexpr const char* kHoldFill = "AFCDE0";

// Factory for the two K::Custom rows, ProgressSA and ProgressSB, which hand it over through their
// create field. It sets only what is particular to the bar; the rectangle, the anchors, the
// parent's name and the Hidden flag stay in the row, as for the other controls. Its signature must
// keep matching that field, a function that takes the parent and returns a QWidget pointer. Code
// that later drives a bar has to treat it as a QProgressBar again, since the return type hides
// that.
QWidget* progressBar(QWidget* parent) {
    // The parent given here owns the bar under Qt's rules and deletes it together with its other
    // children, so nobody else may delete it on closing. With a null parent the bar would have no
    // such owner and would be a window of its own.
    auto* bar = new QProgressBar(parent);
    // Gives 22 positions, 0 to 21. Qt ignores a setValue outside the range, so a reading of 22
    // would leave the bar where it was and not fill it; whoever feeds the bar must clamp or scale
    // to 21 first. A value of 7 fills a third of the bar, about 61 of its 184 units of width.
    // Equal limits of 0 would turn it into Qt's busy indicator.
    bar->setRange(0, 21);
    // A new QProgressBar stands one below its minimum, Qt's state for "no progress yet". Setting 0
    // gives it a real reading from the start, so value() returns 0 and not -1 before the first
    // update. It comes after setRange so that it is checked against the final limits.
    bar->setValue(0);
    // By default Qt prints a percentage on or beside the bar, for example 33% for 7 of 21. That
    // number would mean nothing on this scale, and the rows give the bar a height of only 10.
    bar->setTextVisible(false);
    return bar;
}

// Sub receiver, options, settings and the VFO A frame.
// clang-format off
const FormDesign kBatch0[] = {
    {.name = "GroupSubRX", .kind = K::GroupBox, .rect = {230, 356, 200, 86}, .anchors = "L T", .tab = 40, .font = k12, .flags = F::Hidden, .text = "Sub Rx is On"},
    {.name = "StaticAux", .kind = K::Label, .rect = {345, 389, 90, 14}, .anchors = "L T", .tab = 0, .parent = "GroupSubRX", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticRXAnt", .kind = K::Label, .rect = {345, 373, 90, 14}, .anchors = "L T", .tab = 1, .parent = "GroupSubRX", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticText1", .index = 11, .kind = K::Label, .rect = {250, 389, 81, 14}, .anchors = "L T", .tab = 2, .parent = "GroupSubRX", .font = k12, .text = "Aux Ant:", .colour = "000000"},
    {.name = "StaticText1", .index = 10, .kind = K::Label, .rect = {250, 373, 81, 14}, .anchors = "L T", .tab = 3, .parent = "GroupSubRX", .font = k12, .text = "RX Ant:", .colour = "000000"},
    {.name = "StaticNB", .kind = K::Label, .rect = {345, 406, 69, 16}, .anchors = "L T", .tab = 4, .parent = "GroupSubRX", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticText1", .index = 17, .kind = K::Label, .rect = {250, 424, 81, 14}, .anchors = "L T", .tab = 8, .parent = "GroupSubRX", .font = k12, .text = "NR:", .colour = "000000"},
    {.name = "StaticNR", .kind = K::Label, .rect = {345, 424, 69, 14}, .anchors = "L T", .tab = 9, .parent = "GroupSubRX", .font = k12, .text = "MCU 3.76", .colour = "000000"},
    {.name = "StaticText1", .index = 12, .kind = K::Label, .rect = {250, 406, 91, 16}, .anchors = "L T", .tab = 5, .parent = "GroupSubRX", .font = k12Bold, .text = "Noise Blanker:", .colour = "000000"},
    {.name = "GroupOptions", .kind = K::GroupBox, .rect = {668, 280, 200, 132}, .anchors = "L T", .tab = 41, .font = k12, .text = "Options"},
    // Hosted by the window, over its group, so that it follows the window's right edge while the
    // group keeps its place.
    {.name = "StaticOptions", .kind = K::Label, .rect = {688, 302, 171, 106}, .anchors = "T R", .tab = 0, .font = k12, .flags = F::WordWrap, .align = Qt::AlignLeft | Qt::AlignTop, .text = "1\r2\r3\r4\r5\r6\r7", .colour = "000000"},
    {.name = "GroupSettings", .kind = K::GroupBox, .rect = {10, 258, 200, 184}, .anchors = "L T", .tab = 42, .font = k12, .text = "Settings"},
    {.name = "StaticText1", .index = 5, .kind = K::Label, .rect = {30, 311, 81, 16}, .anchors = "L T", .tab = 0, .parent = "GroupSettings", .font = k12, .text = "Compressor:", .colour = "000000"},
    {.name = "StaticText1", .index = 6, .kind = K::Label, .rect = {30, 327, 81, 16}, .anchors = "L T", .tab = 1, .parent = "GroupSettings", .font = k12, .text = "CW Speed:", .colour = "000000"},
    {.name = "StaticText1", .index = 9, .kind = K::Label, .rect = {30, 343, 81, 16}, .anchors = "L T", .tab = 2, .parent = "GroupSettings", .font = k12, .text = "Monitor:", .colour = "000000"},
    {.name = "StaticText1", .index = 7, .kind = K::Label, .rect = {30, 359, 81, 16}, .anchors = "L T", .tab = 3, .parent = "GroupSettings", .font = k12Bold, .text = "Line Out:", .colour = "000000"},
    {.name = "StaticText1", .index = 8, .kind = K::Label, .rect = {30, 375, 90, 16}, .anchors = "L T", .tab = 4, .parent = "GroupSettings", .font = k12Bold, .text = "Tuning Power:", .colour = "000000"},
    {.name = "StaticTuningPwr", .kind = K::Label, .rect = {125, 375, 69, 16}, .anchors = "L T", .tab = 5, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticLineOut", .kind = K::Label, .rect = {125, 359, 69, 16}, .anchors = "L T", .tab = 6, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticMonitor", .kind = K::Label, .rect = {125, 343, 69, 16}, .anchors = "L T", .tab = 7, .parent = "GroupSettings", .font = k12, .text = "MCU 3.19", .colour = "000000"},
    {.name = "StaticSpeed", .kind = K::Label, .rect = {125, 327, 69, 16}, .anchors = "L T", .tab = 8, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticComp", .kind = K::Label, .rect = {125, 311, 69, 16}, .anchors = "L T", .tab = 9, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticMicGain", .kind = K::Label, .rect = {125, 295, 69, 16}, .anchors = "L T", .tab = 10, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticText1", .index = 4, .kind = K::Label, .rect = {30, 295, 69, 16}, .anchors = "L T", .tab = 11, .parent = "GroupSettings", .font = k12, .text = "Mic Gain:", .colour = "000000"},
    {.name = "StaticText1", .index = 3, .kind = K::Label, .rect = {30, 279, 69, 16}, .anchors = "L T", .tab = 12, .parent = "GroupSettings", .font = k12, .text = "Power:", .colour = "000000"},
    {.name = "StaticPower", .kind = K::Label, .rect = {125, 279, 69, 16}, .anchors = "L T", .tab = 13, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticText1", .index = 13, .kind = K::Label, .rect = {30, 391, 85, 16}, .anchors = "L T", .tab = 14, .parent = "GroupSettings", .font = k12Bold, .text = "FSK Polarity:", .colour = "000000"},
    {.name = "StaticFSKPolarity", .kind = K::Label, .rect = {125, 391, 69, 16}, .anchors = "L T", .tab = 15, .parent = "GroupSettings", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "BevelExit", .kind = K::BevelButton, .rect = {74, 414, 75, 20}, .anchors = "L T", .tab = 16, .parent = "GroupSettings", .font = k12, .flags = F::Hidden, .align = kCentre, .text = "Exit Menu"},
    {.name = "GroupBox1", .kind = K::GroupBox, .rect = {10, 15, 200, 160}, .anchors = "L T", .tab = 43, .font = k16Bold, .text = "VFO A"},
};

// The VFO A and VFO B groups.
const FormDesign kBatch1[] = {
    {.name = "StaticFilterCenterA", .kind = K::Label, .rect = {125, 153, 69, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticFilterwidthA", .kind = K::Label, .rect = {125, 138, 69, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox1", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "StaticText1", .index = 2, .kind = K::Label, .rect = {30, 153, 69, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox1", .font = k12, .text = "IF Center:", .colour = "000000"},
    {.name = "StaticText1", .index = 0, .kind = K::Label, .rect = {30, 138, 69, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox1", .font = k12, .text = "IF Width:", .colour = "000000"},
    {.name = "BevelUnlockA", .kind = K::BevelButton, .rect = {71, 100, 50, 20}, .anchors = "L T", .tab = 4, .parent = "GroupBox1", .font = k12, .align = kCentre, .text = "Unlock"},
    {.name = "BevelLockA", .kind = K::BevelButton, .rect = {17, 100, 50, 20}, .anchors = "L T", .tab = 5, .parent = "GroupBox1", .font = k12, .align = kCentre, .text = "Lock"},
    {.name = "StaticVFOA", .kind = K::Label, .rect = {20, 53, 185, 52}, .anchors = "L T", .tab = 6, .parent = "GroupBox1", .font = k30Bold, .align = kCentre, .text = "14.195.000", .colour = "000000"},
    // The entry field lies over its frequency label, inside the label's rectangle.
    {.name = "TextVFOA", .kind = K::TextField, .rect = {22, 61, 180, 36}, .anchors = "L T", .tab = 0, .parent = "GroupBox1", .font = {30}, .flags = F::Hidden, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StaticSubDataA", .kind = K::Label, .rect = {162, 43, 49, 20}, .anchors = "L T", .tab = 7, .parent = "GroupBox1", .text = "AFSK A", .colour = "000000"},
    {.name = "StaticModeA", .kind = K::Label, .rect = {107, 43, 50, 20}, .anchors = "L T", .tab = 8, .parent = "GroupBox1", .align = kRight, .text = "Data R", .colour = "000000"},
    {.name = "BevelPre", .kind = K::BevelButton, .rect = {130, 100, 35, 20}, .tab = 9, .parent = "GroupBox1", .font = k12, .align = kCentre, .text = "Pre"},
    {.name = "BevelAtt", .kind = K::BevelButton, .rect = {169, 100, 35, 20}, .tab = 10, .parent = "GroupBox1", .font = k12, .align = kCentre, .text = "Att"},
    {.name = "StaticRit", .kind = K::Label, .rect = {15, 43, 24, 20}, .anchors = "L T", .tab = 11, .parent = "GroupBox1", .font = {0, "", true}, .flags = F::Hidden, .text = "RIT", .colour = kRed},
    {.name = "StaticXit", .kind = K::Label, .rect = {40, 43, 24, 20}, .anchors = "L T", .tab = 12, .parent = "GroupBox1", .font = {0, "", true}, .flags = F::Hidden, .text = "XIT", .colour = kRed},
    {.name = "StaticRXIT", .kind = K::Label, .rect = {63, 43, 50, 20}, .anchors = "L T", .tab = 13, .parent = "GroupBox1", .font = {0, "", true}, .flags = F::Hidden, .text = "+9.999", .colour = kRed},
    {.name = "ProgressSA", .kind = K::Custom, .rect = {18, 124, 184, 10}, .anchors = "L T", .tab = 14, .parent = "GroupBox1", .flags = F::Hidden, .create = progressBar},
    {.name = "GroupVFOB", .kind = K::GroupBox, .rect = {230, 15, 200, 160}, .anchors = "L T", .tab = 44, .font = k16Bold, .text = "VFO B"},
    {.name = "StaticText1", .index = 1, .kind = K::Label, .rect = {250, 138, 69, 20}, .anchors = "L T", .tab = 0, .parent = "GroupVFOB", .font = k12, .text = "IF Width:", .colour = "000000"},
    {.name = "StaticFilterwidthB", .kind = K::Label, .rect = {336, 138, 69, 20}, .anchors = "L T", .tab = 1, .parent = "GroupVFOB", .font = k12, .text = "No Info", .colour = "000000"},
    {.name = "BevelUnlockB", .kind = K::BevelButton, .rect = {291, 100, 50, 20}, .anchors = "L T", .tab = 2, .parent = "GroupVFOB", .font = k12, .align = kCentre, .text = "Unlock"},
    {.name = "BevelLockB", .kind = K::BevelButton, .rect = {237, 100, 50, 20}, .anchors = "L T", .tab = 3, .parent = "GroupVFOB", .font = k12, .align = kCentre, .text = "Lock"},
    {.name = "StaticVFOB", .kind = K::Label, .rect = {238, 53, 185, 52}, .anchors = "L T", .tab = 4, .parent = "GroupVFOB", .font = k30Bold, .align = kCentre, .text = "14.195.000", .colour = "000000"},
    {.name = "TextVFOB", .kind = K::TextField, .rect = {241, 61, 180, 36}, .anchors = "L T", .tab = 0, .parent = "GroupVFOB", .font = {30}, .flags = F::Hidden, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StaticModeB", .kind = K::Label, .rect = {369, 43, 50, 20}, .anchors = "L T", .tab = 5, .parent = "GroupVFOB", .align = kCentre, .text = "Data", .colour = "000000"},
    {.name = "StaticSplit", .kind = K::Label, .rect = {242, 42, 124, 20}, .anchors = "L T", .tab = 6, .parent = "GroupVFOB", .font = k16Bold, .text = "Split", .colour = kRed},
    {.name = "StaticBandLock", .kind = K::Label, .rect = {250, 156, 135, 20}, .tab = 7, .parent = "GroupVFOB", .font = k12, .text = "Different Band", .colour = "000000"},
    {.name = "BevelLink", .kind = K::BevelButton, .rect = {388, 149, 35, 20}, .tab = 8, .parent = "GroupVFOB", .font = k12, .align = kCentre, .text = "Link"},
    {.name = "BevelPreB", .kind = K::BevelButton, .rect = {350, 100, 35, 20}, .tab = 9, .parent = "GroupVFOB", .font = k12, .flags = F::Hidden, .align = kCentre, .text = "Pre"},
    {.name = "BevelAttB", .kind = K::BevelButton, .rect = {389, 100, 35, 20}, .tab = 10, .parent = "GroupVFOB", .font = k12, .flags = F::Hidden, .align = kCentre, .text = "Att"},
    {.name = "ProgressSB", .kind = K::Custom, .rect = {238, 124, 184, 10}, .anchors = "L T", .tab = 11, .parent = "GroupVFOB", .flags = F::Hidden, .create = progressBar},
};

// Stereo, the poll timer, VOX, the status labels, the K3 memories and macros 1 to 11.
const FormDesign kBatch2[] = {
    {.name = "PopSound", .kind = K::Popup, .rect = {706, 422, 124, 20}, .anchors = "L T", .tab = 49, .font = k12,
     .items = "Select Stereo\rMain LR\rMain L, Sub R      \rMain LR, Sub R   \rMain LR, Sub L    \rSub LR\rMain L, Sub LR\rMain R, Sub LR\rMain LR, Sub LR"},
    {.name = "TimerK3", .kind = K::Timer, .flags = F::Running, .value = 1000},
    {.name = "GroupBox2", .kind = K::GroupBox, .rect = {10, 184, 200, 65}, .tab = 50, .font = k12, .text = "VOX Settings"},
    {.name = "StaticText1", .index = 14, .kind = K::Label, .rect = {20, 205, 36, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox2", .text = "CW:", .colour = "000000"},
    {.name = "StaticText1", .index = 15, .kind = K::Label, .rect = {20, 225, 46, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox2", .text = "Phone:", .colour = "000000"},
    {.name = "StaticQSK2", .kind = K::Label, .rect = {70, 225, 74, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox2", .text = "bk", .colour = "000000"},
    {.name = "StaticCW", .kind = K::Label, .rect = {70, 205, 135, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox2", .text = "bk", .colour = "000000"},
    {.name = "StaticTXonTest", .kind = K::Label, .rect = {121, 13, 95, 20}, .anchors = "L T", .tab = 54, .font = k16Bold, .flags = F::Hidden, .align = kCentre, .text = "Tx on Test", .colour = kRed},
    {.name = "GroupK3", .kind = K::GroupBox, .rect = {450, 19, 200, 155}, .tab = 60, .font = k12, .text = "K3 Memories"},
    {.name = "BevelBank2", .kind = K::BevelButton, .rect = {555, 45, 60, 22}, .tab = 4, .parent = "GroupK3", .font = k12, .align = kCentre, .text = "Bank 2"},
    {.name = "BevelBank1", .kind = K::BevelButton, .rect = {485, 45, 60, 22}, .tab = 5, .parent = "GroupK3", .font = k12, .align = kCentre, .text = "Bank 1"},
    {.name = "BevelMem", .index = 1, .kind = K::RadioBevel, .rect = {465, 80, 70, 22}, .tab = 7, .parent = "GroupK3", .font = k12, .align = kCentre, .text = "Memory 1", .fill = kHoldFill},
    {.name = "BevelMem", .index = 2, .kind = K::RadioBevel, .rect = {565, 80, 70, 22}, .tab = 8, .parent = "GroupK3", .font = k12, .align = kCentre, .text = "Memory 2", .fill = kHoldFill},
    {.name = "BevelMem", .index = 3, .kind = K::RadioBevel, .rect = {465, 110, 70, 22}, .tab = 9, .parent = "GroupK3", .font = k12, .align = kCentre, .text = "Memory 3", .fill = kHoldFill},
    {.name = "BevelMem", .index = 4, .kind = K::RadioBevel, .rect = {565, 110, 70, 22}, .tab = 10, .parent = "GroupK3", .font = k12, .align = kCentre, .text = "Memory 4", .fill = kHoldFill},
    {.name = "PushAbort", .kind = K::PushButton, .rect = {565, 144, 70, 20}, .tab = 11, .parent = "GroupK3", .font = k12, .flags = F::Cancel, .text = "Abort"},
    {.name = "StaticSubMode", .kind = K::Label, .rect = {312, 13, 116, 20}, .anchors = "L T", .tab = 61, .font = k16Bold, .align = kCentre, .text = "No Info", .colour = kRed},
    {.name = "StaticPlay", .kind = K::Label, .rect = {547, 15, 93, 20}, .anchors = "L T", .tab = 62, .font = k12Bold, .flags = F::Hidden, .align = kCentre, .text = "Playing", .colour = kRed},
    {.name = "GroupBox4", .kind = K::GroupBox, .rect = {450, 186, 200, 256}, .tab = 63, .font = k12, .text = "K3 Command Macros"},
    {.name = "BevelTXMcr", .index = 1, .kind = K::BevelButton, .rect = {460, 215, 80, 22}, .tab = 1, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 1"},
    {.name = "BevelTXMcr", .index = 2, .kind = K::BevelButton, .rect = {560, 215, 80, 22}, .tab = 2, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 2"},
    {.name = "BevelTXMcr", .index = 3, .kind = K::BevelButton, .rect = {460, 245, 80, 22}, .tab = 3, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 3"},
    {.name = "BevelTXMcr", .index = 4, .kind = K::BevelButton, .rect = {560, 245, 80, 22}, .tab = 4, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 4"},
    {.name = "BevelTXMcr", .index = 5, .kind = K::BevelButton, .rect = {460, 275, 80, 22}, .tab = 5, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 5"},
    {.name = "BevelTXMcr", .index = 6, .kind = K::BevelButton, .rect = {560, 275, 80, 22}, .tab = 6, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 6"},
    {.name = "BevelTXMcr", .index = 7, .kind = K::BevelButton, .rect = {460, 305, 80, 22}, .tab = 7, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 7"},
    {.name = "BevelTXMcr", .index = 8, .kind = K::BevelButton, .rect = {560, 305, 80, 22}, .tab = 8, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 8"},
    {.name = "BevelTXMcr", .index = 9, .kind = K::BevelButton, .rect = {460, 335, 80, 22}, .tab = 9, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 9"},
    {.name = "BevelTXMcr", .index = 10, .kind = K::BevelButton, .rect = {560, 335, 80, 22}, .tab = 10, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 10"},
    {.name = "BevelTXMcr", .index = 11, .kind = K::BevelButton, .rect = {460, 365, 80, 22}, .tab = 11, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 11"},
};

// Column layout for ListMem, in the order in which WinK3::QuickEntry returns its cells: VFO A,
// mode, VFO B, command text. The fourth column has width 0 and an empty heading, left by the
// closing separator, and carries what a recall sends; it must stay at index 3, where
// ListMem_Recall reads it. The decimal columns 0 and 2 are the ones SortList compares as numbers,
// so both places change together. kBatch3 stores the address of this object, which is why it is
// declared ahead of that table and at namespace scope, where it outlives every list.
const FormListDesign kQuickList{.columns = 4, .widths = "*,0.8*,1*,0", .headings = "VFO A\rMode\rVFO B\r",
                                .decimal = "0,2", .decimalOffset = 16, .flags = FormListFlag::Heading | FormListFlag::Sortable};
// The same four-column frame for ListMemFixed, shifted by the name in front: name, VFO A, mode,
// command text, as WinK3::FixedEntry returns them. Only column 0 is editable, since the other
// cells describe the stored command and would no longer agree with it if typed over. The frequency
// is at index 1 here and the mode at index 2; SortList and InsertEntry hold these positions as
// literals, so moving a column means changing them too. DragReorder is set for this list alone,
// because its order belongs to the operator.
const FormListDesign kFixedList{.columns = 4, .widths = "*,1*,0.8*,0", .headings = "Name\rVFO A\rMode\r", .editable = "0",
                                .decimal = "1", .decimalOffset = 16,
                                .flags = FormListFlag::Heading | FormListFlag::Sortable | FormListFlag::DragReorder};

// Macro 12 and Edit, the TX label, the VFO group's buttons and the memory pad.
const FormDesign kBatch3[] = {
    {.name = "BevelTXMcr", .index = 12, .kind = K::BevelButton, .rect = {560, 365, 80, 22}, .tab = 12, .parent = "GroupBox4", .font = k12, .align = kCentre, .text = "Macro 12"},
    {.name = "PushEditMacro", .kind = K::PushButton, .rect = {570, 403, 60, 20}, .tab = 13, .parent = "GroupBox4", .font = k12, .text = "Edit"},
    {.name = "StaticTXon", .kind = K::Label, .rect = {85, 13, 33, 20}, .anchors = "L T", .tab = 64, .font = k16Bold, .flags = F::Hidden, .align = kCentre, .text = "TX", .colour = kRed},
    {.name = "GroupBox5", .kind = K::GroupBox, .rect = {230, 184, 200, 162}, .anchors = "L T", .tab = 75, .font = k12, .text = "VFO"},
    {.name = "BevelBand", .index = 2, .kind = K::RadioBevel, .rect = {331, 213, 40, 22}, .tab = 0, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "60m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 1, .kind = K::RadioBevel, .rect = {289, 213, 40, 22}, .tab = 1, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "80m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 0, .kind = K::RadioBevel, .rect = {247, 213, 40, 22}, .tab = 2, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "160m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 5, .kind = K::RadioBevel, .rect = {289, 237, 40, 22}, .tab = 3, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "20m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 4, .kind = K::RadioBevel, .rect = {247, 237, 40, 22}, .tab = 4, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "30m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 3, .kind = K::RadioBevel, .rect = {373, 213, 40, 22}, .tab = 5, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "40m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 8, .kind = K::RadioBevel, .rect = {247, 261, 40, 22}, .tab = 6, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "12m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 7, .kind = K::RadioBevel, .rect = {373, 237, 40, 22}, .tab = 7, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "15m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 6, .kind = K::RadioBevel, .rect = {331, 237, 40, 22}, .tab = 8, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "17m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 9, .kind = K::RadioBevel, .rect = {289, 261, 40, 22}, .tab = 9, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "10m", .fill = kHoldFill},
    {.name = "BevelBand", .index = 10, .kind = K::RadioBevel, .rect = {331, 261, 40, 22}, .tab = 10, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "6m", .fill = kHoldFill},
    {.name = "BevelSplit", .kind = K::BevelButton, .rect = {331, 287, 40, 22}, .tab = 11, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "Split"},
    {.name = "BevelAisB", .kind = K::BevelButton, .rect = {289, 287, 40, 22}, .tab = 12, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "A=B"},
    {.name = "BevelAB", .kind = K::BevelButton, .rect = {247, 287, 40, 22}, .tab = 13, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "A/B"},
    {.name = "BevelSub", .kind = K::BevelButton, .rect = {373, 287, 40, 22}, .tab = 14, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "Sub"},
    {.name = "BevelModeCW", .kind = K::RadioBevel, .rect = {247, 313, 40, 22}, .tab = 15, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "CW", .fill = kHoldFill},
    {.name = "BevelModeAFSK", .kind = K::RadioBevel, .rect = {331, 313, 40, 22}, .tab = 17, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "AFSK", .fill = kHoldFill},
    {.name = "BevelModeFSK", .kind = K::RadioBevel, .rect = {289, 313, 40, 22}, .tab = 18, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "FSK", .fill = kHoldFill},
    {.name = "BevelModeSSB", .kind = K::RadioBevel, .rect = {373, 313, 40, 22}, .tab = 19, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "SSB", .fill = kHoldFill},
    {.name = "BevelDiversity", .kind = K::BevelButton, .rect = {373, 261, 40, 22}, .tab = 20, .parent = "GroupBox5", .font = k12, .align = kCentre, .text = "Div."},
    {.name = "TabPanel1", .kind = K::TabPanel, .rect = {668, 19, 200, 248}, .anchors = "L T", .tab = 77, .font = k12, .flags = F::SmallTabs, .items = "Quick\rFixed", .selected = 0},
    {.name = "ListMem", .kind = K::ListBox, .rect = {676, 52, 184, 184}, .anchors = "L T", .tab = 0, .parent = "TabPanel1", .page = 0, .font = k12, .list = &kQuickList},
    {.name = "PushAdd", .kind = K::PushButton, .rect = {688, 241, 70, 20}, .anchors = "L T", .tab = 1, .parent = "TabPanel1", .page = 0, .font = k12, .text = "Add"},
    {.name = "PushDelete", .kind = K::PushButton, .rect = {776, 241, 70, 20}, .anchors = "L T", .tab = 2, .parent = "TabPanel1", .page = 0, .font = k12, .flags = F::Disabled, .text = "Delete"},
    {.name = "ListMemFixed", .kind = K::ListBox, .rect = {674, 52, 188, 184}, .anchors = "L T", .tab = 0, .parent = "TabPanel1", .page = 1, .font = k12, .list = &kFixedList},
    {.name = "PushAdd2", .kind = K::PushButton, .rect = {688, 241, 70, 20}, .anchors = "L T", .tab = 1, .parent = "TabPanel1", .page = 1, .font = k12, .text = "Add"},
};

// The last Delete, the S-meter timer and the KX3 memories.
const FormDesign kBatch4[] = {
    {.name = "PushDelete2", .kind = K::PushButton, .rect = {776, 241, 70, 20}, .anchors = "L T", .tab = 2, .parent = "TabPanel1", .page = 1, .font = k12, .flags = F::Disabled, .text = "Delete"},
    {.name = "TimerSM", .kind = K::Timer, .value = 100},
    {.name = "GroupKX3", .kind = K::GroupBox, .rect = {450, 20, 200, 155}, .tab = 78, .font = k12, .flags = F::Hidden, .text = "KX3 Memories"},
    {.name = "BevelMem", .index = 5, .kind = K::RadioBevel, .rect = {465, 46, 70, 22}, .tab = 2, .parent = "GroupKX3", .font = k12, .align = kCentre, .text = "Memory 1", .fill = kHoldFill},
    {.name = "BevelMem", .index = 6, .kind = K::RadioBevel, .rect = {465, 78, 70, 22}, .tab = 3, .parent = "GroupKX3", .font = k12, .align = kCentre, .text = "Memory 2", .fill = kHoldFill},
    {.name = "BevelMem", .index = 7, .kind = K::RadioBevel, .rect = {465, 110, 70, 22}, .tab = 4, .parent = "GroupKX3", .font = k12, .align = kCentre, .text = "Memory 3", .fill = kHoldFill},
    {.name = "BevelMem", .index = 8, .kind = K::RadioBevel, .rect = {565, 46, 70, 22}, .tab = 5, .parent = "GroupKX3", .font = k12, .align = kCentre, .text = "Memory 4", .fill = kHoldFill},
    {.name = "PushAbort1", .kind = K::PushButton, .rect = {515, 144, 70, 20}, .tab = 6, .parent = "GroupKX3", .font = k12, .flags = F::Cancel, .text = "Abort"},
    {.name = "BevelMem", .index = 9, .kind = K::RadioBevel, .rect = {565, 78, 70, 22}, .tab = 7, .parent = "GroupKX3", .font = k12, .align = kCentre, .text = "Memory 5", .fill = kHoldFill},
    {.name = "BevelMem", .index = 10, .kind = K::RadioBevel, .rect = {565, 110, 70, 22}, .tab = 8, .parent = "GroupKX3", .font = k12, .align = kCentre, .text = "Memory 6", .fill = kHoldFill},
};
// clang-format on

} // namespace

namespace WinK3Form {

// The order of the tables is part of the design, because a row names its parent and that parent
// stands in an earlier row, sometimes in an earlier table. GroupBox1 closes kBatch0 and its labels
// open kBatch1; GroupBox4 is in kBatch2 while Macro 12 is in kBatch3; TabPanel1 is in kBatch3
// while PushDelete2 is in kBatch4. Rectangles are measured from the window and not from the
// parent: StaticAux has x 345 inside a group that is 200 wide and starts at 230. Moving a group
// therefore means moving each of its children's rows as well.
std::array<std::span<const FormDesign>, 5> Batches() {
    // The spans only point at the tables, which live as long as the program, so the result can be
    // copied and kept. Each length comes from its array, so a row can be added without touching a
    // count. A new table needs the array size raised here and in the header; leaving out an
    // initialiser still compiles and yields an empty last step. Names repeat, so a control is
    // known by name and index together, and numbering runs across tables: BevelMem 1 to 4 are the
    // K3 memories, 5 to 10 the KX3 ones, whose "Memory 1" is index 5.
    return {std::span<const FormDesign>(kBatch0), std::span<const FormDesign>(kBatch1),
            std::span<const FormDesign>(kBatch2), std::span<const FormDesign>(kBatch3),
            std::span<const FormDesign>(kBatch4)};
}

} // namespace WinK3Form
