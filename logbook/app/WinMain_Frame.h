#pragma once

// The main window's frame: its start-up sequence and the settings it reads, its close, the three
// local message links and their command dispatcher, the fldigi and cocoaModem links, the clock, the
// own sun times, colours, menu enabling, keys, geometry and drawer. The window's state that the rest
// of the logbook reads and writes is WinMain_State's. WinMain inherits this part.

#include "logbook/app/WinMain_Form.h"

#include "common/platform/Clock.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class WinMain;
class plistDict;

class WinMain_Frame : public virtual WinMain_Form {
public:
    // ---- Frame: start-up and close ---------------------------------------------------------------
    // The window's opening: the whole start-up sequence, in its fixed order.
    void Event_Open();
    // Saves the window's state and ends the program (the window's close event).
    void Event_Close();
    // Closes the three local links; the window always closes afterwards.
    bool CancelClose(bool appQuitting);
    // Where the frame ends the program; tests replace it so the test program keeps running.
    std::function<void(int)> quitProgram;

    // Settings stretches of the opening, each reading the start-up's preferences dictionary.
    void ReadGeneralSettings(plistDict& d, const QDateTime& startTime);
    void ReadBandLimits(plistDict& d);
    void ReadTransceiverSettings(plistDict& d);
    void ReadMapLookupCWSettings(plistDict& d);
    void ReadFormSettings(plistDict& d);
    void OpenLogAtStartup(plistDict& d, bool prefsExisted);
    void ReadOperatingState(plistDict& d);
    void ConnectLinks();
    void ApplySearchBarVisibility();
    void ReopenWindows(plistDict& d);
    // How far start-up came. A quit that comes in the middle of it (a signal while one of its
    // messages is up, the restart an upgraded log asks for) ends it at the step it met, so nothing
    // after opens a link, a window or a download for a program that is ending. From its beginning
    // until every setting of the window's own was read, the window's close writes none of them
    // (the controls still hold the form's defaults); until the windows of the last run were all
    // reopened, the quit leaves what is remembered of them as it was.
    bool WindowsReopened() const { return windowsReopened_; }
    // The windows that need the log (the terminals, the TNC window) are reopened only with a log
    // open; a start whose log was not open yet (checked, counted or upgraded off the window's
    // thread, or not to be opened) left them closed until its first log opens, which reopens them
    // (ReopenLogWindowsLeftClosed, from the opening's last step); a quit before that keeps what is
    // remembered of them.
    bool LogWindowsLeftClosed() const { return logWindowsLeftClosed_; }
    void ReopenLogWindowsLeftClosed();
    // While the country tables load, the entry form takes what the operator types as typed, but a
    // QSO logged then would get no country: its Save waits for the tables and is made once they are
    // in, with the call's analysis (EntryWaitsForCountryData).
    void HoldEntryForCountryData();
    void ReleaseEntryForCountryData();
    bool EntryWaitsForCountryData() const { return entryHeld_; }
    // A Save asked for while the tables load, made once they are in.
    bool SaveAfterCountryData = false;
    // The opened log's country keys are still to be checked against the tables being loaded.
    bool CountryCheckAfterLoad = false;
    // Start-up work the first paint does not need (the look-up services' keyring reads) waits for
    // the window's first exposure when the program opens it (App::OpenMainWindow sets this);
    // otherwise it runs in its place in the start-up.
    bool DeferToFirstPaint = false;
    void AfterFirstPaint(std::function<void()> task);
    // Until the first paint, whether or not anything has been queued for it yet: a start that
    // queued nothing before its exposure must still end the wait, or what a later opening queues
    // (the log's name remembered, its passwords) would wait for a paint that has already been.
    bool WaitsForFirstPaint() const { return DeferToFirstPaint; }
    void RunAfterFirstPaint();

    // ---- Local links -----------------------------------------------------------------------------
    void IPCRouter_Connected();
    void IPCMavrette_Connected();
    void IPCCartelle_Connected();
    void IPCRouter_Error();
    void IPCMavrette_Error();
    void IPCCartelle_Error();
    // One whole message from a link.
    void IPCRouter_Message(const QByteArray& m);
    void IPCMavrette_Message(const QByteArray& m);
    void IPCCartelle_Message(const QByteArray& m);
    // Sends one message to the keyer router; dropped while the link is down or when too long.
    bool SendToRouter(const QByteArray& text);
    // The dispatcher of commands that arrive over the links.
    void AnalyseCmd(const QByteArray& text);
    // The option that shows the three link labels (off by default).
    bool ShowLinkStatus = false;

    // ---- fldigi and cocoaModem ------------------------------------------------------------------
    void HTTPRPC_PageReceived(int status, const QByteArray& content);
    void TimerFldigi_Action();
    void TimerCheckFlDigiLog_Action();
    void TimerFldigiReadQRG_Action();
    bool menu_FldigiSendData_Action();
    bool menu_cMSendData_Action();

    // ---- Timers, sun, colours ---------------------------------------------------------------------
    void TimerClock_Action();
    void CalcMySun();
    void CheckMySun();
    void TimerSun_Action() { CheckMySun(); }
    void TimerCalcSun_Action() { CalcMySun(); }
    void TimerInit_Action();
    // Whether the computer has a network connection (unknown counts as yes); tests replace it.
    std::function<bool()> networkAvailable;
    void CanDir_Paint(QPainter& g);
    void SetColours();
    // The local wall-clock time the frame reads: the program's one clock, which tests fix.
    static QDateTime now() { return Clock::now(); }

    // ---- Menus, keys, geometry --------------------------------------------------------------------
    bool KeyDown(const QString& key);
    // Which function key (1 to 8) is held down at this moment; tests replace it.
    std::function<bool(int)> functionKeyDown;
    void Resized();
    void Moved();
    void Minimize();
    void Restore();
    void MouseEnter();
    bool menu_WindowsHide_Action();
    bool menu_WindowResetPosition_Action();
    bool menu_Window_AutoActivate_Action();
    void DisclosureDrawer_Action();
    void CheckMaps();
    // Check marks and enabling of the one menu bar's items, by name.
    bool mark(const QString& item) const;
    void setMark(const QString& item, bool on);
    void enableItem(const QString& item, bool on);
    // Whether "tqsl.app" lies in the folder that holds the program; tests replace it.
    std::function<bool()> tqslPresent;

protected:
    WinMain_Frame() = default;
    ~WinMain_Frame() = default;

private:
    WinMain& w();
    const WinMain& w() const;
    std::vector<std::function<void()>> afterFirstPaint_;
    // The terminals and the TNC window the settings `d` remember as open; `byItself`: without the
    // keyboard.
    void reopenLogWindows(plistDict& d, bool byItself);
    // The window's own settings, written back at its close.
    void SaveWindowSettings();
    bool windowSettingsUnread_ = false;
    bool windowsReopened_ = false;
    bool logWindowsLeftClosed_ = false;
    // Start-up has yet to start the look-up services, which read their accounts and session keys.
    bool lookupsUnread_ = false;
    bool entryHeld_ = false;
};
