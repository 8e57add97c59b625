/*
 * Forwards calls from the rest of the program to the running WinMain, which Window() looks up
 * through App each time, so no window pointer is stored here. Where that lookup gives null, the
 * functions built on it do nothing or answer null, an empty text, zero, false or an empty
 * optional. The overloads that take a MainWindowFace skip the lookup and work on the caller's
 * window instead.
 */
#include "logbook/app/MainWindow.h"

#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"

namespace MainWindow {

namespace {

// Every face is a main window's own: WinMain is the only class that may make one.
WinMain& whole(MainWindowFace& face) {
    // The cast is not checked at run time, so it holds only while the face is part of a real
    // WinMain.
    return static_cast<WinMain&>(face);
}

} // namespace

WinMain* Window() {
    App* app = App::instance();
    return app ? app->mainWindow() : nullptr;
}

MainWindowFace* Face() {
    return Window();
}

WinMain_State* State() {
    return Window();
}

QMainWindow* Widget() {
    return Window();
}

// The body is visible only in this source file, so another file can link only the instantiations
// listed below; a new part needs its own line there and must be a base WinMain converts to.
template <class Part> Part* Get() {
    return Window();
}

// The parts a subsystem may ask for: one line per part of WinMain.
template WinMain_RigPorts* Get<WinMain_RigPorts>();
template WinMain_Online* Get<WinMain_Online>();
template WinMain_LogFile* Get<WinMain_LogFile>();
template WinMain_Save* Get<WinMain_Save>();
template WinMain_Entry* Get<WinMain_Entry>();
template WinMain_Frame* Get<WinMain_Frame>();

void CallFieldLeft(MainWindowFace& window) {
    whole(window).EditCallLostFocus();
}

void CheckIfNew(MainWindowFace& window) {
    whole(window).CheckIfNew();
}

void ClearForm(MainWindowFace& window) {
    whole(window).ClearForm();
}

QString MyCall() {
    const WinMain_State* w = State();
    return w ? w->MyCall : QString();
}

QString MyLocator() {
    const WinMain_State* w = State();
    return w ? w->MyLocator : QString();
}

int UTCOffset() {
    const WinMain_State* w = State();
    return w ? w->UTCOffset : 0;
}

int SoundMode() {
    const WinMain_State* w = State();
    return w ? w->SoundMode : 0;
}

WinMain_Entry& EntryOf(MainWindowFace& window) {
    return whole(window);
}

void CallFieldLeft() {
    if (WinMain* w = Window()) w->EditCallLostFocus();
}

void CheckIfNew() {
    if (WinMain* w = Window()) w->CheckIfNew();
}

bool Mark(const QString& item) {
    const WinMain* w = Window();
    return w && w->mark(item);
}

void SetColours() {
    if (WinMain* w = Window()) w->SetColours();
}

void TRXWrite(const QByteArray& command) {
    if (WinMain* w = Window()) w->TRXWrite(command);
}

double TrxQRG() {
    const WinMain* w = Window();
    return w ? w->TrxQRG : 0;
}

void SetReceiveQRGSource(std::function<QString()> source) {
    // With no window the source is dropped, not kept for a later one.
    if (WinMain* w = Window()) w->RTTYReceiveQRG = std::move(source);
}

std::optional<bool> NetworkAvailable() {
    const WinMain* w = Window();
    // An empty answer means nobody could be asked; false means the check ran and said no.
    if (!w || !w->networkAvailable) return std::nullopt;
    return w->networkAvailable();
}

double ValueOf(const QString& text) {
    return WinMain::ValueOf(text);
}

} // namespace MainWindow
