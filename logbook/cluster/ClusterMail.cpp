#include "logbook/cluster/ClusterMail.h"

#include "common/platform/Notifier.h"

namespace ClusterMail {

QString ErrorText(int code) {
    switch (code) {
    case 100:
        return QStringLiteral("OpenDriverError");
    case 103:
        return QStringLiteral("NameResolutionError");
    case 105:
        return QStringLiteral("AddressInUseError");
    case 106:
        return QStringLiteral("InvalidStateError");
    case 107:
        return QStringLiteral("InvalidPortError");
    case 108:
        return QStringLiteral("OutOfMemoryError");
    default:
        return QStringLiteral("Unknown SMTP Error (%1)").arg(code);
    }
}

void SMTPsecure_Error(Flags& flags, int code, const Sink& out) {
    if (code == 102) {
        if (flags.MailSentOkay) return; // the server closed after the delivery
        Beep();
        out(QStringLiteral("e-mail not sent - "), kFailed);
        out(QStringLiteral("Connection to SMTP Server lost\r"), kFailed);
        return;
    }
    Beep();
    out(QStringLiteral("e-mail not sent - "), kFailed);
    flags.SMTPError = true;
    out(ErrorText(code) + u'\r', kFailed);
}

void SMTPsecure_MailSent(Flags& flags, const Sink& out) {
    if (flags.SMTPError) return;
    flags.MailSentOkay = true;
    out(QStringLiteral("e-mail sent - okay\r"), kDelivered);
}

void SMTPsecure_ServerError(Flags& flags, const QString& message, const Sink& out) {
    flags.SMTPError = true;
    out(QStringLiteral("e-mail server error: ") + message, kFailed);
}

} // namespace ClusterMail
