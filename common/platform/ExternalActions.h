#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The logbook reaches other programs of the desktop through this one layer: start the keyer router
// and the country-list editor, show a file in the file manager, open addresses and files with the
// desktop's handler, hand a file to a new mail, keep contacts as vCard files, show notifications.
// Programs are always started with an argument list, never through a shell.
//
// Each action runs by its name with an ordered list of values (run()); the named functions below are
// the same actions with typed parameters. Actions for programs that do not exist on Linux do nothing
// and tell the user so once per run.
namespace ExternalActions {

// What an action did (or, with a recorder installed, would have done).
struct Launch {
    enum Kind { Process, Url, DBus, File, Skipped };
    Kind kind = Process;
    QString action;        // the action's name, e.g. "ShowInFinder"
    QString program;       // Process: the program; Url: the address; DBus: "service path interface.method"
    QStringList arguments; // Process: its arguments; DBus: the call's arguments as text
};

// Tests install a recorder: launches are recorded instead of carried out (files that an action
// writes for its own use, such as vCards and KML files, are still written).
class Recorder {
public:
    QList<Launch> launches;
    void clear() { launches.clear(); }
};
void installRecorder(Recorder* recorder); // nullptr: carry the actions out again

// Runs the action `name` with `values` in the order its function below takes them. Returns false for
// an unknown name. Integers and texts are accepted in any slot; numbers are written as text.
bool run(const QString& name, const QVariantList& values = {});
// The same with text values only.
void RunScript(const QString& name, const QStringList& params);

// Starts `program` with `arguments`, detached. Returns false when it could not be started.
bool startDetached(const QString& program, const QStringList& arguments, QString* error = nullptr);

// The full path of a sibling program beside the running program (Talvor, Cartelle, Pontaleur live
// in one folder); empty when there is no such executable file.
QString siblingProgram(const QString& name);

// Starts the keyer router `Pontaleur` beside this program, unless one started by this process is
// still running. Returns whether a router is (now) running.
bool StartPontaleur();
// Starts the country-list editor `Cartelle` beside this program (a second start while the first
// still runs is refused the same way).
bool StartCartelle();

// The account names of the system's mail program, separated by commas (each possibly in double
// quotes). No mail program on Linux answers: the text is empty, and the user is told once.
QString ReadMailAccounts();

// cocoaModem does not exist on Linux: nothing happens (said once).
void SetQsoDetails(const QString& call, const QString& name);

// The globe view: writes a KML file that flies to the position and opens it with the desktop's
// handler for KML files (a globe program when one is installed). Returns the KML file's path.
QString GoogleEarth(double latitude, double longitude, int rangeMetres, int tilt, int azimuth, double speed);
// The text of that KML file.
QByteArray kmlDocument(double latitude, double longitude, int rangeMetres, int tilt, int azimuth,
                       double speed);

// The position the globe view shows, as the globe program would answer it (decimal degrees as
// text). No globe program on Linux answers: both give the empty text, and the user is told once.
QString GE_Read_Lat();
QString GE_Read_Long();

// Brings the logbook's front window back to the front (the program installs the handler).
void ActivateTalvor();
void setActivateHandler(std::function<void()> handler);

// A new mail with the file attached, the text as its body and the subject, through xdg-email.
bool MailMoWa(const QString& path, const QString& text, const QString& subject);

// Shows the file in the file manager (org.freedesktop.FileManager1 ShowItems); without a file
// manager on the bus, opens the folder that holds it.
bool ShowInFinder(const QString& path);
// The bus name the file manager is asked under (tests use a name of their own).
void setFileManagerService(const QString& service);

// Opens an address (web page, mailto:, file) with the desktop's handler.
bool openUrl(const QString& address);

// A desktop notification over org.freedesktop.Notifications, taking the place of the notification
// `replacesId` while it is still shown (0: a new one). Returns the id the service gave it, to be
// passed in with the next one; 0 when no notification service answers. With a recorder installed
// the ids count up from 1.
uint Notify(const QString& summary, const QString& body, uint replacesId = 0);
// The bus name notifications go to (tests use a name of their own).
void setNotificationService(const QString& service);
// The spot alert's notification: the alert text as summary, the spot as body.
uint Growl_dx(const QString& alertText, const QString& spotText, uint replacesId);

// Hands a mail to the local mail transfer agent: `sendmail -t -i` (recipients from the headers, a
// lone dot no end of the text) with the message on its standard input. `done` runs later on
// `context`'s thread with whether the agent took the mail (it ended with status 0); not at all when
// `context` is gone by then. Without an agent the answer is false, also given later.
void MailDX(const QString& to, const QString& subject, const QString& body, QObject* context,
            std::function<void(bool handedOver)> done);
// The message MailDX hands over: headers (no line ends inside a value), a blank line, the body.
QByteArray mailDXMessage(const QString& to, const QString& subject, const QString& body);
// The agent (found on PATH, else in /usr/sbin and /usr/lib; empty when none) and its arguments.
QString sendmailProgram();
QStringList sendmailArguments();

// The notification service's actions: whether a notification service answers on the session bus
// ("TRUE" or "FALSE"), and the program's set-up with it (nothing to register on Linux). With a
// recorder installed the service counts as running.
QString Is_Growl_Running();
void Growl_Init();

// The address book: a folder of vCard files, one subfolder per group.
QString addressBookFolder();
QStringList addressBookGroups();
// The company names (ORG) of the contacts of a group, in file-name order.
QStringList addressBookGroupCompanies(const QString& group);
bool AddGroup2AB(const QString& group);
// The eleven values: first name, last name, call sign, e-mail, web page, address line 1, address
// line 2 (city), ZIP, state, country, note. The call sign becomes the company name; the contact is
// filed in the group `group`.
bool AddContact2AB(const QStringList& values, const QString& group = QStringLiteral("Talvor"));
// The vCard text of such a contact.
QByteArray vCard(const QStringList& values);

// Forgets which "not on Linux" notices were given and which programs were started (for tests).
void reset();

} // namespace ExternalActions
