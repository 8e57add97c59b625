/*
 * Lists the places that share a morning or evening gray-line slot with a viewpoint on a chosen UTC
 * day, and marks the rows whose slot is running now. The hidden List is the working store, with a
 * row per place for heading, distance, sun and twilight times; CalcGrayline filters it into the
 * visible ListGrayline. Handlers therefore bring List up to date first and call CalcGrayline
 * after. The constructor fills the controls, then Event_Open restores the stored choices, makes a
 * first pass and sets InitFinished, until which the date and distance handlers do nothing. Timer1
 * sets the flags that colour the rows.
 */
#include "logbook/maps/WinGrayLineSlot.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormList.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/maps/Dms.h"
#include "logbook/maps/MapsFrame.h"
#include "logbook/maps/GrayLine.h"
#include "logbook/maps/GrayPlaces.h"
#include "logbook/maps/OwnStation.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>

namespace {

// The variable exists for the side effect of its initialiser, which registers the window by name
// during static initialisation.
const bool registered = WinGrayLineSlot::Register(QStringLiteral("WinGrayLineSlot"));

using K = FormKind;

// Zero-based columns of the working list, in the order of kPlaces. Dawn and Dusk hold the times
// for the chosen twilight depression, and Place holds the locator that the other values are worked
// out from.
enum Column { Key, Name, Heading = 5, Distance = 6, Sunrise = 7, Sunset = 8, Dawn = 9, Dusk = 10, Place = 12 };
// Columns of the visible list, counted from 0 in the order of kResults. CalcGrayline appends its
// cells in this same order, so a change here has to be made in all three places.
enum Result { RKey, RName, RHeading, RDistance, RMorning, REvening, RFlag };

const FormListDesign kResults{
    .columns = 7,
    .widths = "*,3*,1*,1*,2.5*,2.5*,0",
    .headings = "DXCC\rCountry/Area\rdeg.\rkm\rMy Sun Rise\rMy Sun Set\rFlag",
    .right = "2,3",
    .rightOffset = 8,
    .centred = "4,5",
    .flags = FormListFlag::Heading | FormListFlag::Sortable,
};
// The layout of the working list, which kDesign hides. It has no Sortable flag, unlike the visible
// list.
const FormListDesign kPlaces{
    .columns = 13,
    .widths = "1.5*,4*,*,*,*,*,1.5*,1.5*,1.5*,1.4*,1.4*,*,*",
    .headings = "DXCC\rCountry\rCnt.\rCQ\rITU\rdeg.\rkm\rSunrise\rSunset\rTLStart\rTLEnd\r\r",
    .right = "3,4,5,6",
    .centred = "2,7,8,9,10,11",
};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "PopTwilight", .kind = K::Popup, .rect = {283, 349, 180, 20}, .anchors = "L B", .tab = 1, .font = {12}, .items = " -6 deg (civil)\r-12 deg (nautical)\r-18 deg (astronomical)", .selected = 0},
    {.name = "ListGrayline", .kind = K::ListBox, .rect = {5, 14, 480, 275}, .anchors = "L T R B", .tab = 2, .font = {12}, .list = &kResults},
    {.name = "List", .kind = K::ListBox, .rect = {11, 35, 468, 254}, .anchors = "L T R B", .tab = 0, .font = {12}, .flags = FormFlag::Hidden, .list = &kPlaces},
    {.name = "PopDay", .kind = K::Popup, .rect = {5, 349, 50, 20}, .anchors = "L B", .tab = 3, .font = {12}},
    {.name = "PopMonth", .kind = K::Popup, .rect = {65, 349, 60, 20}, .anchors = "L B", .tab = 4, .font = {12}, .items = "Jan\rFeb\rMar\rApr\rMay\rJun\rJul\rAug\rSep\rOct\rNov\rDec", .selected = 0},
    {.name = "PopMinDistance", .kind = K::Popup, .rect = {143, 349, 122, 20}, .anchors = "L B", .tab = 5, .font = {12}, .items = "Show all", .selected = 0},
    {.name = "EditCall", .kind = K::TextField, .rect = {34, 307, 80, 22}, .anchors = "L B", .tab = 6, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&"},
    {.name = "StaticText1", .kind = K::Label, .rect = {5, 307, 29, 20}, .anchors = "L B", .font = {12}, .text = "Call:"},
    {.name = "StaticDXCC1", .kind = K::Label, .rect = {127, 307, 167, 20}, .anchors = "L B", .font = {12}, .text = "DXCC:"},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::Running, .value = 1000},
    {.name = "StaticSR", .kind = K::Label, .rect = {318, 300, 167, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "SR: 0800z (0730z-0800z)"},
    {.name = "StaticSS", .kind = K::Label, .rect = {318, 320, 167, 20}, .anchors = "L B", .font = {12}, .align = Qt::AlignCenter, .text = "SS: 1800z (7730z-8800z)"},
};
// clang-format on

