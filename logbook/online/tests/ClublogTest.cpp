// The Club Log exchange against the fake service over TLS: the change queue on a real log, the
// upload worker's requests, the deletions one after the other, and the refusal of the account.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/db/DBModul_Clublog.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/ClublogUploadWork.h"
#include "testing/TestCa.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QLoggingCategory>

namespace {

using Reply = LocalHttpServer::Reply;

class ClubLog : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(tls.isListening());
        writePrefs([this](plistDict& d) {
            d.SetString("ClublogURL", tls.url(QString()).replace("http://", "https://"));
            d.SetString("ClublogApiKey", "0123456789abcdef0123456789abcdef01234567");
        });
        Clublog::UserName = "op@example.org";
        Clublog::Password = "pa&ss+w=rd%";
        Clublog::Callsign = "DL1XYZ";
    }
    void TearDown() override {
        ASSERT_TRUE(waitUntil([] { return !Clublog::UploadRunning(); }));
        OnlineTest::TearDown();
    }
    // Opens the log as the main window does: the queue prepared, real time as given.
    void open(const std::vector<Row>& rows, bool realTime = true) {
        openLog(rows);
        Clublog::RealTime = realTime;
        Clublog::Init();
    }
    QString states() { return letters("(select ifnull(clublog,'') from aux where aux.id = logbook.id)"); }
    QString auxStates() {
        const auto rs = DBModul::QueryOnce(QStringLiteral("select id || ':' || ifnull(clublog,'') from aux order by id"));
        QStringList t;
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            t << rs->text(r, 0);
        return t.join(u' ');
    }
    static void exec(const char* sql) {
        DBModul::LogDatabase* db = DBModul::DBase();
        ASSERT_TRUE(db && db->Connect());
        ASSERT_TRUE(db->SQLExecute(QLatin1String(sql)));
        ASSERT_TRUE(db->Commit());
        db->Close();
    }
    bool idle() { return !Clublog::UploadRunning() && Clublog::QueuedRequests() == 0; }
    QList<LocalHttpServer::Request> at(const char* path) {
        QList<LocalHttpServer::Request> out;
        for (const auto& r : tls.requests())
            if (r.path == QLatin1String(path)) out << r;
        return out;
    }

    TestCa::TrustedByDefault trust;
    LocalHttpServer tls{LocalHttpServer::Scheme::Https};
    FakeServices clublog{tls};
};

TEST_F(ClubLog, ARealTimeSaveIsOneFormOfFiveFieldsAndIsSentOn200) {
    open({{"DL1ABC"}});
    Clublog::NewFileUploadInit();
    ASSERT_TRUE(tls.waitForRequests(1));
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:X"; })) << auxStates().toStdString();
    const auto r = at("/realtime.php");
    ASSERT_EQ(r.size(), 1);
    const QUrlQuery f = r[0].form();
    QStringList names;
    for (const auto& [k, v] : f.queryItems(QUrl::FullyDecoded))
        names << k;
    EXPECT_EQ(names, (QStringList{"email", "password", "callsign", "adif", "api"}));
    EXPECT_EQ(f.queryItemValue("password", QUrl::FullyDecoded), "pa&ss+w=rd%");
    EXPECT_TRUE(r[0].body.contains("pa%26ss%2Bw%3Drd%25"));
    EXPECT_EQ(f.queryItemValue("api", QUrl::FullyDecoded), "0123456789abcdef0123456789abcdef01234567");
    const QString adif = f.queryItemValue("adif", QUrl::FullyDecoded);
    EXPECT_TRUE(adif.startsWith("<adif_ver:5>3.0.4\r\n<programid:6>Talvor <programversion:")) << adif.toStdString();
    EXPECT_TRUE(adif.contains("<eoh>\r\n<call:6>DL1ABC")) << adif.toStdString();
    EXPECT_EQ(adif.count("<eor>"), 1);
    EXPECT_TRUE(adif.endsWith("\r\n"));
    EXPECT_EQ(control<FormLabel>("LabelUCSDB")->text(), "Clublog: OK");
}

