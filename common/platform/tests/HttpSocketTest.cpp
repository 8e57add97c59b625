/*
 * Drives HttpSocket against servers run by the test itself and checks what comes back through its
 * signals: answers, downloads, errors, connections and progress. Nearly all the tests follow one
 * path: give a server its routes, build a socket, attach an Events recorder, start one request,
 * then let the event loop run until the recorder holds the expected number of outcomes. The
 * recorder must be attached before the request starts, or an early signal would be lost. Limits
 * such as the time-out and the largest size are set on the socket before its request. Trust in the
 * test authority and the application's proxy are put in place through objects that last for a
 * scope.
 */
#include "common/platform/HttpSocket.h"

#include "testing/LocalHttpServer.h"
#include "testing/LocalHttpServerThread.h"
#include "testing/ProcessReads.h"
#include "testing/RefusingPort.h"
#include "testing/TempXdg.h"
#include "testing/TestCa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Reply = LocalHttpServer::Reply;

// What a socket reported, in order.
struct Events {
    // A download answered with an error status also lands in downloads, with an empty file name,
    // so an entry there does not by itself mean that a file was written.
    QList<HttpSocket::Reply> pages, downloads;
    QList<int> errors;
    // Filled together with errors, so the same index in both lists belongs to the same failed
    // request.
    QList<QVariant> errorContexts;
    int connects = 0;
    // Pairs of bytes sent and bytes still left, in the order reported.
    QList<QPair<qint64, qint64>> progress;
    // The lambdas hold this object's address, so an Events must stay where it was built for as
    // long as the socket can emit; a copy would record nothing.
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
    // Counts only what ends a request. Connections and progress are left out, since they come
    // while a request is still under way and would end a wait too early.
    int count() const { return int(pages.size() + downloads.size() + errors.size()); }
    // Runs the event loop until n outcomes have come since this object was built, not since the
    // last call: a second request on the same socket waits for 2, a third for 3. More than n also
    // satisfies it, so a test that needs an exact number checks the lists afterwards. False means
    // the time ran out.
    bool waitFor(int n, int ms = 10000) {
        return QTest::qWaitFor([&] { return count() >= n; }, ms);
    }
};

TEST(HttpSocket, AnAnswerOfAnyStatusComesWithItsRequestAndContext) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    // An error status is still an answer: 404 and 500 must arrive as pages, not through the error
    // signal, and the 302 is handed over as it is.
    for (const int status : {200, 302, 403, 404, 500}) {
        server.route("GET", "/page", Reply::text(status, "body " + QByteArray::number(status)));
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        // The context is made from the status, 4040 for 404 for example, so an answer paired with
        // the wrong request would show. The route is given without the query, while the reply's
        // address must still carry it.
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
    // The value holds the characters that have a meaning in a form. Left bare, "&" would start a
    // new field and "+" would be read back as a space, so they must become %26 and %2B; the space
    // becomes %20, and "é" its two UTF-8 bytes, %C3%A9.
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
    // Makes sure the first request has reached the server before the second is started; otherwise
    // the test might only replace a request that was never sent.
    ASSERT_TRUE(server.waitForRequests(1));
    socket.get(QUrl(server.url("/second")), 2);
    ASSERT_TRUE(e.waitFor(1));
    // The first answer is held back for 400 ms, so 600 ms more is long enough for it to turn up if
    // it had not been abandoned. The count must still be 1 afterwards, with no error for the
    // dropped request either.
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
    // Ten times the 300 ms this row's socket waits, so the time-out comes well before the answer.
    silent.delayMs = 3000;
    server.route("GET", "/silent", silent);
    Reply closed;
    closed.closeWithoutReply = true;
    server.route("GET", "/closed", closed);
    Reply garbage;
    garbage.raw = "this is not HTTP at all\r\n\r\n";
    server.route("GET", "/garbage", garbage);
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    // This test does not install the test authority, so the client has no reason to trust this
    // server's certificate and the handshake has to fail.
    LocalHttpServer tls(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
    tls.route("GET", "/x", Reply::text(200, "secret page"));

    // Only the silent server's row times out: every other row's own failure comes however long a
    // busy machine takes to get there (a handshake cut by a short time-out would be a time-out).
    constexpr int kShort = 300, kLong = 60000;
    // One row per way of failing. A negative code means that some error must come but its number
    // is not checked.
    const struct {
        QString url;
        int code;
        int timeoutMs;
    } cases[] = {
        {server.url("/silent"), HttpSocket::kTimeout, kShort},
        {QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port()), QNetworkReply::ConnectionRefusedError, kLong},
        {server.url("/closed"), QNetworkReply::RemoteHostClosedError, kLong},
        {server.url("/garbage"), -1, kLong}, // any code: the answer is not HTTP
        {tls.url("/x").replace("http://", "https://"), QNetworkReply::SslHandshakeFailedError, kLong},
    };
    for (const auto& c : cases) {
        HttpSocket socket(QStringLiteral("HTTPtest"));
        socket.TimeoutMs = c.timeoutMs;
        Events e(socket);
        socket.get(QUrl(c.url), QStringLiteral("ctx"));
        // The silent server answers after 3 s: a time-out error (and no page) shows the socket gave
        // up while the server still held its answer back; the wait only ends the test.
        ASSERT_TRUE(e.waitFor(1, 60000)) << "no answer nor error within 60 s from " << c.url.toStdString();
        ASSERT_EQ(e.errors.size(), 1) << c.url.toStdString();
        if (c.code >= 0) {
            EXPECT_EQ(e.errors[0], c.code) << c.url.toStdString();
        }
        // A failed request gives its context back just as an answered one does, so a caller can
        // tell which request went wrong.
        EXPECT_EQ(e.errorContexts[0].toString(), "ctx");
        // Leaves time for a second event, such as an abort reported again after the time-out,
        // before the count is checked.
        QTest::qWait(50);
        EXPECT_EQ(e.count(), 1) << "one event per request";
    }
}

