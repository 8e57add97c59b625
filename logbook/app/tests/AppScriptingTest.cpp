#include "logbook/app/tests/AppTest.h"

#include "logbook/app/MainWindow.h"
#include "logbook/app/ScriptingInterface.h"
#include "logbook/app/tests/WinMainHooks.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/OtherUserBus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// One name per test process: the test programs share one session bus.
const QString kService = QStringLiteral("org.talvor.TalvorTest.p%1").arg(QCoreApplication::applicationPid());
const QString kInterface = QStringLiteral("org.talvor.Talvor.Scripting");

// A caller on its own connection to the session bus, as another program would be.
class Caller {
public:
    explicit Caller(const QString& name)
        : name_(name)
        , bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
    ~Caller() { QDBusConnection::disconnectFromBus(name_); }
    bool connected() const { return bus_.isConnected(); }

    // Calls a method while the event loop runs (the service lives in this same thread).
    QDBusMessage call(const QString& method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            kService, QString::fromLatin1(ScriptingInterface::objectPath), kInterface, method);
        m.setArguments(args);
        QDBusPendingCall pending = bus_.asyncCall(m, 5000);
        (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 6000);
        return pending.reply();
    }
    QString uniqueName() const { return bus_.baseService(); }

private:
    QString name_;
    QDBusConnection bus_;
};

struct ScriptingFixture : AppFixture {
    std::unique_ptr<QMainWindow> w = MainWindowKit::Open();
    bool saveResult = true;
    // Transceiver 1, keyed by its CAT command.
    FakeKenwood radio{FakeKenwood::Kenwood};
    ScriptingFixture() {
        app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
        // The save checks are another part's; here the button reports what the test wants.
        QObject::connect(MainWindowKit::Control<QPushButton>(*w, "PushSaveQSO"), &QPushButton::clicked,
                         [this] { winmain::SetLastSaveStored(*w, saveResult); });
        port()->setPortName(radio.slavePath());
        port()->open(QIODevice::ReadWrite);
        TRCVR::TRXType = 1;
        TRCVR::RTTYPTTMode = 1;
    }
    ~ScriptingFixture() {
        port()->close();
        TRCVR::TRXType = 0;
        TRCVR::RTTYPTTMode = 0;
        app.UnregisterScripting();
        app.AdoptMainWindow(nullptr);
    }
    // Transceiver 1's serial port; the window is the program's main window.
    static QSerialPort* port() { return MainWindow::Get<WinMain_RigPorts>()->ports().tx; }
    // A text field of the form by its name.
    QLineEdit* field(const char* name) const { return MainWindowKit::Control<QLineEdit>(*w, name); }
    QComboBox* power() const { return MainWindowKit::Control<QComboBox>(*w, "ComboPower"); }
    bool radioKeyed(bool on) {
        return QTest::qWaitFor([&] { return radio.transmitting == on && !radio.frames().isEmpty(); }, 5000);
    }
};

QVariant first(const QDBusMessage& m) {
    return m.arguments().value(0);
}

} // namespace

