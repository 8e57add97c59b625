#pragma once

#include "logbook/db/DBModul_Links.h"
#include "logbook/online/confirmations/ConfirmationFrame.h"
#include "logbook/online/confirmations/WindowSteps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

// The paper QSL window: the operator types the call of a card, picks the QSO it confirms, corrects
// the card's details and marks it received ("Got QSL" or a status key). Each card is one
// transaction; a card the log refused changes neither the list nor the history.
class WinQSLIn final : public ConfirmationFrame, public SingleWindow<WinQSLIn>, private DBModul::ListView {
    Q_OBJECT
public:
    explicit WinQSLIn(QWidget* parent = nullptr);
    ~WinQSLIn() override;

    // Show(), instance() and CloseInstance(): the one window, opened by Open().

    QLineEdit *EditCall = nullptr, *EditState = nullptr, *EditIota = nullptr, *EditITU = nullptr,
              *EditCQ = nullptr, *EditLocator = nullptr;
    QTreeWidget* ListQSO = nullptr;
    QPushButton *Push = nullptr, *PushCancel = nullptr, *PushClose = nullptr;
    QPlainTextEdit* EditHistory = nullptr;

    // The open steps: the open-log check, the stored bounds and the colour scheme.
    void Open();

    // The local clock (`Clock`) and the offset of local time from UTC in minutes (the main
    // window's); tests may set both.
    std::function<QDateTime()> LocalNow;
    std::function<int()> UTCOffset;

    void EditCall_LostFocus();
    void Push_Action();
    bool ListQSO_KeyDown(const QString& key);
    void PushCancel_Action();
    void UpdateHistory(int row);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void ListQSO_Change();
    // Writes one card; false (nothing changed) when the log refused it.
    bool markRow(int row, const QString& letter, const QString& qslInDate);
    void clearFields();
    // The country of row 0 in the main window's status labels.
    void showCountryStatus();

    // The store fills the list through these.
    void DeleteAllRows() override;
    int InsertRow(int position) override;
    int AddRow() override;
    void SetCell(int row, int column, const QString& text) override;
    QString Cell(int row, int column) const override;
    int RowCount() const override;

    int LastListSelect = -1;
    int searches_ = 0; // counts the searches, so a click runs one only
};