// The threshold rows of the minimum distance by unit (after "Show all").
const char* const kThresholds[3][6] = {
    {">2.500km", ">5.000km", ">7.500km", ">10.000km", ">12.500km", ">15.000km"},
    {">1.000m", ">3.000m", ">5.000m", ">7.500m", ">10.000m", ">12.000m"},
    {">1.000nm", ">3.000nm", ">5.000nm", ">7.500nm", ">10.000nm", ">12.000nm"},
};

// Two shades for marked rows, so that neighbouring rows still differ when both are marked.
const QColor kMarkedOdd(180, 228, 179), kMarkedEven(156, 209, 158);

} // namespace

// The order matters: content, controls, connections, then the fills. List_Open runs while PopDay
// is still empty, so chosenDate gives the present moment, and PopDay_Open then selects that same
// day. The signals sent while the day and month are set reach PopDate_Change, which ignores them
// because InitFinished is not yet set.
WinGrayLineSlot::WinGrayLineSlot(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinGrayLineSlot"));
    // Qt deletes the window once it has closed, so it must be created with new, and pointers to it
    // must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_Timeslotsinlocalgrayline());
    QWidget* content = MapsFrame::Content(*this, QStringLiteral("WinGrayLineSlotContent"), QSize(490, 382), QColor(243, 255, 231));
    buildForm();
    content->setMinimumSize(490, 64);
    // The menu bar's height is added so that the content still gets its full 382 pixels below it.
    resize(490, 382 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));

    ListGrayline->compareRows = [this](const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) {
        return ListGrayline_CompareRows(a, b, column);
    };
    // Returning no colour leaves the row to the list's ordinary striping. The row number is
    // checked first because the list may ask about a row it does not have.
    ListGrayline->rowColourFor = [this](int row) -> std::optional<QColor> {
        if (row < ListGrayline->rowCount() && ListGrayline->cell(row, RFlag) == QLatin1String("X"))
            return row % 2 ? kMarkedOdd : kMarkedEven;
        return std::nullopt;
    };
    connect(PopTwilight, &QComboBox::currentIndexChanged, this, &WinGrayLineSlot::PopTwilight_Change);
    connect(PopDay, &QComboBox::currentIndexChanged, this, &WinGrayLineSlot::PopDate_Change);
    connect(PopMonth, &QComboBox::currentIndexChanged, this, &WinGrayLineSlot::PopDate_Change);
    connect(PopMinDistance, &QComboBox::currentIndexChanged, this, &WinGrayLineSlot::PopMinDistance_Change);
    connect(EditCall, &QLineEdit::textChanged, this, &WinGrayLineSlot::EditCall_TextChange);
    connect(Timer1, &QTimer::timeout, this, &WinGrayLineSlot::Timer1_Action);

    ListGrayline_Open();
    List_Open();
    PopDay_Open();
    PopMinDistance_Open();
}

WinGrayLineSlot::~WinGrayLineSlot() = default;

void WinGrayLineSlot::buildForm() {
    form_ = new FormBuilder(centralWidget(), QSize(490, 382), this);
    const FormBinding bindings[] = {
        {"PopTwilight", PopTwilight}, {"ListGrayline", ListGrayline}, {"List", List},
        {"PopDay", PopDay},           {"PopMonth", PopMonth},         {"PopMinDistance", PopMinDistance},
        {"EditCall", EditCall},       {"StaticText1", StaticText1},   {"StaticDXCC1", StaticDXCC1},
        {"Timer1", Timer1},           {"StaticSR", StaticSR},         {"StaticSS", StaticSS},
    };
    form_->buildWindow("WinGrayLineSlot", kDesign, bindings);
}

// ---- The work list --------------------------------------------------------------------------------

