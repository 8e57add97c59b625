#include "pontaleur/App.h"

#include "common/platform/Notifier.h"
#include "pontaleur/WinAbout.h"
#include "pontaleur/settings/WinDK.h"
#include "pontaleur/settings/WinMK.h"
#include "pontaleur/WinMain.h"

namespace pontaleur {

namespace {

void showWindow(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

bool App::_WindowmicroKeyer_Action() {
    WinMain* w = WinMain::instance();
    const int type = w ? w->ProductType : 0;
    if (type == KeyerType::MicroKeyerII)
        showWindow(WinMK::instance());
    else if (type == KeyerType::DigiKeyerII)
        showWindow(WinDK::instance());
    else
        MsgBox(QStringLiteral("No microHAM device connected!"));
    return true;
}

bool App::_FileAbout_Action() {
    // One window at most: a second choice brings the open one forward.
    if (!about_) about_ = WinAbout::showModal();
    showWindow(about_);
    return true;
}

bool App::_WindowMainWindow_Action() {
    if (WinMain* w = WinMain::instance()) showWindow(w);
    return true;
}

bool App::menuAction(const QString& name, int) {
    if (name == QLatin1String("WindowmicroKeyer")) return _WindowmicroKeyer_Action();
    if (name == QLatin1String("FileAbout")) return _FileAbout_Action();
    if (name == QLatin1String("WindowMainWindow")) return _WindowMainWindow_Action();
    if (name == QLatin1String("FileQuit")) {
        if (WinMain* w = WinMain::instance()) w->Quit();
        return true;
    }
    return false;
}

} // namespace pontaleur
