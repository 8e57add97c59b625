#pragma once

// The look-up window: the look-up service's station page in a web view, or the result list over
// it. One shared window; a page's request for a new window makes further ones.

#include "logbook/online/views/WebWindow.h"

class FramedPanel;
class HTMLViewer;
class ListQrz;

class WinHTML final : public WebWindow {
    Q_OBJECT
public:
    // The shared window, created and opened when it is not open.
    static WinHTML& Shared();
    // The shared window while it is open, else null.
    static WinHTML* IfOpen();
    // A further window for a page's new-window request, shown.
    static WinHTML* NewInstance();
    // Closes the shared window and the further ones.
    static void CloseAll();

    FramedPanel* Placard1 = nullptr;
    HTMLViewer* HTMLViewer1 = nullptr;
    class ListQrz* ListQrz = nullptr;
    bool HamQTHinfo = false;
    bool isShared() const { return shared_; }

    void HTMLViewer1_DocumentBegin(const QString& address);
    void HTMLViewer1_DocumentComplete(const QString& address);
    HTMLViewer* HTMLViewer1_NewWindow();
    void HTMLViewer1_TitleChanged(const QString& title);

    // The title at creation: it names the look-up service but is no result title.
    static QString DesignTitle() { return QStringLiteral("QRZ.com Lookup"); }

private:
    explicit WinHTML(bool shared);
    void Closing() override;
    bool TakesKeyboard() const override;
    bool shared_;
};
