/*
 * Hands work to things outside the program: other programs, desktop services over D-Bus, the
 * opener for addresses, and files such as the globe view and the vCard address book. run() maps an
 * action's name and a list of loosely typed values to the matching function. While a Recorder is
 * installed, program starts, opened addresses and requests to desktop services are noted in it
 * instead of made, but files are still written. The notices shown, the copies started and the
 * service names are file-level state, which the registered reset puts back to its starting values.
 */
#include "common/platform/ExternalActions.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/platform/SaveFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace ExternalActions {

namespace {

// Borrowed, not owned: whoever installs a recorder keeps it alive until another one or null takes
// its place.
Recorder* gRecorder = nullptr;
QSet<QString> gToldOnce;
QHash<QString, qint64> gStarted; // program path -> process id of the copy this process started
std::function<void()> gActivate;
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
// Only the service name can be changed. The interface in the call stays kFileManager, so another
// service named here must offer the same interface and object path.
QString gFileManager = kFileManager;
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
QString gNotifications = kNotifications;
// The last id given out while recording: new notifications get 1, 2, 3 and so on, and 0 keeps its
// meaning of none.
uint gRecordedNotification = 0;
// reset() alone leaves the recorder, the handler and the service names in place, so they are
// cleared one by one. An empty service name brings the standard one back.
const Resets::Registration kReset(QStringLiteral("ExternalActions"), [] {
    reset();
    installRecorder(nullptr);
    setActivateHandler({});
    setFileManagerService({});
    setNotificationService({});
});

void record(Launch::Kind kind, const QString& action, const QString& program, const QStringList& args) {
    if (gRecorder) gRecorder->launches.append(Launch{kind, action, program, args});
}

// A program that Linux does not have: nothing is done, and the user hears of it once per run.
void notOnLinux(const QString& action, const QString& text) {
    // Recorded before the check below, so a recorder sees each call, also those that show no
    // notice any more.
    record(Launch::Skipped, action, QString(), {});
    if (gToldOnce.contains(action)) return;
    // Marked before the box is shown, so the same action called while it is up does not bring a
    // second one.
    gToldOnce.insert(action);
    MsgBox(text);
}

// True while the process `pid` runs (a finished child that was not reaped yet does not count).
bool processRuns(qint64 pid) {
    // Signal 0 delivers nothing and only asks whether the process can be signalled. Zero and
    // negative numbers would address process groups, so they are refused first.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // kill has just found the process, so without its stat file it counts as running.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The program's name stands in parentheses and may hold spaces or a ')' itself, so the last
    // ')' is the one that ends it; the state letter follows two characters on. In "42 (a) b) Z 1"
    // the last ')' is at index 8 and index 10 holds Z, a finished child not yet reaped.
    const int close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// True means that the program was started, was recorded, or still runs from an earlier call. False
// means that it was not found or could not be started.
bool startOnce(const QString& action, const QString& name) {
    const QString program = siblingProgram(name);
    if (program.isEmpty()) return false;
    if (gRecorder) {
        record(Launch::Process, action, program, {});
        return true;
    }
    // A program not started yet gives 0 here, which processRuns refuses, so the first call goes on
    // to start it. After the copy has ended, the next call starts a new one and overwrites the
    // entry.
    if (processRuns(gStarted.value(program))) return true;
    qint64 pid = 0;
    QProcess process;
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached(&pid)) return false;
    gStarted.insert(program, pid);
    return true;
}

QString numberText(double value) {
    // Twelve significant digits, no trailing zeros, and a decimal point whatever the user's
    // locale: 8.50 gives "8.5". A decimal comma would break the KML coordinates, which are
    // separated by commas.
    return QString::number(value, 'g', 12);
}

// vCard text values escape backslash, comma, semicolon and line ends.
QString vcardEscape(QString text) {
    // The backslash must go first: later it would double the backslashes that the other
    // replacements put in. The text "a,b;c" becomes "a\,b\;c".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char(','), QStringLiteral("\\,"));
    text.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    // The pair goes before the single characters, otherwise one Windows line end would turn into
    // two escaped ones.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

// Works in one pass from the left, where a backslash takes the next character with it. An escaped
// backslash followed by n therefore gives a backslash and an n, not a line end, which a chain of
// replacements could get wrong. A lone backslash at the end of the text is kept.
QString vcardUnescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(++i);
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += c;
        }
    }
    return out;
}

