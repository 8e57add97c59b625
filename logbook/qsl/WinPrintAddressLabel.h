#pragma once

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"
#include "logbook/qsl/LabelPrinter.h"

#include <QGroupBox>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

class FormBuilder;
class FormList;

// The address label window: the postal addresses queued from the look-ups, listed so that the
// operator can correct them, put them in another order or leave some out, printed onto the label
// sheet of the current layout from a chosen first label. A confirmed print takes the listed
// addresses off the queue and closes the window.
class WinPrintAddressLabel final : public ToolWindow<WinPrintAddressLabel>, public SingleWindow<WinPrintAddressLabel> {
    Q_OBJECT
public:
    static constexpr int kWidth = 785, kHeight = 330;

    explicit WinPrintAddressLabel(QWidget* parent = nullptr);
    ~WinPrintAddressLabel() override;

    // ---- State ------------------------------------------------------------------------------
    int startlabel = 0;
    LabelPrinter::Geometry sheet; // the label sheet of the current layout
    QString printersettings;

    // ---- Controls ---------------------------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;
    ControlArray<QToolButton> Bevel{QStringLiteral("Bevel")};
    QPushButton *PrintButton = nullptr, *CancelButton = nullptr, *PushDelete = nullptr;
    FormList* ListAddress = nullptr;

    FormBuilder* form() const { return form_; }

    // ---- Life -------------------------------------------------------------------------------
    void Open();
    // The stored bounds, before the window is first shown (SingleWindow).
    void RestoreBounds();
    void Event_Open();
    void Event_Close();
    void FillLabel_List();
    // The picker: one toggle button per label of the sheet, button 1 down.
    void BuildPicker();
    void Bevel_Action(int index);

    // ---- Handlers ---------------------------------------------------------------------------
    void CancelButton_Action();
    void ListAddress_Change();
    void PushDelete_Action();
    void PrintButton_Action();
    // Page setup, print dialog and the labels; false when either dialog was cancelled or the
    // printer could not be opened.
    bool Print();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void PaintEmptyRows();
    FormBuilder* form_ = nullptr;
    bool opened_ = false, closed_ = false, printing_ = false;
    // How many addresses of the queue the list was filled from: the ones a confirmed print removes.
    int listed_ = 0;
};
