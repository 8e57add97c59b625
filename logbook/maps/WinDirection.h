#pragma once

#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

class FormBuilder;
class FormList;
class QTreeWidgetItem;

// The distance and sun-time table: every country area with its heading, distance, sunrise,
// sunset, twilight and daylight seen from a viewpoint (the own station, or the country of a call
// typed here) on a chosen UTC day; the gray-line view keeps only the areas in the gray line at the
// chosen hour and minute. One instance; it stores only its bounds.
class WinDirection final : public ToolWindow<WinDirection>, public SingleWindow<WinDirection> {
    Q_OBJECT
public:
    explicit WinDirection(QWidget* parent = nullptr);
    ~WinDirection() override;

    // The window's opening (SingleWindow::Show runs it after the constructor).
    void Open() { Event_Open(); }

    // ---- Controls ------------------------------------------------------------------------------
    FormList* List = nullptr;
    QLineEdit* EditCall = nullptr;
    FormLabel *StaticText1 = nullptr, *StaticDXCC1 = nullptr, *StaticText2 = nullptr, *StaticGayInfo = nullptr,
              *StaticText3 = nullptr;
    QComboBox *PopDay = nullptr, *PopMonth = nullptr, *PopTwilight = nullptr, *PopHour = nullptr,
              *PopMinute = nullptr;
    QToolButton* BevelGrayLine = nullptr;
    QPushButton* PushNow = nullptr;
    QTimer* TimerCallChange = nullptr;
    FormBuilder* form() const { return form_; }

    // ---- The table -----------------------------------------------------------------------------
    // Rebuilds the whole table for the chosen day (nothing before the window has opened).
    void Calculate();
    // Column 10 of every row from columns 7 and 8.
    void Daylite();
    // Column 9 of every row from columns 7, 8, 11 and 12.
    void Twilight();
    // Columns 11 and 9 again after the twilight depression changed; rows keep their order.
    void Sunrise2();
    // Removes the rows whose places are not in the gray line at the chosen moment.
    void CalcGrayOnly();

    // ---- Handlers ------------------------------------------------------------------------------
    void List_Open();
    std::optional<bool> List_CompareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) const;
    void EditCall_TextChange();
    void TimerCallChange_Action();
    void PushNow_Action();
    void PopDay_Open();
    void PopHour_Open();
    void PopMinute_Open();
    void PopDay_Change();
    void PopMonth_Change();
    void PopHour_Change();
    void PopMinute_Change();
    void PopTwilight_Change();
    void BevelGrayLine_Action();
    void Event_Open();
    bool menu_WindowsClose_Action();
    bool menu_WindowsHide_Action();

    // The state the table is computed from.
    QString locator;
    int TwilightHoehe = -6;
    bool grayline = false;
    bool change = false;
    bool InitReady = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    QDateTime chosenDate() const;
    FormBuilder* form_ = nullptr;
};
