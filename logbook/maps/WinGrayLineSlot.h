#pragma once

#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

class FormBuilder;
class FormList;
class QTreeWidgetItem;

// The time slots on a chosen UTC day in which the twilight at a reference station (the own one, or
// the country of a call typed here) and the twilight at every place of the country data are open
// together, for places at least a chosen distance away; a timer marks the rows whose slot holds
// the current UTC time. One instance; it stores its bounds, the minimum distance and its open flag.
class WinGrayLineSlot final : public ToolWindow<WinGrayLineSlot>, public SingleWindow<WinGrayLineSlot> {
    Q_OBJECT
public:
    explicit WinGrayLineSlot(QWidget* parent = nullptr);
    ~WinGrayLineSlot() override;
    void Open() { Event_Open(); }
    // The stored bounds, before the window is first shown (SingleWindow).
    void RestoreBounds();

    QComboBox *PopTwilight = nullptr, *PopDay = nullptr, *PopMonth = nullptr, *PopMinDistance = nullptr;
    FormList *ListGrayline = nullptr, *List = nullptr;
    QLineEdit* EditCall = nullptr;
    FormLabel *StaticText1 = nullptr, *StaticDXCC1 = nullptr, *StaticSR = nullptr, *StaticSS = nullptr;
    QTimer* Timer1 = nullptr;
    FormBuilder* form() const { return form_; }

    QString locator;
    int TwilightHoehe = -6;
    bool InitFinished = false;

    void List_Open();
    void ListGrayline_Open();
    void Sunrise2();
    void RecalcSun();
    void CalcGrayline();
    void PopDay_Open();
    void PopMinDistance_Open();
    void PopTwilight_Change();
    void PopDate_Change();
    void PopMinDistance_Change();
    void EditCall_TextChange();
    void Timer1_Action();
    std::optional<bool> ListGrayline_CompareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b,
                                                 int column) const;
    void Event_Open();

    // The minimum distance of the chosen row, in the distance unit.
    double MinDistance() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    QDateTime chosenDate() const;
    void fillSunColumns(bool all);
    FormBuilder* form_ = nullptr;
};
