// The QRZ and HamQTH clients against their fake services over TLS, the result lists, the fill-log
// window and the QSL-manager database.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/HttpTransfer.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/Windows.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/WinHamQTH.h"
#include "logbook/online/tests/LookupSecretsInHand.h"
#include "logbook/online/views/WinDrawer.h"
#include "testing/KeyringInHand.h"
#include "testing/LocalHttpServerThread.h"
#include "testing/ProcessReads.h"
#include "testing/TestCa.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTableWidget>

namespace {

using Lookup = FakeServices::Lookup;
using Station = FakeServices::Station;

class Lookups2 : public OnlineTest {
protected:
    TestCa::TrustedByDefault trust;
    LocalHttpServer tls{LocalHttpServer::Scheme::Https};
    FakeServices xml{tls};

    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
        const QString base = tls.url(QString());
        writePrefs([&](plistDict& d) {
            d.SetString("HamQTHURL", base);
            d.SetString("QRZXMLURL", base);
        });
        QCoreApplication::setApplicationVersion(QStringLiteral("5.12.3"));
        HamQTH::UserName = QRZ::UserName = QStringLiteral("operator");
        HamQTH::Password = QRZ::Password = QStringLiteral("secret");
        xml.addStation(Lookup::HamQTH, {"T2AB",
                                        {{"callsign", "t2ab"}, {"nick", "Jörg"}, {"qth", "12345 Funafuti"},
                                         {"grid", "rh87ar"}, {"cq", "31"}, {"itu", "65"}, {"qsl_via", ""},
                                         {"adr_country", "Tuvalu"}, {"us_state", "fl"}, {"us_county", "Dade"}}});
        xml.addStation(Lookup::HamQTH, {"K1ABC", {{"callsign", "K1ABC"}, {"nick", "Al"}, {"qth", "Boston"}}});
        xml.addStation(Lookup::QRZ, {"T2AB", {{"call", "T2AB"}, {"fname", "Jörg & Ann"}, {"GMTOffset", "12"}}});
    }
    void TearDown() override {
        if (WinHamQTH* win = WinHamQTH::Open()) delete win;
        QCoreApplication::setApplicationVersion(QString());
        OnlineTest::TearDown();
    }
    QList<LocalHttpServer::Request> lookups() const {
        QList<LocalHttpServer::Request> out;
        for (const auto& r : tls.requests())
            if (r.path.startsWith(QLatin1String("/xml"))) out << r;
        return out;
    }
    bool settle(int count, int ms = 300) {
        const bool got = tls.waitForRequests(count);
        QTest::qWait(ms);
        return got;
    }
    static QString rawQuery(const LocalHttpServer::Request& r) { return QString::fromLatin1(r.rawQuery); }
};

// ---- Result lists -----------------------------------------------------------------------------------

