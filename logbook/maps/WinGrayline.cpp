/*
 * Keeps a hidden table of sun times per place and derives from it the visible list of places that
 * are in the gray line at the moment. List_Open computes the table for one UTC day, and
 * CalcGrayline reads its time cells back and classifies each row against the UTC clock. A change
 * of twilight depth goes through Sunrise2, which rewrites just the dawn and dusk cells, and then
 * through CalcGrayline. The timer repeats CalcGrayline and rebuilds the table first when the UTC
 * day has changed. The constructor has to fill the table before Event_Open applies the stored
 * depth and produces the first visible list.
 */
#include "logbook/maps/WinGrayline.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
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

const bool registered = WinGrayline::Register(QStringLiteral("WinGrayline"));

using K = FormKind;

// Zero-based positions in the hidden table. They have to move together with the columns of
// kPlaces: Key is the first and Place, 12, the last of its 13.
enum Column { Key, Name, Sunrise = 7, Sunset = 8, Dawn = 9, Dusk = 10, Place = 12 };

// The third column, Time, has index 2 and is sorted by ListGrayline_CompareRows.
const FormListDesign kResults{
    .columns = 3,
    .widths = "*,2.5*,3*",
    .headings = "DXCC\rCountry/Area\rTime",
    .flags = FormListFlag::Heading | FormListFlag::Sortable,
};
const FormListDesign kPlaces{
    .columns = 13,
    .widths = "1.5*,4*,*,*,*,*,1.5*,1.5*,1.5*,1.4*,1.4*,*,*",
    .headings = "DXCC\rCountry\rCnt.\rCQ\rITU\rdeg.\rkm\rSunrise\rSunset\rTLStart\rTLEnd\r\r",
    .right = "3,4,5,6",
    .centred = "2,7,8,9,10,11",
};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "PopTwilight", .kind = K::Popup, .rect = {50, 313, 180, 20}, .anchors = "L B", .tab = 1, .font = {12}, .items = " -6 deg (civil)\r-12 deg (nautical)\r-18 deg (astronomical)", .selected = 0},
    {.name = "ListGrayline", .kind = K::ListBox, .rect = {5, 14, 310, 280}, .anchors = "L T R B", .tab = 2, .font = {12}, .list = &kResults},
    {.name = "List", .kind = K::ListBox, .rect = {11, 35, 298, 240}, .anchors = "L T R B", .tab = 0, .font = {12}, .flags = FormFlag::Hidden, .list = &kPlaces},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::Running, .value = 20000},
};
// clang-format on

QString cellOf(double hours) {
    // CalcGrayline hands these texts back to GrayLine::Classify, so GrayLine both writes and reads
    // the cell format.
    return GrayLine::Cell(hours);
}

} // namespace