TEST_F(ClubLog, TwoRowsGoAsTheMultipartBodyByteForByte) {
    open({{"DL1ABC"}, {"K1ABC"}}, false);
    // Prepared without sending, so the texts the body must carry can be read first.
    ASSERT_TRUE(DBModul::WriteReadyRows({{1, "<call:6>DL1ABC <eor>"}, {2, "<call:5>K1ABC <eor>"}}).has_value());
    Clublog::FileUpload();
    ASSERT_TRUE(tls.waitForRequests(1));
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    const auto r = at("/putlogs.php");
    ASSERT_EQ(r.size(), 1);
    const AdifSettings& a = AdifSettings::current();
    const QByteArray version = QByteArray::number(a.VersionMajor) + '.' + QByteArray::number(a.VersionMinor);
    const QByteArray b = "------WebKitFormBoundaryeDIeSu4W8dg2lffk\r\n";
    const QByteArray expected =
        b + "Content-Disposition: form-data; name=email\r\n\r\nop@example.org\r\n" + b +
        "Content-Disposition: form-data; name=\"password\"\r\n\r\npa&ss+w=rd%\r\n" + b +
        "Content-Disposition: form-data; name=\"callsign\"\r\n\r\nDL1XYZ\r\n" + b +
        "Content-Disposition: form-data; name=\"api\"\r\n\r\n0123456789abcdef0123456789abcdef01234567\r\n" + b +
        "Content-Disposition: form-data; name=\"file\"; filename=\"Talvor.adif\"\r\n"
        "Content-Type: application/file\r\n\r\n"
        "<adif_ver:5>3.0.4\r\n<programid:6>Talvor <programversion:" +
        QByteArray::number(version.size()) + ">" + version +
        "\r\n<eoh>\r\n<call:6>DL1ABC <eor>\r\n<call:5>K1ABC <eor>\r\n\r\n\r\n"
        "------WebKitFormBoundaryeDIeSu4W8dg2lffk--\r\n\r\n";
    EXPECT_EQ(r[0].body, expected);
    EXPECT_EQ(r[0].header("content-type"), "multipart/form-data; boundary=----WebKitFormBoundaryeDIeSu4W8dg2lffk");
    EXPECT_EQ(auxStates(), "1:X 2:X");
}

// A quit while the upload waits for the log (another program holds it locked): the upload ends with
// the loop within its bound, and what it reads once the lock goes is never sent nor shown.
TEST_F(ClubLog, AQuitWhileTheUploadWaitsForTheLogEndsItAndNothingOfItGoesOut) {
    open({{"DL1ABC"}, {"K1ABC"}}, false);
    ASSERT_TRUE(DBModul::WriteReadyRows({{1, "<call:6>DL1ABC <eor>"}, {2, "<call:5>K1ABC <eor>"}}).has_value());
    {
        SQLite::Database other(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        s.notifier.clear();
        Clublog::FileUpload();
        ASSERT_TRUE(Clublog::UploadRunning());
        // The loop's end as a quit ends it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        EXPECT_FALSE(Clublog::UploadRunning()) << "the upload still runs after the quit";
        other.exec("ROLLBACK");
    }
    // The upload left to end on its own reads the rows now and builds its request.
    QTest::qWait(1000);
    EXPECT_TRUE(tls.requests().isEmpty()) << "the upload went out after the quit";
    EXPECT_TRUE(s.notifier.notices.isEmpty()) << s.notifier.notices.join('|').toStdString();
    EXPECT_EQ(auxStates(), "1:R 2:R");
}

TEST_F(ClubLog, AChangedSentQsoGoesAsAModificationRecordToTheLogUpload) {
    open({{"DL1ABC"}});
    Clublog::NewFileUploadInit();
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:X"; }));
    tls.clearRequests();
    ASSERT_TRUE(DBModul::UpdateField("qsl", 1, "R"));
    EXPECT_EQ(auxStates(), "1:M");
    Clublog::ModifyInit();
    ASSERT_TRUE(tls.waitForRequests(1));
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:X"; }));
    const auto r = at("/putlogs.php");
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].body.contains("\r\n<qslcall:6>DL1XYZ <call:6>DL1ABC")) << r[0].body.toStdString();
    EXPECT_EQ(r[0].body.count("<eor>"), 2);
}

