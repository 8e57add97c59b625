#pragma once

// What the look-up window, the QSL page window and the map view window have in common: a document
// window with its bounds under a key of the preferences file, the Window menu's Hide, Close and
// Reset Position, the main window painted again when it opens, and the refocus timer `Timer1`.

#include "common/ui/MenuTarget.h"

#include <QWidget>

class FormBuilder;
class QTimer;

class WebWindow : public QWidget, public MenuTarget {
    Q_OBJECT
public:
    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;

    bool menu_WindowsClose_Action();
    bool menu_WindowsHide_Action();
    bool menu_WindowResetPosition_Action();

    // The window's form, for tests and the windows' own code.
    FormBuilder* form() const { return form_; }

    QTimer* Timer1 = nullptr;
    // The refocus action: main window to the front, focus back to the last entry field.
    void Timer1_Action();

protected:
    WebWindow(const QString& name, const QString& boundsKey, const QSize& design);
    // The Open steps (bounds, colours, then `opened`); run by the window's constructor once its
    // controls exist.
    void Event_Open();
    // The window's open flag, set at the end of Open and cleared first on Close.
    virtual void setOpenFlag(bool open) = 0;
    void closeEvent(QCloseEvent* e) override;

    FormBuilder* form_ = nullptr;

private:
    QString boundsKey_;
};
