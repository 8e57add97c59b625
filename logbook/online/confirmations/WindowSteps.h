#pragma once

#include "common/platform/Resets.h"
#include "common/ui/FormControls.h"
#include "logbook/app/Windows.h"

#include <QColor>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

// The one open instance of a window class `W` that exists at most once; `W` derives from this. A
// class whose opening or closing differs declares its own Show() or CloseInstance().
template <class W>
class SingleWindow {
public:
    // The open window, or nullptr; cleared by Qt when the window is deleted.
    static QPointer<W>& Slot() {
        static QPointer<W> window;
        return window;
    }

    // Makes the window when there is none, shows it and runs its open steps (`W::Open()`), which
    // may close it again (no open log): then nullptr. An open window is shown and raised.
    static W* Show() {
        QPointer<W>& w = Slot();
        if (!w) {
            w = new W();
            w->show();
            w->Open();
            if (!w) return nullptr;
        }
        w->show();
        w->raise();
        return w;
    }

    static W* instance() { return Slot(); }

    // Deletes the open window, if any, without its close steps.
    static void CloseInstance() {
        if (Slot()) delete Slot().data();
    }

    // The window's entry under `name` for the Windows menu (open, shown, close) and among the
    // resets; a source file's static initialisation calls it once.
    static bool Register(const QString& name) {
        Resets::add(name, [] { W::CloseInstance(); });
        Windows::Register(name, {[](int) { W::Show(); },
                                 [] { return W::instance() && W::instance()->isVisible(); },
                                 [] { W::CloseInstance(); }});
        return true;
    }
};

// The form's content widget in the confirmation windows' background and the design's 12 points
// (screen pixels of its 72-dpi platform), as `window`'s central widget.
inline QWidget* MakeFormContent(QMainWindow* window, const QString& objectName) {
    auto* content = new QWidget(window);
    content->setObjectName(objectName);
    setBackgroundColour(content, QColor(0xF3, 0xFF, 0xE7));
    window->setCentralWidget(content);
    QFont font = content->font();
    font.setPixelSize(12);
    content->setFont(font);
    return content;
}

// The height the menu bar adds above a window's design size.
inline int MenuBarHeight(const QMainWindow* window) {
    return window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
}

// Calls `place` whenever `content` is resized: the forms that lay their controls out by hand.
inline void PlaceOnResize(QWidget* content, std::function<void()> place) {
    struct Placer : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) f();
            return false;
        }
    };
    auto* placer = new Placer;
    placer->setParent(content);
    placer->f = std::move(place);
    content->installEventFilter(placer);
}
