// The router window: its form, menus, port list, settings file, log area, the settings windows it
// opens and the About window.
#include "pontaleur/tests/RouterTestSupport.h"

#include "common/ui/Anchoring.h"
#include "pontaleur/App.h"
#include "common/ui/FormBuilder.h"
#include "pontaleur/MenuBar1.h"
#include "pontaleur/WinAbout.h"
#include "pontaleur/settings/WinDK.h"
#include "pontaleur/settings/WinMK.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSerialPortInfo>
#include <QToolButton>

using pontaleur::WinMain;

TEST_F(RouterTest, FormHasItsControlsWithTheirStartingState) {
    EXPECT_EQ(w->windowTitle(), "Pontaleur");
    QWidget* content = w->centralWidget();
    EXPECT_EQ(content->size(), QSize(230, 300));
    EXPECT_EQ(content->minimumSize(), QSize(230, 64));
    EXPECT_EQ(content->palette().color(QPalette::Window), QColor(0xF3, 0xFF, 0xE7));
    WindowDriver drive(w.get());
    EXPECT_EQ(drive.text("StaticTalvor"), "Talvor");
    EXPECT_EQ(drive.text("StaticMavrette"), "Mavrette");
    EXPECT_EQ(drive.text("StaticFerrick7K"), "Ferrick7K");
    EXPECT_EQ(drive.text("StaticMicroKeyer"), "microHAM");
    EXPECT_EQ(drive.text("StaticText1"), "Show Cmds");
    const QStringList captions{"CW", "Voice", "AFSK", "FSK"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(drive.text(QStringLiteral("BevelButton%1").arg(i + 1)), captions[i]);
    for (FormLabel* l : {w->StaticTalvor, w->StaticMavrette, w->StaticFerrick7K, w->StaticMicroKeyer}) {
        EXPECT_EQ(l->textColour(), QColor(0, 0, 0));
        EXPECT_EQ(l->font().pixelSize(), 10);
    }
    EXPECT_TRUE(w->EditIn->isReadOnly());
    EXPECT_FALSE(w->EditIn->acceptRichText());
    EXPECT_EQ(w->EditIn->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w->EditIn->palette().color(QPalette::Base), QColor(0xCE, 0xDC, 0xB9));
    EXPECT_FALSE(w->CheckShowAll->isChecked());
    EXPECT_EQ(w->PopPort->count(), 0);
    EXPECT_FALSE(w->microKeyer->isOpen());
    EXPECT_EQ(w->microKeyer->baudRate(), 230400);
    EXPECT_EQ(w->microKeyer->flowControl(), QSerialPort::NoFlowControl);
    for (LocalLink* l : {w->IPCTalvor, w->IPCMavrette, w->IPCFerrick7000})
        EXPECT_EQ(l->state(), LocalLink::State::Closed);
    // The fixture moved the links; the window's own paths are the fixed ones.
    WinMain fresh;
    EXPECT_EQ(fresh.IPCTalvor->path(), "/tmp/Talvor");
    EXPECT_EQ(fresh.IPCMavrette->path(), "/tmp/Mavrette");
    EXPECT_EQ(fresh.IPCFerrick7000->path(), "/tmp/Ferrick7000");
    EXPECT_TRUE(fresh.TimerMicroHam->isActive());
    EXPECT_EQ(fresh.TimerMicroHam->interval(), 1000);
}

TEST_F(RouterTest, ResizingKeepsEachControlAtItsEdges) {
    w->resize(230, 300);
    w->show();
    QWidget* content = w->centralWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->size() == QSize(230, 300); }, 2000));
    w->form->anchoring()->relayout();
    const auto at = [](QWidget* c) { return c->geometry(); };
    const QRect pop = at(w->PopPort), check = at(w->CheckShowAll), bevel = at(w->BevelButton3),
                edit = at(w->EditIn), lamp = at(w->StaticMicroKeyer);
    w->resize(400, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->size() == QSize(400, 500); }, 2000));
    w->form->anchoring()->relayout();
    EXPECT_EQ(at(w->PopPort), pop.adjusted(0, 0, 170, 0));
    EXPECT_EQ(at(w->CheckShowAll), check.translated(170, 0));
    EXPECT_EQ(at(w->BevelButton3), bevel);
    EXPECT_EQ(at(w->EditIn), edit.adjusted(0, 0, 170, 200));
    EXPECT_EQ(at(w->StaticMicroKeyer), lamp.translated(0, 200));
}

