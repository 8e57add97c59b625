#include "common/ui/KeyboardReturn.h"

#include "common/ui/QuietShow.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace KeyboardReturn {
namespace {

// The kinds of window the operator works in; menus, tool tips and splash screens come and go
// without a keyboard of their own.
bool followed(const QWidget* w) {
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class Watch final : public QObject {
public:
    explicit Watch(QObject* parent)
        : QObject(parent) {
        // The keyboard is back once the platform's focus window is the one it went back to: from
        // then on every window the keyboard goes to is the operator's choice (a title bar clicked,
        // a task bar's activation), and keeps its keys.
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
                if (returnTo_ && focus && returnTo_->windowHandle() == focus) arrivedAt(returnTo_);
            });
    }

    QPointer<QWidget> operatorWindow;

    bool returning() const { return returnTo_ != nullptr; }

    // The operator acts: where the keyboard goes from now on is theirs.
    void operatorMoves() { returnTo_ = nullptr; }
    void arrivedAt(const QWidget* w) {
        if (returnTo_ && w == returnTo_) operatorMoves();
    }

    // Where the keyboard goes back to now: the window it is on its way back to, else the window the
    // operator worked in last.
    QWidget* wayBack() const {
        if (returnTo_ && returnTo_->isVisible()) return returnTo_;
        return operatorWindow && operatorWindow->isVisible() ? operatorWindow.data() : nullptr;
    }

    // Where a key that reached `window` goes instead (KeyboardReturn::HandOnTo).
    QWidget* handOnTo(const QWidget* window) const {
        if (!returnTo_ || !window) return nullptr;
        QWidget* back = wayBack();
        if (!back || back == window || !QuietShow::ShownByItself(window)) return nullptr;
        return back;
    }

    // Asked of the window manager even while Qt still counts the window active (it lets go of that
    // only a moment after the window manager moved the keyboard).
    static void activate(QWidget* w) {
        if (QWindow* handle = w->windowHandle())
            handle->requestActivate();
        else
            w->activateWindow();
    }

    // The way back asked again, once: the window manager's own pick of a window came after it.
    bool askAgain() {
        if (!returnTo_ || !once_) return false;
        once_ = false;
        activate(returnTo_);
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Judged where the key is delivered, at the widget: the platform window passes it on
            // to the focus widget of the window that had the keyboard when it came.
            if (!o->isWidgetType()) return false;
            if (e->spontaneous() && handedOn(o, static_cast<QKeyEvent*>(e))) return true;
            if (e->type() == QEvent::KeyPress && e->spontaneous()) operatorMoves();
            return false;
        case QEvent::MouseButtonPress:
            if (e->spontaneous()) operatorMoves();
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !followed(w)) return false;
        if (e->type() == QEvent::Show || e->type() == QEvent::Close) {
            if (!platformDrawn(w)) return false;
            if (e->type() == QEvent::Show)
                platformShown(w);
            else
                going(w);
            return false;
        }
        if (e->type() == QEvent::WindowActivate) {
            activated(w);
        } else if (e->type() == QEvent::WindowDeactivate) {
            // Qt lets go of the active window as it starts to hide it, before the window manager
            // is told that it goes: the one moment the keyboard can be handed back by the window
            // that still has it.
            if (w->isHidden() && w->isVisible()) going(w);
        } else {
            hidden(w);
            QuietShow::Hidden(w);
        }
        return false;
    }

