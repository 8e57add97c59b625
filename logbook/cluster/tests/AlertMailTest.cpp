#include "logbook/cluster/ClusterMail.h"

#include "common/platform/SMTPsecure.h"
#include "testing/SmtpPeer.h"
#include "testing/TestCa.h"
#include "testing/TestSession.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A terminal's mail socket wired to its report handlers, as the terminal wires them; the DX-list
// window's lines are collected.
struct MailRig {
    SMTPsecure socket;
    ClusterMail::Flags flags;
    QStringList lines; // "<colour name>:<text>"
    int ends = 0;
    MailRig() {
        const ClusterMail::Sink out = [this](const QString& t, const QColor& c) {
            lines << c.name() + u':' + t;
        };
        QObject::connect(&socket, &SMTPsecure::error, [this, out] {
            ClusterMail::SMTPsecure_Error(flags, socket.LastErrorCode(), out);
            ++ends;
        });
        QObject::connect(&socket, &SMTPsecure::mailSent, [this, out] {
            ClusterMail::SMTPsecure_MailSent(flags, out);
            socket.Close();
            ++ends;
        });
        QObject::connect(&socket, &SMTPsecure::serverError, [this, out](int, const QString& m) {
            ClusterMail::SMTPsecure_ServerError(flags, m, out);
        });
    }
    void send(const QString& host, int port, const QString& user = {}, const QString& password = {}) {
        socket.Address = host;
        socket.Port = port;
        socket.Username = user;
        socket.Password = password;
        socket.TimeoutSeconds = 10;
        socket.AddMessage(
            {"dl1abc@example.org", {"alerts@example.org"}, "DX alert: JA1XYZ", "JA1XYZ 14025.0\nline 2"});
        flags = {};
        ASSERT_TRUE(socket.SendMail());
        EXPECT_TRUE(socket.IsSending());
    }
    bool waitForEnd() {
        return QTest::qWaitFor([&] { return ends > 0; }, 20000);
    }
};

const QString kRed = QColor(255, 10, 10).name();
const QString kGreen = QColor(0, 180, 0).name();

TEST(AlertMail, DeliveredWithLogIn) {
    TestSession s;
    SmtpPeer peer(SmtpPeer::Options::logIn("op", "secret"));
    ASSERT_TRUE(peer.start());
    MailRig rig;
    rig.send("127.0.0.1", peer.port(), "op", "secret");
    ASSERT_TRUE(rig.waitForEnd());
    ASSERT_TRUE(peer.waitForMails(1));
    EXPECT_EQ(rig.lines, QStringList{kGreen + ":e-mail sent - okay\r"});
    EXPECT_TRUE(rig.flags.MailSentOkay);
    EXPECT_FALSE(rig.flags.SMTPError);
    EXPECT_EQ(peer.mails()[0].to, QStringList{"alerts@example.org"});
    EXPECT_TRUE(peer.mails()[0].data.contains("Subject: DX alert: JA1XYZ"));
    EXPECT_TRUE(peer.mails()[0].data.contains("line 2"));
    EXPECT_EQ(s.notifier.beeps, 0);
}

TEST(AlertMail, RefusedLogIn) {
    TestSession s;
    SmtpPeer peer(SmtpPeer::Options::logIn("op", "secret"));
    ASSERT_TRUE(peer.start());
    MailRig rig;
    rig.send("127.0.0.1", peer.port(), "op", "wrong");
    ASSERT_TRUE(rig.waitForEnd());
    ASSERT_EQ(rig.lines.size(), 3) << rig.lines.join(" | ").toStdString();
    EXPECT_TRUE(rig.lines[0].startsWith(kRed + ":e-mail server error: 535")) << rig.lines[0].toStdString();
    EXPECT_EQ(rig.lines[1], kRed + ":e-mail not sent - ");
    EXPECT_EQ(rig.lines[2], kRed + ":Connection to SMTP Server lost\r");
    EXPECT_TRUE(rig.flags.SMTPError);
    EXPECT_FALSE(rig.flags.MailSentOkay);
    EXPECT_TRUE(peer.mails().isEmpty());
}

