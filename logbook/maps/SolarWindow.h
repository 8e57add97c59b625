#pragma once

#include "common/ui/ToolWindow.h"

#include <QMainWindow>
#include <QSize>
#include <QTimer>

#include <span>

class FormBuilder;
class HTMLViewer;
struct FormDesign;

// What the three solar-data windows share: an HTML view showing a page built around an image of
// the solar-data image service, rebuilt by a reload timer (10 ms after opening or a new choice,
// then every 11 minutes), a click on the image handed once to the browser while the view stays,
// the focus given back to the last entry field 50 ms after each page, and the Window menu items.
class SolarWindow : public ToolWindow<SolarWindow> {
    Q_OBJECT
public:
    HTMLViewer* HTMLView = nullptr;
    QTimer* TimerReload = nullptr;
    QTimer* Timer1 = nullptr;
    // The page shown has finished loading.
    bool CancelFlag = false;
    FormBuilder* form() const { return form_; }
    // Restores the bounds from the window's key (before its first showing, SingleWindow).
    void RestoreBounds();

    void TimerReload_Action();
    void HTMLView_DocumentComplete();
    bool HTMLView_CancelLoad(const QString& address);
    void Timer1_Action();

    // The page the window builds now (empty: no page, for a host setting that is no plain host).
    QString PageText() const;
    // The service's host, setting "SolarBannerHost".
    static QString Host();

protected:
    // `name` is the window's object name and preferences key; `design` its controls (an HTML view
    // "HTMLView" and the timers "TimerReload" and "Timer1" among them).
    SolarWindow(const QString& name, QSize content, QColor background, std::span<const FormDesign> design);
    ~SolarWindow() override;
    virtual QString PageColour() const = 0;
    virtual QString Centre() const = 0;
    void storeBounds();

private:
    FormBuilder* form_ = nullptr;
    QString name_;
};
