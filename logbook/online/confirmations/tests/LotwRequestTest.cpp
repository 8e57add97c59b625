// The LoTW report request against the fake service over TLS.
#include "logbook/online/confirmations/LotwRequest.h"
#include "testing/FakeServices.h"
#include "testing/LocalHttpServer.h"
#include "testing/TestCa.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

namespace {

using namespace Lotw;

struct Events {
    explicit Events(ReportClient& c) {
        QObject::connect(&c, &ReportClient::page, [this](const QByteArray& t, int g) {
            pages << QString::fromUtf8(t), generations << g;
        });
        QObject::connect(&c, &ReportClient::failed, [this](int code) { errors << code; });
    }
    bool waitFor(int n, int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (pages.size() + errors.size() < n && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pages.size() + errors.size() >= n;
    }
    QStringList pages;
    QList<int> generations, errors;
};

class LotwRequestTest : public ::testing::Test {
protected:
    LocalHttpServer server{LocalHttpServer::Scheme::Https};
    FakeServices services{server};
    QString endpoint() const {
        return server.url("/lotwuser/lotwreport.adi").replace("http://", "https://");
    }
};

TEST_F(LotwRequestTest, RequestLinesAtTheService) {
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    TestCa::TrustedByDefault trust;
    services.setLotwAccount("DL1AB", "a b&c=d+e%f", "<PROGRAMID:4>LoTW<eoh><APP_LoTW_EOF>");
    ReportClient client;
    Events e(client);
    struct Case {
        RequestOptions o;
        QString query;
    } cases[] = {
        {{endpoint(), "DL1AB", "a b&c=d+e%f", "", false, false, ""},
         "login=DL1AB&password=a%20b%26c%3Dd%2Be%25f&qso_query=1&qso_qsl=yes"},
        {{endpoint(), "DL1AB", "a b&c=d+e%f", "2014-03-01 10:00:01", false, false, ""},
         "login=DL1AB&password=a%20b%26c%3Dd%2Be%25f&qso_query=1&qso_qsl=yes&qso_qslsince=2014-03-01%2010:00:01"},
        {{endpoint(), "DL1AB", "a b&c=d+e%f", "", true, true, "DL1AB/P"},
         "login=DL1AB&password=a%20b%26c%3Dd%2Be%25f&qso_query=1&qso_qsl=yes&qso_qsldetail=yes&qso_owncall=DL1AB%2FP"},
    };
    int n = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(ReportUrl(c.o).query(QUrl::FullyEncoded), c.query);
        ASSERT_TRUE(client.request(c.o, 7));
        EXPECT_FALSE(client.request(c.o, 8)) << "one request at a time";
        ASSERT_TRUE(e.waitFor(++n));
        ASSERT_EQ(e.pages.size(), n) << (e.errors.isEmpty() ? -1 : e.errors[0]);
        EXPECT_TRUE(e.pages.last().startsWith("<PROGRAMID:4>LoTW"));
        EXPECT_EQ(server.requests().last().query.query(QUrl::FullyEncoded), c.query);
    }
    EXPECT_EQ(e.generations, QList<int>({7, 7, 7}));
}

TEST_F(LotwRequestTest, WrongLoginGetsTheServicePage) {
    TestCa::TrustedByDefault trust;
    services.setLotwAccount("DL1AB", "secret", "");
    ReportClient client;
    Events e(client);
    client.request({endpoint(), "DL1AB", "wrong"}, 1);
    ASSERT_TRUE(e.waitFor(1));
    ASSERT_EQ(e.pages.size(), 1);
    EXPECT_TRUE(e.pages[0].contains("Username/password incorrect"));
}

TEST_F(LotwRequestTest, UntrustedCertificateSendsNothing) {
    services.setLotwAccount("DL1AB", "secret", "x");
    ReportClient client;
    Events e(client);
    client.request({endpoint(), "DL1AB", "secret"}, 1);
    ASSERT_TRUE(e.waitFor(1));
    EXPECT_EQ(e.errors.size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LotwRequestTest, AStallTimesOut) {
    TestCa::TrustedByDefault trust;
    LocalHttpServer::Reply slow = LocalHttpServer::Reply::text(200, "late");
    slow.delayMs = 3000;
    services.answer("/lotwuser/", slow);
    ReportClient client;
    client.socket().TimeoutMs = 300;
    Events e(client);
    client.request({endpoint(), "DL1AB", "secret"}, 1);
    ASSERT_TRUE(e.waitFor(1));
    EXPECT_EQ(e.errors, QList<int>({HttpSocket::kTimeout}));
}

// An error page is no report, however whole a report it holds: nothing of it is imported.
TEST_F(LotwRequestTest, AnErrorStatusIsNoReport) {
    TestCa::TrustedByDefault trust;
    services.answer("/lotwuser/", LocalHttpServer::Reply::text(500, "<PROGRAMID:4>LoTW<eoh><APP_LoTW_EOF>"));
    ReportClient client;
    Events e(client);
    client.request({endpoint(), "DL1AB", "secret"}, 1);
    ASSERT_TRUE(e.waitFor(1));
    EXPECT_TRUE(e.pages.isEmpty());
    EXPECT_EQ(e.errors, QList<int>({HttpSocket::kErrorStatus}));
    EXPECT_EQ(client.socket().errorText(), QStringLiteral("the server answered 500 Internal Server Error"));
}

QStringList& captured() {
    static QStringList lines;
    return lines;
}

TEST_F(LotwRequestTest, ThePasswordIsInNoLogLine) {
    TestCa::TrustedByDefault trust;
    const QString password = QStringLiteral("Zq7secretPW");
    services.setLotwAccount("DL1AB", password, "<PROGRAMID:4>LoTW<eoh><APP_LoTW_EOF>");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    captured().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { captured() << m; });
    ReportClient client;
    Events e(client);
    client.request({endpoint(), "DL1AB", password}, 1);
    ASSERT_TRUE(e.waitFor(1));
    // A refused connection writes Qt's error text, which holds the whole address.
    ReportClient refused;
    Events e2(refused);
    refused.request({"https://127.0.0.1:1/lotwuser/lotwreport.adi", "DL1AB", password}, 1);
    ASSERT_TRUE(e2.waitFor(1));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(captured().isEmpty());
    for (const QString& line : captured())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
}

} // namespace
