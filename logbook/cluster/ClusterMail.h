#pragma once

#include <QColor>
#include <QString>

#include <functional>

// How a terminal reports the outcome of an alert mail: coloured lines in the DX-list window, with
// the two flags the spot analysis clears before each mail.
namespace ClusterMail {

const QColor kFailed(255, 10, 10);
const QColor kDelivered(0, 180, 0);

struct Flags {
    bool SMTPError = false;    // the mail now being sent has failed
    bool MailSentOkay = false; // it was delivered
};

// Appends a text in a colour (the DX-list window's AddText).
using Sink = std::function<void(const QString& text, const QColor& colour)>;

// The name of a mail socket error shown after "e-mail not sent - ".
QString ErrorText(int code);

// The socket's error event with its last error code (beeps).
void SMTPsecure_Error(Flags& flags, int code, const Sink& out);
// Every message was delivered.
void SMTPsecure_MailSent(Flags& flags, const Sink& out);
// The server refused a command with this reply.
void SMTPsecure_ServerError(Flags& flags, const QString& message, const Sink& out);

} // namespace ClusterMail