TEST(HttpSocket, TlsWithTheTrustedTestAuthority) {
    LocalHttpServer tls(LocalHttpServer::Scheme::Https);
    tls.route("GET", "/x", Reply::text(200, "page"));
    // Trust has to be in place before the handshake and last through it, so the guard is a named
    // object that lives to the end of the test.
    TestCa::TrustedByDefault trust;
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.get(QUrl(tls.url("/x").replace("http://", "https://")));
    ASSERT_TRUE(e.waitFor(1));
    ASSERT_EQ(e.pages.size(), 1);
    EXPECT_EQ(e.pages[0].body, "page");
}

// One socket and one target serve three downloads in turn. The first writes the file; the next two
// must leave exactly those bytes in place.
TEST(HttpSocket, ADownloadReplacesItsFileOnlyWhenWholeAndGood) {
    TempXdg xdg;
    LocalHttpServer server;
    server.route("GET", "/list", Reply::text(200, "DL1ABC\nK1A\n"));
    server.route("GET", "/missing", Reply::text(404, "error page"));
    Reply cut;
    // Announces 100 bytes, sends 3 and then ends, so the client can tell from the length that the
    // body is incomplete even though the status is 200.
    cut.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nDL1";
    server.route("GET", "/cut", cut);
    const QString file = xdg.path("list.txt");
    // Gives a marker when the file cannot be opened, so that a missing file is not mistaken for an
    // empty one.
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
    // A 404 is a completed download as far as the signal goes. The empty file name is what tells
    // the caller that nothing was saved.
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
    // Filled in by hand and passed to send(), which allows a method, content type and extra
    // headers that get() and postForm() are not given in these tests.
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
    // The last report must account for the whole body: 20000 bytes sent, 0 left.
    EXPECT_EQ(e.progress.last(), (QPair<qint64, qint64>(20000, 0)));
    EXPECT_EQ(server.requests()[0].header("origin"), "file://");
}

} // namespace

