#include "logbook/app/ScriptingInterface.h"

#include "logbook/app/App.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <QMetaMethod>

#include <unistd.h>

ScriptingInterface::ScriptingInterface(App& app)
    : app_(app) {
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &ScriptingInterface::callerLeft);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) listenForSignals(bus);
}

void ScriptingInterface::listenForSignals(QDBusConnection bus) {
    const QMetaObject* meta = metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Slot || !(m.attributes() & QMetaMethod::Scriptable)) continue;
        // The slot in the form SLOT() gives it.
        const QByteArray slot = QByteArray::number(QSLOT_CODE) + m.methodSignature();
        bus.connect(QString(), QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                    QString::fromLatin1(m.name()), this, slot.constData());
    }
}

bool ScriptingInterface::callerAllowed() {
    if (!calledFromDBus()) return true;
    QDBusConnectionInterface* bus = connection().interface();
    const uint own = uint(::getuid());
    if (bus) {
        const QDBusReply<uint> uid = bus->serviceUid(message().service());
        if (uid.isValid()) {
            if (uid.value() == own) return true;
        } else if (uid.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            // A sender that does not wait for the answer has mostly left the bus before its call is
            // handled, and the bus no longer knows its user. Every connection a bus admits passed
            // its credential check, and a bus daemon admits only the user it runs as unless its
            // configuration names others, as the session bus's does not: so a caller that has left
            // was this user's when the daemon runs as this user. A caller still on the bus is judged
            // by its own user, whatever the bus admits.
            const QDBusReply<uint> daemon = bus->serviceUid(QStringLiteral("org.freedesktop.DBus"));
            if (daemon.isValid() && daemon.value() == own) return true;
        }
    }
    refuse(QDBusError::errorString(QDBusError::AccessDenied),
           QStringLiteral("Only the logbook's own user may script it."));
    return false;
}

void ScriptingInterface::refuse(const QString& name, const QString& text) {
    // A signal and a call sent without waiting get no answer.
    if (message().isReplyRequired()) sendErrorReply(name, text);
}

bool ScriptingInterface::event(const char* id, const QVariant& param, QVariant* reply, bool* saved) {
    if (!callerAllowed()) return false;
    if (app_.Event_HandleAppleEvent(QString::fromLatin1(id), param, reply, saved)) return true;
    if (calledFromDBus())
        refuse(
            QString::fromLatin1(refusedError),
            QStringLiteral("\"%1\" was not carried out (a logged QSO is being edited, or the value "
                           "was refused).")
                .arg(QString::fromLatin1(id)));
    return false;
}

void ScriptingInterface::callerLeft(const QString& service) {
    watcher_.removeWatchedService(service);
    app_.Event_HandleAppleEvent(QStringLiteral("txof"), QVariant(), nullptr);
}

int ScriptingInterface::GHdg() {
    QVariant r;
    return event("GHdg", {}, &r) ? r.toInt() : 0;
}
int ScriptingInterface::GH2S() {
    QVariant r;
    return event("GH2S", {}, &r) ? r.toInt() : 0;
}
int ScriptingInterface::GH2C() {
    QVariant r;
    return event("GH2C", {}, &r) ? r.toInt() : 0;
}
double ScriptingInterface::Gqrg() {
    QVariant r;
    return event("Gqrg", {}, &r) ? r.toDouble() : 0.0;
}
QString ScriptingInterface::GCal() {
    QVariant r;
    return event("GCal", {}, &r) ? r.toString() : QString();
}
void ScriptingInterface::txon() {
    // A caller that dies while keying must not leave the transmitter on.
    if (event("txon", {}) && calledFromDBus()) {
        const QString caller = message().service();
        watcher_.setConnection(connection());
        watcher_.addWatchedService(caller);
        // A caller that left before its call was handled is never seen leaving: it has left already.
        QDBusConnectionInterface* bus = connection().interface();
        if (!bus || !bus->isServiceRegistered(caller).value()) callerLeft(caller);
    }
}
void ScriptingInterface::txof() {
    if (event("txof", {}) && calledFromDBus()) watcher_.removeWatchedService(message().service());
}
QString ScriptingInterface::GMde() {
    QVariant r;
    return event("GMde", {}, &r) ? r.toString() : QString();
}
QString ScriptingInterface::GBnd() {
    QVariant r;
    return event("GBnd", {}, &r) ? r.toString() : QString();
}
void ScriptingInterface::call(const QString& text) {
    event("call", text);
}
void ScriptingInterface::mode(const QString& text) {
    event("mode", text);
}
void ScriptingInterface::snte(const QString& text) {
    event("snte", text);
}
void ScriptingInterface::txrs(const QString& text) {
    event("txrs", text);
}
void ScriptingInterface::rxrs(const QString& text) {
    event("rxrs", text);
}
void ScriptingInterface::note(const QString& text) {
    event("note", text);
}
void ScriptingInterface::pwer(const QString& text) {
    event("pwer", text);
}
void ScriptingInterface::freq(double hertz) {
    event("freq", hertz);
}
void ScriptingInterface::smgr(const QString& text) {
    event("smgr", text);
}
void ScriptingInterface::snme(const QString& text) {
    event("snme", text);
}
void ScriptingInterface::sqth(const QString& text) {
    event("sqth", text);
}
void ScriptingInterface::sita(const QString& text) {
    event("sita", text);
}
void ScriptingInterface::sloc(const QString& text) {
    event("sloc", text);
}
void ScriptingInterface::sqsl(const QString& text) {
    event("sqsl", text);
}
bool ScriptingInterface::save() {
    bool saved = false;
    event("save", {}, nullptr, &saved);
    return saved;
}

void ScriptingInterface::Quit() {
    if (callerAllowed()) app_.menuAction(QStringLiteral("FileQuit"), -1);
}
