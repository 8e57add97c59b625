#include "testing/LocalHttpServer.h"
#include "testing/TestCa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Result {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    qint64 msecs = 0;
};

// One request through QNetworkAccessManager, as the programs make them.
Result fetch(const QString& url, const QByteArray& method = "GET", const QByteArray& body = {},
             const QSslConfiguration* tls = nullptr, int timeoutMs = 10000) {
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("X-Test", "yes");
    request.setTransferTimeout(timeoutMs);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    if (tls) request.setSslConfiguration(*tls);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
    Result r;
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs + 5000)) {
        ADD_FAILURE() << "no reply from " << url.toStdString();
        return r;
    }
    r.error = reply->error();
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    r.msecs = timer.elapsed();
    return r;
}

} // namespace

TEST(LocalHttpServer, RoutesByMethodAndPathAndLogsEveryRequest) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    EXPECT_TRUE(server.url("/x").startsWith("http://127.0.0.1:"));
    server.route("GET", "/lotw/lotw1.txt", LocalHttpServer::Reply::text(200, "DL1ABC\nK1ABC\n"));
    server.route("POST", "/lotw/lotw1.txt", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Reply::text(
            201, "got " + r.form().queryItemValue("call", QUrl::FullyDecoded).toUtf8());
    });
    server.route("", "/any", LocalHttpServer::Reply::text(200, "any method"));

    const Result get = fetch(server.url("/lotw/lotw1.txt?since=2024-01-01&kind=a%20b"));
    EXPECT_EQ(get.error, QNetworkReply::NoError);
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, "DL1ABC\nK1ABC\n");
    EXPECT_EQ(get.contentType, "text/plain");

    const Result post = fetch(server.url("/lotw/lotw1.txt"), "POST", "call=EA8%2FDL1ABC&x=1");
    EXPECT_EQ(post.status, 201);
    EXPECT_EQ(post.body, "got EA8/DL1ABC");

    EXPECT_EQ(fetch(server.url("/any"), "DELETE").body, "any method");
    server.route("GET", "/two words/a b", LocalHttpServer::Reply::text(200, "decoded path"));
    EXPECT_EQ(fetch(server.url("/two%20words/a%20b")).body, "decoded path");
    const Result missing = fetch(server.url("/nothing"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error, QNetworkReply::ContentNotFoundError);

    ASSERT_EQ(server.requests().size(), 5);
    const auto& first = server.requests()[0];
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/lotw/lotw1.txt");
    EXPECT_EQ(first.query.queryItemValue("since"), "2024-01-01");
    EXPECT_EQ(first.query.queryItemValue("kind", QUrl::FullyDecoded), "a b");
    EXPECT_EQ(first.header("x-test"), "yes");
    EXPECT_EQ(first.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    const auto& second = server.requests()[1];
    EXPECT_EQ(second.method, "POST");
    EXPECT_EQ(second.body, "call=EA8%2FDL1ABC&x=1");
    EXPECT_EQ(second.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(server.requests()[2].method, "DELETE");
    EXPECT_EQ(server.requests()[3].path, "/two words/a b");
}

TEST(LocalHttpServer, ErrorStatusesChunkedBodiesDelaysAndDroppedConnections) {
    LocalHttpServer server;
    server.route("GET", "/error", LocalHttpServer::Reply::text(503, "busy"));
    LocalHttpServer::Reply chunked = LocalHttpServer::Reply::text(200, QByteArray(1000, 'x') + "end");
    chunked.chunked = true;
    chunked.chunkSize = 7;
    server.route("GET", "/chunked", chunked);
    LocalHttpServer::Reply slow = LocalHttpServer::Reply::text(200, "late");
    slow.delayMs = 400;
    server.route("GET", "/slow", slow);
    LocalHttpServer::Reply drop;
    drop.closeWithoutReply = true;
    server.route("GET", "/drop", drop);
    LocalHttpServer::Reply headers = LocalHttpServer::Reply::text(302, {});
    headers.headers = {{"Location", "/elsewhere"}, {"X-Count", "3"}};
    server.route("GET", "/moved", headers);

    const Result error = fetch(server.url("/error"));
    EXPECT_EQ(error.status, 503);
    EXPECT_EQ(error.body, "busy");
    EXPECT_NE(error.error, QNetworkReply::NoError);

    EXPECT_EQ(fetch(server.url("/chunked")).body, QByteArray(1000, 'x') + "end");

    const Result late = fetch(server.url("/slow"));
    EXPECT_EQ(late.body, "late");
    EXPECT_GE(late.msecs, 400);
    // A client that gives up sooner sees its timeout, and the server still logged the request.
    const Result gaveUp = fetch(server.url("/slow"), "GET", {}, nullptr, 100);
    EXPECT_EQ(gaveUp.error, QNetworkReply::OperationCanceledError);

    EXPECT_EQ(fetch(server.url("/drop")).error, QNetworkReply::RemoteHostClosedError);

    QNetworkAccessManager nam;
    nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> moved(nam.get(QNetworkRequest(QUrl(server.url("/moved")))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved->isFinished(); }, 5000));
    EXPECT_EQ(moved->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    EXPECT_EQ(moved->rawHeader("Location"), "/elsewhere");
    EXPECT_EQ(moved->rawHeader("X-Count"), "3");
    // QNetworkAccessManager sends a request once more when the first connection closes unanswered.
    QStringList paths;
    for (const auto& r : server.requests())
        paths << r.path;
    paths.removeDuplicates();
    EXPECT_EQ(paths, (QStringList{"/error", "/chunked", "/slow", "/drop", "/moved"}));
}

TEST(LocalHttpServer, KeepAliveConnectionAnswersRequestsInOrder) {
    LocalHttpServer server;
    LocalHttpServer::Reply slow = LocalHttpServer::Reply::text(200, "first");
    slow.delayMs = 200;
    server.route("GET", "/1", slow);
    server.route("GET", "//2", LocalHttpServer::Reply::text(200, "second")); // a path, not a host
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("GET /1 HTTP/1.1\r\nHost: x\r\n\r\nGET //2 HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            got += client.readAll();
            return got.contains("second");
        },
        5000));
    EXPECT_LT(got.indexOf("first"), got.indexOf("second"));
    EXPECT_EQ(got.count("HTTP/1.1 200 OK"), 2);
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
}