// Answers past their limits: each is given up within its bounds, nothing of it is kept, and the
// words say what happened.
TEST(HttpSocket, AnswersTooLargeOrTooSlowAreGivenUpWithNothingKept) {
    TempXdg xdg;
    // The arguments are the total size, the piece size, the pause in milliseconds and whether the
    // length is announced; a total of -1 never ends. The trickle sends 1 byte every 500 ms, so its
    // 1000 bytes would take over 8 minutes. Its bytes keep coming, so it is the limit on the whole
    // answer that has to stop it, not silence.
    const Reply endless = Reply::streamed(-1), gib = Reply::streamed(qint64(1) << 30),
                gibUnannounced = Reply::streamed(qint64(1) << 30, 64 * 1024, 0, false),
                trickle = Reply::streamed(1000, 1, 500);
    // Holds its reply by reference, so the replies above must outlive the table.
    struct Case {
        const char* name;
        const Reply& reply;
        bool download;
        int code;
        const char* words;
    };
    const Case cases[] = {
        {"endless", endless, false, HttpSocket::kTooLarge, "the answer was larger than 2.0 MB"},
        {"gibibyte", gib, false, HttpSocket::kTooLarge, "the answer was larger than 2.0 MB"},
        {"gibibyte unannounced", gibUnannounced, true, HttpSocket::kTooLarge, "the answer was larger than 2.0 MB"},
        {"endless", endless, true, HttpSocket::kTooLarge, "the answer was larger than 2.0 MB"},
        {"trickle", trickle, false, HttpSocket::kTooSlow, "the answer took longer than 1.5 s"},
        {"trickle", trickle, true, HttpSocket::kTooSlow, "the answer took longer than 1.5 s"},
    };
    qint64 sentInAll = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.download ? " download" : " page"));
        // A server of its own, so what it streamed is this answer's alone.
        LocalHttpServer server;
        server.route("GET", "/answer", c.reply);
        HttpSocket socket(QStringLiteral("HTTPtest"));
        // These two limits appear in the expected words: 2 * 1024 * 1024 bytes is told as "2.0 MB"
        // and 1500 ms as "1.5 s". A change here needs the table's words changed too.
        socket.MaxBytes = 2 * 1024 * 1024;
        socket.DeadlineMs = 1500;
        Events e(socket);
        const QString file = xdg.path(QStringLiteral("list.txt"));
        if (c.download)
            socket.download(QUrl(server.url("/answer")), file);
        else
            socket.get(QUrl(server.url("/answer")));
        // The wait only ends the test; the code and words say which limit stopped the answer.
        ASSERT_TRUE(e.waitFor(1, 60000)) << "no answer nor error within 60 s";
        ASSERT_EQ(e.errors.size(), 1);
        EXPECT_EQ(e.errors[0], c.code);
        EXPECT_EQ(socket.errorText(), QLatin1String(c.words));
        const qint64 sent = server.streamedBytes();
        // An endless reply has a negative size and no whole to compare with, so it passes here;
        // the others must have been cut short.
        EXPECT_TRUE(c.reply.streamBytes < 0 || sent < c.reply.streamBytes)
            << "the server had sent its whole answer (" << sent << " bytes) before the socket gave up";
        sentInAll += sent;
        // Giving up must also leave the socket idle by the time its error has been seen.
        EXPECT_FALSE(socket.busy());
        EXPECT_FALSE(QFile::exists(file)) << "no partial file";
        EXPECT_TRUE(QDir(xdg.path(QString())).entryList(QDir::Files).isEmpty());
    }
    // The announced gibibyte was refused at its headers: little of it was ever sent.
    EXPECT_LT(sentInAll, qint64(200) * 1024 * 1024);
}

