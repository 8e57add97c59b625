// WinQSL_Layout: the designer's form (95 controls in four creation batches) and its bindings.
#include "logbook/qsl/WinQSL_Layout.h"

#include "common/ui/FormBuilder.h"

#include <QEvent>

#include <span>
#include <vector>

namespace {

using K = FormKind;
// Describes the designer's window as data and turns it into live controls. Small constexpr helpers
// fill in the settings shared by one kind of control, the batch tables use them to give names,
// places, groups and start values, and design() joins the tables into one list. buildForm hands
// that list to the form builder together with a table that ties names to members, and only then
// gathers the controls of the five text elements in elements_. bindHandlers walks elements_ and
// connects the members, so buildForm has to run before it.
constexpr FormFont k12{12};
// Replaces the left alignment that caption() uses by default, for the two captions under the QSO
// arrows.
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Marks a check box as ticked at the start; rows that pass 0 for the flags begin unticked.
constexpr unsigned kOn = FormFlag::Checked;

// The entries are separated by carriage returns and the start choice is given by index, counted
// from 0. Index 9 is 14 px, the start size of the to-radio row, and index 1 is 6 px, that of the
// header. The steps grow from one to two pixels after 14, so an index cannot be turned into a size
// by adding 5 throughout: index 10 is 16 px. A new size in the middle would shift the start
// choices behind it.
constexpr const char* kSizes = "5 px\r6 px\r7 px\r8 px\r9 px\r10 px\r11 px\r12 px\r13 px\r14 px\r16 px\r18 px\r20 px\r22 px";
// Same sizes in the same order as kSizes, so an index means the same size in both. The entry for 7
// px ends in a space here, so a comparison of whole item texts between the lists would fail at
// that entry.
constexpr const char* kRigSizes =
    "5 px\r6 px\r7 px \r8 px\r9 px\r10 px\r11 px\r12 px\r13 px\r14 px\r16 px\r18 px\r20 px\r22 px";
// Also matches kSizes index for index, but here the entry for 6 px carries the trailing space.
constexpr const char* kTnxSizes =
    "5 px\r6 px \r7 px\r8 px\r9 px\r10 px\r11 px\r12 px\r13 px\r14 px\r16 px\r18 px\r20 px\r22 px";
// The same list serves all five font pop-ups, which start at index 0, Times New Roman. A name
// inserted in front of it would change the start font of every element.
constexpr const char* kFonts = "Times New Roman\rBaskerville\rBig Caslon\rDidot\rArial\rComic Sans MS\rGeorgia\r"
                               "Verdana\rCourier\rHelvetica\rTimes\rTextile\rAndale Mono\rMonaco\rMenlo Regular\r";
// By index, 0 is left, 1 is centre and 2 is right. The to-radio row starts at 2 and the other four
// elements at 1.
constexpr const char* kAlign = "Left\rCenter\rRight";
// The order carries meaning: DrawPicture takes the index plus one as the number of QSO lines, so
// index 0 is one line and index 8 is nine. An entry that broke this sequence would give the sample
// label the wrong number of rows.
constexpr const char* kLines = "1 Line\r2 Lines\r3 Lines\r4 Lines\r5 Lines\r6 Lines\r7 Lines\r8 Lines\r9 Lines";

// Builds a text with a name of its own, for values that code rewrites, such as the row positions
// and the label size. The text given in the table is only what stands there until the first
// drawing. As in the other helpers, fields not named in the initializer keep the defaults of
// FormDesign, and C++ requires the named ones to follow its order of declaration.
constexpr FormDesign label(const char* name, QRect r, int tab, const char* text, const char* parent) {
    return {.name = name, .kind = K::Label, .rect = r, .anchors = "L T", .tab = tab, .parent = parent, .font = k12,
            .text = text, .colour = "000000"};
}
// Builds a fixed text. All captions share the name StaticText1 and differ by index, so one binding
// covers them and each index may be used once; the tables use 0 to 15, not in order. Captions take
// no tab position unless one is given.
constexpr FormDesign caption(int index, QRect r, const char* text, const char* parent, int tab = -1,
                             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    return {.name = "StaticText1", .index = index, .kind = K::Label, .rect = r, .anchors = "L T", .tab = tab,
            .parent = parent, .font = k12, .align = align, .text = text, .colour = "000000"};
}
// The selected value is an index into items, so it has to be checked whenever a list changes. For
// example, 2 in PopColumns means 3 columns and 7 in PopRows means 8 rows, because those lists
// start at 1. The two pop-ups for saved layouts pass -1, for no selection, as their lists are not
// known in the table.
constexpr FormDesign popup(const char* name, QRect r, int tab, const char* items, int selected, const char* parent) {
    return {.name = name, .kind = K::Popup, .rect = r, .anchors = "L T", .tab = tab, .parent = parent, .font = k12,
            .items = items, .selected = selected};
}
// The flags are passed straight through, so kOn or 0 decides the start state. The start state
// matters for the preview, since an element whose print box is off reserves no room on the label.
constexpr FormDesign check(const char* name, QRect r, int tab, const char* text, unsigned flags, const char* parent) {
    return {.name = name, .kind = K::CheckBox, .rect = r, .anchors = "L T", .tab = tab, .parent = parent,
            .font = k12, .flags = flags, .text = text};
}
// Arrow pairs hold no number themselves. The position lives in a member of the window and is
// displayed by a separate label, and bindHandlers joins the three.
constexpr FormDesign arrows(const char* name, QRect r, int tab, const char* parent) {
    return {.name = name, .kind = K::UpDownArrows, .rect = r, .anchors = "L T", .tab = tab, .parent = parent};
}
// Builds an editable text. The name matters beyond the binding: buildForm must also install the
// event filter on the member, or an edit would not be acted on when the field loses the focus.
constexpr FormDesign field(const char* name, QRect r, int tab, const char* text, const char* parent) {
    return {.name = name, .kind = K::TextField, .rect = r, .anchors = "L T", .tab = tab, .parent = parent,
            .font = k12, .text = text, .colour = "000000", .fill = "CFD5FF"};
}
// Builds the frame round a set of controls. The rectangles of the controls inside count from the
// window's corner and not from the frame's: GroupBox7 starts at 322 and is 225 high, and its rows
// lie between 351 and 531. To move a group, the rectangles of its controls must be changed by the
// same amount. The anchors default to the upper right, and only GroupBox7 asks for the lower left.
constexpr FormDesign group(const char* name, QRect r, int tab, const char* text, const char* anchors = "T R") {
    return {.name = name, .kind = K::GroupBox, .rect = r, .anchors = anchors, .tab = tab, .font = k12, .text = text};
}

// clang-format off
// Sheet preview, label preview, the to-radio, confirmation and first header controls.
const FormDesign kBatch0[] = {
    {.name = "RectSheet", .kind = K::Panel, .rect = {20, 14, 178, 251}, .anchors = "L T", .tab = 0, .fill = "F8F8F8",
     .topLeft = "000000", .bottomRight = "000000", .value = 1},
    {.name = "RectPageLabel", .index = 0, .kind = K::Panel, .rect = {32, 25, 66, 34}, .anchors = "L T", .tab = 0,
     .parent = "RectSheet", .fill = "EFFFFF", .topLeft = "000000", .bottomRight = "000000", .value = 1},
    group("GroupBox1", {250, 14, 380, 89}, 18, "\"To Radio:\" row"),
    popup("PopToRadioFontSize", {260, 71, 70, 20}, 0, kSizes, 9, "GroupBox1"),
    check("CheckToRadioBold", {462, 41, 51, 20}, 1, "Bold", kOn, "GroupBox1"),
    check("CheckToRadioItalic", {555, 41, 52, 20}, 2, "Italic", 0, "GroupBox1"),
    popup("PopToRadioFont", {339, 71, 170, 20}, 3, kFonts, 0, "GroupBox1"),
    arrows("UpDownToRadio", {260, 39, 13, 23}, 4, "GroupBox1"),
    label("StaticToRadioTop", {275, 41, 39, 20}, 5, "12 px", "GroupBox1"),
    popup("PopToRadioAlign", {341, 41, 80, 20}, 6, kAlign, 2, "GroupBox1"),
    check("CheckToRadioPrintManager", {525, 71, 103, 20}, 7, "Print 'QSL via'", kOn, "GroupBox1"),
    {.name = "CanLabel", .kind = K::Canvas, .rect = {560, 339, 198, 102}, .anchors = "L T", .tab = 19},
    group("GroupBox2", {250, 107, 380, 121}, 20, "\"Is glad to confirm ...\" row"),
    popup("PopIsGladFontSize", {325, 194, 70, 20}, 0, kSizes, 0, "GroupBox2"),
    check("CheckIsGladBold", {475, 164, 51, 20}, 1, "Bold", 0, "GroupBox2"),
    check("CheckIsGladItalic", {555, 164, 52, 20}, 2, "Italic", 0, "GroupBox2"),
    popup("PopIsGladFont", {405, 194, 170, 20}, 3, kFonts, 0, "GroupBox2"),
    arrows("UpDownIsGlad", {260, 192, 13, 23}, 4, "GroupBox2"),
    label("StaticIsGladTop", {275, 194, 43, 20}, 5, "20 px", "GroupBox2"),
    popup("PopIsGladAlign", {360, 164, 80, 20}, 6, kAlign, 1, "GroupBox2"),
    field("TextIsGlad", {260, 133, 360, 22}, 0, "Nelbrand is glad to confirm the following QSO(s)", "GroupBox2"),
    check("CheckIsGladShow", {258, 164, 79, 20}, 8, "Print Line", kOn, "GroupBox2"),
    group("GroupBox3", {250, 233, 380, 81}, 21, "Header row"),
    popup("PopHeaderFontSize", {325, 288, 70, 20}, 0, kSizes, 1, "GroupBox3"),
    check("CheckHeaderBold", {433, 258, 51, 20}, 1, "Bold", 0, "GroupBox3"),
    check("CheckHeaderItalic", {490, 258, 52, 20}, 2, "Italic", 0, "GroupBox3"),
    popup("PopHeaderFont", {408, 288, 170, 20}, 3, kFonts, 0, "GroupBox3"),
    arrows("UpDownHeader", {260, 286, 13, 23}, 4, "GroupBox3"),
    label("StaticHeaderTop", {276, 288, 43, 20}, 5, "32 px", "GroupBox3"),
    popup("PopHeaderAlign", {343, 258, 80, 20}, 6, kAlign, 1, "GroupBox3"),
};

// The rest of the header row, the QSO, equipment and thanks rows, the sheet group's frame.
const FormDesign kBatch1[] = {
    check("CheckHeaderShow", {258, 258, 79, 20}, 8, "Print Line", kOn, "GroupBox3"),
    check("CheckHeaderUnderline", {546, 258, 82, 20}, 9, "Underline", kOn, "GroupBox3"),
    group("GroupBox4", {654, 14, 380, 70}, 22, "QSO Data Row"),
    popup("PopQSOs", {787, 46, 87, 20}, 0, kLines, 0, "GroupBox4"),
    arrows("UpDownQSO1", {697, 38, 13, 23}, 1, "GroupBox4"),
    label("StaticQSO1Top", {717, 38, 43, 20}, 2, "32 px", "GroupBox4"),
    arrows("UpDownQSO2", {918, 38, 13, 23}, 3, "GroupBox4"),
    label("StaticQSO2Top", {938, 38, 43, 20}, 4, "32 px", "GroupBox4"),
    caption(6, {695, 64, 60, 20}, "First Line", "GroupBox4", 5, kCentre),
    caption(7, {915, 64, 60, 20}, "Last Line", "GroupBox4", 6, kCentre),
    group("GroupBox5", {654, 225, 380, 89}, 23, "Used equipment row"),
    popup("PopRigFontSize", {729, 282, 70, 20}, 0, kRigSizes, 0, "GroupBox5"),
    check("CheckRigBold", {879, 252, 51, 20}, 1, "Bold", 0, "GroupBox5"),
    check("CheckRigItalic", {959, 252, 52, 20}, 2, "Italic", 0, "GroupBox5"),
    popup("PopRigFont", {809, 282, 170, 20}, 3, kFonts, 0, "GroupBox5"),
    arrows("UpDownRig", {664, 280, 13, 23}, 4, "GroupBox5"),
    label("StaticRigTop", {679, 282, 43, 20}, 5, "12 px", "GroupBox5"),
    popup("PopRigAlign", {764, 252, 80, 20}, 6, kAlign, 1, "GroupBox5"),
    check("CheckRigShow", {662, 250, 79, 20}, 7, "Print Line", kOn, "GroupBox5"),
    group("GroupBox6", {654, 93, 380, 121}, 24, "\"Tnx for QSO ...\" row"),
    popup("PopTnxQSOFontSize", {729, 180, 70, 20}, 0, kTnxSizes, 0, "GroupBox6"),
    check("CheckTnxQSOBold", {879, 150, 51, 20}, 1, "Bold", 0, "GroupBox6"),
    check("CheckTnxQSOItalic", {959, 150, 52, 20}, 2, "Italic", 0, "GroupBox6"),
    popup("PopTnxQSOFont", {809, 180, 170, 20}, 3, kFonts, 0, "GroupBox6"),
    arrows("UpDownTnxQSO", {664, 178, 13, 23}, 4, "GroupBox6"),
    label("StaticTnxQSOTop", {679, 180, 43, 20}, 5, "20 px", "GroupBox6"),
    popup("PopTnxQSOAlign", {764, 150, 80, 20}, 6, kAlign, 1, "GroupBox6"),
    field("TextTnxQSO", {664, 120, 360, 22}, 0, "Thanks for the QSOs, 73 de Mara, Nelbrand", "GroupBox6"),
    check("CheckTnxQSOShow", {662, 150, 79, 20}, 8, "Print Line", kOn, "GroupBox6"),
    group("GroupBox7", {20, 322, 521, 225}, 36, "Paper and Label size", "L B"),
};

// The paper and label size group.
const FormDesign kBatch2[] = {
    caption(0, {32, 464, 60, 20}, "Rows:", "GroupBox7"),
    caption(1, {32, 437, 60, 20}, "Columns:", "GroupBox7"),
    caption(2, {216, 351, 84, 20}, "Vertical Gap:", "GroupBox7"),
    caption(3, {216, 375, 96, 20}, "Horizontal Gap:", "GroupBox7"),
    field("TextVertical", {312, 351, 50, 22}, 2, "0", "GroupBox7"),
    field("TextHorizontal", {312, 375, 50, 22}, 3, "0", "GroupBox7"),
    popup("PopPapersize", {32, 351, 156, 20}, 10, "Select Paper Size\rDialog\rDIN A4\rUS Letter", 0, "GroupBox7"),
    popup("PopColumns", {128, 436, 50, 20}, 11, "1\r2\r3\r4\r5\r6", 2, "GroupBox7"),
    popup("PopRows", {128, 463, 50, 20}, 12, "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r13\r14\r15", 7, "GroupBox7"),
    caption(8, {216, 423, 96, 20}, "Right Margin:", "GroupBox7"),
    field("TextRightGap", {312, 423, 50, 22}, 5, "0", "GroupBox7"),
    field("TextLeftGap", {312, 399, 50, 22}, 4, "0", "GroupBox7"),
    caption(9, {216, 399, 84, 20}, "Left Margin:", "GroupBox7"),
    caption(10, {216, 471, 96, 20}, "Lower Margin:", "GroupBox7"),
    field("TextLowerGap", {312, 471, 50, 22}, 7, "5", "GroupBox7"),
    field("TextUpperGap", {312, 447, 50, 22}, 6, "5", "GroupBox7"),
    caption(11, {216, 447, 84, 20}, "Upper Margin:", "GroupBox7"),
    popup("PopUnit", {58, 511, 80, 20}, 13, "in mm\rin inch", 0, "GroupBox7"),
    caption(5, {394, 411, 84, 20}, "Label Height:", "GroupBox7"),
    caption(4, {394, 393, 85, 20}, "Label Width:", "GroupBox7"),
    label("StaticLabelWidth", {490, 393, 44, 20}, -1, "70", "GroupBox7"),
    label("StaticLabelHeight", {490, 411, 44, 20}, -1, "36", "GroupBox7"),
    field("TextPaperHeight", {128, 403, 60, 22}, 1, "297", "GroupBox7"),
    field("TextPaperWidth", {128, 379, 60, 22}, 0, "210", "GroupBox7"),
    caption(12, {32, 403, 96, 20}, "Paper Height:", "GroupBox7"),
    caption(13, {32, 379, 84, 20}, "Paper Width:", "GroupBox7"),
    {.name = "PushLabelSaveAs", .kind = K::PushButton, .rect = {415, 511, 80, 20}, .anchors = "L T", .tab = 15,
     .parent = "GroupBox7", .font = k12, .text = "Save as"},
    popup("PopLoadLabel", {393, 469, 126, 20}, 14, "", -1, "GroupBox7"),
    field("TextLabelMargin", {312, 503, 50, 22}, 8, "10", "GroupBox7"),
    caption(14, {216, 503, 96, 20}, "Label Margin:", "GroupBox7"),
};

// The last caption and the window's bottom-edge controls.
const FormDesign kBatch3[] = {
    caption(15, {366, 505, 23, 20}, "px", "GroupBox7"),
    {.name = "PushSaveLabelAs", .kind = K::PushButton, .rect = {817, 526, 115, 20}, .anchors = "R B", .tab = 40,
     .font = k12, .text = "Save Layout as"},
    {.name = "PushSaveLabel", .kind = K::PushButton, .rect = {942, 526, 90, 20}, .anchors = "R B", .tab = 42,
     .font = k12, .text = "Save Layout"},
    popup("PopLoadFullLabel", {560, 527, 126, 20}, 43, "", -1, ""),
    {.name = "PushCancel", .kind = K::PushButton, .rect = {711, 527, 80, 20}, .anchors = "R B", .tab = 44,
     .font = k12, .flags = FormFlag::Hidden | FormFlag::Cancel, .text = "Cancel"},
};
// clang-format on

// The four batches in creation order, as one table (the form binds its members in one pass).
const std::vector<FormDesign>& design() {
    // Built on the first call and kept for the life of the program, so later calls return the same
    // rows. The initialisation of a local static runs once, even if several threads arrive
    // together.
    static const std::vector<FormDesign> rows = [] {
        std::vector<FormDesign> d;
        // The batches are arrays of different lengths, thus different types; as spans they can
        // share one loop. Appending in this order keeps each group ahead of the rows that name it
        // as parent, also across batches: GroupBox7 closes the second batch and its controls fill
        // the third.
        for (std::span<const FormDesign> batch : {std::span<const FormDesign>(kBatch0), std::span<const FormDesign>(kBatch1),
                                                  std::span<const FormDesign>(kBatch2), std::span<const FormDesign>(kBatch3)})
            d.insert(d.end(), batch.begin(), batch.end());
        return d;
    }();
    return rows;
}

} // namespace

