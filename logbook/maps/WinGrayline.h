#pragma once

#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QComboBox>
#include <QDate>
#include <QMainWindow>
#include <QTimer>

class FormBuilder;
class FormList;
class QTreeWidgetItem;

// The places of the country data that lie in the gray line now: a hidden table of every place's
// sunrise, sunset, dawn and dusk of the UTC day, and the visible list of those in the gray line
// with how long they stay there, rebuilt every 20 seconds. One instance; it stores its bounds, and
// the quit whether it is open (it reopens at start).
class WinGrayline final : public ToolWindow<WinGrayline>, public SingleWindow<WinGrayline> {
    Q_OBJECT
public:
    explicit WinGrayline(QWidget* parent = nullptr);
    ~WinGrayline() override;
    void Open() { Event_Open(); }
    // The stored bounds, before the window is first shown (SingleWindow).
    void RestoreBounds();

    QComboBox* PopTwilight = nullptr;
    FormList* ListGrayline = nullptr;
    FormList* List = nullptr;
    QTimer* Timer1 = nullptr;
    FormBuilder* form() const { return form_; }

    int TwilightHoehe = -6;

    // Fills the hidden table for the UTC day of now.
    void List_Open();
    // Dawn and dusk of every row again at the chosen depth.
    void Sunrise2();
    // The visible list from the hidden table and the clock.
    void CalcGrayline();
    void PopTwilight_Change();
    void Timer1_Action();
    std::optional<bool> ListGrayline_CompareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b,
                                                 int column) const;
    void Event_Open();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    FormBuilder* form_ = nullptr;
    QDate tableDay_; // the UTC day the hidden table holds
};
