/*
 * Calculates sun times, distance and headings for two stations, with the locator field as the
 * point where the inputs meet. A call, a decimal coordinate or a degree, minute or second field
 * ends in a new locator text, and the change handler of that field computes the results. Changes
 * run in one direction: the locator's change handler writes no input field, and those of the
 * decimal fields write just the degree, minute and second fields, which have no change handler, so
 * no loop arises. The way back from coordinates to locator is taken when the focus leaves a field.
 * Both stations share the handlers, which find their controls through station(s), as well as the
 * chosen date and TwilightHoehe.
 */
#include "logbook/maps/WinLocator.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormEvents.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/maps/Dms.h"
#include "logbook/maps/MapsFrame.h"
#include "logbook/maps/OwnStation.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QLayout>

#include <numbers>

namespace {

const bool registered = WinLocator::Register(QStringLiteral("WinLocator"));

// Turns radians into degrees. GetLat and GetLong results are multiplied by it before they are
// shown, so a latitude of pi/4 appears as 45.
constexpr double kDegrees = 180 / std::numbers::pi;

bool validLocator(const QLineEdit* field) {
    return Calculations::CheckLocatorIsValid(field->text());
}

// A coordinate written by the window: its field runs its change handler, then shows the text from
// its start (a long value would show only its last digits).
void writeCoordinate(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
}

} // namespace

WinLocator::WinLocator(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinLocator"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_DirectionandDistanceCalculation());
    QWidget* content = MapsFrame::Content(*this, QStringLiteral("WinLocatorContent"), QSize(709, 457), QColor(243, 255, 231));
    content->setFixedSize(709, 457);
    // The content keeps its design size; the menu bar adds to the window's height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The order matters: the form creates the controls that bindHandlers connects, and the opening
    // calls below rely on those connections to pass their values on.
    buildForm();
    bindHandlers();

    // The controls' own opening, in creation order: the own call fills station A, then the pop-ups
    // take the UTC date and compute both stations' sun times for it.
    EditCall1_Open();
    PopDay1_Open();
    PopMonth1_Open();
}

WinLocator::~WinLocator() = default;

// Gathers one station's controls so that a handler can serve both. The values are matched by
// position, so a change to the order of members in Station has to be made in both lists here. The
// pointers are usable once buildForm has run.
WinLocator::Station WinLocator::station(int s) const {
    if (s == 0)
        return {EditCall1,      EditLocator1,   EditNorth1,      EditEast1,     {EditGrad1, EditMin1, EditSec1},
                {EditGrad11, EditMin11, EditSec11}, StaticDXCC1, StaticInfo1, StaticSunRise1, StaticSunSet1,
                StaticTwilight1};
    return {EditCall2,      EditLocator2,   EditNorth2,      EditEast2,     {EditGrad2, EditMin2, EditSec2},
            {EditGrad22, EditMin22, EditSec22}, StaticDXCC2, StaticInfo2, StaticSunRise2, StaticSunSet2,
            StaticTwilight2};
}

