// The program's HTTP reader against a server on 127.0.0.1, plain and over TLS: the framings of a
// body, interim answers, redirects, what it refuses and where it stops.
#include "common/platform/HttpTransfer.h"
#include "testing/ChildTest.h"

#include "testing/LocalHttpServer.h"
#include "testing/LocalHttpServerThread.h"
#include "testing/ProcessReads.h"
#include "testing/TestCa.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Reply = LocalHttpServer::Reply;

struct Result {
    bool ended = false;
    int finishedSignals = 0;
    int status = 0;
    int error = 0;
    QString words;
    QByteArray body;
    QUrl url;
};

Result fetch(const HttpTransfer::Request& request) {
    HttpTransfer reader;
    Result r;
    QObject::connect(&reader, &HttpTransfer::readyRead, [&] { r.body += reader.readAll(); });
    QObject::connect(&reader, &HttpTransfer::finished, [&] { ++r.finishedSignals; });
    reader.start(request);
    r.ended = QTest::qWaitFor([&] { return r.finishedSignals > 0; }, 60000);
    // Nothing follows the end.
    QTest::qWait(20);
    r.body += reader.readAll();
    r.status = reader.status();
    r.error = reader.error();
    r.words = reader.errorString();
    r.url = reader.url();
    EXPECT_FALSE(reader.isRunning());
    return r;
}

} // namespace

