#include "common/platform/HttpSocket.h"

#include "testing/LocalHttpServer.h"
#include "testing/TempXdg.h"
#include "testing/TestCa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;

// What a socket reported, in order.
struct Events {
    QList<HttpSocket::Reply> pages, downloads;
    QList<int> errors;
    QList<QVariant> errorContexts;
    int connects = 0;
    QList<QPair<qint64, qint64>> progress;
    explicit Events(HttpSocket& s) {
        QObject::connect(&s, &HttpSocket::pageReceived, [this](const HttpSocket::Reply& r) { pages << r; });
        QObject::connect(&s, &HttpSocket::downloadComplete,
                         [this](const HttpSocket::Reply& r) { downloads << r; });
        QObject::connect(&s, &HttpSocket::error, [this](int code, const HttpSocket::Request& r) {
            errors << code;
            errorContexts << r.context;
        });
        QObject::connect(&s, &HttpSocket::connected, [this] { ++connects; });
        QObject::connect(&s, &HttpSocket::sendProgress, [this](qint64 sent, qint64 left) {
            progress.append({sent, left});
        });
    }
    int count() const { return int(pages.size() + downloads.size() + errors.size()); }
    bool waitFor(int n, int ms = 10000) {
        return QTest::qWaitFor([&] { return count() >= n; }, ms);
    }
};

TEST(HttpSocket, AnAnswerOfAnyStatusComesWithItsRequestAndContext) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    for (const int status : {200, 302, 403, 404, 500}) {
        server.route("GET", "/page", Reply::text(status, "body " + QByteArray::number(status)));
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        socket.get(QUrl(server.url("/page?key=secret")), QVariant(status * 10));
        ASSERT_TRUE(e.waitFor(1)) << status;
        ASSERT_EQ(e.pages.size(), 1) << status;
        EXPECT_EQ(e.pages[0].status, status);
        EXPECT_EQ(e.pages[0].body, "body " + QByteArray::number(status));
        EXPECT_EQ(e.pages[0].request.context.toInt(), status * 10);
        EXPECT_EQ(e.pages[0].url(), server.url("/page?key=secret"));
    }
}

TEST(HttpSocket, AFormIsPercentEncodedPlusSignsToo) {
    LocalHttpServer server;
    server.route("POST", "/form", Reply::text(200, "ok"));
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.postForm(QUrl(server.url("/form")), {{"password", "a+b&c=d é"}, {"call", "DL1ABC/P"}});
    ASSERT_TRUE(e.waitFor(1));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].body, "password=a%2Bb%26c%3Dd%20%C3%A9&call=DL1ABC%2FP");
    EXPECT_EQ(server.requests()[0].header("content-type"), "application/x-www-form-urlencoded");
}

TEST(HttpSocket, ANewRequestAbandonsTheOutstandingOneSilently) {
    LocalHttpServer server;
    Reply slow = Reply::text(200, "first");
    slow.delayMs = 400;
    server.route("GET", "/first", slow);
    server.route("GET", "/second", Reply::text(200, "second"));
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.get(QUrl(server.url("/first")), 1);
    ASSERT_TRUE(server.waitForRequests(1));
    socket.get(QUrl(server.url("/second")), 2);
    ASSERT_TRUE(e.waitFor(1));
    QTest::qWait(600);
    ASSERT_EQ(e.count(), 1);
    ASSERT_EQ(e.pages.size(), 1);
    EXPECT_EQ(e.pages[0].body, "second");
    EXPECT_EQ(e.pages[0].request.context.toInt(), 2);
}

