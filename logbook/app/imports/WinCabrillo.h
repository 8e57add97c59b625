#pragma once

#include "common/ui/FormControls.h"
#include "logbook/imports/CabrilloImportRun.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The Cabrillo import window: picks its file as it opens and counts the QSO marks, takes the
// paper-QSL rule and stores the QSO lines one by one (Imports::CabrilloImportRun). Cancel during a
// run ends the reading; what was stored stays. The run is told the identity of the file counted:
// a file that changes before it has been read whole stores nothing.
class WinCabrillo : public QDialog {
    Q_OBJECT
public:
    explicit WinCabrillo(QWidget* parent = nullptr);
    ~WinCabrillo() override;
    static WinCabrillo* showModal();

    QTextEdit* EditOut = nullptr;
    FormLabel *StaticCount = nullptr, *StaticCancel = nullptr, *StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QComboBox* PopQSL = nullptr;
    QPushButton *PushCancel = nullptr, *PushOkay = nullptr;

    QString file;
    bool BreakSet = false;

    void Event_Open();
    void PushOkay_Action();
    void PushCancel_Action();
    Imports::CabrilloImportRun* run() const { return run_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void chooseFile();
    QPointer<Imports::CabrilloImportRun> run_;
    qint64 count_ = 0;
    std::shared_ptr<const FileChecksum> counted_; // the checksum of the bytes counted
};
