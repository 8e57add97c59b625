// The application object's CW, digital-mode and fldigi items.
#include "logbook/app/App.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/WinMain.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"

#include <QTimer>

namespace {

// The CW, digital-mode and fldigi items.
const bool registered = MenuTable<App>::add({
    {"CW_CW_Keyer_Reset", &App::menu_CW_CW_Keyer_Reset_Action},
    {"CWSendMemory", &App::menu_CWSendMemory_Action},
    {"CWAbort", &App::menu_CWAbort_Action},
    {"Digi_Send_Memory", &App::menu_Digi_Send_Memory_Action},
    {"DigiMenu_Abort", &App::menu_DigiMenu_Abort_Action},
    {"Menu_DigiFldigi", &App::menu_Menu_DigiFldigi_Action},
    {"Menu_DigiMenu_Fldigi_AutoCheckLog", &App::menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action},
    {"Menu_DigiMenu_Fldigi_Man_CheckLog", &App::menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action},
});

} // namespace

bool App::menu_CW_CW_Keyer_Reset_Action() {
    if (winMain_) winMain_->InitCW();
    return true;
}

bool App::menu_CWSendMemory_Action(int index) {
    if (winMain_) winMain_->SendCWMem(index);
    return true;
}

bool App::menu_CWAbort_Action() {
    if (winMain_) winMain_->CancelCW();
    return true;
}

bool App::menu_Digi_Send_Memory_Action(int index) {
    if (WinRTTYisOpen) WinRTTY::instance().SendMemory(index);
    return true;
}

bool App::menu_DigiMenu_Abort_Action() {
    if (WinRTTYisOpen) WinRTTY::instance().CancelTX();
    return true;
}

bool App::menu_Menu_DigiFldigi_Action() {
    FLdigi::FldigiCommand << QStringLiteral("AskForMode") << QStringLiteral("AskForCall");
    return true;
}

bool App::menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action() {
    toggleCheck(QStringLiteral("Menu_DigiMenu_Fldigi_AutoCheckLog"));
    if (winMain_ && winMain_->TimerCheckFlDigiLog) {
        if (isChecked(QStringLiteral("Menu_DigiMenu_Fldigi_AutoCheckLog"))) {
            winMain_->TimerCheckFlDigiLog->setSingleShot(false);
            winMain_->TimerCheckFlDigiLog->start();
        } else {
            winMain_->TimerCheckFlDigiLog->stop();
        }
    }
    return true;
}

bool App::menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action() {
    FLdigi::CheckForNewQso();
    return true;
}
