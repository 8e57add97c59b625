// The QSO form's other fields on the real window: frequency, mode and reports; QSL letters,
// manager and power; locator and IOTA letters; state and county; satellite; the drawer panes.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/ui/FormControls.h"
#include "common/ui/InputMask.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/search/WinStates.h"
#include "logbook/cluster/WinBandMap.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

const QString kNormal = QColor(207, 213, 255).name();
const QString kRed = QColor(255, 102, 102).name();

template <class Pane> void select(Pane* pane, int from, int to) {
    QTextCursor c(pane->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    pane->setTextCursor(c);
}

} // namespace

// Post QSO mode: digits typed at the start of the full date field replace the date's digits, the
// dashes stepped over; the time field is typed over the same way.
TEST_F(WinMainEntryTest, DigitsTypedOverAFullDateReplaceItsDigits) {
    showActive();
    w->PopupDate->setCurrentIndex(0);
    ASSERT_FALSE(fieldMask(w->EditDate).isEmpty());
    w->EditDate->setText("12-03-2024");
    ASSERT_EQ(w->EditDate->text().size(), w->EditDate->maxLength());
    w->EditDate->setFocus();
    w->EditDate->setCursorPosition(0);
    QTest::keyClicks(w->EditDate, "0702");
    EXPECT_EQ(w->EditDate->text(), "07-02-2024");
    EXPECT_EQ(w->EditDate->cursorPosition(), 5);
    // A full field with the cursor at its end takes nothing more.
    w->EditDate->end(false);
    QTest::keyClicks(w->EditDate, "9");
    EXPECT_EQ(w->EditDate->text(), "07-02-2024");
}

TEST_F(WinMainEntryTest, ModeShortcutsSetReportsMasksAndWindows) {
    showActive();
    WinCW::Open();
    showActive();
    w->EditMode->setText("CW");
    w->EditMode->setFocus();
    QTest::keyClick(w->EditMode, Qt::Key_S);
    EXPECT_EQ(w->EditMode->text(), "SSB");
    EXPECT_EQ(w->EditRSTTX->text(), "59");
    EXPECT_EQ(w->EditRSTRX->text(), "59");
    EXPECT_EQ(fieldMask(w->EditRSTTX), "##&##");
    EXPECT_FALSE(WinCW::instance().isVisible());
    EXPECT_TRUE(w->EditRSTTX->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->EditRSTTX->selectedText() == "9"; }, 1000));

    // Keys that are no shortcut change nothing.
    w->EditMode->setFocus();
    for (Qt::Key k : {Qt::Key_X, Qt::Key_5, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Shift, Qt::Key_F9})
        QTest::keyClick(w->EditMode, k);
    EXPECT_EQ(w->EditMode->text(), "SSB");

    // Weak-signal modes keep the reports and take five free characters.
    w->EditRSTTX->setText("-12");
    w->EditMode->setText("JT65");
    EXPECT_EQ(w->EditRSTTX->text(), "-12");
    EXPECT_EQ(fieldMask(w->EditRSTTX), "&&&&&");

    // The pop-up fills the field, shows the hidden CW window and keeps no selection.
    w->PopupMode->setCurrentIndex(w->PopupMode->findText("CW"));
    EXPECT_EQ(w->EditMode->text(), "CW");
    EXPECT_EQ(w->EditRSTTX->text(), "599");
    EXPECT_EQ(fieldMask(w->EditRSTTX), "###&##");
    EXPECT_EQ(w->PopupMode->currentIndex(), -1);
    EXPECT_TRUE(WinCW::instance().isVisible());

    // A mode written by the digital-mode window changes neither reports nor windows.
    askedCalls().clear();
    w->ModeChangeFromExtern = true;
    w->EditMode->setText("PSK31");
    EXPECT_EQ(w->EditRSTTX->text(), "599");
    EXPECT_FALSE(w->ModeChangeFromExtern);
    EXPECT_TRUE(WinCW::instance().isVisible()); // a mode of the form's own would hide it outside CW
    WinCW::reset();
}

