/*
 * Fills a table with heading, distance and sun times of many places seen from one locator, and can
 * cut it down to the places in the gray line. Calculate rebuilds the whole table from the locator,
 * the chosen day and the twilight depression; CalcGrayOnly then removes rows, so whatever changes
 * the filter has to rebuild first. The pop-ups send their change signals for settings made by code
 * too: `change` silences the handlers meanwhile, and `InitReady` holds Calculate back until the
 * window is open.
 */
#include "logbook/maps/WinDirection.h"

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
#include "logbook/maps/GrayPlaces.h"
#include "logbook/maps/OwnStation.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTimeZone>

namespace {

// Runs at program start and registers the window under its name.
const bool registered = WinDirection::Register(QStringLiteral("WinDirection"));

// The values are the column numbers of List. List_CompareRows relies on CQ to Sunset standing
// together, and Calculate on there being 13 columns.
enum Column { Key, Name, Cnt, CQ, ITU, Heading, Distance, Sunrise, Sunset, TwilightLength, Daylight, Dawn, Place };

QString twoDigits(int n) {
    // 7 becomes "07".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

WinDirection::WinDirection(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinDirection"));
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget* content = MapsFrame::Content(*this, QStringLiteral("WinDirectionContent"), QSize(740, 440), QColor(243, 255, 231));
    buildForm();
    content->setMinimumSize(740, 64);
    content->setMaximumSize(32000, 32000);
    resize(740, 440 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));

    // The list asks this function for the order of two rows, so it must not outlive the window it
    // captures.
    List->compareRows = [this](const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) {
        return List_CompareRows(a, b, column);
    };
    connect(EditCall, &QLineEdit::textChanged, this, &WinDirection::EditCall_TextChange);
    connect(TimerCallChange, &QTimer::timeout, this, &WinDirection::TimerCallChange_Action);
    connect(PushNow, &QPushButton::clicked, this, &WinDirection::PushNow_Action);
    // currentIndexChanged is also sent when code sets the index, which is why the handlers test
    // `change`.
    connect(PopDay, &QComboBox::currentIndexChanged, this, &WinDirection::PopDay_Change);
    connect(PopMonth, &QComboBox::currentIndexChanged, this, &WinDirection::PopMonth_Change);
    connect(PopHour, &QComboBox::currentIndexChanged, this, &WinDirection::PopHour_Change);
    connect(PopMinute, &QComboBox::currentIndexChanged, this, &WinDirection::PopMinute_Change);
    connect(PopTwilight, &QComboBox::currentIndexChanged, this, &WinDirection::PopTwilight_Change);
    connect(BevelGrayLine, &QToolButton::clicked, this, &WinDirection::BevelGrayLine_Action);

    // The controls' own opening, before the window's.
    List_Open();
    // These fill the pop-ups and select the current time, which already calls the connected
    // handlers. They build no table, because Calculate returns until Event_Open sets `InitReady`.
    PopDay_Open();
    PopHour_Open();
    PopMinute_Open();
}

WinDirection::~WinDirection() = default;

// ---- Table ----------------------------------------------------------------------------------------

QDateTime WinDirection::chosenDate() const {
    // Pop-up indexes count from 0, months and days from 1.
    return SunTexts::ChosenDate(OwnStation::current().UtcNow(), PopMonth->currentIndex() + 1,
                                PopDay->currentIndex() + 1);
}

// Rebuilds every row, and so also brings back the rows CalcGrayOnly has removed. Callers that want
// the gray line alone must filter again afterwards.
void WinDirection::Calculate() {
    if (!InitReady) return;
    const OwnStation own = OwnStation::current();
    // EditCall_TextChange can leave the locator empty when the own one is not set; the own locator
    // is tried first, then the default.
    if (locator.isEmpty()) locator = own.MyLocator;
    if (locator.isEmpty()) locator = own.DefaultLocator;
    setWindowTitle(Localisations::Title_Directionsanddistancesseenfrom() + QLatin1Char(' ') + EditCall->text() +
                   QStringLiteral(" (") + locator + QLatin1Char(')'));

    const QDateTime date = chosenDate();
    // The date may have rolled over, so 31 April is shown as 1 May. Without the flag each of the
    // two settings would call PopDay_Change and start another build from inside this one.
    change = true;
    PopDay->setCurrentIndex(date.date().day() - 1);
    PopMonth->setCurrentIndex(date.date().month() - 1);
    change = false;

    // The whole table is made before it is shown, without letting events in: nothing can clear or
    // refill the list while a build is under way.
    QList<QStringList> rows;
    const QList<GrayPlaces::Place> places = GrayPlaces::Build();
    rows.reserve(places.size());
    for (const GrayPlaces::Place& p : places) {
        // One cell for each value of Column, Key to Place; cells not filled below stay empty.
        QStringList cells(13);
        cells[Key] = p.dxcc;
        if (p.known) {
            cells[Name] = p.name;
            cells[Cnt] = p.cnt;
            cells[CQ] = p.zone;
            cells[ITU] = p.itu;
            cells[Heading] = QString::number(Calculations::CalcHeading(locator, p.locator));
            cells[Distance] = QString::number(Calculations::CalcDist(locator, p.locator));
            cells[Place] = p.locator;
            // A place whose locator is no locator has no sun times (the sun routines would give
            // "++++" for it).
            if (Calculations::CheckLocatorIsValid(p.locator)) {
                cells[Sunrise] = Calculations::CalcSunRise(p.locator, date, SunTexts::kSunriseElevation);
                cells[Sunset] = Calculations::CalcSunSet(p.locator, date, SunTexts::kSunriseElevation);
                // The dawn is a sunrise taken at the twilight depression, for example -6 degrees,
                // in place of the horizon's value.
                cells[Dawn] = Calculations::CalcSunRise(p.locator, date, TwilightHoehe);
                cells[Daylight] = SunTexts::Daylite(cells[Sunrise], cells[Sunset]);
                // Reads the dawn, sunrise and sunset cells, which therefore have to be filled
                // first.
                cells[TwilightLength] =
                    SunTexts::Twilight(cells[Dawn], cells[Sunrise], cells[Sunset], p.locator, date, TwilightHoehe);
            }
        } else {
            // A place that is not known shows its key and dashes for the two lengths; its locator
            // cell stays empty, so the later passes skip it.
            cells[TwilightLength] = cells[Daylight] = QStringLiteral("----");
        }
        rows.append(cells);
    }
    // The old rows go only now, when the new ones are complete.
    List->removeAllRows();
    List->addRows(rows);
    List->sortAgain();
    List->scrollToTop();
}

void WinDirection::Daylite() {
    for (int r = 0; r < List->rowCount(); ++r) {
        if (!Calculations::CheckLocatorIsValid(List->cell(r, Place))) continue;
        // Works from the stored sunrise and sunset texts, without asking for the sun again.
        List->setCell(r, Daylight, SunTexts::Daylite(List->cell(r, Sunrise), List->cell(r, Sunset)));
    }
}

// Recomputes the lengths from the times in the table. The Dawn column must already belong to the
// current depression, as Sunrise2 sees to.
void WinDirection::Twilight() {
    const QDateTime date = chosenDate();
    for (int r = 0; r < List->rowCount(); ++r) {
        const QString place = List->cell(r, Place);
        if (!Calculations::CheckLocatorIsValid(place)) continue;
        List->setCell(r, TwilightLength,
                      SunTexts::Twilight(List->cell(r, Dawn), List->cell(r, Sunrise), List->cell(r, Sunset), place,
                                         date, TwilightHoehe));
    }
}

// For a new depression only the dawn and the twilight length change. Sunrise, sunset and daylight
// do not depend on it, so the rows stay and a full build is saved.
void WinDirection::Sunrise2() {
    const QDateTime date = chosenDate();
    for (int r = 0; r < List->rowCount(); ++r) {
        const QString place = List->cell(r, Place);
        if (!Calculations::CheckLocatorIsValid(place)) continue;
        List->setCell(r, Dawn, Calculations::CalcSunRise(place, date, TwilightHoehe));
    }
    // After the loop, because it reads the new dawn cells.
    Twilight();
}

void WinDirection::CalcGrayOnly() {
    // The chosen hour and minute count here, while the table itself depends on the date. A pop-up
    // without a selection, index -1, counts as 0.
    const QDateTime moment =
        SunTexts::ChosenMoment(OwnStation::current().UtcNow(), PopMonth->currentIndex() + 1,
                               PopDay->currentIndex() + 1, qMax(0, PopHour->currentIndex()),
                               qMax(0, PopMinute->currentIndex()));
    // Keeps the list from repainting after each removed row.
    List->setUpdatesEnabled(false);
    // From the bottom up, so the rows still to be examined keep their places.
    for (int r = List->rowCount() - 1; r >= 0; --r) {
        // The hidden Dawn and Place columns supply what the visible ones lack for the test.
        const SunTexts::SunRow row{List->cell(r, Sunrise), List->cell(r, Sunset), List->cell(r, TwilightLength),
                                   List->cell(r, Dawn), List->cell(r, Place)};
        // The row is deleted, not hidden; only Calculate can bring it back.
        if (!SunTexts::InGrayLine(row, moment, TwilightHoehe)) List->removeRow(r);
    }
    List->setUpdatesEnabled(true);
    List->scrollToTop();
}

// ---- List -----------------------------------------------------------------------------------------

void WinDirection::List_Open() {
    // For 0, kilometres, the heading keeps the text it has.
    const int unit = OwnStation::current().DistancesIn;
    if (unit == 1) List->headerItem()->setText(Distance, QStringLiteral("miles"));
    if (unit == 2) List->headerItem()->setText(Distance, QStringLiteral("nm"));
    // Dawn and Place are working data for the later passes, so they are filled like the others but
    // not shown.
    List->setColumnHidden(Dawn, true);
    List->setColumnHidden(Place, true);
    if (App* app = App::instance()) {
        app->SetColours(this);
        // The content area has a palette of its own and would not follow the window's new colours.
        centralWidget()->setPalette(palette());
        if (app->LBColour1.isValid() && app->LBColour2.isValid()) List->setRowColours(app->LBColour2, app->LBColour1);
    }
}

std::optional<bool> WinDirection::List_CompareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b,
                                                   int column) const {
    // Compared as numbers, so that 9 comes before 10; as text "10" would come first.
    if (column >= CQ && column <= Sunset) return Dms::Read(a.text(column)) < Dms::Read(b.text(column));
    if (column == TwilightLength || column == Daylight) {
        const auto value = [column](const QTreeWidgetItem& item) {
            QString t = item.text(column);
            const qsizetype colon = t.indexOf(QLatin1Char(':'));
            // Without the colon "2:10" reads as 210 and "10:05" as 1005. The order is right
            // because the minutes have two digits.
            if (colon >= 0) t.remove(colon, 1);
            return Dms::Read(t);
        };
        return value(a) < value(b);
    }
    // No answer for the remaining columns, which leaves their order to the list.
    return std::nullopt;
}

