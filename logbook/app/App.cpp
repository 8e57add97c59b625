#include "logbook/app/App.h"
#include "logbook/settings/WinConfig_Sources.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "common/records/FileTypes.h"
#include "common/records/RecordsTexts.h"
#include "common/ui/AppStyle.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/ScriptingInterface.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots_Writer.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/texts/Localisations.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInformation>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

App* gInstance = nullptr;

// How long the steps that wait for the main window's first paint wait for a window never painted.
constexpr int kFirstPaintFallbackMs = 3000;

} // namespace

App::App(QObject* parent)
    : QObject(parent)
    , spotWriter_(std::make_unique<DXSpots::Writer>()) {
    AppStyle::install();
    previous_ = gInstance;
    gInstance = this;
    networkAvailable = [] {
        // Unknown counts as available: a missing backend must not block the operator.
        if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return true;
        const auto* info = QNetworkInformation::instance();
        return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    };
    quitProgram = [this] {
        // The platform closes the windows it shows; a main window not shown (the operator hid it,
        // or a quit cut start-up short before it was shown) closes as well, so its own close runs
        // and it goes.
        const QPointer<WinMain> hidden = winMain_ && !winMain_->isVisible() ? winMain_ : nullptr;
        if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance())) gui->closeAllWindows();
        if (hidden) hidden->close();
        // The event loop returns once the keys handed to the keyring are in (or the quit's bound
        // for keyring calls has passed); a quit that ends the program during start-up keeps the
        // loop from being entered, or ends it so (ProgramStart::run).
        quitEndsProgram_ = true;
        CredentialStore::afterWrites(nullptr, [] { ProgramQuit::finish(0); });
    };
}

App::~App() {
    UnregisterScripting();
    if (gInstance == this) gInstance = previous_;
    // The stand-in windows are widgets: they go before the platform's application object does.
    if (!previous_) Windows::CloseAll();
    // A quit that ended the program defers its settings to here, so that the windows closed
    // last (the hidden ones, just now) and the log's clean close are in its one write.
    plist::WriteDeferredSaves();
    if (MenuBar1* bar = MenuBar1::instance(); bar && bar->applicationTarget() == this)
        bar->setApplicationTarget(nullptr);
}

void DoEventsOnce() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

App* App::instance() {
    return gInstance;
}

App& theApp() {
    // Every caller runs while the program's (or the test's) application object lives.
    Q_ASSERT_X(gInstance, "theApp", "no application object");
    if (!gInstance) qFatal("theApp: no application object");
    return *gInstance;
}

const std::vector<App::ColourKey>& App::colourScheme() {
    static const std::vector<ColourKey> rows{
        {"WinBGColour", 0xF3FFE7, &App::WinBGColour, nullptr, 0},
        {"EditFieldBGColour", 0xCFD5FF, &App::EditFieldBGColour, nullptr, 1},
        {"RectBGColour", 0xDAFBDD, &App::RectBGColour, nullptr, 2},
        {"RectTopColour", 0xF0FFF0, &App::RectTopColour, nullptr, 3},
        {"RectBottomColour", 0x2F6F10, &App::RectBottomColour, nullptr, 4},
        {"InfoBoxBGColour", 0xCEDCB9, &App::InfoBoxBGColour, nullptr, 5},
        {"InfoBoxTopColour", 0xF0FFF0, &App::InfoBoxTopColour, nullptr, 6},
        {"InfoBoxBottomColour", 0x455644, &App::InfoBoxBottomColour, nullptr, 7},
        {"LBColour1", 0xCEDCB9, &App::LBColour1, nullptr, 9},
        {"LBColour2", 0xF0F0F0, &App::LBColour2, nullptr, 8},
        {"DXColour", 0xCEDCB9, &App::ClusterColour, nullptr, 10},
        {"HTMLColour", 0xCCCC99, &App::HTMLBGColour, nullptr, 11},
        {"InfoBoxBorderWidth", 2, nullptr, &App::InfoBoxBorderWidth},
        {"RectBorderWidth", 2, nullptr, &App::RectBorderWidth},
        {"WindowTextColour", 0x000000, &App::WindowTextColour, nullptr, 19},
        {"EditTextColour", 0x000000, &App::EditTextColour, nullptr, 12},
        {"ClusterTextColour", 0x000000, &App::ClusterTextColour, nullptr, 18},
        {"RectTextColour", 0x000000, &App::RectTextColor, nullptr, 13},
        {"InfoBox1TextColour", 0x000000, &App::InfoBox1Colour, nullptr, 14},
        {"InfoBox2TextColour", 0x000000, &App::InfoBox2Colour, nullptr, 15},
        {"InfoBox3TextColour", 0x000000, &App::InfoBox3Colour, nullptr, 16},
        {"InfoBox4TextColour", 0x000000, &App::InfoBox4Colour, nullptr, 17},
        {"LoggingColour", 0x519926, &App::LoggingColour, nullptr, 20},
        {"EditModeColour", 0x990F0F, &App::EditColour, nullptr, 21},
        {"PointerColour", 0x646464, &App::PointerColour, nullptr, 22},
        {"DXnotWkdDXCCColor", 0xFF0A0A, &App::DXnotWkdDXCC, nullptr, 23},
        {"DXnotCfdDXCCColor", 0xDC8200, &App::DXnotCfdDXCC, nullptr, 24},
        {"DXnotWkdSlotColor", 0x0000FF, &App::DXnotWkdSlot, nullptr, 25},
        {"DXnotCfdSlotColor", 0x00A064, &App::DXnotCfdSlot, nullptr, 26},
        {"DXunknownDXCCColor", 0xFF00FF, &App::DXunknownDXCC, nullptr, 27},
        {"DXwkdStationColor", 0x147328, &App::DXwkdStation, nullptr, 28},
        {"DXannouncedStationColor", 0xFF6E6E, &App::DXannouncedStation, nullptr, 29},
    };
    return rows;
}