TEST(HttpTransfer, BodiesOfEveryFramingRedirectsAndRefusalsPlainAndOverTls) {
    TestCa::TrustedByDefault trusted;
    LocalHttpServer plain;
    ASSERT_TRUE(plain.isListening());
    plain.route("", "/length", Reply::text(200, "sized body"));
    for (const auto scheme : {LocalHttpServer::Scheme::Http, LocalHttpServer::Scheme::Https}) {
        const bool tls = scheme == LocalHttpServer::Scheme::Https;
        LocalHttpServer server(scheme);
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        QByteArray long5000;
        for (int i = 0; i < 500; ++i)
            long5000 += QByteArray::number(1000000000 + i);
        server.route("", "/length", Reply::text(200, "sized body"));
        Reply chunked = Reply::text(200, long5000);
        chunked.chunked = true;
        chunked.chunkSize = 7;
        server.route("GET", "/chunked", chunked);
        // These bytes for the answer, then the connection closed.
        const auto routeRaw = [&server](const char* path, QByteArray raw) {
            Reply reply;
            reply.raw = std::move(raw);
            server.route("GET", path, reply);
        };
        routeRaw("/extensions", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "4;name=value\r\nWiki\r\n5\r\npedia\r\n0\r\nX-Trailer: 1\r\n\r\n");
        // Size lines whose ends hold a byte before the line feed (a carriage return and a
        // backspace): curl takes the bytes up to the line feed as an extension, the body as sent.
        routeRaw("/backspace",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\x08\nWiki\r\n0\r\x08\r\n\r\n");
        routeRaw("/backspace-cut",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n0\r\x08");
        routeRaw("/until-close", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nto the end");
        routeRaw("/interim", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        server.route("GET", "/empty", Reply::text(204, ""));
        routeRaw("/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nDL1");
        // Cut within the headers: a status line and the connection closed, or a header unended.
        routeRaw("/status-only", "HTTP/1.1 200 OK\r\n");
        routeRaw("/header-cut", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Ty");
        // Header lines holding a NUL byte: one curl refuses, and one after which it hands on neither
        // the end of the headers nor the body, yet calls the answer whole.
        static const char nul[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Note: a\0b\r\n\r\nok";
        routeRaw("/nul-header", QByteArray(nul, sizeof nul - 1));
        static const char nulAlone[] = "HTTP/1.1 200 OK\r\n\0\r\n\r\nok";
        routeRaw("/nul-line", QByteArray(nulAlone, sizeof nulAlone - 1));
        Reply hop1 = Reply::text(301, "moved");
        hop1.headers = {{"Location", "hop2?x=1"}};
        server.route("GET", "/hop1", hop1);
        Reply hop2 = Reply::text(302, "found");
        hop2.headers = {{"Location", server.url("/length").toUtf8()}};
        server.route("GET", "/hop2", hop2);
        Reply loop = Reply::text(302, "again");
        loop.headers = {{"Location", "/loop"}};
        server.route("GET", "/loop", loop);
        Reply seeOther = Reply::text(303, "see other");
        seeOther.headers = {{"Location", "/length"}};
        server.route("POST", "/form", seeOther);
        Reply down = Reply::text(302, "down");
        down.headers = {{"Location", plain.url("/length").toUtf8()}};
        server.route("GET", "/down", down);
        routeRaw("/long-header", "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n");
        Reply late = Reply::text(200, "late");
        late.delayMs = 3000;
        server.route("GET", "/late", late);
        routeRaw("/not-http", "SSH-2.0-OpenSSH\r\n\r\n");
        // Two lengths: which of them holds is anybody's guess.
        routeRaw("/two-lengths",
                 "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\n" + QByteArray(50, 'b'));
        // A transfer coding beside chunked that curl does not undo: the body would stay coded.
        const QByteArray coded = qCompress(QByteArray("the page")).mid(4);
        routeRaw("/coded-chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" +
                                      QByteArray::number(coded.size(), 16) + "\r\n" + coded +
                                      "\r\n0\r\n\r\n");
        // A page that sets a cookie and sends the browser back to itself: it loads with the cookie.
        server.route("GET", "/cookie", [](const LocalHttpServer::Request& r) {
            if (r.header("cookie") == "seen=1") return Reply::text(200, "welcome back");
            Reply again = Reply::text(302, "set");
            again.headers = {{"Set-Cookie", "seen=1; Path=/"}, {"Location", "/cookie"}};
            return again;
        });
        // Compression asked for and undone; a small coded body that unpacks past the limit.
        const auto compressed = [](const QByteArray& plain) {
            return [plain](const LocalHttpServer::Request& r) {
                if (!r.header("accept-encoding").contains("deflate")) return Reply::text(200, plain);
                Reply packed = Reply::text(200, qCompress(plain).mid(4)); // the zlib stream, as "deflate" is
                packed.headers = {{"Content-Encoding", "deflate"}};
                return packed;
            };
        };
        server.route("GET", "/deflated", compressed(long5000));
        server.route("GET", "/bomb", compressed(QByteArray(4 * 1024 * 1024, '\0')));

        struct Case {
            const char* name;
            QByteArray method;
            QString path;
            int maxRedirects;
            qint64 maxBytes;
            int idleMs;
            int status;
            int error;
            QByteArray body;
            QString endPath;
            // The error's words, where they are what the row is about.
            QString words = {};
        };
        const int none = QNetworkReply::NoError;
        const QList<Case> cases = {
            {"length", "GET", "/length", 0, -1, 0, 200, none, "sized body", "/length"},
            {"chunked in small chunks", "GET", "/chunked", 0, -1, 0, 200, none, long5000, "/chunked"},
            {"chunk extensions and trailers", "GET", "/extensions", 0, -1, 0, 200, none, "Wikipedia", "/extensions"},
            {"size lines ended by a carriage return and a backspace", "GET", "/backspace", 0, -1, 0, 200, none,
             "Wiki", "/backspace"},
            {"the last size line so ended, then the close", "GET", "/backspace-cut", 0, -1, 0, 200,
             QNetworkReply::RemoteHostClosedError, "Wiki", "/backspace-cut", "the answer broke off"},
            {"until the connection closes", "GET", "/until-close", 0, -1, 0, 200, none, "to the end", "/until-close"},
            {"an interim answer first", "GET", "/interim", 0, -1, 0, 200, none, "ok", "/interim"},
            {"no content", "GET", "/empty", 0, -1, 0, 204, none, "", "/empty"},
            {"head", "HEAD", "/length", 0, -1, 0, 200, none, "", "/length"},
            {"broken off", "GET", "/cut", 0, -1, 0, 200, QNetworkReply::RemoteHostClosedError, "DL1", "/cut"},
            {"a status line and the close", "GET", "/status-only", 0, -1, 0, 0, QNetworkReply::ProtocolFailure, "",
             "/status-only", "the answer ended within its headers"},
            {"closed within a header", "GET", "/header-cut", 0, -1, 0, 0, QNetworkReply::RemoteHostClosedError, "",
             "/header-cut", "the answer broke off within its headers"},
            {"a NUL byte in a header", "GET", "/nul-header", 0, -1, 0, 0, QNetworkReply::ProtocolFailure, "",
             "/nul-header", "a header of the answer holds a NUL byte"},
            {"a header line of a NUL byte alone", "GET", "/nul-line", 0, -1, 0, 0, QNetworkReply::ProtocolFailure, "",
             "/nul-line", "the answer ended within its headers"},
            {"a redirect handed on", "GET", "/hop1", 0, -1, 0, 301, none, "moved", "/hop1"},
            {"redirects followed", "GET", "/hop1", 5, -1, 0, 200, none, "sized body", "/length"},
            {"a redirect loop", "GET", "/loop", 3, -1, 0, 302, QNetworkReply::TooManyRedirectsError, "", "/loop"},
            {"see other: the post becomes a get", "POST", "/form", 5, -1, 0, 200, none, "sized body", "/length"},
            {"an announced length past the limit", "GET", "/length", 0, 5, 0, 200, HttpTransfer::kTooLarge, "", "/length"},
            {"chunks past the limit", "GET", "/chunked", 0, 1000, 0, 200, HttpTransfer::kTooLarge, "", "/chunked"},
            {"small chunks and their framing within the limit", "GET", "/chunked", 0, 10000, 0, 200, none, long5000,
             "/chunked"},
            {"a header line too long", "GET", "/long-header", 0, -1, 0, 200, QNetworkReply::ProtocolFailure, "",
             "/long-header"},
            {"no answer within the idle time", "GET", "/late", 0, -1, 300, 0, QNetworkReply::TimeoutError, "", "/late"},
            {"no HTTP", "GET", "/not-http", 0, -1, 0, 0, QNetworkReply::ProtocolFailure, "", "/not-http"},
            {"two different lengths", "GET", "/two-lengths", 0, -1, 0, 0, QNetworkReply::ProtocolFailure, "",
             "/two-lengths"},
            {"a coding beside chunked", "GET", "/coded-chunks", 0, -1, 0, 0, QNetworkReply::ProtocolFailure, "",
             "/coded-chunks"},
            {"a cookie and a redirect to itself", "GET", "/cookie", 5, -1, 0, 200, none, "welcome back", "/cookie"},
            {"compressed", "GET", "/deflated", 0, 10000, 0, 200, none, long5000, "/deflated"},
            {"compressed past the limit", "GET", "/bomb", 0, 1024 * 1024, 0, 200, HttpTransfer::kTooLarge, "", "/bomb"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tls ? "https: " : "http: ") + c.name);
            server.clearRequests();
            HttpTransfer::Request q;
            q.method = c.method;
            q.url = QUrl(server.url(c.path));
            q.maxRedirects = c.maxRedirects;
            q.maxBytes = c.maxBytes;
            q.idleMs = c.idleMs;
            if (c.method == "POST") q.body = "call=DL1ABC";
            const Result r = fetch(q);
            ASSERT_TRUE(r.ended) << "no end within 60 s";
            EXPECT_EQ(r.finishedSignals, 1);
            EXPECT_EQ(r.error, c.error) << r.words.toStdString();
            if (!c.words.isEmpty()) {
                EXPECT_EQ(r.words.toStdString(), c.words.toStdString());
            }
            if (c.error == none || c.error == QNetworkReply::RemoteHostClosedError) {
                EXPECT_EQ(r.status, c.status);
                EXPECT_EQ(r.body, c.body);
            } else if (c.error == HttpTransfer::kTooLarge) {
                EXPECT_LE(r.body.size(), c.maxBytes) << "what came past the limit was handed on";
            }
            EXPECT_EQ(r.url.path(), c.endPath);
            if (QByteArray(c.name).startsWith("compressed")) {
                ASSERT_EQ(server.requests().size(), 1);
                EXPECT_TRUE(server.requests()[0].header("accept-encoding").contains("deflate"));
            }
            if (QByteArray(c.name).startsWith("see other")) {
                ASSERT_EQ(server.requests().size(), 2);
                EXPECT_EQ(server.requests()[1].method, "GET");
                EXPECT_TRUE(server.requests()[1].body.isEmpty());
            }
        }
        if (tls) {
            // A secure address never leads to a plain one.
            plain.clearRequests();
            HttpTransfer::Request q;
            q.url = QUrl(server.url("/down"));
            q.maxRedirects = 5;
            const Result r = fetch(q);
            ASSERT_TRUE(r.ended);
            EXPECT_EQ(r.error, QNetworkReply::InsecureRedirectError);
            EXPECT_TRUE(plain.requests().isEmpty());
        }
    }
}

// A server that keeps one answer going by what frames it rather than by its body, as fast as it can
// send: the read ends at the answer's limit (or at the first piece of framing that is none), and
// what was read stays within it and the read-ahead (without a bound the whole flood is read, then
// the connection's close ends it).
TEST(HttpTransfer, AnAnswerKeptGoingByItsFramingEndsAtItsLimitHoweverFastItComes) {
    if (ProcessReadBytes() < 0) GTEST_SKIP() << "no count of the bytes read in /proc/self/io";
    constexpr qint64 kFlood = 16 * 1024 * 1024;
    const auto flood = [](const QByteArray& head, const QByteArray& unit) {
        QByteArray raw = head;
        raw.reserve(head.size() + kFlood + unit.size());
        while (raw.size() < kFlood)
            raw += unit;
        return raw;
    };
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* name;
        QString path;
        QByteArray raw;
        int error;
    };
    const QList<Case> cases = {
        {"interim answers without end", "/interim", flood({}, "HTTP/1.1 100 Continue\r\n\r\n"), HttpTransfer::kTooLarge},
        {"trailers without end", "/trailers", flood(chunked + "1\r\na\r\n0\r\n", "X-Trailer: 1\r\n"),
         HttpTransfer::kTooLarge},
        {"chunks of one byte with long extensions", "/extensions",
         flood(chunked, "1;" + QByteArray(1000, 'e') + "\r\na\r\n"), HttpTransfer::kTooLarge},
        // A chunk's line end that is none is refused at the first one.
        {"chunks of one byte with long line ends", "/ends", flood(chunked, "1\r\na" + QByteArray(1000, 'j') + "\r\n"),
         QNetworkReply::ProtocolFailure},
    };
    LocalHttpServerThread server([&cases](LocalHttpServer& s) {
        for (const Case& c : cases) {
            Reply reply;
            reply.raw = c.raw;
            s.route("GET", c.path, reply);
        }
    });
    ASSERT_TRUE(server.isListening());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTransfer::Request q;
        q.url = QUrl(server.url(c.path));
        q.maxBytes = 1024 * 1024;
        const qint64 before = ProcessReadBytes();
        const Result r = fetch(q);
        const qint64 read = ProcessReadBytes() - before;
        ASSERT_TRUE(r.ended) << "no end within 60 s";
        EXPECT_EQ(r.finishedSignals, 1);
        EXPECT_EQ(r.error, c.error) << r.words.toStdString();
        EXPECT_LE(r.body.size(), q.maxBytes);
        // The limit, the headers' bound (256 KiB), the read-ahead and the process's other reads.
        EXPECT_LE(read, q.maxBytes + 4 * HttpTransfer::kDefaultReadAheadBytes) << read << " bytes read";
    }
}

// What the caller gives goes out as given: the method, the path, its headers (a "Host" of its own
// among them) and the body; a header that would break the request's lines is not sent.
TEST(HttpTransfer, TheRequestGoesOutAsTheCallerGaveIt) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route("POST", "/RPC2", Reply::text(200, "<methodResponse/>"));
    HttpTransfer::Request q;
    q.method = "POST";
    q.url = QUrl(server.url("/RPC2"));
    q.headers = {{"Content-Type", "text/xml"},
                 {"User-Agent", "Talvor"},
                 {"Host", "localhost"},
                 {"X-Broken", "a\r\nX-Injected: b"}};
    q.body = "<methodCall><methodName>main.get_trx_state</methodName></methodCall>";
    const Result r = fetch(q);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.body, "<methodResponse/>");
    ASSERT_EQ(server.requests().size(), 1);
    const LocalHttpServer::Request& got = server.requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/RPC2");
    EXPECT_EQ(got.header("content-type"), "text/xml");
    EXPECT_EQ(got.header("user-agent"), "Talvor");
    EXPECT_EQ(got.header("host"), "localhost");
    EXPECT_EQ(got.header("content-length"), QByteArray::number(q.body.size()));
    EXPECT_TRUE(got.header("x-broken").isEmpty());
    EXPECT_TRUE(got.header("x-injected").isEmpty());
    EXPECT_EQ(got.body, q.body);
}

// An address the URL parser refuses is refused with its reason, before anything goes out (never a
// request for "/" with an empty host).
TEST(HttpTransfer, AnInvalidAddressIsRefusedWithItsReason) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.setFallback([](const LocalHttpServer::Request&) { return Reply::text(200, "a page"); });
    const QString port = QString::number(server.port());
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1000000/x").arg(port),
                                   QStringLiteral("http://127.0.0.1:%1a/x").arg(port),
                                   QStringLiteral("http://[127.0.0.1:%1/x").arg(port), QStringLiteral("http://exa mple.com/"),
                                   QStringLiteral("http:///x")}) {
        SCOPED_TRACE(address.toStdString());
        HttpTransfer::Request q;
        q.url = QUrl(address);
        const Result r = fetch(q);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.error, QNetworkReply::ProtocolUnknownError);
        EXPECT_TRUE(r.words.startsWith("the address is not valid")) << r.words.toStdString();
        EXPECT_TRUE(r.body.isEmpty());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// A request's secrets stay with its own host: a redirect elsewhere (another port is another
