// The main window's face: what the subsystems reach through it is the window's own, and every call
// is harmless while no window exists.
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/WinMainTestSupport.h"

#include "logbook/online/WinMain_Online.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QComboBox>
#include <QLabel>

// Readers have to answer with null, 0, false or an empty optional here, and for the calls without
// a result the check is that they return at all.
TEST(MainWindowFace, EveryCallIsHarmlessWithoutAWindow) {
    // An App left over from another test in the same process would make the checks below
    // meaningless, so the test stops here if there is one.
    ASSERT_EQ(App::instance(), nullptr);
    EXPECT_EQ(MainWindow::Face(), nullptr);
    EXPECT_EQ(MainWindow::Widget(), nullptr);
    EXPECT_EQ(MainWindow::Get<WinMain_RigPorts>(), nullptr);
    EXPECT_EQ(MainWindow::Get<WinMain_Online>(), nullptr);
    EXPECT_EQ(MainWindow::TrxQRG(), 0);
    EXPECT_FALSE(MainWindow::Mark(QStringLiteral("LogSpeakcallcheckresults")));
    // An empty optional means "not known", which is a different answer from a known false.
    EXPECT_FALSE(MainWindow::NetworkAvailable().has_value());
    MainWindow::CallFieldLeft();
    MainWindow::CheckIfNew();
    MainWindow::SetColours();
    MainWindow::TRXWrite(QByteArrayLiteral("FA;"));
    MainWindow::SetReceiveQRGSource([] { return QStringLiteral("14070.0"); });
    // Needs no window at all: the leading blanks and the unit are dropped and the number between
    // them is returned.
    EXPECT_EQ(MainWindow::ValueOf(QStringLiteral("  14074.5 kHz")), 14074.5);
}