TEST(AppScripting, EveryEventAnswersOverTheSessionBus) {
    ScriptingFixture f;
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    ASSERT_TRUE(f.app.RegisterScripting(kService));
    Caller caller("scripting-caller");
    ASSERT_TRUE(caller.connected());
    // The call first: its analysis sets the country heading (-1 for a call it cannot place).
    f.field("EditCall")->setText("DL1ABC");
    f.field("EditMode")->setText("CW");
    winmain::SetHeadings(*f.w, 123, 45, 270);
    const auto text = [&f](const char* field) { return f.field(field)->text(); };

    struct Case {
        const char* method;
        QVariantList args;
        std::function<void()> before;
        QVariant reply;              // invalid: no reply value
        std::function<bool()> check; // the form afterwards
    };
    const Case cases[] = {
        {"GHdg", {}, nullptr, 123, nullptr},
        {"GH2S", {}, nullptr, 45, nullptr},
        {"GH2C", {}, nullptr, 270, nullptr},
        {"GCal", {}, nullptr, QString("DL1ABC"), nullptr},
        {"GMde", {}, nullptr, QString("CW"), nullptr},
        {"Gqrg", {}, [&] { f.field("EditQRG")->setText("14025,5"); }, 14025.5, nullptr},
        {"GBnd", {}, nullptr, QString("20m"), nullptr},
        {"Gqrg", {}, [&] { f.field("EditQRG")->clear(); }, 0.0, nullptr},
        {"GBnd", {}, nullptr, QString("??"), nullptr},
        {"txon", {}, nullptr, {}, [&] { return f.radioKeyed(true); }},
        {"txof", {}, nullptr, {}, [&] { return f.radioKeyed(false); }},
        {"call", {QString("  k1abc/p ")}, nullptr, {}, [&] { return text("EditCall") == "K1ABC/P"; }},
        {"mode", {QString("qp31")}, nullptr, {}, [&] { return text("EditMode") == "QPSK31"; }},
        {"mode", {QString("BP63")}, nullptr, {}, [&] { return text("EditMode") == "PSK63"; }},
        {"mode", {QString("rtty-r")}, nullptr, {}, [&] { return text("EditMode") == "RTTY"; }},
        {"mode", {QString("BPSK31")}, nullptr, {}, [&] { return text("EditMode") == "BPSK31"; }},
        {"mode", {QString("olivia ")}, nullptr, {}, [&] { return text("EditMode") == "OLIVIA "; }},
        {"snte", {QString("  tnx qso ")}, nullptr, {}, [&] { return text("EditNote") == "tnx qso"; }},
        {"note", {QString("  tnx qso ")}, nullptr, {}, [&] { return text("EditNote") == "tnx qso"; }},
        {"txrs", {QString(" 579 ")}, nullptr, {}, [&] { return text("EditRSTTX") == "579"; }},
        {"rxrs", {QString(" 559")}, nullptr, {}, [&] { return text("EditRSTRX") == "559"; }},
        {"pwer", {QString(" QRP ")}, nullptr, {}, [&] { return f.power()->currentText() == "QRP"; }},
        {"freq",
         {14025000.0},
         [] { QLocale::setDefault(QLocale(QLocale::German)); },
         {},
         [&] { return text("EditQRG") == "14025.0"; }},
        {"Gqrg", {}, [] { QLocale::setDefault(QLocale::c()); }, 14025.0, nullptr},
        {"smgr", {QString(" w3hnk ")}, nullptr, {}, [&] { return text("EditManager") == "W3HNK"; }},
        {"snme", {QString(" Hans ")}, nullptr, {}, [&] { return text("EditName") == "Hans"; }},
        {"sqth", {QString(" Bonn ")}, nullptr, {}, [&] { return text("EditQTH") == "Bonn"; }},
        {"sita", {QString(" eu-005 ")}, nullptr, {}, [&] { return text("EditIota") == "EU-005"; }},
        {"sloc", {QString(" jo30ab ")}, nullptr, {}, [&] { return text("EditLocator") == "JO30AB"; }},
        {"sqsl", {QString(" w ")}, nullptr, {}, [&] { return text("EditQSL") == "W"; }},
        {"save", {}, [&] { f.saveResult = true; }, true, nullptr},
        {"save", {}, [&] { f.saveResult = false; }, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.before) c.before();
        const QDBusMessage reply = caller.call(c.method, c.args);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (c.reply.isValid()) {
            EXPECT_EQ(first(reply), c.reply);
        } else {
            EXPECT_TRUE(reply.arguments().isEmpty());
        }
        if (c.check) {
            EXPECT_TRUE(c.check());
        }
    }
    EXPECT_TRUE(f.notifier->messages.isEmpty()) << f.notifier->messages.join(" / ").toStdString();

    // Refused: a QSL letter outside the seven, and any setter while a logged QSO is edited.
    for (const QString& letter : {QString("q"), QString()}) {
        const QDBusMessage r = caller.call("sqsl", {letter});
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(r.errorName(), ScriptingInterface::refusedError);
        EXPECT_EQ(text("EditQSL"), "W");
    }
    MainWindowKit::SetQSOedit(*f.w, true);
    for (const char* method : {"call", "mode", "snte", "note", "sqsl", "sloc"}) {
        const QDBusMessage r = caller.call(method, {QString("x")});
        EXPECT_EQ(r.errorName(), ScriptingInterface::refusedError) << method;
    }
    EXPECT_EQ(caller.call("freq", {7000000.0}).errorName(), ScriptingInterface::refusedError);
    f.saveResult = true;
    EXPECT_EQ(caller.call("save").errorName(), ScriptingInterface::refusedError);
    EXPECT_EQ(text("EditCall"), "K1ABC/P");
    EXPECT_EQ(text("EditQRG"), "14025.0");
    EXPECT_EQ(first(caller.call("GCal")), QVariant(QString("K1ABC/P")));
    EXPECT_EQ(caller.call("txon").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(f.radioKeyed(true));
    caller.call("txof");
    EXPECT_TRUE(f.radioKeyed(false));
    // A radio without a PTT command: the keying is refused, not reported as done.
    TRCVR::TRXType = 2;
    EXPECT_EQ(caller.call("txon").errorName(), ScriptingInterface::refusedError);
    EXPECT_EQ(caller.call("NoSuchEvent").type(), QDBusMessage::ErrorMessage);
}

TEST(AppScripting, TheHandlerIgnoresLetterCaseAndRefusesUnknownIds) {
    ScriptingFixture f;
    winmain::SetHeading(*f.w, 7);
    QVariant reply;
    EXPECT_TRUE(f.app.Event_HandleAppleEvent("ghdg", {}, &reply));
    EXPECT_EQ(reply.toInt(), 7);
    EXPECT_TRUE(f.app.Event_HandleAppleEvent("SNTE", QString(" a "), nullptr));
    EXPECT_EQ(f.field("EditNote")->text(), "a");
    for (bool editing : {false, true}) {
        MainWindowKit::SetQSOedit(*f.w, editing);
        EXPECT_FALSE(f.app.Event_HandleAppleEvent("zzzz", {}, &reply));
    }
    EXPECT_EQ(App::FrequencyFieldText(500), ".5");
    EXPECT_EQ(App::FrequencyFieldText(1836650), "1836.7");
    EXPECT_EQ(App::LeadingNumber(" 7.025 kHz"), 7.025);
    EXPECT_EQ(App::LeadingNumber("abc"), 0.0);
}

TEST(AppScripting, KeyingEndsWhenTheCallerLeavesTheBus) {
    ScriptingFixture f;
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    ASSERT_TRUE(f.app.RegisterScripting(kService));
    {
        Caller caller("keying-caller");
        ASSERT_EQ(caller.call("txon").type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(f.radioKeyed(true));
    } // the caller's connection goes away while the transmitter is keyed
    EXPECT_TRUE(f.radioKeyed(false));
    EXPECT_EQ(f.radio.frames(), (QList<QByteArray>{"TX;", "RX;"}));
}

namespace {

// How a script's dbus-send sends: waiting for the answer (--print-reply), a call it does not wait
// for, or, given neither, a signal to the object.
enum class Send { Waits, CallOnly, Signal };
const std::pair<Send, const char*> kSendings[] = {
    {Send::Waits, "with --print-reply"},
    {Send::CallOnly, "--type=method_call without --print-reply"},
    {Send::Signal, "without --print-reply: a signal"},
};

// Runs dbus-send to its end. A sender that waits for the answer needs this event loop to turn; one
// that does not is run to its end before the loop turns again, so it has left the bus when its call
// is handled, as a script's dbus-send has.
void dbusSend(QProcess& send, Send how, const QStringList& call, const QString& bus = QStringLiteral("--session"),
              bool asOtherUser = false) {
    QStringList args{bus};
    if (how == Send::Waits) args << QStringLiteral("--print-reply");
    if (how == Send::CallOnly) args << QStringLiteral("--type=method_call");
    args << call;
    if (asOtherUser) {
        OtherUserBus::runAsOtherUser(send, QStringLiteral("dbus-send"), args);
    } else {
        send.setProgram(QStringLiteral("dbus-send"));
        send.setArguments(args);
    }
    send.start();
    ASSERT_TRUE(send.waitForStarted(5000)) << "dbus-send did not start";
    if (how == Send::Waits)
        ASSERT_TRUE(QTest::qWaitFor([&] { return send.state() == QProcess::NotRunning; }, 10000))
            << "dbus-send did not end within 10 s";
    else
        ASSERT_TRUE(send.waitForFinished(10000)) << "dbus-send did not end within 10 s";
}

QStringList scriptingCall(const QString& service, const char* method, const QStringList& args = {}) {
    return QStringList{"--dest=" + service, QStringLiteral("/Scripting"), kInterface + "." + method} + args;
}

} // namespace

// A script's call is carried out whether or not its dbus-send waits for the answer; a keying whose
// caller has left at once ends at once, and Quit quits.
TEST(AppScripting, TheRealDbusSendProgramDrivesTheLogbookWhetherOrNotItWaits) {
    for (const auto& [how, trace] : kSendings) {
        SCOPED_TRACE(trace);
        ScriptingFixture f;
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(f.app.RegisterScripting(kService));
        {
            QProcess send;
            dbusSend(send, how, scriptingCall(kService, "call", {"string: g4abc "}));
            EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.field("EditCall")->text() == "G4ABC"; }, 5000))
                << "the call field shows " << f.field("EditCall")->text().toStdString();
        }
        {
            QProcess send;
            dbusSend(send, how, scriptingCall(kService, "txon"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.radio.frames().size() >= 2; }, 5000))
                << "the radio was not keyed and unkeyed";
            EXPECT_EQ(f.radio.frames(), (QList<QByteArray>{"TX;", "RX;"}));
            EXPECT_FALSE(f.radio.transmitting);
        }
        {
            QProcess send;
            dbusSend(send, how, scriptingCall(kService, "Quit"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.quits == 1; }, 5000)) << "the logbook did not quit";
        }
    }
}

