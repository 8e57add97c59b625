#pragma once

// The eQSL upload window: the upload's progress and the service's answer page, and the operator's
// verdict on it. At most one; made and opened by the upload's first report.

#include "logbook/online/confirmations/WindowSteps.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

class WineQSLOut final : public QMainWindow, public SingleWindow<WineQSLOut> {
    Q_OBJECT
public:
    explicit WineQSLOut(QWidget* parent = nullptr);
    ~WineQSLOut() override;

    // The window, opened when it is not open.
    static WineQSLOut& Get();
    // The window while it is open, else nullptr.
    static WineQSLOut* IfOpen();
    static void Close();

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton *PushOkay = nullptr, *PushCancel = nullptr;
    HTMLViewer* HTMLViewer1 = nullptr;
    // The page text last given to the view (the waiting page, then the service's answer).
    QString PageText;
    // The log ids the upload sent: "Okay" marks exactly these.
    QList<qint64> SentIds;

    // Shows a page (no base address).
    void LoadPage(const QString& html);
    // "Okay": the sent QSOs are marked (eQSL "W" to "S", "R" to "X") with the Club Log trigger off,
    // the log list refreshed and the window closed. "No": closed, nothing marked.
    void PushOkay_Action();
    void PushCancel_Action();

protected:
    void closeEvent(QCloseEvent* e) override;
};