TEST_F(WinMainEntryTest, ReportsColourByTheModeAtTheMomentOfTyping) {
    w->EditMode->setText("CW");
    w->EditRSTTX->setText("590");
    EXPECT_EQ(bg(w->EditRSTTX), kRed);
    w->EditRSTTX->setText("579");
    EXPECT_EQ(bg(w->EditRSTTX), kNormal);
}

TEST_F(WinMainEntryTest, FrequencyFieldFiltersKeysColoursAndMovesTheBandMap) {
    // The band map reads the form through the application's main window.
    struct Adopted {
        App& a;
        ~Adopted() { a.AdoptMainWindow(nullptr); }
    } adopted{*app};
    app->AdoptMainWindow(w.get());
    showActive();
    w->EditQRG->clear();
    EXPECT_EQ(bg(w->EditQRG), kRed);
    // The field makes no band map; one made later starts on the field's band.
    w->EditQRG->setText("7025");
    EXPECT_FALSE(WinBandMap::Exists());
    WinBandMap& map = WinBandMap::Get();
    EXPECT_EQ(map.active_xBand, 3);
    w->EditQRG->clear();
    w->EditQRG->setFocus();
    QTest::keyClicks(w->EditQRG, "14a0-2,5");
    EXPECT_EQ(w->EditQRG->text(), "14025");
    EXPECT_EQ(bg(w->EditQRG), kNormal);
    // Typing 14025: the (hidden) band map follows to 20 m, with the mark once it shows.
    EXPECT_EQ(map.active_xBand, 5);
    EXPECT_EQ(map.CanMap->scale.band, 5);
    map.show();
    QTest::keyClick(w->EditQRG, Qt::Key_Backspace);
    QTest::keyClick(w->EditQRG, Qt::Key_6);
    EXPECT_TRUE(map.CanMap->hasMarker);
    EXPECT_EQ(map.CanMap->marker.y, 26 * 3 + 10);
    // Just above the band's edge: in band for the colour (whole kHz), outside for the band map.
    w->EditQRG->setText("14350.4");
    EXPECT_EQ(bg(w->EditQRG), kNormal);
    EXPECT_EQ(map.CanMap->marker.y, 26 * 3 + 10);
    // The field has no length limit: a number beyond every whole-number type is simply out of band.
    w->EditQRG->setText(QString(40, QLatin1Char('9')));
    EXPECT_EQ(bg(w->EditQRG), kRed);
    // While a logged QSO is edited the band map stays.
    w->QSOedit = true;
    w->EditQRG->setText("7025");
    EXPECT_EQ(map.active_xBand, 5);
    w->QSOedit = false;
}

TEST_F(WinMainEntryTest, QslLettersTakeOneLetterAndMoveOn) {
    showActive();
    w->EditQSL->setFocus();
    QTest::keyClick(w->EditQSL, Qt::Key_R);
    EXPECT_EQ(w->EditQSL->text(), "R");
    EXPECT_TRUE(w->EditLW->hasFocus());
    QTest::keyClick(w->EditLW, Qt::Key_B);
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(w->EditLW->text(), "W");
    EXPECT_TRUE(w->EditLW->hasFocus());
    QTest::keyClick(w->EditLW, Qt::Key_Backspace);
    EXPECT_EQ(notes->beeps, 2);
    EXPECT_EQ(w->EditLW->text(), "W");
    w->EditeQSL->setFocus();
    QTest::keyClick(w->EditeQSL, Qt::Key_N);
    EXPECT_EQ(w->EditeQSL->text(), "N");
    EXPECT_TRUE(w->EditCQ->hasFocus());

    int saved = 0;
    QObject::connect(w->PushSaveQSO, &QPushButton::clicked, [&] { ++saved; });
    w->EditQSL->setFocus();
    QTest::keyClick(w->EditQSL, Qt::Key_Return);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(theApp().ActiveField, w->EditQSL);
}