// On a bus that admits every user, another user's call is refused however it is sent; this user's
// call on the same bus is still served while its sender is there to be asked.
TEST(AppScripting, AnotherUsersCallIsRefusedWhetherOrNotItWaits) {
    OtherUserBus other;
    if (!other.available()) GTEST_SKIP() << other.whyNot().toStdString();
    ScriptingFixture f;
    const QString connectionName = QStringLiteral("other-user-bus");
    QDBusConnection bus = QDBusConnection::connectToBus(other.address(), connectionName);
    ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
    ScriptingInterface iface(f.app);
    iface.listenForSignals(bus);
    ASSERT_TRUE(bus.registerObject(QString::fromLatin1(ScriptingInterface::objectPath), &iface,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(kService));
    const QString onBus = "--bus=" + other.address();
    f.field("EditCall")->setText("DL1ABC");
    for (const auto& [how, trace] : kSendings) {
        SCOPED_TRACE(trace);
        QProcess send;
        dbusSend(send, how, scriptingCall(kService, "call", {"string:k1abc"}), onBus, true);
        if (how == Send::Waits) {
            EXPECT_NE(send.exitCode(), 0);
            EXPECT_THAT(send.readAllStandardError().toStdString(), testing::HasSubstr("AccessDenied"));
        }
        // This user's call after it: once it is done, the other user's call has been handled too.
        QProcess own;
        dbusSend(own, Send::Waits, scriptingCall(kService, "sqth", {"string:Bonn"}), onBus);
        EXPECT_EQ(own.exitCode(), 0) << own.readAllStandardError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.field("EditQTH")->text() == "Bonn"; }, 5000));
        EXPECT_EQ(f.field("EditCall")->text(), "DL1ABC");
        f.field("EditQTH")->clear();
    }
    bus.unregisterService(kService);
    bus.unregisterObject(QString::fromLatin1(ScriptingInterface::objectPath));
    QDBusConnection::disconnectFromBus(connectionName);
}

