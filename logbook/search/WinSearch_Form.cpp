// The search window's form: 54 controls built from the design table, and their bindings.
#include "logbook/search/WinSearch.h"

#include "common/ui/FormBuilder.h"
#include "logbook/texts/Localisations.h"
#include "logbook/search/SearchLists.h"

namespace {

using K = FormKind;
// Centres on both axes. The captions and date hints that use it sit centred on their control:
// "Mode" on the first page runs from 45 to 100 and its pop-up from 38 to 108, so the middles are
// at 72.5 and 73.
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// AlignRight settles only the horizontal side, so the vertical flag is added to keep the text in
// the middle of its rect. The two "To Date" labels use it to end near the right edge of their
// field: on the first page the label ends at 178 + 80 = 258, the field at 175 + 85 = 260.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// The common size for the controls; the tab panel alone sets its own, 14.
const FormFont kText{12};
// For the four date hints, whose rects are 14 high where the other labels have 20. A larger font
// needs taller rects in the table as well.
const FormFont kHint{10};

// Items are divided by "\r", which makes five here. The closing "-" is the last fixed entry on
// purpose: Event_Open appends the modes found in the log behind it, so the first logged mode gets
// index 5 in both PopMode and PopMode2. An item added here moves the logged modes along.
#define MODES "All\rPhone\rDigi\rPSK*\r-"
// One string made of adjacent literals, which the compiler joins without adding anything. The "\r"
// that ends the first piece is therefore needed: without it "3cm" and "1.2cm" would run together
// as one item, "3cm1.2cm". The lone "-" entries stand between groups of bands and are items of the
// string like the others, so in the split list "All" is entry 0, the first "-" entry 1 and "160m"
// entry 2.
#define BANDS                                                                                                     \
    "All\r-\r160m\r80m\r40m\r30m\r20m\r17m\r15m\r12m\r10m\r6m\r-\r2m\r70cm\r33cm\r23cm\r13cm\r9cm\r6cm\r3cm\r"   \
    "1.2cm\r-\r60m\r4m\r1.25m\r-\r2.2km\r630m"
// Eight entries, "All" first, which is the one the constructor selects when it sets the pop-ups to
// index 0. PopContinent and PopContinent2 share the string, so both pages offer the same choice in
// the same order.
#define CONTINENTS "All\rAs\rAf\rAn\rEu\rOc\rNA\rSA"
// Six entries shared by PopPower and PopPower2. The constructor's reset loop leaves these two
// pop-ups out, so what they show at first comes from the form builder.
#define POWERS "All\rHigh Power\rMid Power\rQRP\r2xQRP\rQRPP"
// One date field of the design table. The arguments are name, left, top, tab position and page,
// with tab before page: (30, 148, 6, 0) is tab 6 on page 0. Size, parent and colours are fixed, so
// the four fields look alike. Length 10 fits "XX-XX-XXXX", that is 2 + 1 + 2 + 1 + 4 characters.
// Text and mask are only a start: Event_Open puts in real dates and the mask for the date format
// in use. The initialisers must keep the order in which FormDesign declares its fields, as
// designated initialisers demand it.
#define DATEFIELD(n, x, y, t, p)                                                                                  \
    {.name = n, .kind = K::TextField, .rect = {x, y, 85, 20}, .anchors = "L T", .tab = t, .parent = "TabPanel1",  \
     .page = p, .font = kText, .text = "XX-XX-XXXX", .colour = "000000", .fill = "CFD5FF", .mask = "99-99-9999",  \
     .length = 10}

// Factory for the ListLog entry, passed through its create field because the table's own kinds
// have no result list. The rest of the window uses the ListLog member as a ResultListView, so the
// type made here has to stay in step with that member.
QWidget* makeResultList(QWidget* parent) {
    return new ResultListView(parent);
}
// Serves two entries of the table. Each call makes a new list, so ListAllDXCC and ListSelDXCC are
// separate widgets that bindHandlers wires to different double-click handlers. Nothing here tells
// the two apart; the name in the table does.
QWidget* makeCountryList(QWidget* parent) {
    return new CountryList(parent);
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "TabPanel1", .kind = K::TabPanel, .rect = {20, 8, 250, 297}, .anchors = "L T", .tab = 0, .font = {14}, .items = "QSOs\rDXCCs", .selected = 0},
    // Page "QSOs"
    {.name = "PopMode2", .kind = K::Popup, .rect = {38, 213, 70, 20}, .anchors = "L T", .tab = 0, .parent = "TabPanel1", .page = 0, .font = kText, .items = MODES},
    {.name = "PopBand2", .kind = K::Popup, .rect = {117, 213, 70, 20}, .anchors = "L T", .tab = 1, .parent = "TabPanel1", .page = 0, .font = kText, .items = BANDS},
    {.name = "StaticText11", .kind = K::Label, .rect = {30, 165, 73, 20}, .anchors = "L T", .tab = 2, .parent = "TabPanel1", .page = 0, .font = kText, .text = "From Date"},
    {.name = "StaticText12", .kind = K::Label, .rect = {178, 165, 80, 20}, .anchors = "L T", .tab = 3, .parent = "TabPanel1", .page = 0, .font = kText, .align = kRight, .text = "To Date"},
    {.name = "StaticDateFormat12", .kind = K::Label, .rect = {38, 131, 70, 14}, .anchors = "L T", .tab = 4, .parent = "TabPanel1", .page = 0, .font = kHint, .align = kCentre, .text = "DD-MM-YYYY"},
    {.name = "StaticDateFormat22", .kind = K::Label, .rect = {182, 131, 70, 14}, .anchors = "L T", .tab = 5, .parent = "TabPanel1", .page = 0, .font = kHint, .align = kCentre, .text = "DD-MM-YYYY"},
    DATEFIELD("EditFromDate2", 30, 148, 6, 0),
    DATEFIELD("EditToDate2", 175, 148, 7, 0),
    {.name = "PopContinent2", .kind = K::Popup, .rect = {195, 213, 57, 20}, .anchors = "L T", .tab = 8, .parent = "TabPanel1", .page = 0, .font = kText, .items = CONTINENTS},
    {.name = "PopSearchQSO", .kind = K::Popup, .rect = {33, 58, 226, 20}, .anchors = "L T", .tab = 9, .parent = "TabPanel1", .page = 0, .font = kText,
     .items = "All QSOs\rConfirmed QSOs\rPaper confirmed QSOs (R or X)\rLotW confirmed QSOs\reQSL confirmed QSOs\rNot confirmed QSOs\rPaper QSL not confirmed QSOs\rLotW not confirmed QSOs\r"
              "Paper QSL 'Back' only (B)\rPaper QSL 'Not in Log' only (N)\rPaper QSL not send yet (R or W)\rPaper QSL not required (-)\rPaper QSL sent only (S)\rLotW QSL not send yet (W)\rLotW QSL not required (-)\r"},
    {.name = "StaticText13", .kind = K::Label, .rect = {45, 234, 55, 20}, .anchors = "L T", .tab = 10, .parent = "TabPanel1", .page = 0, .font = kText, .align = kCentre, .text = "Mode"},
    {.name = "StaticText14", .kind = K::Label, .rect = {120, 234, 62, 20}, .anchors = "L T", .tab = 11, .parent = "TabPanel1", .page = 0, .font = kText, .align = kCentre, .text = "Band"},
    {.name = "StaticText15", .kind = K::Label, .rect = {192, 234, 67, 20}, .anchors = "L T", .tab = 12, .parent = "TabPanel1", .page = 0, .font = kText, .align = kCentre, .text = "Continent"},
    {.name = "PopCall", .kind = K::Popup, .rect = {28, 97, 135, 20}, .anchors = "L T", .tab = 13, .parent = "TabPanel1", .page = 0, .font = kText,
     .items = "Call is\rCall contains\rCall begins\rCall ends\r-\rState is\rCQ zone(s) is/are\rITU zone(s) is/are\rNote contains\rManager is\rLocator begins"},
    {.name = "EditCall", .kind = K::TextField, .rect = {175, 97, 90, 20}, .anchors = "L T", .tab = 14, .parent = "TabPanel1", .page = 0, .font = kText, .colour = "000000", .fill = "CFD5FF",
     .mask = ">&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&"},
    {.name = "PushSearch2", .kind = K::PushButton, .rect = {163, 261, 90, 20}, .anchors = "L T", .tab = 15, .parent = "TabPanel1", .page = 0, .font = kText, .flags = FormFlag::Default, .text = "Run Query"},
    {.name = "PopPower2", .kind = K::Popup, .rect = {38, 261, 110, 20}, .anchors = "L T", .tab = 16, .parent = "TabPanel1", .page = 0, .font = kText, .items = POWERS},
    {.name = "StaticText16", .kind = K::Label, .rect = {40, 282, 107, 20}, .anchors = "L T", .tab = 17, .parent = "TabPanel1", .page = 0, .font = kText, .align = kCentre, .text = "Power"},
    {.name = "PopExCalls2", .kind = K::Popup, .rect = {101, 177, 90, 20}, .anchors = "L T", .tab = 18, .parent = "TabPanel1", .page = 0, .font = kText, .items = "All Times", .selected = -1},
    // Page "DXCCs"
    {.name = "PopSearchfor", .kind = K::Popup, .rect = {51, 48, 170, 20}, .anchors = "L T", .tab = 0, .parent = "TabPanel1", .page = 1, .font = kText,
     .items = "Worked DXCCs\rConfirmed DXCCs\rNot worked DXCCs\rNot confirmed DXCCs\rWkd but not cfd DXCCs"},
    {.name = "PopMode", .kind = K::Popup, .rect = {34, 169, 70, 20}, .anchors = "L T", .tab = 1, .parent = "TabPanel1", .page = 1, .font = kText, .items = MODES},
    {.name = "PopBand", .kind = K::Popup, .rect = {113, 169, 70, 20}, .anchors = "L T", .tab = 2, .parent = "TabPanel1", .page = 1, .font = kText, .items = BANDS},
    {.name = "PushSearch", .kind = K::PushButton, .rect = {145, 277, 90, 20}, .anchors = "L T", .tab = 3, .parent = "TabPanel1", .page = 1, .font = kText, .flags = FormFlag::Default, .text = "Run Query"},
    {.name = "StaticText3", .kind = K::Label, .rect = {87, 71, 100, 20}, .anchors = "L T", .tab = 4, .parent = "TabPanel1", .page = 1, .font = kText, .align = kCentre, .text = "Search for"},
    {.name = "StaticText4", .kind = K::Label, .rect = {27, 134, 73, 20}, .anchors = "L T", .tab = 5, .parent = "TabPanel1", .page = 1, .font = kText, .text = "From Date"},
    {.name = "StaticText5", .kind = K::Label, .rect = {175, 134, 80, 20}, .anchors = "L T", .tab = 6, .parent = "TabPanel1", .page = 1, .font = kText, .align = kRight, .text = "To Date"},
    {.name = "StaticText6", .kind = K::Label, .rect = {41, 192, 55, 20}, .anchors = "L T", .tab = 7, .parent = "TabPanel1", .page = 1, .font = kText, .align = kCentre, .text = "Mode"},
    {.name = "StaticText7", .kind = K::Label, .rect = {116, 192, 62, 20}, .anchors = "L T", .tab = 8, .parent = "TabPanel1", .page = 1, .font = kText, .align = kCentre, .text = "Band"},
    {.name = "StaticDateFormat1", .kind = K::Label, .rect = {35, 97, 70, 14}, .anchors = "L T", .tab = 9, .parent = "TabPanel1", .page = 1, .font = kHint, .align = kCentre, .text = "DD-MM-YYYY"},
    {.name = "StaticDateFormat2", .kind = K::Label, .rect = {179, 97, 70, 14}, .anchors = "L T", .tab = 10, .parent = "TabPanel1", .page = 1, .font = kHint, .align = kCentre, .text = "DD-MM-YYYY"},
    DATEFIELD("EditFromDate", 27, 114, 11, 1),
    DATEFIELD("EditToDate", 172, 114, 12, 1),
    {.name = "PopContinent", .kind = K::Popup, .rect = {197, 169, 57, 20}, .anchors = "L T", .tab = 13, .parent = "TabPanel1", .page = 1, .font = kText, .items = CONTINENTS},
    {.name = "StaticText9", .kind = K::Label, .rect = {187, 192, 67, 20}, .anchors = "L T", .tab = 14, .parent = "TabPanel1", .page = 1, .font = kText, .align = kCentre, .text = "Continent"},
    {.name = "PopQSL", .kind = K::Popup, .rect = {34, 219, 95, 20}, .anchors = "L T", .tab = 15, .parent = "TabPanel1", .page = 1, .font = kText, .flags = FormFlag::Disabled, .items = "Either\rPaper\rLotW\reQSL"},
    {.name = "StaticText10", .kind = K::Label, .rect = {34, 242, 94, 20}, .anchors = "L T", .tab = 16, .parent = "TabPanel1", .page = 1, .font = kText, .align = kCentre, .text = "QSL by"},
    {.name = "PushShowQSO", .kind = K::PushButton, .rect = {46, 277, 90, 20}, .anchors = "L T", .tab = 17, .parent = "TabPanel1", .page = 1, .font = kText, .flags = FormFlag::Disabled, .text = "Show QSOs"},
    {.name = "PopPower", .kind = K::Popup, .rect = {144, 219, 110, 20}, .anchors = "L T", .tab = 18, .parent = "TabPanel1", .page = 1, .font = kText, .items = POWERS},
    {.name = "StaticText17", .kind = K::Label, .rect = {146, 240, 107, 20}, .anchors = "L T", .tab = 19, .parent = "TabPanel1", .page = 1, .font = kText, .align = kCentre, .text = "Power"},
    {.name = "PopExCall", .kind = K::Popup, .rect = {97, 137, 100, 20}, .anchors = "L T", .tab = 20, .parent = "TabPanel1", .page = 1, .font = kText, .items = "All Times", .selected = -1},
    // Outside the tab panel
    {.name = "ListAllDXCC", .kind = K::Custom, .rect = {282, 8, 215, 270}, .anchors = "L T", .tab = 1, .font = kText, .create = makeCountryList},
    {.name = "ListSelDXCC", .kind = K::Custom, .rect = {500, 8, 215, 270}, .anchors = "L T", .tab = 2, .font = kText, .create = makeCountryList},
    {.name = "StaticText1", .kind = K::Label, .rect = {307, 285, 142, 20}, .anchors = "L T", .tab = 3, .font = kText, .text = "Doubleclick to select"},
    {.name = "StaticText2", .kind = K::Label, .rect = {502, 285, 147, 20}, .anchors = "L T", .tab = 4, .font = kText, .text = "Doubleclick to deselect"},
    {.name = "PushDeselectall", .kind = K::PushButton, .rect = {656, 285, 59, 20}, .anchors = "L T", .tab = 5, .font = kText, .text = "None"},
    {.name = "PopOut", .kind = K::Popup, .rect = {816, 260, 123, 20}, .anchors = "L T", .tab = 6, .font = kText, .items = "Clipboard\rText File\rTalvor File\rADIF File\rSOTA File\r"},
    {.name = "Static1", .kind = K::Label, .rect = {726, 40, 213, 20}, .anchors = "L T", .tab = 7, .font = kText, .text = "Static1"},
    {.name = "Static2", .kind = K::Label, .rect = {726, 80, 213, 20}, .anchors = "L T", .tab = 8, .font = kText, .text = "Static2"},
    {.name = "Static3", .kind = K::Label, .rect = {726, 120, 213, 20}, .anchors = "L T", .tab = 9, .font = kText, .text = "Static3"},
    {.name = "PushSave", .kind = K::PushButton, .rect = {726, 260, 68, 20}, .anchors = "L T", .tab = 10, .font = kText, .text = "Save"},
    {.name = "ListLog", .kind = K::Custom, .rect = {9, 326, 930, 246}, .anchors = "L T R B", .tab = 11, .font = kText, .create = makeResultList},
    {.name = "PushSQL", .kind = K::PushButton, .rect = {515, 574, 120, 20}, .anchors = "L B", .tab = 12, .font = kText, .text = "Custom Search"},
    {.name = "PushRemoveQSOs", .kind = K::PushButton, .rect = {227, 574, 172, 20}, .anchors = "L B", .tab = 13, .font = kText, .text = "Remove selected QSOs"},
};
// clang-format on

} // namespace

