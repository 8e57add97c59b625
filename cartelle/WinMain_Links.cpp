// The local links to the logbook and to Pindral: each button follows its link, a click sends the
// reload message, and a link that fails listens again on its path.
#include "common/platform/LocalLink.h"
#include "cartelle/WinMain.h"

namespace cartelle {

namespace {
const QByteArray kReload = QByteArrayLiteral("ReloadDXCCList,");
}

void WinMain::PushRelodLog_Action() {
    IPCTalvor->send(kReload);
}

void WinMain::PushRelodPindral_Action() {
    IPCPindral->send(kReload);
}

void WinMain::IPCTalvor_Connected() {
    PushRelodLog->setEnabled(true);
}

void WinMain::IPCPindral_Connected() {
    PushRelodPindral->setEnabled(true);
}

// The link removes a stale socket of ours, closes and listens on the same path.
void WinMain::IPCTalvor_Error() {
    PushRelodLog->setEnabled(false);
    IPCTalvor->recoverByListening();
}

void WinMain::IPCPindral_Error() {
    PushRelodPindral->setEnabled(false);
    IPCPindral->recoverByListening();
}

} // namespace cartelle
