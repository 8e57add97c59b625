#include "testing/XDisplay.h"

#include "testing/ChildTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <sys/prctl.h>

namespace XDisplay {
namespace {

constexpr char kChildVariable[] = "TALVOR_X_DISPLAY_CHILD";

// Reads the process's output until it holds `wanted` (a whole line), the process ends or `ms` pass.
bool waitForOutput(QProcess& p, const QByteArray& wanted, QByteArray& seen, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!seen.contains(wanted)) {
        if (p.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
        p.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 500)));
        seen += p.readAllStandardOutput();
    }
    return true;
}

// The display's processes and the child end with the test program, however it ends (a time-out
// of the test runner kills it outright).
void endsWithThisProcess(QProcess& p) {
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Ends a helper process this run started: asked first, killed when it does not go within 5 s.
void end(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

bool InChild() {
    return qEnvironmentVariableIsSet(kChildVariable);
}

bool RunTestThere(int timeoutMs) {
    return RunTestThere(QStringList(), timeoutMs);
}

namespace {
// GTK's display library where the platform theme loaded it into the process (its plug-in's own,
// so not among the program's global symbols); null otherwise.
void* gdkLibrary() {
    static void* gdk = nullptr;
    if (!gdk) gdk = ::dlopen("libgdk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return gdk;
}
} // namespace

bool GtkDesktop() {
    return qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == QLatin1String("gtk3") && gdkLibrary() != nullptr;
}

bool RunTestThere(const QStringList& environment, int timeoutMs) {
    if (InChild()) return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) {
        ADD_FAILURE() << "XDisplay::RunTestThere outside a test";
        return true;
    }
    const QString test =
        QString::fromLatin1(info->test_suite_name()) + u'.' + QString::fromLatin1(info->name());

    // The server writes its display number on the descriptor it is given once it takes clients.
    QProcess server;
    endsWithThisProcess(server);
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QByteArray serverOut;
    if (!server.waitForStarted(10000) || !waitForOutput(server, "\n", serverOut, 20000)) {
        ADD_FAILURE() << "Xvfb did not report its display within 20 s (is the xvfb package installed?): "
                      << server.errorString().toStdString() << ' '
                      << server.readAllStandardError().toStdString();
        end(server);
        return true;
    }
    const QString display = u':' + QString::fromLatin1(serverOut.trimmed());

    // The window manager runs its start-up command once it manages the screen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess manager;
    endsWithThisProcess(manager);
    manager.setProcessEnvironment(env);
    manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                              QStringLiteral("echo talvor-wm-up")});
    QByteArray managerOut;
    if (!manager.waitForStarted(10000) || !waitForOutput(manager, "talvor-wm-up", managerOut, 20000)) {
        ADD_FAILURE() << "openbox did not come up on " << display.toStdString()
                      << " within 20 s (is the openbox package installed?): "
                      << manager.errorString().toStdString() << ' '
                      << manager.readAllStandardError().toStdString();
        end(manager);
        end(server);
        return true;
    }

    ChildTest child(test);
    child.endsWithThisProcess(SIGTERM);
    child.channels(QProcess::MergedChannels);
    child.set(QStringLiteral("DISPLAY"), display);
    child.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& setting : environment) {
        const qsizetype equals = setting.indexOf(u'=');
        if (equals > 0) child.set(setting.left(equals), setting.mid(equals + 1));
    }
    child.set(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    // The keyboard map's library copies the names of the server's reply with strndup, bounded by
    // their length but not ended by a zero, which the strict string checks take for an overflow.
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        child.set(QStringLiteral("ASAN_OPTIONS"),
                  qEnvironmentVariable("ASAN_OPTIONS")
                      .replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0")));
    const ::testing::AssertionResult ran = [&] {
        ::testing::AssertionResult started = child.start(10000);
        return started ? child.endsWithin(timeoutMs, "its run on the display") : started;
    }();
    end(manager);
    end(server);

    if (!ran)
        ADD_FAILURE() << test.toStdString() << " on " << display.toStdString() << ": " << ran.message();
    else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
             !child.out.contains("[  PASSED  ] 1 test."))
        ADD_FAILURE() << test.toStdString() << " on " << display.toStdString() << " with a window manager:\n"
                      << child.out.toStdString();
    return true;
}

QImage GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0).toImage();
}

QByteArray Xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString()
                      << " did not run (is the xdotool package installed?): " << p.errorString().toStdString()
                      << ' ' << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

namespace {

// Runs xdotool while this program handles its events, as the operator's keys are handled as they
// come; false (and a failure) when it did not run.
bool runTurning(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "xdotool did not start (is the xdotool package installed?)";
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    if (p.state() != QProcess::NotRunning || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " failed";
        return false;
    }
    Sync();
    return true;
}

} // namespace

bool TypeAtKeyboard(const QString& text, const QStringList& keys) {
    Sync();
    if (!text.isEmpty() && !runTurning({QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral("--"), text}))
        return false;
    for (const QString& key : keys)
        if (!runTurning({QStringLiteral("key"), key})) return false;
    return true;
}

WId ActiveWindow() {
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return 0;
    return WId(p.readAllStandardOutput().trimmed().toULongLong());
}

