#pragma once

// The main window's QSO entry form and call analysis: the form's defaults and reset, the field
// checks, date and time entry, the call analysis while typing and on leaving the call field, the
// information labels and the drop area, frequency, mode and reports, the QSL, locator, IOTA, state,
// county and satellite fields, and the drawer panes. WinMain inherits this part.

#include "logbook/app/WinMain_Form.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <memory>

class QLineEdit;
class QMenu;
class QMimeData;
class QPainter;
class WinMain;

class WinMain_Entry : public virtual WinMain_Form {
public:
    void EditCallLostFocus();
    void CheckIfNew();
    void ClearForm();
    void PopupDate_Change();
    // QSO entry form and call analysis
    // Connects the QSO form's fields, labels and panes to the handlers below (once, at creation).
    void wireEntry();
    // Field checks; each answers and shows nothing (CheckPower clears the power box's row).
    bool CheckTime(const QString& text) const;
    bool CheckDate(const QString& text) const;
    bool CheckQRG(int kHz) const;
    bool CheckRST(const QString& report) const;
    // The same for a report of a QSO in `mode`, and for a power text, as the form would check them.
    static bool CheckRST(const QString& report, const QString& mode);
    static bool PowerIsValid(const QString& text);
    static bool CheckQSL(const QString& state);
    static bool CheckLotWQSL(const QString& state);
    bool CheckPower();
    // The leading number of a text (blanks, sign, digits, one point), 0 when there is none.
    static double ValueOf(const QString& text);
    // Date and time
    void EditDate_TextChange();
    void EditDate_LostFocus();
    void EditTime_TextChange();
    void EditTime_LostFocus();
    // The UTC moment of the clock: the wall clock moved back by the offset.
    QDateTime UtcNow() const;
    // The call analysis display of a call at a date.
    void ShowCallAnalysis(const QString& call, const QDateTime& date);
    // "Sunrise: ... deg" for a locator at a date; the heading goes to `heading`.
    QString DistanceLine(const QString& locator, const QDateTime& date, int* heading) const;
    // The date field's text of a day, in the window's date order (empty before the order is read).
    QString DateFieldText(const QDate& day) const;
    // Three letters for CW, digital and phone from a 48-letter status text.
    static QString ModeSummary(const QString& status);
    // The call a look-up service is asked for (portable prefixes and suffixes taken off).
    static QString LookupCall(const QString& text);
    void EditCall_TextChange();
    bool EditCall_KeyDown(const QString& key);
    void EditCall_LostFocus();
    void CheckUserDB(const QString& call);
    // Information labels and the call panel's drop area
    void Rect_DropObject(int index, const class QMimeData* data);
    void StaticCall_MouseDown();
    void StaticDXCCInfo1_MouseDown();
    void StaticData_MouseDown();
    // Frequency, mode and reports
    bool EditQRG_KeyDown(const QString& key);
    void EditQRG_TextChange();
    bool EditMode_KeyDown(const QString& key);
    void EditMode_TextChange();
    void EditMode_LostFocus();
    void PopupMode_Change();
    void EditRST_GotFocus(QLineEdit* field);
    void EditRST_TextChange(QLineEdit* field);
    // QSL letters, manager, power, name
    bool EditQSLLetter_KeyDown(QLineEdit* field, const QString& key);
    void EditName_TextChange();
    void StaticManager_MouseDown();
    bool StaticManager_ConstructContextualMenu(class QMenu* menu);
    void StaticManager_ContextualMenuAction(const QString& item);
    void ComboPower_LostFocus();
    // Locator, IOTA, state and county
    void EditLocator_TextChange();
    void EditIota_TextChange();
    void StaticIota_MouseDown();
    bool StaticIota_ConstructContextualMenu(class QMenu* menu);
    void StaticIota_ContextualMenuAction(const QString& item);
    void EditState_TextChange();
    void ShowCountyContextualMenu();
    bool StaticCounty2_ConstructContextualMenu(class QMenu* menu);
    void StaticCounty2_ContextualMenuAction(const QString& item);
    // Satellite
    void PopSatName_Open();
    void PopSatName_Change();
    // What other windows hand to the form: they call these rather than write its fields.
    // A spot taken from a spot list or the spot text view: the station fields of the previous call
    // cleared, the spot's IOTA reference, frequency text, mode word (not written again when the
    // form holds it) and call written, the call analysis run and, when the Log menu asks for it, the
    // spoken check; "PSK" then reads "PSK31". The window comes to the front with the caret at the
    // end of the note.
    void TakeSpot(const QString& call, const QString& qrgText, const QString& modeWord, const QString& iota);
    // A call from another window into the call field; its change handling runs as on typing.
    void TakeCall(const QString& call);
    // A frequency text into the frequency field.
    void TakeQRG(const QString& qrgText);
    // A mode into the mode field, whose change handling sets the reports' defaults; with
    // `keepHeld`, a mode the field holds already (in any letter case) is not written again, so the
    // reports stay as they are.
    void TakeMode(const QString& mode, bool keepHeld = false);
    // Drawer panes
    void AddText(const QString& text, const QColor& colour);
    void BevelRTTY_Action();
    void TextDX_SelChange();
    void TextRTTY_SelChange();
    // Lives as long as the window's members: the form's callbacks stop once it is gone, while the
    // base class still deletes the controls (a focused field loses its focus then).
    std::shared_ptr<const bool> EntryAlive = std::make_shared<const bool>(true);

protected:
    WinMain_Entry() = default;
    ~WinMain_Entry() = default;

private:
    WinMain& w();
    const WinMain& w() const;
};