void WinLocator::bindHandlers() {
    for (int s = 0; s < 2; ++s) {
        const Station st = station(s);
        // The lambdas take s, and further down part, by value, because the loop variables are gone
        // when a signal arrives.
        connect(st.call, &QLineEdit::textChanged, this, [this, s] { EditCall_TextChange(s); });
        connect(st.locator, &QLineEdit::textChanged, this, [this, s] { EditLocator_TextChange(s); });
        connect(st.north, &QLineEdit::textChanged, this, [this, s] { EditNorth_TextChange(s); });
        connect(st.east, &QLineEdit::textChanged, this, [this, s] { EditEast_TextChange(s); });
        FormEvents::onLostFocus(st.locator, [this, s] { EditLocator_LostFocus(s); });
        FormEvents::onLostFocus(st.north, [this, s] { EditNorth_LostFocus(s); });
        FormEvents::onLostFocus(st.east, [this, s] { EditEast_LostFocus(s); });
        // These fields get a leave handler but no change handler, which lets showParts write into
        // them without starting another calculation.
        for (int part = 0; part < 3; ++part) {
            FormEvents::onLostFocus(st.latitude[std::size_t(part)],
                                    [this, s, part] { EditDms_LostFocus(s, false, part); });
            FormEvents::onLostFocus(st.longitude[std::size_t(part)],
                                    [this, s, part] { EditDms_LostFocus(s, true, part); });
        }
    }
    connect(PopDay1, &QComboBox::currentIndexChanged, this, &WinLocator::PopDate_Change);
    connect(PopMonth1, &QComboBox::currentIndexChanged, this, &WinLocator::PopDate_Change);
    connect(PopTwilight, &QComboBox::currentIndexChanged, this, &WinLocator::PopTwilight_Change);
    connect(BevelShowInGE1, &QToolButton::clicked, this, [this] { BevelShowInGE_Action(0); });
    connect(BevelShowInGE2, &QToolButton::clicked, this, [this] { BevelShowInGE_Action(1); });
    connect(BevelShowInGM1, &QToolButton::clicked, this, [this] { BevelShowInGM_Action(0); });
    connect(BevelShowInGM2, &QToolButton::clicked, this, [this] { BevelShowInGM_Action(1); });
    connect(BevelReadFromGE1, &QToolButton::clicked, this, [this] { BevelReadFromGE_Action(0); });
    connect(BevelReadFromGE2, &QToolButton::clicked, this, [this] { BevelReadFromGE_Action(1); });
}

// ---- Stations -------------------------------------------------------------------------------------

void WinLocator::EditCall1_Open() {
    // The change handler fills the rest of station A from here. The day pop-up is still empty at
    // this time, so the sun times have to wait for it.
    EditCall1->setText(OwnStation::current().MyCall);
}

void WinLocator::EditCall_TextChange(int s) {
    const Station st = station(s);
    const QString text = st.call->text();
    // Too short for a lookup, so the other fields stay. The handlers that clear the call depend on
    // this: clearing runs this handler again, and the locator just set must survive it.
    if (text.size() < 2) return;
    const Country c = DXCC::GetDXCC(text, OwnStation::LocalNow());
    st.dxcc->setText(c.DXCC + QStringLiteral("   ") + c.Cntry);
    // Runs EditLocator_TextChange before the next line if the text differs, so sun times, distance
    // and headings are renewed already.
    st.locator->setText(c.Locator);
    st.info->setText(QStringLiteral("Cnt: ") + c.Cnt + QStringLiteral("   CQ: ") + QString::number(c.Zone) +
                     QStringLiteral("   ITU: ") + QString::number(c.ITU));
    if (validLocator(st.locator)) {
        // The change handlers of the two decimal fields bring the degrees, minutes and seconds
        // along. They don't touch the locator, so the country's own text is kept.
        writeCoordinate(st.north, Dms::Write(Calculations::GetLat(st.locator->text()) * kDegrees));
        writeCoordinate(st.east, Dms::Write(Calculations::GetLong(st.locator->text()) * kDegrees));
    }
}

