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
        case XCB_FOCUS_IN: {
            // Seen here, in the order of the keys around it, before Qt hands the change on: the
            // keys after it are the window's own.
            const auto* in = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (in->detail != XCB_NOTIFY_DETAIL_POINTER)
                if (const QWidget* w = QWidget::find(WId(in->event))) KeyboardReturn::Arrived(w->window());
            return false;
        }
        case XCB_BUTTON_PRESS:
            KeyboardReturn::OperatorMoves();
            return false;
        case XCB_GE_GENERIC:
            // The mouse's presses come through the input extension.
            if (reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension == inputExtension_ &&
                reinterpret_cast<const xcb_ge_generic_event_t*>(event)->event_type == kInputButtonPress)
                KeyboardReturn::OperatorMoves();
            return false;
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
            return handOn(static_cast<xcb_key_press_event_t*>(message));
        case XCB_KEY_RELEASE:
            return handOn(static_cast<xcb_key_press_event_t*>(message));
        case XCB_CLIENT_MESSAGE:
            return offer(reinterpret_cast<const xcb_client_message_event_t*>(event));
        default:
            return false;
        }
    }

private:
    // A key of the operator's that reached a window the program showed by itself while the
    // keyboard is on its way back (KeyboardReturn): the keyboard goes on to the window it goes back
    // to, and the key after it, sent there by the X server as that window's own. So the key comes
    // behind the keyboard's arrival, when that window is the active one, and acts as typed there
    // (its shortcuts, Tab's move to the next field with the field's text selected).
    static bool handOn(xcb_key_press_event_t* key) {
        xcb_connection_t* c = xcbConnection();
        const QWidget* at = c ? QWidget::find(WId(key->event)) : nullptr;
        QWidget* to = at ? KeyboardReturn::HandOnTo(at->window()) : nullptr;
        if (!to) return false;
        const auto target = xcb_window_t(to->winId());
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
        xcb_key_press_event_t copy = *key;
        copy.event = target;
        copy.child = XCB_WINDOW_NONE;
        xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&copy));
        xcb_flush(c);
        return true;
    }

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

public:
    // The input extension's code in this connection (0 without it), for its events.
    void findInputExtension(xcb_connection_t* c) {
        static constexpr char kName[] = "XInputExtension";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            c, xcb_query_extension(c, uint16_t(std::strlen(kName)), kName), nullptr);
        if (reply && reply->present) inputExtension_ = reply->major_opcode;
        std::free(reply);
    }

private:
    // XI_ButtonPress of the input extension's second version.
    static constexpr uint16_t kInputButtonPress = 4;
    uint8_t inputExtension_ = 0;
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

bool GiveKeyboard(QWidget* window) {
#ifdef TALVOR_HAVE_XCB
    if (window && window->isVisible() && xcbConnection()) {
        take(xcb_window_t(window->winId()), XCB_CURRENT_TIME);
        return true;
    }
#else
    Q_UNUSED(window);
#endif
    return false;
}

void WatchKeyboard() {
#ifdef TALVOR_HAVE_XCB
    static OfferedKeyboard filter;
    if (!qApp || !xcbConnection() || qApp->property("talvorOfferedKeyboard").toBool()) return;
    qApp->setProperty("talvorOfferedKeyboard", true);
    filter.findInputExtension(xcbConnection());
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
