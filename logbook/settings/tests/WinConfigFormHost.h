#pragma once

// A plain window around the settings form, for the form's tests and pictures: the window's size,
// title and Escape routing, the form built on its content, and no load, save or handlers.

#include "logbook/settings/WinConfig_Frame.h"
#include "logbook/settings/WinConfig_Texts.h"

#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>

class WinConfigFormHost final : public QDialog, public WinConfigFrame, public WinConfigTexts {
public:
    WinConfigFormHost() {
        setWindowTitle(QStringLiteral("Preferences"));
        setMinimumSize(64, 64);
        setMaximumSize(32000, 32000);
        resize(kDesignSize);
        buildForm(this);
        routeEscapeToCancel(this);
        // Cancel closes the window; the settings window's own handler also drops the changes.
        on(QStringLiteral("PushCancel"), FormEvent::Action, [this](const FormEventArgs&) { return close(); });
    }
};

// Whether a built control is of the class its row's kind makes.
inline bool formKindFits(FormKind kind, const QObject* o) {
    switch (kind) {
    case FormKind::Label: return qobject_cast<const FormLabel*>(o);
    case FormKind::TextField: return qobject_cast<const QLineEdit*>(o);
    case FormKind::TextArea: return qobject_cast<const QTextEdit*>(o);
    case FormKind::Popup: return qobject_cast<const QComboBox*>(o);
    case FormKind::CheckBox: return qobject_cast<const QCheckBox*>(o);
    case FormKind::PushButton: return qobject_cast<const QPushButton*>(o);
    case FormKind::Slider: return qobject_cast<const QSlider*>(o);
    case FormKind::Separator: return qobject_cast<const QFrame*>(o);
    case FormKind::GroupBox: return qobject_cast<const QGroupBox*>(o);
    case FormKind::TabPanel: return qobject_cast<const FormTabPanel*>(o);
    case FormKind::ListBox: return qobject_cast<const FormList*>(o);
    default: return false;
    }
}

// The page of `panel` a control lies on, also inside groups and nested panels; -1 when none.
inline int panelPage(const QWidget* w, const FormTabPanel* panel) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        for (int i = 0; i < panel->pageCount(); ++i)
            if (panel->page(i) == p) return i;
    return -1;
}

// The page of TabPanel1 a control lies on, -1 for the window's own controls.
inline int mainPage(const WinConfigFrame& f, const QWidget* w) {
    return panelPage(w, f.tabPanel());
}

// A control's place in the form's coordinates.
inline QRect windowRect(const WinConfigFrame& f, const QWidget* w) {
    return QRect(w->mapTo(f.formContent(), QPoint(0, 0)), w->size());
}
