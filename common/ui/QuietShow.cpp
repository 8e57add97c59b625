#include "common/ui/QuietShow.h"

#include "common/ui/KeyboardReturn.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#ifdef TALVOR_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#endif

namespace QuietShow {
namespace {

constexpr char kByItself[] = "talvorShownByItself";

#ifdef TALVOR_HAVE_XCB
xcb_connection_t* xcbConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

constexpr char kOnPurpose[] = "talvorKeyboardOnPurpose";

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The window manager's own window, on which it parks the keyboard when it gives it to no window.
xcb_window_t managerWindow(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = atomNamed(c, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        w = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return w;
}

// Whether the keyboard is nowhere: the window manager let go of it (the window that had it went)
// and offers it on, rather than the operator moving it from the window they were in.
bool keyboardNowhere(xcb_connection_t* c) {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    const xcb_window_t root = rootOf(c);
    return focus == XCB_WINDOW_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root ||
           focus == managerWindow(c, root);
}

void take(xcb_window_t window, xcb_timestamp_t time) {
    if (xcb_connection_t* c = xcbConnection()) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, time);
        xcb_flush(c);
    }
}

// A press of the mouse into such a window takes the keyboard there (the press comes to the program
// as the window manager's offer, or before or after it).
class PressedInto final : public QObject {
public:
    explicit PressedInto(QObject* parent)
        : QObject(parent) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress || !e->spontaneous() || !o->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(o)->window();
        if (w->property(kOnPurpose).toBool() && !w->isActiveWindow() && !QApplication::activeModalWidget())
            take(xcb_window_t(w->winId()), XCB_CURRENT_TIME);
        return false;
    }
};

// A window that takes the keyboard only when asked (ICCCM's "globally active" model: no input hint,
// WM_TAKE_FOCUS kept) is asked by the window manager each time it would give it the keyboard, and
// the program answers. It takes it at the operator's move: the manager's window switch (whose keys
// the manager grabs, which takes the keyboard from the window that had it for a moment), or a press
// of the mouse into it. It declines when the manager only looks for a window to give the keyboard to
// because the one that had it went (a question above it closed), and the keyboard goes back where
// the operator was; and it declines any other offer (the operator types on where they are).
class OfferedKeyboard final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_OUT:
            // A grab of the window manager's: the operator's key for it (its window switch, or
            // another of its keys); where the keyboard goes from now on is the operator's.
            if (reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB) {
                switching_ = true;
                KeyboardReturn::OperatorMoves();
            }
            return false;
        case XCB_KEY_PRESS:
            switching_ = false;
            return false;
        case XCB_CLIENT_MESSAGE:
            return offer(reinterpret_cast<const xcb_client_message_event_t*>(event));
        default:
            return false;
        }
    }

private:
    static QWidget* offeredTo(xcb_window_t window) {
        QWidget* w = QWidget::find(WId(window));
        return w && w->property(kOnPurpose).toBool() ? w : nullptr;
    }

    bool offer(const xcb_client_message_event_t* m) {
        xcb_connection_t* c = xcbConnection();
        if (!c || m->format != 32) return false;
        if (!protocols_) {
            protocols_ = atomNamed(c, "WM_PROTOCOLS");
            takeFocus_ = atomNamed(c, "WM_TAKE_FOCUS");
        }
        if (m->type != protocols_ || m->data.data32[0] != takeFocus_) return false;
        QWidget* w = offeredTo(m->window);
        if (!w) return false;
        // Under a box that waits for its answer the offer goes on to the box (Qt's own way).
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w) return false;
        const bool switching = std::exchange(switching_, false);
        if (KeyboardReturn::Returning() || keyboardNowhere(c)) {
            if (KeyboardReturn::GoBack(w)) return true;
        } else if (!switching) {
            return true;
        }
        take(m->window, m->data.data32[1]);
        return true;
    }

    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t takeFocus_ = XCB_ATOM_NONE;
    bool switching_ = false;
};

// The root window as the window's transient parent: transient for the whole group of the program's
// windows (EWMH), so it stays above all of them and belongs to none. The stand-in for the root is
// the window's own child and goes with it (a foreign window is never destroyed on the screen).
void transientForGroup(xcb_connection_t* c, QWidget* window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    QWindow* handle = window->windowHandle();
    if (!screen || !handle) return;
    QWindow* root = QWindow::fromWinId(WId(screen->root));
    if (!root) return;
    static_cast<QObject*>(root)->setParent(window);
    handle->setTransientParent(root);
}
#endif

} // namespace

void Show(QWidget* window) {
    if (!window || window->isVisible()) return;
    // Only for this showing: the same window opened later by the operator's command comes to the
    // front with the keyboard as usual.
    const bool had = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setProperty(kByItself, true);
    window->show();
    if (had) return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // The platform window keeps the request it was shown with; the next showing asks afresh.
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", QVariant());
}

bool ShownByItself(const QWidget* window) {
    return window && window->isVisible() && window->property(kByItself).toBool();
}

void Hidden(QWidget* window) {
    if (window && window->property(kByItself).isValid()) window->setProperty(kByItself, QVariant());
}

void InSight(QWidget* window) {
    if (!window) return;
    if (!window->isVisible()) {
        Show(window);
        return;
    }
    // A restack request, which the window manager carries out without moving the keyboard.
    if (!window->isMinimized()) window->raise();
}

void WatchKeyboard() {
#ifdef TALVOR_HAVE_XCB
    static OfferedKeyboard filter;
    if (!qApp || !xcbConnection() || qApp->property("talvorOfferedKeyboard").toBool()) return;
    qApp->setProperty("talvorOfferedKeyboard", true);
    qApp->installNativeEventFilter(&filter);
    qApp->installEventFilter(new PressedInto(qApp));
#endif
}

void ShowWithoutKeyboard(QWidget* window) {
    if (!window || window->isVisible()) return;
    // Before the platform window exists, so that it is made with these flags.
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setProperty(kByItself, true);
    window->winId();
#ifdef TALVOR_HAVE_XCB
    if (xcb_connection_t* c = xcbConnection()) {
        window->setProperty(kOnPurpose, true);
        WatchKeyboard();
        transientForGroup(c, window);
    }
#endif
    window->show();
}

} // namespace QuietShow