WinGrayline::WinGrayline(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinGrayline"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_DXCCsingrayline());
    QWidget* content = MapsFrame::Content(*this, QStringLiteral("WinGraylineContent"), QSize(320, 353), QColor(243, 255, 231));
    // Has to come before the lines below: the control pointers are null until the form is built.
    buildForm();
    content->setMinimumSize(0, 64);
    // The design height of 353 is for the content alone, so the height of a menu bar is added when
    // there is one.
    resize(320, 353 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    ListGrayline->compareRows = [this](const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) {
        return ListGrayline_CompareRows(a, b, column);
    };
    connect(PopTwilight, &QComboBox::currentIndexChanged, this, &WinGrayline::PopTwilight_Change);
    connect(Timer1, &QTimer::timeout, this, &WinGrayline::Timer1_Action);
    // Computed at the initial depth of -6 degrees; Event_Open switches to the stored depth
    // afterwards.
    List_Open();
}

WinGrayline::~WinGrayline() = default;

void WinGrayline::buildForm() {
    form_ = new FormBuilder(centralWidget(), QSize(320, 353), this);
    const FormBinding bindings[] = {{"PopTwilight", PopTwilight},
                                    {"ListGrayline", ListGrayline},
                                    {"List", List},
                                    {"Timer1", Timer1}};
    form_->buildWindow("WinGrayline", kDesign, bindings);
}

void WinGrayline::List_Open() {
    // The clock is read once for the whole table, so that a midnight passing during the loop can't
    // mix two days or disagree with tableDay_.
    const QDateTime now = OwnStation::current().UtcNow();
    tableDay_ = now.date();
    QList<QStringList> rows;
    for (const GrayPlaces::Place& p : GrayPlaces::Build()) {
        // Thirteen empty strings, so that the assignments by index up to Place stay in range and
        // cells without a value are blank.
        QStringList cells(13);
        cells[Key] = p.dxcc;
        cells[Name] = p.name;
        cells[Place] = p.locator;
        // A place without a valid locator has no sun times and is never in the gray line.
        if (Calculations::CheckLocatorIsValid(p.locator)) {
            // Sunrise and dawn come from the same calculation and differ just in the sun's
            // elevation; so do sunset and dusk.
            cells[Sunrise] = cellOf(Calculations::CalcSunRise2(p.locator, now, SunTexts::kSunriseElevation));
            cells[Sunset] = cellOf(Calculations::CalcSunSet2(p.locator, now, SunTexts::kSunriseElevation));
            cells[Dawn] = cellOf(Calculations::CalcSunRise2(p.locator, now, TwilightHoehe));
            cells[Dusk] = cellOf(Calculations::CalcSunSet2(p.locator, now, TwilightHoehe));
        }
        rows.append(cells);
    }
    List->removeAllRows();
    List->addRows(rows);
    if (App* app = App::instance()) {
        app->SetColours(this);
        centralWidget()->setPalette(palette());
        // The row colours are replaced as a pair or not at all.
        if (app->LBColour1.isValid() && app->LBColour2.isValid()) {
            ListGrayline->setRowColours(app->LBColour2, app->LBColour1);
            List->setRowColours(app->LBColour2, app->LBColour1);
        }
    }
}

// Sunrise and sunset use a fixed elevation and don't depend on the chosen depth, so their cells
// stay as they are.
void WinGrayline::Sunrise2() {
    const QDateTime now = OwnStation::current().UtcNow();
    for (int r = 0; r < List->rowCount(); ++r) {
        const QString place = List->cell(r, Place);
        // Such a row keeps the blank time cells it got in List_Open.
        if (!Calculations::CheckLocatorIsValid(place)) continue;
        List->setCell(r, Dawn, cellOf(Calculations::CalcSunRise2(place, now, TwilightHoehe)));
        List->setCell(r, Dusk, cellOf(Calculations::CalcSunSet2(place, now, TwilightHoehe)));
    }
}

void WinGrayline::CalcGrayline() {
    const QTime t = OwnStation::current().UtcNow().time();
    // The time of day in decimal hours: 18:45:36 becomes 18 + 0.75 + 0.01 = 18.76.
    const double now = t.hour() + t.minute() / 60.0 + t.second() / 3600.0;
    QList<QStringList> rows;
    for (int r = 0; r < List->rowCount(); ++r) {
        const GrayLine::Times times{List->cell(r, Sunrise), List->cell(r, Sunset), List->cell(r, Dawn),
                                    List->cell(r, Dusk)};
        // No value means that the place isn't in the gray line now and gets no row; otherwise the
        // text is its Time cell.
        if (const std::optional<QString> text = GrayLine::Classify(times, now))
            rows.append({List->cell(r, Key), List->cell(r, Name), *text});
    }
    ListGrayline->removeAllRows();
    ListGrayline->addRows(rows);
    // The new rows arrive in the order of the hidden table, so the list has to be sorted after
    // each rebuild.
    ListGrayline->sortAgain();
}

std::optional<bool> WinGrayline::ListGrayline_CompareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b,
                                                          int column) const {
    // No value leaves the other columns without a verdict from here.
    if (column != 2) return std::nullopt;
    const auto value = [](const QTreeWidgetItem& item) {
        QString t = item.text(2);
        const qsizetype colon = t.indexOf(QLatin1Char(':'));
        // Without the colon the time compares as one number: 10:20 counts as 1020 and 2:30 as 230,
        // whereas a comparison as text would put 10:20 first.
        if (colon >= 0) t.remove(colon, 1);
        return Dms::Read(t);
    };
    return value(a) < value(b);
}

void WinGrayline::PopTwilight_Change() {
    static constexpr int kDepressions[] = {-6, -12, -18};
    const int i = PopTwilight->currentIndex();
    // The array follows the order of the pop-up's items, so index 1 gives -12. With no selection,
    // index -1, the former depth stays.
    if (i >= 0 && i < 3) TwilightHoehe = kDepressions[i];
    ListGrayline->scrollToTop();
    // Has to precede CalcGrayline, which reads the dawn and dusk cells written here.
    Sunrise2();
    CalcGrayline();
}

void WinGrayline::Timer1_Action() {
    // The window may stay open for days: a new UTC day gets its own sun times.
    if (OwnStation::current().UtcNow().date() != tableDay_) List_Open();
    // Needed on the same day too, because the clock has moved on. After a rebuild the chosen depth
    // still holds, since List_Open works with TwilightHoehe.
    CalcGrayline();
}

void WinGrayline::RestoreBounds() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->GetWindow(QStringLiteral("WinGrayline"), this);
}

void WinGrayline::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const int below = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // The pop-up has three entries, so a stored 3 or -1 falls back to 0, civil twilight.
    const int index = below >= 0 && below < PopTwilight->count() ? below : 0;
    // Qt emits currentIndexChanged only when the index really changes. A stored 0 on a pop-up
    // already at 0 would therefore run no handler, while a stored 2 reaches it through the signal.
    if (index == PopTwilight->currentIndex())
        PopTwilight_Change(); // the result list is filled at once, not at the first tick
    else
        PopTwilight->setCurrentIndex(index);
    setWindowTitle(Localisations::Title_DXCCsingrayline());
}

void WinGrayline::closeEvent(QCloseEvent* event) {
    // Stored while the window still exists; WA_DeleteOnClose destroys it once the close is
    // accepted.
    MapsFrame::StoreBounds(QStringLiteral("WinGrayline"), *this);
    QMainWindow::closeEvent(event);
}

namespace {
const bool menuItems = WinGrayline::AddMenuItems(ToolFrame{ToolFrame::All});
} // namespace
