#pragma once

#include "cartelle/ADIFFile.h"
#include "cartelle/EditorList.h"
#include "common/platform/OwnedThread.h"
#include "common/ui/FormControls.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace cartelle {

class WinMain;

// One full-call exception being built from the ticked rows of an ADIF import.
struct FullCallEntry {
    QString callsign;
    QString fromdate;
    QString todate;
    QString dxcc;
};

// The ADIF import: lists the QSOs of a log whose logged entity differs from the editor's own
// resolution, and turns the rows the operator keeps ticked into dated full-call rows of the main
// window. The file's records are counted on a thread of their own while the window answers and
// says how many it has found; until the count is there the button is "Close", and closing the
// window or quitting ends the count within a piece of the file. The read then takes the records
// from the file a piece at a time, in slices of the event loop; Escape, Ctrl+. and closing the
// window cancel it. Neither holds more of the file than a piece and a record.
class WinADIFImport : public QDialog {
    Q_OBJECT
public:
    explicit WinADIFImport(WinMain& main, QWidget* parent = nullptr);

    EditorList* ListOut = nullptr;
    FormLabel *StaticCancel = nullptr, *StaticCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *PushCancel = nullptr, *PushOkay = nullptr;

    qint32 maxQSO = 0;

    // Chooses the file and starts the count of its records.
    void Event_Open();
    // Starts the count of the records of `path` (the file dialog's answer).
    void LoadFile(const QString& path);
    // Whether the count has not come yet.
    bool counting() const { return counting_; }
    void PushOkay_Action();
    void PushCancel_Action();
    void DoIt();
    void Write();
    bool running() const { return Running; }

    // The text of a file: UTF-8 when it is valid UTF-8, else Latin-1.
    static QString DecodeText(const QByteArray& bytes);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The count's result, on the window's thread.
    void counted(const std::optional<ADIF::FileCount>& count, const QString& why);
    void showCounting();

    WinMain& main_;
    QString path_;
    ADIF::FileCount count_;
    std::shared_ptr<ADIF::CountProgress> progress_;
    bool counting_ = false;
    QTimer showCount_; // while the count runs
    OwnedThread countThread_{this, 1000};
    bool UserCancel = false;
    bool Running = false;
    bool closeAfterRun_ = false;
};

} // namespace cartelle
