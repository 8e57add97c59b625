// The modules and windows not built yet are process state like any other: one reset of every
// registered global gives them the state of a fresh program.
#include "logbook/app/tests/StandInRecorder.h"

#include "common/platform/Resets.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/UCSDB.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/search/WinProgress.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLoggingCategory>

TEST(StandInResets, EveryStandInIsBackAtItsStartAfterTheResets) {
    TRCVR::TRXType = 3;
    TRCVR::K3isConnected = true;
    QRZ::UserName = "user";
    HamQTH::CallsToQuery = {"DL1ABC"};
    UCSDB::entries["DL1ABC"] = {"W3HNK", "EU-001", "2024-01-01", "2024-12-31"};
    Clublog::RealTime = true;
    DXSpots::SaveSpots = true;
    DXSpots::ManagerLimit = 28;
    FLdigi::FldigiCommand << "AskForQRG";
    FLdigi::FldPort = 1;
    WinBandMap::Get().dx.push_back(DxSpot{});
    WinRTTY::instance().RTTYInterface = 2;
    WinCW::Open().TextCall->setText("DL1ABC");
    WinProgress::instance().SetValue(3);
    QStringList heard;
    TRCVR::asked.install([&](const QString& s) { heard << s; });
    Windows::InstallRecorder([&](const QString& s) { heard << s; });

    Resets::all();

    EXPECT_EQ(TRCVR::TRXType, 0);
    EXPECT_FALSE(TRCVR::K3isConnected);
    EXPECT_TRUE(QRZ::UserName.isEmpty());
    EXPECT_TRUE(HamQTH::CallsToQuery.isEmpty());
    EXPECT_TRUE(UCSDB::entries.empty());
    EXPECT_FALSE(Clublog::RealTime);
    EXPECT_FALSE(DXSpots::SaveSpots);
    EXPECT_EQ(DXSpots::ManagerLimit, 0);
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
    EXPECT_EQ(FLdigi::FldPort, 7362);
    EXPECT_FALSE(WinBandMap::Exists());
    EXPECT_EQ(WinRTTY::instance().RTTYInterface, 0);
    EXPECT_EQ(WinCW::IfOpen(), nullptr);
    EXPECT_EQ(WinProgress::existing(), nullptr);
    // The hooks are gone with the rest: nothing reaches the old recorders.
    TRCVR::SetVFOA(14025);
    Windows::Show("WinSearch");
    EXPECT_TRUE(heard.isEmpty());
}

// Only a stand-in says "stand-in asked:"; a built module's trace names the step it takes, under
// its folder's category.
TEST(StandInResets, BuiltModulesDoNotLogAsStandIns) {
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("talvor.*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& text) {
            lines << QString::fromLatin1(context.category) + QLatin1Char(' ') + text;
        });
    for (AskedHook* built : {&TRCVR::asked, &FLdigi::asked, &QRZ::asked, &HamQTH::asked, &UCSDB::asked,
                             &Clublog::asked, &WinRTTY::asked, &WinMain_Online::asked})
        (*built)(QStringLiteral("probe"));
    const AskedHook standIn([]() -> const QLoggingCategory& {
        static const QLoggingCategory category("talvor.test");
        return category;
    });
    standIn(QStringLiteral("stand-in probe"));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(lines.size(), 9);
    for (qsizetype i = 0; i < 8; ++i) {
        EXPECT_TRUE(lines[i].endsWith(QLatin1String(" probe"))) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains(QLatin1String("stand-in"))) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].startsWith(QLatin1String("talvor."))) << lines[i].toStdString();
    }
    EXPECT_TRUE(lines[8].contains(QLatin1String("stand-in asked: stand-in probe")));
}
