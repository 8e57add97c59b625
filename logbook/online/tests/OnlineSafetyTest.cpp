// What no service may do: block the window while a server keeps silent, mark QSOs that did not
// go out, or let a secret reach a log, the settings, the log file or an export.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/online/confirmations/WineQSLOut.h"
#include "testing/FakeTqsl.h"
#include "testing/TickGapWatch.h"
#include "testing/TestCa.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

using Reply = LocalHttpServer::Reply;

class Safety : public OnlineTest {
protected:
    void TearDown() override {
        WineQSLOut::Close();
        OnlineTest::TearDown();
    }
};

// Runs `start` with a 20 ms timer going until `done` holds; returns how often the timer ticked
// while `pending` held. The longest gap is printed for the log, not judged.
int ticksWhilePending(const std::function<void()>& start, const std::function<bool()>& pending,
                      const std::function<bool()>& done) {
    TickGapWatch watch(20);
    watch.start(pending);
    start();
    EXPECT_TRUE(QTest::qWaitFor(done, 60000)) << "the requests had not all failed within 60 s";
    watch.stop();
    std::printf("ticks while pending %d, longest gap %lld ms\n", watch.ticks(), watch.longestGapMs());
    return watch.ticks();
}

TEST_F(Safety, ASilentServerARefusedLinkOrABadCertificateFailWhileTheWindowKeepsWorking) {
    openLog({{"DL1ABC", "W", "W"}});
    Reply silent = Reply::text(200, "too late");
    silent.delayMs = 5000;
    services.answer(QStringLiteral("/"), silent);
    quint16 unused = 0;
    {
        LocalHttpServer gone;
        unused = gone.port();
    }
    LocalHttpServer untrusted(LocalHttpServer::Scheme::Https), selfSigned(LocalHttpServer::Scheme::Https),
        expired(LocalHttpServer::Scheme::Https), otherHost(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(untrusted.isListening());
    selfSigned.setCertificate(TestCa::Certificate::SelfSigned);
    expired.setCertificate(TestCa::Certificate::Expired);
    otherHost.setCertificate(TestCa::Certificate::OtherHost);
    const struct {
        QString host;
        int code;
        bool connected; // the request reached the server, so the upload window opened
        QString words;
        bool trustTheCa; // the test CA trusted: what is wrong is the certificate itself
    } cases[] = {
        {server.url(QString()), 4, true, "the server stopped answering", false},
        {QStringLiteral("http://127.0.0.1:%1").arg(unused), 1, false, "the connection was refused", false},
        {untrusted.url(QString()), 6, false, "the server's certificate is not trusted: issued by an unknown authority",
         false},
        {selfSigned.url(QString()), 6, false, "the server's certificate is not trusted: self-signed", true},
        {expired.url(QString()), 6, false, "the server's certificate is not trusted: expired", true},
        {otherHost.url(QString()), 6, false, "the server's certificate is not trusted: for another host", true},
    };
    std::optional<TestCa::TrustedByDefault> trusted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        if (c.trustTheCa && !trusted) trusted.emplace();
        writePrefs([&](plistDict& d) {
            for (const char* key : {"eQSLURL", "ClublogURL"})
                d.SetString(QLatin1String(key), c.host);
        });
        // Only the silent server waits for the time-out; the others fail by what they answer, which
        // a busy machine may take longer than the silent one's short wait to hear (a TLS handshake).
        for (const WinMain_Online::Http socket :
             {WinMain_Online::Http::eQSL, WinMain_Online::Http::clubLog, WinMain_Online::Http::LoTWUser})
            online->http(socket).TimeoutMs = c.connected ? 600 : 20000;
        s.notifier.clear();
        control<FormLabel>("LabelUCSDB")->clear();
        const int ticks = ticksWhilePending(
            [&] {
                online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
                online->http(WinMain_Online::Http::clubLog).postForm(QUrl(c.host + "/putlogs.php"), {});
                online->http(WinMain_Online::Http::LoTWUser)
                    .download(QUrl(c.host + "/lotw/lotw1.txt"), s.xdg.path("l.txt"));
            },
            [&] { return s.notifier.messages.isEmpty() && control<FormLabel>("LabelUCSDB")->text().isEmpty(); },
            [&] {
                return s.notifier.messages.size() == 2 && !control<FormLabel>("LabelUCSDB")->text().isEmpty();
            });
        // The silent server keeps all three requests waiting for their time-out, and the loop turns
        // meanwhile: a request that held the window until it failed would leave no tick before
        // the first failure.
        if (c.connected) {
            EXPECT_GE(ticks, 3) << "the window stood still while the server kept silent";
        }
        EXPECT_TRUE(
            s.notifier.messages.contains(QStringLiteral("eQSL HTTP error: %1 (%2)").arg(c.code).arg(c.words)))
            << s.notifier.messages.join(" | ").toStdString();
        EXPECT_TRUE(s.notifier.messages.contains(
            QStringLiteral("Can't load LoTW User Database! Error code: %1 (%2)").arg(c.code).arg(c.words)))
            << s.notifier.messages.join(" | ").toStdString();
        EXPECT_EQ(control<FormLabel>("LabelUCSDB")->text(),
                  QStringLiteral("Clublog Error: %1 (%2)").arg(c.code).arg(c.words));
        EXPECT_EQ(letters("eqsl"), "W");
        EXPECT_EQ(WineQSLOut::IfOpen() != nullptr, c.connected) << c.code;
        if (WineQSLOut* out = WineQSLOut::IfOpen()) {
            EXPECT_FALSE(out->PushOkay->isVisible()) << "no answer, nothing to confirm";
            WineQSLOut::Close();
        }
        EXPECT_TRUE(asked.filter("Clublog.").isEmpty());
        EXPECT_TRUE(app->LoTW_Users.isEmpty());
    }
}

