// Least stand-ins for what the log-file commands reach in subsystems still being built; see
// Standins_LogFile.h.
#include "Standins_LogFile.h"

#include "DBModul.h"
#include "DXCC.h"
#include "Standins_App.h"
#include "WinMain_StandIns.h"
#include "plist.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace LogFileStandIns {
State& state() {
    static State s;
    return s;
}
void reset() {
    state() = State{};
}
void record(const QString& what) {
    // Only while tests trace: in the running program the list would grow without end.
    if (StandIns::tracing) state().calls << what;
}
} // namespace LogFileStandIns

using LogFileStandIns::record;
using LogFileStandIns::state;

#if !__has_include("Clublog.h")
namespace Clublog {
QString UserName, Password, Callsign;
bool RealTime = false;
void Init() {
    StandIns::record(QStringLiteral("Clublog.Init"));
    record(QStringLiteral("Clublog.Init"));
    DBModul::PrepareQueueTriggers();
}
void NewFileUploadInit() {
    record(QStringLiteral("Clublog.NewFileUploadInit"));
}
} // namespace Clublog
#endif

#if !__has_include("DXSpots.h")
namespace DXSpots {
void SaveDX(const DxSpotRecord& r) {
    record(QStringLiteral("DXSpots.SaveDX ") + r.dxcall);
    state().spotsSaved.push_back(r);
}
} // namespace DXSpots
#endif

namespace LogFileWindows {
void ShowModal(const QString& window) {
    record(QStringLiteral("modal:") + window);
}
void ShowRecount() {
    record(QStringLiteral("show:WinRecount"));
}
void ProgressShow() {
    record(QStringLiteral("WinProgress.show"));
    state().progressShown = true;
}
void ProgressSetMaximum(int maximum) {
    state().progressMaximum = maximum;
}
void ProgressSetValue(int value) {
    state().progressValues << value;
}
void ProgressClose() {
    record(QStringLiteral("WinProgress.close"));
    state().progressShown = false;
}
bool TerminalOpen() {
    return !AppStandins::terminals().empty();
}
bool ClusterTCPConnected() {
    return state().clusterConnected;
}
void ClusterTCPWrite(const QByteArray& bytes) {
    state().clusterWritten << bytes;
}

static StandInWindows& bandMap() {
    AppStandins::bandMapExists = true; // created hidden on first use
    return standInWindows();
}
std::vector<DxSpot>& BandMapDx() {
    return bandMap().dx;
}
std::vector<double>& BandMapSortArray() {
    return bandMap().SortArray;
}
void BandMapDrawSpots() {
    ++bandMap().drawSpotsCalls;
}
bool BandMapVisible() {
    bandMap();
    return AppStandins::bandMapShown;
}
int BandMapPage() {
    bandMap();
    return state().bandMapPage;
}
void BandMapPushUpdate() {
    bandMap();
    ++state().bandMapUpdates;
}
} // namespace LogFileWindows