void WinLocator::EditLocator_TextChange(int s) {
    const Station st = station(s);
    const QDateTime date = selectedDate();
    // The date is invalid until the day pop-up has been filled, as it is when the constructor
    // writes the own call.
    if (validLocator(st.locator) && date.isValid()) {
        st.sunrise->setText(Calculations::CalcSunRise(st.locator->text(), date, SunTexts::kSunriseElevation));
        st.sunset->setText(Calculations::CalcSunSet(st.locator->text(), date, SunTexts::kSunriseElevation));
        // Has to follow the sunrise, since CalcTwilight reads that label.
        CalcTwilight(s);
    }
    // Distance and headings need both stations, so an edit on either side refreshes them,
    // whichever s was passed.
    if (validLocator(EditLocator1) && validLocator(EditLocator2)) {
        const QString a = EditLocator1->text(), b = EditLocator2->text();
        const int n = Calculations::CalcDist(a, b);
        // Just the unit's name is chosen here; the number is shown as CalcDist returns it.
        switch (OwnStation::current().DistancesIn) {
        case 0:
            StaticDist->setText(QString::number(n) + QStringLiteral(" km"));
            break;
        case 1:
            StaticDist->setText(QString::number(n) + QStringLiteral(" miles"));
            break;
        case 2:
            StaticDist->setText(QString::number(n) + QStringLiteral(" nm"));
            break;
        default:
            break;
        }
        // Each direction is calculated on its own, because on a sphere the heading back is in
        // general not the heading out turned by 180 degrees.
        StaticAB->setText(QString::number(Calculations::CalcHeading(a, b)) + QStringLiteral(" deg"));
        StaticBA->setText(QString::number(Calculations::CalcHeading(b, a)) + QStringLiteral(" deg"));
    } else {
        // While one locator is empty or half typed, the results of the former pair must not remain
        // on show.
        StaticDist->clear();
        StaticAB->clear();
        StaticBA->clear();
    }
}

// The coordinates follow a typed locator when the field is left, not at each key. Writing them
// doesn't change the locator, so the text stays as typed. The call is cleared because the position
// no longer has to be that of its country.
void WinLocator::EditLocator_LostFocus(int s) {
    const Station st = station(s);
    if (validLocator(st.locator)) {
        writeCoordinate(st.north, Dms::Write(Calculations::GetLat(st.locator->text()) * kDegrees));
        writeCoordinate(st.east, Dms::Write(Calculations::GetLong(st.locator->text()) * kDegrees));
    }
    st.call->clear();
}

namespace {

void showParts(double value, const std::array<QLineEdit*, 3>& fields) {
    const Dms::Parts p = Dms::Split(value);
    // The degrees are passed as text, which can carry the minus sign of a value such as -0.5; an
    // integer 0 could not.
    fields[0]->setText(p.degrees);
    fields[1]->setText(QString::number(p.minutes));
    fields[2]->setText(QString::number(p.seconds));
}

} // namespace

void WinLocator::EditNorth_TextChange(int s) {
    const Station st = station(s);
    // Runs at each key, so the parts follow a half-typed number too. The range is checked when the
    // field is left.
    showParts(Dms::Read(st.north->text()), st.latitude);
}

void WinLocator::EditEast_TextChange(int s) {
    const Station st = station(s);
    showParts(Dms::Read(st.east->text()), st.longitude);
}

void WinLocator::locatorFromDecimals(int s) {
    const Station st = station(s);
    // CalcLocator takes the longitude first, then the latitude. Setting the text runs the
    // locator's change handler, which renews the results.
    st.locator->setText(Calculations::CalcLocator(Dms::Read(st.east->text()), Dms::Read(st.north->text())));
    st.call->clear();
}

void WinLocator::EditNorth_LostFocus(int s) {
    const Station st = station(s);
    const double v = Dms::Read(st.north->text());
    // The limits themselves are allowed: 90 stays, while 90.5 is replaced by 0. Writing the 0 also
    // resets the degrees, minutes and seconds through the change handler, and the locator is then
    // built from the corrected text.
    if (v < -90 || v > 90) {
        Beep();
        st.north->setText(QStringLiteral("0"));
    }
    locatorFromDecimals(s);
}

void WinLocator::EditEast_LostFocus(int s) {
    const Station st = station(s);
    // As for the latitude, but with limits of -180 and 180.
    const double v = Dms::Read(st.east->text());
    if (v < -180 || v > 180) {
        Beep();
        st.east->setText(QStringLiteral("0"));
    }
    locatorFromDecimals(s);
}

