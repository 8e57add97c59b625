// Requests through a real web proxy (Debian's tinyproxy on 127.0.0.1): what it refuses is told in
// its own words, a tunnel as a plain request.
#include "common/platform/HttpSocket.h"
#include "common/platform/HttpTransfer.h"

#include "testing/ChildTest.h"
#include "testing/LocalHttpServer.h"
#include "testing/RefusingPort.h"
#include "testing/TestSession.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// tinyproxy in the foreground on a free port of 127.0.0.1, with the settings given (by default
// asking for the log-in "op"/"pw" and tunnelling to no port a web server uses); it tells every
// request on its output.
class Tinyproxy {
public:
    explicit Tinyproxy(const QByteArray& settings = "ConnectPort 1\nBasicAuth op pw\n") {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
        if (program.isEmpty()) return;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return;
        port_ = probe.serverPort();
        probe.close();
        QFile conf(folder_.filePath(QStringLiteral("tinyproxy.conf")));
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write("User nobody\nGroup nogroup\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\nLogLevel Connect\n" +
                   settings + "Port " + QByteArray::number(port_) + "\n");
        conf.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, {QStringLiteral("-d"), QStringLiteral("-c"), conf.fileName()});
        if (!process_.waitForStarted(10000)) return;
        // A wait for the peer to get ready: it listens a moment after it starts.
        listening_ = QTest::qWaitFor(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port_);
                return s.waitForConnected(200);
            },
            20000);
    }
    ~Tinyproxy() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    bool listening() const { return listening_; }
    quint16 port() const { return port_; }
    QByteArray output() { return process_.readAll(); }
    // Waits (bounded) until the proxy has told of a request whose line holds `words`.
    bool told(const QByteArray& words) {
        return QTest::qWaitFor(
            [&] {
                process_.waitForReadyRead(50);
                told_ += process_.readAll();
                return told_.contains(words);
            },
            20000);
    }
    // What the proxy has told since the last look, taken.
    QByteArray take() {
        told_ += process_.readAll();
        return std::exchange(told_, {});
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
    bool listening_ = false;
    QByteArray told_;
};

// The proxy variables of the environment, set for one case and put back as they were.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : kNames)
            if (qEnvironmentVariableIsSet(name)) kept_.append({name, qgetenv(name)});
        clear();
        // The system's settings, as the program has them: the tests before may have set the
        // application's own.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    ~ProxyEnvironment() {
        clear();
        for (const auto& [name, value] : kept_)
            qputenv(name, value);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    static void clear() {
        for (const char* name : kNames)
            qunsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    QList<QPair<const char*, QByteArray>> kept_;
};

struct Fetched {
    bool ended = false;
    int status = 0, error = 0;
    QString words;
    QByteArray body;
};

Fetched fetch(const QUrl& url, int idleMs = 0) {
    HttpTransfer transfer;
    Fetched f;
    QObject::connect(&transfer, &HttpTransfer::readyRead, [&] { f.body += transfer.readAll(); });
    QObject::connect(&transfer, &HttpTransfer::finished, [&] { f.ended = true; });
    HttpTransfer::Request request;
    request.url = url;
    request.idleMs = idleMs;
    transfer.start(request);
    f.ended = QTest::qWaitFor([&] { return f.ended; }, 60000);
    f.body += transfer.readAll();
    f.status = transfer.status();
    f.error = transfer.error();
    f.words = transfer.errorString();
    return f;
}

