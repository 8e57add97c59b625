// The DXCC statistics window's controls, in six layout batches created in this order: the total
// row's panel with its cells, the award totals, the mode rows' panel with its captions and first
// columns, the mode rows' other cells, then the band headings and the last confirmed cells, and
// the list with the fields, the pop-up and the button. The order is the stacking order.
#include "logbook/search/WinDXCCList.h"

#include "common/ui/FormBuilder.h"
#include "logbook/search/DXCCStatistics.h"
#include "logbook/search/StatisticsList.h"

#include <span>

namespace {

using K = FormKind;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The grid's cells: left edge by column, tops by row (the worked tops of rows 0 and 1 step down one
// pixel from column 3 and column 2 on).
constexpr int kCellLeft[13] = {166, 220, 265, 304, 345, 385, 425, 465, 505, 545, 585, 625, 665};
constexpr int kConfirmedTop[4] = {608, 503, 539, 574};

constexpr int workedTop(int column, int row) {
    switch (row) {
    case 0:
        return column <= 2 ? 593 : 594;
    case 1:
        return column <= 1 ? 488 : 489;
    case 2:
        return 524;
    default:
        return 559;
    }
}

// Worked cells 30 x 12, confirmed cells 30 x 16, right-aligned, "Zahl" until the first count; the
// total row in its blue and red, the first column bold, the mode rows' first column in the
// heading's blue.
constexpr FormDesign cell(bool confirmed, int index) {
    const int column = index / 4, row = index % 4;
    const char* colour = row == 0 ? (confirmed ? "FF1E2D" : "1C0EB5") : column == 0 ? "130A7C" : "000000";
    return FormDesign{.name = confirmed ? "Staticcfm" : "Staticwkd",
                      .index = index,
                      .kind = K::Label,
                      .rect = {kCellLeft[column], confirmed ? kConfirmedTop[row] : workedTop(column, row), 30,
                               confirmed ? 16 : 12},
                      .anchors = "L T",
                      .parent = row == 0 ? "Rectangle2" : "Rectangle3",
                      .font = {.points = 12, .bold = column == 0},
                      .align = kRight,
                      .text = "Zahl",
                      .colour = colour};
}
constexpr FormDesign wkd(int index) {
    return cell(false, index);
}
constexpr FormDesign cfm(int index) {
    return cell(true, index);
}

constexpr FormDesign caption(const char* name, const char* parent, const char* text, int top, int width,
                             const char* colour) {
    return FormDesign{.name = name,
                      .kind = K::Label,
                      .rect = {55, top, width, 16},
                      .anchors = "L T",
                      .parent = parent,
                      .font = {12},
                      .align = kLeft,
                      .text = text,
                      .colour = colour};
}

// Award captions (77 wide) and values (40 wide) on the award panel.
constexpr FormDesign award(const char* name, int left, int top, int width, const char* text) {
    return FormDesign{.name = name,
                      .kind = K::Label,
                      .rect = {left, top, width, 16},
                      .anchors = "L T",
                      .parent = "Rectangle4",
                      .font = {12},
                      .align = kLeft,
                      .text = text,
                      .colour = "000000"};
}
constexpr FormDesign awardCaption(const char* name, int left, int top, const char* text) {
    return award(name, left, top, 77, text);
}
constexpr FormDesign awardValue(const char* name, int left, int top) {
    return award(name, left, top, 40, "Zahl");
}

constexpr FormDesign heading(const char* name, int left, int top, const char* text) {
    return FormDesign{.name = name,
                      .kind = K::Label,
                      .rect = {left, top, 41, 16},
                      .anchors = "L T",
                      .parent = "Rectangle1",
                      .font = {12},
                      .align = kLeft,
                      .text = text,
                      .colour = "000000"};
}

constexpr FormDesign separator(const char* name, QRect rect) {
    return FormDesign{
        .name = name, .kind = K::Separator, .rect = rect, .anchors = "L T", .parent = "Rectangle3"};
}

// clang-format off
constexpr FormDesign kBatch1[] = {
    {.name = "Rectangle2", .kind = K::Panel, .rect = {40, 587, 668, 38}, .anchors = "L T", .tab = 0, .fill = "D7EDD7", .topLeft = "FFFFFF", .bottomRight = "130A7C", .value = 2},
    caption("StaticText1", "Rectangle2", "Total wkd:", 593, 66, "1C0EB5"),
    caption("StaticText2", "Rectangle2", "Total cfd:", 608, 66, "FF1E2D"),
    wkd(0), cfm(0), wkd(4), cfm(4),
    wkd(8), wkd(12), wkd(16), wkd(20), wkd(24), wkd(28), wkd(32), wkd(36), wkd(40), wkd(44), wkd(48),
    cfm(8), cfm(12), cfm(16), cfm(20), cfm(24), cfm(28), cfm(32), cfm(36), cfm(40), cfm(44), cfm(48),
};

constexpr FormDesign kBatch2[] = {
    {.name = "Rectangle4", .kind = K::Panel, .rect = {0, 640, 745, 48}, .anchors = "L T R", .tab = 1, .fill = "CEDCB9", .topLeft = "FFFFFF", .bottomRight = "000000", .value = 2},
    awardCaption("StaticText24", 14, 649, "5 Band wkd:"),
    awardCaption("StaticText25", 14, 667, "5 Band cfd:"),
    awardCaption("StaticText26", 258, 667, "9 Band cfd:"),
    awardCaption("StaticText27", 258, 649, "9 Band wkd:"),
    awardValue("StaticFBW", 89, 649),
    awardValue("StaticFBC", 89, 667),
    awardValue("StaticNBW", 331, 649),
    awardValue("StaticNBC", 331, 667),
    awardCaption("StaticText28", 514, 649, "WARC wkd:"),
    awardCaption("StaticText29", 514, 667, "WARC cfd:"),
    awardValue("StaticWARCW", 584, 649),
    awardValue("StaticWARCC", 584, 667),
    awardValue("StaticTBW", 462, 649),
    awardCaption("StaticText271", 381, 649, "10 Band wkd:"),
    awardCaption("StaticText261", 381, 667, "10 Band cfd:"),
    awardValue("StaticTBC", 462, 667),
    awardValue("StaticSBW", 212, 649),
    awardCaption("StaticText241", 137, 649, "6 Band wkd:"),
    awardValue("StaticSBC", 212, 667),
    awardCaption("StaticText251", 137, 667, "6 Band cfd:"),
    awardValue("StaticSlotWkd", 704, 649),
    awardValue("StaticSlotCfd", 704, 667),
    awardCaption("StaticText281", 631, 649, "Slot 26 wkd:"),
    awardCaption("StaticText291", 631, 667, "Slot 26 cfd:"),
};

constexpr FormDesign kBatch3[] = {
    {.name = "Rectangle3", .kind = K::Panel, .rect = {40, 487, 668, 103}, .anchors = "L T", .tab = 2, .fill = "D4ECF1", .topLeft = "FFFFFF", .bottomRight = "130A7C", .value = 2},
    caption("StaticText3", "Rectangle3", "CW wkd:", 488, 60, "000000"),
    caption("StaticText4", "Rectangle3", "CW cfd:", 503, 60, "000000"),
    caption("StaticText5", "Rectangle3", "Digi wkd:", 524, 66, "000000"),
    caption("StaticText6", "Rectangle3", "Digi cfd:", 539, 60, "000000"),
    caption("StaticText7", "Rectangle3", "Phone wkd:", 559, 66, "000000"),
    caption("StaticText8", "Rectangle3", "Phone cfd:", 574, 66, "000000"),
    wkd(1), wkd(2), wkd(3), cfm(1), cfm(2), cfm(3),
    wkd(5), wkd(6), wkd(7), cfm(5), cfm(6), cfm(7),
    separator("Separator1", {40, 519, 665, 1}),
    separator("Separator2", {40, 554, 665, 1}),
    separator("Separator3", {40, 589, 665, 1}),
};

constexpr FormDesign kBatch4[] = {
    wkd(9), wkd(10), wkd(11), wkd(13), wkd(14), wkd(15), wkd(17), wkd(18), wkd(19), wkd(21), wkd(22), wkd(23),
    wkd(25), wkd(26), wkd(27), wkd(29), wkd(30), wkd(31), wkd(33), wkd(34), wkd(35), wkd(37), wkd(38), wkd(39),
    wkd(41), wkd(42), wkd(43), wkd(45), wkd(46), wkd(47), wkd(49), wkd(50), wkd(51),
    cfm(9), cfm(10), cfm(11), cfm(13), cfm(14), cfm(15), cfm(17), cfm(18), cfm(19), cfm(21), cfm(22),
};

constexpr FormDesign kBatch5[] = {
    cfm(23), cfm(25), cfm(26), cfm(27), cfm(29), cfm(30), cfm(31), cfm(33), cfm(34), cfm(35), cfm(37),
    cfm(38), cfm(39), cfm(41), cfm(42), cfm(43), cfm(45), cfm(46), cfm(47), cfm(49), cfm(50), cfm(51),
    {.name = "Rectangle1", .kind = K::Panel, .rect = {128, 463, 580, 25}, .anchors = "L T", .fill = "A2BCE4", .topLeft = "D4ECF1", .bottomRight = "130A7C", .value = 2},
    {.name = "StaticText9", .kind = K::Label, .rect = {171, 469, 41, 16}, .anchors = "L T", .parent = "Rectangle1", .font = {.points = 12, .bold = true}, .align = kLeft, .text = "Total", .colour = "130A7C"},
    heading("StaticText10", 220, 469, "160m"),
    heading("StaticText11", 272, 469, "80m"),
    heading("StaticText12", 311, 469, "40m"),
    heading("StaticText13", 352, 469, "30m"),
    heading("StaticText14", 392, 469, "20m"),
    heading("StaticText15", 432, 469, "17m"),
};

const char kPopQSLItems[] = "Paper only (P or X)\rLotW only (L or X)\rEither (P or L or X)";

QWidget* makeCountryList(QWidget* parent) {
    auto* list = new StatisticsList(parent);
    list->setHeadings({QStringLiteral("DXCC"), QStringLiteral("Country"),
                       QStringLiteral(" All 160m  80m  40m  30m  20m  17m  15m  12m  10m   6m   2m 70cm")});
    list->setColumnWidths({50, 180});
    return list;
}

constexpr FormDesign kBatch6[] = {
    heading("StaticText16", 472, 469, "15m"),
    heading("StaticText17", 512, 469, "12m"),
    heading("StaticText18", 552, 469, "10m"),
    heading("StaticText19", 597, 469, "6m"),
    heading("StaticText20", 636, 469, "2m"),
    heading("StaticText21", 671, 468, "70cm"),
    {.name = "Separator4", .kind = K::Separator, .rect = {127, 492, 1, 130}, .anchors = "L T"},
    {.name = "EditHead1", .kind = K::TextField, .rect = {508, 7, 124, 22}, .anchors = "L T", .tab = 3, .font = {12}, .flags = FormFlag::ReadOnly, .align = Qt::AlignCenter, .text = "CW | Digi | Phone", .colour = "000000", .fill = "CEDCB9"},
    {.name = "EditTotal", .kind = K::TextField, .rect = {40, 463, 88, 25}, .anchors = "L T", .tab = 4, .font = {.points = 12, .bold = true}, .flags = FormFlag::ReadOnly, .align = Qt::AlignCenter, .text = "Total", .colour = "FF1E2D", .fill = "FFFB8E"},
    {.name = "ListDXList", .kind = K::Custom, .rect = {10, 31, 725, 380}, .anchors = "L T", .tab = 5, .font = {.points = 12, .family = "Andale Mono"}, .create = makeCountryList},
    {.name = "PopQSL", .kind = K::Popup, .rect = {41, 434, 179, 20}, .anchors = "L T", .tab = 6, .font = {12}, .items = kPopQSLItems, .selected = 0},
    {.name = "EditHead11", .kind = K::TextField, .rect = {10, 7, 475, 22}, .anchors = "L T", .tab = 7, .font = {12}, .flags = FormFlag::ReadOnly, .align = Qt::AlignCenter, .text = "W: Worked    P: Got Paper QSL    L: Got LotW QSL    X: Got Both", .colour = "000000", .fill = "CEDCB9"},
    {.name = "PushSave", .kind = K::PushButton, .rect = {419, 420, 140, 20}, .anchors = "L T", .tab = 8, .font = {12}, .text = "Save as text file"},
};
// clang-format on

const std::span<const FormDesign> kBatches[] = {kBatch1, kBatch2, kBatch3, kBatch4, kBatch5, kBatch6};

} // namespace

