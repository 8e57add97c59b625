#include "common/ui/KeyringWait.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/ProgramQuit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <QWindow>

#include <utility>

KeyringWait::KeyringWait() {
    CredentialStore::setInputHold([this](bool waiting) { hold(waiting); });
    CredentialStore::setWaitNote([this](bool waiting) { showNote(waiting); });
}

KeyringWait::~KeyringWait() {
    CredentialStore::setInputHold({});
    CredentialStore::setWaitNote({});
    if (!held_.isEmpty()) qApp->removeEventFilter(this);
    delete note_;
    for (const QPointer<QWidget>& w : std::exchange(closedMeanwhile_, {}))
        delete w.data();
}

QLabel* KeyringWait::note() const {
    return note_ && note_->isVisible() ? note_.data() : nullptr;
}

void KeyringWait::hold(bool waiting) {
    if (waiting) {
        // The window the operator acted in; a call that came from none (start-up, a timer) holds
        // every window, as nothing tells which one would start it again.
        QWidget* window = QApplication::activeWindow();
        if (held_.isEmpty()) qApp->installEventFilter(this);
        held_.append({window, window == nullptr});
        return;
    }
    if (!held_.isEmpty()) held_.removeLast();
    if (held_.isEmpty()) {
        qApp->removeEventFilter(this);
        // Closed by the quit while the call waited: deleted now that it has returned to its caller.
        for (const QPointer<QWidget>& w : std::exchange(closedMeanwhile_, {}))
            if (w) w->deleteLater();
    }
}

bool KeyringWait::isHeld(const QWidget* window) const {
    for (const Hold& h : held_)
        if (h.all || (window && h.window == window)) return true;
    return false;
}

void KeyringWait::showNote(bool waiting) {
    if (!waiting) {
        if (note_) note_->hide();
        return;
    }
    if (!note_) {
        note_ = new QLabel(QString::fromLatin1(kNoteText));
        note_->setObjectName(QStringLiteral("KeyringNote"));
        note_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        note_->setMargin(12);
    }
    note_->adjustSize();
    QWidget* over = !held_.isEmpty() && held_.last().window ? held_.last().window.data() : QApplication::activeWindow();
    if (over) note_->move(over->geometry().center() - note_->rect().center());
    note_->show();
    note_->repaint();
}

bool KeyringWait::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
    case QEvent::Close:
        break;
    case QEvent::Shortcut:
        // The Quit command goes through: the call gives up within the quit's bound (as at a quit
        // signal), and a quit dropped here would be lost for good, as a start-up's reads hold the
        // program's every window. Any other application-wide shortcut acts for the window it was
        // pressed in.
        if (auto* action = qobject_cast<QAction*>(watched); action && action->menuRole() == QAction::QuitRole)
            return false;
        if (isHeld(QApplication::activeWindow())) return true;
        return false;
    default:
        return false;
    }
    const QWidget* window = nullptr;
    if (watched->isWidgetType())
        window = static_cast<QWidget*>(watched)->window();
    else if (auto* w = qobject_cast<QWindow*>(watched))
        for (const Hold& h : held_)
            if (h.window && h.window->windowHandle() == w) window = h.window;
    if (window && window == note_) return false;
    if (!isHeld(window)) return false;
    if (event->type() == QEvent::Close) {
        // The program's quit closes every window, waiting or not: a close refused then would stop
        // the quit with the window left. The window is not deleted under the call that waits,
        // only once the call has its answer (see hold).
        if (ProgramQuit::hasBegun()) {
            if (watched->isWidgetType()) {
                auto* closing = static_cast<QWidget*>(watched)->window();
                if (closing->testAttribute(Qt::WA_DeleteOnClose)) {
                    closing->setAttribute(Qt::WA_DeleteOnClose, false);
                    closedMeanwhile_.append(closing);
                }
            }
            return false;
        }
        // A close asked for meanwhile is refused, not lost: the window stays for its caller.
        event->ignore();
    }
    return true;
}
