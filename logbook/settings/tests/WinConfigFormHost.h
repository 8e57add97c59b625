#pragma once

// A plain window around the settings form, for the form's tests and pictures: the window's size,
// title and Escape routing, the form built on its content, and no load, save or handlers.

#include "logbook/settings/WinConfig_Frame.h"
#include "logbook/settings/WinConfig_Texts.h"

#include <QDialog>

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