TEST_F(WinMainEntryTest, PowerBoxKeepsTheFocusWhileInvalid) {
    showActive();
    w->ComboPower->setFocus();
    w->ComboPower->setEditText("abc");
    w->EditName->setFocus();
    EXPECT_EQ(notes->beeps, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ComboPower->hasFocus(); }, 1000));
    w->ComboPower->setEditText("100");
    w->EditName->setFocus();
    EXPECT_EQ(notes->beeps, 1);
    QTest::qWait(20);
    EXPECT_TRUE(w->EditName->hasFocus());

    // Opening the box's own list, or the window losing activation, does not leave the box.
    w->ComboPower->setFocus();
    w->ComboPower->setEditText("abc");
    w->ComboPower->showPopup();
    QTest::qWait(20);
    w->ComboPower->hidePopup();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(20);
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(w->ComboPower->currentText(), "abc");
}

TEST_F(WinMainEntryTest, LocatorShowsItsDistanceAndItsSquaresStatusOnTheBand) {
    makeLog();
    logQSO("W1AW", "2m", "SSB", "R", "W", "loc:FN31PR");
    logQSO("W1XX", "2m", "CW", "W", "X", "loc:FN31AB");
    logQSO("K1ZZ", "2m", "FM", "W", "W", "sat:AO-51");
    w->setMark("LogSpeakcallcheckresults", true);
    w->EditQRG->setText("144300");

    w->EditLocator->setText("FN3");
    EXPECT_EQ(bg(w->EditLocator), kRed);
    EXPECT_EQ(w->hdg2station, -1);
    w->EditLocator->setText("FN31");
    int heading = 0;
    EXPECT_EQ(w->StaticQSODistance->text(),
              w->DistanceLine("FN31LL", QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC), &heading));
    EXPECT_EQ(w->hdg2station, heading);
    EXPECT_EQ(w->hdg, heading);
    EXPECT_EQ(w->StaticLocCfm->text(), "X");
    EXPECT_TRUE(speech.said.isEmpty());
    w->EditLocator->setText("FN31P");
    EXPECT_EQ(bg(w->EditLocator), kRed);
    EXPECT_EQ(w->StaticQSODistance->text(), "");
    EXPECT_EQ(w->StaticLocCfm->text(), "");

    w->EditLocator->setText("FN42AA");
    EXPECT_EQ(w->StaticLocCfm->text(), "");
    EXPECT_EQ(speech.said, QStringList{", Locator never worked on this band. "});
    // On 20 m no status is looked for and nothing is said.
    speech.said.clear();
    w->EditQRG->setText("14025");
    w->EditLocator->setText("FN31PR");
    EXPECT_EQ(w->StaticLocCfm->text(), "");
    EXPECT_TRUE(speech.said.isEmpty());
    EXPECT_FALSE(w->StaticQSODistance->text().isEmpty());
    // A satellite: only satellite QSOs count, on any band.
    w->PopSatName->setCurrentIndex(1);
    w->EditLocator->setText("FN31");
    EXPECT_EQ(w->StaticLocCfm->text(), "");
    logQSO("K1YY", "70cm", "FM", "W", "W", "sat:AO-51");
    w->EditLocator->clear();
    EXPECT_EQ(w->hdg2station, -1);
    w->PopSatName->setCurrentIndex(0);
}

