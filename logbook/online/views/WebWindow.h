#pragma once

// What the look-up window, the QSL page window and the map view window have in common: a document
// window with its bounds under a key of the preferences file, the Window menu's Hide, Close and
// Reset Position, the main window painted again when it opens, and the refocus timer `Timer1`.

#include "common/ui/FormBuilder.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/online/views/SharedWebWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <span>

class HTMLViewer;
class QColor;
class QTimer;

class WebWindow : public ToolWindow<WebWindow, QWidget> {
    Q_OBJECT
public:
    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;

    // The window's form, for tests and the windows' own code.
    FormBuilder* form() const { return form_; }

    QTimer* Timer1 = nullptr;
    // The refocus action: when this window has the keyboard, the main window to the front and the
    // keyboard back to its last entry field; when it has not, the keyboard stays where it is (the
    // operator types on in the main window or in any other).
    void Timer1_Action();

protected:
    WebWindow(const QString& name, const QString& boundsKey, const QSize& design);
    // The Open steps (bounds, colours); run by the window's constructor once its controls exist.
    void Event_Open();
    // The window's own first step on Close, before its bounds are stored.
    virtual void Closing() = 0;
    void closeEvent(QCloseEvent* e) override;

    // Builds the window's form; a design that does not build is a fault of the program.
    void BuildForm(std::span<const FormDesign> design, std::span<const FormBinding> bindings);
    // The window's own background behind its controls.
    void SetBackground(const QColor& colour);
    // The page view's start and end of a page go to `begin` and `end`; a link that leads nowhere
    // leaves the view usable.
    void WatchView(HTMLViewer* view, std::function<void(const QString&)> begin,
                   std::function<void(const QString&)> end);

    // Whether the look-up the window shows now was asked for by the operator's command, so that
    // the window comes to the front with the keyboard: the main window's keep-focus flag of the
    // window (false: a look-up the program started itself while the operator types).
    virtual bool TakesKeyboard() const { return false; }

    // A page has loaded: with `keepFocus` the window comes to the front, else the refocus timer
    // starts, which gives the keyboard back to the main window's entry field if this window has it.
    void PageLoaded(bool keepFocus);

    FormBuilder* form_ = nullptr;

public:
    // Shows the window as the one who opened it asked: at the operator's command (TakesKeyboard)
    // shown and raised, to take the keyboard; for a look-up the program started itself at what the
    // operator typed (the call's Tab), shown without taking the keyboard from the field they type
    // in, yet in sight: a window already shown is raised without taking the keyboard.
    void ShowAsAsked();
    // What the window shows has arrived (a page, a look-up's list): PageLoaded as the opener asked.
    void Filled() { PageLoaded(TakesKeyboard()); }

    // The Windows menu's entry of a window class with `W::Shared()` and `W::IfOpen()`: opening
    // shows the shared window as asked (ShowAsAsked), `close` closes what is open.
    template <class W>
    static bool Register(const QString& name, void (*close)()) {
        Windows::Register(name, {[](int) { W::Shared().ShowAsAsked(); }, [] { return W::IfOpen() != nullptr; }, close,
                                 [] { return W::IfOpen() && W::IfOpen()->isOpenWindow(); }});
        return true;
    }

private:
    QString boundsKey_;
};
