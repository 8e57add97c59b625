#pragma once

#include "logbook/online/confirmations/LotwImport.h"
#include "logbook/online/confirmations/LotwRequest.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// The LoTW confirmation window: fetches the confirmation report over HTTPS or reads a report file
// (button or drop), and lists its confirmations with a flag per row. The import runs in slices on
// the window's timer, so the event loop keeps running and is never entered again from inside; a
// file dropped or a reply arriving meanwhile waits for the end.
class WinLotWin final : public QMainWindow {
    Q_OBJECT
public:
    explicit WinLotWin(QWidget* parent = nullptr);
    ~WinLotWin() override;

    static WinLotWin* Show();
    static WinLotWin* instance();
    static void CloseInstance();

    QTreeWidget* ListQSO = nullptr;
    QPushButton *PushOpen = nullptr, *PushClose = nullptr, *PushReadARRL = nullptr;
    QLabel* StaticText1 = nullptr;
    QCheckBox* CheckAuto = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTextBrowser* HTMLView = nullptr;

    // Rows handled per slice of the import.
    int SliceRows = 200;
    // The report address (setting "LoTWReportURL").
    QString ReportEndpoint;

    void PushReadARRL_Action();
    // Reads a report file; while an import runs, the file waits for its end.
    void ReadFile(const QString& file);
    // Takes a received page (or a file's text) into the import; while one runs, it waits.
    void TakePage(const QString& page, bool fromFile);
    bool importing() const { return running_; }
    Lotw::ReportClient& client() { return client_; }
    // The new-ones text of one QSO against the log as it stands (reads the log).
    QString CheckNewOne(const QSO& qso);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildForm();
    void setBusy(bool busy);
    void runSlice();
    void finish();
    void showRows(std::size_t from);
    void paintRow(QTreeWidgetItem* item);
    void ListQSO_Change();

    Lotw::ReportClient client_;
    std::unique_ptr<Lotw::Import> import_;
    QTimer slices_;
    bool running_ = false;
    bool fromFile_ = false;
    QString requestedLog_; // the log a download was asked for
    QList<std::pair<QString, bool>> waiting_;
    std::size_t shown_ = 0;
};
