#pragma once

#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class FormBuilder;
class FormList;
class QComboBox;
class QLineEdit;
class QPushButton;
class WinNetEdit;

// The net control window: the check-in list of the chosen net. A station checks in by its call
// and name typed in one line; what the net's table knows of it (name, QTH, date, note) is filled
// in at once, and every edit of those cells is stored in the net file. The list itself lives only
// in the window: hiding keeps it, closing discards it.
class WinNetControl final : public ToolWindow<WinNetControl>, public SingleWindow<WinNetControl> {
    Q_OBJECT
public:
    // Check-in list columns.
    enum Col { ColCall = 0, ColName, ColJoined, ColActive, ColQth, ColDate, ColNote, ColumnCount };

    explicit WinNetControl(QWidget* parent = nullptr);
    ~WinNetControl() override;

    FormList* ListCalls = nullptr;
    QLineEdit* TextInput = nullptr;
    QPushButton *PushRemove = nullptr, *PushAdd = nullptr, *PushShowDB = nullptr, *PushEdit = nullptr,
                *PushDelete = nullptr;
    QComboBox* PopNets = nullptr;

    // The local clock and the offset of local time from UTC in minutes (the main window's); tests
    // may set both.
    std::function<QDateTime()> LocalNow;
    std::function<int()> UTCOffset;

    void Open();
    void SaveCall(int row, int column);
    void AskForCall(int row);
    void SearchForNets();

    void PushAdd_Action();
    void PushShowDB_Action();
    void PushRemove_Action();
    void PushDelete_Action();
    void PushEdit_Action();
    void PopNets_Change();
    void TextInput_TextChange();
    void ListCalls_Change();
    void ListCalls_CellAction(int row, int column);
    void ListCalls_DoubleClick();
    // Sorting by "Active": checked rows first ascending, last descending; other columns sort as
    // the list does. True when the column was sorted here.
    bool ListCalls_HeaderPressed(int column);

    // The net editor while it is open.
    WinNetEdit* editor() const;
    // The list's column widths in the width notation, as the operator left them.
    QString ListWidths() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QString currentNet() const;
    FormBuilder* form_ = nullptr;
    QPointer<WinNetEdit> editor_;
    bool activeAscending_ = false;
};