// With every logging category on, the secrets stay out of the output, the settings, the log file
// and the exports.
QStringList gLog;
void capture(QtMsgType, const QMessageLogContext& context, const QString& text) {
    gLog << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + text;
}

TEST_F(Safety, NoSecretReachesTheLogTheSettingsTheLogFileOrAnExport) {
    const QString eqslPassword = QStringLiteral("eQ-secret-1"), keyPassword = QStringLiteral("key-secret-2"),
                  clubPassword = QStringLiteral("club-secret-3"),
                  session = QStringLiteral("session-secret-4");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(&capture);
    gLog.clear();

    openLog({{"DL1ABC", "W", "W"}, {"K1ABC", "W", "R"}});
    online->eQSLUser = QStringLiteral("DL1ABC");
    online->eQSLPassWord = eqslPassword;
    online->LoTWSigningPW = keyPassword;
    writePrefs([](plistDict& d) {
        d.SetString(QStringLiteral("TQSLPath"), FakeTqsl::program());
        d.SetInteger(QStringLiteral("MailApp"), 2);
    });
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    ASSERT_TRUE(waitUntil([&] { return !online->EqslUploadRunning; }));
    ASSERT_TRUE(online->menu_QSLLOTwTQ8out_Action());
    ASSERT_TRUE(waitUntil([&] { return !online->TqslRunning(); }, 15000));
    online->http(WinMain_Online::Http::clubLog)
        .postForm(QUrl(server.url("/realtime.php")), {{"password", clubPassword}, {"api", session}});
    online->http(WinMain_Online::Http::QRZSub)
        .get(QUrl(server.url("/xml/?s=" + session + "&password=" + clubPassword)));
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(waitUntil([&] { return !online->http(WinMain_Online::Http::QRZSub).busy(); }));
    const QString exported = s.xdg.path(QStringLiteral("eQSL_out.adif"));
    DBModul::UpdateField(QStringLiteral("eqsl"), 1, QStringLiteral("W"));
    s.notifier.files = {exported};
    online->menu_QSLeQSLout_Action();
    main.reset(); // the window's close writes its settings

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString output = gLog.join(QLatin1Char('\n'));
    EXPECT_TRUE(output.contains(QLatin1String("talvor.online"))) << "the traffic was logged";
    QProcess plistutil;
    plistutil.start(QStringLiteral("plistutil"),
                    {QStringLiteral("-i"), Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")),
                     QStringLiteral("-f"), QStringLiteral("xml")});
    ASSERT_TRUE(plistutil.waitForFinished(10000));
    const QString settings = QString::fromUtf8(plistutil.readAllStandardOutput());
    EXPECT_TRUE(settings.contains(QLatin1String("TQSLPath")));
    QFile logFile(log), exportFile(exported);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(exportFile.open(QIODevice::ReadOnly));
    const QByteArray logBytes = logFile.readAll(), exportBytes = exportFile.readAll();
    for (const QString& secret : {eqslPassword, keyPassword, clubPassword, session}) {
        EXPECT_FALSE(output.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(settings.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(logBytes.contains(secret.toUtf8())) << secret.toStdString();
        EXPECT_FALSE(exportBytes.contains(secret.toUtf8())) << secret.toStdString();
    }
}

// The real signing program, once: without a certificate it refuses, and nothing is marked.
TEST_F(Safety, TheRealTqslRefusesWithoutACertificateAndNothingIsMarked) {
    if (QStandardPaths::findExecutable(QStringLiteral("tqsl")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "tqsl or xvfb-run is not installed";
    const QString wrapper = s.xdg.path(QStringLiteral("tqsl-under-xvfb"));
    {
        QFile f(wrapper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nHOME=\"" + QFile::encodeName(s.xdg.root()) +
                "\" exec xvfb-run -a /usr/bin/tqsl \"$@\"\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    writePrefs([&](plistDict& d) {
        d.SetString(QStringLiteral("TQSLPath"), wrapper);
        d.SetInteger(QStringLiteral("MailApp"), 2);
    });
    openLog({{"DL1ABC", "W"}});
    // A station location this machine does not have: tqsl refuses at once, without a dialog.
    online->LotWLocation = QStringLiteral("Nowhere");
    ASSERT_TRUE(online->menu_QSLLOTwTQ8out_Action());
    ASSERT_TRUE(waitUntil([&] { return !online->TqslRunning(); }, 60000));
    EXPECT_EQ(letters("lotwqsl"), "W");
    EXPECT_EQ(s.notifier.messages, QStringList{"Command syntax error"});
    EXPECT_FALSE(QFile::exists(QDir(Paths::dataFolder()).filePath(QStringLiteral("LotW_Temp.adif"))));
}

} // namespace
