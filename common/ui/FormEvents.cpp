/*
 * Turns a widget's key presses and focus changes into callbacks. Each registering function finds
 * or creates the widget's one event filter and sets a single callback in it, which the filter
 * calls before the widget handles the event.
 */
#include "common/ui/FormEvents.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// One filter per control holds all of its callbacks and goes with the control.
class Filter final : public QObject {
public:
    explicit Filter(QWidget* control)
        : QObject(control) {
        control->installEventFilter(this);
    }
    static Filter* of(QWidget* control) {
        // The class has no Q_OBJECT, so qobject_cast could not find it. Reusing the filter means
        // setting one callback leaves the other two in place.
        for (QObject* child : control->children())
            if (auto* f = dynamic_cast<Filter*>(child)) return f;
        return new Filter(control);
    }
    std::function<bool(const QString&)> keyDown;
    std::function<void()> gotFocus, lostFocus;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyDown && keyDown(FormEvents::keyText(static_cast<QKeyEvent*>(event)));
        case QEvent::FocusIn:
            // Focus events are reported but not consumed, so the control still does its own focus
            // handling.
            if (gotFocus) gotFocus();
            break;
        case QEvent::FocusOut:
            if (lostFocus) lostFocus();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

QString FormEvents::keyText(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    // Gives the same text as Tab, so a key handler cannot tell the direction.
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        // Can be empty, as for Shift pressed alone.
        return event->text();
    }
}

void FormEvents::onKeyDown(QWidget* control, std::function<bool(const QString&)> handler) {
    Filter::of(control)->keyDown = std::move(handler);
}

void FormEvents::onGotFocus(QWidget* control, std::function<void()> handler) {
    Filter::of(control)->gotFocus = std::move(handler);
}

void FormEvents::onLostFocus(QWidget* control, std::function<void()> handler) {
    Filter::of(control)->lostFocus = std::move(handler);
}

bool FormEvents::inPopupList(const QObject* receiver) {
    const auto* w = qobject_cast<const QWidget*>(receiver);
    // window() climbs to the top-level widget, so a key received by a child inside the list counts
    // too; null or a non-widget gives false.
    return w && w->window()->windowType() == Qt::Popup;
}
