#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariant>

class App;

// The logbook's scripting service on the session bus (service "org.talvor.Talvor", object
// "/Scripting", interface "org.talvor.Talvor.Scripting"): one method per event of the scripting
// interface, which also runs when it comes as a signal to the object (dbus-send sends one unless
// told --type=method_call or --print-reply). Only processes of the same user are served. A refused
// event (a setter while a logged QSO is edited, an unknown QSL letter) answers a caller that waits
// with the error "org.talvor.Talvor.Scripting.Refused".
// While a caller keeps the transmitter keyed, its leaving the bus unkeys it.
class ScriptingInterface : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.talvor.Talvor.Scripting")
public:
    explicit ScriptingInterface(App& app);

    static constexpr const char* objectPath = "/Scripting";
    static constexpr const char* interfaceName = "org.talvor.Talvor.Scripting";
    static constexpr const char* refusedError = "org.talvor.Talvor.Scripting.Refused";

    // Carries out the signals of the interface's method names at the object's path on `bus` (the
    // session bus is listened to from the start).
    void listenForSignals(QDBusConnection bus);

public slots:
    Q_SCRIPTABLE int GHdg();
    Q_SCRIPTABLE int GH2S();
    Q_SCRIPTABLE int GH2C();
    Q_SCRIPTABLE double Gqrg();
    Q_SCRIPTABLE QString GCal();
    Q_SCRIPTABLE void txon();
    Q_SCRIPTABLE void txof();
    Q_SCRIPTABLE QString GMde();
    Q_SCRIPTABLE QString GBnd();
    Q_SCRIPTABLE void call(const QString& text);
    Q_SCRIPTABLE void mode(const QString& text);
    Q_SCRIPTABLE void snte(const QString& text);
    Q_SCRIPTABLE void txrs(const QString& text);
    Q_SCRIPTABLE void rxrs(const QString& text);
    Q_SCRIPTABLE void note(const QString& text);
    Q_SCRIPTABLE void pwer(const QString& text);
    Q_SCRIPTABLE void freq(double hertz);
    Q_SCRIPTABLE void smgr(const QString& text);
    Q_SCRIPTABLE void snme(const QString& text);
    Q_SCRIPTABLE void sqth(const QString& text);
    Q_SCRIPTABLE void sita(const QString& text);
    Q_SCRIPTABLE void sloc(const QString& text);
    Q_SCRIPTABLE void sqsl(const QString& text);
    // True when the QSO was stored, false when the save checks refused it.
    Q_SCRIPTABLE bool save();
    // The desktop's standard quit request (answered by the platform on the original): the Quit
    // command's sequence.
    Q_SCRIPTABLE void Quit();

private:
    // Runs one event for a permitted caller; false (with an error reply sent) otherwise.
    bool event(const char* id, const QVariant& param, QVariant* reply = nullptr, bool* saved = nullptr);
    bool callerAllowed();
    // The error answer to a caller that waits for one.
    void refuse(const QString& name, const QString& text);
    void callerLeft(const QString& service);

    App& app_;
    QDBusServiceWatcher watcher_;
};