TEST(AlertMail, DeliveredOverStartTlsAndRefusedWithoutIt) {
    TestSession s;
    const TestCa& ca = TestCa::shared();
    if (!ca.isValid()) GTEST_SKIP() << ca.errorString().toStdString();
    const auto write = [&](const QString& name, const QByteArray& pem) {
        QFile f(s.xdg.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pem);
        return f.fileName();
    };
    SmtpPeer::Options o = SmtpPeer::Options::logIn("op", "secret");
    o.certFile = write("server.crt", ca.serverCertificate().toPem());
    o.keyFile = write("server.key", ca.serverKey().toPem());
    SmtpPeer peer(o);
    ASSERT_TRUE(peer.start());
    MailRig rig;
    rig.socket.Secure = true;
    rig.socket.CACertificates = ca.caCertificatePath();
    rig.send("127.0.0.1", peer.port(), "op", "secret");
    ASSERT_TRUE(rig.waitForEnd());
    ASSERT_TRUE(peer.waitForMails(1));
    EXPECT_EQ(rig.lines, QStringList{kGreen + ":e-mail sent - okay\r"});
    // The server requires TLS: a plain session is refused.
    MailRig plain;
    plain.send("127.0.0.1", peer.port(), "op", "secret");
    ASSERT_TRUE(plain.waitForEnd());
    ASSERT_FALSE(plain.lines.isEmpty());
    EXPECT_TRUE(plain.lines[0].startsWith(kRed + ":e-mail server error: 530"))
        << plain.lines.join(" | ").toStdString();
    EXPECT_TRUE(plain.flags.SMTPError);
    EXPECT_EQ(peer.mails().size(), 1);
}

TEST(AlertMail, UnresolvedHost) {
    TestSession s;
    MailRig rig;
    rig.send("no-such-host.invalid", 25);
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_EQ(rig.lines, (QStringList{kRed + ":e-mail not sent - ", kRed + ":NameResolutionError\r"}));
    EXPECT_TRUE(rig.flags.SMTPError);
    EXPECT_EQ(s.notifier.beeps, 1);
}

TEST(AlertMail, DroppedConnection) {
    TestSession s;
    SmtpPeer peer(SmtpPeer::Options::dropAt("data"));
    ASSERT_TRUE(peer.start());
    MailRig rig;
    rig.send("127.0.0.1", peer.port());
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_EQ(rig.lines,
              (QStringList{kRed + ":e-mail not sent - ", kRed + ":Connection to SMTP Server lost\r"}));
    EXPECT_FALSE(rig.flags.MailSentOkay);
    EXPECT_TRUE(peer.mails().isEmpty());
}

TEST(AlertMail, ReportTexts) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {{100, "OpenDriverError"},          {103, "NameResolutionError"},
                          {104, "Unknown SMTP Error (104)"}, {105, "AddressInUseError"},
                          {106, "InvalidStateError"},        {107, "InvalidPortError"},
                          {108, "OutOfMemoryError"}};
    for (const Case& c : cases)
        EXPECT_EQ(ClusterMail::ErrorText(c.code), c.text);
    // The end of the connection after a delivery is not reported; any other error is.
    TestSession s;
    QStringList lines;
    const ClusterMail::Sink out = [&](const QString& t, const QColor&) { lines << t; };
    ClusterMail::Flags f;
    f.MailSentOkay = true;
    ClusterMail::SMTPsecure_Error(f, 102, out);
    EXPECT_TRUE(lines.isEmpty());
    ClusterMail::SMTPsecure_Error(f, 106, out);
    EXPECT_EQ(lines, (QStringList{"e-mail not sent - ", "InvalidStateError\r"}));
    // A sent event after a refusal shows nothing.
    lines.clear();
    ClusterMail::Flags g;
    ClusterMail::SMTPsecure_ServerError(g, "550 no", out);
    ClusterMail::SMTPsecure_MailSent(g, out);
    EXPECT_EQ(lines, QStringList{"e-mail server error: 550 no"});
}

TEST(SMTPsecureErrors, CurlCodesMapOntoSocketCodes) {
    EXPECT_EQ(SMTPsecure::MapCurlError(6), 103);  // could not resolve host
    EXPECT_EQ(SMTPsecure::MapCurlError(7), 102);  // could not connect
    EXPECT_EQ(SMTPsecure::MapCurlError(3), 107);  // malformed address
    EXPECT_EQ(SMTPsecure::MapCurlError(27), 108); // out of memory
    EXPECT_EQ(SMTPsecure::MapCurlError(2), 100);  // failed init
    EXPECT_EQ(SMTPsecure::MapCurlError(35), 106); // TLS handshake
    EXPECT_EQ(SMTPsecure::MapCurlError(999), 104);
}

} // namespace
