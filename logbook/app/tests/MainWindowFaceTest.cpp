// The main window's face: what the subsystems reach through it is the window's own, and every call
// is harmless while no window exists.
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/WinMainTestSupport.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/rig/WinMain_RigPorts.h"

TEST(MainWindowFace, EveryCallIsHarmlessWithoutAWindow) {
    ASSERT_EQ(App::instance(), nullptr);
    EXPECT_EQ(MainWindow::Face(), nullptr);
    EXPECT_EQ(MainWindow::Widget(), nullptr);
    EXPECT_EQ(MainWindow::Get<WinMain_RigPorts>(), nullptr);
    EXPECT_EQ(MainWindow::Get<WinMain_Online>(), nullptr);
    EXPECT_EQ(MainWindow::TrxQRG(), 0);
    EXPECT_FALSE(MainWindow::Mark(QStringLiteral("LogSpeakcallcheckresults")));
    EXPECT_FALSE(MainWindow::NetworkAvailable().has_value());
    MainWindow::CallFieldLeft();
    MainWindow::CheckIfNew();
    MainWindow::SetColours();
    MainWindow::TRXWrite(QByteArrayLiteral("FA;"));
    MainWindow::SetReceiveQRGSource([] { return QStringLiteral("14070.0"); });
    EXPECT_EQ(MainWindow::ValueOf(QStringLiteral("  14074.5 kHz")), 14074.5);
}

TEST_F(WinMainTest, TheFaceIsTheWindowAndItsCallsReachIt) {
    app->AdoptMainWindow(w.get());
    EXPECT_EQ(MainWindow::Face(), static_cast<MainWindowFace*>(w.get()));
    EXPECT_EQ(MainWindow::Widget(), static_cast<QMainWindow*>(w.get()));
    EXPECT_EQ(MainWindow::Get<WinMain_RigPorts>(), static_cast<WinMain_RigPorts*>(w.get()));

    w->TrxQRG = 14074;
    EXPECT_EQ(MainWindow::TrxQRG(), 14074);
    EXPECT_EQ(MainWindow::NetworkAvailable(), std::optional<bool>(true));
    w->networkAvailable = nullptr;
    EXPECT_FALSE(MainWindow::NetworkAvailable().has_value());
    MainWindow::SetReceiveQRGSource([] { return QStringLiteral("14070.0"); });
    ASSERT_TRUE(w->RTTYReceiveQRG);
    EXPECT_EQ(w->RTTYReceiveQRG(), "14070.0");
    MainWindow::SetReceiveQRGSource(nullptr);
    EXPECT_FALSE(w->RTTYReceiveQRG);

    // The call analysis runs on the window behind the face as on the operator's Tab.
    w->EditCall->setText("dl1abc");
    MainWindow::CallFieldLeft(*MainWindow::Face());
    EXPECT_EQ(w->EditCall->text(), "DL1ABC");
    MainWindow::ClearForm(*MainWindow::Face());
    EXPECT_TRUE(w->EditCall->text().isEmpty());
    app->AdoptMainWindow(nullptr);
}