QDateTime WinGrayLineSlot::chosenDate() const {
    const QDateTime now = OwnStation::current().UtcNow();
    // An empty pop-up has index -1, which is the case during List_Open. Otherwise the zero-based
    // rows become calendar numbers: month row 2 and day row 4 give month 3, day 5.
    if (PopDay->currentIndex() < 0) return now;
    return SunTexts::ChosenDate(now, PopMonth->currentIndex() + 1, PopDay->currentIndex() + 1);
}

// With all false, only the dawn and dusk columns are rewritten. Sunrise and sunset use a fixed
// elevation, so a new twilight depression leaves them valid, while a new date needs all four. The
// results list is not touched; callers follow with CalcGrayline.
void WinGrayLineSlot::fillSunColumns(bool all) {
    const QDateTime date = chosenDate();
    for (int r = 0; r < List->rowCount(); ++r) {
        const QString place = List->cell(r, Place);
        // A place without a valid locator has no sun times and gets no slot.
        if (!Calculations::CheckLocatorIsValid(place)) continue;
        if (all) {
            List->setCell(r, Sunrise, GrayLine::Cell(Calculations::CalcSunRise2(place, date, SunTexts::kSunriseElevation)));
            List->setCell(r, Sunset, GrayLine::Cell(Calculations::CalcSunSet2(place, date, SunTexts::kSunriseElevation)));
        }
        List->setCell(r, Dawn, GrayLine::Cell(Calculations::CalcSunRise2(place, date, TwilightHoehe)));
        List->setCell(r, Dusk, GrayLine::Cell(Calculations::CalcSunSet2(place, date, TwilightHoehe)));
    }
}

// Builds one row per place, seen from the station's locator, and adds them in one go. The sun
// columns come last because fillSunColumns reads the locator back from each row. Unit 0 keeps the
// heading "km" from the design.
void WinGrayLineSlot::List_Open() {
    const OwnStation own = OwnStation::current();
    const int unit = own.DistancesIn;
    if (unit == 1) List->headerItem()->setText(Distance, QStringLiteral("miles"));
    if (unit == 2) List->headerItem()->setText(Distance, QStringLiteral("nm"));
    // The own locator, or the default one for this window only: the station's own is never written.
    locator = own.LocatorOrDefault();
    QList<QStringList> rows;
    for (const GrayPlaces::Place& p : GrayPlaces::Build()) {
        QStringList cells(13);
        cells[Key] = p.dxcc;
        cells[Name] = p.name;
        cells[Heading] = QString::number(Calculations::CalcHeading(locator, p.locator));
        cells[Distance] = QString::number(Calculations::CalcDist(locator, p.locator));
        cells[Place] = p.locator;
        rows.append(cells);
    }
    List->removeAllRows();
    List->addRows(rows);
    fillSunColumns(true);
    // Without an App object the window keeps its default colours. The palette is copied to the
    // central widget after SetColours has worked on the window.
    if (App* app = App::instance()) {
        app->SetColours(this);
        centralWidget()->setPalette(palette());
        if (app->LBColour1.isValid() && app->LBColour2.isValid())
            ListGrayline->setRowColours(app->LBColour2, app->LBColour1);
    }
}

void WinGrayLineSlot::ListGrayline_Open() {
    const int unit = OwnStation::current().DistancesIn;
    if (unit == 1) ListGrayline->headerItem()->setText(RDistance, QStringLiteral("miles"));
    if (unit == 2) ListGrayline->headerItem()->setText(RDistance, QStringLiteral("nm"));
    ListGrayline->setColumnHidden(RFlag, true);
}

void WinGrayLineSlot::Sunrise2() {
    fillSunColumns(false);
}

void WinGrayLineSlot::RecalcSun() {
    fillSunColumns(true);
}

// Headings and distances are compared as numbers, because as text "900" would sort after "1200".
// The empty result for other columns leaves them to the list's own comparison.
std::optional<bool> WinGrayLineSlot::ListGrayline_CompareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b,
                                                              int column) const {
    if (column != RHeading && column != RDistance) return std::nullopt;
    return Dms::Read(a.text(column)) < Dms::Read(b.text(column));
}

// ---- The slots ------------------------------------------------------------------------------------

double WinGrayLineSlot::MinDistance() const {
    // Row 0, "Show all", and an empty selection both give 0, a threshold that filters nothing out.
    if (PopMinDistance->currentIndex() <= 0) return 0;
    // The dots are thousands separators and must go before the number is read: ">2.500km" becomes
    // "2500km".
    QString t = PopMinDistance->currentText().mid(1);
    t.remove(QLatin1Char('.'));
    return Dms::Read(t);
}