TEST_F(ClubLog, ASaveDuringAnUploadStaysReadyAndGoesNext) {
    open({{"DL1ABC"}});
    clublog.answerNext("/realtime.php", {[] {
                           Reply r = Reply::text(200, "OK");
                           r.delayMs = 400;
                           return r;
                       }()});
    Clublog::NewFileUploadInit();
    ASSERT_TRUE(tls.waitForRequests(1));
    addQso({"K1ABC"}, 1);
    DBModul::Clublog()->NewFileUploadInit();
    EXPECT_EQ(auxStates(), "1:R 2:R");
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:X 2:X"; })) << auxStates().toStdString();
    // The second upload read both ready rows (the first was not answered yet) and went after the
    // first one's answer; the first answer marked only its own row.
    ASSERT_EQ(tls.requests().size(), 2);
    EXPECT_EQ(tls.requests()[0].path, "/realtime.php");
    EXPECT_EQ(tls.requests()[1].path, "/putlogs.php");
    EXPECT_EQ(tls.requests()[1].body.count("<eor>"), 2);
}

TEST_F(ClubLog, DeletionsGoOneAfterTheOtherBesideTheUpload) {
    open({{"DL1ABC"}, {"K1ABC"}, {"G4ABC"}, {"F5ABC"}}, false);
    exec("delete from logbook where id in (2, 3, 4)");
    exec("update logbook set band = '70cm' where id = 1");
    EXPECT_EQ(auxStates(), "1:W 2:D 3:D 4:D");
    // An unreadable key waits, but holds up no other deletion.
    exec("update aux set cladif = 'broken' where id = 3");
    Clublog::RealTime = true;
    Clublog::NewFileUploadInit();
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:X 3:D"; })) << auxStates().toStdString();
    const auto dels = at("/delete.php");
    ASSERT_EQ(dels.size(), 2);
    EXPECT_EQ(dels[0].form().queryItemValue("dxcall"), "K1ABC");
    EXPECT_EQ(dels[1].form().queryItemValue("dxcall"), "F5ABC");
    EXPECT_EQ(dels[0].form().queryItemValue("datetime", QUrl::FullyDecoded), "2024-05-02 12:01:00");
    EXPECT_EQ(dels[0].form().queryItemValue("bandid"), "20");
    EXPECT_EQ(at("/realtime.php").size(), 1);
}

TEST_F(ClubLog, A404RemovesTheDeletionAsA200Does) {
    open({{"DL1ABC"}, {"K1ABC"}}, false);
    exec("delete from logbook where id = 2");
    clublog.answer("/delete.php", Reply::text(404, "QSO not found"));
    Clublog::DeletedUploadInit();
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:W"; })) << auxStates().toStdString();
}

TEST_F(ClubLog, AfterARefusalAutomaticSavesSendNothingUntilTheOperatorUploads) {
    open({{"DL1ABC"}});
    clublog.answer("/realtime.php", Reply::text(403, "Access denied"));
    Clublog::NewFileUploadInit();
    ASSERT_TRUE(waitUntil(
        [&] { return idle() && control<FormLabel>("LabelUCSDB")->text() == "Clublog: Access denied"; }));
    EXPECT_EQ(auxStates(), "1:R");
    tls.clearRequests();
    for (int i = 1; i <= 20; ++i) {
        addQso({"K1ABC"}, i);
        DBModul::Clublog()->NewFileUploadInit();
    }
    QTest::qWait(100); // nothing is to come: no request to wait for
    EXPECT_TRUE(idle());
    EXPECT_TRUE(tls.requests().isEmpty());
    // The operator's own upload goes again.
    clublog.answer("/putlogs.php", Reply::text(200, "OK"));
    online->menu_LogClublogNewUpload_Action();
    ASSERT_TRUE(tls.waitForRequests(1));
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(at("/putlogs.php").size(), 1);
}

