#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// A mail server on 127.0.0.1 for the tests: Debian's python3-aiosmtpd run as a child process
// (testing/smtp_peer.py, also startable on its own). It records every message it accepts; it can
// require a log-in, offer and require STARTTLS, or drop the connection at MAIL or DATA.
class SmtpPeer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString user, password;    // non-empty: a log-in is required
        QString certFile, keyFile; // non-empty: STARTTLS is offered and required
        QString drop;              // "mail" or "data": the connection is closed at that command

        static Options logIn(const QString& user, const QString& password) {
            Options o;
            o.user = user;
            o.password = password;
            return o;
        }
        static Options dropAt(const QString& command) {
            Options o;
            o.drop = command;
            return o;
        }
    };
    struct Mail {
        QString from;
        QStringList to;
        QString data;
        QString login;
    };

    explicit SmtpPeer(const Options& options = {}, QObject* parent = nullptr);
    ~SmtpPeer() override;

    // Starts the server and waits until it listens; false when it could not.
    bool start(int timeoutMs = 15000);
    quint16 port() const { return port_; }
    QList<Mail> mails() const { return mails_; }
    bool waitForMails(int count, int timeoutMs = 10000);
    // The script's path (for starting it by hand).
    static QString script();

private:
    void readOutput();

    Options options_;
    QProcess process_;
    QByteArray buffer_;
    quint16 port_ = 0;
    QList<Mail> mails_;
};
