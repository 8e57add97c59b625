// The QSO form's other fields: frequency, mode and reports; QSL letters, manager, power and name;
// locator and IOTA with their worked/confirmed letters; state and county; satellite.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/ui/FormControls.h"
#include "common/ui/InputMask.h"
#include "logbook/cluster/Talk.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/search/WinStates.h"

#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <climits>

using namespace entry;

// ---- Frequency, mode and reports ------------------------------------------------------------------

bool WinMain_Entry::EditQRG_KeyDown(const QString& key) {
    // Here, as in the other key handlers, true means the key is dealt with and must not reach the
    // field; false lets the field take it.
    if (w().CheckFKeys()) return true;
    const ushort code = key.at(0).unicode();
    for (ushort pass : {27, 13, 3, 9, 28, 29, 8, 127})
        if (code == pass) return false;
    // Only the ASCII digits and the point get through, so a comma is refused. A second point is
    // not stopped here.
    if ((code >= '0' && code <= '9') || code == '.') return false;
    return true;
}

void WinMain_Entry::EditQRG_TextChange() {
    const double v = ValueOf(EditQRG->text());
    // The field takes any number of digits; beyond an int's range it is out of every band anyway.
    const int kHz = int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
    // The check sees whole kHz, so 10104.7 is tested as 10104, while the band below comes from the
    // unclamped value with its decimals. A failed check only colours the field; the text stays.
    setBackground(EditQRG, CheckQRG(kHz) ? normalBackground() : kWarning);
    const int band = DXCC::QRGtoxBand(v);
    // A band map not made yet draws the field's band when it is made: none is made for this.
    WinBandMap* map = WinBandMap::IfOpen();
    if (map && band > 0 && !w().QSOedit) {
        // With the map already on this band only the transceiver's mark is drawn again; another
        // band needs the whole scale.
        if (map->active_xBand == band)
            map->DrawTRX();
        else
            map->DrawScale();
    }
}

bool WinMain_Entry::EditMode_KeyDown(const QString& key) {
    if (w().CheckFKeys()) return true;
    // One letter stands for a whole mode: "r" writes RTTY and moves the focus on to the sent
    // report.
    static const std::pair<char, const char*> shortcuts[] = {{'C', "CW"}, {'S', "SSB"}, {'R', "RTTY"},
                                                             {'A', "AM"}, {'F', "FM"},  {'P', "PSK31"}};
    const QString upper = key.toUpper();
    for (const auto& [letter, mode] : shortcuts)
        if (upper == QLatin1Char(letter)) {
            EditMode->setText(QLatin1String(mode));
            EditRSTTX->setFocus();
            return true;
        }
    // Other keys are swallowed, the backspace included, so in this field the keyboard sets a mode
    // by its letter and does not edit the text.
    const ushort code = key.at(0).unicode();
    return !(code == 13 || code == 3 || code == 9 || code == 27);
}

void WinMain_Entry::EditMode_TextChange() {
    // A mode flagged as coming from outside leaves the reports, the router and the CW and RTTY
    // windows as they are. The flag covers a single change, as the last line of the method clears
    // it on either path.
    if (!w().ModeChangeFromExtern) {
        const QString m = EditMode->text();
        if (isPhoneMode(m)) {
            // Text first, then the shorter mask, so "599" never meets a two-digit mask.
            for (QLineEdit* r : {EditRSTTX, EditRSTRX}) {
                r->setText(QStringLiteral("59"));
                setFieldMask(r, QStringLiteral("##&##"));
            }
        } else if (isWeakSignalMode(m)) {
            // Only the mask changes here: the report already in the field is not replaced by a
            // default, unlike in the other two branches.
            for (QLineEdit* r : {EditRSTTX, EditRSTRX})
                setFieldMask(r, QStringLiteral("&&&&&"));
        } else {
            for (QLineEdit* r : {EditRSTTX, EditRSTRX}) {
                // The mask left by a phone mode has room for two digits before its separator, so
                // it is taken off before "599" goes in. The new mask follows once the text fits
                // it.
                setFieldMask(r, QString());
                r->setText(QStringLiteral("599"));
                setFieldMask(r, QStringLiteral("###&##"));
            }
        }
        // The router hears of CW and of SSB, FM and AM only; a change to RTTY, for instance, sends
        // nothing. While a logged QSO is being edited, neither the router nor the operating
        // windows follow its mode.
        if (IPCRouter->isConnected() && !w().QSOedit) {
            if (m.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0)
                w().SendToRouter("InitCW,");
            else if (m.compare(QLatin1String("SSB"), Qt::CaseInsensitive) == 0 ||
                     m.compare(QLatin1String("FM"), Qt::CaseInsensitive) == 0 ||
                     m.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0)
                w().SendToRouter("InitPhone,");
        }
        if (WinCW* cw = WinCW::IfOpen(); cw && !w().QSOedit && theApp().WinCWisOpen)
            cw->Show(m.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0);
        if (theApp().WinRTTYisOpen && !w().QSOedit) WinRTTY::instance().RTTYInit();
    }
    w().ModeChangeFromExtern = false;
}

