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
        : QObject(parent) {}

    QPointer<QWidget> operatorWindow;

    bool returning() const { return returnTo_ && !arrived_; }

    // The operator acts: where the keyboard goes from now on is theirs.
    void operatorMoves() { returnTo_ = nullptr; }

    // Where the keyboard goes back to now: the window it is on its way back to, else the window the
    // operator worked in last.
    QWidget* wayBack() const {
        if (returnTo_ && returnTo_->isVisible()) return returnTo_;
        return operatorWindow && operatorWindow->isVisible() ? operatorWindow.data() : nullptr;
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
        case QEvent::Hide:
            break;
        default:
            return false;
        }
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !followed(w)) return false;
        if (e->type() == QEvent::WindowActivate) {
            activated(w);
        } else {
            hidden(w);
            QuietShow::Hidden(w);
        }
        return false;
    }

private:
    // A key the operator typed while the keyboard is on its way back, which reached a window the
    // program showed by itself (the window manager gave that window the keyboard as the operator's
    // window went, and the program, held up, had not asked for the way back yet or the manager not
    // answered): the operator typed it for the window they were in, so it goes there, in its turn.
    bool handedOn(QObject* o, const QKeyEvent* e) {
        if (!returnTo_) return false;
        QWidget* window = static_cast<QWidget*>(o)->window();
        QWidget* back = wayBack();
        if (!back || back == window || !QuietShow::ShownByItself(window)) return false;
        QWidget* target = back->focusWidget() ? back->focusWidget() : back;
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                       e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
        QCoreApplication::sendEvent(target, &copy);
        return true;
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
        if (w == returnTo_) arrived_ = true;
    }

    void hidden(QWidget* w) {
        QPointer<QWidget> back;
        std::erase_if(from_, [&](const std::pair<QPointer<QWidget>, QPointer<QWidget>>& r) {
            if (r.first == w) back = r.second;
            return r.first.isNull() || r.first == w;
        });
        // Only the window that had the keyboard last hands it back (Qt lets go of it as the window
        // hides); when another had it since, the operator moved on.
        const QWidget* active = QApplication::activeWindow();
        if (last_ != w || (active && active != w) || !back || back == w || !back->isVisible()) return;
        returnTo_ = back;
        once_ = true;
        arrived_ = false;
        activate(back);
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
    bool arrived_ = false;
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

QWidget* OperatorWindow() {
    QWidget* w = watch() ? watch()->operatorWindow.data() : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

} // namespace KeyboardReturn