TEST_F(WinMainEntryTest, IotaShowsItsStatusAtSixCharacters) {
    makeLog();
    logQSO("EA8AA", "20m", "CW", "R", "W", "iota:AF-004");
    logQSO("EA8BB", "40m", "SSB", "W", "X", "iota:AF-004");
    logQSO("G4AA", "20m", "CW", "W", "W", "iota:EU-005");
    w->setMark("LogSpeakcallcheckresults", true);
    w->EditIota->setText("AF-004");
    EXPECT_EQ(w->StaticIotaCfm->text(), "X");
    EXPECT_TRUE(speech.said.isEmpty());
    w->EditIota->setText("EU-005");
    EXPECT_EQ(w->StaticIotaCfm->text(), "W");
    EXPECT_EQ(speech.said, QStringList{", Iota not confirmed yet. "});
    w->EditIota->setText("EU-00");
    EXPECT_EQ(w->StaticIotaCfm->text(), "");
    EXPECT_EQ(speech.said.size(), 1);
    // The label's single reference goes into the field on a click; "Select" offers its menu only.
    w->StaticIota->setText("EU-005 (3)");
    w->StaticIota_MouseDown();
    EXPECT_EQ(w->EditIota->text(), "EU-005");
    QMenu menu;
    EXPECT_FALSE(w->StaticIota_ConstructContextualMenu(&menu));
    w->StaticIota->setText("Select");
    w->ContextIOTA = {"EU-047 (5)", "EU-042 (2)"};
    w->StaticIota_MouseDown();
    EXPECT_EQ(w->EditIota->text(), "EU-005");
    EXPECT_TRUE(w->StaticIota_ConstructContextualMenu(&menu));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[1]->text(), "EU-042 (2)");
}