TEST_F(ClubLog, AnAnswerAppliesOnlyToTheLogItCameFrom) {
    open({{"DL1ABC"}});
    Clublog::Carried c;
    c.log = "/elsewhere/Other.rsd";
    c.rows = {1};
    ASSERT_TRUE(DBModul::WriteReadyRows({{1, "<call:6>DL1ABC <eor>"}}).has_value());
    c.texts = {"<call:6>DL1ABC <eor>"};
    Clublog::FileUploadFinished(c);
    EXPECT_EQ(auxStates(), "1:R");
    c.log = DBModul::DBase()->file();
    Clublog::FileUploadFinished(c);
    EXPECT_EQ(auxStates(), "1:X");
}

TEST_F(ClubLog, SavesWhileTheWorkerReadsAllSucceed) {
    std::vector<Row> rows(2000, Row{"DL1ABC"});
    open(rows, false);
    clublog.answer("/putlogs.php", [] {
        Reply r = Reply::text(200, "OK");
        r.delayMs = 200;
        return r;
    }());
    online->menu_LogClublogFullupload_Action();
    int saved = 0;
    // Each save in a turn of its own while the preparation, the worker's read and the request run.
    for (int i = 0; i < 100; ++i) {
        if (DBModul::SaveQSOtoLog(qsoOf({"K1ABC"}, i % 28))) ++saved;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(saved, 100);
    ASSERT_TRUE(waitUntil([&] { return idle(); }, 30000));
    EXPECT_EQ(DBModul::QueryOnce("select count(*) from logbook")->integer(0, 0), 2100);
}

QStringList& captured() {
    static QStringList lines;
    return lines;
}

TEST_F(ClubLog, SecretsStayOutOfLogLinesAddressesAndFiles) {
    const QString password = "Zq7clubSecret", apiKey = "fedcba9876543210fedcba9876543210fedcba98";
    Clublog::Password = password;
    writePrefs([&](plistDict& d) { d.SetString("ClublogApiKey", apiKey); });
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    captured().clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { captured() << m; });
    open({{"DL1ABC"}, {"K1ABC"}, {"G4ABC"}});
    exec("delete from logbook where id = 3");
    Clublog::NewFileUploadInit(); // a log upload and a deletion
    ASSERT_TRUE(waitUntil([&] { return idle() && auxStates() == "1:X 2:X"; })) << auxStates().toStdString();
    // A refused connection: Qt's error text names the address.
    writePrefs([](plistDict& d) { d.SetString("ClublogURL", "https://127.0.0.1:1"); });
    addQso({"F5ABC"}, 4);
    Clublog::NewFileUploadInit();
    ASSERT_TRUE(waitUntil(
        [&] { return idle() && control<FormLabel>("LabelUCSDB")->text().startsWith("Clublog Error"); }));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(captured().isEmpty());
    for (const QString& line : captured()) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
        EXPECT_FALSE(line.contains(apiKey)) << line.toStdString();
    }
    for (const auto& r : tls.requests()) {
        EXPECT_FALSE(QString::fromLatin1(r.rawQuery).contains("Zq7")) << r.path.toStdString();
        EXPECT_TRUE(r.body.contains("Zq7clubSecret")) << r.path.toStdString(); // in the form, where it belongs
    }
    QFile prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_FALSE(prefs.readAll().contains("Zq7clubSecret"));
    QFile logFile(DBModul::DBase()->file());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = logFile.readAll();
    EXPECT_FALSE(bytes.contains("Zq7clubSecret"));
    EXPECT_FALSE(bytes.contains(apiKey.toLatin1()));
}

TEST(ClubLogBandId, ShortestNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"160m", "160"}, {"20m", "20"}, {"70cm", "70"}, {"23cm", "23"}, {"1.25m", "1.25"}, {"2.2km", "2.2"},
        {"630m", "630"}, {"6cm", "6"},  {"6m", "6"},    {"SAT", "0"},   {"", "0"},          {"10.0m", "10"}};
    for (const auto& [band, id] : cases)
        EXPECT_EQ(Clublog::BandId(QLatin1String(band)), QLatin1String(id)) << band;
}

} // namespace