TEST_F(RouterTest, MenuBarHasTheThreeMenus) {
    pontaleur::App app;
    pontaleur::MenuBar1 bar(&app);
    QMenuBar* menus = bar.attach(w.get());
    QStringList titles;
    for (QAction* a : menus->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "Window"}));
    const std::tuple<const char*, const char*, QKeySequence> items[] = {
        {"FileAbout", "About...", {}},
        {"FileQuit", "&Quit", QKeySequence("Ctrl+Q")},
        {"FileReadCOMports", "Read COM ports", {}},
        {"EditUndo", "&Undo", QKeySequence("Ctrl+Z")},
        {"EditSelectAll", "Select &All", QKeySequence("Ctrl+A")},
        {"WindowHide", "Hide", QKeySequence("Ctrl+H")},
        {"WindowMainWindow", "Main Window", QKeySequence("Ctrl+M")},
        {"WindowmicroKeyer", "microHAM Device", QKeySequence("Ctrl+Alt+,")},
    };
    for (const auto& [name, caption, keys] : items) {
        auto* a = w->findChild<QAction*>(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->text(), caption);
        EXPECT_EQ(a->shortcut(), keys) << name;
        EXPECT_TRUE(a->isEnabled());
    }
    // The Edit items work on the focused control; the log area can be copied, not changed.
    w->show();
    w->activateWindow();
    w->AppendLog("Talvor Connected\n");
    w->EditIn->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->EditIn; }, 2000));
    EXPECT_TRUE(bar.choose("EditSelectAll"));
    EXPECT_TRUE(bar.choose("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "Talvor Connected\n");
    EXPECT_FALSE(bar.choose("EditClear"));
    EXPECT_EQ(log(), "Talvor Connected\n");
    // The window's own items, then the application's.
    EXPECT_TRUE(bar.choose("WindowHide"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(bar.choose("WindowMainWindow"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(RouterTest, MicroHamDeviceOpensTheSettingsWindowOfTheReportedType) {
    pontaleur::App app;
    EXPECT_TRUE(app._WindowmicroKeyer_Action());
    EXPECT_EQ(session.notifier.messages, QStringList{"No microHAM device connected!"});
    start(18);
    app._WindowmicroKeyer_Action();
    EXPECT_TRUE(pontaleur::WinMK::instance()->isVisible());
    EXPECT_EQ(pontaleur::WinMK::instance()->windowTitle(), "microKeyer II Preferences");
    pontaleur::WinMK::instance()->close();
    keyer.type = 22;
    keyer.sendControl(keyer.versionReply());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ProductType == 22; }, 2000));
    app._WindowmicroKeyer_Action();
    EXPECT_TRUE(pontaleur::WinDK::instance()->isVisible());
    EXPECT_EQ(pontaleur::WinDK::instance()->windowTitle(), "digiKeyer II Preferences");
    pontaleur::WinDK::instance()->close();
    EXPECT_EQ(session.notifier.messages.size(), 1);
}

TEST_F(RouterTest, StoredPortsThatCannotBeChosen) {
    const std::pair<const char*, const char*> cases[] = {
        {"Close Port", ""},    // stored when that entry was chosen: nothing chosen at start
        {"/dev/ttyNOPE0", ""}, // gone: nothing chosen, no message
        {"", ""},
        {"/dev/null", "Can't open microHAM port"}, // a device, but no serial port
    };
    for (const auto& [stored, message] : cases) {
        SCOPED_TRACE(stored);
        restart();
        session.notifier.clear();
        storePort(stored);
        w->Event_Open();
        EXPECT_FALSE(w->microKeyer->isOpen());
        EXPECT_EQ(w->PopPort->itemText(0), "Close Port");
        if (*message) {
            ASSERT_EQ(session.notifier.messages.size(), 1);
            EXPECT_TRUE(session.notifier.messages[0].startsWith(message))
                << session.notifier.messages[0].toStdString();
        } else {
            EXPECT_EQ(w->PopPort->currentIndex(), -1);
            EXPECT_TRUE(session.notifier.messages.isEmpty());
        }
    }
}

TEST_F(RouterTest, PortListChoosingAndReadingThePortsAgain) {
    start(18);
    WindowDriver drive(w.get());
    EXPECT_EQ(drive.text("PopPort"), keyer.slavePath());
    EXPECT_EQ(w->CheckForPort(keyer.slavePath().toUpper()), w->PopPort->currentIndex());
    EXPECT_EQ(w->CheckForPort("no such port"), -1);
    // "Close Port" closes the port, without a message.
    ASSERT_TRUE(drive.select("PopPort", "Close Port"));
    EXPECT_FALSE(w->microKeyer->isOpen());
    // Choosing the port again opens it and asks for the versions again.
    ASSERT_TRUE(drive.select("PopPort", keyer.slavePath()));
    ASSERT_TRUE(w->microKeyer->isOpen());
    ASSERT_TRUE(keyer.waitForMessages(1));
    EXPECT_EQ(keyer.controlMessages().front(), hex("05 85"));
    // So does choosing the open port.
    keyer.clear();
    ASSERT_TRUE(drive.select("PopPort", keyer.slavePath()));
    ASSERT_TRUE(keyer.waitForMessages(1));
    EXPECT_EQ(keyer.controlMessages().front(), hex("05 85"));
    EXPECT_TRUE(w->menuAction("FileReadCOMports", -1));
    EXPECT_EQ(w->PopPort->itemText(0), "Close Port");
    EXPECT_EQ(w->PopPort->currentIndex(), -1);
    EXPECT_TRUE(drive.items("PopPort").contains(keyer.slavePath()));
    EXPECT_TRUE(session.notifier.messages.isEmpty());
}

TEST_F(RouterTest, PortsAreListedByTheirStableNames) {
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty()) GTEST_SKIP() << "this machine lists no serial ports";
    const QString byId = path("by-id");
    ASSERT_TRUE(QDir().mkpath(byId));
    const QString link = byId + "/usb-microHAM_microKeyer_II_MK2-if00-port0";
    ASSERT_TRUE(QFile::link(ports.front().systemLocation(), link));
    w->SerialByIdFolder = byId;
    w->FillPortList();
    const QStringList items = WindowDriver(w.get()).items("PopPort");
    EXPECT_EQ(items.front(), "Close Port");
    EXPECT_TRUE(items.contains(link)) << items.join(' ').toStdString();
    EXPECT_FALSE(items.contains(ports.front().systemLocation()));
    EXPECT_EQ(items.size(), ports.size() + 1);
    // A port stored by its path before is found under its stable name.
    EXPECT_EQ(w->RowOfStoredPort(ports.front().systemLocation()), items.indexOf(link));
    EXPECT_EQ(w->RowOfStoredPort(link.toUpper()), items.indexOf(link));
    EXPECT_EQ(w->RowOfStoredPort("/dev/ttyNOPE0"), -1);
}

TEST_F(RouterTest, UnpluggedKeyerClosesThePortWithALogLine) {
    auto other = std::make_unique<FakeKeyer>();
    storePort(other->slavePath());
    w->Event_Open();
    ASSERT_TRUE(other->waitFor([&] { return w->ProductType == 18; }));
    other.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->microKeyer->isOpen(); }, 5000));
    EXPECT_TRUE(log().contains("microHAM port lost")) << log().toStdString();
    EXPECT_TRUE(session.notifier.messages.isEmpty());
}