// A web server over TLS on 127.0.0.1 (and another address of this computer) whose certificate
// names "svc.localhost" beside "localhost" and its addresses (curl takes every name under
// "localhost" for this computer), self-signed and trusted by the transfers while it lives. Every
// request gets "loaded".
class NamedTlsServer {
public:
    // `other`: a second address to listen on too (null: none).
    explicit NamedTlsServer(const QHostAddress& other = {}) {
        const QString key = folder_.filePath(QStringLiteral("key.pem")), cert = folder_.filePath(QStringLiteral("cert.pem"));
        QString names = QStringLiteral("subjectAltName=DNS:svc.localhost,DNS:localhost,IP:127.0.0.1");
        if (!other.isNull()) names += QStringLiteral(",IP:") + other.toString();
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2",
                       "-subj", "/CN=svc.localhost", "-addext", names, "-keyout", key, "-out", cert});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            error_ = QString::fromLocal8Bit(openssl.readAllStandardError());
            return;
        }
        QFile k(key), c(cert);
        if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly)) return;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(c.readAll()));
        config.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec));
        for (QSslServer* server : {&loopback_, &other_}) {
            server->setSslConfiguration(config);
            QObject::connect(server, &QTcpServer::pendingConnectionAvailable, [server] {
                while (QTcpSocket* s = server->nextPendingConnection()) {
                    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                        if (!s->peek(64 * 1024).contains("\r\n\r\n")) return;
                        s->readAll();
                        s->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nloaded");
                        s->disconnectFromHost();
                    });
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                }
            });
        }
        if (!loopback_.listen(QHostAddress::LocalHost, 0) || (!other.isNull() && !other_.listen(other, 0))) return;
        previous_ = HttpTransfer::ExtraAuthorities();
        HttpTransfer::SetExtraAuthorities(cert);
        listening_ = true;
    }
    ~NamedTlsServer() {
        if (listening_) HttpTransfer::SetExtraAuthorities(previous_);
    }
    bool listening() const { return listening_; }
    QString error() const { return error_; }
    quint16 port() const { return loopback_.serverPort(); }
    quint16 otherPort() const { return other_.serverPort(); }

private:
    QTemporaryDir folder_;
    QSslServer loopback_, other_;
    QString previous_, error_;
    bool listening_ = false;
};

// A server of one proxy auto-configuration file on a thread of its own, which holds its answer until
// told to send it (or, at the latest, `holdS` seconds after the request came).
class HeldPacServer {
public:
    explicit HeldPacServer(int holdS = 20)
        : holdS_(holdS) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HeldPacServer() {
        release();
        ending_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    quint16 port() const { return port_; }
    bool asked() const { return asked_; }
    bool released() const { return released_; }
    void release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }

private:
    void serve() {
        pollfd p{listener_, POLLIN, 0};
        for (int i = 0; i < 1200 && !ending_; ++i)
            if (::poll(&p, 1, 100) > 0) break;
        if (ending_ || !(p.revents & POLLIN)) return;
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        char buffer[4096];
        [[maybe_unused]] const ssize_t n = ::read(peer, buffer, sizeof buffer);
        asked_ = true;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!wake_.wait_for(lock, std::chrono::seconds(holdS_), [&] { return released_.load(); })) released_ = true;
        }
        static const char pac[] = "HTTP/1.0 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n\r\n"
                                  "function FindProxyForURL(url, host) { return \"DIRECT\"; }\n";
        [[maybe_unused]] const ssize_t sent = ::write(peer, pac, sizeof pac - 1);
        ::close(peer);
    }

    const int holdS_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> asked_{false}, released_{false}, ending_{false};
};

} // namespace

TEST(HttpProxy, ARealProxysRefusalIsToldInItsOwnWords) {
    if (QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed (tools/install-deps.sh --tests)";
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.listening()) << "tinyproxy did not listen within 20 s: " << proxy.output().toStdString();
    struct NoProxyAfter {
        ~NoProxyAfter() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    } after;
    struct Case {
        const char* name;
        QString user, password;
        QString address;
        int code;
        QString words;
    };
    const Case cases[] = {
        {"a tunnel to a port it does not allow", "op", "pw", "https://secure.example.invalid/page",
         QNetworkReply::ProxyConnectionRefusedError, "the proxy refused the tunnel: 403 Access violation"},
        {"a plain request without the log-in", {}, {}, "http://service.example.invalid/page",
         QNetworkReply::ProxyAuthenticationRequiredError, "the proxy asks for a log-in: 407 Proxy Authentication Required"},
        {"a tunnel without the log-in", {}, {}, "https://secure.example.invalid/page",
         QNetworkReply::ProxyAuthenticationRequiredError, "the proxy asks for a log-in: 407 Proxy Authentication Required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port(), c.user, c.password));
        HttpSocket socket(QStringLiteral("HTTPtest"));
        QList<int> errors;
        int pages = 0;
        QObject::connect(&socket, &HttpSocket::error, [&](int code, const HttpSocket::Request&) { errors << code; });
        QObject::connect(&socket, &HttpSocket::pageReceived, [&](const HttpSocket::Reply&) { ++pages; });
        socket.get(QUrl(c.address));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages + errors.size() > 0; }, 60000)) << "no answer nor error within 60 s";
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(errors, QList<int>{c.code});
        EXPECT_EQ(socket.errorText(), c.words) << socket.errorText().toStdString();
    }
}

