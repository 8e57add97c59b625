#pragma once

// The look-up data transfer window: one row per HamQTH result of a fill-log batch, editable, and
// written into the selected QSOs of the log list with the same call.

#include "logbook/online/QRZInfo.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTableWidget;

class WinHamQTH : public QWidget {
    Q_OBJECT
public:
    explicit WinHamQTH(QWidget* parent = nullptr);
    ~WinHamQTH() override;

    // The open window, or a new one, shown.
    static WinHamQTH& Shared();
    // The open window, or null.
    static WinHamQTH* Open();

    QTableWidget* ListData = nullptr;
    QPushButton* PushSave = nullptr;
    QPushButton* PushCancel = nullptr;

    void FillQSO(const QRZInfo& info);
    // The QTH without its words that read as a number, each kept word followed by one blank.
    static QString QthWords(const QString& qth);
    // A row's cells, for reading back.
    QString cell(int row, int column) const;
    int rowCount() const;

    void ListData_Change();
    void PushSave_Action();
    void PushCancel_Action();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Event_Open();
};
