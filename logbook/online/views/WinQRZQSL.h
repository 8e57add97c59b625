#pragma once

// The QSL page window: the station's QSL-information page of the QRZ service in one web view.

#include "logbook/online/views/WebWindow.h"

class FramedPanel;
class HTMLViewer;

class WinQRZQSL final : public WebWindow, public SharedWebWindow<class WinQRZQSL> {
    Q_OBJECT
public:
    // Shared() (the window, created and opened when it is not open), IfOpen() and CloseShared().

    FramedPanel* Placard1 = nullptr;
    HTMLViewer* HTMLViewer1 = nullptr;

    void HTMLViewer1_DocumentBegin(const QString& address);
    void HTMLViewer1_DocumentComplete(const QString& address);
    HTMLViewer* HTMLViewer1_NewWindow();
    void HTMLViewer1_TitleChanged(const QString& title);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class SharedWebWindow<WinQRZQSL>; // makes the shared window
    WinQRZQSL();
    void Closing() override;
    bool TakesKeyboard() const override;
};