// no_proxy as curl's command reads it, with https_proxy naming a real proxy: one choice for each
// request, and the request loaded where it was sent (the proxy tells every tunnel it opens). A name
// under "localhost" stands for a service's: curl finds it on this computer when it goes direct,
// the proxy may not find it at all (then it refuses the tunnel, and that is told as its answer).
// This computer's other address, where it has one, is reached through the proxy as well.
TEST(HttpProxy, TheEnvironmentsProxyAndNoProxyDecideOnceAsCurlReadsThem) {
    if (QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed (tools/install-deps.sh --tests)";
    Tinyproxy proxy("");
    ASSERT_TRUE(proxy.listening()) << "tinyproxy did not listen within 20 s: " << proxy.output().toStdString();
    QHostAddress other;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsUp) && !i.flags().testFlag(QNetworkInterface::IsLoopBack))
            for (const QNetworkAddressEntry& e : i.addressEntries())
                if (other.isNull() && e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLinkLocal())
                    other = e.ip();
    NamedTlsServer server(other);
    ASSERT_TRUE(server.listening()) << server.error().toStdString();
    const QByteArray port = QByteArray::number(server.port());
    const QByteArray otherPort = QByteArray::number(server.otherPort());
    const QByteArray proxyAddress = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    enum Way { Direct, ThroughProxy, ToTheProxy };
    struct Case {
        QByteArray name;
        const char* variable; // the proxy's
        QByteArray host;
        QByteArray noProxy;
        Way way;
        QByteArray port;
    };
    const QByteArray service = "svc.localhost";
    QList<Case> cases = {
        {"a domain names the hosts under it", "https_proxy", service, "localhost", Direct, port},
        {"every host", "https_proxy", service, "*", Direct, port},
        {"the host on its port", "https_proxy", service, service + ':' + port, Direct, port},
        {"a name's case and its dots are no matter, blanks part entries", "HTTPS_PROXY", service,
         "example.org .LOCALHOST.", Direct, port},
        {"the host on another port", "https_proxy", service, service + ":1", ToTheProxy, port},
        {"a name under the request's host is another", "https_proxy", service, "api." + service, ToTheProxy, port},
        {"\"*\" among other entries is no entry of curl's", "https_proxy", service, "example.org,*", ToTheProxy,
         port},
        {"no entry", "all_proxy", service, "", ToTheProxy, port},
        {"this computer's own name goes direct, whatever no_proxy holds", "https_proxy", "localhost", "example.org",
         Direct, port},
    };
    if (!other.isNull()) {
        const QByteArray address = other.toString().toLatin1();
        cases.append(
            {"another address of this computer through the proxy", "https_proxy", address, "", ThroughProxy, otherPort});
        cases.append({"an address's network", "https_proxy", address, address + "/24", Direct, otherPort});
    } else {
        std::cout << "this computer has no address but its loopback: no request is loaded through the proxy\n";
    }
    for (const Case& c : std::as_const(cases)) {
        SCOPED_TRACE(c.name.constData());
        ProxyEnvironment environment;
        qputenv(c.variable, proxyAddress);
        if (!c.noProxy.isEmpty()) qputenv("no_proxy", c.noProxy);
        proxy.take();
        const Fetched f = fetch(QUrl(QStringLiteral("https://%1:%2/page").arg(QLatin1String(c.host), QLatin1String(c.port))));
        ASSERT_TRUE(f.ended) << "no end within 60 s";
        // "Request (file descriptor 4): CONNECT localhost:1234 HTTP/1.1"
        const QByteArray tunnel = "): CONNECT " + c.host + ':' + c.port;
        if (c.way == Direct)
            EXPECT_FALSE(proxy.take().contains("): CONNECT ")) << "the request went through the proxy";
        else
            EXPECT_TRUE(proxy.told(tunnel)) << "no tunnel asked of the proxy: " << proxy.take().toStdString();
        const bool loaded = f.error == 0 && f.status == 200 && f.body == "loaded";
        if (c.way == ToTheProxy && !loaded)
            EXPECT_TRUE(f.words.startsWith("the proxy refused the tunnel: ")) << f.words.toStdString();
        else
            EXPECT_TRUE(loaded) << f.error << " " << f.words.toStdString() << " " << f.status;
    }
}

