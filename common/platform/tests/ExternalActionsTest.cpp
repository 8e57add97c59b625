/*
 * Checks how requests to mail, show, open or announce something leave the program, in two ways.
 * With a recorder installed, the launches a call makes are read back from its list; with the
 * recorder set to null, the call really goes out, to a D-Bus peer or a small shell script the test
 * has written. The recorder, the D-Bus service names and the environment variables belong to the
 * whole process, so a test that changes them puts them back before the next one runs. The D-Bus
 * and process tests also turn the event loop, since effects and answers may come after the call
 * has returned.
 */
#include "common/platform/ExternalActions.h"
#include "common/platform/Paths.h"
#include "testing/NotificationPeer.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ExternalActions::Launch;

// Records launches for the length of one test. It must outlive every call the test makes, because
// only a pointer to its member is handed over.
struct ScopedRecorder {
    ExternalActions::Recorder recorder;
    ScopedRecorder() {
        ExternalActions::reset();
        ExternalActions::installRecorder(&recorder);
    }
    // A destructor's body runs before the members are destroyed, so the pointer is withdrawn while
    // the recorder still exists.
    ~ScopedRecorder() { ExternalActions::installRecorder(nullptr); }
};

// A file that cannot be opened reads as empty, so a missing file fails a content check instead of
// stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A stand-in file manager and notification service on the test's own session bus.
class FakeDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // The URIs of all calls in one flat list: two calls with one file each would leave two
    // entries, which the exact comparison in the test would show.
    QStringList shown;
public slots:
    // The object is registered with scriptable slots only, so without this mark the method would
    // not be on the bus. The second argument must stay in the signature for the call to match,
    // though its value is not used.
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

TEST(ExternalActions, MailGoesToXdgEmailWithAnArgumentList) {
    ScopedRecorder rec;
    // Shell metacharacters in the texts stay plain arguments.
    ASSERT_TRUE(ExternalActions::MailMoWa("/tmp/a b.cfd", "text; rm -rf ~ $(x)", "Most Wanted DL1ABC"));
    ASSERT_EQ(rec.recorder.launches.size(), 1);
    const Launch& l = rec.recorder.launches.first();
    EXPECT_EQ(l.kind, Launch::Process);
    EXPECT_EQ(l.program, "xdg-email");
    // Each text is one list element whatever it holds: the body keeps its semicolon and "$(x)",
    // and the path keeps its space without quotes.
    EXPECT_EQ(l.arguments, (QStringList{"--subject", "Most Wanted DL1ABC", "--body", "text; rm -rf ~ $(x)",
                                        "--attach", "/tmp/a b.cfd"}));
}

TEST(ExternalActions, ShowInFinderOpensTheFolderWithoutAFileManager) {
    TempXdg xdg;
    ScopedRecorder rec;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With a real file manager on the bus the request could go there, and the fallback checked
    // here would not be reached.
    if (bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.FileManager1"))
        GTEST_SKIP() << "a file manager runs on this bus";
    ASSERT_TRUE(ExternalActions::ShowInFinder(xdg.path("x/DL1ABC.cfd")));
    ASSERT_EQ(rec.recorder.launches.size(), 1);
    EXPECT_EQ(rec.recorder.launches.first().kind, Launch::Url);
    // The fallback opens the folder that holds the file, not the file itself: "x/DL1ABC.cfd" gives
    // the URL of "x".
    EXPECT_EQ(rec.recorder.launches.first().program, QUrl::fromLocalFile(xdg.path("x")).toString());
}

TEST(ExternalActions, ShowInFinderAsksTheFileManagerOverDBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    // A name of this process's own: the test programs share one session bus.
    const QString service = QString("org.talvor.TestFileManager.p%1").arg(QCoreApplication::applicationPid());
    FakeDesktop desktop;
    // The object goes up before the name, so whoever finds the name on the bus also finds the
    // object behind it.
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &desktop,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(service));
    // A recorder left installed would take the request in place of the bus, and the slot would not
    // run.
    ExternalActions::installRecorder(nullptr);
    ExternalActions::setFileManagerService(service);
    EXPECT_TRUE(ExternalActions::ShowInFinder("/tmp/some folder/DL1ABC.cfd"));
    // Waits up to 5 s with the event loop turning, so it does not matter whether the slot runs
    // during the call or after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.shown.isEmpty(); }, 5000));
    EXPECT_EQ(desktop.shown, QStringList{"file:///tmp/some folder/DL1ABC.cfd"});
    ExternalActions::setFileManagerService({});
    bus.unregisterService(service);
    bus.unregisterObject("/org/freedesktop/FileManager1");
}

