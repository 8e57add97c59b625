#pragma once

#include "common/platform/Resets.h"
#include "logbook/app/Windows.h"

#include <QPointer>

#include <concepts>
#include <QString>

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
    // may close it again (no open log): then nullptr. An open window is shown and raised. A window
    // with stored bounds (`W::RestoreBounds()`) has them restored before it is first shown: on a
    // shown window the window manager has not framed yet, a move places the contents at the
    // frame's stored corner, and the window would climb by its title bar at every opening.
    static W* Show() {
        QPointer<W>& w = Slot();
        if (!w) {
            w = new W();
            if constexpr (requires(W& made) { made.RestoreBounds(); }) w->RestoreBounds();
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
        Windows::Opener opener{[](int) { W::Show(); },
                               [] { return W::instance() && W::instance()->isVisible(); },
                               [] { W::CloseInstance(); }};
        // A window built on the tool-window base answers whether it is open from its instance.
        if constexpr (requires(const W& w) { { w.isOpenWindow() } -> std::same_as<bool>; })
            opener.opened = [] { return W::instance() && W::instance()->isOpenWindow(); };
        Windows::Register(name, std::move(opener));
        return true;
    }
};