TEST_F(WinMainEntryTest, StateOffersTheCountiesOfUsEntities) {
    QDir().mkpath(xdg.dataFolder());
    {
        SQLite::Database db((xdg.dataFolder() + "/IOTA.rsd").toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table counties (state varchar, county varchar)");
        db.exec("insert into counties values ('MA','Suffolk'),('MA','Middlesex'),('ME','York')");
    }
    // The US states list open (without a log: only its message, no marks).
    WinStates& states = WinStates::instance();
    ASSERT_TRUE(theApp().WinStatesIsOpen);
    notes->clear();
    auto selected = [&states] {
        QStringList codes;
        for (int r = 0; r < states.RowCount(); ++r)
            if (states.ListCQ->topLevelItem(r)->isSelected()) codes << WinStates::StateCode(states.Row(r));
        return codes;
    };
    w->CntrySet = DXCC::GetDXCC("K1ABC", QDate(2024, 6, 1));
    ASSERT_EQ(w->CntrySet.ADIF, 291);

    w->EditState->setText("m");
    EXPECT_EQ(selected(), (QStringList{"ME", "MA", "MD", "MS", "MT", "MI", "MN", "MO"}));
    EXPECT_EQ(w->StaticCounty2->text(), "");
    EXPECT_FALSE(w->ShowCounties);
    w->EditState->setText("ma");
    EXPECT_EQ(selected(), QStringList{"MA"});
    EXPECT_EQ(w->ContextCounty, (QStringList{"Middlesex", "Suffolk"}));
    EXPECT_FALSE(w->StaticCounty1->isHidden());
    EXPECT_EQ(w->StaticCounty2->text(), "Select County");
    EXPECT_EQ(fg(w->StaticCounty2), QColor(240, 0, 0).name());
    EXPECT_TRUE(w->ShowCounties);
    w->StaticCounty2_ContextualMenuAction("Middlesex");
    EXPECT_EQ(w->StaticCounty2->text(), "MA,Middlesex");
    EXPECT_EQ(fg(w->StaticCounty2), QColor(16, 16, 255).name());

    // Hawaii offers counties but leaves the award list alone; other countries empty the choice.
    w->CntrySet = DXCC::GetDXCC("KH6ABC", QDate(2024, 6, 1));
    ASSERT_EQ(w->CntrySet.ADIF, 110);
    w->EditState->setText("me");
    EXPECT_EQ(w->ContextCounty, QStringList{"York"});
    EXPECT_EQ(selected(), QStringList{"MA"});
    w->CntrySet = DXCC::GetDXCC("DL1ABC", QDate(2024, 6, 1));
    w->EditState->setText("ma");
    EXPECT_TRUE(w->ContextCounty.isEmpty());
    EXPECT_EQ(w->StaticCounty2->text(), "Select County");

    // No counties for an empty state, nor without the file.
    w->CntrySet = DXCC::GetDXCC("K1ABC", QDate(2024, 6, 1));
    w->EditState->clear();
    EXPECT_TRUE(w->StaticCounty1->isHidden());
    EXPECT_EQ(w->StaticCounty2->text(), "");
    EXPECT_FALSE(w->ShowCounties);
    QFile::remove(xdg.dataFolder() + "/IOTA.rsd");
    w->EditState->setText("MA");
    EXPECT_TRUE(w->ContextCounty.isEmpty());
    EXPECT_TRUE(notes->messages.isEmpty());
    states.close();
    EXPECT_FALSE(theApp().WinStatesIsOpen);
}

TEST_F(WinMainEntryTest, SatelliteModeAndBandShowOnlyWithASatellite) {
    EXPECT_EQ(w->PopSatName->currentIndex(), 0);
    EXPECT_TRUE(w->PopSatMode->isHidden());
    EXPECT_TRUE(w->StaticTextNIL[16]->isHidden());
    w->PopSatName->setCurrentIndex(1);
    EXPECT_FALSE(w->PopSatMode->isHidden());
    EXPECT_FALSE(w->StaticTextNIL[17]->isHidden());
    EXPECT_EQ(w->PopSatMode->currentIndex(), -1);
    const int ao51 = w->PopSatName->findText("AO-51", Qt::MatchStartsWith);
    w->PopSatName->setCurrentIndex(ao51);
    w->PopSatMode->setCurrentIndex(2);
    w->PopSatRxBand->setCurrentIndex(11);
    w->PopSatName->setCurrentIndex(ao51 + 1);
    EXPECT_EQ(w->PopSatMode->currentIndex(), 2);
    w->PopSatName->setCurrentIndex(0);
    EXPECT_TRUE(w->PopSatRxBand->isHidden());
    w->PopSatName->setCurrentIndex(ao51);
    EXPECT_EQ(w->PopSatMode->currentIndex(), -1);
    EXPECT_EQ(w->PopSatRxBand->currentIndex(), -1);
}

TEST_F(WinMainEntryTest, SpotPaneLinesFillTheFormAndTuneFromTheSelectedFrequency) {
    // With a log, whose earlier-QSO list empties the IOTA field during the call check.
    makeLog();
    logQSO("DL1ABC", "20m", "CW");
    // The tuning goes to the transceivers of the application's main window.
    struct Adopted {
        App& a;
        ~Adopted() { a.AdoptMainWindow(nullptr); }
    } adopted{*app};
    app->AdoptMainWindow(w.get());
    showActive();
    theApp().ClusterTextColour = QColor(1, 2, 3);
    w->AddText("\nDL1ABC.   ", QColor(0, 0, 0));
    w->AddText("  14025.3", QColor(200, 0, 0));
    w->AddText("  CW   ", QColor(0, 0, 0));
    w->AddText(" EU-005", QColor(0, 0, 0));
    w->AddText(" 1234z", QColor(0, 0, 0));
    const QTextBlock line = w->TextDX->document()->lastBlock();
    ASSERT_EQ(line.text(), "DL1ABC.     14025.3  CW    EU-005 1234z");
    // Colour 0 is the cluster text colour; another colour only its own characters.
    QTextCursor c(w->TextDX->document());
    c.setPosition(line.position() + 1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(1, 2, 3));
    c.setPosition(line.position() + 14);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(200, 0, 0));

    w->BevelTRX1->setChecked(true);
    TRCVR::TRXType = 2;
    const int at = line.position() + int(line.text().indexOf("14025.3"));
    select(w->TextDX, at, at + 7);
    EXPECT_EQ(entryCalls("TRCVR."), QStringList{"TRCVR.SetModeOn 1 CW"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->EditCall->text() == "DL1ABC"; }, 2000));
    EXPECT_EQ(entryCalls("TRCVR."), (QStringList{"TRCVR.SetModeOn 1 CW", "TRCVR.SetVFOAOn 1 14025.3"}));
    EXPECT_EQ(w->EditQRG->text(), "14025.3"); // the line's own frequency, as it is written
    EXPECT_EQ(w->EditMode->text(), "CW");
    EXPECT_EQ(w->EditIota->text(), "EU-005");
    EXPECT_EQ(w->StaticCall->text(), "DL1ABC"); // the call check ran
    EXPECT_TRUE(w->EditNote->hasFocus());

    // A phone spot on 40 m selected by its call: no tuning; by its frequency: LSB.
    w->AddText("\nEA8XX      7150.0  Phone        1240z", QColor(0, 0, 0));
    const QTextBlock phone = w->TextDX->document()->lastBlock();
    askedCalls().clear();
    select(w->TextDX, phone.position(), phone.position() + 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->EditCall->text() == "EA8XX"; }, 2000));
    EXPECT_TRUE(entryCalls("TRCVR.").isEmpty());
    EXPECT_EQ(w->EditMode->text(), "SSB");
    EXPECT_EQ(w->EditIota->text(), "");
    const int f = phone.position() + int(phone.text().indexOf("7150.0"));
    w->EditCall->clear();
    select(w->TextDX, f, f + 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->EditCall->text() == "EA8XX"; }, 2000));
    EXPECT_EQ(entryCalls("TRCVR.").first(), "TRCVR.SetModeOn 1 LSB");

    // A PSK spot ends as PSK31 in the form; the rig is told "PSK". Too short a selection: nothing.
    w->AddText("\nG4ABC     14070.0   PSK        1250z", QColor(0, 0, 0));
    const QTextBlock psk = w->TextDX->document()->lastBlock();
    askedCalls().clear();
    const int g = psk.position() + int(psk.text().indexOf("14070.0"));
    select(w->TextDX, g, g + 2);
    QTest::qWait(150);
    EXPECT_TRUE(entryCalls("TRCVR.").isEmpty());
    select(w->TextDX, g, g + 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->EditCall->text() == "G4ABC"; }, 2000));
    EXPECT_EQ(entryCalls("TRCVR.").first(), "TRCVR.SetModeOn 1 PSK");
    EXPECT_EQ(w->EditMode->text(), "PSK31");
    TRCVR::TRXType = 0;
}