// The operator sizes the window to 300 x 420, picks "Close Port" and closes the window.
static void closeOnTheClosePortItem(pontaleur::WinMain& w) {
    w.resize(300, 420);
    WindowDriver drive(&w);
    ASSERT_TRUE(drive.select("PopPort", "Close Port"));
    w.close();
}

TEST_F(RouterTest, ClosingWritesThePortAndTheBoundsHidingKeepsEverythingRunning) {
    start(18);
    auto logbook = peer(w->IPCTalvor);
    pontaleur::App app;
    EXPECT_TRUE(w->menuAction("WindowHide", -1));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app.menuAction("WindowMainWindow", -1));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->microKeyer->isOpen());
    EXPECT_TRUE(w->IPCTalvor->isConnected());
    closeOnTheClosePortItem(*w);
    EXPECT_EQ(quits, 1);
    plist p(Paths::preferencesFile("PontaleurOwn.plist"));
    EXPECT_EQ(p.root->GetString("RouterPort"), "Close Port");
    plistNode pos = p.root->child("WinMain")->child("WindowPos");
    EXPECT_EQ(pos->GetInteger("width", 0), 300);
    EXPECT_EQ(pos->GetInteger("height", 0), 420);
    EXPECT_EQ(w->IPCTalvor->state(), LocalLink::State::Closed);
}