void WinDXCCList::buildForm() {
    form_ = new FormBuilder(centralWidget(), centralWidget()->size(), this);
    bool built = true;
    for (const auto& batch : kBatches)
        built = form_->build(batch) && built;

    const FormBinding bindings[] = {{"Rectangle1", Rectangle1},       {"Rectangle2", Rectangle2},
                                    {"Rectangle3", Rectangle3},       {"Rectangle4", Rectangle4},
                                    {"Separator1", Separator1},       {"Separator2", Separator2},
                                    {"Separator3", Separator3},       {"Separator4", Separator4},
                                    {"StaticText1", StaticText1},     {"StaticText2", StaticText2},
                                    {"StaticText3", StaticText3},     {"StaticText4", StaticText4},
                                    {"StaticText5", StaticText5},     {"StaticText6", StaticText6},
                                    {"StaticText7", StaticText7},     {"StaticText8", StaticText8},
                                    {"StaticText9", StaticText9},     {"StaticText10", StaticText10},
                                    {"StaticText11", StaticText11},   {"StaticText12", StaticText12},
                                    {"StaticText13", StaticText13},   {"StaticText14", StaticText14},
                                    {"StaticText15", StaticText15},   {"StaticText16", StaticText16},
                                    {"StaticText17", StaticText17},   {"StaticText18", StaticText18},
                                    {"StaticText19", StaticText19},   {"StaticText20", StaticText20},
                                    {"StaticText21", StaticText21},   {"StaticText24", StaticText24},
                                    {"StaticText25", StaticText25},   {"StaticText241", StaticText241},
                                    {"StaticText251", StaticText251}, {"StaticText26", StaticText26},
                                    {"StaticText27", StaticText27},   {"StaticText261", StaticText261},
                                    {"StaticText271", StaticText271}, {"StaticText28", StaticText28},
                                    {"StaticText29", StaticText29},   {"StaticText281", StaticText281},
                                    {"StaticText291", StaticText291}, {"StaticFBW", StaticFBW},
                                    {"StaticFBC", StaticFBC},         {"StaticSBW", StaticSBW},
                                    {"StaticSBC", StaticSBC},         {"StaticNBW", StaticNBW},
                                    {"StaticNBC", StaticNBC},         {"StaticTBW", StaticTBW},
                                    {"StaticTBC", StaticTBC},         {"StaticWARCW", StaticWARCW},
                                    {"StaticWARCC", StaticWARCC},     {"StaticSlotWkd", StaticSlotWkd},
                                    {"StaticSlotCfd", StaticSlotCfd}, {"EditHead11", EditHead11},
                                    {"EditHead1", EditHead1},         {"EditTotal", EditTotal},
                                    {"ListDXList", ListDXList},       {"PopQSL", PopQSL},
                                    {"PushSave", PushSave},           {"Staticwkd", Staticwkd},
                                    {"Staticcfm", Staticcfm}};
    // The batches are built one after the other; the members are bound once all controls exist.
    for (const FormBinding& b : bindings) {
        const QString name = QString::fromUtf8(b.name());
        bool found = false;
        if (QObject* single = form_->object(name)) {
            found = true;
            built = b.bind(-1, single) && built;
        }
        for (int i = 0; i < DXCCStatistics::kCells; ++i)
            if (QObject* member = form_->object(name, i)) {
                found = true;
                built = b.bind(i, member) && built;
            }
        built = found && built;
    }
    Q_ASSERT_X(built, "WinDXCCList", qPrintable(form_->problems().join('\n')));
    Q_UNUSED(built);
}