// The system's choice, an auto-configuration file that a server holds: the caller's loop turns
// while it is fetched, and the request goes as it says once it comes.
TEST(HttpProxy, AnAutoConfigurationAnsweredLateIsWaitedForOffTheCallersThread) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    server.route("GET", "/page", LocalHttpServer::Reply::text(200, "loaded"));
    HeldPacServer pac;
    ASSERT_NE(pac.port(), 0);
    ProxyEnvironment environment;
    // libproxy's way of naming the file in the environment (curl could carry no request so).
    qputenv("http_proxy", "pac+http://127.0.0.1:" + QByteArray::number(pac.port()) + "/proxy.pac");
    HttpTransfer transfer;
    bool ended = false;
    QByteArray body;
    QObject::connect(&transfer, &HttpTransfer::readyRead, [&] { body += transfer.readAll(); });
    QObject::connect(&transfer, &HttpTransfer::finished, [&] { ended = true; });
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(10);
    HttpTransfer::Request request;
    // A service's name (curl finds it on this computer): this computer's own goes direct unasked.
    request.url = QUrl(QStringLiteral("http://svc.localhost:%1/page").arg(server.port()));
    transfer.start(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pac.asked() || pac.released(); }, 20000)) << "the file was never asked for";
    const int asked = turns;
    (void)QTest::qWaitFor([&] { return turns >= asked + 3 || pac.released(); }, 20000);
    EXPECT_FALSE(pac.released()) << "the loop stood still until the file came";
    EXPECT_GE(turns, asked + 3);
    pac.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000)) << "no end within 60 s";
    EXPECT_EQ(transfer.error(), 0) << transfer.errorString().toStdString();
    EXPECT_EQ(transfer.status(), 200);
    EXPECT_EQ(body, "loaded");
}

namespace {

constexpr const char* kPacChildVar = "TALVOR_PAC_CHILD";
constexpr const char* kPacAskedVar = "TALVOR_PAC_ASKED_FILE";

} // namespace

// The child of the test below: a transfer whose proxy is chosen by an auto-configuration file that
// the parent never serves, ended as the quit ends transfers once the file has been asked for, and
// the program ending then.
TEST(HttpProxyEnd, ChildThatQuitsWhileTheFileIsAwaited) {
    if (qEnvironmentVariableIsEmpty(kPacChildVar)) GTEST_SKIP() << "only run as the child of the quit test";
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    HttpTransfer transfer;
    HttpTransfer::Request request;
    request.url = QUrl(QStringLiteral("http://svc.localhost:1/page"));
    transfer.start(request);
    ASSERT_TRUE(QTest::qWaitFor([] { return QFile::exists(qEnvironmentVariable(kPacAskedVar)); }, 120000))
        << "the parent never told that the file was asked for";
    EXPECT_TRUE(transfer.isRunning());
    // The quit's end of the transfers: the one waiting for its choice ends within the bound too.
    EXPECT_TRUE(HttpTransfer::EndAll(HttpTransfer::kEndMs));
}