void WinMain_Entry::EditMode_LostFocus() {
    PopupMode->setCurrentIndex(-1);
}

void WinMain_Entry::PopupMode_Change() {
    const int row = PopupMode->currentIndex();
    // Setting the index back to -1 below is itself a change of the list; this test ends that
    // second run. The reset lets the same mode be picked twice in a row.
    if (row < 0) return;
    EditMode->setText(PopupMode->itemText(row));
    PopupMode->setCurrentIndex(-1);
}

void WinMain_Entry::EditRST_GotFocus(QLineEdit* field) {
    if (isWeakSignalMode(EditMode->text())) return;
    // Selects the second character alone, the strength digit: in "599" the middle 9, so that
    // typing 7 gives "579".
    field->setSelection(1, 1);
}

void WinMain_Entry::EditRST_TextChange(QLineEdit* field) {
    setBackground(field, CheckRST(field->text()) ? normalBackground() : kWarning);
}

// ---- QSL letters, manager, power, name ----------------------------------------------------------------

bool WinMain_Entry::EditQSLLetter_KeyDown(QLineEdit* field, const QString& key) {
    if (w().CheckFKeys()) return true;
    const ushort code = key.at(0).unicode();
    if (code == 27 || code == 13 || code == 3 || code == 9) return false;
    QString letters;
    QLineEdit* next = nullptr;
    // Each field has its own set of letters and its successor, which leads the operator from
    // EditQSL to EditLW, EditeQSL and then EditCQ.
    if (field == EditQSL)
        letters = QStringLiteral("WRSX-BN"), next = EditLW;
    else if (field == EditLW)
        letters = QStringLiteral("WSX-"), next = EditeQSL;
    else
        letters = QStringLiteral("WSRX-N"), next = EditCQ;
    const QString upper = key.toUpper();
    // The length is tested because contains() looks for a substring: a two-letter text such as
    // "RS" would otherwise be found in the first set.
    if (upper.size() == 1 && letters.contains(upper)) {
        field->setText(upper);
        next->setFocus();
    } else {
        Beep();
    }
    // An accepted letter was already written by setText, so it is reported as handled too; passed
    // on, it would be processed a second time.
    return true;
}

// Sends call and name together, as the call field's change does, so each message carries both
// current values whichever of the two was edited.
void WinMain_Entry::EditName_TextChange() {
    // An argument list, never a shell: a name is only ever a value.
    if (w().mark(QStringLiteral("cMSendData")))
        ExternalActions::RunScript(QStringLiteral("SetQsoDetails"), {EditCall->text(), EditName->text()});
}

// The manager and IOTA hints behave alike: a click takes the one hint shown, "Select" offers the
// choices in a menu, a choice is marked and taken.
namespace {

void takeHint(const QLabel* hint, QLineEdit* field) {
    const QString t = hint->text();
    // "Select" is a prompt and no value; it must not end up in the form.
    if (t.isEmpty() || t == QLatin1String("Select")) return;
    field->setText(firstWord(t));
}

bool offerHints(const QLabel* hint, const QStringList& choices, QMenu* menu) {
    if (hint->text() != QLatin1String("Select")) return false;
    for (const QString& m : choices)
        menu->addAction(m);
    return true;
}

void takeChosenHint(QLabel* hint, QLineEdit* field, const QString& item) {
    if (item.isEmpty()) return;
    // Only the colour shows that a choice was made. The label keeps the word "Select", which
    // offerHints tests for, so the menu can be opened again for another choice.
    setTextColour(hint, kChoiceMade);
    field->setText(firstWord(item));
}

} // namespace