// server) gets neither the caller's Authorization nor its Cookie header, and a body that a 307
// would carry there is refused before anything goes to that host.
TEST(HttpTransfer, ASecretNeverFollowsARedirectToAnotherHost) {
    LocalHttpServer here, there;
    ASSERT_TRUE(here.isListening());
    ASSERT_TRUE(there.isListening());
    there.setFallback([](const LocalHttpServer::Request&) { return Reply::text(200, "elsewhere"); });
    Reply away = Reply::text(302, "away");
    away.headers = {{"Location", there.url("/page").toUtf8()}};
    here.route("GET", "/away", away);
    Reply keep = Reply::text(307, "keep");
    keep.headers = {{"Location", there.url("/form").toUtf8()}};
    here.route("POST", "/keep", keep);

    HttpTransfer::Request q;
    q.url = QUrl(here.url("/away"));
    q.maxRedirects = 5;
    q.headers = {{"Authorization", "Basic c2VjcmV0"}, {"Cookie", "session=secret"}};
    const Result r = fetch(q);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.error, 0) << r.words.toStdString();
    EXPECT_EQ(r.body, "elsewhere");
    ASSERT_EQ(here.requests().size(), 1);
    EXPECT_EQ(here.requests()[0].header("authorization"), "Basic c2VjcmV0");
    ASSERT_EQ(there.requests().size(), 1);
    EXPECT_TRUE(there.requests()[0].header("authorization").isEmpty());
    EXPECT_TRUE(there.requests()[0].header("cookie").isEmpty());

    HttpTransfer::Request form;
    form.method = "POST";
    form.url = QUrl(here.url("/keep"));
    form.maxRedirects = 5;
    form.body = "user=DL1ABC&password=secret";
    const Result f = fetch(form);
    ASSERT_TRUE(f.ended);
    EXPECT_EQ(f.error, QNetworkReply::ProtocolUnknownError);
    EXPECT_EQ(f.words, QStringLiteral("a redirect to another host would carry the request's body"));
    EXPECT_EQ(there.requests().size(), 1) << "the form went to the other host";
}