// A file-name stem from outside text: letters, digits, '-' and '_' only, so it stays in its folder.
QString safeStem(const QString& text) {
    QString stem;
    for (const QChar c : text)
        stem += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ? c : QLatin1Char('_');
    // Characters are replaced and not dropped, so only an empty text gives an empty stem. "AB/1"
    // becomes "AB_1" and ".." becomes "__".
    return stem.isEmpty() ? QStringLiteral("contact") : stem;
}

bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Set while the file is still QSaveFile's temporary one and before any content is written, so
    // other users cannot read it in between. The file at path is replaced only by the commit.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    return SaveFile::commitWhole(file);
}

// A value missing at the end of the list reads as empty text here and as zero in the two functions
// below, so an action called with too few values still runs. The index must not be negative.
QString textAt(const QVariantList& values, int i) {
    return i < values.size() ? values.at(i).toString() : QString();
}
double doubleAt(const QVariantList& values, int i) {
    return i < values.size() ? values.at(i).toDouble() : 0.0;
}
int intAt(const QVariantList& values, int i) {
    return i < values.size() ? values.at(i).toInt() : 0;
}

} // namespace

void installRecorder(Recorder* recorder) {
    gRecorder = recorder;
}

// Forgets the started copies without ending them: the next start of such a program launches a new
// copy even while the old one runs.
void reset() {
    gToldOnce.clear();
    gStarted.clear();
    gRecordedNotification = 0;
}