// What clients other than QNetworkAccessManager send: HTTP/1.0, a chunked body, a body announced
// with "Expect: 100-continue", and a broken chunked body.
TEST(LocalHttpServer, RawClientsOfOtherKinds) {
    LocalHttpServer server;
    server.route("POST", "/upload", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Reply::text(200, "len " + QByteArray::number(r.body.size()) + " " +
                                                     r.body.left(5));
    });
    const auto exchange = [&](const QByteArray& request, const QByteArray& until, bool expectClosed,
                              const QByteArray& afterFirstReply = {}) {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.port());
        EXPECT_TRUE(client.waitForConnected(5000));
        client.write(request);
        QByteArray got;
        bool sentRest = afterFirstReply.isEmpty();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                got += client.readAll();
                if (!sentRest && got.contains("\r\n\r\n")) {
                    client.write(afterFirstReply);
                    sentRest = true;
                }
                return got.contains(until) &&
                       (!expectClosed || client.state() == QAbstractSocket::UnconnectedState);
            },
            5000))
            << got.toStdString();
        return got;
    };

    const QByteArray old =
        exchange("POST /upload HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", "len 3 abc", true);
    EXPECT_TRUE(old.startsWith("HTTP/1.1 200 OK\r\n"));

    exchange(
        "POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n4;x=1\r\ndefg\r\n0\r\n\r\n",
        "len 7 abcde", false);

    const QByteArray asked =
        exchange("POST /upload HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n", "len 4 wxyz",
                 false, "wxyz");
    EXPECT_TRUE(asked.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK"));

    const QByteArray broken = exchange(
        "POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n", "bad chunked", true);
    EXPECT_TRUE(broken.startsWith("HTTP/1.1 400 Bad Request"));
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[1].body, "abcdefg");
}

TEST(LocalHttpServer, TlsIsTrustedThroughTheTestCaAndRefusedWithoutIt) {
    LocalHttpServer server(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    EXPECT_TRUE(server.url("/").startsWith("https://127.0.0.1:"));
    server.route("GET", "/secure", LocalHttpServer::Reply::text(200, "secret page"));
    server.route("POST", "/secure", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Reply::text(200, "posted " + r.body);
    });

    const QSslConfiguration trusted = server.clientConfiguration();
    const Result get = fetch(server.url("/secure"), "GET", {}, &trusted);
    EXPECT_EQ(get.error, QNetworkReply::NoError);
    EXPECT_EQ(get.body, "secret page");
    EXPECT_EQ(fetch(server.url("/secure"), "POST", "a=1", &trusted).body, "posted a=1");
    // The name in the certificate is also "localhost".
    EXPECT_EQ(
        fetch(QString(server.url("/secure")).replace("127.0.0.1", "localhost"), "GET", {}, &trusted).body,
        "secret page");

    // A client that does not know the CA fails the handshake, and no request reaches the server.
    const qsizetype before = server.requests().size();
    const Result untrusted = fetch(server.url("/secure"));
    EXPECT_EQ(untrusted.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(untrusted.body.isEmpty());
    EXPECT_EQ(server.requests().size(), before);

    // Trusted by default while the guard lives: code that builds its own requests gets through.
    {
        TestCa::TrustedByDefault trust;
        EXPECT_EQ(fetch(server.url("/secure")).body, "secret page");
    }
    EXPECT_EQ(fetch(server.url("/secure")).error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(QFile::exists(TestCa::shared().caCertificatePath()));
}