TEST(ExternalActions, ProgramsAbsentOnLinuxSaySoOnce) {
    ScopedRecorder rec;
    ScopedRecordingNotifier notifier;
    ExternalActions::SetQsoDetails("DL1ABC", "Hans");
    ExternalActions::SetQsoDetails("DL1ABD", "Hans");
    // Two calls for the same absent program give one message, yet both are recorded as launches:
    // the message is held back the second time, the record is not.
    EXPECT_EQ(notifier->messages.size(), 1);
    ASSERT_EQ(rec.recorder.launches.size(), 2);
    EXPECT_EQ(rec.recorder.launches.at(0).kind, Launch::Skipped);
    // The action is found by name although this spelling is all lower case, and it counts as the
    // same program, so the message count stays at 1. An unknown name returns false.
    EXPECT_TRUE(ExternalActions::run("setqsodetails", {"A", "B"}));
    EXPECT_EQ(notifier->messages.size(), 1);
    EXPECT_FALSE(ExternalActions::run("NoSuchScript"));
}

TEST(ExternalActions, GlobeViewWritesAKmlFileAndOpensIt) {
    TempXdg xdg;
    ScopedRecorder rec;
    // Latitude comes first in the call, then longitude, range, tilt and heading. KML's coordinates
    // put longitude first, so -33.5 and 151.25 must change places on the way into the file.
    const QString path = ExternalActions::GoogleEarth(-33.5, 151.25, 5000, 30, 90, 0.5);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(xdg.dataFolder()));
    const QByteArray kml = readFile(path);
    EXPECT_TRUE(kml.contains("<longitude>151.25</longitude>"));
    EXPECT_TRUE(kml.contains("<latitude>-33.5</latitude>"));
    EXPECT_TRUE(kml.contains("<range>5000</range>"));
    EXPECT_TRUE(kml.contains("<tilt>30</tilt>"));
    EXPECT_TRUE(kml.contains("<heading>90</heading>"));
    EXPECT_TRUE(kml.contains("<coordinates>151.25,-33.5,0</coordinates>"));
    ASSERT_EQ(rec.recorder.launches.size(), 2);
    EXPECT_EQ(rec.recorder.launches.at(1).kind, Launch::Url);
    EXPECT_EQ(rec.recorder.launches.at(1).program, QUrl::fromLocalFile(path).toString());
}

TEST(ExternalActions, AddressBookKeepsContactsAsVCardsPerGroup) {
    TempXdg xdg;
    EXPECT_TRUE(ExternalActions::addressBookGroups().isEmpty());
    EXPECT_TRUE(ExternalActions::AddGroup2AB("Talvor"));
    // A group becomes a folder, so a name that would climb out of the address book's folder is
    // refused and adds no group.
    EXPECT_FALSE(ExternalActions::AddGroup2AB("../outside"));
    EXPECT_EQ(ExternalActions::addressBookGroups(), QStringList{"Talvor"});
    // The order is fixed by position: given name, family name, company, mail, web page, street,
    // town, postcode, state, country, note. The card uses another order: "53111" before "NW" here
    // becomes "NW;53111" in the ADR line.
    const QStringList values{"Hans",
                             "Meier",
                             "DL1ABC/P",
                             "h@example.org",
                             "http://example.org",
                             "Weg 1",
                             "Bonn",
                             "53111",
                             "NW",
                             "GERMANY",
                             "Contact added by Talvor using x data - 1.2.26"};
    ASSERT_TRUE(ExternalActions::AddContact2AB(values));
    ASSERT_TRUE(ExternalActions::AddContact2AB({"", "", "A;B,C", "", "", "", "", "", "", "", ""}));
    // The companies come back as they were given, "A;B,C" with its punctuation, although the file
    // is named "A_B_C.vcf". The file name alone could not give that back.
    EXPECT_EQ(ExternalActions::addressBookGroupCompanies("Talvor"), (QStringList{"A;B,C", "DL1ABC/P"}));
    // The call with a slash stays a file inside the group's folder.
    const QStringList files = QDir(ExternalActions::addressBookFolder() + "/Talvor").entryList(QDir::Files);
    EXPECT_EQ(files, (QStringList{"A_B_C.vcf", "DL1ABC_P.vcf"}));
    const QByteArray card = readFile(ExternalActions::addressBookFolder() + "/Talvor/DL1ABC_P.vcf");
    EXPECT_TRUE(card.contains("N:Meier;Hans;;;\r\n"));
    EXPECT_TRUE(card.contains("ADR;TYPE=HOME:;;Weg 1;Bonn;NW;53111;GERMANY\r\n"));
    // Qt's permission flags use one hexadecimal digit for each class of user, so 0x0077 covers
    // group and others. The card must be open to its owner alone.
    EXPECT_EQ(QFileInfo(ExternalActions::addressBookFolder() + "/Talvor/DL1ABC_P.vcf").permissions() & 0x0077,
              0);
    EXPECT_TRUE(ExternalActions::addressBookGroupCompanies("Other").isEmpty());
}