TEST(AppScripting, SaveIsHandledAndTellsThatTheChecksRefusedIt) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    MainWindowKit::Control<QLineEdit>(*w, "EditCall")->setText("DL1ABC");
    QLineEdit* date = MainWindowKit::Control<QLineEdit>(*w, "EditDate");
    date->setText("99-99-9999"); // fails the date check of the save
    bool saved = true;
    EXPECT_TRUE(f.app.Event_HandleAppleEvent("save", {}, nullptr, &saved));
    EXPECT_FALSE(saved);
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppScripting, EventsDuringTheMainWindowsStartUpFindNoFormToFill) {
    AppFixture f;
    // What a script asks while the start-up shows its first message ("Preferences not found!").
    struct Asking final : Notifier {
        App* app = nullptr;
        QStringList seen;
        QList<bool> handled;
        void message(const QString& text) override {
            seen << text;
            handled << app->Event_HandleAppleEvent("call", QStringLiteral("dl1abc"), nullptr);
        }
        int question(const QString&, const QStringList&, int defaultButton, int) override {
            return defaultButton;
        }
        void beep() override {}
        QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
        QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
        QString folderName(const QString&, const QString&) override { return {}; }
    } asking;
    asking.app = &f.app;
    Notifier::install(&asking);
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    Notifier::install(&f.notifier.notifier);
    ASSERT_TRUE(w);
    ASSERT_FALSE(asking.seen.isEmpty());
    EXPECT_EQ(asking.handled, QList<bool>(asking.seen.size(), false));
    const QLineEdit* call = MainWindowKit::Control<QLineEdit>(*w, "EditCall");
    EXPECT_TRUE(call->text().isEmpty());
    // Once the window is open the same event fills it.
    EXPECT_TRUE(f.app.Event_HandleAppleEvent("call", QStringLiteral("dl1abc"), nullptr));
    EXPECT_EQ(call->text(), "DL1ABC");
    f.app.AdoptMainWindow(nullptr);
    w->removeEventFilter(&f.app);
    delete w;
}