void WinLocator::EditDms_LostFocus(int s, bool longitude, int part) {
    const Station st = station(s);
    const std::array<QLineEdit*, 3>& row = longitude ? st.longitude : st.latitude;
    QLineEdit* left = row[std::size_t(part)];
    const double v = Dms::Read(left->text());
    // Degrees may run from -90 to 90, or from -180 to 180 for the longitude; minutes and seconds
    // from 0 to 59. The sign belongs to the degrees alone, so -5 minutes is refused just as 75 is.
    const double limit = part == 0 ? (longitude ? 180 : 90) : 59;
    const double lowest = part == 0 ? -limit : 0;
    if (v < lowest || v > limit) {
        Beep();
        left->setText(QStringLiteral("0"));
    }
    // All three fields of the row are read again, so a 0 put in above counts. Degrees 48, minutes
    // 30 and seconds 0 stand for 48.5.
    const double value = Dms::Join(row[0]->text(), Dms::Read(row[1]->text()), Dms::Read(row[2]->text()));
    // A changed decimal text passes through its change handler, which writes the three parts anew
    // from that value. It has to be in place before locatorFromDecimals reads it.
    writeCoordinate(longitude ? st.east : st.north, Dms::Write(value));
    locatorFromDecimals(s);
}

// ---- Date, twilight, sun times --------------------------------------------------------------------

QDateTime WinLocator::selectedDate() const {
    // An empty pop-up has index -1. The invalid date returned then is tested by each caller before
    // it calculates.
    if (PopDay1->currentIndex() < 0 || PopMonth1->currentIndex() < 0) return {};
    // The pop-ups count from 0 and the calendar from 1, so index 3 is April. The month goes before
    // the day.
    return SunTexts::ChosenDate(OwnStation::current().UtcNow(), PopMonth1->currentIndex() + 1,
                                PopDay1->currentIndex() + 1);
}

void WinLocator::PopDay1_Open() {
    const QDateTime now = OwnStation::current().UtcNow();
    // The first item added to an empty pop-up is selected by Qt, which emits the change signal;
    // the flag keeps PopDate_Change from acting on that while the list is being filled.
    showingDate_ = true;
    for (int d = 1; d <= 31; ++d)
        PopDay1->addItem(QString::number(d));
    showingDate_ = false;
    // The month still stands on January here. Its 31 days have room for today's day whatever the
    // month, so nothing rolls over before PopMonth1_Open sets the real one.
    PopDay1->setCurrentIndex(now.date().day() - 1);
}

void WinLocator::PopMonth1_Open() {
    PopMonth1->setCurrentIndex(OwnStation::current().UtcNow().date().month() - 1);
    // The month pop-up starts on January: for a January date its selection changes nothing, and
    // the day's selection above has computed the sun times already.
}

void WinLocator::PopDate_Change() {
    // Ignores the signals caused by the two selections below. For 31 April the day is set to 1
    // while the month is still April, and without this test the sun times of 1 April would be
    // calculated in between.
    if (showingDate_) return;
    const QDateTime date = selectedDate();
    if (!date.isValid()) return;
    // An impossible day shows as the date it rolled over to (31 April as 1 May).
    showingDate_ = true;
    PopDay1->setCurrentIndex(date.date().day() - 1);
    PopMonth1->setCurrentIndex(date.date().month() - 1);
    showingDate_ = false;
    for (int s = 0; s < 2; ++s) {
        const Station st = station(s);
        // Without a valid locator there is nothing to calculate for this station, but the other
        // one is still served.
        if (!validLocator(st.locator)) continue;
        st.sunrise->setText(Calculations::CalcSunRise(st.locator->text(), date, SunTexts::kSunriseElevation));
        st.sunset->setText(Calculations::CalcSunSet(st.locator->text(), date, SunTexts::kSunriseElevation));
        CalcTwilight(s);
    }
}