// The arguments go to the program as a list without a shell, so spaces and quotes in them need no
// escaping. True tells only that the program started, not how it ended; error is written only on
// failure.
bool startDetached(const QString& program, const QStringList& arguments, QString* error) {
    if (gRecorder) {
        record(Launch::Process, QStringLiteral("startDetached"), program, arguments);
        return true;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    const bool ok = process.startDetached();
    if (!ok && error) *error = process.errorString();
    return ok;
}

QString siblingProgram(const QString& name) {
    if (!QCoreApplication::instance()) return {};
    // The environment variable takes the place of the program's own folder; set but empty, it
    // counts as not set. The result is empty unless the folder holds an executable file of that
    // name.
    QString folder = qEnvironmentVariable("TALVOR_PROGRAM_DIR");
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    const QFileInfo info(folder + QLatin1Char('/') + name);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

bool StartPontaleur() {
    return startOnce(QStringLiteral("StartPontaleur"), QStringLiteral("Pontaleur"));
}

bool StartCartelle() {
    return startOnce(QStringLiteral("StartCartelle"), QStringLiteral("Cartelle"));
}

QString ReadMailAccounts() {
    notOnLinux(QStringLiteral("ReadMailAccounts"),
               QStringLiteral("No mail program on Linux lists its accounts: enter the mail access data instead."));
    return {};
}

void SetQsoDetails(const QString&, const QString&) {
    notOnLinux(QStringLiteral("SetQsoDetails"),
               QStringLiteral("cocoaModem does not exist on Linux: the call and name are not handed to it."));
}

// What is inserted here is numbers only, so nothing needs XML escaping. A text added later would.
QByteArray kmlDocument(double latitude, double longitude, int rangeMetres, int tilt, int azimuth,
                       double speed) {
    const QString lat = numberText(latitude);
    const QString lon = numberText(longitude);
    QString kml;
    kml += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    kml +=
        QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>Talvor</name>\n");
    kml += QStringLiteral(
               "<LookAt>\n<longitude>%1</longitude>\n<latitude>%2</latitude>\n<altitude>0</altitude>\n")
               .arg(lon, lat);
    kml += QStringLiteral("<heading>%1</heading>\n<tilt>%2</tilt>\n<range>%3</range>\n")
               .arg(azimuth)
               .arg(tilt)
               .arg(rangeMetres);
    kml += QStringLiteral("<altitudeMode>relativeToGround</altitudeMode>\n</LookAt>\n");
    // The view itself has no place for a speed, so it travels as extended data beside it.
    kml += QStringLiteral("<ExtendedData><Data name=\"speed\"><value>%1</value></Data></ExtendedData>\n")
               .arg(numberText(speed));
    // KML coordinates run longitude, latitude, altitude, the reverse of this function's
    // parameters. Latitude 48.5 and longitude 9.25 give "9.25,48.5,0".
    kml +=
        QStringLiteral("<Placemark>\n<name>Talvor</name>\n<Point><coordinates>%1,%2,0</coordinates></Point>\n"
                       "</Placemark>\n</Document>\n</kml>\n")
            .arg(lon, lat);
    return kml.toUtf8();
}

// An empty result means that the file could not be written. A path tells that it was, not that a
// viewer opened it. The file has one fixed name, so each view replaces the one before.
QString GoogleEarth(double latitude, double longitude, int rangeMetres, int tilt, int azimuth, double speed) {
    const QString path = Paths::dataFile(QStringLiteral("GlobeView.kml"));
    if (!writePrivateFile(path, kmlDocument(latitude, longitude, rangeMetres, tilt, azimuth, speed)))
        return {};
    // A recorder gets two entries for one call: the file here, and the address from openUrl.
    if (gRecorder) gRecorder->launches.append(Launch{Launch::File, QStringLiteral("GoogleEarth"), path, {}});
    openUrl(QUrl::fromLocalFile(path).toString());
    return path;
}

namespace {
QString readGlobePosition(const QString& action) {
    // The record carries the name of the question asked, while the notice below is counted under
    // one shared key.
    record(Launch::Skipped, action, QString(), {});
    // One notice for both answers: they are always asked together.
    if (!gToldOnce.contains(QStringLiteral("GE_Read"))) {
        gToldOnce.insert(QStringLiteral("GE_Read"));
        MsgBox(QStringLiteral("The position shown in the globe view cannot be read on this system; "
                              "the locator stays as it is."));
    }
    return {};
}
} // namespace

QString GE_Read_Lat() {
    return readGlobePosition(QStringLiteral("GE_Read_Lat"));
}

QString GE_Read_Long() {
    return readGlobePosition(QStringLiteral("GE_Read_Long"));
}

void setActivateHandler(std::function<void()> handler) {
    gActivate = std::move(handler);
}

// The handler runs while recording too, as it stays inside the program.
void ActivateTalvor() {
    record(Launch::Skipped, QStringLiteral("ActivateTalvor"), QString(), {});
    if (gActivate) gActivate();
}

bool MailMoWa(const QString& path, const QString& text, const QString& subject) {
    const QStringList args{QStringLiteral("--subject"), subject, QStringLiteral("--body"), text,
                           QStringLiteral("--attach"),  path};
    // Comes before the search for xdg-email, so a recorded call succeeds whether or not that is
    // installed.
    if (gRecorder) {
        record(Launch::Process, QStringLiteral("MailMoWa"), QStringLiteral("xdg-email"), args);
        return true;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        // The notice comes once per run, but each call without xdg-email returns false.
        notOnLinux(QStringLiteral("MailMoWa"),
                   QStringLiteral(
                       "No mail program found (xdg-email is missing): the file was not handed to a mail."));
        return false;
    }
    return startDetached(program, args);
}

void setFileManagerService(const QString& service) {
    gFileManager = service.isEmpty() ? kFileManager : service;
}

bool ShowInFinder(const QString& path) {
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    const QString& service = gFileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A file manager that is not running counts as well when the bus can start it on demand. The
    // interface pointer is checked because a bus without a connection has none.
    const bool haveFileManager = bus.isConnected() && bus.interface() &&
                                 (bus.interface()->isServiceRegistered(service).value() ||
                                  bus.interface()->activatableServiceNames().value().contains(service));
    if (haveFileManager) {
        // The bus has been asked even while recording, so the session decides what is noted: this
        // entry when a file manager is there, otherwise the address that openUrl records.
        if (gRecorder) {
            record(Launch::DBus, QStringLiteral("ShowInFinder"),
                   service + QStringLiteral(
                                 " /org/freedesktop/FileManager1 org.freedesktop.FileManager1.ShowItems"),
                   {uri, QString()});
            return true;
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                           kFileManager, QStringLiteral("ShowItems"));
        call << QStringList{uri} << QString();
        // send() does not wait for an answer: true means that the message was queued, not that a
        // window came up.
        return bus.send(call);
    }
    // Without a file manager on the bus the folder is opened and the file is not marked in it: for
    // /tmp/a/log.txt that is /tmp/a.
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString());
}

bool openUrl(const QString& address) {
    if (gRecorder) {
        record(Launch::Url, QStringLiteral("openUrl"), address, {});
        return true;
    }
    // QDesktopServices needs a QGuiApplication. A program without one, such as a console tool,
    // goes through xdg-open instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(QUrl(address));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && startDetached(opener, {address});
}

void setNotificationService(const QString& service) {
    gNotifications = service.isEmpty() ? kNotifications : service;
}

namespace {
bool notificationServiceOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           (bus.interface()->isServiceRegistered(gNotifications).value() ||
            bus.interface()->activatableServiceNames().value().contains(gNotifications));
}

// Returns the notification's id, which the caller passes back as replacesId to change that
// notification instead of adding another. 0 means that none was shown, and as replacesId it asks
// for a new one.
uint notify(const QString& action, const QString& summary, const QString& body, uint replacesId) {
    if (gRecorder) {
        record(Launch::DBus, action,
               gNotifications +
                   QStringLiteral(" /org/freedesktop/Notifications org.freedesktop.Notifications.Notify"),
               {summary, body, QString::number(replacesId)});
        // A replaced notification keeps its id, as it would with a real service.
        return replacesId != 0 ? replacesId : ++gRecordedNotification;
    }
    if (!notificationServiceOnBus()) return 0;
    QDBusMessage call =
        QDBusMessage::createMethodCall(gNotifications, QStringLiteral("/org/freedesktop/Notifications"),
                                       kNotifications, QStringLiteral("Notify"));
    // The order and the types are fixed by the Notify method: program name, id to replace, icon,
    // summary, body, actions, hints and timeout. The id must stay unsigned, as D-Bus matches
    // signatures exactly; -1 leaves the display time to the service.
    call << QStringLiteral("Talvor") << replacesId << QString() << summary << body << QStringList()
         << QVariantMap() << -1;
    // The id is needed for the next notification; a service that does not answer soon counts as none.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    // An error, a timeout or an empty answer gives 0, just as if there were no service. The
    // calling thread may have been held for up to 3000 ms by then.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
    return reply.arguments().constFirst().toUInt();
}

// A header value: no line ends, so a subject cannot add headers.
QByteArray headerValue(const QString& text) {
    QString t = text;
    // Each character becomes one space, so a Windows line end leaves two.
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    return t.toUtf8();
}
} // namespace

