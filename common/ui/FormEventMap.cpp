/*
 * Binds one handler to one event of a control by trying the control's class with qobject_cast and
 * connecting the signal that fits; key and focus events go through FormEvents callbacks instead.
 * The routes build their arguments with one shared lambda. The handler's own result counts only
 * for key presses and pressed headings and is dropped elsewhere.
 */
#include "common/ui/FormEventMap.h"

#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "common/ui/FormList.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTextEdit>

namespace {

// A missing property reads as an invalid QVariant, whose toInt would give 0, a possible array
// index; the validity test keeps the two apart.
int indexOf(const QObject* control) {
    const QVariant v = control->property("controlIndex");
    return v.isValid() ? v.toInt() : -1;
}

} // namespace

bool bindFormEvent(QObject* control, FormEvent event, QObject* context, FormHandler handler) {
    if (!control || !handler) return false;
    // Read once and copied into the closures below, so "controlIndex" must be set before binding;
    // a later change goes unseen.
    const int index = indexOf(control);
    // For array member 3, args(2, 1) gives index 3, row 2, column 1 and an empty key; args()
    // leaves row and column at -1.
    auto args = [control, index](int row = -1, int column = -1, const QString& key = {}) {
        return FormEventArgs{control, index, row, column, key};
    };
    auto* widget = qobject_cast<QWidget*>(control);
    auto* list = qobject_cast<FormList*>(control);
    // A signal whose arguments the handler does not need: it is called with the control alone.
    auto plain = [context, handler, args](auto* sender, auto signal) {
        QObject::connect(sender, signal, context, [handler, args] { handler(args()); });
        return true;
    };
    switch (event) {
    case FormEvent::Open:
        // Runs inside this call, so whatever the handler uses must already exist; its result does
        // not change the true returned.
        handler(args());
        return true;
    case FormEvent::Action:
        // A QCheckBox is also a QAbstractButton, so it is tested first: clicked would miss changes
        // made by the program.
        if (auto* box = qobject_cast<QCheckBox*>(control)) return plain(box, &QCheckBox::toggled);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) return plain(button, &QAbstractButton::clicked);
        return false;
    case FormEvent::Change:
        if (auto* box = qobject_cast<QComboBox*>(control)) return plain(box, &QComboBox::currentIndexChanged);
        if (auto* panel = qobject_cast<FormTabPanel*>(control)) return plain(panel, &FormTabPanel::pageChanged);
        if (list) return plain(list, &FormList::selectionChange);
        return false;
    case FormEvent::ValueChanged:
        if (auto* slider = qobject_cast<QSlider*>(control)) return plain(slider, &QSlider::valueChanged);
        return false;
    case FormEvent::TextChange:
        if (auto* field = qobject_cast<QLineEdit*>(control)) return plain(field, &QLineEdit::textChanged);
        if (auto* area = qobject_cast<QTextEdit*>(control)) return plain(area, &QTextEdit::textChanged);
        return false;
    case FormEvent::KeyDown:
        if (!widget) return false;
        // Kept as a callback on the control, not connected through `context`: a second KeyDown
        // binding replaces the first, whereas signal connections add up.
        FormEvents::onKeyDown(widget, [handler, args](const QString& key) { return handler(args(-1, -1, key)); });
        return true;
    case FormEvent::GotFocus:
        if (!widget) return false;
        FormEvents::onGotFocus(widget, [handler, args] { handler(args()); });
        return true;
    case FormEvent::LostFocus:
        if (!widget) return false;
        FormEvents::onLostFocus(widget, [handler, args] { handler(args()); });
        return true;
    case FormEvent::CellAction:
    case FormEvent::CellTextChange:
    case FormEvent::CellLostFocus: {
        if (!list) return false;
        auto cell = [handler, args](int row, int column) { handler(args(row, column)); };
        if (event == FormEvent::CellAction) QObject::connect(list, &FormList::cellAction, context, cell);
        if (event == FormEvent::CellTextChange) QObject::connect(list, &FormList::cellTextChange, context, cell);
        if (event == FormEvent::CellLostFocus) QObject::connect(list, &FormList::cellLostFocus, context, cell);
        return true;
    }
    case FormEvent::HeaderPressed:
        if (!list) return false;
        // Assigned rather than connected so that the handler's result gets back to the list;
        // binding again replaces the earlier handler.
        list->headerPressedHandler = [handler, args](int column) { return handler(args(-1, column)); };
        return true;
    case FormEvent::SortColumn:
        if (!list) return false;
        QObject::connect(list, &FormList::sortColumn, context, [handler, args](int column) { handler(args(-1, column)); });
        return true;
    case FormEvent::DragReorderRows:
        return list && plain(list, &FormList::rowsMoved);
    case FormEvent::MouseExit:
        if (list) return plain(list, &FormList::mouseExit);
        if (auto* label = qobject_cast<FormLabel*>(control)) return plain(label, &FormLabel::mouseExit);
        return false;
    }
    return false;
}