void App::SetDefaultColours() {
    for (const ColourKey& k : colourScheme()) {
        if (k.colour)
            this->*k.colour = QColor::fromRgb(QRgb(k.defaultRgb));
        else if (k.width)
            this->*k.width = int(k.defaultRgb);
    }
}

void App::Event_Open() {
    // The document kinds the file dialogs offer, before any window needs them.
    FileTypes::Initialize();
    // Copies handed to outside viewers in the last run are not needed any more.
    DBModul::EmptyMediaCache();
    // The windowless country module shows its messages in the user's language.
    RecordsTexts& texts = RecordsTexts::current();
    texts.Msg_CannotconnecttodatabaseDXCC = Localisations::Msg_CannotconnecttodatabaseDXCC();
    texts.Msg_CannotopenIOTADataFile = Localisations::Msg_CannotopenIOTADataFile();
    texts.Msg_CannotfindDXCC = Localisations::Msg_CannotfindDXCC();

    // Secrets that an older settings file kept in the clear or in Base64 go into the store now,
    // before anything reads them (the file is rewritten only when something moved).
    // Read only but for that move: start-up never saves this copy otherwise, so a first start
    // writes no settings file.
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    WinConfigSources::moveOlderSecretsAtStart(prefs);
    // What the keyring did not keep at the last quit, when nobody was there to be told (a quit
    // signal): said now, once.
    QStringList unreadMessages;
    if (const QStringList unkept = CredentialStore::takeWordsOfLastRun(&unreadMessages); !unkept.isEmpty())
        Notice(Localisations::Msg_Passwordsnotkeptatlastquit() + unkept.join(QLatin1Char('\n')));
    for (const QString& text : std::as_const(unreadMessages))
        Notice(text);
    plistDict& d = *prefs.root;
    for (const ColourKey& row : colourScheme()) {
        const QString key = QString::fromLatin1(row.key);
        if (row.colour)
            this->*row.colour = d.GetColor(key, QColor::fromRgb(QRgb(row.defaultRgb)));
        else
            this->*row.width = d.GetInteger(key, qint32(row.defaultRgb));
    }
    MapServiceURL = d.GetString(QStringLiteral("MapServiceURL"), MapServiceURL);
    SolarBannerHost = d.GetString(QStringLiteral("SolarBannerHost"), SolarBannerHost);
    LoTWUserListURL = d.GetString(QStringLiteral("LoTWUserListURL"), LoTWUserListURL);
    eQSLUserListURL = d.GetString(QStringLiteral("eQSLUserListURL"), eQSLUserListURL);
    HamQTHDomain = d.GetString(QStringLiteral("HamQTHWebDomain"), HamQTHDomain);
    QRZDomain = d.GetString(QStringLiteral("QRZWebDomain"), QRZDomain);

    // The first paint does not need the country tables: they load meanwhile, and the main window
    // holds its entry form until they are in.
    DXCC::DXCCInitInBackground([self = QPointer<App>(this)] {
        if (self && self->winMain_) self->winMain_->ReleaseEntryForCountryData();
    });
    ReadUserListsMeanwhile();
}

