// Every window-free global a test may change returns to its start state in a TestSession: a
// global whose module forgot to register its reset fails here, not as a stray result in a later
// test.
#include "common/platform/ExternalActions.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "common/records/RecordsTexts.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"
#include "testing/TestSession.h"

#include <gtest/gtest.h>

TEST(TestSession, ResetsEveryWindowFreeGlobal) {
    const AdifSettings adifDefaults;
    const RecordsTexts textDefaults;
    const DBModul::DBSettings dbDefaults;
    int activations = 0;
    {
        TestSession s;
        DXCC::SetVariant(DXCC::Variant::Editor);
        DXCC::qrg[0][0] = -1;
        RecordsSettings::current().DateFormat = "YMD";
        RecordsSettings::current().DistancesIn = 2;
        RecordsTexts::current().Msg_CannotfindDXCC = "changed";
        Calculations::MapCenterFromLeft = 17;
        Calculations::PixelProGrad = 2.5;
        AdifSettings::current().VersionMajor = adifDefaults.VersionMajor + 1;
        ADIF::subModes = {"CW,PCW"};
        ADIF::power = {1000, 100, 5, 1};
        DBModul::Settings().DefaultLocator = "AA00AA";
        DBModul::Settings().QueryDiagnostics = !dbDefaults.QueryDiagnostics;
        Localisations::setTranslation("de", "Test.Key", "Prüfung");
        Localisations::setUserLanguage("de");
        ASSERT_EQ(Localisations::lookup("Test.Key", "Test"), "Prüfung");
        ExternalActions::setActivateHandler([&activations] { ++activations; });
    }
    TestSession after;
    EXPECT_EQ(DXCC::variant(), DXCC::Variant::Logbook);
    EXPECT_EQ(DXCC::qrg[0][0], DXCC::Defaultqrg[0][0]);
    EXPECT_TRUE(RecordsSettings::current().DateFormat.isEmpty());
    EXPECT_EQ(RecordsSettings::current().DistancesIn, 0);
    EXPECT_EQ(RecordsTexts::current().Msg_CannotfindDXCC, textDefaults.Msg_CannotfindDXCC);
    EXPECT_EQ(Calculations::MapCenterFromLeft, 0);
    EXPECT_EQ(Calculations::PixelProGrad, 0);
    EXPECT_EQ(AdifSettings::current().VersionMajor, adifDefaults.VersionMajor);
    EXPECT_TRUE(ADIF::subModes.isEmpty());
    EXPECT_EQ(ADIF::power, (std::array<qint32, 4>{0, 0, 0, 0}));
    EXPECT_EQ(DBModul::Settings().DefaultLocator, dbDefaults.DefaultLocator);
    EXPECT_EQ(DBModul::Settings().QueryDiagnostics, dbDefaults.QueryDiagnostics);
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_EQ(Localisations::lookup("Test.Key", "Test", "de"), "Test");
    EXPECT_NE(Localisations::userLanguage(), "de");
    ExternalActions::ActivateTalvor();
    EXPECT_EQ(activations, 0);
}