// Makes the controls and fills the members that the rest of the class works with. The constructor
// calls it once, after content_ exists and before bindHandlers, the pop-up reset and the lists'
// opening handlers, since these use the members without a null check. Calling any of them earlier
// would reach through pointers that have not been set.
void WinSearch::buildForm() {
    // Ties each name in the design table to the member of the same name. The names are plain
    // strings, so the compiler does not notice a misspelt one or a pair that joins a name to the
    // wrong member. To add, rename or remove a control, change the design table, this list and the
    // class member together. The order follows the design table, which makes the two easy to
    // compare. The array is local and ends with this call.
    const FormBinding bindings[] = {
        {"TabPanel1", TabPanel1},
        {"PopMode2", PopMode2}, {"PopBand2", PopBand2}, {"StaticText11", StaticText11}, {"StaticText12", StaticText12},
        {"StaticDateFormat12", StaticDateFormat12}, {"StaticDateFormat22", StaticDateFormat22},
        {"EditFromDate2", EditFromDate2}, {"EditToDate2", EditToDate2}, {"PopContinent2", PopContinent2},
        {"PopSearchQSO", PopSearchQSO}, {"StaticText13", StaticText13}, {"StaticText14", StaticText14},
        {"StaticText15", StaticText15}, {"PopCall", PopCall}, {"EditCall", EditCall}, {"PushSearch2", PushSearch2},
        {"PopPower2", PopPower2}, {"StaticText16", StaticText16}, {"PopExCalls2", PopExCalls2},
        {"PopSearchfor", PopSearchfor}, {"PopMode", PopMode}, {"PopBand", PopBand}, {"PushSearch", PushSearch},
        {"StaticText3", StaticText3}, {"StaticText4", StaticText4}, {"StaticText5", StaticText5},
        {"StaticText6", StaticText6}, {"StaticText7", StaticText7}, {"StaticDateFormat1", StaticDateFormat1},
        {"StaticDateFormat2", StaticDateFormat2}, {"EditFromDate", EditFromDate}, {"EditToDate", EditToDate},
        {"PopContinent", PopContinent}, {"StaticText9", StaticText9}, {"PopQSL", PopQSL},
        {"StaticText10", StaticText10}, {"PushShowQSO", PushShowQSO}, {"PopPower", PopPower},
        {"StaticText17", StaticText17}, {"PopExCall", PopExCall},
        {"ListAllDXCC", ListAllDXCC}, {"ListSelDXCC", ListSelDXCC}, {"StaticText1", StaticText1},
        {"StaticText2", StaticText2}, {"PushDeselectall", PushDeselectall}, {"PopOut", PopOut},
        {"Static1", Static1}, {"Static2", Static2}, {"Static3", Static3}, {"PushSave", PushSave},
        {"ListLog", ListLog}, {"PushSQL", PushSQL}, {"PushRemoveQSOs", PushRemoveQSOs},
    };
    // 950 by 600 is the frame in which the table's rects are measured, and the constructor gives
    // content_ the same size before this call. ListLog, for instance, ends at 9 + 930 = 939 and
    // 326 + 246 = 572, which leaves 11 to the right and 28 below for its "L T R B" anchors. If the
    // size changes here, the constructor's resize calls and the rects near the edges have to
    // change too.
    form_ = new FormBuilder(content_, QSize(950, 600), this);
    // From here on the members can be used; the constructor does so as soon as this function
    // returns. The first argument is the same name that the constructor sets as the window's
    // object name.
    form_->buildWindow("WinSearch", kDesign, bindings);
}
