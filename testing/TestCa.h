#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// A certificate authority made for this test run with `openssl`: a CA key and certificate, and a
// server certificate for 127.0.0.1 and localhost signed by it. Nothing is kept after the run, and
// no key is part of the source tree.
class TestCa {
public:
    // The one authority of this process, made on first use. isValid() is false when openssl is
    // missing or failed (errorString() says why).
    static const TestCa& shared();

    bool isValid() const { return valid_; }
    QString errorString() const { return error_; }

    QSslCertificate caCertificate() const { return ca_; }
    QSslCertificate serverCertificate() const { return serverCert_; }
    QSslKey serverKey() const { return serverKey_; }
    // The CA certificate as a PEM file, for programs told to trust it (curl --cacert, a setting).
    QString caCertificatePath() const { return folder_.filePath(QStringLiteral("ca.crt")); }
    // The server's certificate and key as PEM files, for servers run as programs (the mail peer).
    QString serverCertificatePath() const { return folder_.filePath(QStringLiteral("server.crt")); }
    // The key is written (mode 0600, in the run's private folder) only when asked for.
    QString serverKeyPath() const;

    // What a server presents: its good certificate, or one a client must refuse.
    enum class Certificate { Good, SelfSigned, Expired, OtherHost };
    QSslConfiguration serverConfiguration(Certificate kind = Certificate::Good) const;
    // The default client configuration with this CA added to the trusted ones.
    QSslConfiguration clientConfiguration() const;

    // Makes every client configuration created from now on, and every HttpTransfer started from
    // now on, trust the CA, until destroyed.
    class TrustedByDefault {
    public:
        TrustedByDefault();
        ~TrustedByDefault();
        TrustedByDefault(const TrustedByDefault&) = delete;
        TrustedByDefault& operator=(const TrustedByDefault&) = delete;

    private:
        QSslConfiguration previous_;
        QString previousFile_;
    };

private:
    TestCa();
    QTemporaryDir folder_;
    bool valid_ = false;
    QString error_;
    QSslCertificate ca_;
    QSslCertificate serverCert_;
    QSslKey serverKey_;
    // The refused ones, each with its own key: self-signed, expired (a year ago), for another host.
    QSslCertificate selfSigned_, expired_, otherHost_;
    QSslKey selfSignedKey_, expiredKey_, otherHostKey_;
};