// A quit while the proxy's choice waits for its file ends as any other: nothing of the program waits
// for the file (it would come only long after the child's bound).
TEST(HttpProxy, AQuitWhileAnAutoConfigurationIsAwaitedEndsWithinItsBound) {
    HeldPacServer pac(240);
    ASSERT_NE(pac.port(), 0);
    QTemporaryDir folder;
    const QString asked = folder.filePath(QStringLiteral("asked"));
    ChildTest child(QStringLiteral("HttpProxyEnd.ChildThatQuitsWhileTheFileIsAwaited"));
    child.set(kPacChildVar, QStringLiteral("1"));
    child.set(kPacAskedVar, asked);
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY", "HTTP_PROXY"})
        child.unset(QString::fromLatin1(name));
    child.set(QStringLiteral("http_proxy"), QStringLiteral("pac+http://127.0.0.1:%1/proxy.pac").arg(pac.port()));
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pac.asked() || !child.running(); }, 120000));
    ASSERT_TRUE(pac.asked()) << "the child never asked for the file: " << child.said();
    QFile(asked).open(QIODevice::WriteOnly);
    ASSERT_TRUE(child.endsWithin(120000, "its end after the quit"));
    EXPECT_TRUE(child.passedCleanly()) << child.said();
    EXPECT_FALSE(pac.released()) << "the file was sent before the child ended";
}

// Each proxy variable alone, for a plain and a secure request: the environment decides for every
// scheme as curl reads it (HTTP_PROXY by no one; a scheme it names no proxy for goes direct), and
// libproxy, which reads them otherwise (http_proxy for https too), is not asked.
TEST(HttpProxy, EachProxyVariableAloneDecidesForEverySchemeAsCurlReadsIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed (tools/install-deps.sh --tests)";
    Tinyproxy proxy("");
    ASSERT_TRUE(proxy.listening()) << "tinyproxy did not listen within 20 s: " << proxy.output().toStdString();
    NamedTlsServer secure;
    ASSERT_TRUE(secure.listening()) << secure.error().toStdString();
    LocalHttpServer plain;
    ASSERT_TRUE(plain.isListening()) << plain.errorString().toStdString();
    plain.route("GET", "/page", LocalHttpServer::Reply::text(200, "loaded"));
    const QByteArray proxyAddress = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    struct Row {
        const char* variable;
        bool tls;
        const char* noProxy;
        bool throughProxy;
    };
    const Row rows[] = {
        {"http_proxy", false, "", true},    {"http_proxy", true, "", false},
        {"HTTP_PROXY", false, "", false},   {"HTTP_PROXY", true, "", false},
        {"https_proxy", false, "", false},  {"https_proxy", true, "", true},
        {"HTTPS_PROXY", false, "", false},  {"HTTPS_PROXY", true, "", true},
        {"all_proxy", false, "", true},     {"all_proxy", true, "", true},
        {"ALL_PROXY", false, "", true},     {"ALL_PROXY", true, "", true},
        {"http_proxy", false, "*", false},  {"http_proxy", false, "svc.localhost", false},
        {"all_proxy", true, "localhost", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.variable) + (row.tls ? " for https" : " for http") +
                     (*row.noProxy ? std::string(", no_proxy=") + row.noProxy : std::string()));
        ProxyEnvironment environment;
        qputenv(row.variable, proxyAddress);
        if (*row.noProxy) qputenv("no_proxy", row.noProxy);
        proxy.take();
        plain.clearRequests();
        const quint16 port = row.tls ? secure.port() : plain.port();
        const Fetched f = fetch(QUrl(QStringLiteral("%1://svc.localhost:%2/page")
                                         .arg(row.tls ? QLatin1String("https") : QLatin1String("http"))
                                         .arg(port)));
        ASSERT_TRUE(f.ended) << "no end within 60 s";
        // "Request (file descriptor 4): CONNECT svc.localhost:1234 HTTP/1.1", "…: GET http://svc…"
        const QByteArray line = (row.tls ? QByteArray("): CONNECT svc.localhost:") : QByteArray("): GET http://svc.localhost:")) +
                                QByteArray::number(port);
        if (row.throughProxy) {
            EXPECT_TRUE(proxy.told(line)) << "nothing asked of the proxy: " << proxy.take().toStdString();
        } else {
            EXPECT_EQ(f.error, 0) << f.words.toStdString();
            EXPECT_EQ(f.status, 200);
            EXPECT_EQ(f.body, "loaded");
            EXPECT_FALSE(proxy.take().contains("Request (file descriptor")) << "the request went through the proxy";
        }
    }
}

