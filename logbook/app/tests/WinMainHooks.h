#pragma once

// What the window's tests read and set of the main window beyond its controls' names, the face's
// verbs and the parts whose headers hold no controls. WinMainTestSupport.cpp reaches the whole
// window, so the tests that use these are not recompiled with the form or the window's state.

#include "logbook/app/LogListModel.h"
#include "logbook/app/tests/kit/MainWindowKit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;
class QDateTime;
class QPainter;
class WinMain_Online;
class WinMain_RigPorts;
class WinMain_State;
class plistDict;

namespace winmain {


// ---- Menu handlers ---------------------------------------------------------------------------------
// The window's menu handlers that the tests call directly, each by its item's name.
enum class Handler {
    LogNewLog,
    LogOpenLog,
    LogImportADIF,
    LogImportCabrillo,
    LogImportPindral,
    FileRecountDXCCs,
    LogImportPindralQSL,
    LogExportADIF,
    ClusterCommandAnnlastloggedQSO,
    MapsDXCCinGoogleMaps,
    MapsDXCCinGoogleEarth,
    MapsCallinGoogleMaps,
    MapsCallinGoogleEarth,
    QSOAddCalltoDXspotDB,
    QSOAddCalltoBandMap,
    FldigiSendData,
    cMSendData,
};
// The handler run as its menu item runs it, with what it answers (the menu's dispatch drops that).
bool Run(QMainWindow& window, Handler handler);
// The window's menu dispatch (the parts' tables) for an item and its index.
bool MenuAction(QMainWindow& window, const QString& item, int index = -1);

// ---- The frame -------------------------------------------------------------------------------------
// A menu item's mark (the kit sets it).
bool Mark(const QMainWindow& window, const QString& item);
// The settings read as the opening reads them, part by part (the general ones at a start time;
// the transceivers'; the maps', look-ups' and CW; the form's); the close's settings written.
void ReadGeneralSettings(QMainWindow& window, plistDict& settings, const QDateTime& startTime);
void ReadTransceiverSettings(QMainWindow& window, plistDict& settings);
void ReadMapLookupCWSettings(QMainWindow& window, plistDict& settings);
void ReadFormSettings(QMainWindow& window, plistDict& settings);
void EventClose(QMainWindow& window);
// The band limits read from settings; the check whether the signing program is there.
void ReadBandLimits(QMainWindow& window, plistDict& settings);
void SetTqslPresent(QMainWindow& window, std::function<bool()> present);
// Whether the tasks that wait for the first paint are still waiting.
bool WaitsForFirstPaint(const QMainWindow& window);
// A tick of the clock; the own sun times computed and checked; the start-up timer's task; the
// colour scheme applied; the heading arrow painted.
void ClockTick(QMainWindow& window);
void CalcMySun(QMainWindow& window);
void CheckMySun(QMainWindow& window);
void TimerInit(QMainWindow& window);
void SetColours(QMainWindow& window);
void PaintHeading(QMainWindow& window, QPainter& g);
// The three links connected as at the start; whether a close is refused (a quit of the program or
// the window's own close); a command line from a link handled.
void ConnectLinks(QMainWindow& window);
bool CancelClose(QMainWindow& window, bool appQuitting);
void AnalyseCmd(QMainWindow& window, const QByteArray& text);

// ---- The entry part --------------------------------------------------------------------------------
// The field checks, as the save runs them.
bool CheckTime(const QMainWindow& window, const QString& text);
bool CheckDate(const QMainWindow& window, const QString& text);
bool CheckQRG(const QMainWindow& window, int kHz);
bool CheckRST(const QMainWindow& window, const QString& report);
bool CheckQSL(const QString& state);
bool CheckLotWQSL(const QString& state);
bool CheckPower(QMainWindow& window);

// ---- The log-file part and the log list ------------------------------------------------------------
// A log file opened as the menu's command opens it (MainWindowKit::OpenLog opens one as the
// start does); whether an opening asked for the program's restart.
bool OpenLogFile(QMainWindow& window, const QString& file);
bool& LogRestartRequested(QMainWindow& window);
// The file name an export proposes for a call; the cluster line that announces the last QSO.
QString ExportFileName(const QString& call);
// Log › Export ADIF writes off the window's thread: whether it still runs.
bool LogExportRunning(const QMainWindow& window);
QByteArray AnnounceLine(const QString& lastQrg, const QString& lastLoggedQrg, const QString& call,
                        const QString& manager);
// The log list's column widths as the settings store them, and its sort.
QString ListLogColumnWidths(const QMainWindow& window);
int ListLogSortedColumn(const QMainWindow& window);
void SetListLogSortedColumn(QMainWindow& window, int column);
void SetListLogSortDirection(QMainWindow& window, int direction);

// ---- The save part ---------------------------------------------------------------------------------
// Where a saved QSO takes the digital-mode window's receive frequency from.
const std::function<QString()>& ReceiveQRGSource(QMainWindow& window);
// What the last press of the save button reports.
bool LastSaveStored(const QMainWindow& window);
void SetLastSaveStored(QMainWindow& window, bool stored);
bool LastSaveFailed(const QMainWindow& window);
void SetLastSaveFailed(QMainWindow& window, bool failed);

// ---- The state -------------------------------------------------------------------------------------
// The headings to the call's area, to the station and to the country.
void SetHeadings(QMainWindow& window, int hdg, int toStation, int toCountry);
void SetHeading(QMainWindow& window, int hdg);
// Whether a logged QSO is being edited (the kit sets it).
bool QSOedit(const QMainWindow& window);
// The spot alerts' sound mode (the kit sets it); whether the save button answers Return.
int SoundMode(const QMainWindow& window);
bool PushSaveQSODefault(const QMainWindow& window);
// The clock taken as UTC or not; the sun's height that counts as twilight; the own station's
// locator.
void SetAutoUTC(QMainWindow& window, bool on);
void SetTwilightHoehe(QMainWindow& window, int degrees);
QString OwnLocator(const QMainWindow& window);
// The context menus' lists of IOTA references and managers.
QStringList& ContextIOTA(QMainWindow& window);
QStringList& ContextManager(QMainWindow& window);
// What the form carried over from the last QSO (its frequency, call, manager) and the locator
// last used.
void SetLastQrg(QMainWindow& window, const QString& qrg);
void SetLastCall(QMainWindow& window, const QString& call);
void SetLastManager(QMainWindow& window, const QString& manager);
void SetLastUsedLocator(QMainWindow& window, const QString& locator);

// ---- The window's parts ----------------------------------------------------------------------------
// The rig and online parts (their headers hold no controls), whether or not the window is the
// program's main window.
WinMain_RigPorts& RigPorts(QMainWindow& window);
WinMain_Online& Online(QMainWindow& window);
// The state part, as a pointer to compare with what MainWindow.h hands out.
WinMain_State* State(QMainWindow& window);

} // namespace winmain