void WinLocator::PopTwilight_Change() {
    static constexpr int kDepressions[] = {-6, -12, -18};
    const int i = PopTwilight->currentIndex();
    // The array follows the pop-up's order, from civil to astronomical. Without a selection the
    // former depth stays.
    if (i >= 0 && i < 3) TwilightHoehe = kDepressions[i];
    // Sunrise and sunset don't depend on the depth, so the twilight is all that has to be renewed.
    for (int s = 0; s < 2; ++s)
        if (validLocator(station(s).locator)) CalcTwilight(s);
}

// Gives the length of the morning twilight: the sunrise shown in the label minus the dawn at the
// chosen depth. A sunrise at 6:10 and a dawn at 5:38 make 32 minutes. The caller has to make sure
// that the locator is valid and that the sunrise label already belongs to the selected date.
void WinLocator::CalcTwilight(int s) {
    const Station st = station(s);
    const QDateTime date = selectedDate();
    if (!date.isValid()) return;
    const QString dawn = Calculations::CalcSunRise(st.locator->text(), date, TwilightHoehe);
    st.twilight->setText(Calculations::SubTimes(st.sunrise->text(), dawn));
}

// ---- Globe and map --------------------------------------------------------------------------------

void WinLocator::BevelShowInGE_Action(int s) {
    const Station st = station(s);
    // The position comes from the decimal fields, which can be finer than the locator, as that
    // names a whole grid square. Without an App the button does nothing.
    if (App* app = App::instance()) app->ShowInGoogleEarth(Dms::Read(st.north->text()), Dms::Read(st.east->text()), false);
}

void WinLocator::BevelShowInGM_Action(int s) {
    const Station st = station(s);
    if (App* app = App::instance()) app->ShowInGoogleMaps(Dms::Read(st.north->text()), Dms::Read(st.east->text()));
}

void WinLocator::BevelReadFromGE_Action(int s) {
    const Station st = station(s);
    const QString longitude = ExternalActions::GE_Read_Long();
    const QString latitude = ExternalActions::GE_Read_Lat();
    // No answer, or one that is no position, leaves the station where it is.
    if (!Dms::StartsWithNumber(longitude) || !Dms::StartsWithNumber(latitude)) return;
    // Both texts have been tested before the first is written, so a station never gets one new
    // coordinate beside an old one.
    writeCoordinate(st.east, longitude);
    writeCoordinate(st.north, latitude);
    // Moving the focus on from here to the longitude makes the latitude field lose it. Its leave
    // handler then checks the latitude, builds the locator from both new coordinates and clears
    // the call, so both texts have to be written before this.
    st.north->setFocus(Qt::OtherFocusReason);
    st.east->setFocus(Qt::OtherFocusReason);
    // The country shown came from the former call and need not be that of the new position.
    st.dxcc->clear();
    st.info->clear();
}

// ---- Opening, closing, menu -----------------------------------------------------------------------

void WinLocator::Event_Open() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->GetWindow(QStringLiteral("WinLocator"), this);
    // A stored choice the pop-up does not have selects civil twilight.
    const int below = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // If the index doesn't change, no handler runs and none is needed: at index 0 TwilightHoehe is
    // -6 already.
    PopTwilight->setCurrentIndex(below >= 0 && below < PopTwilight->count() ? below : 0);
    if (App* app = App::instance()) {
        app->SetColours(this);
        // The content widget is given the window's palette explicitly, after SetColours has worked
        // on the window.
        centralWidget()->setPalette(palette());
    }
}

void WinLocator::closeEvent(QCloseEvent* event) {
    // Has to happen here, as the window is deleted after closing. The stations and the date are
    // not kept.
    MapsFrame::StoreBounds(QStringLiteral("WinLocator"), *this);
    QMainWindow::closeEvent(event);
}

namespace {
// Initialised after `registered`, because the variables of one source file are set up in the order
// of their definition.
const bool menuItems = WinLocator::AddMenuItems(ToolFrame{ToolFrame::All});
} // namespace
