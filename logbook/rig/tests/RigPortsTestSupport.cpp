// The rig tests' main window, built here through the main window's test kit so that the tests see
// its rig part and the form's controls by name only.
#include "logbook/rig/tests/RigPortsTest.h"

#include "logbook/app/MainWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/WinK3.h"
#include "logbook/rig/TrxCommandQueue.h"

#include <QPointer>

RigPortsTest::RigPortsTest() = default;
RigPortsTest::~RigPortsTest() = default;

void RigPortsTest::SetUp() {
    // A keyer router program beside ours, for the start script to find.
    QFile router(xdg.path("Pontaleur"));
    if (router.open(QIODevice::WriteOnly)) router.close();
    router.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("TALVOR_PROGRAM_DIR", QFile::encodeName(xdg.root()));
    ExternalActions::installRecorder(&launches);
    TRCVR::asked.install([this](const QString& s) { trcvr << s; });
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    main = MainWindowKit::Open();
    app->AdoptMainWindow(MainWindowKit::Whole(main.get()));
    MainWindowKit::SetQuit(*main, [](int) {});
    MainWindowKit::SetLinkPaths(*main, xdg.path("router"), xdg.path("mavrette"), xdg.path("cartelle"));
    w = MainWindow::Get<WinMain_RigPorts>();
    using MainWindowKit::Control;
    BevelTRX1 = Control<QToolButton>(*main, "BevelTRX1");
    BevelTRX2 = Control<QToolButton>(*main, "BevelTRX2");
    EditCall = Control<QLineEdit>(*main, "EditCall");
    EditQRG = Control<QLineEdit>(*main, "EditQRG");
    EditMode = Control<QLineEdit>(*main, "EditMode");
    StaticTRX2QRG = Control<QLabel>(*main, "StaticTRX2QRG");
    StaticTRX2Mode = Control<QLabel>(*main, "StaticTRX2Mode");
    TimerYaesu = Control<QTimer>(*main, "TimerYaesu");
    TimerYaesu2 = Control<QTimer>(*main, "TimerYaesu2");
    TimerK3askKY = Control<QTimer>(*main, "TimerK3askKY");
    IPCRouter = Control<LocalLink>(*main, "IPCRouter");
    ASSERT_TRUE(w && BevelTRX1 && BevelTRX2 && EditCall && EditQRG && EditMode && StaticTRX2QRG &&
                StaticTRX2Mode && TimerYaesu && TimerYaesu2 && TimerK3askKY && IPCRouter);
}

void RigPortsTest::TearDown() {
    // A panel a test opened goes before the window it works with.
    WinK3::reset();
    // A set-up that failed (a peer that never came) may have made no App.
    if (app) app->AdoptMainWindow(nullptr);
    main.reset();
    bar.reset();
    app.reset();
    TRCVR::asked.install(nullptr);
    TRCVR::UseMKforTRX = false;
    TRCVR::TRXType = TRCVR::TRXType2 = 0;
    TRCVR::K3isConnected = TRCVR::K3CWBufferFull = false;
    TRCVR::RTTYPTTMode = 0;
    Resets::all();
    ExternalActions::installRecorder(nullptr);
    qunsetenv("TALVOR_PROGRAM_DIR");
}

bool RigPortsTest::openK3Panel() {
    Windows::Show(QStringLiteral("WinK3"));
    WinK3* panel = WinK3::IfOpen();
    if (!panel) return false;
    panel->TimerK3->stop();
    return QTest::qWaitFor([] { return !TRCVR::CommandQueue(1).busy(); }, 5000);
}

bool RigPortsTest::closeK3Panel() {
    const QPointer<WinK3> panel = WinK3::IfOpen();
    Windows::Close(QStringLiteral("WinK3"));
    return QTest::qWaitFor([&] { return panel.isNull(); }, 5000);
}
