#include "cartelle/App.h"

#include "cartelle/WinAbout.h"
#include "cartelle/WinChangeDXCC.h"
#include "cartelle/WinMain.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/records/DXCC.h"

namespace cartelle {

namespace {
App* gApp = nullptr;
}

App::App() {
    gApp = this;
}

App::~App() {
    if (gApp == this) gApp = nullptr;
    delete about;
    delete changeDXCC;
}

App* App::instance() {
    return gApp;
}

void App::Event_Open() {
    // The editor reads no island references.
    DXCC::DXCCInitFrom(Paths::dataFile(QStringLiteral("DXCC.rsd")), QString());
}

bool App::_FileAbout_Action() {
    if (!about) about = WinAbout::showModal();
    about->show();
    about->raise();
    return false;
}

bool App::_DXCCChangeDXCCPrefix_Action() {
    if (!changeDXCC && mainWindow) {
        changeDXCC = new WinChangeDXCC(*mainWindow);
        changeDXCC->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (changeDXCC) {
        changeDXCC->show();
        changeDXCC->raise();
        changeDXCC->activateWindow();
    }
    return false;
}

bool App::menuAction(const QString& name, int) {
    if (name == QLatin1String("FileAbout")) return _FileAbout_Action(), true;
    if (name == QLatin1String("DXCCChangeDXCCPrefix")) return _DXCCChangeDXCCPrefix_Action(), true;
    return false;
}

bool App::hasMenuHandler(const QString& name) const {
    return name == QLatin1String("FileAbout") || name == QLatin1String("DXCCChangeDXCCPrefix");
}

void App::Quit(int code) {
    ProgramQuit::finish(code);
}

bool App::quitRequested() const {
    return ProgramQuit::isFinished();
}

int App::quitCode() const {
    return ProgramQuit::exitCode();
}

} // namespace cartelle