void WinMain_Entry::StaticManager_MouseDown() {
    takeHint(StaticManager, EditManager);
}

bool WinMain_Entry::StaticManager_ConstructContextualMenu(QMenu* menu) {
    // The choices were filled by the call check in EditCallLostFocus, the most spotted first; they
    // are added in that order.
    return offerHints(StaticManager, w().ContextManager, menu);
}

void WinMain_Entry::StaticManager_ContextualMenuAction(const QString& item) {
    takeChosenHint(StaticManager, EditManager, item);
}

void WinMain_Entry::ComboPower_LostFocus() {
    if (CheckPower()) return;
    Beep();
    ComboPower->setFocus();
}

// ---- Locator and IOTA -----------------------------------------------------------------------------------

void WinMain_Entry::EditLocator_TextChange() {
    const QDateTime utc = UtcNow();
    const QString text = EditLocator->text();
    if (text.isEmpty()) {
        setBackground(EditLocator, normalBackground());
        StaticQSODistance->clear();
        StaticLocCfm->clear();
        // -1 marks that there is no heading to the station. The general heading in hdg keeps its
        // last value.
        w().hdg2station = -1;
        return;
    }
    // A four-character locator is completed to a point near the middle of its square: "JO62" is
    // calculated as "JO62LL".
    const QString loc = text.size() == 4 ? text + QStringLiteral("LL") : text;
    if (!Calculations::CheckLocatorIsValid(loc)) {
        setBackground(EditLocator, kWarning);
        StaticQSODistance->clear();
        StaticLocCfm->clear();
        w().hdg2station = -1;
        return;
    }
    setBackground(EditLocator, normalBackground());
    int heading = 0;
    StaticQSODistance->setText(DistanceLine(loc, utc, &heading));
    // The station's heading replaces the one that ShowCallAnalysis set for the country;
    // hdg2country still holds the latter.
    w().hdg = heading;
    w().hdg2station = heading;
    CanDir->update();

    const QString band = DXCC::QRGtomBand(ValueOf(EditQRG->text()));
    const QString square = text.left(4);
    const bool vhf = band == QLatin1String("10m") || band == QLatin1String("6m") ||
                     band == QLatin1String("2m") || band == QLatin1String("70cm");
    // Row 0 of the list means no satellite, and -1 no selection, so only rows from 1 on count.
    const bool satellite = PopSatName->currentIndex() > 0;
    QString letter;
    // The square as a bound prefix pattern; its own "%" and "_" cannot widen the match.
    QString pattern = square;
    // The backslash has to be escaped first; done later, it would double the backslashes just put
    // before "%" and "_".
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    pattern += QLatin1Char('%');
    // A chosen satellite goes before the band: its squares are looked up without regard to the
    // frequency. On other bands without a satellite no look-up runs and the letter stays empty.
    if (vhf && !satellite)
        letter = DBModul::LocatorOnBandStatus(pattern, band);
    else if (satellite)
        letter = DBModul::LocatorBySatelliteStatus(pattern);
    StaticLocCfm->setText(letter);
    // The band test is repeated because an empty letter means "never worked" only where a look-up
    // took place.
    if (w().mark(QStringLiteral("LogSpeakcallcheckresults")) && (vhf || satellite)) {
        if (letter.isEmpty())
            Talk::Announce(QString(), QStringLiteral("Locator never worked on this band. "));
        else if (letter == QLatin1String("W"))
            Talk::Announce(QString(), QStringLiteral("Locator not confirmed yet on this band. "));
    }
}

