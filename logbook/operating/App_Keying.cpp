// The application object's CW, digital-mode and fldigi items.
#include "logbook/operating/App_Keying.h"

#include "logbook/app/App.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/MainWindow.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/WinMain_RigPorts.h"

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

// The downcast holds only while this object is the base part of an App.
App& App_Keying::app() {
    return static_cast<App&>(*this);
}

// Looked up at each call because the window can come and go, so callers test for null.
WinMain_RigPorts* App_Keying::rig() {
    return MainWindow::Get<WinMain_RigPorts>();
}

// Returns true even without a main window; the item then does nothing.
bool App_Keying::menu_CW_CW_Keyer_Reset_Action() {
    if (rig()) rig()->InitCW();
    return true;
}

bool App_Keying::menu_CWSendMemory_Action(int index) {
    if (rig()) rig()->SendCWMem(index);
    return true;
}

bool App_Keying::menu_CWAbort_Action() {
    if (rig()) rig()->CancelCW();
    return true;
}

// The open state is tested before instance() is called. A hidden window still counts as open and
// sends.
bool App_Keying::menu_Digi_Send_Memory_Action(int index) {
    if (WinRTTYisOpen) WinRTTY::instance().SendMemory(index);
    return true;
}

bool App_Keying::menu_DigiMenu_Abort_Action() {
    if (WinRTTYisOpen) WinRTTY::instance().CancelTX();
    return true;
}

// Both questions join the end of the queue and go out on separate timer ticks, the mode first. If
// its reply is still missing when the call is asked for, post() abandons the mode request.
bool App_Keying::menu_Menu_DigiFldigi_Action() {
    FLdigi::FldigiCommand << QStringLiteral("AskForMode") << QStringLiteral("AskForCall");
    return true;
}

// The check mark is flipped first, so CheckFldigiLog receives the new state.
bool App_Keying::menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action() {
    app().toggleCheck(QStringLiteral("Menu_DigiMenu_Fldigi_AutoCheckLog"));
    MainWindow::CheckFldigiLog(app().isChecked(QStringLiteral("Menu_DigiMenu_Fldigi_AutoCheckLog")));
    return true;
}

// Works whether or not the automatic check is ticked, and returns while the import may still be
// running.
bool App_Keying::menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action() {
    FLdigi::CheckForNewQso();
    return true;
}
