#pragma once

#include "common/platform/ProgramQuit.h"
#include "common/records/AddressInfo.h"
#include "common/ui/MenuTarget.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/App_Cluster.h"
#include "logbook/maps/App_SunData.h"
#include "logbook/operating/App_Keying.h"
#include "logbook/rig/App_Transceiver.h"
#include "logbook/search/App_Statistics.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class HttpSocket;
class QAction;
class ScriptingInterface;
class SingleInstance;
class WinMain;
namespace DXSpots {
class Writer;
}

// The logbook's application object: what all windows share and what outlives any one window (the
// colour scheme, the window-open flags, the user lists, the stored addresses, the map settings),
// the start-up before the main window, the menu items it owns, the scripting interface and the
// quit sequence. There is one instance while the program runs (theApp()). A subsystem's windows'
// open flags and menu items are in that subsystem's part; the menu dispatch reads the parts' tables.
class App : public QObject,
            public MenuTarget,
            public App_Cluster,
            public App_SunData,
            public App_Keying,
            public App_Transceiver,
            public App_Statistics {
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The running instance; null while there is none.
    static App* instance();

    // ---- Start-up -------------------------------------------------------------------------------
    // Colour scheme, country tables, user lists; runs before the main window is created.
    void Event_Open();
    // Creates and opens the main window (after Event_Open).
    WinMain* OpenMainWindow();
    // Where the window's links meet the router, the digital-mode program and the country-list
    // editor; an empty path keeps the window's own. Tests name private ones: the usual paths are
    // shared by every program of the user.
    struct LinkPaths {
        QString router, mavrette, cartelle;
    };
    LinkPaths linkPaths;
    WinMain* mainWindow() const { return winMain_; }
    // Works with a main window created elsewhere (tests), taken as opened; null forgets it.
    void AdoptMainWindow(WinMain* window) {
        winMain_ = window;
        mainWindowReady_ = window != nullptr;
        windowsRestored_ = window != nullptr;
    }
    // Makes closing the main window run the quit sequence first, as the Quit command does.
    void InterceptMainWindowClose();
    // A later start of the program asks this one to come to the front and to open a log (the last
    // of `files`; none keeps the open log). During start-up the log opens once start-up is done.
    void ActivationRequested(const QStringList& files);
    // Shows the main window (un-minimised) in front of the others.
    void BringMainWindowToFront();

    // ---- Colour scheme --------------------------------------------------------------------------
    QColor WinBGColour, EditFieldBGColour, RectBGColour, RectTopColour, RectBottomColour, InfoBoxBGColour,
        InfoBoxTopColour, InfoBoxBottomColour, LBColour1, LBColour2, ClusterColour, HTMLBGColour;
    int InfoBoxBorderWidth = 0, RectBorderWidth = 0;
    QColor WindowTextColour, EditTextColour, ClusterTextColour, RectTextColor, InfoBox1Colour, InfoBox2Colour,
        InfoBox3Colour, InfoBox4Colour, LoggingColour, EditColour, PointerColour, DXnotWkdDXCC, DXnotCfdDXCC,
        DXnotWkdSlot, DXnotCfdSlot, DXunknownDXCC, DXwkdStation, DXannouncedStation;

    // One row of the colour scheme: settings key, default (RRGGBB) and the property.
    struct ColourKey {
        const char* key;
        unsigned defaultRgb;
        QColor App::*colour; // null for the two widths
        int App::*width;     // null for colours
        int swatch = -1;     // the colour editor's swatch of a colour, -1 for the widths
    };
    // The 32 values in the order start-up reads them.
    static const std::vector<ColourKey>& colourScheme();
    // Every value of the scheme at its default, as on a first start without settings.
    void SetDefaultColours();

    // Gives one window the scheme's background and its entry fields, text areas and labels their colours.
    void SetColours(QWidget* window);

    // ---- Window-open flags ------------------------------------------------------------------------
    bool WinMainIsOpen = false, WinMainIsHidden = false;
    // Asked of the windows' instances (the look-up window's: of its shared one).
    OpenState WinDrawerIsOpen{"WinDrawer"}, WinHtmlIsOpen{"WinHTML"}, WinWebIsOpen{"WinWeb"},
        WinMediaIsOpen{"WinMedia"};

    // ---- Map-view settings ------------------------------------------------------------------------
    int GEdistance = 0, GECallDistance = 0, GEtilt = 0, GEazimuth = 0;
    double GEspeed = 0;
    int GMzoom = 0, GMViewMode = 0, GMViewWhere = 0;
    bool ShowBothField = false;
    // The map service's base address (scheme and host), setting "MapServiceURL".
    QString MapServiceURL = QStringLiteral("https://maps.google.com");
    // The user lists' download addresses, settings "LoTWUserListURL" and "eQSLUserListURL".
    QString LoTWUserListURL = QStringLiteral("https://lotw.arrl.org/lotw/lotw1.txt");
    QString eQSLUserListURL = QStringLiteral("https://www.eqsl.cc/qslcard/DownloadedFiles/AGMemberList.txt");
    // The look-up services' web domains named in address-book notes.
    QString HamQTHDomain = QStringLiteral("hamqth.com"), QRZDomain = QStringLiteral("qrz.com");

    // ---- Lists ------------------------------------------------------------------------------------
    QStringList LoTW_Users, eQSL_Users;
    QList<AddressInfo> AddressToPrint;

    // ---- State flags ------------------------------------------------------------------------------
    // The program's quit has begun: ProgramQuit's one flag, under the name the logbook reads it by.
    const bool& appquitt = ProgramQuit::begunFlag();
    bool DoNotUseDB = false, DXGrid = false;
    QPointer<QWidget> ActiveField;

    // ---- Menu enabling ----------------------------------------------------------------------------
    // What the enabling rules read, gathered at each menu update: the windows open then (the main
    // window, the look-up drawer and window, the telnet and packet-radio terminals, the digital-mode
    // window) and the rest.
    struct MenuState {
        bool mainOpen = false, drawerOpen = false, htmlOpen = false, terminalOpen = false, tncOpen = false,
             rttyOpen = false;
        int drawerRows = 0, htmlRows = 0, addresses = 0;
        bool cartellePresent = false, bothTrxVisible = false;
        QString editMode;
        int cwInterface = 0, trxType = 0, trxType2 = 0;
        bool useMKforTRX = false, k3Connected = false;
    };
    struct ItemState {
        QString name;
        int index; // 1 to 8 for the item families, -1 otherwise
        bool enabled;
        friend bool operator==(const ItemState&, const ItemState&) = default;
    };
    // The enabled state of each of the 41 items the application object controls.
    static std::vector<ItemState> MenuEnabling(const MenuState& s);
    MenuState currentMenuState() const;
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }
    // A menu item of the one menu bar by name (index for item families); null when there is none.
    QAction* menuItem(const QString& name, int index = -1);
    bool isChecked(const QString& name);
    void toggleCheck(const QString& name);

    // ---- Menu commands ----------------------------------------------------------------------------
    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;
    // Names of every item this object has a handler for.
    QStringList menuHandlerNames() const;

    bool menu_FilePreferences_Action();
    bool menu_FileAbout_Action();
    bool menu_FileMostWantedMail_Action();
    bool menu_FileMostWanted_Action();
    bool menu_FileImportClusterSpotDB_Action();
    bool menu_FileUpdateLoTWUserDB_Action();
    bool menu_FileMenu_UpdateeQSLUserDB_Action();
    bool menu_FileRunCartelle_Action();
    bool menu_FileQuit_Action();
    bool menu_Menu_Log_ClearAfterQSY_Action();
    bool menu_QSO_ShowWebpage_Action();
    bool menu_QSOAdddatatolog_Action();
    bool menu_QSOMenu_QSO_Add2Log_Action();
    bool menu_QSO_Add_Data2AB_Action();
    bool menu_QSO_Auto_Add_Data2AB_Action();
    bool menu_QSL_AddAddressToPrinter_Action();
    bool menu_QSL_PrintStoredAddresses_Action();
    bool menu_TransceiverAutoToggleTRX_Action();
    bool menu_MapsAutoGoogleMaps_Action();
    bool menu_MapsAutoGoogleEarth_Action();
    bool menu_WindowsMainLogging_Action();

    // ---- Quit -------------------------------------------------------------------------------------
    // The quit sequence: flags captured, links ended, the router told, then (after its wait) the
    // preferences written and saved in one go, then `then` runs. The main window's close runs it too.
    // It runs once (ProgramQuit::begin). A quit that comes before start-up has restored the windows
    // of the last run writes nothing about them: what is remembered stays as it was.
    void RunQuitSequence(std::function<void()> then);
    // Where the quit sequence ends the program (every window closed, ProgramQuit::finish); tests
    // replace it so the test program keeps running.
    std::function<void()> quitProgram;
    // Milliseconds the quit waits for the router message to leave.
    int quitWaitMs = 100;
    // The guard of the program's single instance (set by main): it takes no more requests once the
    // quit begins, so a start meanwhile waits for this process to end.
    SingleInstance* instanceGuard = nullptr;

    // ---- Scripting interface ----------------------------------------------------------------------
    // Carries out one event; false when it was not handled. `reply` receives the answer of the
    // reading events. `saved` tells, for "save", whether the QSO was stored.
    bool Event_HandleAppleEvent(const QString& eventID, const QVariant& param, QVariant* reply,
                                bool* saved = nullptr);
    // Registers the scripting service on the session bus; false when there is no bus.
    bool RegisterScripting(const QString& service = QStringLiteral("org.talvor.Talvor"));
    void UnregisterScripting();
    ScriptingInterface* scripting() const { return scripting_.get(); }
    // The text put into the mode field for an event's mode text.
    static QString TranslateMode(const QString& mode);
    // The leading decimal number of a frequency text ("," read as "."), 0 when there is none.
    static double LeadingNumber(QString text);
    // The frequency in hertz as the field's kilohertz text with one decimal ("#.0").
    static QString FrequencyFieldText(double hertz);

    // ---- Application services ---------------------------------------------------------------------
    void ShowInGoogleEarth(double latitude, double longitude, bool country);
    void ShowInGoogleMaps(double latitude, double longitude);
    void ShowLocatorInGoogleMaps(const QString& locator, double latitude, double longitude);
    // The address the browser is sent to for a position (interactive page).
    QString GoogleMapsAddress(double latitude, double longitude) const;
    // Whether the computer has a network connection (unknown counts as available); tests replace it.
    std::function<bool()> networkAvailable;

    // Most-Wanted export: the file of the own call in the data folder, then mailed or shown.
    void MakeCFD(bool mail);
    // The export file's path for an own call (a call that is no plain file name is made into one).
    static QString CFDPath(const QString& myCall);
    // Writes the export; `status` gives the status string of a template line's key. Without a
    // readable template the file holds its heading only.
    enum class CFDResult { Written, TemplateMissing, NotWritten };
    static CFDResult WriteCFD(const QString& path, const QString& myCall, const QString& templatePath,
                              const std::function<QString(const QString& key)>& status);
    // The four-letter value of a status string for one band (1 to 10), or over all bands (0).
    static QString CFDValue(const QString& status, int band);

    void ReadLoTWUser();
    void ReadEqslUser();
    // The start-up's read of both lists (megabytes at a station that keeps them) runs on a worker
    // while the main window is built; UserListsIn puts them in place before the window is shown.
    void ReadUserListsMeanwhile();
    void UserListsIn();
    // Reads a user-list file, one entry per line, nothing trimmed.
    static QStringList ReadUserList(const QString& path);
    // True when downloaded bytes look like a user list (text, one call sign per line).
    static bool LooksLikeUserList(const QByteArray& bytes);
    // Installs downloaded bytes as the list file and reloads it; the message the operator sees.
    // `words` say what a network error was ("the server's certificate is not trusted: expired").
    void UserListDownloaded(bool lotw, int httpStatus, const QByteArray& body, int networkError,
                            const QString& words = {});
    // The same for a download into `file`, which goes once read.
    void UserListFileDownloaded(bool lotw, int httpStatus, const QString& file);
    // What a user list may be: a few megabytes today, read over a slow link.
    static void SetUserListLimits(HttpSocket& socket);
    // The socket a user list comes by while there is no main window.
    HttpSocket& UserListSocket(bool lotw);

    void AddToAddressBook(bool automatic);
    void AddQRZDataToLog();
    // The QTH without its numeric words.
    static QString QTHWithoutNumbers(const QString& qth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::future<std::pair<QStringList, QStringList>> userListsRead_;
    // The writer of the spot store, made with this object; the quit sequence ends it (waiting at
    // most DXSpots::Writer::kEndMs for the spots saved before) after the settings are saved.
    std::unique_ptr<DXSpots::Writer> spotWriter_;
    void startUserListDownload(bool lotw);

    WinMain* winMain_ = nullptr;
    std::unique_ptr<ScriptingInterface> scripting_;
    QString scriptingService_;
    HttpSocket* userListSockets_[2] = {};
    QHash<QString, QAction*> ownItems_;
    bool makingCFD_ = false;
    // The main window's start-up has finished: scripts may fill its form.
    bool mainWindowReady_ = false;
    // The main window's start-up has reopened the windows of the last run: from now on the quit
    // records which are open.
    bool windowsRestored_ = false;
    // The quit's last step has closed the windows and ends the program once the keyring has what
    // was handed to it: the settings are then written once, as the application object goes.
    bool quitEndsProgram_ = false;
    // A log a later start asked for while this one's main window was still starting.
    QString pendingLogFile_;
    App* previous_ = nullptr;
};

// The running application object (there must be one).
App& theApp();

// Lets pending events run once (the application object's DoEvents(-1)).
void DoEventsOnce();