void WinMain_Entry::EditIota_TextChange() {
    const QString text = EditIota->text();
    QString letter;
    // A full reference such as "EU-005" has six characters. While it is shorter there is no query
    // and no speech, and the label is emptied.
    if (text.size() == 6) {
        letter = DBModul::IotaStatus(text);
        if (w().mark(QStringLiteral("LogSpeakcallcheckresults"))) {
            if (letter.isEmpty())
                Talk::Announce(QString(), QStringLiteral("Iota never worked. "));
            else if (letter == QLatin1String("W"))
                Talk::Announce(QString(), QStringLiteral("Iota not confirmed yet. "));
        }
    }
    StaticIotaCfm->setText(letter);
}

void WinMain_Entry::StaticIota_MouseDown() {
    takeHint(StaticIota, EditIota);
}

bool WinMain_Entry::StaticIota_ConstructContextualMenu(QMenu* menu) {
    return offerHints(StaticIota, w().ContextIOTA, menu);
}

void WinMain_Entry::StaticIota_ContextualMenuAction(const QString& item) {
    takeChosenHint(StaticIota, EditIota, item);
}

// ---- State and county ---------------------------------------------------------------------------------

void WinMain_Entry::EditState_TextChange() {
    const int adif = w().CntrySet.ADIF;
    if (theApp().WinStatesIsOpen && adif == 291) {
        // The leading comma and blank tie the match to a state written after a comma: "ca" looks
        // for ", CA" and does not hit the same letters inside a name.
        const QString key = QStringLiteral(", ") + EditState->text().trimmed().toUpper();
        for (int row = 0; row < WinStates::instance().RowCount(); ++row) {
            WinStates::instance().SetRowSelected(row, false);
            if (WinStates::instance().Row(row).contains(key, Qt::CaseInsensitive)) {
                WinStates::instance().SetRowSelected(row, true);
                // With several matching rows all stay selected, and the last one decides where the
                // list is scrolled to.
                WinStates::instance().SetTopRow(row);
            }
        }
    }
    // The same three country numbers are tested in ShowCallAnalysis; a change to the set has to be
    // made in both places.
    if (adif == 291 || adif == 110 || adif == 6)
        ShowCountyContextualMenu();
    else
        w().ContextCounty.clear();
}

void WinMain_Entry::ShowCountyContextualMenu() {
    w().ContextCounty.clear();
    const QString state = EditState->text().trimmed().toUpper();
    w().ContextCounty = DBModul::CountiesOfState(Paths::dataFile(QStringLiteral("IOTA.rsd")), state);
    if (!w().ContextCounty.isEmpty()) {
        StaticCounty1->show();
        StaticCounty2->setText(QStringLiteral("Select County"));
        setTextColour(StaticCounty2, kChoiceWaiting);
        w().ShowCounties = true;
    } else {
        StaticCounty1->hide();
        StaticCounty2->clear();
        w().ShowCounties = false;
    }
}

bool WinMain_Entry::StaticCounty2_ConstructContextualMenu(QMenu* menu) {
    for (const QString& c : w().ContextCounty)
        menu->addAction(c);
    return true;
}

void WinMain_Entry::StaticCounty2_ContextualMenuAction(const QString& item) {
    if (item.isEmpty()) return;
    setTextColour(StaticCounty2, kChoiceMade);
    // The label now carries the result, state and county joined by a comma without a blank, in
    // place of the prompt.
    StaticCounty2->setText(EditState->text().trimmed().toUpper() + QLatin1Char(',') + item);
}

// ---- Satellite
// ---------------------------------------------------------------------------------------------

void WinMain_Entry::PopSatName_Open() {
    PopSatName->setCurrentIndex(-1);
    PopSatName->setCurrentIndex(0);
    // Called directly, so the dependent fields are brought into line whether or not the index
    // changes above caused a run of their own.
    PopSatName_Change();
}

void WinMain_Entry::PopSatName_Change() {
    const bool satellite = PopSatName->currentIndex() > 0;
    if (!satellite) {
        // The satellite mode and receive band are emptied before they are hidden, so no earlier
        // choice lingers in them unseen.
        PopSatMode->setCurrentIndex(-1);
        PopSatRxBand->setCurrentIndex(-1);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{PopSatMode, PopSatRxBand, StaticTextNIL[16], StaticTextNIL[17]})
        w->setVisible(satellite);
}