TEST_F(WinMainEntryTest, DigitalPaneSelectionBecomesTheCallWhileInFront) {
    w->TextRTTY->setPlainText("cq cq de dl1abc dl1abc k\nea8\nxyz");
    select(w->TextRTTY, 9, 15);
    EXPECT_EQ(w->EditCall->text(), ""); // the spot pane is in front
    w->BevelRTTY_Action();
    EXPECT_EQ(w->BevelRTTY->text(), "DX");
    EXPECT_FALSE(w->TextRTTY->isHidden());
    select(w->TextRTTY, 0, 0);
    select(w->TextRTTY, 9, 15);
    EXPECT_EQ(w->EditCall->text(), "DL1ABC");
    EXPECT_EQ(w->StaticCall->text(), "DL1ABC");
    // Across a line break: the break is dropped.
    select(w->TextRTTY, 25, 32);
    EXPECT_EQ(w->EditCall->text(), "EA8XYZ");
    select(w->TextRTTY, 0, 2);
    EXPECT_EQ(w->EditCall->text(), "EA8XYZ");
    w->BevelRTTY_Action();
    EXPECT_EQ(w->BevelRTTY->text(), "Digi");
    EXPECT_TRUE(w->TextRTTY->isHidden());
}

TEST_F(WinMainEntryTest, ManagerLabelOffersItsChoicesInAMenuThatDoesNotWait) {
    showActive();
    auto* label = qobject_cast<FormLabel*>(w->StaticManager);
    ASSERT_NE(label, nullptr);
    // A single manager: a click takes its call; no menu.
    w->StaticManager->setText("EA5ZZ (3)");
    w->StaticManager_MouseDown();
    EXPECT_EQ(w->EditManager->text(), "EA5ZZ");
    emit label->contextMenuRequested(2, 2);
    EXPECT_EQ(label->findChild<QMenu*>(), nullptr);
    // Several: "Select" lists them in order; a choice turns the label blue and keeps "Select".
    w->StaticManager->setText("Select");
    w->ContextManager = {"M0AAA (5)", "W3HNK (2)", "F5XX (1)"};
    w->StaticManager_MouseDown();
    EXPECT_EQ(w->EditManager->text(), "EA5ZZ");
    emit label->contextMenuRequested(2, 2);
    auto* menu = label->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "M0AAA (5)");
    menu->actions()[1]->trigger();
    EXPECT_EQ(w->EditManager->text(), "W3HNK");
    EXPECT_EQ(w->StaticManager->text(), "Select");
    EXPECT_EQ(fg(w->StaticManager), QColor(16, 16, 255).name());
    menu->close();
}

