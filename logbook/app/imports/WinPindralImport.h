#pragma once

#include "logbook/app/imports/ImportOptionsDialog.h"
#include "logbook/imports/PindralImportRun.h"
#include "logbook/imports/SiblingLog.h"

#include <QPointer>
#include <QTimer>

// The import of the sibling program's log: chooses and checks the sibling's file as it opens
// (again with Select while no file with QSOs was taken), takes the options and imports its rows
// (Imports::PindralImportRun). The sibling's file is only ever read. The check copies the file
// and counts its rows on a thread of its own (Imports::SiblingLog) while the window says how much
// it has read; the run reads that copy.
class WinPindralImport : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit WinPindralImport(QWidget* parent = nullptr);
    static WinPindralImport* showModal();

    FormLabel *Label2 = nullptr, *Label1 = nullptr;
    QPushButton* PushSelect = nullptr;

    // The sibling's log (db) and its number of rows (maxQSO). The window owns it until the run
    // takes it.
    QPointer<Imports::SiblingLog> db;
    qint32 maxQSO() const { return db ? db->maxQSO() : 0; }

    void Event_Open();
    void SelectFile();
    void PushOkay_Action();

private:
    void checked();
    void showReading();
    // The buttons by the count label's text.
    void setButtons();

    QString countBefore_; // the label's text before the check said how much it read
    QTimer reading_;      // while the check runs
};
