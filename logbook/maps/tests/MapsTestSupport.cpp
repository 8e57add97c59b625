/*
 * Builds the state each map test starts from: the country data, then the menu bar and application,
 * then the main window with the station's settings. TearDown releases the objects in the opposite
 * order.
 */
#include "logbook/maps/tests/MapsTestSupport.h"

#include "logbook/app/tests/kit/MainWindowKit.h"

#include <QMainWindow>

namespace maps {

MapsTest::MapsTest() = default;
MapsTest::~MapsTest() = default;

void MapsTest::SetUp() {
    writeFixture(QStringLiteral("dxcc.sql"), Paths::dataFile(QStringLiteral("DXCC.rsd")));
    DXCC::DXCCInit();
    bar = std::make_unique<MenuBar1>();
    app = std::make_unique<App>();
    bar->setApplicationTarget(app.get());
    app->SetDefaultColours();
    main = MainWindowKit::Open();
    app->AdoptMainWindow(MainWindowKit::Whole(main.get()));
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    setOwnLocator(QStringLiteral("JO40HD"));
    setUTCOffset(0);
    // The clock stands in UTC unless a test moves it.
    s.fixClock(utc("2024-06-21T02:30:00"));
}

void MapsTest::TearDown() {
    Resets::all();
    // The application lets go of the window before it is destroyed, so it keeps no pointer to a
    // dead object.
    app->AdoptMainWindow(nullptr);
    main.reset();
    app.reset();
    bar.reset();
}

void MapsTest::setOwnLocator(const QString& locator) {
    MainWindowKit::SetOwnLocator(*main, locator);
}

void MapsTest::setUTCOffset(int minutes) {
    MainWindowKit::SetUTCOffset(*main, minutes);
}

} // namespace maps