// Reads the places' times from List without recalculating them, so List must already match the
// chosen day and depression. Only the viewpoint's own times are worked out here, from locator.
void WinGrayLineSlot::CalcGrayline() {
    // The pass runs to its end without letting events in: no other pass can clear the list under
    // it, and a request made meanwhile runs after it.
    setWindowTitle(Localisations::Title_Timeslotsforgrayline());
    const QDateTime date = chosenDate();
    ListGrayline->removeAllRows();
    const double h = TwilightHoehe, rise = SunTexts::kSunriseElevation;
    // The bracket runs in time order: in the morning from twilight start to sunrise, in the
    // evening below from sunset to twilight end.
    StaticSR->setText(QStringLiteral("SR: ") + Calculations::CalcSunRise(locator, date, rise) + QStringLiteral(" (") +
                      Calculations::CalcSunRise(locator, date, h) + QLatin1Char('-') +
                      Calculations::CalcSunRise(locator, date, rise) + QLatin1Char(')'));
    StaticSS->setText(QStringLiteral("SS: ") + Calculations::CalcSunSet(locator, date, rise) + QStringLiteral(" (") +
                      Calculations::CalcSunSet(locator, date, rise) + QLatin1Char('-') +
                      Calculations::CalcSunSet(locator, date, h) + QLatin1Char(')'));
    const std::optional<GrayLine::ReferenceWindows> reference = GrayLine::Reference(
        Calculations::CalcSunRise2(locator, date, rise), Calculations::CalcSunRise2(locator, date, h),
        Calculations::CalcSunSet2(locator, date, rise), Calculations::CalcSunSet2(locator, date, h));
    // Near the poles a day can pass without a sunrise or sunset. The results were cleared above,
    // so the list stays empty and no slots from an earlier choice remain.
    if (!reference) {
        Beep();
        MsgBox(Localisations::Msg_Nosunrisesunsetforthislocation_());
        return;
    }
    const double threshold = MinDistance();
    QList<QStringList> rows;
    for (int r = 0; r < List->rowCount(); ++r) {
        // With a threshold of 5000, a place at 4999 is left out and one at 5000 stays.
        if (Dms::Read(List->cell(r, Distance)) < threshold) continue;
        // The order here is sunrise, sunset, dawn, dusk, which differs from the argument order of
        // GrayLine::Reference above.
        const GrayLine::Times t{List->cell(r, Sunrise), List->cell(r, Sunset), List->cell(r, Dawn), List->cell(r, Dusk)};
        const std::optional<GrayLine::Slots> found = GrayLine::PlaceSlots(t, *reference);
        if (!found) continue;
        // A place may have just one of the two slots; the other cell is then empty. The last cell
        // is the flag, blank until Timer1_Action runs.
        rows.append({List->cell(r, Key), List->cell(r, Name), List->cell(r, Heading), List->cell(r, Distance),
                     found->morning ? GrayLine::SlotText(*found->morning) : QString(),
                     found->evening ? GrayLine::SlotText(*found->evening) : QString(), QString()});
    }
    ListGrayline->addRows(rows);
    ListGrayline->sortAgain();
    // Changing the interval of a running timer restarts it, so the new rows are marked after half
    // a second instead of up to 20 seconds. Timer1_Action then returns to the slow pace.
    Timer1->setInterval(500);
    ListGrayline->scrollToTop();
}

// ---- Handlers -------------------------------------------------------------------------------------

void WinGrayLineSlot::PopDay_Open() {
    const QDateTime now = OwnStation::current().UtcNow();
    for (int d = 1; d <= 31; ++d)
        PopDay->addItem(QString::number(d));
    // Rows count from 0, so 9 March selects day row 8 and month row 2.
    PopDay->setCurrentIndex(now.date().day() - 1);
    PopMonth->setCurrentIndex(now.date().month() - 1);
}

void WinGrayLineSlot::PopMinDistance_Open() {
    const int unit = OwnStation::current().DistancesIn;
    // Guards the index into the three rows of kThresholds. With another unit the pop-up keeps just
    // "Show all".
    if (unit < 0 || unit > 2) return;
    for (const char* row : kThresholds[unit])
        PopMinDistance->addItem(QLatin1String(row));
}

