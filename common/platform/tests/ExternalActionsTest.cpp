#include "common/platform/ExternalActions.h"
#include "common/platform/Paths.h"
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

struct ScopedRecorder {
    ExternalActions::Recorder recorder;
    ScopedRecorder() {
        ExternalActions::reset();
        ExternalActions::installRecorder(&recorder);
    }
    ~ScopedRecorder() { ExternalActions::installRecorder(nullptr); }
};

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
    QStringList shown;
public slots:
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
    EXPECT_EQ(l.arguments, (QStringList{"--subject", "Most Wanted DL1ABC", "--body", "text; rm -rf ~ $(x)",
                                        "--attach", "/tmp/a b.cfd"}));
}

TEST(ExternalActions, ShowInFinderOpensTheFolderWithoutAFileManager) {
    TempXdg xdg;
    ScopedRecorder rec;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.FileManager1"))
        GTEST_SKIP() << "a file manager runs on this bus";
    ASSERT_TRUE(ExternalActions::ShowInFinder(xdg.path("x/DL1ABC.cfd")));
    ASSERT_EQ(rec.recorder.launches.size(), 1);
    EXPECT_EQ(rec.recorder.launches.first().kind, Launch::Url);
    EXPECT_EQ(rec.recorder.launches.first().program, QUrl::fromLocalFile(xdg.path("x")).toString());
}

TEST(ExternalActions, ShowInFinderAsksTheFileManagerOverDBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    // A name of this process's own: the test programs share one session bus.
    const QString service = QString("org.talvor.TestFileManager.p%1").arg(QCoreApplication::applicationPid());
    FakeDesktop desktop;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &desktop,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(service));
    ExternalActions::installRecorder(nullptr);
    ExternalActions::setFileManagerService(service);
    EXPECT_TRUE(ExternalActions::ShowInFinder("/tmp/some folder/DL1ABC.cfd"));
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
    EXPECT_EQ(notifier->messages.size(), 1);
    ASSERT_EQ(rec.recorder.launches.size(), 2);
    EXPECT_EQ(rec.recorder.launches.at(0).kind, Launch::Skipped);
    EXPECT_TRUE(ExternalActions::run("setqsodetails", {"A", "B"}));
    EXPECT_EQ(notifier->messages.size(), 1);
    EXPECT_FALSE(ExternalActions::run("NoSuchScript"));
}

TEST(ExternalActions, GlobeViewWritesAKmlFileAndOpensIt) {
    TempXdg xdg;
    ScopedRecorder rec;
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
    EXPECT_FALSE(ExternalActions::AddGroup2AB("../outside"));
    EXPECT_EQ(ExternalActions::addressBookGroups(), QStringList{"Talvor"});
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
    EXPECT_EQ(ExternalActions::addressBookGroupCompanies("Talvor"), (QStringList{"A;B,C", "DL1ABC/P"}));
    // The call with a slash stays a file inside the group's folder.
    const QStringList files = QDir(ExternalActions::addressBookFolder() + "/Talvor").entryList(QDir::Files);
    EXPECT_EQ(files, (QStringList{"A_B_C.vcf", "DL1ABC_P.vcf"}));
    const QByteArray card = readFile(ExternalActions::addressBookFolder() + "/Talvor/DL1ABC_P.vcf");
    EXPECT_TRUE(card.contains("N:Meier;Hans;;;\r\n"));
    EXPECT_TRUE(card.contains("ADR;TYPE=HOME:;;Weg 1;Bonn;NW;53111;GERMANY\r\n"));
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
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho started >> '" + marker.toUtf8() + "'\nsleep 1\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TALVOR_PROGRAM_DIR", QFile::encodeName(xdg.path("bin")));
    EXPECT_EQ(ExternalActions::siblingProgram("Pontaleur"), script);
    EXPECT_TRUE(ExternalActions::siblingProgram("Cartelle").isEmpty());
    EXPECT_FALSE(ExternalActions::StartCartelle());
    EXPECT_TRUE(ExternalActions::StartPontaleur());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 5000));
    EXPECT_TRUE(ExternalActions::StartPontaleur());
    QTest::qWait(200);
    EXPECT_EQ(readFile(marker), "started\n");
    qunsetenv("TALVOR_PROGRAM_DIR");
    ExternalActions::reset();
}

#include "ExternalActionsTest.moc"
