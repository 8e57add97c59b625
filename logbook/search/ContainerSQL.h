#pragma once

#include "common/ui/FormControls.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class WinSearch;

// The custom search panel: a typed condition over table `logbook` fills the search window's result
// list. A sheet of the search window, modal to it; "Query" and "Cancel" both close it. The condition
// runs on a connection that cannot write.
class ContainerSQL final : public QDialog {
    Q_OBJECT
public:
    // Builds a fresh panel for `search` and shows it window-modal (returns at once).
    static ContainerSQL* Show(WinSearch* search);
    // The panel while it is open.
    static ContainerSQL* instance();

    QPushButton *PushQuery = nullptr, *PushCancel = nullptr;
    QComboBox* PopDBfields = nullptr;
    QLineEdit* TextSQLquery = nullptr;
    FormLabel* Label1 = nullptr;

    void PopDBfields_Open();
    void Event_Open();
    void PopDBfields_Change();
    void PushQuery_Action();
    void PushCancel_Action() { close(); }

private:
    explicit ContainerSQL(WinSearch* search);
    WinSearch* search_;
};
