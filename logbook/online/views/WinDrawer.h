#pragma once

// The look-up drawer at the main window's right edge: the map of the station's grid square, the
// look-up result (list or page) and the QSL page or station picture, one above the other, shared
// out by two movable dividers. It keeps its width and the dividers' places in the preferences.

#include "logbook/online/views/SharedWebWindow.h"

#include <QWidget>

class FramedPanel;
class HTMLViewer;
class ListQrz;
class QGroupBox;
class QLabel;
class QTimer;
class SmartSplitter;
class FormBuilder;

class WinDrawer final : public QWidget, public SharedWebWindow<class WinDrawer> {
    Q_OBJECT
public:
    // Shared() (the drawer, created and opened beside the main window when it is not open),
    // IfOpen() and CloseShared().

    SmartSplitter* SmartSplitter2 = nullptr;
    SmartSplitter* SmartSplitter1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    FramedPanel* Placard1 = nullptr;
    HTMLViewer* HTMLMap = nullptr;
    QTimer* Timer1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    FramedPanel* Placard2 = nullptr;
    HTMLViewer* HTMLQRZ = nullptr;
    class ListQrz* ListQrz = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    FramedPanel* Placard3 = nullptr;
    HTMLViewer* HTMLQSL = nullptr;
    QLabel* ImageQrz = nullptr;

    // The map request without its size part, and the station position it marks.
    QString url;
    double lat = 0, long_ = 0;
    bool HamQTHinfo = false;

    // The map request at the map view's size, each side at most 640 when `capped`.
    QString SizedUrl(bool capped) const;
    // Keeps the drawer at the main window's right edge, as high as it less 30.
    void FollowMainWindow();

    void SmartSplitter1_Open();
    void SmartSplitter2_Open();
    void SmartSplitter1_MouseUp(int x, int y);
    bool GroupBox1_MouseDown(int x, int y);
    void GroupBox1_MouseMove(int x, int y);
    void Timer1_Action();
    void HTMLMap_DocumentBegin(const QString& address);
    void HTMLMap_DocumentComplete(const QString& address);
    void HTMLQRZ_DocumentBegin(const QString& address);
    void HTMLQRZ_DocumentComplete(const QString& address);
    HTMLViewer* HTMLQRZ_NewWindow();
    void HTMLQSL_DocumentBegin(const QString& address);
    void HTMLQSL_DocumentComplete(const QString& address);
    HTMLViewer* HTMLQSL_NewWindow();

    FormBuilder* form() const { return form_; }
    // From its opening to its close, shown or hidden.
    bool isOpenWindow() const { return open_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SharedWebWindow<WinDrawer>; // makes the shared window
    WinDrawer();
    void Event_Open();
    void Event_Resized();
    void Event_Close();
    // The look-up panes' link rules: a rebuilt placeholder link, or a web link handed off.
    void handOff(const QString& address);
    FormBuilder* form_ = nullptr;
    bool open_ = false;
};
