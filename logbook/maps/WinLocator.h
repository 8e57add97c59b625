#pragma once

#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolButton>

#include <array>

class FormBuilder;

// The two-station calculator: stations A and B, each given by call, locator, decimal degrees or
// degrees, minutes and seconds, kept in step; the distance and headings between them and each
// station's sunrise, sunset and twilight on a chosen day; the globe and map buttons. Values pass
// from field to field through the fields' change handlers (a text written by the program runs its
// field's handler at once); the leave handlers run when the focus leaves a field. One instance; it
// stores only its bounds.
class WinLocator final : public ToolWindow<WinLocator>, public SingleWindow<WinLocator> {
    Q_OBJECT
public:
    explicit WinLocator(QWidget* parent = nullptr);
    ~WinLocator() override;
    void Open() { Event_Open(); }

    // ---- Controls ------------------------------------------------------------------------------
    QLineEdit *EditCall1 = nullptr, *EditLocator1 = nullptr, *EditNorth1 = nullptr, *EditEast1 = nullptr,
              *EditGrad1 = nullptr, *EditMin1 = nullptr, *EditSec1 = nullptr, *EditGrad11 = nullptr,
              *EditMin11 = nullptr, *EditSec11 = nullptr;
    QLineEdit *EditCall2 = nullptr, *EditLocator2 = nullptr, *EditNorth2 = nullptr, *EditEast2 = nullptr,
              *EditGrad2 = nullptr, *EditMin2 = nullptr, *EditSec2 = nullptr, *EditGrad22 = nullptr,
              *EditMin22 = nullptr, *EditSec22 = nullptr;
    FormLabel *StaticDXCC1 = nullptr, *StaticDXCC2 = nullptr, *StaticInfo1 = nullptr, *StaticInfo2 = nullptr,
              *StaticDist = nullptr, *StaticAB = nullptr, *StaticBA = nullptr, *StaticSunRise1 = nullptr,
              *StaticSunSet1 = nullptr, *StaticSunRise2 = nullptr, *StaticSunSet2 = nullptr,
              *StaticTwilight1 = nullptr, *StaticTwilight2 = nullptr;
    ControlArray<FormLabel> StaticText1{QStringLiteral("StaticText1")};
    QComboBox *PopDay1 = nullptr, *PopMonth1 = nullptr, *PopTwilight = nullptr;
    QToolButton *BevelShowInGE1 = nullptr, *BevelShowInGE2 = nullptr, *BevelShowInGM1 = nullptr,
                *BevelShowInGM2 = nullptr, *BevelReadFromGE1 = nullptr, *BevelReadFromGE2 = nullptr;
    FormBuilder* form() const { return form_; }

    int TwilightHoehe = -6;

    // One station's controls: 0 is A, 1 is B.
    struct Station {
        QLineEdit *call, *locator, *north, *east;
        std::array<QLineEdit*, 3> latitude, longitude; // degrees, minutes, seconds
        FormLabel *dxcc, *info, *sunrise, *sunset, *twilight;
    };
    Station station(int s) const;

    // ---- Handlers (s: the station) -------------------------------------------------------------
    void EditCall1_Open();
    void EditCall_TextChange(int s);
    void EditLocator_TextChange(int s);
    void EditLocator_LostFocus(int s);
    void EditNorth_TextChange(int s);
    void EditEast_TextChange(int s);
    void EditNorth_LostFocus(int s);
    void EditEast_LostFocus(int s);
    // A degree, minute or second field left: `longitude` chooses the row, `part` 0 degrees,
    // 1 minutes, 2 seconds.
    void EditDms_LostFocus(int s, bool longitude, int part);
    void PopDay1_Open();
    void PopMonth1_Open();
    void PopDate_Change();
    void PopTwilight_Change();
    void CalcTwilight(int s);
    void BevelShowInGE_Action(int s);
    void BevelShowInGM_Action(int s);
    void BevelReadFromGE_Action(int s);
    void Event_Open();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void bindHandlers();
    // The day chosen in the pop-ups at the current UTC time; invalid before the day pop-up is filled.
    QDateTime selectedDate() const;
    // The station's locator from its two decimal fields; the call field emptied.
    void locatorFromDecimals(int s);
    FormBuilder* form_ = nullptr;
    bool showingDate_ = false;
};