// ---- Call field and timer -------------------------------------------------------------------------

void WinDirection::EditCall_TextChange() {
    // Kept to see at the end whether the new text leads to another place.
    const QString remembered = locator;
    const QString text = EditCall->text();
    // A text shorter than two characters leaves the entity and the locator as they are.
    if (text.size() < 2) return;
    const OwnStation own = OwnStation::current();
    const Country c = DXCC::GetDXCC(text, OwnStation::LocalNow());
    StaticDXCC1->setText(c.DXCC + QStringLiteral("   ") + c.Cntry);
    // Another station's call takes the locator of its entity if that has 6 characters; the own
    // call, in either letter case, takes the own locator.
    if (text.compare(own.MyCall, Qt::CaseInsensitive) != 0)
        locator = c.Locator.size() == 6 ? c.Locator : own.MyLocator;
    else
        locator = own.MyLocator;
    // Further letters that lead to the same locator cause no new build. Starting a running timer
    // begins its wait again, so fast typing leads to one build after the pause.
    if (locator.compare(remembered, Qt::CaseInsensitive) != 0) TimerCallChange->start();
}

void WinDirection::TimerCallChange_Action() {
    // Going through the button also sets the date and time pop-ups back to now.
    PushNow->click();
}

void WinDirection::PushNow_Action() {
    const QDateTime now = OwnStation::current().UtcNow();
    // Four settings follow; the flag keeps them from starting a build each, and one Calculate
    // comes after them.
    change = true;
    PopDay->setCurrentIndex(now.date().day() - 1);
    PopMonth->setCurrentIndex(now.date().month() - 1);
    PopHour->setCurrentIndex(now.time().hour());
    PopMinute->setCurrentIndex(now.time().minute());
    change = false;
    Calculate();
    if (grayline) CalcGrayOnly();
}

