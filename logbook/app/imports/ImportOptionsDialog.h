#pragma once

#include "common/ui/FormControls.h"
#include "logbook/imports/ImportRun.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

// What the ADIF and the sibling-log import dialogs share: the options (duplicates, paper-QSL rule,
// power and note defaults), the duplicate option kept in the preferences, the run shown in the
// text area, count label and bar, and the closing, which stops a run that still reads. Cancel
// (Escape) always closes: once the QSOs are saved, the run saves every one of them on its own.
class ImportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    QTextEdit* EditError = nullptr;
    FormLabel *StaticCancel = nullptr, *StaticText1 = nullptr, *StaticCount = nullptr;
    QComboBox* ComboPower = nullptr;
    QLineEdit* TextNote = nullptr;
    QComboBox* PopQSL = nullptr;
    QCheckBox* CheckNoDupes = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *PushCancel = nullptr, *PushOkay = nullptr;

    // Stores the duplicate option in the preferences file.
    void Event_Close();
    void PushCancel_Action();
    void ComboPower_LostFocus();
    bool CheckPower();
    Imports::ImportRun* run() const { return run_; }

protected:
    // `noDupesKey`: the preferences key of the duplicate option.
    ImportOptionsDialog(const char* noDupesKey, QWidget* parent);
    ~ImportOptionsDialog() override;
    // After the form is built: the buttons' handlers, Command-Period, the power box's check.
    void connectControls();
    // Reads the duplicate option and applies the colours of the text area.
    void openOptions();
    ImportRules::Defaults defaults() const;
    // Shows the run in the window and starts it; the run deletes itself when it ends.
    void startRun(Imports::ImportRun* run, qint64 maximum);
    bool isClose(const QPushButton* button) const;

    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    const char* noDupesKey_;
    QPointer<Imports::ImportRun> run_;
    bool closed_ = false;
};
