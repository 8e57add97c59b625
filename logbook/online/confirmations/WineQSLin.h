#pragma once

#include "common/platform/HttpSocket.h"
#include "logbook/online/confirmations/ConfirmationFrame.h"
#include "logbook/online/confirmations/WindowSteps.h"
#include "logbook/online/confirmations/EqslInbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

// The eQSL inbox window: downloads the operator's inbox over HTTPS (the service builds the file,
// then it is fetched) for one QTH nickname or, with the check box ticked, for each nickname in
// turn, or reads an inbox file (button or drop), and lists the cards with a flag per row. The
// import runs in slices on the frame's timer.
class WineQSLin final : public ConfirmationFrame, public SingleWindow<WineQSLin> {
    Q_OBJECT
public:
    explicit WineQSLin(QWidget* parent = nullptr);
    ~WineQSLin() override;

    // Show(), instance() and CloseInstance(): the one window, opened by Open().

    QTreeWidget* ListQSO = nullptr;
    QPushButton *PushOpen = nullptr, *PushClose = nullptr, *PushReadeQSL = nullptr;
    QCheckBox* CheckAutoeQSL = nullptr;
    QComboBox* PopNickQTH = nullptr;
    QLabel *LabelQTH = nullptr, *StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    bool ClearFields = false;
    // Rows handled per slice of the import.
    int SliceRows = 400;
    // The service's address (setting "eQSLURL").
    QString Host;

    void Open();
    void PushReadeQSL_Action();
    void ReadFile(const QString& file) override;
    HttpSocket& socket() { return TCPARRL; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    void TCPARRL_PageReceived(const HttpSocket::Reply& reply);
    void TCPARRL_Error(int code);
    void takeReply(std::shared_ptr<Eqsl::Inbox> inbox, const Eqsl::Reading& reading, const QString& log);
    void startImport(std::shared_ptr<Eqsl::Inbox> inbox, bool fromFile);
    void finish();
    void endWalk(bool succeeded);
    void showNicknames();
    void ListQSO_Change();
    void paintRow(QTreeWidgetItem* item);
    void enableDownload();
    // The open steps after the open-log check, once the log's password is in.
    void openWithPassword();

    HttpSocket TCPARRL{QStringLiteral("TCPARRL")};
    Eqsl::Import import_;
    bool fromFile_ = false;
    std::size_t shown_ = 0, updated_ = 0;
    QString requestedLog_;
    // A reply read while a file's import ran: taken at its end.
    std::function<void()> afterImport_;
    // One walk over the nicknames: its start (the stamp it leaves) and the stamp every request asks with.
    bool walking_ = false;
    QString walkStart_, walkSince_;
};
