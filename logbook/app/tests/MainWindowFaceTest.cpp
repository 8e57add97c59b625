// The main window's face: what the subsystems reach through it is the window's own, and every call
// is harmless while no window exists.
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/WinMainTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"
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

TEST(MainWindowFace, TheVerbsAreHarmlessWithoutAWindow) {
    ASSERT_EQ(App::instance(), nullptr);
    using F = MainWindow::Field;
    EXPECT_EQ(MainWindow::State(), nullptr);
    EXPECT_TRUE(MainWindow::FieldText(F::Call).isEmpty());
    MainWindow::SetFieldText(F::Name, QStringLiteral("Hans"));
    MainWindow::FocusField(F::Note);
    MainWindow::MakeCallFieldActive();
    MainWindow::PressSave();
    MainWindow::EmptyQSOForm();
    MainWindow::EmptyLookedUpFields();
    MainWindow::ShowCounty(QStringLiteral("NY,Kings"));
    MainWindow::ShowCountryStatus(QStringLiteral("W"), QStringLiteral("DL"), QString());
    MainWindow::SetFeedStatus(QStringLiteral("feed"));
    MainWindow::ShowSearchMode(Qt::red);
    EXPECT_FALSE(MainWindow::DateHintAndMask().has_value());
    MainWindow::SetDateHintAndMask(QStringLiteral("YYYY-MM-DD"), QStringLiteral("9999-99-99"));
    EXPECT_TRUE(MainWindow::ModeMenu().isEmpty());
    MainWindow::SetModeMenus({QStringLiteral("CW")});
    EXPECT_TRUE(MainWindow::SelectedLogIds().isEmpty());
    MainWindow::ClearLogSelection();
    MainWindow::FocusLogList();
    MainWindow::SetClockInterval(1000);
    EXPECT_FALSE(MainWindow::TrxCaption(1).has_value());
    MainWindow::SetTrxCaption(2, QStringLiteral("IC-7300"));
    EXPECT_TRUE(MainWindow::Trx1Active());
    MainWindow::SetTrxPollInterval(1, 500);
    MainWindow::StopTransceiver(2);
    EXPECT_FALSE(MainWindow::KeyTrx1Line(true, true));
    EXPECT_FALSE(MainWindow::RouterConnected());
    EXPECT_FALSE(MainWindow::SendToRouter(QByteArrayLiteral("PTT,1")));
    MainWindow::CheckFldigiLog(true);
    MainWindow::ShowDigitalButton();
    MainWindow::CloseDigitalText();
    MainWindow::ClearDigitalText();
    MainWindow::ClearDXText();
    MainWindow::AddDigitalText(QStringLiteral("CQ"), Qt::yellow);
}

TEST_F(WinMainTest, TheFormsVerbsWriteAndReadTheFieldsTheyName) {
    app->AdoptMainWindow(w.get());
    using F = MainWindow::Field;
    const std::pair<F, QLineEdit*> fields[] = {
        {F::Call, w->EditCall},       {F::Name, w->EditName},   {F::QTH, w->EditQTH},
        {F::State, w->EditState},     {F::CQ, w->EditCQ},       {F::ITU, w->EditITU},
        {F::Locator, w->EditLocator}, {F::Iota, w->EditIota},   {F::Manager, w->EditManager},
        {F::Note, w->EditNote},       {F::RSTTX, w->EditRSTTX}, {F::RSTRX, w->EditRSTRX},
        {F::Mode, w->EditMode},       {F::QRG, w->EditQRG}};
    for (const auto& [field, edit] : fields) {
        const QString text = QStringLiteral("V%1").arg(int(field));
        MainWindow::SetFieldText(field, text);
        EXPECT_EQ(edit->text(), text) << int(field);
        EXPECT_EQ(MainWindow::FieldText(field), text) << int(field);
    }
    EXPECT_EQ(MainWindow::State(), static_cast<WinMain_State*>(w.get()));

    // The confirmation windows' clear: the station's fields, hints and context lists, nothing else.
    w->ContextIOTA = {QStringLiteral("EU-005")};
    w->ContextManager = {QStringLiteral("DL1ABC")};
    w->StaticManager->setText(QStringLiteral("via DL1ABC"));
    w->StaticCounty2->setText(QStringLiteral("NY,Kings"));
    MainWindow::EmptyQSOForm();
    for (const F field : {F::Call, F::Name, F::QTH, F::State, F::CQ, F::ITU, F::Locator, F::Iota, F::Manager, F::Note})
        EXPECT_TRUE(MainWindow::FieldText(field).isEmpty()) << int(field);
    for (const F field : {F::RSTTX, F::RSTRX, F::Mode, F::QRG})
        EXPECT_FALSE(MainWindow::FieldText(field).isEmpty()) << int(field);
    EXPECT_TRUE(w->ContextIOTA.isEmpty());
    EXPECT_TRUE(w->ContextManager.isEmpty());
    EXPECT_TRUE(w->StaticManager->text().isEmpty());
    EXPECT_TRUE(w->StaticCounty2->text().isEmpty());

    // The mode menus: the form's menu as given, the log filter with "All" first and chosen.
    MainWindow::SetModeMenus({QStringLiteral("CW"), QStringLiteral("FT8")});
    EXPECT_EQ(MainWindow::ModeMenu(), QStringList({QStringLiteral("CW"), QStringLiteral("FT8")}));
    ASSERT_EQ(w->PopLogMode->count(), 3);
    EXPECT_EQ(w->PopLogMode->itemText(0), "All");
    EXPECT_EQ(w->PopLogMode->currentIndex(), 0);
    app->AdoptMainWindow(nullptr);
}
