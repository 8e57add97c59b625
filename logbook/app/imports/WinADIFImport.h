#pragma once

#include "AdifImportRun.h"
#include "FormControls.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The ADIF import dialog: picks its file as it opens and counts the records, takes the options,
// runs the import (Imports::AdifImportRun) and shows what it did. One run per dialog.
class WinADIFImport : public QDialog {
    Q_OBJECT
public:
    explicit WinADIFImport(QWidget* parent = nullptr);
    ~WinADIFImport() override;

    // Shows the dialog application-modal without blocking the caller; it is deleted when closed.
    static WinADIFImport* showModal();

    QTextEdit* EditError = nullptr;
    FormLabel *StaticCancel = nullptr, *Label1 = nullptr, *Label2 = nullptr, *StaticText1 = nullptr,
              *StaticCount = nullptr;
    QComboBox* ComboPower = nullptr;
    QLineEdit* TextNote = nullptr;
    QComboBox* PopQSL = nullptr;
    QCheckBox* CheckNoDupes = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *PushCancel = nullptr, *PushOkay = nullptr;

    QString file;
    qint64 maxQSO = 0; // records in the file (the bar's maximum)

    void Event_Open();
    void Event_Close();
    void PushOkay_Action();
    void PushCancel_Action();
    void ComboPower_LostFocus();
    bool CheckPower();
    // The run, while it goes on.
    Imports::AdifImportRun* run() const { return run_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void chooseFile();
    QPointer<Imports::AdifImportRun> run_;
    bool closed_ = false;
};
