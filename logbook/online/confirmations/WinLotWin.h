#pragma once

#include "logbook/online/confirmations/ConfirmationFrame.h"
#include "logbook/online/confirmations/WindowSteps.h"
#include "logbook/online/confirmations/LotwImport.h"
#include "logbook/online/confirmations/LotwRequest.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// The LoTW confirmation window: fetches the confirmation report over HTTPS or reads a report file
// (button or drop), and lists its confirmations with a flag per row. The import runs in slices on
// the window's timer, so the event loop keeps running and is never entered again from inside; a
// file dropped or a reply arriving meanwhile waits for the end.
class WinLotWin final : public ConfirmationFrame, public SingleWindow<WinLotWin> {
    Q_OBJECT
public:
    explicit WinLotWin(QWidget* parent = nullptr);
    ~WinLotWin() override;

    // Show(), instance() and CloseInstance(): the one window, opened by Open().

    QTreeWidget* ListQSO = nullptr;
    QPushButton *PushOpen = nullptr, *PushClose = nullptr, *PushReadARRL = nullptr;
    QLabel* StaticText1 = nullptr;
    QCheckBox* CheckAuto = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    HTMLViewer* HTMLView = nullptr;

    // Rows handled per slice of the import.
    int SliceRows = 400;
    // Whether the report's QSO details are applied, read for each row; the main window's setting
    // unless set.
    std::function<bool()> QsoDetails;
    // True once a row was selected: the close clears the main window's QSO form again.
    bool ClearFields = false;

    // The open steps: the open-log check, stored bounds and check box, the download button, and
    // the download at once when "CheckAuto" asks for it and the network is up.
    void Open();
    // The report address (setting "LoTWReportURL").
    QString ReportEndpoint;

    void PushReadARRL_Action();
    // Reads a report file and cuts it into its records off the window's thread; while an import
    // runs, the file waits for its end.
    void ReadFile(const QString& file) override;
    // Takes a received page (or a file's text) into the import, cut into its records off the
    // window's thread; while an import runs, it waits.
    void TakePage(const QString& page, bool fromFile);
    Lotw::ReportClient& client() { return client_; }
    // The new-ones text of one QSO against the log as it stands (reads the log).
    QString CheckNewOne(const QSO& qso);

protected:
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // The open steps after the open-log check, once the log's password is in.
    void openWithPassword();
    // A report read off the window's thread, with the page itself only when it was refused (it is
    // shown) and, for a download, the log it was asked for.
    struct Parsed {
        Lotw::Report report;
        QString refusedPage;
        bool fromFile = false;
        QString log;
    };
    TextWork cutReport(bool fromFile, const QString& log);
    void takeReport(std::shared_ptr<Parsed> parsed);
    void buildForm();
    bool runSlice();
    void finish();
    void showNewRows();
    void refreshRows(std::size_t from, std::size_t to);
    void paintRow(QTreeWidgetItem* item);
    void clearMainForm();
    void ListQSO_Change();

    Lotw::ReportClient client_;
    std::unique_ptr<Lotw::Import> import_;
    bool fromFile_ = false;
    QString requestedLog_; // the log a download was asked for
    QList<std::shared_ptr<Parsed>> waiting_;
    std::size_t shown_ = 0;   // rows in the list
    std::size_t updated_ = 0; // rows whose match the list shows
};
