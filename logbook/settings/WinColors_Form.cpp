// WinColors_Form: the editor's design: the preview on the left, the swatches with their captions on
// the right, the button row along the bottom.
#include "logbook/settings/WinColors.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormDesign.h"
#include "common/ui/FormList.h"
#include "logbook/texts/Localisations.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <vector>

namespace {

using K = FormKind;
namespace F = FormFlag;

// The content widget is fixed to this size and the form builder gets the same value, so the two
// cannot drift apart. The rectangles below are laid out against it: the rightmost swatches and the
// Save button both end at x = 881, which leaves 20 on the right.
constexpr QSize kDesignSize{901, 733};

// Cells are split by tabs and rows by carriage returns. "1 One\t\tNot wkd DXCC" therefore leaves
// the middle column empty, and rows 7 to 15 hold only their number. The first literal must end in
// \r, because the two literals are joined into one string. The list's design row stores the
// address of this object, so it has to stay at namespace scope.
constexpr FormListDesign kList{
    .columns = 3,
    .widths = "*,*,*",
    .headings = "Test\rDX Cluster\rTable View",
    .rows = "1 One\t\tNot wkd DXCC\r2 Two\t\tNot cfd DXCC\r3 Three\tWkd Station\tNot wkd Slot\r"
            "4 Four\tAlert Station\tNot cfd Slot\r5 Five\t\tUnknown DXCC\r6 Six\t\t\r7\r8\r9\r10\r11\r12\r13\r14\r15",
};

// A swatch and its caption on one row: the caption's own index in StaticText1.
struct SwatchRow {
    // Only position and caption width vary; design() supplies the 100 by 25 swatch size and the
    // caption height of 20. A caption of 0 means the swatch has none, and the remaining caption
    // fields are then ignored.
    int left, top, caption, captionLeft, captionTop, captionWidth;
    const char* text;
};
// A row's position is its swatch index, while the caption number is independent of it: the third
// row becomes Rect(2) but is captioned by StaticText1(5). Reordering rows therefore renumbers the
// swatches. Too many rows fail to compile, but too few would be filled up with zeros and put
// swatches at the top left corner.
constexpr SwatchRow kSwatchRows[WinColors::kSwatches] = {
    {540, 654, 1, 384, 659, 130, "Window Background:"},
    {540, 20, 2, 384, 20, 141, "Input Field Background:"},
    {540, 50, 5, 384, 50, 141, "Rectangle Background:"},
    {540, 80, 3, 384, 80, 154, "Rectangle Left/Top:"},
    {540, 110, 4, 384, 110, 154, "Rectangle Right/Bottom:"},
    {540, 161, 8, 384, 161, 141, "Info Box Background:"},
    {540, 191, 7, 384, 191, 154, "Info Box Left/Top:"},
    {540, 221, 6, 384, 221, 154, "Info Box Right/Bottom:"},
    {540, 314, 11, 384, 314, 141, "List Box Odd Rows:"},
    {540, 344, 10, 384, 344, 154, "List Box Even Rows:"},
    {540, 405, 9, 384, 405, 141, "DX Cluster Background:"},
    {540, 558, 12, 384, 558, 154, "HTML Viewer Background:"},
    {781, 50, 16, 672, 50, 101, "Input Field Text:"},
    {781, 80, 17, 672, 80, 97, "Displayed Text:"},
    {781, 148, 19, 672, 148, 101, "Row 1 Text:"},
    {781, 178, 18, 672, 178, 97, "Row 2 Text:"},
    {781, 208, 20, 672, 208, 101, "Row 3 Text:"},
    {781, 238, 21, 672, 238, 99, "Row 4 Text:"},
    {540, 435, 22, 384, 435, 97, "Normal Text:"},
    {781, 654, 23, 672, 659, 97, "Displayed Text:"},
    {260, 619, 0, 0, 0, 0, ""}, // beside the mode label "Logging mode"
    {260, 651, 0, 0, 0, 0, ""}, // beside "Search mode"
    {781, 624, 24, 672, 629, 97, "Bearing Pointer:"},
    {781, 405, 25, 672, 405, 101, "Not wkd DXCC:"},
    {781, 435, 26, 672, 435, 97, "Not cfd DXCC:"},
    {781, 465, 27, 672, 465, 101, "Not wkd Slot:"},
    {781, 495, 28, 672, 495, 99, "Not cfd Slot:"},
    {781, 525, 31, 672, 525, 99, "Unknown DXCC:"},
    {540, 465, 29, 384, 465, 141, "Wkd station:"},
    {540, 495, 30, 384, 495, 97, "Alert Station:"},
};

// Both border width pop-ups share these items. Each item's position equals the number it shows, 0
// to 6.
constexpr const char* kWidths = "0\r1\r2\r3\r4\r5\r6";

// Collects one row per control. The name and index given here are the key by which buildForm()
// later fetches the control, so a change to either must be made in both places. Qt stacks later
// siblings above earlier ones, so each sample frame is listed ahead of the labels and fields that
// sit on it.
std::vector<FormDesign> design() {
    std::vector<FormDesign> rows;
    // An index of -1 marks a single control; 0 and above marks a member of a control array.
    auto label = [&](const char* name, int index, QRect r, const char* text, FormFont font,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, unsigned flags = 0) {
        rows.push_back({.name = name, .index = index, .kind = K::Label, .rect = r, .font = font, .flags = flags,
                        .align = align, .text = text, .colour = "000000"});
    };
    // The sample fields are read-only, as they only demonstrate colours. The date and time pass a
    // length equal to their mask's, 10 and 4; the other two pass 0.
    auto field = [&](int index, QRect r, const char* text, const char* mask, int length, int tab,
                     Qt::Alignment align, const char* tip = "") {
        rows.push_back({.name = "EditRect", .index = index, .kind = K::TextField, .rect = r, .tab = tab,
                        .font = {12}, .flags = F::ReadOnly, .align = align, .text = text, .colour = "000000",
                        .fill = "CFD5FF", .tooltip = tip, .mask = mask, .length = length});
    };
    const Qt::Alignment centre = Qt::AlignCenter;
    // The QSO form's sample frame, its labels and fields.
    rows.push_back({.name = "Rectangle1", .kind = K::Panel, .rect = {20, 20, 343, 92}, .fill = "DAFBDD",
                    .topLeft = "F0FFF0", .bottomRight = "2F6F10", .value = 2});
    label("StaticRect", 2, {308, 31, 35, 16}, "kHz", {10});
    label("StaticRect", 0, {28, 33, 93, 14}, "DD-MM-YYYY", {10}, centre);
    label("StaticRect", 1, {123, 33, 40, 16}, "HHMM", {10}, centre);
    label("StaticRect", 3, {298, 71, 31, 16}, "QRG", {12});
    field(3, {274, 48, 74, 20}, "21005", "########", 0, 1, centre);
    // The four fields stand side by side with one pixel between them: 28 + 91 = 119, and the next
    // starts at 120. Their tab numbers rise from right to left: frequency 1, call sign 3, time 4,
    // date 6.
    field(0, {28, 48, 91, 20}, "01-05-2007", "99-99-9999", 10, 6, centre);
    field(1, {120, 48, 40, 20}, "2344", "####", 4, 4, centre);
    field(2, {161, 48, 112, 20}, "VP8XYZ", ">&&&&&&&&&&&&&&&", 0, 3, Qt::AlignLeft | Qt::AlignVCenter,
          "Enter the call sign and press the tab key\rEnter a frequency in kHz and press Enter to set the TRX");
    // StaticText1(3) comes first: it is the array's template element.
    label("StaticText1", 3, {384, 80, 154, 20}, "Rectangle Left/Top:", {12});
    label("StaticText1", 14, {233, 117, 85, 20}, "Border Width:", {12});
    rows.push_back({.name = "PopBorderRect", .kind = K::Popup, .rect = {321, 117, 40, 20}, .tab = 29,
                    .font = {12}, .items = kWidths, .selected = -1});
    // The country info box sample.
    rows.push_back({.name = "Rectangle2", .kind = K::Panel, .rect = {20, 148, 343, 110}, .fill = "CEDCB9",
                    .topLeft = "F0FFF0", .bottomRight = "455644", .value = 2});
    label("StaticRow1", -1, {27, 156, 291, 16}, "DL  Germany  Eu", {14});
    label("StaticRow11", -1, {324, 156, 36, 20}, "LWP", {19, "Courier"}, centre);
    label("StaticRow2", -1, {27, 177, 330, 16}, "CQ: 14  ITU: 28  Sunrise: 0505z  Sunset: 1643z     289km  120deg",
          {10});
    // Stops two pixels short of Rectangle2 on either side: 22 to 361 within 20 to 363.
    rows.push_back({.name = "Separator1", .kind = K::Separator, .rect = {22, 199, 339, 3}});
    // This line and the next share left edge, size and a fixed-pitch font, so each group of three
    // characters below falls under its band: ".W." under "160", "XXX" under "80m".
    label("StaticRow3", -1, {27, 211, 330, 16}, "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70", {12, "Courier"});
    label("StaticRow4", -1, {27, 231, 333, 16}, ".W. XXX L.W", {12, "Courier"});
    label("StaticText1", 15, {233, 263, 85, 20}, "Border Width:", {12});
    rows.push_back({.name = "PopBorderBox", .kind = K::Popup, .rect = {320, 263, 40, 20}, .tab = 30,
                    .font = {12}, .items = kWidths, .selected = -1});
    // The list, the cluster text, the look-up box and the mode labels.
    rows.push_back({.name = "Listbox1", .kind = K::ListBox, .rect = {20, 294, 343, 94}, .tab = 0, .font = {12},
                    .list = &kList});
    rows.push_back({.name = "TextCluster", .kind = K::TextArea, .rect = {20, 400, 343, 128}, .tab = 13,
                    .font = {12}, .flags = F::WordWrap, .colour = "000000", .fill = "CEDCB9"});
    // The edge colours equal the fill and the value is 0, unlike the two sample frames above, so
    // no edge stands out.
    rows.push_back({.name = "RectHTML", .kind = K::Panel, .rect = {20, 542, 343, 62}, .fill = "FFFFFF",
                    .topLeft = "FFFFFF", .bottomRight = "FFFFFF", .value = 0});
    label("StaticText1", 13, {29, 543, 178, 62},
          "Lookup data\rVP8XYZ\rJane Doe\r1 Harbour Road\rFIQQ 1ZZ Stanley\rFalkland Islands", {12},
          Qt::AlignLeft | Qt::AlignTop, F::WordWrap);
    label("StaticLogging", -1, {20, 619, 186, 28}, "Logging mode", {24, "", true});
    label("StaticSearch", -1, {20, 651, 167, 28}, "Search mode", {24, "", true});
    // The swatches and their captions.
    for (int i = 0; i < WinColors::kSwatches; ++i) {
        const SwatchRow& s = kSwatchRows[i];
        // Caption 3 was already added above, and a second StaticText1(3) would make the lookup by
        // name and index ambiguous. Row 3 thus adds only its swatch, as do the two rows with
        // caption 0.
        if (s.caption > 0 && s.caption != 3)
            label("StaticText1", s.caption, {s.captionLeft, s.captionTop, s.captionWidth, 20}, s.text, {12});
        // White with black edges is only the starting look, the same for every swatch.
        rows.push_back({.name = "Rect", .index = i, .kind = K::Panel, .rect = {s.left, s.top, 100, 25},
                        .fill = "FFFFFF", .topLeft = "000000", .bottomRight = "000000", .value = 2});
    }
    // The button row; no button answers Return.
    rows.push_back({.name = "PopLoad", .kind = K::Popup, .rect = {20, 699, 115, 20}, .tab = 18, .font = {12},
                    .items = "Load Scheme", .selected = 0});
    rows.push_back({.name = "PushDefault", .kind = K::PushButton, .rect = {160, 699, 80, 20}, .tab = 16,
                    .font = {12}, .text = "Default"});
    rows.push_back({.name = "PushReset", .kind = K::PushButton, .rect = {270, 699, 80, 20}, .tab = 26,
                    .font = {12}, .text = "Reset"});
    // Despite its plain name this is the Cancel button, and buildForm() fetches it under that
    // name.
    rows.push_back({.name = "PushButton1", .kind = K::PushButton, .rect = {581, 699, 80, 20}, .tab = 53,
                    .font = {12}, .flags = F::Cancel, .text = "Cancel"});
    rows.push_back({.name = "PushSaveAs", .kind = K::PushButton, .rect = {691, 699, 80, 20}, .tab = 17,
                    .font = {12}, .text = "Save as"});
    rows.push_back({.name = "PushSave", .kind = K::PushButton, .rect = {801, 699, 80, 20}, .tab = 12,
                    .font = {12}, .text = "Save"});
    return rows;
}

} // namespace

