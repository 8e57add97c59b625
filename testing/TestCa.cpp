#include "testing/TestCa.h"

#include "common/platform/HttpTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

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
    // The certificates a client must refuse.
    {
        QFile other(path("other.ext")), cnf(path("ca.cnf")), index(path("index.txt")), serial(path("serial"));
        if (!other.open(QIODevice::WriteOnly) || !cnf.open(QIODevice::WriteOnly) ||
            !index.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write the signing files");
            return;
        }
        other.write("basicConstraints=critical,CA:FALSE\n"
                    "extendedKeyUsage=serverAuth\n"
                    "subjectAltName=DNS:other.example\n");
        serial.write("1000\n");
        cnf.write(QStringLiteral("[ca]\ndefault_ca=test\n[test]\ndatabase=%1\nnew_certs_dir=%2\nserial=%3\n"
                                 "default_md=sha256\npolicy=any\nunique_subject=no\n[any]\ncommonName=supplied\n")
                      .arg(path("index.txt"), folder_.path(), path("serial"))
                      .toUtf8());
    }
    const QList<QStringList> refused{
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{QStringLiteral("-keyout"), path("self.key"), QStringLiteral("-out"), path("self.crt"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                        QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")},
        QStringList{QStringLiteral("req")} + ec +
            QStringList{QStringLiteral("-keyout"), path("expired.key"), QStringLiteral("-out"), path("expired.csr"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList{QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                    QStringLiteral("-config"), path("ca.cnf"), QStringLiteral("-cert"), path("ca.crt"),
                    QStringLiteral("-keyfile"), path("ca.key"), QStringLiteral("-in"), path("expired.csr"),
                    QStringLiteral("-out"), path("expired.crt"), QStringLiteral("-startdate"),
                    QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"), QStringLiteral("20200201000000Z"),
                    QStringLiteral("-extfile"), path("server.ext")},
        QStringList{QStringLiteral("req")} + ec +
            QStringList{QStringLiteral("-keyout"), path("other.key"), QStringLiteral("-out"), path("other.csr"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=other.example")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("other.csr"),
                    QStringLiteral("-CA"), path("ca.crt"), QStringLiteral("-CAkey"), path("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), path("other.crt"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), path("other.ext")},
    };
    for (const QStringList& args : steps + refused) {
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
    selfSigned_ = QSslCertificate(readFile(path("self.crt")), QSsl::Pem);
    selfSignedKey_ = QSslKey(readFile(path("self.key")), QSsl::Ec, QSsl::Pem);
    expired_ = QSslCertificate(readFile(path("expired.crt")), QSsl::Pem);
    expiredKey_ = QSslKey(readFile(path("expired.key")), QSsl::Ec, QSsl::Pem);
    otherHost_ = QSslCertificate(readFile(path("other.crt")), QSsl::Pem);
    otherHostKey_ = QSslKey(readFile(path("other.key")), QSsl::Ec, QSsl::Pem);
    // The keys are in memory now; only the CA certificate stays on disk, for outside programs.
    for (const char* name : {"ca.key", "server.key", "server.csr", "ca.srl", "server.ext", "self.key", "self.crt",
                             "expired.key", "expired.csr", "expired.crt", "other.key", "other.csr", "other.crt",
                             "other.ext", "ca.cnf", "index.txt", "index.txt.attr", "index.txt.old", "serial",
                             "serial.old", "1000.pem"})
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

QSslConfiguration TestCa::serverConfiguration(Certificate kind) const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    const std::pair<const QSslCertificate*, const QSslKey*> chosen =
        kind == Certificate::SelfSigned ? std::pair{&selfSigned_, &selfSignedKey_}
        : kind == Certificate::Expired  ? std::pair{&expired_, &expiredKey_}
        : kind == Certificate::OtherHost ? std::pair{&otherHost_, &otherHostKey_}
                                         : std::pair{&serverCert_, &serverKey_};
    c.setLocalCertificate(*chosen.first);
    c.setPrivateKey(*chosen.second);
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

QSslConfiguration TestCa::clientConfiguration() const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificate(ca_);
    return c;
}

TestCa::TrustedByDefault::TrustedByDefault()
    : previous_(QSslConfiguration::defaultConfiguration())
    , previousFile_(HttpTransfer::ExtraAuthorities()) {
    QSslConfiguration::setDefaultConfiguration(shared().clientConfiguration());
    // The program's web transfers are libcurl's, which reads its authorities from files.
    HttpTransfer::SetExtraAuthorities(shared().caCertificatePath());
}

TestCa::TrustedByDefault::~TrustedByDefault() {
    QSslConfiguration::setDefaultConfiguration(previous_);
    HttpTransfer::SetExtraAuthorities(previousFile_);
}
