// The one test file of the window's tests that includes the whole window: the fixture builds it
// here, and what the tests set of it beyond its controls goes through here.
#include "logbook/app/tests/WinMainTestSupport.h"

#include "logbook/app/WinMain.h"

// Builds and tears down one whole main window around each test, and offers free functions that
// reach the window's own members through a plain QMainWindow reference. Those that take a window
// turn the reference back into a WinMain and then call a method or touch its fields directly, so
// nothing is kept here between calls. They need the window that SetUp() makes, and it is gone
// after dropWindow() or TearDown(). The constructor and destructor are defaulted here because the
// header only forward-declares WinMain, and its unique_ptr needs the complete type to destroy it.
WinMainTest::WinMainTest() = default;
WinMainTest::~WinMainTest() = default;

void WinMainTest::SetUp() {
    // Goes in before the window is built, so that a launch made during construction would be
    // recorded too. The recorder is a member of the fixture and must be taken out again before the
    // fixture dies.
    ExternalActions::installRecorder(&launches);
    // The list lies outside the fixture, so entries of an earlier test in the same process would
    // otherwise turn up in at().
    askedCalls().clear();
    resetStandIns();
    DBModul::Reset();
    // The application object comes first and the window last; TearDown() destroys them in the
    // reverse order, so the window never outlives the other two.
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    w = std::make_unique<WinMain>();
    // Keeps the exit code instead of ending the test program; quitCode starts at -1, which
    // therefore means that no quit was asked for.
    w->quitProgram = [this](int code) { quitCode = code; };
    // Online by default, whatever the state of the machine's network; a test that needs to be
    // offline replaces this function.
    w->networkAvailable = [] { return true; };
    w->SetLinkPaths(xdg.path("router"), xdg.path("mavrette"), xdg.path("cartelle"));
    // Records each non-empty state of the field, not each finished call: typing K1 key by key adds
    // "K" and then "K1". Clearing the field adds nothing, and neither does setting the text it
    // already has, as Qt emits textChanged only on a change.
    QObject::connect(w->EditCall, &QLineEdit::textChanged, [this](const QString& t) {
        if (!t.isEmpty()) callsEntered << t;
    });
}

void WinMainTest::TearDown() {
    // A time fixed by a test would otherwise still hold for the next one.
    Clock::release();
    // Harmless after dropWindow(): resetting an empty unique_ptr does nothing.
    w.reset();
    bar.reset();
    app.reset();
    resetStandIns();
    DBModul::Reset();
    // The recorder dies with the fixture, so the pointer to it must not stay installed.
    ExternalActions::installRecorder(nullptr);
}

void WinMainTest::dropWindow() {
    w.reset();
}

QMainWindow& WinMainTest::window() const {
    // There is no null check, so this must not be called before SetUp() or after dropWindow().
    return *w;
}

