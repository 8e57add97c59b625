// The settings window's QRGs/Modes page: the band edges and the modes in use.
#include "common/records/DXCC.h"
#include "logbook/settings/WinConfig_FormRows.h"
#include "logbook/settings/WinConfig_Frame.h"

using namespace winconfig_rows;

namespace {

// Formats default band edges as cell text and describes the page's lists. A list description
// stores the address of a row function, so the DXCC tables are read when that function is called,
// not when the constant is set up. Those tables are used from index 1, while the name arrays start
// at 0. The format 'f' with no decimals rounds to a whole number and avoids an exponent: 1300000
// gives "1300000", where the default format would give "1.3e+06".
QString edge(double v) {
    return QString::number(v, 'f', 0);
}

// The order must match the rows of DXCC::Defaultqrg, shifted by one: "160m:" at 0 labels row 1,
// "70cm:" at 11 labels row 12.
constexpr const char* kBandNames[] = {"160m:", "80m:", "40m:", "30m:", "20m:", "17m:",
                                      "15m:",  "12m:", "10m:", "6m:",  "2m:",  "70cm:"};
// The first name belongs to Defaultqrgfour[1]; the other six belong to Defaultqrgtwo[1] to [6], so
// "23cm:" labels Defaultqrgtwo[1].
constexpr const char* kMicrowaveNames[] = {"33cm:", "23cm:", "13cm:", "9cm:", "6cm:", "3cm:", "1.2cm:"};

// The program's default band plan, as the lists show it before any setting replaces a cell.
QList<QStringList> bandEdgeRows() {
    QList<QStringList> rows;
    // The bound is written out, so a name added to kBandNames gives no row until it is raised.
    for (int band = 1; band <= 12; ++band) {
        QStringList row{QLatin1String(kBandNames[band - 1])};
        // Here c is both the edge's index in the table and its list column, as the name fills
        // column 0.
        for (int c = 1; c <= 4; ++c)
            row << edge(DXCC::Defaultqrg[band][c]);
        rows << row;
    }
    return rows;
}

QList<QStringList> microwaveEdgeRows() {
    QList<QStringList> rows;
    rows << QStringList{QLatin1String(kMicrowaveNames[0]), edge(DXCC::Defaultqrgfour[1][1]),
                        edge(DXCC::Defaultqrgfour[1][2])};
    for (int r = 1; r <= 6; ++r)
        rows << QStringList{QLatin1String(kMicrowaveNames[r]), edge(DXCC::Defaultqrgtwo[r][1]),
                            edge(DXCC::Defaultqrgtwo[r][2])};
    return rows;
}
// Columns count from 0, so the band name cannot be edited but the four edges can. The five
// headings match the five cells of a row.
constexpr FormListDesign kListQRG{.columns = 5,
                                  .widths = "50,",
                                  .headings = "{T_Band}\r{T_Lower_edge}\rCW/RTTY\rRTTY/SSB\r{T_Upper_edge}",
                                  .rowSource = &bandEdgeRows,
                                  .editable = "1,2,3,4",
                                  .right = "0",
                                  .decimal = "1,2,3,4",
                                  .decimalOffset = 20};
constexpr FormListDesign kListQRG2{.columns = 3,
                                   .widths = "50,*,*",
                                   .headings = "{T_Band}\r{T_Lower_edge}\r{T_Upper_edge}",
                                   .rowSource = &microwaveEdgeRows,
                                   .editable = "1,2",
                                   .right = "0",
                                   .decimal = "1,2",
                                   .decimalOffset = 20};
// These continue in Defaultqrgtwo after the microwave bands: "60m:" labels row 7 and "630m:" row
// 11.
constexpr const char* kOtherBandNames[] = {"60m:", "4m:", "1.25m:", "2.2km:", "630m:"};

// The default edges of the bands beyond the twelve main bands and the microwaves.
QList<QStringList> otherBandEdgeRows() {
    QList<QStringList> rows;
    for (int r = 0; r < 5; ++r)
        rows << QStringList{QLatin1String(kOtherBandNames[r]),
                            QString::number(DXCC::Defaultqrgtwo[r + 7][1], 'f', 0),
                            QString::number(DXCC::Defaultqrgtwo[r + 7][2], 'f', 0)};
    return rows;
}

constexpr FormListDesign kListQRG3{.columns = 3,
                                   .widths = "50,*,*",
                                   .headings = "{T_Band}\r{T_Lower_edge}\r{T_Upper_edge}",
                                   .rowSource = &otherBandEdgeRows,
                                   .editable = "1,2",
                                   .right = "0",
                                   .decimal = "1,2",
                                   .decimalOffset = 20};
// Mode, its "Use" box and a hidden mark of the main modes; the rows come from the mode table.
constexpr FormListDesign kListModes{.columns = 3,
                                    .widths = "100,*,0",
                                    .headings = "{T_Mode}\r{T_Use}\r",
                                    .checks = "1",
                                    .flags = FormListFlag::Heading | FormListFlag::DragReorder};

// The two lower lists and the gap between them span the upper list's width: 211 + 19 + 211 = 441.
// ListQRG2, StaticText29 and ListModes all end at y 402, so a changed height affects its
// neighbours.
const FormDesign kQrgsRows[] = {
    {.name = "ListQRG", .kind = K::ListBox, .rect = {78, 54, 441, 198}, .anchors = LT, .tab = 11, .parent = TP,
     .page = kQrgs, .font = F12, .list = &kListQRG},
    {.name = "StaticText58", .rect = {73, 250, 446, 20}, .anchors = LT, .tab = 12, .parent = TP, .page = kQrgs,
     .font = F12, .align = kCentre, .text = "In kHz - Lower edge  <=  CW/Digi  <=  Digi/Phone  <=  Upper edge"},
    {.name = "ListQRG2", .kind = K::ListBox, .rect = {78, 274, 211, 128}, .anchors = LT, .tab = 25, .parent = TP,
     .page = kQrgs, .font = F12, .list = &kListQRG2},
    {.name = "ListQRG3", .kind = K::ListBox, .rect = {308, 274, 211, 93}, .anchors = LT, .tab = 26,
     .parent = TP, .page = kQrgs, .font = F12, .list = &kListQRG3},
    {.name = "StaticText29", .kind = K::Label, .rect = {308, 373, 211, 29}, .anchors = LT, .tab = 27,
     .parent = TP, .page = kQrgs, .font = F12, .align = Qt::AlignCenter, .text = "{T_In_kHz_logging_only}"},
    // Its rows come from the mode table when the window opens.
    {.name = "ListModes", .kind = K::ListBox, .rect = {560, 54, 162, 348}, .anchors = LT, .tab = 30,
     .parent = TP, .page = kQrgs, .font = F12, .list = &kListModes},
    {.name = "Label19", .kind = K::Label, .rect = {46, 321, 31, 40}, .anchors = "T", .tab = 40, .parent = TP,
     .page = kQrgs, .font = F12, .flags = FormFlag::Selectable | FormFlag::WordWrap,
     .align = Qt::AlignLeft | Qt::AlignTop, .text = "In\rMHz:"},
};

} // namespace

// The rows point to the list descriptions above, which are static like the table, so both outlive
// the caller's use of the span.
std::span<const FormDesign> winConfigFormQrgs() {
    return kQrgsRows;
}
