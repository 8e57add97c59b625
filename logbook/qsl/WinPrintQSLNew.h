#pragma once

#include "common/records/ExCall.h"
#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/QslLabels.h"

#include <QDate>
#include <QGroupBox>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <memory>
#include <vector>

class FormBuilder;
class OwnedThread;

// The QSL label print window: the QSOs of the open log whose paper card is due (or those selected
// in the log list), grouped into labels in bureau order, a picker for the first free label of a
// partly used sheet, printing in the current label layout, the queue as an ADIF file instead, and,
// once the operator confirms either, the queued QSOs marked as sent.
//
// Everything the print and the export read (the layout, the rig texts, the queue and its labels)
// is taken once while the window opens and never changes while it is open: both work on that
// snapshot without letting other events run between labels or rows, and a second press while a
// dialog of the first is open does nothing.
class WinPrintQSLNew final : public ToolWindow<WinPrintQSLNew>, public SingleWindow<WinPrintQSLNew> {
    Q_OBJECT
public:
    static constexpr int kWidth = 718, kHeight = 339;

    explicit WinPrintQSLNew(QWidget* parent = nullptr);
    ~WinPrintQSLNew() override;

    // The one window: an open one is brought to the front as it is; a new one opens (without an
    // open log the operator is told and there is none).
    static WinPrintQSLNew* Show();

    // ---- Controls -------------------------------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;
    // Member 0 is the hidden template; members 1 to Rows × Columns stand for the labels.
    ControlArray<QToolButton> Bevel{QStringLiteral("Bevel")};
    QPushButton *PrintButton = nullptr, *CancelButton = nullptr, *PushADIF = nullptr;
    FormList* ListQSO = nullptr;
    FormLabel* StaticText1 = nullptr;

    // ---- State read at the opening ----------------------------------------------------------------
    LabelPrinter::Geometry geometry;
    LabelPrinter::QslStyle style;
    int startlabel = 0;
    std::vector<ExCall> excalls;
    std::vector<QslLabels::QueueRow> queue; // in the list's order
    std::vector<QslLabels::Label> qsl;      // in printing order
    std::array<QString, 14> rig;
    QString printersettings;

    // ---- Life -----------------------------------------------------------------------------------
    // The opening; false when there is nothing to open (the log went away meanwhile).
    bool Event_Open();
    void Event_Close();
    void CancelButton_Action();
    // Builds the queue, the labels and the count line; false without an open log.
    bool FillQSO_List();
    void BuildPicker();
    void Bevel_Action(int index);

    // ---- Printing and export ---------------------------------------------------------------------
    // Page setup, print dialog and the sheets; false when nothing was printed.
    bool Print();
    void PrintButton_Action();
    void PushADIF_Action();
    // The queue's ADIF file is being written (off the window's thread), until what came of it has
    // reached the window; the window's other commands wait for it.
    bool writingADIF() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    // Marks the queue's QSOs as sent on `day`, has Club Log told when it uploads in real time, and
    // closes; a log that could not be written keeps the window open (the operator has been told).
    void markSentAndClose(const QDate& day, bool uploadToClublog);
    FormBuilder* form_ = nullptr;
    bool opened_ = false, closing_ = false, busy_ = false;
    // Writes the queue's ADIF file; made at the first. The window's end and the quit stop it
    // within kAdifEndMs, and nothing of a stopped write is put in place.
    static constexpr int kAdifEndMs = 3000;
    bool writingADIF_ = false;
    std::unique_ptr<OwnedThread> adifWrite_;
};