// ---- Pop-ups --------------------------------------------------------------------------------------

void WinDirection::PopDay_Open() {
    const QDateTime now = OwnStation::current().UtcNow();
    // All months offer 31 days; Calculate corrects a day the month does not have.
    for (int d = 1; d <= 31; ++d)
        PopDay->addItem(QString::number(d));
    PopDay->setCurrentIndex(now.date().day() - 1);
    // PopMonth is only set here, not filled, so its entries must exist already.
    PopMonth->setCurrentIndex(now.date().month() - 1);
}

void WinDirection::PopHour_Open() {
    // The entries start at 0, so the index is the hour itself; PopMinute works the same way.
    for (int h = 0; h < 24; ++h)
        PopHour->addItem(twoDigits(h));
    PopHour->setCurrentIndex(OwnStation::current().UtcNow().time().hour());
}

void WinDirection::PopMinute_Open() {
    for (int m = 0; m < 60; ++m)
        PopMinute->addItem(twoDigits(m));
    PopMinute->setCurrentIndex(OwnStation::current().UtcNow().time().minute());
}

void WinDirection::PopDay_Change() {
    // Code is setting the pop-ups and will call Calculate itself.
    if (change) return;
    Calculate();
    if (grayline) CalcGrayOnly();
}

void WinDirection::PopMonth_Change() {
    PopDay_Change();
}