TEST(LookupRows, RecordsBecomeRowsByEachServicesTable) {
    struct Case {
        const char* what;
        QRZInfo info;
        bool hamQth;
        QStringList captions;
        QStringList values;
    };
    const auto rec = [](auto&& fill) {
        QRZInfo i;
        i.GMTOffset = -100;
        fill(i);
        return i;
    };
    const Case cases[] = {
        {"empty call", rec([](QRZInfo&) {}), false, {"Callsign:"}, {""}},
        {"offset -90", rec([](QRZInfo& i) { i.GMTOffset = -90; }), false, {"Callsign:"}, {""}},
        {"offset -89", rec([](QRZInfo& i) { i.GMTOffset = -89; }), false, {"Callsign:", "utc Offset:"}, {"", "-89"}},
        {"offset 0", rec([](QRZInfo& i) { i.GMTOffset = 0; }), false, {"Callsign:", "utc Offset:"}, {"", "0"}},
        {"lon only", rec([](QRZInfo& i) { i.lon = 10.5; }), false, {"Callsign:", "Latitude:", "Longitude:"}, {"", "0", "10.5"}},
        {"zones", rec([](QRZInfo& i) { i.cqzone = 14; i.ituzone = 0; i.u_views = -1; }), false, {"Callsign:", "CQ zone:"}, {"", "14"}},
        {"HamQTH leaves QRZ rows out",
         rec([](QRZInfo& i) { i.callsign = "T2AB"; i.fname = "F"; i.name = "N"; i.GMTOffset = 5; i.lat = 1; i.nick = "Nk"; }),
         true, {"Callsign:", "Nick:", "Name:"}, {"T2AB", "Nk", "N"}},
        {"QRZ name rows", rec([](QRZInfo& i) { i.fname = "F"; i.name = "N"; i.nick = "Nk"; }), false,
         {"Callsign:", "Name:", "Last Name:"}, {"", "F", "N"}},
    };
    for (const Case& c : cases) {
        const auto rows = c.hamQth ? LookupResult::HamQTHRows(c.info) : LookupResult::QRZRows(c.info);
        QStringList captions, values;
        for (const auto& r : rows) {
            captions << r.value(0);
            values << r.value(1);
        }
        EXPECT_EQ(captions, c.captions) << c.what;
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST_F(Lookups2, AFillGoesToTheOpenViewOnly) {
    struct Case {
        bool drawer, html;
        int drawerRows, htmlRows; // -1: untouched
    };
    for (const Case c : {Case{false, false, -1, -1}, Case{true, false, 1, -1}, Case{true, true, 2, -1},
                         Case{false, true, -1, 2}}) {
        // A view that closes forgets its record: the records are filled once the views are as wanted.
        for (const auto& [name, open] : {std::pair{"WinDrawer", c.drawer}, std::pair{"WinHTML", c.html}})
            open ? Windows::Show(QLatin1String(name)) : Windows::Close(QLatin1String(name));
        ResetLookupViews();
        WinDrawer().ListQrz = WinHTML().ListQrz = {{"old", "row"}, {"x", "y"}, {"z", "w"}};
        QRZInfo i;
        i.GMTOffset = -100;
        i.callsign = "T2AB";
        QRZ::FillTable(i);
        const auto rows = [](const LookupWindow& v) { return v.ListQrz.value(0).value(0) == "old" ? -1 : int(v.ListQrz.size()); };
        EXPECT_EQ(rows(WinDrawer()), c.drawerRows) << c.drawer << c.html;
        EXPECT_EQ(rows(WinHTML()), c.htmlRows) << c.drawer << c.html;
        const LookupWindow& filled = c.drawer ? WinDrawer() : WinHTML();
        if (c.drawer || c.html) {
            EXPECT_EQ(filled.title, QRZResultTitle);
            EXPECT_FALSE(filled.HamQTHinfo);
            EXPECT_EQ(filled.ListQrz.last(), (QStringList{"Callsign:", "T2AB"}));
        }
    }
}

namespace {

// A station picture of 400 x 300 as a service serves it.
QByteArray stationPng() {
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

TEST(LookupPicture, ScaledByTheLargerRatioLessTen) {
    EXPECT_EQ(LookupResult::ScaledSize({400, 300}, {200, 100}), QSize(123, 90));
    EXPECT_EQ(LookupResult::ScaledSize({300, 400}, {200, 100}), QSize(65, 90));
    EXPECT_FALSE(LookupResult::DecodePicture("not a picture").has_value());
}

TEST_F(Lookups2, TheStationPictureArrivesScaledWhileTheDrawerShowsThatCall) {
    const QByteArray png = stationPng();
    LocalHttpServer::Reply image = LocalHttpServer::Reply::text(200, png);
    image.contentType = "image/png";
    xml.answer("/pictures/", image);
    xml.addStation(Lookup::HamQTH, {"T2PIC", {{"callsign", "T2PIC"}, {"picture", tls.url("/pictures/t2pic.png")}}});
    xml.addStation(Lookup::HamQTH, {"T2FTP", {{"callsign", "T2FTP"}, {"picture", "ftp://127.0.0.1/x.png"}}});
    xml.setSessionKey(Lookup::HamQTH, "k");
    HamQTH::SessionKey = "k";
    Windows::Show("WinDrawer");
    HamQTH::GetStationData("T2FTP");
    ASSERT_TRUE(waitUntil([&] { return WinDrawer().ListQrz.value(0) == QStringList{"Callsign:", "T2FTP"}; }));
    HamQTH::GetStationData("T2PIC");
    ASSERT_TRUE(waitUntil([&] { return !WinDrawer().picture.isNull(); }));
    // Scaled into the drawer's picture well.
    const QSize well = WinDrawer::IfOpen()->ImageQrz->size() - QSize(10, 10);
    EXPECT_EQ(WinDrawer().picture.size(), LookupResult::ScaledSize({400, 300}, well));
    EXPECT_LT(WinDrawer().picture.width(), 400);
    EXPECT_EQ(WinDrawer().pictureCaption, "T2PIC");
    EXPECT_FALSE(WinDrawer().qslPaneVisible);
    int fetched = 0;
    for (const auto& r : tls.requests())
        fetched += r.path.startsWith(QLatin1String("/pictures/"));
    EXPECT_EQ(fetched, 1);
}

// Through the drawer: a station whose picture cannot be read, or that has none, after one whose
// picture showed gets an empty well (saying so when a picture was offered), not the other station's
// picture under the other call. A picture past its limit, however fast it comes, is read no further
// than a little past it before it is given up.
TEST_F(Lookups2, AStationWhosePictureCannotBeReadClearsTheOtherStationsPicture) {
    const QByteArray png = stationPng();
    LocalHttpServer::Reply good = LocalHttpServer::Reply::text(200, png);
    good.contentType = "image/png";
    xml.answer("/pictures/", good);
    LocalHttpServer::Reply bad = LocalHttpServer::Reply::text(200, png.left(png.size() / 2));
    bad.contentType = "image/png";
    xml.answer("/damaged/", bad);
    xml.addStation(Lookup::HamQTH, {"T2PIC", {{"callsign", "T2PIC"}, {"picture", tls.url("/pictures/t2pic.png")}}});
    xml.addStation(Lookup::HamQTH, {"T2BAD", {{"callsign", "T2BAD"}, {"picture", tls.url("/damaged/t2bad.png")}}});
    xml.addStation(Lookup::HamQTH, {"T2FTP", {{"callsign", "T2FTP"}, {"picture", "ftp://127.0.0.1/t2ftp.png"}}});
    xml.addStation(Lookup::HamQTH, {"T2NON", {{"callsign", "T2NON"}}});
    LocalHttpServerThread fast([](LocalHttpServer& s) {
        LocalHttpServer::Reply endless = LocalHttpServer::Reply::streamed(-1);
        endless.contentType = "image/png";
        s.route("GET", "/endless.png", endless);
    });
    ASSERT_TRUE(fast.isListening());
    xml.addStation(Lookup::HamQTH, {"T2BIG", {{"callsign", "T2BIG"}, {"picture", fast.url("/endless.png")}}});
    xml.setSessionKey(Lookup::HamQTH, "k");
    HamQTH::SessionKey = "k";
    class WinDrawer& drawer = WinDrawer::Shared();
    ASSERT_TRUE(app->WinDrawerIsOpen);
    const struct {
        const char* call;
        QString said;
        int damagedFetches;
        bool endless = false;
    } cases[] = {
        {"T2BAD", "No picture of T2BAD could be shown.", 1},
        {"T2FTP", "No picture of T2FTP could be shown.", 0},
        {"T2NON", "", 0},
        {"T2BIG", "No picture of T2BIG could be shown.", 0, true},
    };
    int damagedBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        HamQTH::GetStationData("T2PIC");
        ASSERT_TRUE(waitUntil([&] { return !drawer.ImageQrz->pixmap().isNull(); })) << "the first picture did not show";
        EXPECT_EQ(drawer.GroupBox3->title(), "T2PIC");
        EXPECT_TRUE(drawer.ImageQrz->isVisible());

        const qint64 readBefore = ProcessReadBytes();
        HamQTH::GetStationData(c.call);
        ASSERT_TRUE(waitUntil([&] { return drawer.ImageQrz->pixmap().isNull() && drawer.ImageQrz->text() == c.said; },
                              60000))
            << "the first station's picture still shows for the second";
        if (c.endless && readBefore >= 0) {
            // The picture's read-ahead (the socket's buffer, read only on the window's thread), the
            // look-up and the process's other reads; without that bound a late thread takes in
            // whatever the system's buffers hold at once.
            const qint64 read = ProcessReadBytes() - readBefore;
            EXPECT_LE(read, LookupResult::kPictureMaxBytes + 8 * HttpTransfer::kDefaultReadAheadBytes) << read << " bytes read";
            EXPECT_GT(fast.streamedBytes(), LookupResult::kPictureMaxBytes) << "the server sent past the limit";
        }
        EXPECT_EQ(drawer.ImageQrz->text(), c.said);
        EXPECT_EQ(drawer.GroupBox3->title(), "");
        EXPECT_TRUE(drawer.ImageQrz->isVisible());
        EXPECT_TRUE(WinDrawer().picture.isNull());
        int damaged = 0;
        for (const auto& r : tls.requests())
            damaged += r.path.startsWith(QLatin1String("/damaged/"));
        EXPECT_EQ(damaged - damagedBefore, c.damagedFetches);
        damagedBefore = damaged;
    }
    WinDrawer::CloseShared();
}

// ---- Replies ----------------------------------------------------------------------------------------

TEST(LookupReplies, DecodedLettersStayLettersAndEmptyFieldsStayEmpty) {
    EXPECT_EQ(LookupResult::Decode("J\xc3\xb6rg"), QString::fromUtf8("Jörg"));
    EXPECT_EQ(LookupResult::Decode("J\xf6rg"), QString::fromUtf8("Jörg"));
    EXPECT_EQ(LookupResult::MendAmpersands("A & B &amp; C &#38; &lt;"), "A + B &amp; C &#38; &lt;");
    const auto doc = LookupResult::Read(LookupResult::MendAmpersands(
        "<HamQTH xmlns=\"https://www.hamqth.com\"><search><callsign>t2ab</callsign><qsl_via></qsl_via>"
        "<nick/><qth>A &amp; B & C</qth><cq>14.7</cq></search></HamQTH>"));
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    const QRZInfo i = HamQTH::RecordOf(doc.sections.value(0));
    EXPECT_EQ(i.callsign, "T2AB");
    EXPECT_EQ(i.qslmgr, "");
    EXPECT_EQ(i.nick, "");
    EXPECT_EQ(i.QTH, "A & B + C");
    EXPECT_EQ(i.cqzone, 14);
}

TEST(LookupReplies, NoDocumentTypeIsAccepted) {
    const auto doc = LookupResult::Read(
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><s><e>&x;</e></s></r>");
    EXPECT_FALSE(doc.error.isEmpty());
    EXPECT_TRUE(doc.sections.isEmpty());
}

TEST(LookupReplies, QrzFieldsByTheirConversions) {
    const auto doc = LookupResult::Read(
        "<QRZDatabase xmlns=\"http://xmldata.qrz.com\"><Callsign><call>T2AB</call><GMTOffset>-3.5</GMTOffset>"
        "<DST>y</DST><grid>rh87</grid><born>0000</born><lat>-8.5</lat><u_views>1523</u_views></Callsign></QRZDatabase>");
    QString locref = "x";
    const QRZInfo i = QRZ::RecordOf(doc.sections.value(0), &locref);
    EXPECT_EQ(i.GMTOffset, -3);
    EXPECT_TRUE(i.DST);
    EXPECT_EQ(i.grid, "RH87");
    EXPECT_EQ(i.born, "");
    EXPECT_EQ(i.lat, -8.5);
    EXPECT_EQ(i.u_views, 1523);
    EXPECT_EQ(i.cqzone, 0);
    EXPECT_EQ(locref, "x");
}

// ---- Requests and sessions -----------------------------------------------------------------------------

TEST_F(Lookups2, RequestsCarryTheirKeysInOrderEachValueEncoded) {
    HamQTH::SessionKey = "k&1";
    HamQTH::GetStationData("  t2ab ");
    QRZ::SessionKey = "";
    QRZ::Password = "a&b;c#d";
    QRZ::GetSessionKey();
    ASSERT_TRUE(settle(2));
    QList<LocalHttpServer::Request> r;
    for (const char* path : {"/xml.php", "/xml/1.33/"})
        for (const auto& q : lookups())
            if (q.path == QLatin1String(path)) {
                r << q;
                break;
            }
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(rawQuery(r[0]), "id=k%261&callsign=T2AB&prg=Talvor_by_Nelbrand");
    EXPECT_EQ(HamQTH::LastCmd, tls.url("/xml.php") + "?id=#SK#&callsign=T2AB&prg=Talvor_by_Nelbrand");
    EXPECT_EQ(rawQuery(r[1]), "username=operator;password=a%26b%3Bc%23d;agent=Talvor%205.12.3%20by%20Nelbrand");
    EXPECT_EQ(FakeServices::lookupQuery(r[1]).value(1).second, "a&b;c#d");
    QRZ::GetStationData("t2ab");
    EXPECT_EQ(QRZ::LastCmd, tls.url("/xml/1.33/") + "?s=#SK#;callsign=T2AB;agent=Talvor%205.12.3%20by%20Nelbrand");
}

TEST_F(Lookups2, AnExpiredSessionLogsInOnceAndRepeatsTheLookUpOnce) {
    for (const Lookup service : {Lookup::HamQTH, Lookup::QRZ}) {
        tls.clearRequests();
        ResetLookupViews();
        Windows::Show("WinDrawer");
        xml.setSessionKey(service, "current");
        if (service == Lookup::HamQTH) {
            HamQTH::SessionKey = "stale";
            HamQTH::GetStationData("T2AB");
        } else {
            QRZ::SessionKey = "stale";
            QRZ::GetStationData("T2AB");
        }
        ASSERT_TRUE(waitUntil([&] { return WinDrawer().ListQrz.size() > 1; }));
        QTest::qWait(300);
        const auto r = lookups();
        ASSERT_EQ(r.size(), 3);
        const QString fresh = xml.sessionKey(service);
        if (service == Lookup::HamQTH) {
            EXPECT_EQ(FakeServices::lookupQuery(r[1]).value(0).first, "u");
            EXPECT_EQ(FakeServices::lookupQuery(r[2]).value(0), (QPair<QString, QString>{"id", fresh}));
            EXPECT_TRUE(HamQTH::LastCmd.contains("id=#SK#&"));
            EXPECT_EQ(HamQTH::SessionKey, fresh);
            EXPECT_FALSE(HamQTH::LastSessionError);
            EXPECT_TRUE(WinDrawer().HamQTHinfo);
            EXPECT_TRUE(WinDrawer().ListQrz.contains(QStringList{"Nick:", QString::fromUtf8("Jörg")}));
            EXPECT_TRUE(WinDrawer().ListQrz.contains(QStringList{"State:", "fl"}));
        } else {
            EXPECT_EQ(FakeServices::lookupQuery(r[1]).value(0).first, "username");
            EXPECT_EQ(FakeServices::lookupQuery(r[2]).value(0), (QPair<QString, QString>{"s", fresh}));
            EXPECT_TRUE(QRZ::LastCmd.contains("?s=#SK#;"));
            EXPECT_EQ(QRZ::Count, "124");
            EXPECT_EQ(WinDrawer().title, QRZResultTitle);
            EXPECT_TRUE(WinDrawer().ListQrz.contains(QStringList{"Name:", QString::fromUtf8("Jörg & Ann")}));
        }
    }
}

TEST_F(Lookups2, ARefusedLogInOrARefusedFreshKeyIsShownOnceWithNoLoop) {
    struct Case {
        Lookup service;
        bool wrongAccount;
        int requests;
        const char* message;
    };
    for (const Case c : {Case{Lookup::HamQTH, true, 2, "HamQTH.com XML Error: Wrong user name or password"},
                         Case{Lookup::QRZ, true, 2, "QRZ.com XML Error: Username/password incorrect"},
                         Case{Lookup::HamQTH, false, 3, "HamQTH.com XML Error: Session does not exist or expired"},
                         Case{Lookup::QRZ, false, 3, "QRZ.com XML Error: Session Timeout"}}) {
        tls.clearRequests();
        s.notifier.messages.clear();
        xml.setLookupAccount("operator", c.wrongAccount ? "other" : "secret");
        xml.setRefuseFreshKeys(!c.wrongAccount);
        if (c.service == Lookup::HamQTH)
            HamQTH::GetStationData("T2AB");
        else
            QRZ::GetStationData("T2AB");
        ASSERT_TRUE(waitUntil([&] { return !s.notifier.messages.isEmpty(); }));
        QTest::qWait(400);
        EXPECT_EQ(lookups().size(), c.requests) << c.message;
        EXPECT_EQ(s.notifier.messages, QStringList{c.message});
    }
}

// ---- Batches ----------------------------------------------------------------------------------------

TEST_F(Lookups2, FillRunOnARealLogWritesOnlySelectedMatchingRows) {
    openLog({{"T2AB"}, {"K1ABC"}, {"T2AB"}, {"DL1ABC"}});
    HamQTH::SessionKey = xml.sessionKey(Lookup::HamQTH);
    xml.setSessionKey(Lookup::HamQTH, "k");
    HamQTH::SessionKey = "k";
    select({1, 2, 3});
    online->menu_QSOFillLog_Action();
    EXPECT_EQ(HamQTH::CallsToQuery, (QStringList{"T2AB", "K1ABC"}));
    ASSERT_TRUE(waitUntil([&] { return HamQTH::CallsToQuery.isEmpty(); }));
    QTest::qWait(200);
    EXPECT_EQ(lookups().size(), 2);
    WinHamQTH* win = WinHamQTH::Open();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->rowCount(), 2);
    EXPECT_EQ(win->cell(0, 2), "Funafuti ");
    EXPECT_EQ(win->cell(0, 5), "FL");
    EXPECT_EQ(win->cell(0, 6), "DADE");
    EXPECT_FALSE(win->PushSave->isEnabled());
    // Only the first result, and log rows 1, 3 (T2AB) and 4 (DL1ABC, matching nothing) selected.
    win->ListData->selectRow(0);
    EXPECT_TRUE(win->PushSave->isEnabled());
    select({1, 3, 4});
    // All four already went to Club Log: the writes must not queue them as modified.
    for (const char* id : {"1", "2", "3", "4"})
        ASSERT_TRUE(DBModul::UpdateFieldInAux("clublog", id, "X"));
    win->PushSave_Action();
    EXPECT_EQ(letters("name"), QString::fromUtf8("Jörg,,Jörg,"));
    EXPECT_EQ(letters("locator"), "RH87AR,,RH87AR,");
    EXPECT_EQ(letters("county"), "FL,DADE,,FL,DADE,");
    EXPECT_EQ(letters("cq"), "31,0,31,0");
    EXPECT_EQ(logList()->selectedRows().size(), 1);
    EXPECT_EQ(logList()->cell(logList()->selectedRows().value(0), 3), "DL1ABC");
    const auto queued = DBModul::QueryOnce("select count(*) from aux where clublog = 'X'");
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->integer(0, 0), 4);
}

TEST_F(Lookups2, ASingleLookUpDuringABatchGoesToTheViewsAndTheBatchAsksAgain) {
    Windows::Show("WinHTML");
    xml.setSessionKey(Lookup::HamQTH, "k");
    HamQTH::SessionKey = "k";
    xml.answerNext("/xml.php", {[] {
                       LocalHttpServer::Reply r = LocalHttpServer::Reply::text(200, "");
                       r.delayMs = 1500;
                       return r;
                   }()});
    HamQTH::CallsToQuery = {"T2AB"};
    HamQTH::GetStationData("T2AB");
    ASSERT_TRUE(tls.waitForRequests(1));
    HamQTH::GetStationData("K1ABC");
    ASSERT_TRUE(waitUntil([&] { return HamQTH::CallsToQuery.isEmpty(); }));
    EXPECT_TRUE(WinHTML().ListQrz.contains(QStringList{"Callsign:", "K1ABC"}));
    ASSERT_NE(WinHamQTH::Open(), nullptr);
    EXPECT_EQ(WinHamQTH::Open()->cell(0, 0), "T2AB");
}

TEST_F(Lookups2, AFailedBatchRequestEndsTheBatch) {
    xml.answer("/xml.php", LocalHttpServer::Reply::text(500, "down"));
    HamQTH::CallsToQuery = {"T2AB", "K1ABC"};
    HamQTH::GetStationData("T2AB");
    ASSERT_TRUE(waitUntil([&] { return HamQTH::CallsToQuery.isEmpty(); }));
    EXPECT_EQ(lookups().size(), 1);
}

// ---- Credentials ------------------------------------------------------------------------------------

QStringList& logLines() {
    static QStringList lines;
    return lines;
}

TEST_F(Lookups2, SecretsLiveInTheCredentialStoreOnly) {
    if (KeyringInHand::Read("talvor-probe").status == CredentialStore::Status::Failed)
        GTEST_SKIP() << "no credential store on this session bus";
    writePrefs([](plistDict& d) {
        d.SetString("QRZUser", "operator");
        d.SetString("QRZPassword", QString::fromLatin1(QByteArray("older-pw").toBase64()));
        d.SetString("QTHSessionKey", "older-key");
    });
    for (const QString& name : lookupSecretNames())
        KeyringInHand::Remove(name);
    logLines().clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logLines() << m; });
    QLoggingCategory::setFilterRules("*.debug=true");
    // As the main window reads them: in the handler of the keyring's answers.
    ASSERT_TRUE(lookupsStartedInHand()) << "the keyring's answers";
    EXPECT_EQ(QRZ::Password, "older-pw");
    EXPECT_EQ(HamQTH::SessionKey, "older-key");
    xml.setSessionKey(Lookup::QRZ, "");
    QRZ::SessionKey = "stale";
    QRZ::Password = "secret";
    QRZ::GetStationData("T2AB");
    ASSERT_TRUE(waitUntil([&] { return QRZ::SessionKey.startsWith("qrzkey"); }));
    QTest::qWait(300);
    QRZ::QRZDeInit();
    HamQTH::QTHDeInit();
    // The keys are handed over without waiting; the older copies leave the file once stored.
    ASSERT_TRUE(waitUntil([] { return CredentialStore::writesOut() == 0; })) << "the keyring's answers to the writes";
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
    EXPECT_EQ(KeyringInHand::Read(LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword)).text, "older-pw");
    EXPECT_EQ(KeyringInHand::Read(LookupSecrets::ItemName(LookupSecrets::Item::QRZSessionKey)).text, QRZ::SessionKey);
    QFile f(Paths::preferencesFile("TalvorOwn.plist"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray settings = f.readAll();
    for (const QByteArray& secret : {QByteArray("older-pw"), QByteArray("older-pw").toBase64(), QByteArray("older-key"),
                                    QByteArray("secret"), QRZ::SessionKey.toUtf8()}) {
        EXPECT_FALSE(settings.contains(secret)) << secret.constData();
        for (const QString& line : logLines())
            EXPECT_FALSE(line.contains(QString::fromUtf8(secret))) << line.toStdString();
    }
    // A quit without a session leaves no empty item behind (and asks the keyring nothing to write).
    HamQTH::SessionKey.clear();
    HamQTH::QTHDeInit();
    ASSERT_TRUE(waitUntil([] { return CredentialStore::writesOut() == 0; })) << "the keyring's answer to the removal";
    EXPECT_EQ(KeyringInHand::Read(LookupSecrets::ItemName(LookupSecrets::Item::HamQTHSessionKey)).status,
              CredentialStore::Status::NotFound);
}

} // namespace

