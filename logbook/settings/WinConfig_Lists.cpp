// The DX Cluster tab's start-up commands: edited in their own dialog.
#include "logbook/settings/WinConfig_Handlers.h"

#include "logbook/settings/WinTextInput.h"

void WinConfigHandlers::PushSetCommand_Action() {
    WinTextInput::Show(w_);
}