void WinDirection::PopHour_Change() {
    // The hour changes nothing in the full table, only which places are in the gray line. The
    // rebuild comes first because a row removed for the old hour may belong to the new one.
    if (change || !grayline) return;
    Calculate();
    CalcGrayOnly();
}

void WinDirection::PopMinute_Change() {
    PopHour_Change();
}

void WinDirection::PopTwilight_Change() {
    static constexpr int kDepressions[] = {-6, -12, -18};
    const int i = PopTwilight->currentIndex();
    // The entries stand for civil, nautical and astronomical twilight in this order; an index
    // outside them keeps the last depression.
    if (i >= 0 && i < 3) TwilightHoehe = kDepressions[i];
    // Filtered rows may belong to the new gray line, so they have to be rebuilt. A full table
    // needs only its dawn and twilight columns renewed.
    if (grayline) {
        Calculate();
        CalcGrayOnly();
    } else {
        Sunrise2();
    }
}

void WinDirection::BevelGrayLine_Action() {
    if (BevelGrayLine->isChecked()) {
        grayline = true;
        // The table is still complete, since the filter was off until now, so no rebuild is
        // needed.
        CalcGrayOnly();
        StaticGayInfo->show();
    } else {
        grayline = false;
        // Brings the removed rows back; `grayline` is already false.
        Calculate();
        StaticGayInfo->hide();
    }
}

// ---- Opening, closing, menu -----------------------------------------------------------------------

void WinDirection::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->GetWindow(QStringLiteral("WinDirection"), this);
    // A stored choice the pop-up does not have selects civil twilight.
    const int below = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // A changed index runs PopTwilight_Change, which sets the depression before the first table is
    // built; the list is still empty then.
    PopTwilight->setCurrentIndex(below >= 0 && below < PopTwilight->count() ? below : 0);
    const OwnStation own = OwnStation::current();
    setWindowTitle(Localisations::Title_Directionsanddistancesseenfrom() + QLatin1Char(' ') + own.MyCall +
                   QStringLiteral(" (") + own.MyLocator + QLatin1Char(')'));
    locator = own.LocatorOrDefault();
    // Must come before Calculate, which would otherwise return without a table.
    InitReady = true;
    // Calls EditCall_TextChange, which shows the own entity and may set the locator again, so the
    // table is built after it.
    EditCall->setText(own.MyCall);
    Calculate();
}

void WinDirection::closeEvent(QCloseEvent* event) {
    // Stored while the window still has its final position and size.
    MapsFrame::StoreBounds(QStringLiteral("WinDirection"), *this);
    QMainWindow::closeEvent(event);
}

bool WinDirection::menu_WindowsClose_Action() {
    close();
    return false;
}

bool WinDirection::menu_WindowsHide_Action() {
    // Unlike closing, which deletes the window, hiding keeps it with its table and choices.
    hide();
    return false;
}

namespace {
// Runs at program start and ties the two menu items to this window's own handlers by name.
const bool menuItems = WinDirection::AddMenuItems(ToolFrame{ToolFrame::ResetPosition}, {
    {"WindowsClose", &WinDirection::menu_WindowsClose_Action},
    {"WindowsHide", &WinDirection::menu_WindowsHide_Action},
});
} // namespace
