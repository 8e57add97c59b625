// Requests through a real web proxy (Debian's tinyproxy on 127.0.0.1): what it refuses is told in
// its own words, a tunnel as a plain request.
#include "common/platform/HttpSocket.h"

#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// tinyproxy in the foreground on a free port of 127.0.0.1, asking for the log-in "op"/"pw" and
// tunnelling to no port a web server uses.
class Tinyproxy {
public:
    Tinyproxy() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
        if (program.isEmpty()) return;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return;
        port_ = probe.serverPort();
        probe.close();
        QFile conf(folder_.filePath(QStringLiteral("tinyproxy.conf")));
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write("User nobody\nGroup nogroup\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\nConnectPort 1\n"
                   "BasicAuth op pw\nPort " +
                   QByteArray::number(port_) + "\n");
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

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
    bool listening_ = false;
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