// Builds the window's content from the design rows, then stores a pointer to each control the rest
// of the class works with. The lookups depend on build() having run, so those members must not be
// used earlier.
void WinColors::buildForm() {
    setWindowTitle(Localisations::Title_Colour_Schemes());
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinColors"));
    setCentralWidget(content);
    content->setFixedSize(kDesignSize);
    // A child widget does not paint its own background by default; without this the palette colour
    // set below would not show.
    content->setAutoFillBackground(true);
    QPalette p = content->palette();
    p.setColor(QPalette::Window, QColor(0xF3FFE7));
    content->setPalette(p);
    form_ = new FormBuilder(content, kDesignSize, this);
    // Static, so the rows are computed on the first call and reused by every later window.
    static const std::vector<FormDesign> rows = design();
    form_->build(rows);
    for (int i = 0; i < kSwatches; ++i)
        Rect[size_t(i)] = form_->control<FramedPanel>(QStringLiteral("Rect"), i);
    // Captions count from 1, so element 0 is not set here. Numbers 1 to 31 all exist: 3, 13, 14
    // and 15 are added individually in design(), the other 27 by the swatch loop.
    for (int i = 1; i <= 31; ++i)
        StaticText1[size_t(i)] = form_->control<QLabel>(QStringLiteral("StaticText1"), i);
    for (int i = 0; i < 4; ++i) {
        StaticRect[size_t(i)] = form_->control<QLabel>(QStringLiteral("StaticRect"), i);
        EditRect[size_t(i)] = form_->control<QLineEdit>(QStringLiteral("EditRect"), i);
    }
    // These helpers look up single controls, hence no index. The type asked for must fit the kind
    // in the design row, and the compiler checks neither that nor the spelling of the name.
    auto panel = [&](const char* n) { return form_->control<FramedPanel>(QLatin1String(n)); };
    auto label = [&](const char* n) { return form_->control<QLabel>(QLatin1String(n)); };
    auto pop = [&](const char* n) { return form_->control<QComboBox>(QLatin1String(n)); };
    auto button = [&](const char* n) { return form_->control<QPushButton>(QLatin1String(n)); };
    Rectangle1 = panel("Rectangle1");
    Rectangle2 = panel("Rectangle2");
    RectHTML = panel("RectHTML");
    StaticRow1 = label("StaticRow1");
    StaticRow11 = label("StaticRow11");
    StaticRow2 = label("StaticRow2");
    StaticRow3 = label("StaticRow3");
    StaticRow4 = label("StaticRow4");
    StaticLogging = label("StaticLogging");
    StaticSearch = label("StaticSearch");
    PopBorderRect = pop("PopBorderRect");
    PopBorderBox = pop("PopBorderBox");
    PopLoad = pop("PopLoad");
    Listbox1 = form_->control<FormList>(QStringLiteral("Listbox1"));
    TextCluster = form_->control<QTextEdit>(QStringLiteral("TextCluster"));
    PushDefault = button("PushDefault");
    PushReset = button("PushReset");
    PushButton1 = button("PushButton1");
    PushSaveAs = button("PushSaveAs");
    PushSave = button("PushSave");
}
