#pragma once

#include "common/ui/FormControls.h"
#include "common/ui/MenuTarget.h"
#include "logbook/app/App.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/WinMain_Form.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/records/Country.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <memory>

class LocalLink;
class QNetworkReply;

// The main logging window. Its controls are named members (the form fills in their design), its
// state is public properties read and written by the rest of the logbook.
class WinMain : public QMainWindow, public MenuTarget, public WinMain_Form, public WinMain_RigPorts,
                public WinMain_Online {
public:
    explicit WinMain(QWidget* parent = nullptr);
    ~WinMain() override;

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
    bool menuAction(const QString& name, int index) override;
    void enableMenuItems() override;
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

    // ---- Other subsystems' operations the frame calls ---------------------------------------------
    void LogInit(const QString& file);
    void EditCallLostFocus();
    void CheckIfNew();
    void ClearForm();
    void PopupDate_Change();
    void PushSaveQSO_Action();
    void PushCancel_Action();
    void PopLog_Change();
    void DisclosureLogList_Action();

    // Set by the save action when it stored the QSO; the scripting interface reports it.
    bool LastSaveStored = false;

    // ---- Main window state --------------------------------------------------------------------------
    // The own call and name of the open log: the ADIF module's settings are their storage.
    QString& MyName = AdifSettings::current().MyName;
    QString& MyCall = AdifSettings::current().MyCall;
    QString MyLocator;
    Country CntrySet;
    bool QSOedit = false;
    // The date order and the distance unit: the records' settings are their storage, which the date
    // and distance helpers read.
    QString& DateFormat = RecordsSettings::current().DateFormat;
    int UTCOffset = 0;
    int hdg = 0;
    int SoundMode = 0;
    bool AutoUTC = false;
    QString qrg, LastQrg, LastNote, LastCall, LastManager, LastRST, LastLoggedQRG, LastUsedLocator;
    QString LastLocator;
    bool DoNotSearch = false;
    qint32& DistancesIn = RecordsSettings::current().DistancesIn;
    int TwilightHoehe = 0;
    int LastUsedPowerIndex = 0;
    bool AutoActivate = false;
    bool ModeChangeFromExtern = false, EditSearch = false;
    int IDtoEdit = 0;
    // Imported watts become a power class: the ADIF module's setting is its storage.
    bool& PowerAsText = AdifSettings::current().PowerAsText;
    QString LastUsedPower, EditQSLDefaultText;
    bool ShowCounties = false, ResetRST = false;
    QStringList ContextManager, ContextIOTA, ContextCounty;
    int hdg2station = 0, hdg2country = 0;
    double qrgAtLastCallChange = 0;

    // QSO entry form and call analysis
    // Connects the QSO form's fields, labels and panes to the handlers below (once, at creation).
    void wireEntry();
    // Field checks; each answers and shows nothing (CheckPower clears the power box's row).
    bool CheckTime(const QString& text) const;
    bool CheckDate(const QString& text) const;
    bool CheckQRG(int kHz) const;
    bool CheckRST(const QString& report) const;
    static bool CheckQSL(const QString& state);
    static bool CheckLotWQSL(const QString& state);
    bool CheckPower();
    // The leading number of a text (blanks, sign, digits, one point), 0 when there is none.
    static double ValueOf(const QString& text);
    // The log search of the search bar (the log list owns it).
    void SearchQuerry();
    // Date and time
    void EditDate_TextChange();
    void EditDate_LostFocus();
    void EditTime_TextChange();
    void EditTime_LostFocus();
    // The UTC moment of the clock: the wall clock moved back by the offset.
    QDateTime UtcNow() const;
    // The call analysis display of a call at a date.
    void ShowCallAnalysis(const QString& call, const QDateTime& date);
    // "Sunrise: ... deg" for a locator at a date; the heading goes to `heading`.
    QString DistanceLine(const QString& locator, const QDateTime& date, int* heading) const;
    // The date field's text of a day, in the window's date order (empty before the order is read).
    QString DateFieldText(const QDate& day) const;
    // Three letters for CW, digital and phone from a 48-letter status text.
    static QString ModeSummary(const QString& status);
    // The call a look-up service is asked for (portable prefixes and suffixes taken off).
    static QString LookupCall(const QString& text);
    void EditCall_TextChange();
    bool EditCall_KeyDown(const QString& key);
    void EditCall_LostFocus();
    void CheckUserDB(const QString& call);
    // Information labels and the call panel's drop area
    void Rect_DropObject(int index, const class QMimeData* data);
    void StaticCall_MouseDown();
    void StaticDXCCInfo1_MouseDown();
    void StaticData_MouseDown();
    // Frequency, mode and reports
    bool EditQRG_KeyDown(const QString& key);
    void EditQRG_TextChange();
    bool EditMode_KeyDown(const QString& key);
    void EditMode_TextChange();
    void EditMode_LostFocus();
    void PopupMode_Change();
    void EditRST_GotFocus(QLineEdit* field);
    void EditRST_TextChange(QLineEdit* field);
    // QSL letters, manager, power, name
    bool EditQSLLetter_KeyDown(QLineEdit* field, const QString& key);
    void EditName_TextChange();
    void StaticManager_MouseDown();
    bool StaticManager_ConstructContextualMenu(class QMenu* menu);
    void StaticManager_ContextualMenuAction(const QString& item);
    void ComboPower_LostFocus();
    // Locator, IOTA, state and county
    void EditLocator_TextChange();
    void EditIota_TextChange();
    void StaticIota_MouseDown();
    bool StaticIota_ConstructContextualMenu(class QMenu* menu);
    void StaticIota_ContextualMenuAction(const QString& item);
    void EditState_TextChange();
    void ShowCountyContextualMenu();
    bool StaticCounty2_ConstructContextualMenu(class QMenu* menu);
    void StaticCounty2_ContextualMenuAction(const QString& item);
    // Satellite
    void PopSatName_Open();
    void PopSatName_Change();
    // Drawer panes
    void AddText(const QString& text, const QColor& colour);
    void BevelRTTY_Action();
    void TextDX_SelChange();
    void TextRTTY_SelChange();
    // Counts tuning sequences, so a later one supersedes the steps still pending of an earlier one.
    int TuneSequence = 0;
    // Lives as long as the window's members: the form's callbacks stop once it is gone, while the
    // base class still deletes the controls (a focused field loses its focus then).
    std::shared_ptr<const bool> EntryAlive = std::make_shared<const bool>(true);

    // QSO saving, editing and log list
    // Connects the log list, the search bar and the save and cancel buttons (once, at creation).
    void wireSaveAndLogList();
    bool menu_QSOSaveQSO_Action();
    bool menu_QSOEditQSO_Action();
    bool menu_QSODelete_Action();
    bool menu_QSO_With_Zones_Action() { return RecalculateDXCC(true); }
    bool menu_QSO_Without_Zones_Action() { return RecalculateDXCC(false); }
    bool RecalculateDXCC(bool withZones);
    bool menu_LogClear_Action();
    bool menu_LogShowSearchoptions_Action();
    bool menu_LogShowprevQSOs_Action();
    // Save's paths and steps.
    void SaveNewQSO(const QDateTime& utcNow);
    void SaveEditedQSO();
    void SaveEditedQSOs();
    void EndEditMode();
    void RefreshStatusLabels();
    // Recolours the master band map's spots of a logged QSO's call.
    void UpdateBandMap(const QSO& q);
    // The digital-mode window's receive frequency label (kHz text); unset while that window is
    // not built.
    std::function<QString()> RTTYReceiveQRG;
    // The QSO that the form describes (Save's field table), its date-time with `seconds`.
    QSO FormToQSO(int seconds, bool trimManagerAndPower);
    // The log list's query by the view mode (`PopLog`), with the first instant of the UTC year.
    void SetLogQueryByViewMode();
    // Log list
    void ListLog_Change();
    void ListLog_DoubleClick();
    bool ListLog_HeaderPressed(int column);
    void ListLog_ConstructContextualMenu(const QPoint& at);
    bool ListLog_ContextualMenuAction(const QString& caption);
    static const QList<int>& ListLogRestoreWidths();
    // Search bar and view modes
    void PushShowFullLog_Action();
    // Every search filter back to its first row, then the view mode's query: logging mode again.
    void ShowViewModeUnfiltered();
    void EditLogCall_TextChange();
    void EditLogNote_TextChange();
    void PopLogFilter_Change();
    void PopLogDXCC_Open();
    void FillYearPopup();
    // Selects the row of a log id and scrolls it five rows below the top; false when absent.
    bool ReselectRow(qint64 id);
    // The form's county block (caption, label text and colour, offered counties), kept across the
    // call analysis of a listed or searched call, which must not touch the QSO in the form.
    struct CountyBlock {
        bool captionShown = false;
        QString text;
        QPalette colours;
        QStringList choices;
        bool offered = false;
    };
    CountyBlock KeepCountyBlock() const;
    void RestoreCountyBlock(const CountyBlock& kept);
    // The log ids (and their country keys) that edit mode began on, captured when it began, so
    // a refill of the list meanwhile cannot move the edit to other rows.
    QList<qint64> EditIDs;
    QStringList EditKeys;
    // True while Save runs: a second press (another window, a queued key) is refused.
    bool SaveRunning = false;
    // Whether the last Save stored or wrote what it was asked; shown to the operator otherwise.
    bool LastSaveFailed = false;

    // Log file operations and main-window commands
    // Asks for a new log's name ("Log" proposed) and creates it, ".rsd" added once: the file for
    // LogInit, or nothing when cancelled or refused. The new-log command and the first run use it.
    std::optional<QString> CreateNewLog();
    // Log and File menus: new, open, the imports' entry points, the recount, the ADIF export.
    bool menu_LogNewLog_Action();
    bool menu_LogOpenLog_Action();
    // Opens a log as the open command does once a file is chosen: when it cannot be opened, the log
    // open before is opened again. Refused (with a beep) while a QSO is edited or saved, or an export
    // or import runs. True when the file is the open log afterwards.
    bool OpenLogFile(const QString& file);
    bool menu_LogImportADIF_Action();
    bool menu_LogImportCabrillo_Action();
    bool menu_LogImportPindral_Action();
    bool menu_FileRecountDXCCs_Action();
    bool menu_LogImportPindralQSL_Action();
    bool menu_LogExportADIF_Action();
    // Cluster, maps, spot database, speech and band map.
    bool menu_ClusterCommandAnnlastloggedQSO_Action();
    bool menu_MapsDXCCinGoogleMaps_Action();
    bool menu_MapsDXCCinGoogleEarth_Action();
    bool menu_MapsCallinGoogleMaps_Action();
    bool menu_MapsCallinGoogleEarth_Action();
    bool menu_MapsAutoStationGoogleMaps_Action();
    bool menu_QSOAddCalltoDXspotDB_Action();
    bool menu_LogSpeakcallcheckresults_Action();
    bool menu_QSOAddCalltoBandMap_Action();
    // Shows the refusal of the commands that change many QSOs at once (a cluster terminal open, or
    // no log open); true when the command must not run.
    bool RefuseLogWideCommand();
    // The file name the ADIF export proposes for an own call: a call holding "/" or other characters
    // a file name cannot carry still gives one plain name.
    static QString ExportFileName(const QString& myCall);
    // The cluster announcement of a QSO; control characters of the texts are dropped, so no text
    // can end the line early and add a second command.
    static QByteArray AnnounceLine(const QString& lastQrg, const QString& lastLoggedQrg, const QString& call,
                                   const QString& manager);
    // Set when an opening ended in a restart request: the program is quitting.
    bool LogRestartRequested = false;
    // The display option that gives the window's text controls a fixed-width font at every opening.
    bool FixedWidthFonts = false;
    // Set while the ADIF export or the QSO-list import runs: both let the event loop run, and a
    // second start meanwhile would write the file or save the list twice.
    bool LogExportRunning = false;
    bool QSOListImportRunning = false;

    // Controls (the members are WinMain_Form's)
    // Installs the menu bar and creates the 152 control instances with their design.
    void createFormControls();
    // A control by its name, with the index for a member of a control array (`Rect`, 2).
    QObject* formControl(const QString& name, int index = -1) const;
    // The menu items the window has handlers for: those of its parts' tables.
    bool hasMenuHandler(const QString& name) const override;
    // Whether the save button answers Return and Enter (a main window has no default button).
    bool PushSaveQSODefault = true;

    // The three links' paths; the sibling programs use these. Tests give their own paths.
    void SetLinkPaths(const QString& router, const QString& mavrette, const QString& cartelle);

    // The log list's column widths as comma-separated text, and its sort.
    QString ListLogColumnWidths() const;
    void SetListLogColumnWidths(const QString& w);
    int ListLogSortedColumn() const;
    void SetListLogSortedColumn(int c);
    int ListLogSortDirection() const;
    void SetListLogSortDirection(int d);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createFrameControls();
    // The log database fills the log list and the form through this window while it lives.
    void attachToLogDatabase();
    void detachFromLogDatabase();
    std::unique_ptr<DBModul::MainWindowLink> dbLink_;
    void wireFrame();
    void setLinkLabel(QLabel* label, bool up);
    void recoverLink(LocalLink* link, QLabel* label);
    bool closed_ = false;
    QSet<int> heldFunctionKeys_;
};