// One real start of a harmless program beside "the program": a second start while the first copy
// still runs is refused.
TEST(ExternalActions, KeyerRouterStartsOnce) {
    TempXdg xdg;
    ExternalActions::installRecorder(nullptr);
    ExternalActions::reset();
    QDir().mkpath(xdg.path("bin"));
    const QString marker = xdg.path("started.txt");
    const QString script = xdg.path("bin/Pontaleur");
    {
        // The inner block closes the script before it is started; Linux refuses to execute a file
        // that is still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each copy appends a line, so a second one would show as two lines. The sleep keeps the
        // first copy running while the second start is tried.
        f.write("#!/bin/sh\necho started >> '" + marker.toUtf8() + "'\nsleep 1\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TALVOR_PROGRAM_DIR", QFile::encodeName(xdg.path("bin")));
    EXPECT_EQ(ExternalActions::siblingProgram("Pontaleur"), script);
    EXPECT_TRUE(ExternalActions::siblingProgram("Cartelle").isEmpty());
    EXPECT_FALSE(ExternalActions::StartCartelle());
    EXPECT_TRUE(ExternalActions::StartPontaleur());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 5000));
    // The second call also returns true, so its result does not tell whether a copy was started;
    // only the marker does. The 200 ms that follow give an unwanted copy time to write its line.
    EXPECT_TRUE(ExternalActions::StartPontaleur());
    QTest::qWait(200);
    EXPECT_EQ(readFile(marker), "started\n");
    qunsetenv("TALVOR_PROGRAM_DIR");
    ExternalActions::reset();
}

#include "ExternalActionsTest.moc"

TEST(ExternalActions, NotificationServiceActions) {
    ExternalActions::Recorder recorder;
    ExternalActions::installRecorder(&recorder);
    // With a recorder installed the answer is "TRUE" whatever the bus holds, and the question
    // itself is recorded. Hence three launches: this one, the init and the call by name.
    EXPECT_EQ(ExternalActions::Is_Growl_Running(), "TRUE");
    ExternalActions::Growl_Init();
    EXPECT_TRUE(ExternalActions::run("Is_Growl_Running"));
    ASSERT_EQ(recorder.launches.size(), 3);
    EXPECT_EQ(recorder.launches[0].action, "Is_Growl_Running");
    EXPECT_EQ(recorder.launches[1].action, "Growl_Init");
    ExternalActions::installRecorder(nullptr);
    // Without a notification service on the bus (none runs in the tests) it answers "FALSE".
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        EXPECT_EQ(ExternalActions::Is_Growl_Running(), "FALSE");
    }
}

