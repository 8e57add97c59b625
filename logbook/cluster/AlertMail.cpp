#include "logbook/cluster/AlertMail.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Paths.h"
#include "common/platform/SMTPsecure.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"

namespace {

const QString kNotSentAddress = QStringLiteral("e-mail not sent, missing or incorrect e-mail address");
const QString kNotSentAccess = QStringLiteral("e-mail not sent, missing access data!");

} // namespace

namespace AlertMail {

bool RecipientOk(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    const qsizetype dot = address.indexOf(u'.');
    return !address.isEmpty() && at >= 1 && dot >= 3;
}

bool Settings::complete() const {
    return !MailServer.isEmpty() && !MailAddress.isEmpty() && !MailUser.isEmpty() && MailPort > 0;
}

Settings Read() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    plistDict& r = *prefs.root;
    Settings s;
    s.MailApp = r.GetInteger(QStringLiteral("MailApp"), 0);
    if (s.MailApp != 0) return s;
    s.MailAddress = r.GetString(QStringLiteral("MailAddress"), QString());
    s.MailServer = r.GetString(QStringLiteral("MailServer"), QString());
    s.MailUser = r.GetString(QStringLiteral("MailUser"), QString());
    s.MailPort = r.GetInteger(QStringLiteral("MailPort"), 0);
    // The credential store's answer in hand first (read in pump's readThen); an older settings
    // file's Base64 value stays readable.
    const std::optional<CredentialStore::ReadResult> stored = CredentialStore::known(QStringLiteral("MailPassword"));
    if (stored && stored->status == CredentialStore::Status::Ok)
        s.Password = stored->text;
    else
        s.Password = QString::fromUtf8(
            QByteArray::fromBase64(r.GetString(QStringLiteral("MailPassword"), QString()).toLatin1()));
    s.MailSSL = r.GetBoolean(QStringLiteral("MailSSL"), false);
    return s;
}

Queue::Queue(SMTPsecure* socket, std::function<void()> clearFlags, Line line, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , clearFlags_(std::move(clearFlags))
    , line_(std::move(line)) {
    // After the terminal's own reports of the outcome, the next mail may go.
    connect(socket_, &SMTPsecure::mailSent, this, &Queue::pump, Qt::QueuedConnection);
    connect(socket_, &SMTPsecure::error, this, &Queue::pump, Qt::QueuedConnection);
}

void Queue::Send(const QString& to, const QString& subject, const QString& body) {
    if (int(waiting_.size()) >= kMaxWaiting) {
        qCWarning(lcCluster) << "alert mail dropped: too many waiting";
        waiting_.pop_front();
    }
    waiting_.push_back({to, subject, body});
    pump();
}

void Queue::pump() {
    // The settings' password comes from the credential store, through the event loop: a second
    // alert meanwhile only joins the queue, so the mails keep their order.
    if (pumping_ || waiting_.empty() || socket_->IsSending()) return;
    pumping_ = true;
    const Mail m = waiting_.front();
    waiting_.pop_front();
    // Only the program's own sender has a password to read.
    const bool ownSender =
        plist(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"))).root->GetInteger(QStringLiteral("MailApp"), 0) == 0;
    CredentialStore::readThen(ownSender ? QStringList{QStringLiteral("MailPassword")} : QStringList(), this,
                              [this, m] {
                                  one(m);
                                  pumping_ = false;
                                  pump();
                              });
}

void Queue::one(const Mail& m) {
    const Settings s = Read();
    if (s.MailApp != 0 && s.MailApp != 1 && s.MailApp != 2) return;
    if (!RecipientOk(m.to)) {
        line_(kNotSentAddress, false);
        return;
    }
    if (s.MailApp != 0) {
        ExternalActions::MailDX(m.to, m.subject, m.body, this, [this](bool ok) {
            line_(ok ? QStringLiteral("e-mail sent to Mail.app - okay")
                     : QStringLiteral("e-mail not sent - Error in Mail.app"),
                  ok);
        });
        return;
    }
    if (!s.complete()) {
        line_(kNotSentAccess, false);
        return;
    }
    // A log-in password only goes over TLS (STARTTLS is then required of the server).
    socket_->Secure = s.MailSSL || !s.Password.isEmpty();
    socket_->Address = s.MailServer;
    socket_->Port = s.MailPort;
    socket_->Username = s.MailUser;
    socket_->Password = s.Password;
    socket_->ClearMessages();
    socket_->AddMessage({s.MailAddress,
                         {m.to},
                         m.subject,
                         m.body,
                         {{QStringLiteral("X-Mailer"), QStringLiteral("Talvor by Nelbrand")}},
                         {}});
    clearFlags_();
    socket_->SendMail();
}

} // namespace AlertMail
