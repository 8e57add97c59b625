#pragma once

#include <QPointer>

// The one shared window of a view class `W` (made by `W()`; shown when made unless `ShowWhenMade`
// is false, as the opener asked when `W` is a web window: W::ShowAsAsked); `W` derives from this
// beside its window class and makes it a friend when `W()` is private.
template <class W, bool ShowWhenMade = true>
class SharedWebWindow {
public:
    static W& Shared() {
        if (!slot()) {
            slot() = new W();
            if constexpr (ShowWhenMade) {
                if constexpr (requires { slot()->ShowAsAsked(); })
                    slot()->ShowAsAsked();
                else
                    slot()->show();
            }
        }
        return *slot();
    }
    static W* IfOpen() { return slot(); }
    // Closes (with its close steps) and deletes the shared window, if any.
    static void CloseShared() {
        if (W* w = slot()) {
            w->close();
            delete w;
        }
    }

private:
    static QPointer<W>& slot() {
        static QPointer<W> window;
        return window;
    }
};
