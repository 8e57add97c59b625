#pragma once

// The show-locator dialog: a locator typed by hand, shown on the globe view, on a map, or both.

#include "common/ui/ToolWindow.h"
#include "logbook/online/views/SharedWebWindow.h"

#include <QWidget>

class FormBuilder;
class FormLabel;
class QCheckBox;
class QLineEdit;
class QPushButton;

class WinShowLoc final : public ToolWindow<WinShowLoc, QWidget>, public SharedWebWindow<class WinShowLoc, false> {
    Q_OBJECT
public:
    // Shared() (the dialog, created when it is not open; the caller shows it), IfOpen() and
    // CloseShared().

    FormLabel* StaticText1 = nullptr;
    QLineEdit* EditLocator1 = nullptr;
    QCheckBox* CheckGE = nullptr;
    QCheckBox* CheckGM = nullptr;
    QPushButton* PushClose = nullptr;
    QPushButton* PushShow = nullptr;

    void EditLocator1_TextChange();
    void PushShow_Action();
    void PushClose_Action();
    // The locator as shown: four characters completed with "LL".
    static QString Completed(const QString& text);

    FormBuilder* form() const { return form_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class SharedWebWindow<WinShowLoc, false>; // makes the shared window
    WinShowLoc();
    void Event_Open();
    FormBuilder* form_ = nullptr;
};
