#include "common/ui/QuietShow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef TALVOR_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace QuietShow {
namespace {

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

// The protocols Qt declares for every window less WM_TAKE_FOCUS: with the input hint that
// Qt::WindowDoesNotAcceptFocus clears, the window is of ICCCM's "No Input" model, which no window
// manager focuses. (With WM_TAKE_FOCUS left, openbox takes it for a window that focuses itself,
// picks it when the window above it goes and asks it to, and the keyboard is then nowhere.)
void declareNoInput(xcb_connection_t* c, QWidget* window) {
    const xcb_atom_t protocols = atomNamed(c, "WM_PROTOCOLS");
    const xcb_atom_t kept[] = {atomNamed(c, "WM_DELETE_WINDOW"), atomNamed(c, "_NET_WM_PING")};
    if (protocols == XCB_ATOM_NONE || kept[0] == XCB_ATOM_NONE || kept[1] == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), protocols, XCB_ATOM_ATOM, 32,
                        2, kept);
    xcb_flush(c);
}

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
    window->show();
    if (had) return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // The platform window keeps the request it was shown with; the next showing asks afresh.
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", QVariant());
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

void ShowWithoutKeyboard(QWidget* window) {
    if (!window || window->isVisible()) return;
    // Before the platform window exists, so that it is made with these flags.
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->winId();
#ifdef TALVOR_HAVE_XCB
    if (xcb_connection_t* c = xcbConnection()) {
        declareNoInput(c, window);
        transientForGroup(c, window);
    }
#endif
    window->show();
}

} // namespace QuietShow
