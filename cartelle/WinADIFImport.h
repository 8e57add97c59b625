#pragma once

#include "cartelle/ADIFFile.h"
#include "cartelle/EditorList.h"
#include "common/ui/FormControls.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <memory>

class OwnedThread;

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
// says how many it has found; until the count is there the button is "Close". The read then takes
// the records from the file a piece at a time on a thread too, resolving each call by a snapshot
// of the country tables taken at its start (a save of the lists meanwhile reloads the module's
// own), and hands the rows it found to the window at its end; the window shows its progress
// meanwhile. Escape and Ctrl+. stop the read at its next record and list what it found so far;
// closing the window or quitting ends the count or the read within its bound (kEndMs) and drops
// what it found: nothing reaches the main window before Write. Neither holds more of the file than
// a piece and a record.
class WinADIFImport : public QDialog {
    Q_OBJECT
public:
    // How long closing the window or a quit waits for the count or the read to end.
    static constexpr int kEndMs = 1000;

    explicit WinADIFImport(WinMain& main, QWidget* parent = nullptr);
    ~WinADIFImport() override;

    EditorList* ListOut = nullptr;
    FormLabel *StaticCancel = nullptr, *StaticCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *PushCancel = nullptr, *PushOkay = nullptr;

    qint32 maxQSO = 0;

    // Shows the window and, once it has the keyboard, runs Event_Open. The file dialog belongs to
    // this window: opened before the window manager has made it the active one (a moment after its
    // showing), the dialog would be the main window's, and its closing would give the keyboard to
    // the main window. A window manager that does not activate it within kActivateWaitMs does not
    // hold the dialog back longer.
    void ShowAndOpen();
    static constexpr int kActivateWaitMs = 2000;
    // Chooses the file and starts the count of its records.
    void Event_Open();
    // Whether Event_Open has run (the file has been asked for and the count started).
    bool fileAsked() const { return fileAsked_; }
    // Starts the count of the records of `path` (the file dialog's answer).
    void LoadFile(const QString& path);
    // Whether the count has not come yet.
    bool counting() const { return counting_; }
    void PushOkay_Action();
    void PushCancel_Action();
    // Starts the read of the counted file's records; readDone() follows on the window's thread.
    void DoIt();
    void Write();
    // Whether the read has started and its rows have not come yet.
    bool running() const { return Running; }
    // The records the read has got through so far.
    qint32 recordsThrough() const { return readProgress_ ? readProgress_->load() : 0; }

    // The text of a file: UTF-8 when it is valid UTF-8, else Latin-1.
    static QString DecodeText(const QByteArray& bytes);

signals:
    // Event_Open has asked for the file and returned.
    void fileChosen();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // What the read found, handed to the window's thread.
    struct ReadResult;
    // The count's result, on the window's thread.
    void counted(const std::optional<ADIF::FileCount>& count, const QString& why);
    // The read's result, on the window's thread.
    void readDone(ReadResult& result);
    // While the count or the read runs, what it has got through so far.
    void showProgress();
    // Runs Event_Open once, if ShowAndOpen still waits for it and the window is still shown.
    void openWhenShown();

    WinMain& main_;
    QString path_;
    ADIF::FileCount count_;
    std::shared_ptr<ADIF::CountProgress> progress_;
    bool counting_ = false;
    // The records the read has got through, written by its thread.
    std::shared_ptr<std::atomic<qint32>> readProgress_;
    QTimer showProgress_; // while the count or the read runs
    bool Running = false;
    bool openPending_ = false, fileAsked_ = false;
    // Last: they end (within kEndMs) while what they hand back to is still there.
    std::unique_ptr<OwnedThread> countThread_;
    std::unique_ptr<OwnedThread> readThread_;
};

} // namespace cartelle