// A window stored on a screen that is gone (a second monitor undocked, on any side of
// this one), the router's or its keyer settings window, opens whole on this screen.
TEST_F(RouterTest, AWindowStoredOnAScreenThatIsGoneOpensInSight) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint storedAt[] = {
        {screen.right() + 300, 120},  {-1700, 120}, {120, screen.bottom() + 300},
        {120, -1100}, {screen.right() + 2000, screen.bottom() + 1500},
    };
    const auto store = [](const char* key, const QPoint& at, const QSize& size) {
        plist p(Paths::preferencesFile("PontaleurOwn.plist"));
        p.root->SetWindow(key, plistWindow{"", at.x(), at.y(), size.width(), size.height()});
        p.Save();
    };
    const auto inSight = [&](const QWidget* window) {
        const QRect at = window->frameGeometry();
        return ::testing::AssertionResult(screen.contains(at))
               << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    };
    for (const QPoint& at : storedAt) {
        SCOPED_TRACE(::testing::Message() << "stored at " << at.x() << "," << at.y());
        // As the program's start restores and shows it.
        store("WinMain", at, QSize(300, 420));
        restart();
        w->RestoreBounds();
        w->show();
        EXPECT_TRUE(inSight(w.get()));

        store("WinDKII", at, QSize(572, 449));
        pontaleur::WinDK* dk = pontaleur::WinDK::instance();
        dk->show();
        EXPECT_TRUE(inSight(dk));
        delete dk;
    }
}

// A settings file with values of other types under the keys the close stores: the port and the
// bounds are written over them, and the file's other keys stay.
TEST_F(RouterTest, ClosingWritesThePortAndTheBoundsOverKeysOfAnotherType) {
    start(18);
    {
        plist p(Paths::preferencesFile("PontaleurOwn.plist"));
        p.root->SetString("Other", "kept");
        p.root->SetInteger("RouterPort", 3);
        p.root->SetString("WinMain", "a window");
        p.Save();
    }
    closeOnTheClosePortItem(*w);
    EXPECT_EQ(quits, 1);
    plist p(Paths::preferencesFile("PontaleurOwn.plist"));
    EXPECT_EQ(p.root->GetString("Other", ""), "kept");
    EXPECT_EQ(p.root->GetType("RouterPort"), "string");
    EXPECT_EQ(p.root->GetString("RouterPort"), "Close Port");
    ASSERT_EQ(p.root->GetType("WinMain"), "dict");
    EXPECT_EQ(p.root->child("WinMain")->child("WindowPos")->GetInteger("width", 0), 300);
}

TEST_F(RouterTest, LogAreaKeepsItsNewestLinesWithinItsLimit) {
    for (int i = 0; i < 400; ++i)
        w->AppendLog(QStringLiteral("line %1 of the log\n").arg(i, 3, 10, QLatin1Char('0')));
    const QString text = log();
    EXPECT_LE(text.size(), 3000);
    EXPECT_GT(text.size(), 2900);
    EXPECT_TRUE(text.startsWith("line ")) << text.left(30).toStdString();
    EXPECT_TRUE(text.endsWith("line 399 of the log\n"));
}

TEST_F(RouterTest, AboutWindowOpensTheMakersPageAndClosesOnAnyKey) {
    pontaleur::App app;
    EXPECT_TRUE(app.menuAction("FileAbout", -1));
    QPointer<pontaleur::WinAbout> about = app.about();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->size(), QSize(394, 254));
    EXPECT_EQ(about->StaticText1->text(), "Pontaleur Ver. 2.0.4");
    EXPECT_EQ(about->StaticText4->text(), "26-March-2011");
    EXPECT_EQ(about->StaticText2->text(), "For further information  see:");
    QTest::mouseClick(about->StaticText5, Qt::LeftButton);
    EXPECT_TRUE(session.actions.launches.isEmpty());
    QTest::mouseClick(about->Canvas1, Qt::LeftButton);
    ASSERT_EQ(session.actions.launches.size(), 1);
    EXPECT_EQ(session.actions.launches[0].program, pontaleur::WinAbout::makerPage());
    EXPECT_TRUE(about->isVisible());
    QTest::keyClick(about, Qt::Key_X);
    ASSERT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }, 2000));
    // Again: a new window with the same texts.
    app.menuAction("FileAbout", -1);
    ASSERT_TRUE(app.about());
    EXPECT_EQ(app.about()->StaticText1->text(), "Pontaleur Ver. 2.0.4");
    QTest::keyClick(app.about(), Qt::Key_Return);
}