TEST_F(WinMainEntryTest, AutomaticLookupsOfTheCallCheck) {
    w->networkAvailable = [] { return true; };
    w->setMark("MapsAutoStationGoogleMaps", true);
    w->setMark("QSOMenu_AutoQTHcomLookup", true);
    // A valid four-character locator goes to the map as typed; no look-up is asked for it.
    w->EditCall->setText("DL1ABC/P");
    w->EditLocator->setText("JO62");
    launches.clear();
    w->EditCallLostFocus();
    EXPECT_FALSE(launches.launches.isEmpty());
    EXPECT_TRUE(entryCalls("QRZ.GetStationData").isEmpty());
    EXPECT_FALSE(w->StnGMKeepFocus);
    // Without HamQTH log-in data nothing is asked; with it, the look-up call, its window opened
    // without the keyboard (the operator types on in the form).
    EXPECT_TRUE(entryCalls("HamQTH").isEmpty());
    HamQTH::UserName = "me";
    HamQTH::Password = "pw";
    QRZ::UserName = "me";
    QRZ::Password = "pw";
    w->EditLocator->setText("JO6");
    w->EditCallLostFocus();
    EXPECT_EQ(entryCalls("QRZ.GetStationData"), QStringList{"QRZ.GetStationData DL1ABC/P"});
    EXPECT_EQ(entryCalls("HamQTH.GetStationData"), QStringList{"HamQTH.GetStationData DL1ABC"});
    EXPECT_EQ(entryCalls("show:WinHTML").size(), 1);
    EXPECT_FALSE(w->QRZInfoKeepFocus);
    EXPECT_TRUE(theApp().WinHtmlIsOpen);
    // The station's map goes to the browser (the setting's default): its window is not opened to
    // stay empty.
    EXPECT_FALSE(theApp().WinGMLocatorViewIsOpen);
    EXPECT_TRUE(entryCalls("show:WinGMLocatorView").isEmpty());
    // With the map in its window, the next check opens that; each check shows the look-up window
    // again (into sight, as asked), open or not.
    theApp().GMViewWhere = 1;
    w->EditCallLostFocus();
    EXPECT_EQ(entryCalls("show:WinHTML").size(), 2);
    EXPECT_EQ(entryCalls("show:WinGMLocatorView").size(), 1);
    EXPECT_TRUE(theApp().WinGMLocatorViewIsOpen);
    theApp().GMViewWhere = 0;
    HamQTH::UserName.clear();
    HamQTH::Password.clear();
    QRZ::UserName.clear();
    QRZ::Password.clear();
    w->setMark("MapsAutoStationGoogleMaps", false);
    w->setMark("QSOMenu_AutoQTHcomLookup", false);
}
