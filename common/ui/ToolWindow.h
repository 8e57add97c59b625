#pragma once

// What every small tool window shares of its frame: its menu items served through its own
// MenuTable, the Window menu's Close, Hide and Reset Position, and whether it is open, read from
// its instances rather than from a flag each window keeps in step by hand. A window derives from
// ToolWindow<Itself> (over QMainWindow, or the widget class it is) and adds only its own items.

#include "common/ui/MenuTable.h"
#include "common/ui/MenuTarget.h"

#include <QEvent>
#include <QMainWindow>
#include <QSize>

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;

// The Window menu's frame items a tool window serves, and where Reset Position puts it.
struct ToolFrame {
    enum Item : unsigned { Close = 1, Hide = 2, ResetPosition = 4, All = Close | Hide | ResetPosition };
    unsigned items = All;
    // The content size Reset Position gives back under the menu bar; empty keeps the window's size.
    QSize content = {};
};

namespace ToolFrames {

// Reset Position: the window's top to 50, then its left to 20, and `content` given back when set.
void ResetPosition(QWidget& window, QSize content);
// The frame items of `frame` as menu entries of a target of type T (close, hide, reset).
template <class T> std::vector<typename MenuTable<T>::Entry> Entries(const ToolFrame& frame) {
    std::vector<typename MenuTable<T>::Entry> entries;
    if (frame.items & ToolFrame::Close)
        entries.emplace_back("WindowsClose", [](T& w, int) {
            w.close();
            return true;
        });
    if (frame.items & ToolFrame::Hide)
        entries.emplace_back("WindowsHide", [](T& w, int) {
            w.hide();
            return true;
        });
    if (frame.items & ToolFrame::ResetPosition)
        entries.emplace_back("WindowResetPosition", [content = frame.content](T& w, int) {
            ResetPosition(w, content);
            return true;
        });
    return entries;
}

} // namespace ToolFrames

template <class W, class Base = QMainWindow> class ToolWindow : public Base, public MenuTarget {
public:
    // The widget's own constructors (parent, window flags).
    template <class... Args>
        requires std::is_constructible_v<Base, Args&&...>
    explicit ToolWindow(Args&&... args) : Base(std::forward<Args>(args)...) {
        live().push_back(this);
    }
    ~ToolWindow() override { std::erase(live(), this); }

    // Adds the window's own items and the frame items it serves to its menu table; true, for a
    // static constant of the window's source file. An own item of a frame item's name wins.
    static bool AddMenuItems(ToolFrame frame, std::initializer_list<typename MenuTable<W>::Entry> own = {}) {
        MenuTable<W>::add(own);
        std::vector<typename MenuTable<W>::Entry> served;
        for (auto& e : ToolFrames::Entries<W>(frame))
            if (std::none_of(own.begin(), own.end(), [&](const auto& o) { return o.item == e.item; }))
                served.push_back(std::move(e));
        return MenuTable<W>::add(served);
    }

    bool menuAction(const QString& name, int index) override {
        return MenuTable<W>::run(static_cast<W&>(*this), name, index);
    }
    bool hasMenuHandler(const QString& name) const override { return MenuTable<W>::has(name); }

    // Whether an instance of W is open: shown, and not closed since (a hidden one stays open).
    static bool IsOpen() {
        return std::any_of(live().begin(), live().end(), [](const ToolWindow* w) { return w->open_; });
    }
    // Whether this instance is open.
    bool isOpenWindow() const { return open_; }

protected:
    bool event(QEvent* e) override {
        const bool handled = Base::event(e);
        if (e->type() == QEvent::Show)
            open_ = true;
        else if (e->type() == QEvent::Close && e->isAccepted())
            open_ = false;
        return handled;
    }

private:
    static std::vector<ToolWindow*>& live() {
        static std::vector<ToolWindow*> windows;
        return windows;
    }
    bool open_ = false;
};
