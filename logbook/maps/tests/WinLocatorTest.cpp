// The two-station calculator driven as the operator drives it: typed calls and locators, fields
// left with Tab, the degree, minute and second fields, the date and twilight pop-ups and the globe
// and map buttons.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/records/Calculations.h"
#include "common/ui/FormBuilder.h"
#include "logbook/maps/WinLocator.h"
#include "common/prefs/plist.h"

#include <QApplication>
#include <QFile>

#include <numbers>

using namespace maps;

namespace {

class WinLocatorTest : public MapsTest {
protected:
    WinLocator* w = nullptr;
    std::unique_ptr<WindowDriver> d;

    void SetUp() override {
        MapsTest::SetUp();
        w = WinLocator::Show();
        ASSERT_TRUE(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        d = std::make_unique<WindowDriver>(w);
    }
    // Types into a field and leaves it with Tab, as the operator does.
    void enter(const QString& field, const QString& text) {
        ASSERT_TRUE(d->replace(field, text));
        ASSERT_TRUE(d->key(field, Qt::Key_Tab));
    }
    QStringList row(const char* grad, const char* min, const char* sec) const {
        return {d->text(grad), d->text(min), d->text(sec)};
    }
    static QString degrees(double radians) { return QString::number(radians * 180 / std::numbers::pi, 'f', 6); }
};

} // namespace

// The window as built: fixed size, creation order is tab order, masks and limits, bevel buttons
// that never take the focus, the headings the only large bold texts, station A on the own call.
TEST_F(WinLocatorTest, FormAndOpening) {
    EXPECT_EQ(w->centralWidget()->size(), QSize(709, 457));
    EXPECT_EQ(w->centralWidget()->minimumSize(), w->centralWidget()->maximumSize());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Direction and Distance Calculation"));
    EXPECT_EQ(w->StaticText1(5)->text(), QStringLiteral("Location A"));
    EXPECT_EQ(w->StaticText1(5)->font().pixelSize(), 16);
    EXPECT_TRUE(w->StaticText1(6)->font().bold());
    EXPECT_FALSE(w->StaticText1(7)->font().bold());
    EXPECT_EQ(w->PopTwilight->itemText(0), QStringLiteral(" -6 deg (civil)"));
    EXPECT_EQ(w->BevelShowInGE1->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(d->text("EditCall1"), QStringLiteral("DL1ABC"));
    EXPECT_EQ(d->text("StaticDXCC1"), QStringLiteral("DL   Fed. Rep. of Germany"));
    EXPECT_EQ(d->text("StaticInfo1"), QStringLiteral("Cnt: Eu   CQ: 14   ITU: 28"));
    EXPECT_EQ(d->text("EditLocator1"), QStringLiteral("JO51GM"));
    EXPECT_EQ(d->text("PopDay1"), QStringLiteral("21"));
    EXPECT_EQ(d->text("PopMonth1"), QStringLiteral("Jun"));
    EXPECT_EQ(d->text("StaticSunRise1"),
              Calculations::CalcSunRise("JO51GM", utc("2024-06-21T02:30:00"), -0.8333333333));
    EXPECT_TRUE(d->text("EditCall2").isEmpty());
    EXPECT_EQ(d->text("StaticSunRise2"), QStringLiteral("0000z"));
    EXPECT_TRUE(d->text("StaticDist").isEmpty());

    // Tab walks the fields in creation order and skips the buttons.
    const char* order[] = {"EditCall1", "EditLocator1", "EditNorth1", "EditEast1", "EditGrad1", "EditMin1",
                           "EditSec1", "EditGrad11", "EditMin11", "EditSec11", "EditCall2", "EditLocator2"};
    d->find("EditCall1")->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        ASSERT_TRUE(d->key(order[i - 1], Qt::Key_Tab));
        EXPECT_EQ(QApplication::focusWidget(), d->find(order[i])) << order[i];
    }

    ASSERT_TRUE(d->replace("EditCall2", "sm5abcdefghijklmnop"));
    EXPECT_EQ(d->text("EditCall2"), QStringLiteral("SM5ABCDEFGHIJKL"));
    ASSERT_TRUE(d->replace("EditLocator2", "jp80nixx"));
    EXPECT_EQ(d->text("EditLocator2"), QStringLiteral("JP80NI"));
    ASSERT_TRUE(d->replace("EditMin2", "4x57"));
    EXPECT_EQ(d->text("EditMin2"), QStringLiteral("45"));
    ASSERT_TRUE(d->replace("EditNorth1", "123456789012345"));
    EXPECT_EQ(d->text("EditNorth1").size(), 11);
    ASSERT_TRUE(d->replace("EditNorth2", "123456789012345"));
    EXPECT_EQ(d->text("EditNorth2").size(), 15);
}

// A call fills its station; both stations on one locator are 0 apart with heading 0; the distance
// follows the unit.
TEST_F(WinLocatorTest, StationsDistanceAndHeadings) {
    ASSERT_TRUE(d->replace("EditCall2", "VK2XY"));
    EXPECT_EQ(d->text("StaticDXCC2"), QStringLiteral("VK   Australia"));
    EXPECT_EQ(d->text("StaticInfo2"), QStringLiteral("Cnt: Oc   CQ: 30   ITU: 59"));
    EXPECT_EQ(d->text("EditLocator2"), QStringLiteral("QF56OD"));
    EXPECT_EQ(QString::number(d->text("EditNorth2").toDouble(), 'f', 6), degrees(Calculations::GetLat("QF56OD")));
    EXPECT_EQ(QString::number(d->text("EditEast2").toDouble(), 'f', 6), degrees(Calculations::GetLong("QF56OD")));
    EXPECT_EQ(d->text("EditGrad2"), QStringLiteral("-33"));
    EXPECT_EQ(d->text("StaticDist"), QString::number(Calculations::CalcDist("JO51GM", "QF56OD")) + " km");
    EXPECT_EQ(d->text("StaticAB"), QString::number(Calculations::CalcHeading("JO51GM", "QF56OD")) + " deg");
    EXPECT_EQ(d->text("StaticBA"), QString::number(Calculations::CalcHeading("QF56OD", "JO51GM")) + " deg");

    // An incomplete locator empties the distance and keeps the station's sun times.
    const QString rise = d->text("StaticSunRise2");
    ASSERT_TRUE(d->replace("EditLocator2", "JO51"));
    EXPECT_TRUE(d->text("StaticDist").isEmpty());
    EXPECT_TRUE(d->text("StaticAB").isEmpty());
    EXPECT_EQ(d->text("StaticSunRise2"), rise);
    ASSERT_TRUE(d->type("EditLocator2", "GM"));
    EXPECT_EQ(d->text("StaticDist"), QStringLiteral("0 km"));
    EXPECT_EQ(d->text("StaticAB"), QStringLiteral("0 deg"));
    EXPECT_EQ(d->text("StaticBA"), QStringLiteral("0 deg"));

    // Leaving the locator puts its centre into the decimal fields and empties the call; the
    // entity labels stay.
    ASSERT_TRUE(d->key("EditLocator2", Qt::Key_Tab));
    EXPECT_TRUE(d->text("EditCall2").isEmpty());
    EXPECT_EQ(d->text("StaticDXCC2"), QStringLiteral("VK   Australia"));
    EXPECT_EQ(QString::number(d->text("EditNorth2").toDouble(), 'f', 6), degrees(Calculations::GetLat("JO51GM")));

    RecordsSettings::current().DistancesIn = 1;
    ASSERT_TRUE(d->replace("EditLocator2", "QF56OD"));
    EXPECT_EQ(d->text("StaticDist"), QString::number(Calculations::CalcDist("JO51GM", "QF56OD")) + " miles");
}

// The degree, minute and second fields: joined into the decimal field, range refusals with a beep
// and "0", carried seconds, the sign of values between -1 and 0, an empty longitude.
TEST_F(WinLocatorTest, DegreeMinuteSecondFields) {
    struct Case {
        const char* grad;
        const char* min;
        const char* sec;
        const char* left; // the field left with Tab
        const char* decimal;
        QStringList shown;
        int beeps;
    };
    const Case cases[] = {
        {"-33", "30", "0", "EditSec1", "-33.5", {"-33", "30", "0"}, 0},
        {"52.5", "15", "0", "EditGrad1", "52.75", {"52", "45", "0"}, 0},
        {"91", "30", "0", "EditGrad1", "0.5", {"0", "30", "0"}, 1},
        {"-91", "30", "0", "EditGrad1", "0.5", {"0", "30", "0"}, 1},
        {"90", "0", "0", "EditGrad1", "90", {"90", "0", "0"}, 0},
        {"10", "60", "0", "EditMin1", "10", {"10", "0", "0"}, 1},
        {"-0", "30", "0", "EditMin1", "-0.5", {"-0", "30", "0"}, 0},
        {"abc", "", "", "EditGrad1", "0", {"0", "0", "0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grad) + "/" + c.min + "/" + c.sec + " leaving " + c.left);
        // The row as the operator leaves it (the fields of the row are written without moving the
        // focus through them, which would run their own leave handlers first).
        d->find("EditCall2")->setFocus();
        w->EditNorth1->setText(QStringLiteral("1")); // a decimal text the case will change
        w->EditGrad1->setText(QLatin1String(c.grad));
        w->EditMin1->setText(QLatin1String(c.min));
        w->EditSec1->setText(QLatin1String(c.sec));
        d->find(c.left)->setFocus();
        s.notifier.beeps = 0;
        ASSERT_TRUE(d->key(c.left, Qt::Key_Tab));
        EXPECT_EQ(d->text("EditNorth1"), QLatin1String(c.decimal));
        EXPECT_EQ(row("EditGrad1", "EditMin1", "EditSec1"), c.shown);
        EXPECT_EQ(s.notifier.beeps, c.beeps);
        EXPECT_TRUE(d->text("EditCall1").isEmpty());
        EXPECT_EQ(d->text("EditLocator1"), Calculations::CalcLocator(d->text("EditEast1").toDouble(),
                                                                     d->text("EditNorth1").toDouble()));
    }

    // A decimal value is split as it is typed; rounded seconds carry into minutes and degrees.
    ASSERT_TRUE(d->replace("EditNorth1", "10.99999"));
    EXPECT_EQ(row("EditGrad1", "EditMin1", "EditSec1"), (QStringList{"11", "0", "0"}));
    ASSERT_TRUE(d->replace("EditNorth1", "-0.5"));
    EXPECT_EQ(row("EditGrad1", "EditMin1", "EditSec1"), (QStringList{"-0", "30", "0"}));
    ASSERT_TRUE(d->replace("EditNorth1", "200"));
    EXPECT_EQ(d->text("EditGrad1"), QStringLiteral("200"));
    s.notifier.beeps = 0;
    ASSERT_TRUE(d->key("EditNorth1", Qt::Key_Tab));
    EXPECT_EQ(s.notifier.beeps, 1);
    EXPECT_EQ(d->text("EditNorth1"), QStringLiteral("0"));

    // With the decimal longitude empty, leaving a latitude field computes the locator at 0 degrees.
    ASSERT_TRUE(d->replace("EditEast1", ""));
    enter("EditGrad1", "45");
    EXPECT_EQ(d->text("EditLocator1"), Calculations::CalcLocator(0, 45));
    // Longitude degrees take -180 to 180.
    s.notifier.beeps = 0;
    enter("EditGrad11", "-180");
    EXPECT_EQ(s.notifier.beeps, 0);
    EXPECT_EQ(d->text("EditEast1"), QStringLiteral("-180"));
    enter("EditGrad11", "181");
    EXPECT_EQ(s.notifier.beeps, 1);
    // Station A's fields never change station B's.
    EXPECT_TRUE(d->text("EditNorth2").isEmpty());
    EXPECT_TRUE(d->text("EditLocator2").isEmpty());
}

// The date pop-ups roll an impossible day over; a twilight change with only station B valid
// changes B's twilight alone.
TEST_F(WinLocatorTest, DateAndTwilight) {
    ASSERT_TRUE(d->select("PopMonth1", "Apr"));
    ASSERT_TRUE(d->select("PopDay1", "31"));
    EXPECT_EQ(d->text("PopDay1"), QStringLiteral("1"));
    EXPECT_EQ(d->text("PopMonth1"), QStringLiteral("May"));
    const QDateTime may1 = utc("2024-05-01T02:30:00");
    EXPECT_EQ(d->text("StaticSunRise1"), Calculations::CalcSunRise("JO51GM", may1, -0.8333333333));
    EXPECT_EQ(d->text("StaticSunSet1"), Calculations::CalcSunSet("JO51GM", may1, -0.8333333333));
    EXPECT_EQ(d->text("StaticTwilight1"),
              Calculations::SubTimes(d->text("StaticSunRise1"), Calculations::CalcSunRise("JO51GM", may1, -6)));

    ASSERT_TRUE(d->replace("EditLocator1", "JO5"));
    ASSERT_TRUE(d->replace("EditLocator2", "PM95TQ"));
    const QString a = d->text("StaticTwilight1"), rise1 = d->text("StaticSunRise1"), rise2 = d->text("StaticSunRise2");
    ASSERT_TRUE(d->select("PopTwilight", "-12 deg (nautical)"));
    EXPECT_EQ(w->TwilightHoehe, -12);
    EXPECT_EQ(d->text("StaticTwilight1"), a);
    EXPECT_EQ(d->text("StaticSunRise1"), rise1);
    EXPECT_EQ(d->text("StaticSunRise2"), rise2);
    EXPECT_EQ(d->text("StaticTwilight2"),
              Calculations::SubTimes(rise2, Calculations::CalcSunRise("PM95TQ", may1, -12)));
}

// The globe button writes the KML file for the station's decimal position, the map button opens
// the map page there; the globe position cannot be read here: one message, the station unchanged.
TEST_F(WinLocatorTest, GlobeAndMapButtons) {
    app->MapServiceURL = QStringLiteral("https://maps.test");
    ASSERT_TRUE(d->replace("EditNorth2", "-33.5"));
    ASSERT_TRUE(d->replace("EditEast2", "151.25"));
    s.actions.clear();
    ASSERT_TRUE(d->click("BevelShowInGE2"));
    ASSERT_FALSE(s.actions.launches.isEmpty());
    QFile kml(s.actions.launches[0].program);
    ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
    const QByteArray text = kml.readAll();
    EXPECT_TRUE(text.contains("151.25")) << text.constData();
    EXPECT_TRUE(text.contains("-33.5")) << text.constData();

    s.actions.clear();
    ASSERT_TRUE(d->click("BevelShowInGM2"));
    ASSERT_FALSE(s.actions.launches.isEmpty());
    EXPECT_TRUE(s.actions.launches[0].program.startsWith("https://maps.test/maps?ie=UTF8&ll=-33.5,151.25&z="))
        << s.actions.launches[0].program.toStdString();

    const QString locator = d->text("EditLocator1"), north = d->text("EditNorth1");
    s.notifier.messages.clear();
    ASSERT_TRUE(d->click("BevelReadFromGE1"));
    ASSERT_TRUE(d->click("BevelReadFromGE1"));
    EXPECT_EQ(s.notifier.messages.size(), 1);
    EXPECT_EQ(d->text("EditLocator1"), locator);
    EXPECT_EQ(d->text("EditNorth1"), north);
    EXPECT_EQ(d->text("EditCall1"), QStringLiteral("DL1ABC"));
    EXPECT_EQ(d->text("StaticDXCC1"), QStringLiteral("DL   Fed. Rep. of Germany"));
}

// The menu commands are handled; Reset keeps the size; the bounds are stored on close.
TEST_F(WinLocatorTest, WindowCommands) {
    const QSize size = w->size();
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowResetPosition"), 0));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    EXPECT_EQ(w->size(), size);
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsHide"), 0));
    EXPECT_FALSE(w->isVisible());
    Windows::Show(QStringLiteral("WinLocator"));
    EXPECT_EQ(WinLocator::instance(), w);
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinLocator::instance() == nullptr; }, 2000));
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_TRUE(p.root->Exists(QStringLiteral("WinLocator")));
}