private:
    // A key the operator typed while the keyboard is on its way back, which reached a window the
    // program showed by itself (the window manager gave that window the keyboard as the operator's
    // window went, and the program, stopped, had not asked for the way back yet or the manager not
    // answered): the operator typed it for the window they were in, so it goes there, in its turn.
    // On an X display the key is handed on before Qt has it (QuietShow), so that it passes the
    // window's shortcuts and focus moves as typed; here where there is none.
    bool handedOn(QObject* o, const QKeyEvent* e) {
        QWidget* back = handOnTo(static_cast<QWidget*>(o)->window());
        if (!back) return false;
        QWidget* target = back->focusWidget() ? back->focusWidget() : back;
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                       e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
        QCoreApplication::sendEvent(target, &copy);
        return true;
    }

    // A dialog the platform draws itself (GTK's file or colour dialog through the desktop's
    // platform theme): Qt shows the dialog's widget without putting it on the screen, and the
    // window the operator sees and types in is the platform's, which Qt never counts as one of the
    // program's. It counts here as the window the operator went to from the one they were in.
    static bool platformDrawn(const QWidget* w) { return w->testAttribute(Qt::WA_DontShowOnScreen); }
    void platformShown(QWidget* w) {
        QWidget* from = QApplication::activeWindow() ? QApplication::activeWindow() : last_.data();
        if (from && from != w && from->isVisible() && !cameFrom(w)) from_.emplace_back(w, from);
        last_ = w;
    }

    void activated(QWidget* w) {
        if (last_ != w && last_ && last_->isVisible() && !cameFrom(w)) from_.emplace_back(w, last_);
        last_ = w;
        if (!w->testAttribute(Qt::WA_ShowWithoutActivating) &&
            !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            operatorWindow = w;
        // The window manager hands the keyboard to a window of its own choice after the way back
        // was asked (its order of events is its own): asked again.
        if (returnTo_ && w != returnTo_) askAgain();
    }

    // The window the operator leaves goes with the keyboard: the keyboard moves to the window they
    // came from before the window manager learns that it goes, so it has no window of its own
    // choice to give it to (one the program showed by itself, a notice that takes none, its own),
    // however late the program runs on. The keys typed from then on reach that window as typed.
    // A minimised window cannot take it so; the window manager is asked for it as the window hides.
    //
    // A dialog the platform draws goes at its widget's close, before the platform's toolkit tells
    // the X server over its own connection (it does so when the event loop runs on): the keyboard is
    // the platform window's then, which Qt counts as none of the program's (none active). Where one
    // of the program's windows has it, the operator went there: their move stands.
    void going(QWidget* w) {
        if (last_ != w) return;
        if (platformDrawn(w)) {
            const QWidget* active = QApplication::activeWindow();
            if (!w->isVisible() || (active && active != cameFrom(w))) return;
        }
        QWidget* back = cameFrom(w);
        if (!back || back == w || !back->isVisible() || back->isMinimized() || !QuietShow::GiveKeyboard(back))
            return;
        returnTo_ = back;
        once_ = true;
        given_ = w;
    }

    void hidden(QWidget* w) {
        QPointer<QWidget> back;
        std::erase_if(from_, [&](const std::pair<QPointer<QWidget>, QPointer<QWidget>>& r) {
            if (r.first == w) back = r.second;
            return r.first.isNull() || r.first == w;
        });
        const bool given = std::exchange(given_, nullptr) == w;
        // Only the window that had the keyboard last hands it back (Qt lets go of it as the window
        // hides); when another had it since, the operator moved on.
        const QWidget* active = QApplication::activeWindow();
        if (last_ != w || (active && active != w && !(platformDrawn(w) && active == back)) || !back || back == w ||
            !back->isVisible())
            return;
        returnTo_ = back;
        once_ = true;
        // Handed back as the window went: a request of the window manager's, carried out when the
        // program runs on, would take the keyboard from a window the operator went to meanwhile. A
        // platform's dialog whose close was not seen still goes ahead of its toolkit's unmapping.
        if (!given && !(platformDrawn(w) && !back->isMinimized() && QuietShow::GiveKeyboard(back))) activate(back);
    }

    QWidget* cameFrom(const QWidget* w) const {
        for (const auto& r : from_)
            if (r.first == w) return r.second;
        return nullptr;
    }

    // Each window the operator went to, with the window they came from.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> from_;
    QPointer<QWidget> last_;
    // The window the keyboard goes back to, until the operator acts; asked again once at most.
    QPointer<QWidget> returnTo_;
    bool once_ = false;
    // The window that gave the keyboard back itself as it went, until it has hidden.
    QPointer<QWidget> given_;
};

QPointer<Watch>& watch() {
    static QPointer<Watch> w;
    return w;
}

} // namespace

void Install() {
    if (watch() || !qApp) return;
    watch() = new Watch(qApp);
    qApp->installEventFilter(watch());
    QuietShow::WatchKeyboard();
}

void OperatorMoves() {
    if (watch()) watch()->operatorMoves();
}

void Arrived(const QWidget* window) {
    if (watch()) watch()->arrivedAt(window);
}

bool Returning() {
    return watch() && watch()->returning();
}

bool GoBack(const QWidget* instead) {
    if (!watch()) return false;
    QWidget* back = watch()->wayBack();
    if (!back || back == instead) return false;
    Watch::activate(back);
    return true;
}

QWidget* HandOnTo(const QWidget* window) {
    return watch() ? watch()->handOnTo(window) : nullptr;
}

QWidget* OperatorWindow() {
    QWidget* w = watch() ? watch()->operatorWindow.data() : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

} // namespace KeyboardReturn
