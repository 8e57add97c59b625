#pragma once

#include "common/ui/FormControls.h"
#include "logbook/imports/CabrilloImportRun.h"

#include "logbook/imports/FileWork.h"
#include "logbook/imports/SpooledFile.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

class QComboBox;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The Cabrillo import window: picks its file as it opens and counts the QSO marks, takes the
// paper-QSL rule and stores the QSO lines as they are read (Imports::CabrilloImportRun). Cancel
// during a run ends the reading; what was read is stored. The run is told the identity of the file
// counted: a file that changes before it has been read whole stores nothing. The count runs on a
// thread of its own (Imports::FileWork) while the window says how much it has read; a file that
// can be read only once (a named pipe) is copied whole first (Imports::SpooledFile), and the count
// and the run read the copy.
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
    struct Count;
    void chooseFile();
    void spooled();
    // Counts the QSO lines of what is read (the file, or its copy) on the count's thread.
    void count();
    void counted();
    void showReading();
    void nothingToImport(const QString& notice);

    QPointer<Imports::CabrilloImportRun> run_;
    QString read_; // what the count and the run read: `file`, or its copy
    qint64 count_ = 0;
    std::shared_ptr<const FileChecksum> counted_; // the checksum of the bytes counted
    QPointer<Imports::SpooledFile> spool_;
    Imports::FileWork* counting_ = nullptr;
    std::shared_ptr<Count> countResult_;
    QTimer reading_; // while the copy or the count runs
};
