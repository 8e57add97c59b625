#pragma once

// A radio on transceiver 1's port as the operator sets one up: what the tests of the ports and of
// the main window talk to, or unplug.

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/FakeRadioFamilies.h"

#include <memory>

// A Kenwood (type 21) at the other end of a pty, named in the settings as transceiver 1's port,
// and that port opened.
inline std::unique_ptr<FakeKenwood> OpenKenwoodOnTransceiver1(WinMain_RigPorts& w) {
    auto radio = std::make_unique<FakeKenwood>(FakeKenwood::Kenwood);
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->SetString("TRCVRPortName", radio->slavePath());
    prefs.root->SetInteger("TRCVRType", 21);
    prefs.Save();
    w.TXPortInit();
    return radio;
}