// The depressions stand in the order of the pop-up's rows. Sunrise2 has to come before
// CalcGrayline, which reads the dawn and dusk cells it writes. InitFinished is not asked here, so
// a stored row selected in Event_Open also sets TwilightHoehe.
void WinGrayLineSlot::PopTwilight_Change() {
    static constexpr int kDepressions[] = {-6, -12, -18};
    const int i = PopTwilight->currentIndex();
    if (i >= 0 && i < 3) TwilightHoehe = kDepressions[i];
    Sunrise2();
    CalcGrayline();
}

void WinGrayLineSlot::PopDate_Change() {
    if (!InitFinished) return;
    RecalcSun();
    CalcGrayline();
}

void WinGrayLineSlot::PopMinDistance_Change() {
    // The threshold only filters, so the values in List stay valid and a new pass is enough.
    if (InitFinished) CalcGrayline();
}

void WinGrayLineSlot::EditCall_TextChange() {
    const QString text = EditCall->text();
    if (text.size() < 2) return;
    const Country c = DXCC::GetDXCC(text, OwnStation::LocalNow());
    StaticDXCC1->setText(c.DXCC + QStringLiteral("   ") + c.Cntry);
    // The label is updated even when the viewpoint stays. A new pass needs a six-character locator
    // that differs from the present one, and case does not count, so typing on within one country
    // does not rebuild the list.
    if (c.Locator.size() != 6 || c.Locator.compare(locator, Qt::CaseInsensitive) == 0) return;
    locator = c.Locator;
    // Only heading and distance depend on the viewpoint. The places' sun times stay, and
    // CalcGrayline works out the new viewpoint's own windows.
    for (int r = 0; r < List->rowCount(); ++r) {
        const QString place = List->cell(r, Place);
        List->setCell(r, Heading, QString::number(Calculations::CalcHeading(locator, place)));
        List->setCell(r, Distance, QString::number(Calculations::CalcDist(locator, place)));
    }
    CalcGrayline();
}

void WinGrayLineSlot::Timer1_Action() {
    const QTime t = OwnStation::current().UtcNow().time();
    // Zero-padded to four digits and a z, so 07:05 UTC becomes "0705z".
    const QString now = QStringLiteral("%1%2z").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
    Timer1->setInterval(20000);
    for (int r = 0; r < ListGrayline->rowCount(); ++r) {
        const bool in = GrayLine::InSlot(ListGrayline->cell(r, RMorning), now) ||
                        GrayLine::InSlot(ListGrayline->cell(r, REvening), now);
        ListGrayline->setCell(r, RFlag, in ? QStringLiteral("X") : QString());
    }
    // The colour follows from the flag when a row is painted, so the view is told to repaint.
    ListGrayline->viewport()->update();
}

void WinGrayLineSlot::RestoreBounds() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    // closeEvent stores the bounds under this same key, whose spelling differs from the object
    // name. Both must change together or the stored bounds are lost.
    prefs.root->GetWindow(QStringLiteral("WinGraylineSlot"), this);
}

void WinGrayLineSlot::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    // Stored rows the pop-ups do not have select their first row.
    const int distance = prefs.root->GetInteger(QStringLiteral("MinDistance"), 4);
    // The default, row 4, is ">10.000km" when the unit is km. Checking against count() also covers
    // a pop-up that holds just "Show all".
    PopMinDistance->setCurrentIndex(distance >= 0 && distance < PopMinDistance->count() ? distance : 0);
    const int below = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    PopTwilight->setCurrentIndex(below >= 0 && below < PopTwilight->count() ? below : 0);
    // Needed even after PopTwilight is set, because selecting the row that is already current
    // sends no signal and so starts no pass.
    CalcGrayline();
    InitFinished = true;
}

// Stores the bounds and the row number of the minimum distance, not the distance itself, so its
// meaning follows the unit in use. This is done before the base class handles the event, while the
// window and its controls still exist.
void WinGrayLineSlot::closeEvent(QCloseEvent* event) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinGraylineSlot"), this);
    prefs.root->SetInteger(QStringLiteral("MinDistance"), PopMinDistance->currentIndex());
    prefs.Save();
    QMainWindow::closeEvent(event);
}

namespace {
// Also run for its side effect during static initialisation, after registered, since the variables
// of one source file are initialised from top to bottom.
const bool menuItems = WinGrayLineSlot::AddMenuItems(ToolFrame{ToolFrame::All});
} // namespace
