#pragma once

#include "FormControls.h"
#include "Pindral.h"
#include "PindralImportRun.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The import of the sibling program's log: chooses and checks the sibling's file as it opens
// (again with Select while no file with QSOs was taken), takes the options and imports its rows
// (Imports::PindralImportRun). The sibling's file is only ever read.
class WinPindralImport : public QDialog {
    Q_OBJECT
public:
    explicit WinPindralImport(QWidget* parent = nullptr);
    ~WinPindralImport() override;
    static WinPindralImport* showModal();

    QTextEdit* EditError = nullptr;
    FormLabel *StaticCancel = nullptr, *Label2 = nullptr, *Label1 = nullptr, *StaticText1 = nullptr,
              *StaticCount = nullptr;
    QComboBox* ComboPower = nullptr;
    QLineEdit* TextNote = nullptr;
    QComboBox* PopQSL = nullptr;
    QCheckBox* CheckNoDupes = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *PushSelect = nullptr, *PushCancel = nullptr, *PushOkay = nullptr;

    // The sibling's log (db) and its number of rows (maxQSO).
    std::unique_ptr<Pindral::LogFile> db;
    qint32 maxQSO() const { return db ? db->maxQSO() : 0; }

    void Event_Open();
    void Event_Close();
    void SelectFile();
    void PushOkay_Action();
    void PushCancel_Action();
    void ComboPower_LostFocus();
    bool CheckPower();
    Imports::PindralImportRun* run() const { return run_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<Imports::PindralImportRun> run_;
    bool closed_ = false;
};