uint Notify(const QString& summary, const QString& body, uint replacesId) {
    return notify(QStringLiteral("Notify"), summary, body, replacesId);
}

uint Growl_dx(const QString& alertText, const QString& spotText, uint replacesId) {
    return notify(QStringLiteral("Growl_dx"), alertText, spotText, replacesId);
}

QByteArray mailDXMessage(const QString& to, const QString& subject, const QString& body) {
    QByteArray m;
    m += "To: " + headerValue(to) + "\n";
    m += "Subject: " + headerValue(subject) + "\n";
    m += "X-Mailer: Talvor by Nelbrand\n";
    // The second line end makes the empty line that ends the headers. A header added later must go
    // above it, or it becomes part of the body.
    m += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\n";
    m += body.toUtf8();
    // With an empty body the message already ends in the line end of the headers, so nothing is
    // added.
    if (!m.endsWith('\n')) m += '\n';
    return m;
}

QString sendmailProgram() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("sendmail"));
    if (!onPath.isEmpty()) return onPath;
    // These folders are often not in an ordinary user's PATH, so they are searched by name.
    return QStandardPaths::findExecutable(QStringLiteral("sendmail"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/lib")});
}

QStringList sendmailArguments() {
    // With -t sendmail takes the recipients from the message's To header, so no address is on the
    // command line. With -i a line holding a single dot does not end the message.
    return {QStringLiteral("-t"), QStringLiteral("-i")};
}

// The outcome comes through done: true when sendmail took the message over and ended with code 0,
// which does not tell that the mail arrived. The context is required, since with a null or deleted
// one done is not called.
void MailDX(const QString& to, const QString& subject, const QString& body, QObject* context,
            std::function<void(bool)> done) {
    const QPointer<QObject> guard(context);
    auto answer = [guard, done](bool ok) {
        if (guard && done) done(ok);
    };
    if (gRecorder) {
        record(Launch::Process, QStringLiteral("MailDX"), QStringLiteral("sendmail"), sendmailArguments());
        // Handed to the event loop though the answer is known, so done does not run inside this
        // call. The case without sendmail does the same.
        QTimer::singleShot(0, context, [answer] { answer(true); });
        return;
    }
    const QString program = sendmailProgram();
    if (program.isEmpty()) {
        QTimer::singleShot(0, context, [answer] { answer(false); });
        return;
    }
    // The context owns the process object. If it is deleted first, QProcess's destructor kills a
    // sendmail that is still running.
    auto* p = new QProcess(context);
    // One answer per hand-over, whichever of the two signals comes first.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(p, &QProcess::finished, context,
                     [p, answer, answered](int code, QProcess::ExitStatus status) {
                         // A crash arrives here as well, with CrashExit, and counts as a failure
                         // whatever the code says.
                         if (!*answered) answer(status == QProcess::NormalExit && code == 0);
                         *answered = true;
                         p->deleteLater();
                     });
    QObject::connect(p, &QProcess::errorOccurred, context, [p, answer, answered](QProcess::ProcessError e) {
        // Only a failed start is answered here, because finished does not follow it. After other
        // errors, such as a crash, finished brings the answer.
        if (e != QProcess::FailedToStart || *answered) return;
        *answered = true;
        answer(false);
        // Deleted later and not at once, because p is still sending this signal.
        p->deleteLater();
    });
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(program, sendmailArguments());
    p->write(mailDXMessage(to, subject, body));
    // The channel closes once the buffered message is written. With -i that end of input is the
    // only end of the message: without it sendmail would wait for more and finished would not
    // come.
    p->closeWriteChannel();
}

