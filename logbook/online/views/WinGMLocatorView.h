#pragma once

// The map view window: a static map of a locator (and a station position) in a web view; a press
// under the map switches the outline of a six-character locator, a resize loads the map again.

#include "logbook/online/views/WebWindow.h"

class FormLabel;
class FramedPanel;
class HTMLViewer;

class WinGMLocatorView final : public WebWindow, public SharedWebWindow<class WinGMLocatorView> {
    Q_OBJECT
public:
    // Shared(), IfOpen() and CloseShared(): the one map view window.

    FormLabel* StaticText1 = nullptr;
    FramedPanel* Placard1 = nullptr;
    HTMLViewer* HTMLViewer1 = nullptr;
    // The map shown: its address without the size part and the station position.
    QString url;
    double lat = 0, long_ = 0;

    void HTMLViewer1_DocumentBegin(const QString& address);
    void HTMLViewer1_DocumentComplete(const QString& address);
    // The outline switch of a press on the label or the window's surface; true when handled.
    bool MouseDown();
    // The address of the map at the view's present size.
    QString SizedUrl() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class SharedWebWindow<WinGMLocatorView>; // makes the shared window
    WinGMLocatorView();
    void Closing() override;
    bool TakesKeyboard() const override;
};