bool KeyboardHandedOnFrom(WId window, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const WId active = ActiveWindow();
        if (active != 0 && active != window) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

namespace {

// Sends what the program asked of the X server so far (the window's unmapping) on its way: the
// connection's own flush, looked up in the X library the platform plugin loaded.
void flushX() {
    using Flush = int (*)(void*);
    static const auto flush = reinterpret_cast<Flush>(::dlsym(RTLD_DEFAULT, "xcb_flush"));
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && flush) flush(x11->connection());
    // GTK's own connection, where the platform theme loaded it: a GTK dialog's unmapping waits
    // there until GTK's turn of the event loop.
    using GdkDisplay = void* (*)();
    using GdkFlush = void (*)(void*);
    void* gdk = gdkLibrary();
    const auto display = gdk ? reinterpret_cast<GdkDisplay>(::dlsym(gdk, "gdk_display_get_default")) : nullptr;
    const auto gdkFlush = gdk ? reinterpret_cast<GdkFlush>(::dlsym(gdk, "gdk_display_flush")) : nullptr;
    if (display && gdkFlush)
        if (void* d = display()) gdkFlush(d);
}

// Stops this process the moment `window` hides, ahead of the program's own handling of that (an
// application's filter installed last runs first).
class StopAtHide final : public QObject {
public:
    explicit StopAtHide(QWidget* window)
        : window_(window) {}
    bool stopped = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != window_ || e->type() != QEvent::Hide || stopped) return false;
        stopped = true;
        flushX();
        ::raise(SIGSTOP);
        return false;
    }

private:
    QObject* window_;
};

} // namespace

namespace {

// Runs XDisplayStop.py with `how` (its way of stopping this process and its times) and the strokes
// of `typed`, the program answering meanwhile as far as it is let, with `watch` (when given) among
// the application's filters; answers what the helper said, and false (with a failure) when it did
// not run to its end.
bool runStopHelper(const QStringList& how, const QList<Typed>& typed, QObject* watch, QByteArray& said) {
    Sync();
    QStringList arguments{QStringLiteral(TALVOR_TESTING_DIR "/XDisplayStop.py"), QStringLiteral("--pid"),
                          QString::number(QCoreApplication::applicationPid())};
    arguments << how;
    for (const Typed& t : typed) {
        if (!t.text.isEmpty()) arguments << QStringLiteral("--type") << t.text;
        for (const QString& key : t.keys)
            arguments << QStringLiteral("--key") << key;
    }
    QProcess helper;
    endsWithThisProcess(helper);
    helper.start(QStringLiteral("python3"), arguments);
    if (!helper.waitForStarted(10000) || !waitForOutput(helper, "ready\n", said, 20000)) {
        ADD_FAILURE() << "python3 did not start (is the python3 package installed?)";
        end(helper);
        return false;
    }
    if (watch) qApp->installEventFilter(watch);
    // The program answers the keys (a close key first) while the helper runs, as far as it is let.
    const QDeadlineTimer deadline(30000);
    while (helper.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        helper.waitForFinished(10);
    }
    if (helper.state() != QProcess::NotRunning) end(helper);
    if (watch) qApp->removeEventFilter(watch);
    said += helper.readAllStandardOutput() + helper.readAllStandardError();
    Sync();
    return helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0 &&
           said.split('\n').contains("stopped");
}

} // namespace

bool StoppedAsItGoes(QWidget* window, const Stop& stop) {
    QStringList how{QStringLiteral("--close"),
                    stop.closeKey,
                    QStringLiteral("--type-after"),
                    QString::number(stop.typeAfterMs / 1000.0),
                    QStringLiteral("--continue-after"),
                    QString::number(stop.continueAfterMs / 1000.0)};
    if (!stop.clickAt.isNull())
        how << QStringLiteral("--click") << QStringLiteral("%1,%2").arg(stop.clickAt.x()).arg(stop.clickAt.y());
    StopAtHide stopper(window);
    QByteArray said;
    if (!runStopHelper(how, stop.typed, &stopper, said) || !stopper.stopped) {
        ADD_FAILURE() << "the program was not stopped as the window went: " << said.toStdString();
        return false;
    }
    return true;
}

bool TypedWhileHeld(const QList<Typed>& typed, int continueAfterMs) {
    const QStringList how{QStringLiteral("--hold"), QStringLiteral("--type-after"), QStringLiteral("0"),
                          QStringLiteral("--continue-after"), QString::number(continueAfterMs / 1000.0)};
    QByteArray said;
    if (!runStopHelper(how, typed, nullptr, said)) {
        ADD_FAILURE() << "the program was not held while the keys were typed: " << said.toStdString();
        return false;
    }
    return true;
}

QList<WId> StackingOrder() {
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xprop did not run (is the x11-utils package installed?)";
        return {};
    }
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400006, 0x400010"
    const QByteArray out = p.readAllStandardOutput();
    QList<WId> order;
    const qsizetype hash = out.indexOf('#');
    if (hash < 0) return order;
    for (const QByteArray& id : out.mid(hash + 1).split(',')) {
        bool ok = false;
        const qulonglong w = id.trimmed().toULongLong(&ok, 0);
        if (ok) order << WId(w);
    }
    return order;
}

bool StackedAbove(WId upper, WId lower) {
    const QList<WId> order = StackingOrder();
    const qsizetype u = order.indexOf(upper), l = order.indexOf(lower);
    return u >= 0 && l >= 0 && u > l;
}

bool Sync() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    return true;
}

} // namespace XDisplay
