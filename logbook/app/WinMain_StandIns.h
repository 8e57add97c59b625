#pragma once

// The modules the main window's frame calls, and least stand-ins for those whose own folders are
// still being built. Each stand-in block is compiled only while the real header is absent (the rig
// ports' operations while their source is absent), and each stand-in records what it was asked so
// the frame's tests can see the calls.

#include "ADIF.h"
#include "Calculations.h"
#include "Country.h"
#include "DBModul.h"
#include "DBModul_Check.h"
#include "DXCC.h"
#include "ExternalActions.h"
#include "Localisations.h"
#include "plist.h"
#include "logbook/cluster/DxSpot.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// Lets pending events run once (the application object's DoEvents(-1)).
void DoEventsOnce();

// ---- Modules of later subsystems -------------------------------------------------------------------
// What each was asked, in order, so tests can check the start-up's order of steps. Only tests turn
// the trace on: in the running program it would grow with every QSO.
namespace StandIns {
extern QStringList calls;
extern bool tracing;
void record(const QString& what);
} // namespace StandIns

#if !__has_include("TRCVR.h")
#define TALVOR_TRCVR_STANDIN 1
namespace TRCVR {
extern bool RTTYMapping, RTTYMapping2, UseMKforTRX;
extern int IcomRTTYMode1, IcomRTTYDataMode1, IcomRTTYFilter1, IcomPSKMode1, IcomPSKDataMode1, IcomPSKFilter1;
extern int IcomRTTYMode2, IcomRTTYDataMode2, IcomRTTYFilter2, IcomPSKMode2, IcomPSKDataMode2, IcomPSKFilter2;
extern int K3_RTTY_DataMode_1, K3_RTTY_DataSubMode_1, K3_PSK_DataMode_1, K3_PSK_DataSubMode_1;
extern int K3_RTTY_DataMode_2, K3_RTTY_DataSubMode_2, K3_PSK_DataMode_2, K3_PSK_DataSubMode_2;
extern bool CWReverse1, CWReverse2, IgnoreSSB1, IgnoreSSB2, Synch1To2, Synch2To1;
extern bool SdrDxUsesTCP1, SdrDxUsesTCP2;
extern int RxPort1, TxPort1, SdrDxTcpPort1, RxPort2, TxPort2, SdrDxTcpPort2;
extern QString SdrDxAddress1, SdrDxAddress2;
extern int RTTYPTTMode, TRXType;
void TXInit();
} // namespace TRCVR
#endif

#if !__has_include("FLdigi.h")
#define TALVOR_FLDIGI_STANDIN 1
class WinMain;
namespace FLdigi {
extern QStringList FldigiCommand;
extern QString FldHost;
extern int FldPort;
extern QString lastRequest; // the request whose reply is awaited
extern QStringList sent;    // stand-in: every request sent, in order
void FldInit(WinMain& w);
void SendTimedCommand(WinMain& w);
void ParseData(WinMain& w, const QByteArray& content);
void CheckForNewQso();
} // namespace FLdigi
#endif

#if !__has_include("QRZ.h")
namespace QRZ {
void QRZInit();
void QRZDeInit();
} // namespace QRZ
#endif
#if !__has_include("HamQTH.h")
namespace HamQTH {
extern QString UserName, Password;
extern QStringList CallsToQuery;
void QTHInit();
void QTHDeInit();
} // namespace HamQTH
#endif
#if !__has_include("UCSDB.h")
namespace UCSDB {
extern bool TolvikDLallowed;
void Init();
} // namespace UCSDB
#endif
#if !__has_include("Talk.h")
namespace Talk {
void SpellInit();
}
#endif
#if !__has_include("DXSpots.h")
namespace DXSpots {
extern int ManagerLimit, IotaLimit;
extern bool SaveSpots;
} // namespace DXSpots
#endif

// ---- Windows of later subsystems ------------------------------------------------------------------

// What the frame's stand-in windows hold. The cluster terminals, the additional band maps and the
// requests to show a window are the application object's stand-ins (Standins_App.h), and so are the
// master band map's existence and visibility (AppStandins::bandMapExists, bandMapShown) that the
// quit writes.
struct StandInWindows {
    // WinCW (its visibility: EntryWindows::ShowCW)
    QString cwStaticCWin;
    int cwSlider = 0;
    bool cwSpeedSetFromTx = false;
    // WinBandMap
    std::vector<DxSpot> dx;
    std::vector<double> SortArray;
    int drawSpotsCalls = 0;
    // WinRTTY
    int RTTYInterface = 0, PSKInterface = 0;
    // WinDrawer, open while App.WinDrawerIsOpen: the bounds it takes from the main window
    int drawerHeight = 0, drawerTop = 0;
};
StandInWindows& standInWindows();
