#pragma once

// The eQSL upload window: the upload's progress and the service's answer page, and the operator's
// verdict on it. At most one; made and opened on first use.

#include <QList>
#include <QString>

class WineQSLOut {
public:
    // The window, opened when it is not open.
    static WineQSLOut& Get();
    // The window while it is open, else nullptr.
    static WineQSLOut* IfOpen();
    static void Close();

    // Its controls' state: the status label, the progress bar, the web view's page, the buttons.
    QString StaticText1 = QStringLiteral("Connecting eQSL ...");
    int ProgressMaximum = 0, ProgressValue = 0;
    bool ProgressVisible = true;
    QString HTMLViewer1;
    bool PushOkayVisible = false, PushCancelVisible = false;
    // The log ids the upload sent: "Okay" marks exactly these.
    QList<qint64> SentIds;

    // "Okay": the sent QSOs are marked (eQSL "W" to "S", "R" to "X"), the log list refreshed and the
    // window closed. "No": closed, nothing marked.
    void PushOkay_Action();
    void PushCancel_Action();
};
