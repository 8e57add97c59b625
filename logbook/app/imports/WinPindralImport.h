#pragma once

#include "logbook/app/imports/ImportOptionsDialog.h"
#include "logbook/formats/Pindral.h"
#include "logbook/imports/PindralImportRun.h"

#include <memory>

// The import of the sibling program's log: chooses and checks the sibling's file as it opens
// (again with Select while no file with QSOs was taken), takes the options and imports its rows
// (Imports::PindralImportRun). The sibling's file is only ever read.
class WinPindralImport : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit WinPindralImport(QWidget* parent = nullptr);
    static WinPindralImport* showModal();

    FormLabel *Label2 = nullptr, *Label1 = nullptr;
    QPushButton* PushSelect = nullptr;

    // The sibling's log (db) and its number of rows (maxQSO).
    std::unique_ptr<Pindral::LogFile> db;
    qint32 maxQSO() const { return db ? db->maxQSO() : 0; }

    void Event_Open();
    void SelectFile();
    void PushOkay_Action();
};