WinMain* App::OpenMainWindow() {
    MenuBar1* bar = MenuBar1::instance();
    bar->setApplicationTarget(this);
    ExternalActions::setActivateHandler([self = QPointer<App>(this)] {
        if (self) self->BringMainWindowToFront();
    });
    mainWindowReady_ = false;
    winMain_ = new WinMain();
    winMain_->setAttribute(Qt::WA_DeleteOnClose);
    connect(winMain_, &QObject::destroyed, this, [this] {
        winMain_ = nullptr;
        mainWindowReady_ = false;
    });
    InterceptMainWindowClose();
    if (!linkPaths.router.isEmpty())
        winMain_->SetLinkPaths(linkPaths.router, linkPaths.mavrette, linkPaths.cartelle);
    winMain_->DeferToFirstPaint = true;
    // Of a long log's list the first paint needs a screenful; the view takes the other rows after.
    winMain_->ListLog->showFirstScreenfulOfNextList();
    winMain_->AfterFirstPaint([w = winMain_] { w->ListLog->listModel()->ShowEveryRowFromNowOn(); });
    // Its start-up shows messages, and scripts are served meanwhile: they see no main window until
    // the start-up has read the settings and opened the log.
    winMain_->Event_Open();
    if (!winMain_) return nullptr;
    // A quit that came during start-up (a signal at one of its messages, the restart an upgraded
    // log asks for) ended it early: the windows of the last run count as restored only when they
    // were all reopened, and a program that is ending shows no main window.
    windowsRestored_ = winMain_->WindowsReopened();
    // An upgrade that ends in a restart shows its progress and then its request, as the program
    // shows no main window for the run it ends.
    if (ProgramQuit::isComing() || winMain_->LogUpgradeEndsTheRun) return nullptr;
    mainWindowReady_ = true;
    UserListsIn();
    winMain_->show();
    // A window the system does not expose (on another workspace, under some window managers)
    // still gets what waits for its first paint, a moment later.
    QTimer::singleShot(kFirstPaintFallbackMs, winMain_, [w = winMain_] {
        if (w->WaitsForFirstPaint()) w->RunAfterFirstPaint();
    });
    if (!pendingLogFile_.isEmpty()) {
        const QString file = std::exchange(pendingLogFile_, QString());
        winMain_->OpenLogFile(file);
    }
    // Beside the window now shown: what the last quit could not show of the spots it lost.
    DXSpots::TellWhatTheLastQuitLost();
    return winMain_;
}

void App::BringMainWindowToFront() {
    if (!winMain_) return;
    if (winMain_->isMinimized()) winMain_->showNormal();
    winMain_->show();
    winMain_->raise();
    winMain_->activateWindow();
}

void App::ActivationRequested(const QStringList& files) {
    qCInfo(lcApp()).noquote() << "a later start asks for the front" << files.join(QLatin1Char(' '))
                              << (mainWindowReady_ ? "" : "(during start-up)");
    if (!mainWindowReady_) {
        // Start-up opens its remembered log first; the one asked for follows it.
        if (!files.isEmpty()) pendingLogFile_ = files.last();
        return;
    }
    BringMainWindowToFront();
    if (!files.isEmpty() && winMain_) winMain_->OpenLogFile(files.last());
}

void App::SetColours(QWidget* window) {
    if (!window) return;
    auto is = [window](const char* name) {
        return window->objectName() == QLatin1String(name) ||
               qstrcmp(window->metaObject()->className(), name) == 0;
    };
    const bool countryList = is("WinDXCCList");
    const bool qslIn = is("WinQSLIn");
    auto setRole = [](QWidget* w, QPalette::ColorRole role, const QColor& c) {
        QPalette p = w->palette();
        p.setColor(role, c);
        w->setPalette(p);
    };
    setRole(window, QPalette::Window, WinBGColour);
    window->setAutoFillBackground(true);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QWidget* owner = control->parentWidget();
        // The edit line inside a pop-up or spin box belongs to that control, which stays as it is.
        const bool inner =
            owner && (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner));
        if (qobject_cast<QLineEdit*>(control) && !inner) {
            setRole(control, QPalette::Base, countryList ? InfoBoxBGColour : EditFieldBGColour);
            setRole(control, QPalette::Text, countryList ? InfoBox1Colour : EditTextColour);
        } else if (control->property("talvorWebView").toBool()) {
            // Web views keep the colours their pages give them.
        } else if (qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
            setRole(control, QPalette::Base, qslIn ? InfoBoxBGColour : EditFieldBGColour);
        } else if (qobject_cast<QLabel*>(control) && !countryList) {
            // The country list's labels keep their design colours (the grid's blues and reds).
            setRole(control, QPalette::WindowText, WindowTextColour);
        }
    }
}

QAction* App::menuItem(const QString& name, int index) {
    if (MenuBar1* bar = MenuBar1::instance())
        if (QAction* a = bar->action(name, index)) return a;
    return nullptr;
}

bool App::isChecked(const QString& name) {
    MenuBar1* bar = MenuBar1::instance();
    return bar && bar->isChecked(name);
}

void App::toggleCheck(const QString& name) {
    if (MenuBar1* bar = MenuBar1::instance()) bar->setChecked(name, !bar->isChecked(name));
}