// A socket's requests to one server go over one connection, plain or over TLS (one handshake).
TEST(HttpSocket, ItsRequestsToOneServerShareAConnection) {
    TestCa::TrustedByDefault trusted;
    for (const auto scheme : {LocalHttpServer::Scheme::Http, LocalHttpServer::Scheme::Https}) {
        SCOPED_TRACE(scheme == LocalHttpServer::Scheme::Https ? "https" : "http");
        LocalHttpServer server(scheme);
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.route("GET", "/a", Reply::text(200, "first"));
        server.route("POST", "/b", Reply::text(200, "second"));
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        socket.get(QUrl(server.url("/a")));
        ASSERT_TRUE(e.waitFor(1, 60000)) << "no first answer within 60 s";
        // A POST between two GETs shows that the connection is kept across methods. Each request
        // waits for the answer before it, because a new one would abandon a request still
        // outstanding.
        socket.postForm(QUrl(server.url("/b")), {{"call", "DL1ABC"}});
        ASSERT_TRUE(e.waitFor(2, 60000)) << "no second answer within 60 s";
        socket.get(QUrl(server.url("/a")));
        ASSERT_TRUE(e.waitFor(3, 60000)) << "no third answer within 60 s";
        ASSERT_EQ(e.pages.size(), 3) << socket.errorText().toStdString();
        EXPECT_EQ(e.pages[1].body, "second");
        EXPECT_EQ(server.requests().size(), 3);
        EXPECT_EQ(server.connectionsAccepted(), 1);
    }
}

// A redirect to itself is one answer handed to the caller, never a loop.
TEST(HttpSocket, ARedirectLoopIsOneAnswer) {
    LocalHttpServer server;
    LocalHttpServer::Reply loop = Reply::text(302, "again");
    // The address points back at the same route, so a client that followed it would ask again and
    // again.
    loop.headers = {{"Location", server.url("/loop").toUtf8()}};
    server.route("GET", "/loop", loop);
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.get(QUrl(server.url("/loop")));
    ASSERT_TRUE(e.waitFor(1));
    // Gives a followed redirect time to reach the server, where it would show as a second request.
    QTest::qWait(100);
    ASSERT_EQ(e.pages.size(), 1);
    EXPECT_EQ(e.pages[0].status, 302);
    EXPECT_EQ(server.requests().size(), 1);
}