namespace winmain {

namespace {

// Every window the tests hold was made by MainWindowKit::Open() or the application object.
WinMain& whole(QMainWindow& window) {
    // A static downcast checks nothing at run time: a QMainWindow that is not a WinMain gives
    // undefined behaviour here.
    return static_cast<WinMain&>(window);
}
// The const overload keeps the window const, so the functions that only look at it can call const
// methods only.
const WinMain& whole(const QMainWindow& window) {
    return static_cast<const WinMain&>(window);
}

} // namespace

bool Run(QMainWindow& window, Handler handler) {
    using H = Handler;
    WinMain& w = whole(window);
    // Has no default case, so a compiler with switch warnings on reports an enumerator added to
    // Handler but not handled here. Each case hands back the handler's own result.
    switch (handler) {
    case H::LogNewLog:
        return w.menu_LogNewLog_Action();
    case H::LogOpenLog:
        return w.menu_LogOpenLog_Action();
    case H::LogImportADIF:
        return w.menu_LogImportADIF_Action();
    case H::LogImportCabrillo:
        return w.menu_LogImportCabrillo_Action();
    case H::LogImportPindral:
        return w.menu_LogImportPindral_Action();
    case H::FileRecountDXCCs:
        return w.menu_FileRecountDXCCs_Action();
    case H::LogImportPindralQSL:
        return w.menu_LogImportPindralQSL_Action();
    case H::LogExportADIF:
        return w.menu_LogExportADIF_Action();
    case H::ClusterCommandAnnlastloggedQSO:
        return w.menu_ClusterCommandAnnlastloggedQSO_Action();
    case H::MapsDXCCinGoogleMaps:
        return w.menu_MapsDXCCinGoogleMaps_Action();
    case H::MapsDXCCinGoogleEarth:
        return w.menu_MapsDXCCinGoogleEarth_Action();
    case H::MapsCallinGoogleMaps:
        return w.menu_MapsCallinGoogleMaps_Action();
    case H::MapsCallinGoogleEarth:
        return w.menu_MapsCallinGoogleEarth_Action();
    case H::QSOAddCalltoDXspotDB:
        return w.menu_QSOAddCalltoDXspotDB_Action();
    case H::QSOAddCalltoBandMap:
        return w.menu_QSOAddCalltoBandMap_Action();
    case H::FldigiSendData:
        return w.menu_FldigiSendData_Action();
    case H::cMSendData:
        return w.menu_cMSendData_Action();
    }
    // Reached only by a value that matches none of the cases.
    return false;
}

bool MenuAction(QMainWindow& window, const QString& item, int index) {
    return whole(window).menuAction(item, index);
}

bool Mark(const QMainWindow& window, const QString& item) {
    return whole(window).mark(item);
}

void ReadGeneralSettings(QMainWindow& window, plistDict& settings, const QDateTime& startTime) {
    whole(window).ReadGeneralSettings(settings, startTime);
}

void ReadTransceiverSettings(QMainWindow& window, plistDict& settings) {
    whole(window).ReadTransceiverSettings(settings);
}

void ReadMapLookupCWSettings(QMainWindow& window, plistDict& settings) {
    whole(window).ReadMapLookupCWSettings(settings);
}

void ReadFormSettings(QMainWindow& window, plistDict& settings) {
    whole(window).ReadFormSettings(settings);
}

void EventClose(QMainWindow& window) {
    whole(window).Event_Close();
}

void ReadBandLimits(QMainWindow& window, plistDict& settings) {
    whole(window).ReadBandLimits(settings);
}

void SetTqslPresent(QMainWindow& window, std::function<bool()> present) {
    // Replaces the function the window holds; the argument was taken by value and is moved in,
    // which saves a second copy.
    whole(window).tqslPresent = std::move(present);
}

bool WaitsForFirstPaint(const QMainWindow& window) {
    return whole(window).WaitsForFirstPaint();
}

void ClockTick(QMainWindow& window) {
    whole(window).TimerClock_Action();
}

void CalcMySun(QMainWindow& window) {
    whole(window).CalcMySun();
}

void CheckMySun(QMainWindow& window) {
    whole(window).CheckMySun();
}

void TimerInit(QMainWindow& window) {
    whole(window).TimerInit_Action();
}

void SetColours(QMainWindow& window) {
    whole(window).SetColours();
}

void PaintHeading(QMainWindow& window, QPainter& g) {
    whole(window).CanDir_Paint(g);
}

void ConnectLinks(QMainWindow& window) {
    whole(window).ConnectLinks();
}

bool CancelClose(QMainWindow& window, bool appQuitting) {
    return whole(window).CancelClose(appQuitting);
}

void AnalyseCmd(QMainWindow& window, const QByteArray& text) {
    whole(window).AnalyseCmd(text);
}

bool CheckTime(const QMainWindow& window, const QString& text) {
    return whole(window).CheckTime(text);
}

bool CheckDate(const QMainWindow& window, const QString& text) {
    return whole(window).CheckDate(text);
}

bool CheckQRG(const QMainWindow& window, int kHz) {
    return whole(window).CheckQRG(kHz);
}

bool CheckRST(const QMainWindow& window, const QString& report) {
    return whole(window).CheckRST(report);
}

bool CheckQSL(const QString& state) {
    // A static member, so no window is needed to test it.
    return WinMain::CheckQSL(state);
}

bool CheckLotWQSL(const QString& state) {
    return WinMain::CheckLotWQSL(state);
}

bool CheckPower(QMainWindow& window) {
    return whole(window).CheckPower();
}

bool OpenLogFile(QMainWindow& window, const QString& file) {
    return whole(window).OpenLogFile(file);
}

bool& LogRestartRequested(QMainWindow& window) {
    // Hands out the field itself, so a test can both read and set it; the reference is valid only
    // while the window lives.
    return whole(window).LogRestartRequested;
}

QString ExportFileName(const QString& call) {
    return WinMain::ExportFileName(call);
}

bool LogExportRunning(const QMainWindow& window) {
    return whole(window).LogExportRunning;
}

QByteArray AnnounceLine(const QString& lastQrg, const QString& lastLoggedQrg, const QString& call,
                        const QString& manager) {
    // Static, so it has no window to take the last frequency, call or manager from; the caller
    // passes them in.
    return WinMain::AnnounceLine(lastQrg, lastLoggedQrg, call, manager);
}

QString ListLogColumnWidths(const QMainWindow& window) {
    return whole(window).ListLogColumnWidths();
}

int ListLogSortedColumn(const QMainWindow& window) {
    return whole(window).ListLogSortedColumn();
}

void SetListLogSortedColumn(QMainWindow& window, int column) {
    whole(window).SetListLogSortedColumn(column);
}

void SetListLogSortDirection(QMainWindow& window, int direction) {
    whole(window).SetListLogSortDirection(direction);
}

const std::function<QString()>& ReceiveQRGSource(QMainWindow& window) {
    // A reference to the stored function, not a copy: a test can see whether one is set and call
    // it.
    return whole(window).RTTYReceiveQRG;
}

bool LastSaveStored(const QMainWindow& window) {
    return whole(window).LastSaveStored;
}

void SetLastSaveStored(QMainWindow& window, bool stored) {
    whole(window).LastSaveStored = stored;
}

bool LastSaveFailed(const QMainWindow& window) {
    return whole(window).LastSaveFailed;
}

void SetLastSaveFailed(QMainWindow& window, bool failed) {
    whole(window).LastSaveFailed = failed;
}

void SetHeadings(QMainWindow& window, int hdg, int toStation, int toCountry) {
    WinMain& w = whole(window);
    // Sets the fields alone and asks for no repaint; a test that wants to see the arrow calls
    // PaintHeading() itself.
    w.hdg = hdg;
    w.hdg2station = toStation;
    w.hdg2country = toCountry;
}

void SetHeading(QMainWindow& window, int hdg) {
    whole(window).hdg = hdg;
}

bool QSOedit(const QMainWindow& window) {
    return whole(window).QSOedit;
}

int SoundMode(const QMainWindow& window) {
    return whole(window).SoundMode;
}

bool PushSaveQSODefault(const QMainWindow& window) {
    return whole(window).PushSaveQSODefault;
}

void SetAutoUTC(QMainWindow& window, bool on) {
    // Only sets the flag; the clock test calls ClockTick() afterwards to see its effect.
    whole(window).AutoUTC = on;
}

void SetTwilightHoehe(QMainWindow& window, int degrees) {
    whole(window).TwilightHoehe = degrees;
}

QString OwnLocator(const QMainWindow& window) {
    return whole(window).MyLocator;
}

QStringList& ContextIOTA(QMainWindow& window) {
    // The live list, so what a test adds or removes is changed in the window.
    return whole(window).ContextIOTA;
}

QStringList& ContextManager(QMainWindow& window) {
    return whole(window).ContextManager;
}

void SetLastQrg(QMainWindow& window, const QString& qrg) {
    whole(window).LastQrg = qrg;
}

void SetLastCall(QMainWindow& window, const QString& call) {
    whole(window).LastCall = call;
}

void SetLastManager(QMainWindow& window, const QString& manager) {
    whole(window).LastManager = manager;
}

void SetLastUsedLocator(QMainWindow& window, const QString& locator) {
    whole(window).LastUsedLocator = locator;
}

WinMain_RigPorts& RigPorts(QMainWindow& window) {
    // An implicit conversion to a base class: the result is the same window seen through a
    // narrower type, not a separate object.
    return whole(window);
}

WinMain_Online& Online(QMainWindow& window) {
    return whole(window);
}

WinMain_State* State(QMainWindow& window) {
    return &whole(window);
}

} // namespace winmain