// Each notification takes the place of the one whose id it passes, while the service still shows
// that one; the service's id comes back for the next.
TEST(ExternalActions, NotificationReplacesItsPredecessor) {
    NotificationPeer peer;
    if (!peer.isRegistered()) GTEST_SKIP() << "no session bus";
    ExternalActions::installRecorder(nullptr);
    ExternalActions::setNotificationService(peer.service());
    const uint first = ExternalActions::Notify("E7 new one", "DX de SQ5AM: 7170.5 E79Q");
    ASSERT_NE(first, 0u);
    // The same id comes back because the first notification is still shown. The peer has then had
    // two calls but shows one notification.
    EXPECT_EQ(ExternalActions::Growl_dx("LZ new one", "DX de KM3T: 14022.5 LZ1FH", first), first);
    ASSERT_EQ(peer.calls().size(), 2);
    EXPECT_EQ(peer.calls()[0].appName, "Talvor");
    EXPECT_EQ(peer.calls()[0].replacesId, 0u);
    EXPECT_EQ(peer.calls()[1].replacesId, first);
    EXPECT_EQ(peer.calls()[1].summary, "LZ new one");
    EXPECT_EQ(peer.calls()[1].body, "DX de KM3T: 14022.5 LZ1FH");
    EXPECT_EQ(peer.shown().size(), 1);
    // Closed by the user meanwhile: the next one is a new notification.
    peer.CloseNotification(first);
    // The id passed is stale by now, so the service must hand out a different one; the caller
    // keeps whichever id comes back.
    const uint second = ExternalActions::Notify("again", "", first);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    // No service under the name: nothing shown, and 0 for the next one.
    ExternalActions::setNotificationService("org.talvor.NoNotifications.nobody");
    // 0 is also what a first notification passes as the id to replace, so a failed call's result
    // can go straight into the next call.
    EXPECT_EQ(ExternalActions::Notify("lost", "", second), 0u);
    ExternalActions::setNotificationService({});
}

// The mail goes to the agent on PATH as `sendmail -t -i` with the message on its standard input;
// the answer comes later, true only for an agent that ended with status 0.
TEST(ExternalActions, MailDXHandsTheMessageToTheAgent) {
    TempXdg xdg;
    ExternalActions::installRecorder(nullptr);
    const QString bin = xdg.path("bin");
    QDir().mkpath(bin);
    const QString out = xdg.path("sendmail.out");
    QFile agent(bin + "/sendmail");
    ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
    agent.write(
        QString("#!/bin/sh\necho \"$@\" > '%1'\ncat >> '%1'\nexit ${MTA_EXIT:-0}\n").arg(out).toUtf8());
    agent.close();
    agent.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const struct {
        const char* exit; // the agent's status; nullptr: no agent on PATH
        bool handedOver;
    } cases[] = {{"0", true}, {"75", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit ? c.exit : "no agent");
        QFile::remove(out);
        // The test's folder comes first, so its agent is found before an installed one. For the
        // case without an agent PATH holds nothing else, or the system's own sendmail could be
        // found.
        qputenv("PATH", c.exit ? QFile::encodeName(bin) + ":" + path : QFile::encodeName(xdg.path("empty")));
        if (c.exit) qputenv("MTA_EXIT", c.exit);
        QObject context;
        int answers = 0;
        // Starts as the opposite of what is expected, so a value the handler never set cannot
        // pass.
        bool handedOver = !c.handedOver;
        // The line break in the subject must become two spaces, or "Bcc:" would start a header of
        // its own. The body's lone dot must reach the agent unchanged.
        ExternalActions::MailDX("alerts@example.org", "E7 new\r\nBcc: other@example.org",
                                "DX de SQ5AM:\n.\nmore", &context, [&](bool ok) {
                                    ++answers;
                                    handedOver = ok;
                                });
        EXPECT_EQ(answers, 0); // never before the call returns
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 10000));
        // Leaves time for a second answer to show itself before the count is checked.
        QTest::qWait(20);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(handedOver, c.handedOver);
        if (c.exit) {
            EXPECT_EQ(readFile(out),
                      "-t -i\nTo: alerts@example.org\nSubject: E7 new  Bcc: other@example.org\n"
                      "X-Mailer: Talvor by Nelbrand\nMIME-Version: 1.0\n"
                      "Content-Type: text/plain; charset=UTF-8\n\nDX de SQ5AM:\n.\nmore\n");
        }
    }
    // With the variable gone the agent ends with 0 in the last part, so its silence there does not
    // come from a failing agent.
    qunsetenv("MTA_EXIT");
    qputenv("PATH", path);
    // A context gone before the agent ends hears nothing.
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    // Declared outside the block because the handler refers to it: a handler run after the
    // context's end would still write to a live variable.
    bool called = false;
    {
        QObject context;
        ExternalActions::MailDX("a@example.org", "s", "b", &context, [&](bool) { called = true; });
    }
    // The context was destroyed before the loop turned again; this wait lets the agent end and
    // gives a wrong call its chance to happen.
    QTest::qWait(200);
    EXPECT_FALSE(called);
    qputenv("PATH", path);
}