// Certificates a client must refuse, and a closed connection, in words.
TEST(HttpSocket, RefusedCertificatesAndAClosedConnectionAreToldInWords) {
    // With the authority trusted, the refusals below come from what is wrong with each certificate
    // and not merely from an unknown issuer.
    TestCa::TrustedByDefault trusted;
    struct Case {
        TestCa::Certificate kind;
        const char* words;
    };
    const Case cases[] = {
        {TestCa::Certificate::SelfSigned, "the server's certificate is not trusted: self-signed"},
        {TestCa::Certificate::Expired, "the server's certificate is not trusted: expired"},
        {TestCa::Certificate::OtherHost, "the server's certificate is not trusted: for another host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        LocalHttpServer server(LocalHttpServer::Scheme::Https);
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.setCertificate(c.kind);
        server.route("GET", "/page", Reply::text(200, "never"));
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        socket.get(QUrl(server.url("/page")));
        ASSERT_TRUE(e.waitFor(1));
        ASSERT_EQ(e.errors.size(), 1);
        EXPECT_EQ(e.errors[0], QNetworkReply::SslHandshakeFailedError);
        EXPECT_EQ(socket.errorText(), QLatin1String(c.words)) << socket.errorText().toStdString();
        // The handshake fails before any HTTP is sent, so the server must not have seen the
        // request, address and query included.
        EXPECT_TRUE(server.requests().isEmpty());
    }
    LocalHttpServer server;
    LocalHttpServer::Reply cut;
    cut.closeWithoutReply = true;
    server.route("GET", "/cut", cut);
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    socket.get(QUrl(server.url("/cut")));
    ASSERT_TRUE(e.waitFor(1));
    EXPECT_EQ(socket.errorText(), QStringLiteral("the connection was closed"));
}

// A password goes to another host only over https.
TEST(HttpSocket, ASecretForAnotherHostIsNeverSentOverPlainHttp) {
    EXPECT_TRUE(HttpSocket::IsPlainRemote(QUrl("http://xmldata.example.com/xml")));
    EXPECT_TRUE(HttpSocket::IsPlainRemote(QUrl("HTTP://192.0.2.7/")));
    EXPECT_FALSE(HttpSocket::IsPlainRemote(QUrl("https://xmldata.example.com/xml")));
    EXPECT_FALSE(HttpSocket::IsPlainRemote(QUrl("http://127.0.0.1:8080/")));
    EXPECT_FALSE(HttpSocket::IsPlainRemote(QUrl("http://localhost/")));
    EXPECT_FALSE(HttpSocket::IsPlainRemote(QUrl("http://[::1]/")));
    HttpSocket socket(QStringLiteral("HTTPtest"));
    Events e(socket);
    HttpSocket::Request r;
    r.url = QUrl("http://xmldata.example.com/xml?password=secret");
    // The second argument is the name of the setting the address came from; it is used only to
    // word the error, so the user knows what to change. The text names the host but not the query,
    // which holds the password.
    socket.sendSecret(r, QStringLiteral("QRZXMLHost"));
    ASSERT_TRUE(e.waitFor(1));
    EXPECT_EQ(e.errors.value(0), HttpSocket::kPlainRefused);
    EXPECT_EQ(socket.errorText(), QStringLiteral("a password is never sent over plain http to xmldata.example.com; use "
                                                 "an https address in the setting \"QRZXMLHost\""));
    // The refusal must come before a connection is opened, not after.
    EXPECT_EQ(e.connects, 0);
}

// However fast the answer comes, plain or over TLS, it is read no further than a little past the
// limit before it is given up.
TEST(HttpSocket, AnAnswerPastTheLimitIsReadNoFurtherThanALittlePastIt) {
    // The test measures the whole process, so it can only run where the system gives a count of
    // bytes read; a negative number means there is none.
    if (ProcessReadBytes() < 0) GTEST_SKIP() << "no count of the bytes read in /proc/self/io";
    TestCa::TrustedByDefault trusted;
    TempXdg xdg;
    for (const auto scheme : {LocalHttpServer::Scheme::Http, LocalHttpServer::Scheme::Https}) {
        const bool tls = scheme == LocalHttpServer::Scheme::Https;
        // The server runs in a thread of its own, so it can go on sending while the client reads
        // in this one. It shares the process, so its own reads are in the count as well.
        LocalHttpServerThread server([](LocalHttpServer& s) { s.route("GET", "/endless", Reply::streamed(-1)); },
                                     scheme);
        ASSERT_TRUE(server.isListening());
        for (bool download : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "https " : "http ") + (download ? "download" : "page"));
            HttpSocket socket(QStringLiteral("HTTPtest"));
            socket.MaxBytes = 32 * 1024 * 1024;
            Events e(socket);
            // Taken just before the request, so that what the process read earlier, the previous
            // rounds included, is left out of the difference.
            const qint64 before = ProcessReadBytes();
            if (download)
                socket.download(QUrl(server.url("/endless")), xdg.path(QStringLiteral("list.txt")));
            else
                socket.get(QUrl(server.url("/endless")));
            ASSERT_TRUE(e.waitFor(1, 60000)) << "the endless answer was not given up within 60 s";
            const qint64 read = ProcessReadBytes() - before;
            ASSERT_EQ(e.errors, QList<int>{HttpSocket::kTooLarge});
            // The read-ahead (the socket's buffer, and over TLS the encrypted bytes beside the
            // plain ones), the answer's framing and the process's other reads; without a bound it
            // is many mebibytes.
            EXPECT_LE(read, socket.MaxBytes + 4 * HttpSocket::kReadAheadBytes) << read << " bytes read";
            // Shows that the bound above was not met merely because the server had sent too little
            // to cross it.
            EXPECT_GT(server.streamedBytes(), socket.MaxBytes) << "the server sent past the limit";
        }
    }
}

