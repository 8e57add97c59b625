#pragma once

#include "logbook/app/imports/ImportOptionsDialog.h"
#include "logbook/imports/AdifImportRun.h"

// The ADIF import dialog: picks its file as it opens and counts the records, takes the options,
// runs the import (Imports::AdifImportRun) and shows what it did. One run per dialog.
class WinADIFImport : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit WinADIFImport(QWidget* parent = nullptr);

    // Shows the dialog application-modal without blocking the caller; it is deleted when closed.
    static WinADIFImport* showModal();

    FormLabel *Label1 = nullptr, *Label2 = nullptr;

    QString file;
    qint64 maxQSO = 0; // records in the file (the bar's maximum)

    void Event_Open();
    void PushOkay_Action();

private:
    void chooseFile();
};
