#pragma once

// Least stand-ins for what the log-file commands and the main window's further commands reach in
// subsystems still being built: the log imports' windows, the shared progress window, the master band
// map, the default cluster terminal's socket, the spot database and the Club Log module. Each records
// what it was asked (LogFileStandIns::state()), so the commands are tested now; each module block
// steps aside when its real header exists.

#include "QSO.h"
#include "WinMain_StandIns.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#if !__has_include("Clublog.h")
namespace Clublog {
extern QString UserName, Password, Callsign;
extern bool RealTime;
// Prepares the open log's change queue (triggers, queued deletions back to "D").
void Init();
void NewFileUploadInit();
} // namespace Clublog
#endif

#if !__has_include("DXSpots.h")
namespace DXSpots {
// One row for the spot database's table `dxspot`.
struct DxSpotRecord {
    QString dxcall, manager, iota, datetime, spot;
};
void SaveDX(const DxSpotRecord& record);
} // namespace DXSpots
#endif

// ---- Windows of later subsystems ---------------------------------------------------------------------
namespace LogFileWindows {
// The log imports' dialogs, shown modally ("WinADIFImport", "WinCabrillo", "WinPindralImport"), and
// the recount window, shown without waiting.
void ShowModal(const QString& window);
void ShowRecount();
// The shared progress window.
void ProgressShow();
void ProgressSetMaximum(int maximum);
void ProgressSetValue(int value);
void ProgressClose();
// Whether a telnet cluster terminal window is open (any number).
bool TerminalOpen();
// The socket of cluster terminal window number 1.
bool ClusterTCPConnected();
void ClusterTCPWrite(const QByteArray& bytes);

// The master band map, obtained (created hidden when none exists) by every call below.
std::vector<DxSpot>& BandMapDx();
std::vector<double>& BandMapSortArray();
void BandMapDrawSpots();
bool BandMapVisible();
int BandMapPage(); // page of PagePan: 0 map, 1 table
void BandMapPushUpdate();
} // namespace LogFileWindows

// ---- What the stand-ins were asked, and what they answer ---------------------------------------------
namespace LogFileStandIns {
struct State {
    // Every request in order: "modal:WinADIFImport", "show:WinRecount", "WinProgress.show", ...
    QStringList calls;
    // Cluster terminal 1's socket.
    bool clusterConnected = false;
    QList<QByteArray> clusterWritten;
    // Rows handed to the spot database.
    std::vector<DXSpots::DxSpotRecord> spotsSaved;
    // The master band map's page and the presses of its update button.
    int bandMapPage = 0;
    int bandMapUpdates = 0;
    // The progress window: its maximum, its values in order, and whether it is shown.
    int progressMaximum = -1;
    QList<int> progressValues;
    bool progressShown = false;
};
State& state();
void reset();
void record(const QString& what);
} // namespace LogFileStandIns
