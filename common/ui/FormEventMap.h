#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The events a form's handlers bind by name, whatever the control's kind; a window binds its
// handler methods to (control, event) pairs through bindFormEvent.
enum class FormEvent {
    Open,            // right when bound: the control's own set-up after the form is built
    Action,          // a button press; a check box's value change (also when the program sets it)
    Change,          // a pop-up's chosen item, a tab panel's page
    ValueChanged,    // a slider's value
    TextChange,      // a text field's or text area's text (also when the program sets it)
    KeyDown,         // a key typed into the control; the handler's true consumes the key
    GotFocus,
    LostFocus,
    CellAction,      // list: an edit committed, a cell's check box clicked
    CellTextChange,  // list: a cell's text changed while editing
    CellLostFocus,   // list: the editing of a cell ended
    HeaderPressed,   // list: a heading clicked; the handler's true keeps the rows' order
    SortColumn,      // list: the rows were sorted
    DragReorderRows, // list: rows were dragged into another order
    MouseExit,       // list or label: the pointer left the control
};

// What a handler learns of the event: the control, its index in its control array (-1 for a
// single control), the list cell, the typed key.
struct FormEventArgs {
    QObject* control = nullptr;
    int index = -1;
    int row = -1;
    int column = -1;
    QString key;
};

using FormHandler = std::function<bool(const FormEventArgs&)>;

// Binds `handler` to `event` of `control`, run in `context`. False when the control's kind has no
// such event. The index handed to the handler is the control's "controlIndex" (ControlArray).
bool bindFormEvent(QObject* control, FormEvent event, QObject* context, FormHandler handler);
