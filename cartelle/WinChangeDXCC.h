#pragma once

#include "common/ui/FormControls.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace cartelle {

class WinMain;

// Renames a country key in the four lists of the main window.
class WinChangeDXCC : public QDialog {
    Q_OBJECT
public:
    explicit WinChangeDXCC(WinMain& main, QWidget* parent = nullptr);

    FormLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr;
    QComboBox* PopFrom = nullptr;
    QLineEdit* EditTo = nullptr;
    QPushButton *PushCancel = nullptr, *PushRun = nullptr;

    void PopFrom_Open();
    void PushCancel_Action() { close(); }
    void PushRun_Action();

private:
    WinMain& main_;
};

} // namespace cartelle