// Works in three steps that cannot change places: build the controls and set the members, collect
// the members in elements_, then adjust single controls. The last two steps use the pointers that
// the first one provides.
void WinQSL_Layout::buildForm() {
    form_ = new FormBuilder(centralWidget(), QSize(kWidth, kHeight), this);
    // The strings have to match the names in the design rows exactly. The compiler cannot check
    // this, so a control that is renamed must be changed in both places. RectPageLabel and
    // StaticText1 are bound once each although their rows carry an index, because these members
    // are control arrays.
    const FormBinding bindings[] = {
        {"RectSheet", RectSheet},
        {"RectPageLabel", RectPageLabel},
        {"StaticText1", StaticText1},
        {"CanLabel", CanLabel},
        {"GroupBox1", GroupBox1},
        {"GroupBox2", GroupBox2},
        {"GroupBox3", GroupBox3},
        {"GroupBox4", GroupBox4},
        {"GroupBox5", GroupBox5},
        {"GroupBox6", GroupBox6},
        {"GroupBox7", GroupBox7},
        {"PopToRadioFontSize", PopToRadioFontSize},
        {"PopToRadioFont", PopToRadioFont},
        {"PopToRadioAlign", PopToRadioAlign},
        {"CheckToRadioBold", CheckToRadioBold},
        {"CheckToRadioItalic", CheckToRadioItalic},
        {"CheckToRadioPrintManager", CheckToRadioPrintManager},
        {"PopIsGladFontSize", PopIsGladFontSize},
        {"PopIsGladFont", PopIsGladFont},
        {"PopIsGladAlign", PopIsGladAlign},
        {"CheckIsGladBold", CheckIsGladBold},
        {"CheckIsGladItalic", CheckIsGladItalic},
        {"CheckIsGladShow", CheckIsGladShow},
        {"TextIsGlad", TextIsGlad},
        {"PopHeaderFontSize", PopHeaderFontSize},
        {"PopHeaderFont", PopHeaderFont},
        {"PopHeaderAlign", PopHeaderAlign},
        {"CheckHeaderBold", CheckHeaderBold},
        {"CheckHeaderItalic", CheckHeaderItalic},
        {"CheckHeaderShow", CheckHeaderShow},
        {"CheckHeaderUnderline", CheckHeaderUnderline},
        {"PopQSOs", PopQSOs},
        {"PopRigFontSize", PopRigFontSize},
        {"PopRigFont", PopRigFont},
        {"PopRigAlign", PopRigAlign},
        {"CheckRigBold", CheckRigBold},
        {"CheckRigItalic", CheckRigItalic},
        {"CheckRigShow", CheckRigShow},
        {"PopTnxQSOFontSize", PopTnxQSOFontSize},
        {"PopTnxQSOFont", PopTnxQSOFont},
        {"PopTnxQSOAlign", PopTnxQSOAlign},
        {"CheckTnxQSOBold", CheckTnxQSOBold},
        {"CheckTnxQSOItalic", CheckTnxQSOItalic},
        {"CheckTnxQSOShow", CheckTnxQSOShow},
        {"TextTnxQSO", TextTnxQSO},
        {"UpDownToRadio", UpDownToRadio},
        {"UpDownIsGlad", UpDownIsGlad},
        {"UpDownHeader", UpDownHeader},
        {"UpDownQSO1", UpDownQSO1},
        {"UpDownQSO2", UpDownQSO2},
        {"UpDownRig", UpDownRig},
        {"UpDownTnxQSO", UpDownTnxQSO},
        {"StaticToRadioTop", StaticToRadioTop},
        {"StaticIsGladTop", StaticIsGladTop},
        {"StaticHeaderTop", StaticHeaderTop},
        {"StaticQSO1Top", StaticQSO1Top},
        {"StaticQSO2Top", StaticQSO2Top},
        {"StaticRigTop", StaticRigTop},
        {"StaticTnxQSOTop", StaticTnxQSOTop},
        {"TextVertical", TextVertical},
        {"TextHorizontal", TextHorizontal},
        {"TextRightGap", TextRightGap},
        {"TextLeftGap", TextLeftGap},
        {"TextLowerGap", TextLowerGap},
        {"TextUpperGap", TextUpperGap},
        {"TextPaperHeight", TextPaperHeight},
        {"TextPaperWidth", TextPaperWidth},
        {"TextLabelMargin", TextLabelMargin},
        {"PopPapersize", PopPapersize},
        {"PopColumns", PopColumns},
        {"PopRows", PopRows},
        {"PopUnit", PopUnit},
        {"PopLoadLabel", PopLoadLabel},
        {"PopLoadFullLabel", PopLoadFullLabel},
        {"StaticLabelWidth", StaticLabelWidth},
        {"StaticLabelHeight", StaticLabelHeight},
        {"PushLabelSaveAs", PushLabelSaveAs},
        {"PushSaveLabelAs", PushSaveLabelAs},
        {"PushSaveLabel", PushSaveLabel},
        {"PushCancel", PushCancel},
    };
    // The control members are meant to be used only after this call. Anything that copies or calls
    // through them, as the code below does, has to stay behind it.
    form_->buildWindow("WinQSL_Layout", design(), bindings);
    using L = LabelLayout::Layout;
    using W = WinQSL_Layout;
    // One entry for each text element, filled by position: layout part, size, font, alignment,
    // bold, italic, print, underline, message text, arrows, position label and row member. A null
    // pointer marks a control the element does not have. The to-radio row has no print box, only
    // the header has an underline box, and only the confirmation and thanks rows have a text
    // field. bindHandlers tests the check boxes for null but not the pop-ups or arrows, so those
    // must be given. Because neighbouring entries often have the same type, two swapped controls
    // would still compile.
    elements_ = {{
        {&L::toRadio, PopToRadioFontSize, PopToRadioFont, PopToRadioAlign, CheckToRadioBold, CheckToRadioItalic, nullptr,
         nullptr, nullptr, UpDownToRadio, StaticToRadioTop, &W::RowToRadioTop},
        {&L::isGlad, PopIsGladFontSize, PopIsGladFont, PopIsGladAlign, CheckIsGladBold, CheckIsGladItalic,
         CheckIsGladShow, nullptr, TextIsGlad, UpDownIsGlad, StaticIsGladTop, &W::RowIsgladTop},
        {&L::header, PopHeaderFontSize, PopHeaderFont, PopHeaderAlign, CheckHeaderBold, CheckHeaderItalic,
         CheckHeaderShow, CheckHeaderUnderline, nullptr, UpDownHeader, StaticHeaderTop, &W::RowHeaderTop},
        {&L::tnxQSO, PopTnxQSOFontSize, PopTnxQSOFont, PopTnxQSOAlign, CheckTnxQSOBold, CheckTnxQSOItalic,
         CheckTnxQSOShow, nullptr, TextTnxQSO, UpDownTnxQSO, StaticTnxQSOTop, &W::RowTnxQsoTop},
        {&L::rig, PopRigFontSize, PopRigFont, PopRigAlign, CheckRigBold, CheckRigItalic, CheckRigShow, nullptr,
         nullptr, UpDownRig, StaticRigTop, &W::RowRigTop},
    }};
    // Opaque position labels, as the design draws them.
    for (const ElementControls& c : elements_)
        c.position->setAutoFillBackground(true);
    // The two QSO lines have no entry in elements_, since they are drawn in the header's style and
    // own only a position, so their labels are handled apart.
    for (FormLabel* l : {StaticQSO1Top, StaticQSO2Top})
        l->setAutoFillBackground(true);
    // Without this, the canvas could take the keyboard focus from a text field, and that loss of
    // focus would make eventFilter commit the field.
    CanLabel->setFocusPolicy(Qt::NoFocus);
    // These are the 11 fields that eventFilter compares against when the focus is lost. The two
    // lists must be kept together: a field missing here would never reach its branch there.
    for (QLineEdit* f : {TextPaperWidth, TextPaperHeight, TextVertical, TextHorizontal, TextLeftGap, TextRightGap,
                         TextUpperGap, TextLowerGap, TextLabelMargin, TextIsGlad, TextTnxQSO})
        f->installEventFilter(this);
}