namespace {

// Whether libproxy can run an auto-configuration file here (its JavaScript runner is a plug-in).
bool libproxyRunsFiles() {
    const QDir modules(QStringLiteral("/usr/lib/x86_64-linux-gnu/libproxy"));
    for (const QString& version : modules.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!QDir(modules.filePath(version + QStringLiteral("/modules")))
                 .entryList({QStringLiteral("pacrunner_*.so")}, QDir::Files)
                 .isEmpty())
            return true;
    return false;
}

LocalHttpServer::Reply pacReply(const QByteArray& script) {
    LocalHttpServer::Reply r = LocalHttpServer::Reply::text(200, script);
    r.contentType = "application/x-ns-proxy-autoconfig";
    return r;
}

} // namespace

// An auto-configuration file whose server never answers holds only the request that asked for it,
// and that one within its bound: the next request, made while the first still waits, asks for the
// file again and goes as it says.
TEST(HttpProxy, AnAutoConfigurationNeverServedIsAskedAgainByTheNextRequest) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    server.route("GET", "/page", LocalHttpServer::Reply::text(200, "loaded"));
    LocalHttpServer pac;
    ASSERT_TRUE(pac.isListening()) << pac.errorString().toStdString();
    int asked = 0;
    pac.route("GET", "/proxy.pac", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::Reply r = pacReply("function FindProxyForURL(url, host) { return \"DIRECT\"; }\n");
        // The first asking is never answered while the test lasts.
        if (++asked == 1) r.delayMs = 600000;
        return r;
    });
    ProxyEnvironment environment;
    qputenv("http_proxy", "pac+" + pac.url(QStringLiteral("/proxy.pac")).toLatin1());
    const QUrl page(QStringLiteral("http://svc.localhost:%1/page").arg(server.port()));

    // A window's request, as the operator hears of it: the choice's own bound comes before the
    // request's own.
    HttpSocket socket(QStringLiteral("HTTPtest"));
    QStringList ended;
    QObject::connect(&socket, &HttpSocket::error, [&](int code, const HttpSocket::Request&) {
        ended << QStringLiteral("held: %1 %2").arg(code).arg(socket.errorText());
    });
    socket.get(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 60000)) << "the file was never asked for";

    // Asked while the first still waits: served before the first one's bound.
    const Fetched next = fetch(page);
    ASSERT_TRUE(next.ended) << "no end within 60 s";
    ended << QStringLiteral("next: %1 %2").arg(next.error).arg(QString::fromLatin1(next.body));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(server.requests().size(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 60000)) << "the first request never ended";
    EXPECT_EQ(ended, (QStringList{QStringLiteral("next: 0 loaded"),
                                  QStringLiteral("held: %1 the proxy's auto-configuration did not answer within 15 s")
                                      .arg(int(QNetworkReply::ProxyTimeoutError))}));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(server.requests().size(), 1) << "the first request reached the server without a choice";
}

// Requests given up on a file that never comes leave no thread of the choice waiting for it: after
// more of them than the choice has threads, the next request still asks for the file and goes as
// it says.
TEST(HttpProxy, AutoConfigurationsNeverServedHoldNoThreadOfTheChoice) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    server.route("GET", "/page", LocalHttpServer::Reply::text(200, "loaded"));
    LocalHttpServer pac;
    ASSERT_TRUE(pac.isListening()) << pac.errorString().toStdString();
    bool serve = false;
    pac.route("GET", "/proxy.pac", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::Reply r = pacReply("function FindProxyForURL(url, host) { return \"DIRECT\"; }\n");
        if (!serve) r.delayMs = 600000;
        return r;
    });
    ProxyEnvironment environment;
    qputenv("http_proxy", "pac+" + pac.url(QStringLiteral("/proxy.pac")).toLatin1());
    const QUrl page(QStringLiteral("http://svc.localhost:%1/page").arg(server.port()));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Fetched given = fetch(page, 1000);
        ASSERT_TRUE(given.ended) << "no end within 60 s";
        EXPECT_EQ(given.words, QStringLiteral("the proxy's auto-configuration did not answer within 1 s"));
    }
    serve = true;
    const Fetched next = fetch(page);
    ASSERT_TRUE(next.ended) << "no end within 60 s";
    EXPECT_EQ(next.error, 0) << next.words.toStdString();
    EXPECT_EQ(next.body, "loaded");
    EXPECT_EQ(server.requests().size(), 1);
}