// No answer: refused, silent past the time-out, closed, malformed, a certificate not trusted.
TEST(HttpSocket, FailuresAndTimeOutsAreErrorsWithTheirCode) {
    LocalHttpServer server;
    Reply silent = Reply::text(200, "late");
    silent.delayMs = 3000;
    server.route("GET", "/silent", silent);
    Reply closed;
    closed.closeWithoutReply = true;
    server.route("GET", "/closed", closed);
    Reply garbage;
    garbage.raw = "this is not HTTP at all\r\n\r\n";
    server.route("GET", "/garbage", garbage);
    quint16 unused = 0;
    {
        LocalHttpServer gone;
        unused = gone.port();
    }
    LocalHttpServer tls(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
    tls.route("GET", "/x", Reply::text(200, "secret page"));

    const struct {
        QString url;
        int code;
    } cases[] = {
        {server.url("/silent"), HttpSocket::kTimeout},
        {QStringLiteral("http://127.0.0.1:%1/").arg(unused), QNetworkReply::ConnectionRefusedError},
        {server.url("/closed"), QNetworkReply::RemoteHostClosedError},
        {server.url("/garbage"), -1}, // any code: the answer is not HTTP
        {tls.url("/x").replace("http://", "https://"), QNetworkReply::SslHandshakeFailedError},
    };
    for (const auto& c : cases) {
        HttpSocket socket(QStringLiteral("HTTPtest"));
        socket.TimeoutMs = 300;
        Events e(socket);
        QElapsedTimer t;
        t.start();
        socket.get(QUrl(c.url), QStringLiteral("ctx"));
        ASSERT_TRUE(e.waitFor(1, 5000)) << c.url.toStdString();
        ASSERT_EQ(e.errors.size(), 1) << c.url.toStdString();
        if (c.code >= 0) {
            EXPECT_EQ(e.errors[0], c.code) << c.url.toStdString();
        }
        EXPECT_EQ(e.errorContexts[0].toString(), "ctx");
        if (c.code == HttpSocket::kTimeout) {
            EXPECT_LT(t.elapsed(), 2000);
        }
        QTest::qWait(50);
        EXPECT_EQ(e.count(), 1) << "one event per request";
    }
}

TEST(HttpSocket, TlsWithTheTrustedTestAuthority) {
    LocalHttpServer tls(LocalHttpServer::Scheme::Https);
    tls.route("GET", "/x", Reply::text(200, "page"));
    TestCa::TrustedByDefault trust;
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.get(QUrl(tls.url("/x").replace("http://", "https://")));
    ASSERT_TRUE(e.waitFor(1));
    ASSERT_EQ(e.pages.size(), 1);
    EXPECT_EQ(e.pages[0].body, "page");
}

TEST(HttpSocket, ADownloadReplacesItsFileOnlyWhenWholeAndGood) {
    TempXdg xdg;
    LocalHttpServer server;
    server.route("GET", "/list", Reply::text(200, "DL1ABC\nK1A\n"));
    server.route("GET", "/missing", Reply::text(404, "error page"));
    Reply cut;
    cut.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nDL1";
    server.route("GET", "/cut", cut);
    const QString file = xdg.path("list.txt");
    const auto content = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.download(QUrl(server.url("/list")), file);
    ASSERT_TRUE(e.waitFor(1));
    ASSERT_EQ(e.downloads.size(), 1);
    EXPECT_EQ(e.downloads[0].file, file);
    EXPECT_EQ(content(), "DL1ABC\nK1A\n");

    socket.download(QUrl(server.url("/missing")), file);
    ASSERT_TRUE(e.waitFor(2));
    ASSERT_EQ(e.downloads.size(), 2);
    EXPECT_EQ(e.downloads[1].status, 404);
    EXPECT_TRUE(e.downloads[1].file.isEmpty());
    EXPECT_EQ(content(), "DL1ABC\nK1A\n") << "an error page never replaces the file";

    socket.download(QUrl(server.url("/cut")), file);
    ASSERT_TRUE(e.waitFor(3));
    EXPECT_EQ(e.errors.size(), 1);
    EXPECT_EQ(content(), "DL1ABC\nK1A\n") << "half a file never replaces it";
}

TEST(HttpSocket, APostReportsItsConnectionAndProgress) {
    LocalHttpServer server;
    server.route("POST", "/up", Reply::text(200, "done"));
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    HttpSocket::Request r;
    r.method = "POST";
    r.url = QUrl(server.url("/up"));
    r.body = QByteArray(20000, 'x');
    r.contentType = "application/octet-stream";
    r.headers = {{"Origin", "file://"}};
    socket.send(r);
    ASSERT_TRUE(e.waitFor(1));
    EXPECT_EQ(e.connects, 1);
    ASSERT_FALSE(e.progress.isEmpty());
    EXPECT_EQ(e.progress.last(), (QPair<qint64, qint64>(20000, 0)));
    EXPECT_EQ(server.requests()[0].header("origin"), "file://");
}

} // namespace
