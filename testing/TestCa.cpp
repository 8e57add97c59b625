#include "testing/TestCa.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

const TestCa& TestCa::shared() {
    // Freed while the application object ends, when Qt's TLS backend is still loaded.
    static const TestCa* ca = [] {
        auto* made = new TestCa;
        qAddPostRoutine([] { delete ca; });
        return made;
    }();
    return *ca;
}

TestCa::TestCa() {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        error_ = QStringLiteral("openssl is not installed");
        return;
    }
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const auto path = [this](const char* name) { return folder_.filePath(QLatin1String(name)); };
    {
        QFile ext(path("server.ext"));
        if (!ext.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write %1").arg(ext.fileName());
            return;
        }
        ext.write("basicConstraints=critical,CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QList<QStringList> steps{
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"), path("ca.crt"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Talvor Test CA"), QStringLiteral("-addext"),
                        QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                        QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        QStringList{QStringLiteral("req")} + ec +
            QStringList{QStringLiteral("-keyout"), path("server.key"), QStringLiteral("-out"),
                        path("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
                    QStringLiteral("-CA"), path("ca.crt"), QStringLiteral("-CAkey"), path("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), path("server.crt"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    path("server.ext")},
    };
    for (const QStringList& args : steps) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(openssl, args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            error_ = QStringLiteral("openssl %1 failed: %2")
                         .arg(args.first(), QString::fromLocal8Bit(p.readAll()));
            return;
        }
    }
    ca_ = QSslCertificate(readFile(path("ca.crt")), QSsl::Pem);
    serverCert_ = QSslCertificate(readFile(path("server.crt")), QSsl::Pem);
    serverKey_ = QSslKey(readFile(path("server.key")), QSsl::Ec, QSsl::Pem);
    // The keys are in memory now; only the CA certificate stays on disk, for outside programs.
    for (const char* name : {"ca.key", "server.key", "server.csr", "ca.srl", "server.ext"})
        QFile::remove(path(name));
    valid_ = !ca_.isNull() && !serverCert_.isNull() && !serverKey_.isNull();
    if (!valid_) error_ = QStringLiteral("openssl wrote certificates Qt cannot read");
}

QString TestCa::serverKeyPath() const {
    const QString path = folder_.filePath(QStringLiteral("server.key"));
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            f.write(serverKey_.toPem());
        }
    }
    return path;
}

QSslConfiguration TestCa::serverConfiguration() const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(serverCert_);
    c.setPrivateKey(serverKey_);
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

QSslConfiguration TestCa::clientConfiguration() const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificate(ca_);
    return c;
}

TestCa::TrustedByDefault::TrustedByDefault()
    : previous_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration::setDefaultConfiguration(shared().clientConfiguration());
}

TestCa::TrustedByDefault::~TrustedByDefault() {
    QSslConfiguration::setDefaultConfiguration(previous_);
}
