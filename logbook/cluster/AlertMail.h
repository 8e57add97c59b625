#pragma once

// Alert mails of the spot analysis: through the SMTP server of the settings on the terminal's own
// mail socket, one mail at a time, or handed to the local mail transfer agent ("MailApp" 1 or 2).
// Results are coloured lines of the DX list window.

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class SMTPsecure;

namespace AlertMail {

// The recipient test: an "@" from the second character on and a first "." from the fourth on.
bool RecipientOk(const QString& address);

// The mail settings, read anew for every alert mail.
struct Settings {
    int MailApp = 0;
    QString MailAddress, MailServer, MailUser, Password;
    int MailPort = 0;
    bool MailSSL = false;
    bool complete() const;
};
Settings Read();

// One terminal's alert mails: a bounded queue in front of its mail socket, so a burst of alerts never
// starts a second sending while one is under way.
class Queue : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxWaiting = 8;
    using Line = std::function<void(const QString& text, bool ok)>;
    // `clearFlags` runs before each sending (the terminal's outcome flags).
    Queue(SMTPsecure* socket, std::function<void()> clearFlags, Line line, QObject* parent = nullptr);

    // Sends the alert (recipient, subject, body) by the settings' way, after the alerts before it.
    void Send(const QString& to, const QString& subject, const QString& body);
    int Waiting() const { return int(waiting_.size()); }

private:
    struct Mail {
        QString to, subject, body;
    };
    // Takes the waiting alerts in order while the socket is free.
    void pump();
    void one(const Mail& m);

    SMTPsecure* socket_;
    std::function<void()> clearFlags_;
    Line line_;
    std::deque<Mail> waiting_;
    bool pumping_ = false;
};

} // namespace AlertMail
