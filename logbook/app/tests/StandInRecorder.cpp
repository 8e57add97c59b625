#include "logbook/app/tests/StandInRecorder.h"

#include "logbook/app/EntrySpeech.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/online/LookupViews.h"
#include "logbook/operating/WinCW.h"
#include "logbook/search/WinProgress.h"
#include "logbook/search/WinStates.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/Talk.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/UCSDB.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"

// The list of this test's requests.
QStringList& askedCalls() {
    static QStringList calls;
    return calls;
}

namespace {
struct Hooks {
    static void install(const AskedHook::Recorder& r) {
        askedCalls().clear();
        for (AskedHook* h : {&TRCVR::asked, &FLdigi::asked, &QRZ::asked, &HamQTH::asked,
                             &UCSDB::asked, &Clublog::asked, &Talk::asked,
                             &WinRTTY::asked,
                             &WinMain_Online::asked})
            h->install(r);
        Windows::InstallRecorder(r);
    }
};
} // namespace

StandInRecorder::StandInRecorder() {
    Hooks::install([](const QString& what) { askedCalls() << what; });
}

StandInRecorder::~StandInRecorder() {
    Hooks::install(nullptr);
}

// Closes every stand-in window and empties what the stand-in modules were given to answer.
void resetStandIns() {
    Windows::CloseAll();
    DXSpots::reset();
    UCSDB::entries.clear();
    UCSDB::today.clear();
    FLdigi::FldigiCommand.clear();
    FLdigi::sent.clear();
}