// Requests go where the application's proxy settings send them: a plain address is fetched by the
// web proxy (asked for the whole address, with the proxy's log-in once it asks for it), a secure one
// is tunnelled through it, never sent to the proxy in the clear; what the proxy refuses is told in
// its own words.
TEST(HttpSocket, ARequestGoesThroughTheApplicationsProxy) {
    LocalHttpServer proxy;
    ASSERT_TRUE(proxy.isListening());
    const QByteArray login = "Basic " + QByteArray("op:pw").toBase64();
    // The Proxy-Authenticate header is what lets a client with a log-in try again; a 407 without
    // it names no way to log in.
    const auto challenge = [] {
        Reply r = Reply::text(407, "log in first");
        r.headers = {{"Proxy-Authenticate", "Basic realm=\"proxy\""}};
        return r;
    };
    // The route is matched by path although a proxy is asked for the whole address. The handler
    // answers with the page only when the log-in is right, so the page itself proves that the
    // log-in was sent.
    proxy.route("GET", "/page", [&](const LocalHttpServer::Request& r) {
        return r.header("proxy-authorization") == login ? Reply::text(200, "through the proxy") : challenge();
    });
    // The application's proxy is global to the process. The destructor resets it however the test
    // ends, a failed ASSERT included, so later tests do not go through a proxy that is gone.
    struct NoProxyAfter {
        ~NoProxyAfter() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    } after;
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port(), "op", "pw"));
    {
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        // Names under .invalid never resolve, so an answer can only have come by way of the proxy.
        socket.get(QUrl(QStringLiteral("http://service.example.invalid/page?call=DL1ABC")));
        ASSERT_TRUE(e.waitFor(1, 60000)) << "no answer nor error within 60 s";
        ASSERT_EQ(e.pages.size(), 1) << e.errors.value(0) << " " << socket.errorText().toStdString();
        EXPECT_EQ(e.pages[0].body, "through the proxy");
        ASSERT_FALSE(proxy.requests().isEmpty());
        EXPECT_LE(proxy.requests().size(), 2) << "asked without the log-in at most once";
        EXPECT_EQ(proxy.requests().last().target, "http://service.example.invalid/page?call=DL1ABC");
        EXPECT_EQ(proxy.requests().last().header("host"), "service.example.invalid");
        EXPECT_EQ(proxy.requests().last().header("proxy-authorization"), login);
    }
    // Drops the plain requests, so the loop below sees only what the secure address caused.
    proxy.clearRequests();
    {
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        socket.get(QUrl(QStringLiteral("https://secure.example.invalid/page?password=secret")));
        ASSERT_TRUE(e.waitFor(1, 60000)) << "no answer nor error within 60 s";
        // This proxy tunnels nothing: the request goes no further, and its refusal is its own.
        EXPECT_EQ(e.errors, QList<int>{QNetworkReply::ProxyConnectionRefusedError});
        // The proxy has no route for CONNECT and no fallback yet, so it answers 404, and that
        // status is passed on in the words.
        EXPECT_EQ(socket.errorText(), QStringLiteral("the proxy refused the tunnel: 404 Not Found"));
        ASSERT_FALSE(proxy.requests().isEmpty());
        for (const LocalHttpServer::Request& r : proxy.requests()) {
            // Only the host and port may reach the proxy, 443 being the default for https. A
            // request with the path or the password in it would mean the secure address had been
            // sent in the clear.
            EXPECT_EQ(r.method, "CONNECT");
            EXPECT_EQ(r.target, "secure.example.invalid:443");
        }
    }
    // Without a log-in the proxy's challenge is a refusal, told as the proxy put it, for a plain
    // address as for a tunnel.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    // The fallback gives the CONNECT for the secure address the same 407 that the /page handler
    // already gives a plain request without a log-in.
    proxy.setFallback([&](const LocalHttpServer::Request&) { return challenge(); });
    for (const char* address : {"http://service.example.invalid/page", "https://secure.example.invalid/page"}) {
        SCOPED_TRACE(address);
        HttpSocket socket(QStringLiteral("HTTPtest"));
        Events e(socket);
        socket.get(QUrl(QString::fromLatin1(address)));
        ASSERT_TRUE(e.waitFor(1, 60000)) << "no answer nor error within 60 s";
        // Unlike a 403 or 404 from the server itself, a 407 from the proxy is an error and not a
        // page, since the server asked for never answered.
        EXPECT_EQ(e.errors, QList<int>{QNetworkReply::ProxyAuthenticationRequiredError});
        EXPECT_EQ(socket.errorText(), QStringLiteral("the proxy asks for a log-in: 407 Proxy Authentication Required"));
        EXPECT_TRUE(e.pages.isEmpty());
    }
}
