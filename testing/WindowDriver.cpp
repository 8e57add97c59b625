/*
 * Plays an operator's keys, clicks, drags and drops on the widgets of one Qt window and reads back
 * what its controls show. Whatever names a control gets it through require(), which records a test
 * failure when there is none, and then acts on the widget it got. The pop-up and keyboard helpers
 * name no control: they ask QApplication which widget has the input at that moment. The waiting
 * helpers process events until a condition holds, so that work queued by an action can finish
 * before the test reads its result.
 */
#include "testing/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Index 0 is already an array member: find("Ok", 0) looks for "Ok(0)", and only a negative index
// means the plain name. A miss is not reported here, so a test can check that a control is absent.
QWidget* WindowDriver::find(const QString& name, int index) const {
    if (!window_) return nullptr;
    // A control array's members are named "Name(index)".
    const QString wanted = index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
    // findChild searches descendants only, so the window's own name is compared first.
    if (window_->objectName() == wanted) return window_;
    return window_->findChild<QWidget*>(wanted);
}

// ADD_FAILURE marks the test as failed but does not stop it, so callers must still handle the
// nullptr.
QWidget* WindowDriver::require(const QString& name, int index) const {
    QWidget* w = find(name, index);
    if (!w)
        ADD_FAILURE() << "no control " << name.toStdString()
                      << (index >= 0 ? "(" + std::to_string(index) + ")" : "");
    return w;
}

// In a text field the keys go in at the cursor or over the selection, and the rest of the text
// stays. True means the keys were sent, not that the field accepted them.
bool WindowDriver::type(const QString& name, const QString& text, int index) {
    QWidget* w = require(name, index);
    if (!w) return false;
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w, text);
    return true;
}

bool WindowDriver::replace(const QString& name, const QString& text, int index) {
    QWidget* w = require(name, index);
    if (!w) return false;
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Needed for an empty `text`: keyClicks then sends nothing, and the field would keep its old
    // content.
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    return true;
}

bool WindowDriver::key(const QString& name, Qt::Key k, Qt::KeyboardModifiers modifiers, int index) {
    QWidget* w = require(name, index);
    if (!w) return false;
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, k, modifiers);
    return true;
}

bool WindowDriver::typeAtKeyboard(const QString& text, std::initializer_list<Qt::Key> keys) {
    // Looked up again before each key: a key may move the keyboard (a window that opens).
    for (const QChar c : text) {
        QWidget* at = QApplication::focusWidget();
        // No failure is recorded here, so the caller has to check the result. Keys already sent
        // are not taken back.
        if (!at) return false;
        QTest::keyClicks(at, QString(c));
    }
    for (const Qt::Key k : keys) {
        QWidget* at = QApplication::focusWidget();
        if (!at) return false;
        QTest::keyClick(at, k);
    }
    return true;
}

bool WindowDriver::popupKey(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) {
        ADD_FAILURE() << "no pop-up is open for key " << k;
        return false;
    }
    // A pop-up may hold a child with its own focus, such as a list; without one the pop-up itself
    // takes the key.
    QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(target, k, modifiers);
    return true;
}

bool WindowDriver::click(const QString& name, int index) {
    QWidget* w = require(name, index);
    if (!w) return false;
    // A disabled control gives false without a recorded failure, unlike a missing one.
    if (!w->isEnabled()) return false;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    return true;
}

