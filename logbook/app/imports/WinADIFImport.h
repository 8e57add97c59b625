#pragma once

#include "logbook/app/imports/ImportOptionsDialog.h"
#include "logbook/imports/AdifImportRun.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace Imports {
class FileWork;
class SpooledFile;
} // namespace Imports

// The ADIF import dialog: picks its file as it opens and counts the records, takes the options,
// runs the import (Imports::AdifImportRun) and shows what it did. One run per dialog. A file that
// can be read only once (a named pipe, /dev/stdin) is copied whole first (Imports::SpooledFile),
// the window saying how much it has read; the count and the run read the copy, which the run
// keeps until it ends. The count runs on a thread of its own (Imports::FileWork) while the window
// says how much it has read, and ends when the window closes or the program quits; until it is
// there the button is "Close". The run is told the checksum of the bytes counted: a file whose
// bytes differ from them when the run reads them is not saved.
class WinADIFImport : public ImportOptionsDialog {
    Q_OBJECT
public:
    explicit WinADIFImport(QWidget* parent = nullptr);

    // Shows the dialog application-modal without blocking the caller; it is deleted when closed.
    static WinADIFImport* showModal();

    FormLabel *Label1 = nullptr, *Label2 = nullptr;

    QString file;
    qint64 maxQSO = 0; // records in the file (the bar's maximum)
    // How the run's reader reads: on threads of its own, or in the calls.
    AdifFileReader::Threading readerThreading = AdifFileReader::Threading::ScanAhead;

    void Event_Open();
    void PushOkay_Action();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct Count;
    void chooseFile();
    void spooled();
    void showReading();
    // Counts the records of what is read (the file, or its copy) on the count's thread.
    void count();
    // The count is there: shows it and offers the import.
    void counted();
    // The notice of a file that cannot be read; nothing to import.
    void cannotRead(const QString& reason);
    // A notice of why there is nothing to import.
    void nothingToImport(const QString& notice);

    QString read_; // what the count and the run read: `file`, or its copy
    std::shared_ptr<const FileChecksum> counted_; // the checksum of the bytes counted
    QPointer<Imports::SpooledFile> spool_;
    Imports::FileWork* counting_ = nullptr;
    std::shared_ptr<Count> countResult_;
    QTimer reading_; // while the copy or the count runs
};