// The quit ends a transfer under way within its bound, however long the server holds its answer
// back: the transfer then ends as cancelled.
TEST(HttpTransfer, TheQuitEndsATransferUnderWay) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    Reply late = Reply::text(200, "late");
    late.delayMs = 30000;
    server.route("GET", "/late", late);
    HttpTransfer transfer;
    int finished = 0;
    QObject::connect(&transfer, &HttpTransfer::finished, [&] { ++finished; });
    HttpTransfer::Request q;
    q.url = QUrl(server.url("/late"));
    transfer.start(q);
    ASSERT_TRUE(server.waitForRequests(1, 60000)) << "the request did not reach the server within 60 s";
    EXPECT_TRUE(HttpTransfer::EndAll(HttpTransfer::kEndMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 60000)) << "no end within 60 s";
    EXPECT_EQ(transfer.error(), QNetworkReply::OperationCanceledError);
    EXPECT_FALSE(transfer.isRunning());
}

namespace {

constexpr const char* kLeftChildVar = "TALVOR_TRANSFERS_LEFT_CHILD";

} // namespace

// The child of the test below: TLS transfers whose server holds its answers back, their owners
// gone while they are under way, and the process ending as soon as their works have.
TEST(HttpTransferEnd, ChildThatLeavesTransfersRunning) {
    if (qEnvironmentVariableIsEmpty(kLeftChildVar)) GTEST_SKIP() << "only run as the child of the end test";
    TestCa::TrustedByDefault trusted;
    LocalHttpServer server(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    Reply late = Reply::text(200, "late");
    late.delayMs = 30000;
    server.route("GET", "/late", late);
    std::vector<std::unique_ptr<HttpTransfer>> transfers;
    for (int i = 0; i < 6; ++i) {
        transfers.push_back(std::make_unique<HttpTransfer>());
        HttpTransfer::Request q;
        q.url = QUrl(server.url("/late"));
        transfers.back()->start(q);
    }
    ASSERT_TRUE(server.waitForRequests(6, 60000)) << "the requests did not reach the server within 60 s";
    transfers.clear();
    // Their works end within the quit's bound, touching nothing of their owners.
    EXPECT_TRUE(HttpTransfer::EndAll(HttpTransfer::kEndMs));
}

// An owner's end wakes its transfer's work and waits for it no more than a moment. A program that
// ends right after is clean (no sanitizer's report: no thread of TLS still alive, nothing freed
// twice) however far its works had come.
TEST(HttpTransfer, TransfersLeftRunningEndCleanlyWithTheProgram) {
    ChildTest child(QStringLiteral("HttpTransferEnd.ChildThatLeavesTransfersRunning"));
    child.set(kLeftChildVar, QStringLiteral("1"));
    // A child that hangs at its end fails here.
    ASSERT_TRUE(child.run(300000));
    EXPECT_TRUE(child.passedCleanly());
}