// An auto-configuration file's list is tried in order: a proxy that cannot be reached (a closed
// port) gives way to the next entry, DIRECT among them; a file that cannot be run is direct, and
// the operator hears of that once.
TEST(HttpProxy, AnAutoConfigurationsListIsTriedInOrder) {
    if (!libproxyRunsFiles()) GTEST_SKIP() << "libproxy has no JavaScript runner (tools/install-deps.sh --tests)";
    if (QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed (tools/install-deps.sh --tests)";
    TestSession session;
    Tinyproxy proxy("");
    ASSERT_TRUE(proxy.listening()) << "tinyproxy did not listen within 20 s: " << proxy.output().toStdString();
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    server.route("GET", "/page", LocalHttpServer::Reply::text(200, "loaded"));
    RefusingPort dead;
    ASSERT_NE(dead.port(), 0);
    const QByteArray deadProxy = "PROXY 127.0.0.1:" + QByteArray::number(dead.port());
    const QByteArray liveProxy = "PROXY 127.0.0.1:" + QByteArray::number(proxy.port());
    enum Way { Direct, ThroughProxy, Refused };
    struct Case {
        const char* name;
        QByteArray answer; // what FindProxyForURL returns, or a whole script where it starts so
        Way way;
    };
    const QList<Case> cases = {
        {"a dead proxy, then DIRECT", deadProxy + "; DIRECT", Direct},
        {"a dead proxy, then a live one", deadProxy + "; " + liveProxy, ThroughProxy},
        {"two dead proxies", deadProxy + "; " + deadProxy, Refused},
        {"a script that does not compile", "function FindProxyForURL(url, host) { return ", Direct},
        {"another one, told no more", "function FindProxyForURL(url, host) { return [; }", Direct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own for each file: libproxy keeps a file for its address.
        LocalHttpServer pac;
        ASSERT_TRUE(pac.isListening()) << pac.errorString().toStdString();
        pac.route("GET", "/proxy.pac",
                  pacReply(c.answer.startsWith("function")
                               ? c.answer
                               : "function FindProxyForURL(url, host) { return \"" + c.answer + "\"; }\n"));
        ProxyEnvironment environment;
        qputenv("http_proxy", "pac+" + pac.url(QStringLiteral("/proxy.pac")).toLatin1());
        proxy.take();
        server.clearRequests();
        const Fetched f = fetch(QUrl(QStringLiteral("http://svc.localhost:%1/page").arg(server.port())));
        ASSERT_TRUE(f.ended) << "no end within 60 s";
        EXPECT_EQ(pac.requests().size(), 1);
        switch (c.way) {
        case Direct:
            EXPECT_EQ(f.error, 0) << f.words.toStdString();
            EXPECT_EQ(f.body, "loaded");
            EXPECT_EQ(server.requests().size(), 1);
            EXPECT_FALSE(proxy.take().contains("Request (file descriptor")) << "the request went through the proxy";
            break;
        case ThroughProxy:
            EXPECT_TRUE(proxy.told("): GET http://svc.localhost:" + QByteArray::number(server.port())))
                << "nothing asked of the live proxy: " << proxy.take().toStdString();
            break;
        case Refused:
            EXPECT_EQ(f.error, int(QNetworkReply::ProxyConnectionRefusedError)) << f.words.toStdString();
            EXPECT_TRUE(f.words.startsWith("the proxy refused the connection")) << f.words.toStdString();
            EXPECT_TRUE(server.requests().isEmpty());
            break;
        }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(session.notifier.notices,
              QStringList{"The proxy auto-configuration file cannot be run: web requests go direct, without a proxy."});
}
