#pragma once

// The small web browser window: an address as typed, a load button, back and forward, a page view.
// It remembers the typed address, and the application whether it was open at quit.

#include "logbook/online/views/SharedWebWindow.h"

#include <QWidget>

class FormBuilder;
class HTMLViewer;
class QLineEdit;
class QPushButton;
class QTimer;

class WinWeb final : public QWidget, public SharedWebWindow<class WinWeb, false> {
    Q_OBJECT
public:
    // Shared() (the window, created when it is not open; the caller shows it), IfOpen() and
    // CloseShared().

    QLineEdit* TextURL = nullptr;
    QPushButton* PushBack = nullptr;
    QPushButton* PushFwd = nullptr;
    QPushButton* PushLoad = nullptr;
    HTMLViewer* HTMLView = nullptr;
    QTimer* Timer1 = nullptr;

    void PushLoad_Action();
    void PushBack_Action();
    void PushFwd_Action();
    void HTMLView_DocumentComplete(const QString& address);
    void HTMLView_TitleChanged(const QString& title);
    void Timer1_Action();
    FormBuilder* form() const { return form_; }
    // From its opening to its close, shown or hidden.
    bool isOpenWindow() const { return open_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    friend class SharedWebWindow<WinWeb, false>; // makes the shared window
    WinWeb();
    void Event_Open();
    FormBuilder* form_ = nullptr;
    bool open_ = false;
};