bool WindowDriver::drop(const QString& name, const QMimeData& data, int index) {
    QWidget* w = require(name, index);
    if (!w || !w->acceptDrops()) return false;
    const QPoint at = w->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    // sendEvent returns after the control has handled the event, so its acceptance and chosen
    // action can be read from `enter` straight away.
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, enter.possibleActions(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    // The button is let go: no button is held any more when the drop arrives.
    QDropEvent dropped(QPointF(at), enter.dropAction(), &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dropped);
    return true;
}

bool WindowDriver::dragRow(const QString& name, int from, int to, int index) {
    auto* list = qobject_cast<QTreeWidget*>(require(name, index));
    if (!list) return false;
    // topLevelItem answers nullptr for a row out of range, which is how both `from` and `to` are
    // checked before anything moves.
    QTreeWidgetItem* dragged = list->topLevelItem(from);
    if (!dragged || !list->topLevelItem(to) || from == to || !list->dragEnabled() ||
        list->dragDropMode() != QAbstractItemView::InternalMove)
        return false;
    // An item view gets its mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates.
    QWidget* view = list->viewport();
    const QPoint start = list->visualItemRect(dragged).center();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view, start + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, start);
    // Qt's item views take an internal move only from a drag the platform runs, which the
    // offscreen platform does not: the row is moved as the view's own internal move does.
    list->insertTopLevelItem(to, list->takeTopLevelItem(from));
    // The row was taken out before it was put in, so `to` is its final position: with A, B, C,
    // moving 0 to 2 leaves B, C and then gives B, C, A. Taking an item does not delete it, so
    // `dragged` is still valid; it is made current again because removal moves the current row.
    list->setCurrentItem(dragged);
    return true;
}

void WindowDriver::doubleClick(QWidget* w, QPoint at) {
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
}

bool WindowDriver::select(const QString& name, const QString& item, int index) {
    auto* box = qobject_cast<QComboBox*>(require(name, index));
    if (!box) return false;
    const int at = box->findText(item);
    if (at < 0) {
        ADD_FAILURE() << name.toStdString() << " has no item " << item.toStdString();
        return false;
    }
    // The operator's choice: the activated signals fire as they do from the list.
    box->setCurrentIndex(at);
    // setCurrentIndex signals no change when the item is already current, yet picking it again
    // still counts as a choice. The index is set first so that handlers read the new item.
    emit box->activated(at);
    emit box->textActivated(item);
    return true;
}

QString WindowDriver::text(const QString& name, int index) const {
    QWidget* w = require(name, index);
    // qobject_cast passes a nullptr through, so a missing control falls past each case to the
    // empty string at the end.
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() ? l->currentItem()->text() : QString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return w ? w->property("text").toString() : QString();
}

QStringList WindowDriver::items(const QString& name, int index) const {
    QStringList out;
    QWidget* w = require(name, index);
    if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    if (auto* l = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    // QTreeWidget derives from QTreeView, so it must be tested first, and the else keeps its rows
    // from being listed twice.
    if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c)
                cells << t->topLevelItem(i)->text(c);
            out << cells.join(QLatin1Char('\t'));
        }
    } else if (auto* v = qobject_cast<QTreeView*>(w); v && v->model()) {
        // A view over a model of its own: each row's display texts.
        const QAbstractItemModel* m = v->model();
        // rowCount() without a parent counts top-level rows only; children of a row are not
        // listed.
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(i, c).data(Qt::DisplayRole).toString();
            out << cells.join(QLatin1Char('\t'));
        }
    }
    return out;
}

bool WindowDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

bool WindowDriver::waitTurning(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the wait for more events below when none come, so the deadline is seen.
    QTimer wake;
    wake.start(10);
    // The condition is tested before the deadline, so a result that arrives with the last events
    // still counts, and a zero time-out still tests it once.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // processEvents does not by itself carry out deleteLater requests made at this level, so a
        // condition waiting for an object to go could otherwise run to the deadline.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

std::unique_ptr<QTimer> WindowDriver::whenAsked(std::function<void(QMessageBox*)> step) {
    auto watch = std::make_unique<QTimer>();
    watch->setInterval(20);
    QTimer* const t = watch.get();
    QObject::connect(t, &QTimer::timeout, t, [t, step = std::move(step)] {
        // Stopped before anything else, so that an event loop run inside `step` cannot fire the
        // timer again.
        t->stop();
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Another modal window, or a question not yet exposed, restarts the timer for a new look
        // 20 ms later.
        if (!question || !question->windowHandle() || !question->windowHandle()->isExposed()) {
            t->start();
            return;
        }
        step(question);
    });
    watch->start();
    return watch;
}