namespace {

// A log-in to a look-up service named by a plain http address of another host is refused before a
// byte goes out: every request of the program passes a proxy here, which sees none.
TEST_F(Lookups2, APlainHttpAddressOfAnotherHostGetsNoLogIn) {
    LocalHttpServer proxy;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
    struct Case {
        const char* key;
        Lookup service;
        const char* message;
    };
    for (const Case c : {Case{"QRZXMLURL", Lookup::QRZ, "QRZ.com XML Error: "}, Case{"HamQTHURL", Lookup::HamQTH, "HamQTH.com: "}}) {
        SCOPED_TRACE(c.key);
        s.notifier.messages.clear();
        writePrefs([&](plistDict& d) { d.SetString(c.key, "http://xmldata.example.com"); });
        if (c.service == Lookup::QRZ) {
            QRZ::SessionKey.clear();
            QRZ::GetStationData("T2AB");
        } else {
            HamQTH::SessionKey.clear();
            HamQTH::GetStationData("T2AB");
        }
        ASSERT_TRUE(waitUntil([&] { return !s.notifier.messages.isEmpty(); }));
        QTest::qWait(200);
        EXPECT_EQ(s.notifier.messages,
                  QStringList{QLatin1String(c.message) +
                              "a password is never sent over plain http to xmldata.example.com; use an https "
                              "address in the setting \"" + QLatin1String(c.key) + "\""});
        EXPECT_TRUE(proxy.requests().isEmpty());
        EXPECT_TRUE(tls.requests().isEmpty());
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

} // namespace