QString Is_Growl_Running() {
    if (gRecorder) {
        record(Launch::DBus, QStringLiteral("Is_Growl_Running"),
               QStringLiteral("org.freedesktop.Notifications"), {});
        return QStringLiteral("TRUE");
    }
    // A service that the bus can start on demand counts as running.
    return notificationServiceOnBus() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

void Growl_Init() {
    // Desktop notifications need no registration; the program names itself in each one.
    record(Launch::DBus, QStringLiteral("Growl_Init"), QStringLiteral("org.freedesktop.Notifications"), {});
}

QString addressBookFolder() {
    return Paths::dataFile(QStringLiteral("AddressBook"));
}

QStringList addressBookGroups() {
    // Each folder is a group. The list is read from disk at each call, sorted by name, and is
    // empty when the address book does not exist yet.
    return QDir(addressBookFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList addressBookGroupCompanies(const QString& group) {
    QStringList companies;
    // Only a name that is in the listing goes on, so a text with a slash or ".." cannot lead to
    // another folder.
    if (!addressBookGroups().contains(group)) return companies;
    const QDir folder(addressBookFolder() + QLatin1Char('/') + group);
    for (const QString& name : folder.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        // A card that cannot be read is left out, while a readable card without an ORG line adds
        // an empty entry below.
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString company;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
            if (line.startsWith(QStringLiteral("ORG:"), Qt::CaseInsensitive) ||
                line.startsWith(QStringLiteral("ORG;"), Qt::CaseInsensitive)) {
                // The value starts after the first colon, which skips parameters:
                // "ORG;CHARSET=UTF-8:Club" gives "Club". The first ORG line of a card wins.
                company = vcardUnescape(line.mid(line.indexOf(QLatin1Char(':')) + 1));
                break;
            }
        }
        companies << company;
    }
    return companies;
}

bool AddGroup2AB(const QString& group) {
    if (gRecorder) record(Launch::File, QStringLiteral("AddGroup2AB"), group, {});
    // The group name becomes a folder name: it must stay one folder inside the address book.
    if (group.isEmpty() || group.contains(QLatin1Char('/')) || group == QStringLiteral(".") ||
        group == QStringLiteral(".."))
        return false;
    const QString folder = addressBookFolder() + QLatin1Char('/') + group;
    // mkpath also succeeds when the folder exists, so adding a group twice is no failure. It
    // creates the address book's own folder too when that is missing.
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The meaning of each value lies in its position, 0 to 10; positions missing at the end count as
// empty. Values go through vcardEscape, so a line end in one cannot start a new line of the card.
QByteArray vCard(const QStringList& v) {
    auto at = [&v](int i) { return vcardEscape(i < v.size() ? v.at(i) : QString()); };
    const QString fullName = QStringList{v.value(0), v.value(1)}.join(QLatin1Char(' ')).trimmed();
    QString card;
    card += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    // N puts the family name first and FN uses reading order: "Ada" at 0 and "Byron" at 1 give
    // "N:Byron;Ada;;;" and "FN:Ada Byron".
    card += QStringLiteral("N:%1;%2;;;\r\n").arg(at(1), at(0));
    // vCard 3.0 requires FN, so the organisation at position 2 fills in when both names are empty.
    card += QStringLiteral("FN:%1\r\n").arg(vcardEscape(fullName.isEmpty() ? v.value(2) : fullName));
    card += QStringLiteral("ORG:%1\r\n").arg(at(2));
    if (!v.value(3).isEmpty()) card += QStringLiteral("EMAIL;TYPE=INTERNET:%1\r\n").arg(at(3));
    if (!v.value(4).isEmpty()) card += QStringLiteral("URL:%1\r\n").arg(at(4));
    // The two empty parts are the post office box and the extended address. Then come street,
    // town, region, postal code and country, which is why value 8 goes before value 7. One arg()
    // call takes all five, so a "%1" inside a value is not replaced in turn.
    card += QStringLiteral("ADR;TYPE=HOME:;;%1;%2;%3;%4;%5\r\n").arg(at(5), at(6), at(8), at(7), at(9));
    card += QStringLiteral("NOTE:%1\r\n").arg(at(10));
    card += QStringLiteral("END:VCARD\r\n");
    return card.toUtf8();
}

bool AddContact2AB(const QStringList& values, const QString& group) {
    if (gRecorder) record(Launch::File, QStringLiteral("AddContact2AB"), group, values);
    // A group that does not exist is created on the way; a name that AddGroup2AB refuses ends the
    // call before a card is written.
    if (!addressBookGroups().contains(group) && !AddGroup2AB(group)) return false;
    const QDir folder(addressBookFolder() + QLatin1Char('/') + group);
    const QString stem = safeStem(values.value(2));
    QString path = folder.filePath(stem + QStringLiteral(".vcf"));
    // An existing card is not overwritten: with Club.vcf and Club-2.vcf there, the new one becomes
    // Club-3.vcf.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1-%2.vcf").arg(stem).arg(n));
    return writePrivateFile(path, vCard(values));
}

// The texts are converted only where an action reads them as numbers, so "48.5" works as a
// latitude. The result of run() is dropped: an unknown name does nothing.
void RunScript(const QString& name, const QStringList& params) {
    QVariantList values;
    for (const QString& p : params)
        values << p;
    run(name, values);
}

// True means that the name is known, not that the action succeeded: the actions' own results are
// dropped here. The name is compared without regard to letter case.
bool run(const QString& name, const QVariantList& values) {
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("StartPontaleur"))
        StartPontaleur();
    else if (is("StartCartelle"))
        StartCartelle();
    else if (is("SetQsoDetails"))
        SetQsoDetails(textAt(values, 0), textAt(values, 1));
    else if (is("GoogleEarth"))
        GoogleEarth(doubleAt(values, 0), doubleAt(values, 1), intAt(values, 2), intAt(values, 3),
                    intAt(values, 4), doubleAt(values, 5));
    else if (is("ActivateTalvor"))
        ActivateTalvor();
    else if (is("MailMoWa"))
        MailMoWa(textAt(values, 0), textAt(values, 1), textAt(values, 2));
    else if (is("ShowInFinder"))
        ShowInFinder(textAt(values, 0));
    else if (is("Is_Growl_Running"))
        Is_Growl_Running();
    else if (is("Growl_Init"))
        Growl_Init();
    else if (is("Growl_dx"))
        Growl_dx(textAt(values, 0), textAt(values, 1), 0);
    else if (is("AddGroup2AB"))
        AddGroup2AB(textAt(values, 0));
    else if (is("AddContact2AB")) {
        QStringList texts;
        for (const QVariant& v : values)
            texts << v.toString();
        // All the values belong to the card, so the group is left to the function's default.
        AddContact2AB(texts);
    } else
        return false;
    return true;
}

} // namespace ExternalActions