TEST_F(WinMainTest, TheFaceIsTheWindowAndItsCallsReachIt) {
    app->AdoptMainWindow(w.get());
    EXPECT_EQ(MainWindow::Face(), &MainWindowKit::Face(window()));
    EXPECT_EQ(MainWindow::Widget(), &window());
    EXPECT_EQ(MainWindow::Get<WinMain_RigPorts>(), &winmain::RigPorts(window()));

    // Written straight into the window's own rig ports and read back through the face, which shows
    // that both use one object and not a copy.
    winmain::RigPorts(window()).TrxQRG = 14074;
    EXPECT_EQ(MainWindow::TrxQRG(), 14074);
    EXPECT_EQ(MainWindow::NetworkAvailable(), std::optional<bool>(true));
    // Null takes the state back from "available" to "not known", so the optional becomes empty and
    // not false.
    MainWindowKit::SetNetworkAvailable(window(), nullptr);
    EXPECT_FALSE(MainWindow::NetworkAvailable().has_value());
    MainWindow::SetReceiveQRGSource([] { return QStringLiteral("14070.0"); });
    // A reference to the window's own slot, not a copy: the reset to nullptr further down is seen
    // through it without fetching it again.
    const std::function<QString()>& source = winmain::ReceiveQRGSource(window());
    ASSERT_TRUE(source);
    EXPECT_EQ(source(), "14070.0");
    MainWindow::SetReceiveQRGSource(nullptr);
    EXPECT_FALSE(source);

    // The call analysis runs on the window behind the face as on the operator's Tab.
    QLineEdit* call = control<QLineEdit>("EditCall");
    call->setText("dl1abc");
    // Leaving the call field writes the call back in capitals, so "dl1abc" becomes "DL1ABC" in the
    // control itself.
    MainWindow::CallFieldLeft(*MainWindow::Face());
    EXPECT_EQ(call->text(), "DL1ABC");
    MainWindow::ClearForm(*MainWindow::Face());
    EXPECT_TRUE(call->text().isEmpty());
    // The App must not keep a pointer to the window beyond this test.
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
    // The one reader in this test that answers yes: without a window the first transceiver counts
    // as the active one.
    EXPECT_TRUE(MainWindow::Trx1Active());
    MainWindow::SetTrxPollInterval(1, 500);
    MainWindow::StopTransceiver(2);
    EXPECT_FALSE(MainWindow::KeyTrx1Line(true, true));
    EXPECT_FALSE(MainWindow::RouterConnected());
    // False tells the caller that the bytes were not sent.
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
    // Pairs each field with the object name of its control, so that a verb is checked against the
    // control itself and not only against its own reading counterpart.
    const std::pair<F, const char*> fields[] = {
        {F::Call, "EditCall"},       {F::Name, "EditName"},   {F::QTH, "EditQTH"},
        {F::State, "EditState"},     {F::CQ, "EditCQ"},       {F::ITU, "EditITU"},
        {F::Locator, "EditLocator"}, {F::Iota, "EditIota"},   {F::Manager, "EditManager"},
        {F::Note, "EditNote"},       {F::RSTTX, "EditRSTTX"}, {F::RSTRX, "EditRSTRX"},
        {F::Mode, "EditMode"},       {F::QRG, "EditQRG"}};
    for (const auto& [field, name] : fields) {
        const QLineEdit* edit = control<QLineEdit>(name);
        ASSERT_TRUE(edit) << name;
        // The text carries the field's number, so a field numbered 3 gets "V3". Text that landed
        // in a neighbouring control could not pass for the right one. The values stay in the form
        // and are what the clearing below works on.
        const QString text = QStringLiteral("V%1").arg(int(field));
        MainWindow::SetFieldText(field, text);
        EXPECT_EQ(edit->text(), text) << int(field);
        EXPECT_EQ(MainWindow::FieldText(field), text) << int(field);
    }
    EXPECT_EQ(MainWindow::State(), winmain::State(window()));

    // The confirmation windows' clear: the station's fields, hints and context lists, nothing else.
    QStringList& contextIOTA = winmain::ContextIOTA(window());
    // Both lists are references into the window, so they show the clearing without being fetched
    // again.
    QStringList& contextManager = winmain::ContextManager(window());
    QLabel* manager = control<QLabel>("StaticManager");
    QLabel* county = control<QLabel>("StaticCounty2");
    contextIOTA = {QStringLiteral("EU-005")};
    contextManager = {QStringLiteral("DL1ABC")};
    manager->setText(QStringLiteral("via DL1ABC"));
    county->setText(QStringLiteral("NY,Kings"));
    MainWindow::EmptyQSOForm();
    for (const F field : {F::Call, F::Name, F::QTH, F::State, F::CQ, F::ITU, F::Locator, F::Iota, F::Manager, F::Note})
        EXPECT_TRUE(MainWindow::FieldText(field).isEmpty()) << int(field);
    // Report, mode and frequency belong to the contact and not to the station, so they must still
    // hold the texts written by the loop above.
    for (const F field : {F::RSTTX, F::RSTRX, F::Mode, F::QRG})
        EXPECT_FALSE(MainWindow::FieldText(field).isEmpty()) << int(field);
    EXPECT_TRUE(contextIOTA.isEmpty());
    EXPECT_TRUE(contextManager.isEmpty());
    EXPECT_TRUE(manager->text().isEmpty());
    EXPECT_TRUE(county->text().isEmpty());

    // The mode menus: the form's menu as given, the log filter with "All" first and chosen.
    MainWindow::SetModeMenus({QStringLiteral("CW"), QStringLiteral("FT8")});
    EXPECT_EQ(MainWindow::ModeMenu(), QStringList({QStringLiteral("CW"), QStringLiteral("FT8")}));
    const QComboBox* filter = control<QComboBox>("PopLogMode");
    // Two modes plus the leading "All" make three entries, while the form's own menu gets no
    // "All". The count is asserted before the entries are read by position.
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemText(0), "All");
    EXPECT_EQ(filter->currentIndex(), 0);
    app->AdoptMainWindow(nullptr);
}
